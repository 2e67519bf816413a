#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tt::ftp {

// The FTP component of a session: one login, one control connection from Connect to
// Disconnect, binary transfers. Operations that return a number give 1 on success and 0
// on failure (lastError() says why); none throws. A connection that is lost is not made
// again behind the caller's back: later operations fail until the caller calls reconnect or
// Connect. The one exception is the clean-up of a failed upload (see PutFile).
//
// Every call to the server asks the installed interruption often (about every 50 ms, also
// while it connects or waits for a greeting or a reply): the caller's windows can paint and
// take a cancel meanwhile, and a true answer ends the call under way at once.
//
// Remote names are used exactly as given or as listed: a listed name is addressed with the
// bytes the server sent. Names and folders holding control characters are refused, so no
// text can add a command to the conversation.
//
// The conversation is kept for SessionLog when KeepSessionLog is set: commands and
// replies, no data, and the password never: the login command is recorded as "PASS ****",
// and nothing else is rewritten. Diagnostics go to the logging category "tt.transport.ftp".
//
// One thread uses the object; the only work done elsewhere is the background download
// started by AsyncGetFileStart, while which every other operation is refused.
class FtpClient
{
public:
    FtpClient();
    ~FtpClient(); // ends a background download and disconnects
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Read by Connect. The host may carry a port ("host:port", "[v6 address]:port"); port
    // 21 otherwise.
    QString HostName;
    QString Username;
    QString Password;
    // Record the conversation for SessionLog (read at each operation).
    bool KeepSessionLog = false;
    // Non-zero: passive transfers (EPSV, then PASV); 0: active ones (EPRT, then PORT, on the
    // address of the control connection). Read at each transfer.
    int Passive = 1;

    // Logs in (closing an earlier connection first); 1 when the login succeeded. The remote
    // folder becomes the one the server puts the user in.
    int Connect();
    // Why the last Connect failed, without the site ("no FTP site is set", "Couldn't connect
    // to server", "Timeout was reached"); empty after a successful one.
    QString connectFailure() const;
    // The last Connect failed because the server refused the user name or the password.
    bool loginRefused() const;
    // After a lost connection: logs in again and returns to the remote folder the session was
    // in (the listing stays); 1 when both worked, and at once when the connection stands.
    [[nodiscard]] int reconnect();
    // 1 while the control connection stands.
    int IsConnected();
    // Says goodbye to the server and closes the connection; always 1.
    int Disconnect();

    // Enters a folder: a name, a path, ".." or an absolute path ("/" for the top), as far
    // as the server allows. 1 when the server entered it.
    [[nodiscard]] int ChangeRemoteDir(const QString& folder);
    // The current remote folder as the server names it ("/", "/in/reports"); empty when not
    // connected.
    QString GetCurrentRemoteDir() const;

    // Uploads into the current remote folder under the remote name, replacing a file of
    // that name. 1 only when the server confirmed the complete transfer and, where it tells
    // the size of the stored file, that size is the local file's. When an upload the server
    // had begun fails (broken off, interrupted, short), the file of that name is deleted on
    // the server, over a new login when the connection was lost: no part of a file stays
    // under its final name. That clean-up is bounded to a few seconds, interrupted or not,
    // and only logged; the connection it made stays.
    [[nodiscard]] int PutFile(const QString& localPath, const QString& remoteName);

    // Sets the pattern and lists the current remote folder at once: the listing then holds
    // its entries (files and folders) whose names match the Windows wildcard pattern,
    // ignoring case (an empty pattern matches all), and stays as listed until the next
    // pattern, folder change or disconnect.
    void ListPattern(const QString& pattern);
    QString ListPattern() const;
    // Entries in the listing; -1 when the last listing failed or none was asked for.
    int NumFilesAndDirs() const;
    // The last listing held lines, but none of them named an entry we can read.
    bool listingUnreadable() const;
    // The name of entry i (from 0) exactly as the server gave it; empty out of range.
    QString GetFilename(int index) const;
    // The size of entry i in bytes; -1 when unknown or out of range.
    qint64 GetSize(int index) const;
    bool isDirectory(int index) const;

    // Downloads a file of the current remote folder to the local path (replacing a file
    // there). The bytes go to a temporary file beside the target, which takes the final
    // name only when the server confirmed the complete transfer and the size matches the
    // listed size (when the listing gave one): a broken download leaves no file under the
    // final name. The remote file stays; deleting it is DeleteRemoteFile's.
    [[nodiscard]] int GetFile(const QString& remoteName, const QString& localPath);
    [[nodiscard]] int DeleteRemoteFile(const QString& remoteName);

    // The same download in the background: 1 when it started. AsyncFinished is 1 once it has
    // ended (and when none was started), asyncSucceeded() tells how it ended, and
    // AsyncBytesReceived counts the bytes received so far.
    [[nodiscard]] int AsyncGetFileStart(const QString& remoteName, const QString& localPath);
    int AsyncFinished();
    qint64 AsyncBytesReceived() const;
    bool asyncSucceeded() const;

    // Pauses through the installed clock (windows keep painting).
    void SleepMs(int milliseconds);

    // The recorded conversation, one command or reply per line, each ended by CR LF.
    QString SessionLog() const;

    // Why the last operation failed; never holds the password.
    QString lastError() const;

    // Asked often by every call to the server on the caller's thread (not by the background
    // download); a true answer ends the call under way, which then fails as "interrupted".
    void setInterruption(std::function<bool()> check);

    // Time limits: connecting and logging in, accepting the server's data connection in
    // active mode (default 30 s); a server that does not answer a command and a transfer
    // that moves no byte (default 60 s).
    void setConnectTimeout(std::chrono::milliseconds limit);
    void setStallTimeout(std::chrono::seconds limit);

private:
    struct Session;
    std::unique_ptr<Session> m_session;
};

} // namespace tt::ftp
