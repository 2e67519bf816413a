#pragma once

#include "communications/TransportNames.h"
#include "platform/core/Error.h"

#include <QList>
#include <QSet>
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
// The same, unless the text holds that line already (a failure met again in a later attempt).
void addLineOnce(QString& text, const QString& line);
// Shows the line as the last message and adds it to the report.
void tellAndReport(CommSession& session, QString& reportText, const QString& line);

// The connection stands, or it was lost and has been made again, back in the remote folder
// it was in. False, said in the status window, when it could not be made again or the user
// cancelled.
[[nodiscard]] bool stillConnected(CommSession& session);

// Enters the upload folder for sending claim files; false, said in the status window and
// the report, when the server has no such folder.
[[nodiscard]] bool enterUploadFolder(CommSession& session, QString& reportText);
// Sends the file under its own name into the current remote folder and says in the status
// window whether the transfer went through; true when it did. A failed upload leaves no
// part of the file on the server (the FTP component deletes it).
[[nodiscard]] bool uploadFile(CommSession& session, const QString& localPath);

// Encrypts a file for upload into a copy beside it: with GnuPG to the key "Vidora Divuvur"
// (path + ".PGP"), else with AES, the pass phrase the file's name without its extension
// (path + ".EF"). The copy's path; or the line to report when no copy holding bytes could be
// made (the wrapper's message for GnuPG, "Unable to Encrypt <name>" for AES, also when the
// session has no AES cipher), with nothing left behind.
[[nodiscard]] Result<QString> encryptForUpload(CommSession& session, const QString& path, bool gnupg);

// The order of the files still to send in an attempt: cursor order, except that a file
// whose upload failed goes after the others, so that a file the server chokes on (or whose
// upload lost the connection) does not hold back the rest.
class SendOrder
{
public:
    // The unsent rows the filter takes.
    QList<FileToSend> unsent(const CommSession& session,
                             const std::function<bool(const FileToSend&)>& take) const;
    void failed(const FileToSend& row) { m_failed.insert(row.recno); }

private:
    QSet<qint64> m_failed;
};

// What putting sent files away leaves for the end of the session: lines for the summary, and
// the folders whose entries changed, brought to the disk once, when the session ends.
struct PutAway
{
    QString notes;
    QSet<QString> changedFolders;

    void syncChangedFolders();
};

// A sent file is put away at once after its confirmed upload, so that a crash later in the
// session sends it no second time. Archived: moved into the folder, replacing a file of its
// name (renamed within one file system, else copied whole and then deleted); or deleted. A
// failure leaves the file in the OutBox and adds a line to the notes.
void archiveSent(const FileToSend& row, const QString& folder, PutAway& putAway);
void deleteSent(const FileToSend& row, PutAway& putAway);

// A zip of the files, each under its own name, checked by reopening it: the files that went
// in, or nothing when no archive could be written and checked. A file that cannot be added
// (gone from the folder) is left out. The zip is not synced to the disk: it is sent and
// deleted within the step.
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

// A customer id that can begin the patterns of the reports: not blank, no wildcard.
bool usableCustomerId(const QString& customerId);

// One pass over the download folder: the "CR", "SR" and "WSR" reports whose names begin
// with the customer id are fetched into the InBox, each deleted on the server only once its
// local copy is complete. A name that is not a plain file name is skipped and reported; a
// report already fetched in this session whose delete failed (keptOnServer) is not fetched
// twice. A lost connection is made again before each report type and each report. Sets
// lFilesReceived; clears lReceiveFiles only when every listing was read and every report
// listed arrived, so that an attempt after a failure receives again. Lines for the summary
// go to reportText ("No Reports Found at this time!" only when every listing was read and
// none named a report). Stops after the step under way when the user cancels.
void receiveReports(CommSession& session, const ReceiveOptions& options, QSet<QString>& keptOnServer,
                    QString& reportText);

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

// The start of each attempt: the connection of the one before closed, "Connecting to <site>"
// and " Attempt # <n>" in the status window, a pause of a second.
void announceAttempt(CommSession& session);

// Up to nCommSessionAttempts attempts, until nothing is left to send or receive or the user
// cancels: each logs in, sends while lSendFiles, then fetches the reports while
// lReceiveFiles; lSendFiles clears once all is sent. Reports are not asked for without a
// usable customer id (said in the report). When no attempt connected, the report says why.
void makeAttempts(CommSession& session, const AttemptSteps& steps, QString& reportText);

// The session log of a session whose FTP component has been disconnected: the component's
// log written into it, which is closed, copied into the log folder and deleted. The path of
// the copy.
QString keepSessionLog(CommSession& session);
// Appends the text to that copy, replacing the file whole.
void appendToLog(const QString& path, const QString& text);

// The end of a session whose FTP component has been disconnected: the folders of the files
// put away synced; the component's log into the session log, which is closed, copied into the
// log folder and deleted; the summary (the files marked to be sent, the notes of putting them
// away, the report, and a cancel) shown under the title and appended to the log in the log
// folder; the status window released.
void finishSession(CommSession& session, const QString& reportText, PutAway& putAway,
                   const QString& alertTitle);

} // namespace tt::comm
