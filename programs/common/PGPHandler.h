#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace tt {

// Encrypts a file to a named public key, or decrypts one, by running GnuPG's `gpg` as a child
// process (an argument list, no shell) and waiting for it, within a time limit.
//
// `gpg` is the one in cPGPDirectory when that folder holds an executable `gpg`, otherwise
// the one on PATH; cPGPDirectory (when not empty) is GnuPG's home folder (--homedir).
// Output goes to a temporary file in the target folder and takes its final name only when
// gpg ended with exit code 0 and wrote something.
class PGPHandler
{
public:
    // Shows a system alert to the user (text, title); the caller provides the window.
    using AlertHandler = std::function<void(const QString& text, const QString& title)>;

    explicit PGPHandler(const QString& gpgFolder = QString());

    QString cPGPDirectory;

    // Target: the target folder + the source's file name + ".PGP"; a file of that name is
    // deleted first, whatever happens next. Refuses, with a message saying so, when not
    // exactly one usable public key matches the key name (gpg's own matching), so that a
    // file is never encrypted to a key chosen by chance. The message is cleared first.
    [[nodiscard]] bool EncryptData(const QString& keyName, const QString& source, const QString& targetFolder,
                                   bool deleteSource, QString& message);

    // Target: the target folder + the source's file name in upper case without any ".PGP".
    // The message is left as passed in on success.
    [[nodiscard]] bool DecryptData(const QString& keyName, const QString& source, const QString& targetFolder,
                                   bool deleteSource, QString& message);

    // Starts a program that goes on by itself; its process id, or 0 when it cannot start.
    qint64 Spawn(const QString& program, const QStringList& parameters);
    // Runs a program to its end (within the time limit), then pauses 2 seconds. False when it
    // could not be started or had to be ended at the time limit.
    [[nodiscard]] bool SpawnAndWait(const QString& program, const QStringList& parameters);

    // A number as four bytes, least significant first, and back (missing bytes count as 0).
    static QByteArray LongToStr(quint32 number);
    static quint32 StrToLong(QByteArrayView text);

    // The gpg that runs.
    QString gpgProgram() const;
    static QString encryptedName(const QString& source, const QString& targetFolder);
    static QString decryptedName(const QString& source, const QString& targetFolder);

    void setAlertHandler(AlertHandler handler) { m_alert = std::move(handler); }
    void setTimeLimit(std::chrono::milliseconds limit) { m_timeLimit = limit; }

private:
    enum class Direction { Encrypt, Decrypt };
    bool run(Direction direction, const QString& keyName, const QString& source, const QString& target,
             bool deleteSource, QString& message);
    QStringList homeArguments() const;
    void alert(const QString& text) const;

    AlertHandler m_alert;
    std::chrono::milliseconds m_timeLimit{std::chrono::minutes(2)};
};

} // namespace tt
