#include "platform/os/PathIgnoringCase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PathIgnoringCase, FindsEachPartWhateverItsCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Graphics/icons")));
    QFile(dir.filePath(QStringLiteral("Graphics/icons/face03.ICO"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("update.txt"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("Twice.txt"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("TWICE.txt"))).open(QIODevice::WriteOnly);
    struct Row
    {
        const char* relative;
        const char* found; // empty: none
    };
    const Row rows[] = {
        {"GRAPHICS\\ICONS\\Face03.ico", "Graphics/icons/face03.ICO"},
        {"graphics/Icons/FACE03.ico", "Graphics/icons/face03.ICO"},
        {"UPDATE.TXT", "update.txt"},
        {"Twice.txt", "Twice.txt"}, // the exact name wins
        {"twice.TXT", ""},          // two names, neither meant more
        {"missing.txt", ""},
        {"GRAPHICS\\..\\update.txt", ""},
        {"", ""},
    };
    for (const Row& r : rows) {
        const QString expected = *r.found ? dir.filePath(QString::fromLatin1(r.found)) : QString();
        EXPECT_EQ(tt::os::pathIgnoringCase(dir.path(), QString::fromLatin1(r.relative)).toStdString(),
                  expected.toStdString())
            << r.relative;
    }
}

} // namespace
