#pragma once

#include <QElapsedTimer>
#include <QTest>

namespace tt::test {

// Waits, events flowing, until the condition holds; false when it did not within the time.
// Use it in place of Qt's QTRY macros, which report to QtTest's own results: under
// GoogleTest a QTRY that times out only returns from the test, which then passes.
template <class Condition> [[nodiscard]] bool eventually(Condition condition, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

} // namespace tt::test
