#include "platform/os/SoundPlayer.h"

#include "platform/os/Process.h"

#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::os {

namespace {
Q_LOGGING_CATEGORY(lcSound, "tt.os.sound")

SoundPlayer* g_installed = nullptr;
} // namespace

SoundPlayer::SoundPlayer(QString program) : m_program(std::move(program)) {}

bool SoundPlayer::play(const QString& waveFile)
{
    if (!QFileInfo(waveFile).isFile()) {
        qCInfo(lcSound) << "no sound file" << waveFile;
        return false;
    }
    // An absolute path never begins with a dash, so it cannot read as an option.
    const QStringList arguments{QStringLiteral("-q"), QFileInfo(waveFile).absoluteFilePath()};
    if (startDetachedProcess(m_program, arguments) == 0) {
        qCWarning(lcSound) << "cannot start" << m_program << "to play" << waveFile;
        return false;
    }
    return true;
}

SoundPlayer& soundPlayer()
{
    static SoundPlayer real;
    return g_installed ? *g_installed : real;
}

void setSoundPlayer(SoundPlayer* player)
{
    g_installed = player;
}

} // namespace tt::os
