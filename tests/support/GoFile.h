#pragma once

#include <QFile>
#include <QString>

#include <chrono>
#include <thread>

namespace tt::test {

// The writer programs of the concurrency tests start at once: each waits until the test
// creates the go file. False when it has not appeared within 30 seconds.
inline bool waitForGoFile(const QString& go)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!QFile::exists(go)) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace tt::test
