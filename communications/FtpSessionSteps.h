#pragma once

#include "communications/TransportNames.h"
#include "platform/core/Error.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tt::comm {

class CommSession;

// The steps both FTP session programs take in the same way: the rows of the files-to-send
// cursor, fetching the reports of one pass over the download folder, and the end of the
// session (log, summary, putting sent files away). The programs keep their own attempts.

// One row of crsFilesToSend.
struct FileToSend
{
    qint64 recno = 0;
    QString path;
    bool sent = false;

    QString name() const { return fileNameOf(path); }
};

// The cursor's rows in cursor order; none before GetFilesToSend.
QList<FileToSend> filesToSend(const CommSession& session);
[[nodiscard]] Status markSent(CommSession& session, qint64 recno);

// Adds the line and a CR LF to a summary text.
void addLine(QString& text, const QString& line);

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
