#include "platform/os/ProcessControl.h"

#include "platform/os/SoundPlayer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ProcessControl, EndsTheProcessWithItsCodeAfterFlushingAndWithoutExitHandlers)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    const QString handler = dir.filePath(QStringLiteral("handler.txt"));
    static QByteArray s_handlerPath;
    s_handlerPath = QFile::encodeName(handler);
    EXPECT_EXIT(
        {
            std::atexit([] {
                if (FILE* f = std::fopen(s_handlerPath.constData(), "w"))
                    std::fclose(f);
            });
            FILE* buffered = std::fopen(QFile::encodeName(out).constData(), "w");
            std::fputs("written before the end", buffered); // still in the stream's buffer
            tt::os::processControl().terminate(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(readAll(out), QByteArray("written before the end"));
    EXPECT_FALSE(QFile::exists(handler));

    tt::os::RecordingProcessControl fake;
    {
        tt::os::ScopedProcessControl scoped(fake);
        tt::os::processControl().terminate(0);
        tt::os::processControl().terminate(1);
    }
    EXPECT_EQ(fake.codes, (std::vector<int>{0, 1}));
    EXPECT_NE(&tt::os::processControl(), &fake);
}

TEST(SoundPlayer, StartsThePlayerDetachedWithTheFile)
{
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("Start Up.wav"));
    QFile(wave).open(QIODevice::WriteOnly);
    const QString args = dir.filePath(QStringLiteral("args.txt"));
    const QString player = dir.filePath(QStringLiteral("player"));
    {
        QFile script(player);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nsleep 1\nprintf '%s|' \"$@\" > \"" + QFile::encodeName(args) +
                     ".part\"\nmv \"" + QFile::encodeName(args) + ".part\" \"" + QFile::encodeName(args) +
                     "\"\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    tt::os::SoundPlayer sound(player);
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(sound.play(wave));
    EXPECT_FALSE(QFile::exists(args)); // the player's own second is not waited for
    while (!QFile::exists(args) && timer.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_EQ(readAll(args), "-q|" + QFile::encodeName(wave) + "|");

    EXPECT_FALSE(sound.play(dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_FALSE(tt::os::SoundPlayer(dir.filePath(QStringLiteral("no-player"))).play(wave));
}

} // namespace
