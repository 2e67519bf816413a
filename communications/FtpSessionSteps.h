#pragma once

#include "communications/TransportNames.h"
#include "platform/core/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tt::comm {

class CommSession;
class CM_Comm_Session;
struct FtpSessionArgs;
struct SessionContext;

// The steps both FTP session programs take in the same way: making the session, its start,
// the attempts, the rows of the files-to-send cursor, fetching the reports of one pass over
// the download folder, and the end of the session (log, summary, putting sent files away).
// What the programs send, and how, stays theirs.

// One row of crsFilesToSend.
struct FileToSend
{
    qint64 recno = 0;
    QString path;
    bool sent = false;

    QString name() const { return fileNameOf(path); }
};

// "<title> Communications Alert!", the title of the program's message boxes.
QString alertTitle(const QString& title);

// The session of an FTP program, captioned "<title> - FTP Session", its members set from the
// arguments (user name and password trimmed, lSendFiles false until GetFilesToSend). Null
// once the reason it cannot be made has been shown.
std::unique_ptr<CM_Comm_Session> newFtpSession(const FtpSessionArgs& args, SessionContext& context,
                                               const QString& title);

// The start of a session: the files-to-send cursor made, a connection test (nothing to send,
// no reports asked for) noted in the report, the FTP component set to the session's site and
// user with the given passive mode and its conversation log kept, and the session log opened.
// True for a connection test.
[[nodiscard]] bool openSession(CommSession& session, const QString& title, int passive, QString& reportText);

// The cursor's rows in cursor order; none before GetFilesToSend.
QList<FileToSend> filesToSend(const CommSession& session);
// Marks the row sent. A failure is only logged: the file then counts as unsent.
void markSent(CommSession& session, const FileToSend& row);

// Adds the line and a CR LF to a summary text.
void addLine(QString& text, const QString& line);
// Shows the line as the last message and adds it to the report.
void tellAndReport(CommSession& session, QString& reportText, const QString& line);

// Enters the upload folder for sending claim files; false, said in the status window, when
// the server has no such folder.
[[nodiscard]] bool enterUploadFolder(CommSession& session);
// Sends the file under its own name into the current remote folder and says in the status
// window whether the transfer went through; true when it did.
[[nodiscard]] bool uploadFile(CommSession& session, const QString& localPath);

// A zip of the files, each under its own name, checked by reopening it: the files that went
// in, or nothing when no archive could be written and checked. A file that cannot be added
// (gone from the folder) is left out.
[[nodiscard]] Result<QStringList> makeCheckedZip(CommSession& session, const QString& zipPath,
                                                 const QStringList& files);

// The levels to climb with ".." from the current remote folder back to the folder the
// server put the user in at login (the top of the user's tree); 0 when already there.
int levelsAboveLogin(const QString& currentFolder, const QString& loginFolder);

struct ReceiveOptions
{
    QString customerId;
    // Back to the login folder before the download folder is entered.
    bool climbToTop = false;
    QString loginFolder;
};

// One pass over the download folder: the "CR", "SR" and "WSR" reports whose names begin
// with the customer id are fetched into the InBox, each deleted on the server only once its
// local copy is complete. A name that is not a plain file name is skipped and reported.
// Sets lFilesReceived; clears lReceiveFiles when nothing arrived. Lines for the summary go
// to reportText. Stops after the step under way when the user cancels.
void receiveReports(CommSession& session, const ReceiveOptions& options, QString& reportText);

// What a program does in each attempt of its session.
struct AttemptSteps
{
    bool testing = false; // a connection test: an established connection goes into the report
    // Logs in once; true when connected. The connection of the attempt before is closed.
    std::function<bool()> connect;
    std::function<void()> sendFiles;
    // Every file to send has gone.
    std::function<bool()> allSent;
    // The reports fetched after the files are sent; the login folder is taken from each
    // connection.
    ReceiveOptions receiving;
};

// Up to nCommSessionAttempts attempts, until nothing is left to send or receive or the user
// cancels: each logs in, sends while lSendFiles, then fetches the reports while
// lReceiveFiles; lSendFiles clears once all is sent, lReceiveFiles once reports arrived.
void makeAttempts(CommSession& session, const AttemptSteps& steps, QString& reportText);

struct EndingOptions
{
    QString alertTitle; // the summary's title
    // Where a sent file goes once the session is over: an archive folder, an empty text to
    // delete it, or nothing to leave it where it is.
    std::function<std::optional<QString>(const FileToSend&)> putAwayFolder;
};

// The end of a session whose FTP component has been disconnected: the component's log
// into the session log, which is closed, copied into the log folder and deleted; the sent
// files put away (only a complete archive copy lets the original go); the summary shown
// and appended to the log in the log folder; the status window released.
void finishSession(CommSession& session, const QString& reportText, const EndingOptions& options);

} // namespace tt::comm
