#pragma once

#include <QString>
#include <QStringList>

namespace tt::os {

// Plays a wave file without waiting for it: a child program (aplay unless told otherwise)
// runs detached, with the file as its argument.
class SoundPlayer
{
public:
    explicit SoundPlayer(QString program = QStringLiteral("aplay"));
    virtual ~SoundPlayer() = default;
    // False when the file does not exist or the player could not be started.
    virtual bool play(const QString& waveFile);

private:
    QString m_program;
};

// Records the files it is asked to play, plays nothing and says it did.
class RecordingSoundPlayer final : public SoundPlayer
{
public:
    bool play(const QString& waveFile) override
    {
        played << waveFile;
        return true;
    }
    QStringList played;
};

// The installed player (aplay unless a test installed another).
SoundPlayer& soundPlayer();
// Installs one; nullptr restores aplay. The caller keeps ownership.
void setSoundPlayer(SoundPlayer* player);

} // namespace tt::os
