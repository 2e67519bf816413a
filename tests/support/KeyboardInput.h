#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace tt::test {

// Keys as the user strikes them: each goes to the widget that has the focus at that moment
// (a grid cell's box opens with the first key, a full box may move the focus on).

inline void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus);
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    // A button's access key clicks it once its press has shown.
    QTest::qWait(modifiers & Qt::AltModifier ? 150 : 0);
    QApplication::processEvents();
}

inline void type(const QString& text)
{
    for (const QChar c : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClicks(focus, QString(c));
        QApplication::processEvents();
    }
}

inline QString focusName()
{
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

} // namespace tt::test
