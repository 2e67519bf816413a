/*
 * Carries an FTP session from setup to summary, collecting what happened as lines in a report text
 * handed from step to step. makeAttempts drives the loop: it calls back into the program for login
 * and sending, then runs receiveReports itself. The session flags lSendFiles and lReceiveFiles
 * hold the work still to do, and the loop ends early once both are false. openSession has to run
 * first, since it lists the files and prepares the FTP component, and finishSession last, since it
 * closes the log and releases the status window. Which files have gone is kept in the
 * files-to-send cursor, read afresh through filesToSend.
 */
#include "communications/FtpSessionSteps.h"

#include "communications/CommSession.h"
#include "communications/SessionPrograms.h"
#include "communications/TavrelTransCore.h"
#include "platform/core/Text.h"
#include "platform/data/WorkArea.h"
#include "platform/ftp/FtpClient.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/os/FileCopy.h"
#include "platform/serial/SerialLibrary.h"
#include "platform/ui/UserInterface.h"
#include "platform/zip/ZipCheck.h"
#include "platform/zip/ZipComponent.h"
#include "programs/common/KRTCrypt.h"
#include "programs/common/PGPHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcSteps, "tt.transport.session")

using serial::mspause;

// The type is both the extension in the listing pattern and an input to the local file name; the
// description appears only in the status window. The kinds are fetched in table order. The
// patterns do not overlap: "AB7*.SR" needs a dot right before "SR", so it leaves "AB7x.WSR" to the
// third entry.
struct ReportKind
{
    const char* type;
    const char* description;
};
constexpr ReportKind kReportKinds[] = {{"CR", "Confirmation"}, {"SR", "Status"}, {"WSR", "Weekly Status"}};

struct ListedReport
{
    QString name;
    // -1 stands for a size the listing did not tell; completeCopy then checks only that the file
    // exists.
    qint64 size = -1;
};

// A name from outside as it may stand in a message: control characters shown as "?".
QString printable(QString name)
{
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = u'?';
    }
    return name;
}

QStringList pathSegments(const QString& folder)
{
    // Empty parts are dropped, so leading, doubled and trailing slashes make no difference:
    // "/a//b/" and "a/b" both give "a", "b".
    return folder.split(u'/', Qt::SkipEmptyParts);
}

// The local copy is complete: it exists and, when the listing told the size, has it.
bool completeCopy(const QString& path, qint64 listedSize)
{
    const QFileInfo info(path);
    return info.isFile() && (listedSize < 0 || info.size() == listedSize);
}

// How one report ended, as receiveReports counts it: Arrived adds to the received ones, Failed
// makes the pass incomplete so that a later attempt tries again, and Skipped does neither, because
// the same name would only be refused again.
enum class Fetched { Arrived, Failed, Skipped };

// Fetches one listed report.
Fetched fetchReport(CommSession& s, const ListedReport& report, const QString& type,
                    QSet<QString>& keptOnServer, QString& reportText)
{
    // The server's name becomes a local path only as a plain name inside the InBox.
    Result<QString> local = os::childPath(s.cInboxFolder, report.name);
    // The server's name is tested as it came, before a local name is made from it; the name
    // finally used then goes through childPath a second time, because receivedReportName and the
    // counter may have changed it.
    if (local) {
        // A report already in the InBox (one that could not be decrypted, say) is never
        // replaced by a new one of the same name: a counter goes before the extension.
        const QString first = receivedReportName(report.name, type, os::clock().now());
        QString name = first;
        // Counting starts at 2, the unnumbered name being the first. With the first name and its
        // number 2 both present in the InBox, the loop stops at 3.
        for (int counter = 2; QFileInfo::exists(QDir(s.cInboxFolder).filePath(name)); ++counter)
            name = nameWithCounter(first, counter);
        local = os::childPath(s.cInboxFolder, name);
    }
    if (!local) {
        const QString line = QStringLiteral("Report ") + printable(report.name) +
                             QStringLiteral(" was skipped: its name is not a plain file name.");
        s.UpdateLastMessage(line);
        addLineOnce(reportText, line);
        return Fetched::Skipped;
    }
    // Both tests have to pass before the delete below, after which the InBox holds the only copy.
    // A report listed with 1000 bytes of which 600 arrived counts as failed and stays on the
    // server.
    if (s.oFTP->GetFile(report.name, *local) == 1 && completeCopy(*local, report.size)) {
        s.UpdateLastMessage(QStringLiteral("Download of ") + *local + QStringLiteral(" complete!"));
        s.lFilesReceived = true;
        addLine(reportText, QStringLiteral("New report found: ") + report.name);
        if (s.oFTP->DeleteRemoteFile(report.name) == 1) {
            s.UpdateLastMessage(report.name + QStringLiteral(" has been deleted!"));
        } else {
            qCInfo(lcSteps).noquote() << "Cannot delete" << printable(report.name) << s.oFTP->lastError();
            // The report is in the InBox, so it still counts as arrived. The set makes
            // receiveReports leave the name out of its later passes; it lives as long as one
            // makeAttempts call, so a later session fetches the report again.
            keptOnServer.insert(report.name);
            addLine(reportText, QStringLiteral("Report ") + report.name +
                                    QStringLiteral(" could not be deleted on the server; it will be "
                                                   "received again."));
        }
        return Fetched::Arrived;
    }
    qCInfo(lcSteps).noquote() << "Download failed:" << printable(report.name) << s.oFTP->lastError();
    s.UpdateLastMessage(QStringLiteral("Download of ") + report.name + QStringLiteral(" FAILED!!!"));
    addLineOnce(reportText, QStringLiteral("Unable to download report ") + report.name);
    return Fetched::Failed;
}

Status setSent(CommSession& session, qint64 recno)
{
    data::WorkArea* cursor = session.filesToSend();
    if (!cursor)
        return fail(QStringLiteral("There is no list of files to send."));
    // Replace writes to the current row, so the cursor has to stand on the record first. The
    // cursor stays there afterwards.
    if (Status at = cursor->Go(recno); !at)
        return at;
    return cursor->Replace(u"lSent", Value(true));
}

} // namespace

void appendToLog(const QString& path, const QString& summary)
{
    QByteArray bytes;
    if (QFile existing(path); existing.exists()) {
        // An existing log that cannot be read is left alone. Going on would replace it with a file
        // that holds nothing but the summary.
        if (!existing.open(QIODevice::ReadOnly)) {
            qCWarning(lcSteps).noquote() << "Cannot read the session log" << path << existing.errorString();
            return;
        }
        bytes = existing.readAll();
    }
    bytes += toCp1252(summary);
    if (Status written = os::writeFileAtomically(path, bytes); !written)
        qCWarning(lcSteps).noquote() << "Cannot write the session log" << path << written.error().message;
}

QString alertTitle(const QString& title)
{
    return title + QStringLiteral(" Communications Alert!");
}

std::unique_ptr<CM_Comm_Session> newFtpSession(const FtpSessionArgs& args, SessionContext& context,
                                               const QString& title)
{
    // A failure is shown to the user here, so the caller only has to test for null and end.
    auto made = CommSession::create<CM_Comm_Session>(
        QStringLiteral("FTP"), title + QStringLiteral(" - FTP Session"), context.core.session());
    if (!made) {
        (void)ui::current().messageBox(made.error().message, ui::kButtonsOk + ui::kIconStop,
                                       alertTitle(title));
        return nullptr;
    }
    CM_Comm_Session& s = **made;
    s.cFTPSite = args.tcFTPSite;
    s.cFTPUploadFolder = args.tcFTPUploadFolder;
    s.cFTPDownloadFolder = args.tcFTPDownloadFolder;
    s.cUserName = trimBlanks(args.tcUserName);
    s.cPassword = trimBlanks(args.tcPassword);
    s.lSendFiles = false;
    s.lReceiveFiles = args.tlReceiveFiles;
    s.oFiles = args.toFiles;
    s.oXRays = args.toXRayFiles;
    s.cInboxFolder = args.tcInboxFolder;
    s.cLogFolder = args.tcLogFolder;
    return std::move(*made);
}

bool openSession(CommSession& s, const QString& title, int passive, QString& reportText)
{
    // The listing comes before the test below because it decides lSendFiles, which newFtpSession
    // left false. An error is logged and the session goes on.
    if (Status listed = s.GetFilesToSend(); !listed)
        qCWarning(lcSteps).noquote() << "Cannot list the files to send:" << listed.error().message;
    // Decided once, here. makeAttempts may clear lReceiveFiles later for want of a customer id,
    // and that must not turn the session into a connection test.
    const bool testing = !s.lSendFiles && !s.lReceiveFiles;
    if (testing)
        addLine(reportText, QStringLiteral("Communications with ") + title + QStringLiteral(" were tested!"));

    ftp::FtpClient& ftp = *s.oFTP;
    ftp.HostName = s.cFTPSite;
    ftp.Username = s.cUserName;
    ftp.Password = s.cPassword;
    ftp.KeepSessionLog = true;
    ftp.Passive = passive;
    (void)s.StartLogging(s.cLogFileName);
    return testing;
}

// Returns a copy of the rows, so a caller may call markSent, which moves the cursor, while it
// walks the list. The copies do not follow the cursor: a row marked sent shows it only in a list
// read later.
QList<FileToSend> filesToSend(const CommSession& session)
{
    QList<FileToSend> rows;
    data::WorkArea* cursor = session.filesToSend();
    if (!cursor || !cursor->GoTop())
        return rows;
    while (!cursor->Eof()) {
        rows.append({cursor->RecNo(), trimTrailingBlanks(cursor->Field(u"cFileName").text()),
                     cursor->Field(u"lSent").logical()});
        // A failed Skip ends the reading with the rows got so far; without the break the loop
        // could stay on one record for ever.
        if (!cursor->Skip())
            break;
    }
    return rows;
}

void markSent(CommSession& session, const FileToSend& row)
{
    if (Status marked = setSent(session, row.recno); !marked)
        qCWarning(lcSteps).noquote() << "Cannot mark" << row.path << "sent:" << marked.error().message;
}

void addLine(QString& text, const QString& line)
{
    text += line + QStringLiteral("\r\n");
}

void addLineOnce(QString& text, const QString& line)
{
    const QString whole = line + QStringLiteral("\r\n");
    // The line has to match as a whole, at the start of the text or right after a CR LF. With
    // "Unable to download report A1" in the text, the line "report A1" is still added, since it is
    // only the tail of another line.
    if (!text.startsWith(whole) && !text.contains(QStringLiteral("\r\n") + whole))
        text += whole;
}

void tellAndReport(CommSession& session, QString& reportText, const QString& line)
{
    session.UpdateLastMessage(line);
    addLine(reportText, line);
}

bool stillConnected(CommSession& s)
{
    ftp::FtpClient& ftp = *s.oFTP;
    if (ftp.IsConnected() == 1)
        return true;
    // Asked before connecting again, so that a cancelled session does not wait for another login.
    // Callers take false as the end of the step and leave the flags as they are.
    if (s.cancelRequested())
        return false;
    s.UpdateLastMessage(QStringLiteral("Connecting to ") + s.cFTPSite + QStringLiteral(" again ..."));
    if (ftp.reconnect() == 1)
        return true;
    qCInfo(lcSteps).noquote() << "Cannot connect again:" << ftp.lastError();
    s.UpdateLastMessage(QStringLiteral("Unable to connect to ") + s.cFTPSite + QStringLiteral(" again!"));
    return false;
}

bool enterUploadFolder(CommSession& s, QString& reportText)
{
    s.UpdateUserMessage(QStringLiteral("Sending Claim Files..."));
    if (s.oFTP->ChangeRemoteDir(s.cFTPUploadFolder) == 1)
        return true;
    s.UpdateLastMessage(QStringLiteral("Unable to find Upload Directory!"));
    // Added once only, since each attempt that gets this far can meet the same missing folder.
    addLineOnce(reportText, QStringLiteral("Unable to find Upload Directory!"));
    mspause(1000);
    return false;
}

bool uploadFile(CommSession& s, const QString& localPath)
{
    const QString name = fileNameOf(localPath);
    const bool sent = s.oFTP->PutFile(localPath, name) == 1;
    s.UpdateLastMessage(sent ? QStringLiteral("File Transfer was Successful!")
                             : QStringLiteral("File Transfer WAS NOT Successful!"));
    if (!sent)
        qCInfo(lcSteps).noquote() << "Upload failed:" << name << s.oFTP->lastError();
    return sent;
}

// The source file is left as it is; the caller uploads the returned copy. An error carries text
// meant for the report, while the cipher's own message goes to the program log.
Result<QString> encryptForUpload(CommSession& s, const QString& path, bool gnupg)
{
    if (gnupg) {
        QString message;
        // The wrapper counts an encryption done only when gpg succeeded with a file that is
        // not empty.
        if (s.oPGP->EncryptData(QStringLiteral("Vidora Divuvur"), path, QFileInfo(path).path() + u'/', false,
                                message))
            return pgpUploadPath(path);
        return fail(message);
    }
    const QString target = aesUploadPath(path);
    if (s.oCryptor) {
        // Set anew for each file, because the pass phrase is derived from the path.
        s.oCryptor->SetSecretKey(aesUploadPassPhrase(path));
        if (s.oCryptor->EncryptFile(path, target, false) && QFileInfo(target).size() > 0)
            return target;
        qCWarning(lcSteps).noquote() << "Cannot encrypt" << path << s.oCryptor->lastError();
    }
    // Reached without a cipher, after a failed encryption and after an empty result. Removing the
    // target keeps a partial copy, or one left from before, from being taken for a good one.
    QFile::remove(target);
    return fail(QStringLiteral("Unable to Encrypt ") + fileNameOf(path));
}

// Reads the cursor anew at each call, so files marked sent since the last attempt drop out. With
// rows 1, 2 and 3 unsent and an upload of row 1 that failed, the order is 2, 3, 1.
QList<FileToSend> SendOrder::unsent(const CommSession& session,
                                    const std::function<bool(const FileToSend&)>& take) const
{
    QList<FileToSend> first;
    QList<FileToSend> last;
    for (const FileToSend& row : filesToSend(session)) {
        if (!row.sent && take(row))
            (m_failed.contains(row.recno) ? last : first).append(row);
    }
    return first + last;
}

void PutAway::syncChangedFolders()
{
    // The folders are a set, so twenty files moved out of one OutBox cost one sync of it. Clearing
    // the set makes a second call do nothing.
    for (const QString& folder : std::as_const(changedFolders))
        os::syncFolder(folder);
    changedFolders.clear();
}

void archiveSent(const FileToSend& row, const QString& folder, PutAway& putAway)
{
    // A file that is no longer there needs no putting away and is not reported as a failure.
    if (!QFileInfo::exists(row.path))
        return;
    const Result<QString> target = os::childPath(folder, row.name());
    // A name that childPath refuses becomes a failed move, so both kinds of failure end in the
    // same note. Both folders are recorded whatever the outcome, since a move that failed halfway
    // may have changed either of them.
    const Status moved = target ? os::moveFile(row.path, *target) : Status(tl::unexpected(target.error()));
    putAway.changedFolders << QFileInfo(row.path).absolutePath() << QDir(folder).absolutePath();
    if (moved)
        return;
    qCWarning(lcSteps).noquote() << "Cannot archive" << row.path << moved.error().message;
    addLine(putAway.notes,
            QStringLiteral("Unable to archive ") + row.name() + QStringLiteral("; it stays in the OutBox."));
}

void deleteSent(const FileToSend& row, PutAway& putAway)
{
    if (!QFileInfo::exists(row.path))
        return;
    putAway.changedFolders << QFileInfo(row.path).absolutePath();
    if (!QFile::remove(row.path))
        addLine(putAway.notes, QStringLiteral("Unable to delete ") + row.path + u'.');
}

// The returned list can be shorter than the one passed in, so the caller has to go by it when it
// decides which files were sent.
Result<QStringList> makeCheckedZip(CommSession& session, const QString& zipPath, const QStringList& files)
{
    zip::ZipComponent& zipper = *session.oZip;
    // The zip lives only until it is sent; after a crash it is made again.
    zipper.setSyncToDisk(false);
    if (zipper.NewZip(zipPath) != 1)
        return fail(zipper.lastError());
    QStringList added;
    for (const QString& file : files) {
        if (zipper.AppendFiles(file, 0) == 1)
            added << file;
        else
            qCWarning(lcSteps).noquote() << "Cannot add" << file << "to" << zipPath << zipper.lastError();
    }
    // The order of the two tests matters: with nothing added, WriteZipAndClose is not called and
    // the error is the fixed text instead of the component's.
    if (added.isEmpty() || zipper.WriteZipAndClose() != 1)
        return fail(added.isEmpty() ? QStringLiteral("No file could be added.") : zipper.lastError());
    // Only the files that were added are looked for; one left out above does not fail the check. A
    // zip that fails is removed so that it cannot be uploaded.
    if (Status checked = zip::verifyEntries(zipPath, added); !checked) {
        QFile::remove(zipPath);
        return tl::unexpected(checked.error());
    }
    return added;
}

// Compares whole segments, not characters. From "/home/u/in" with login "/home/u" the result is 1.
// From "/other/x", which is not below the login folder, it is 2, the full depth, so the climb ends
// at the root.
int levelsAboveLogin(const QString& currentFolder, const QString& loginFolder)
{
    const QStringList current = pathSegments(currentFolder);
    const QStringList login = pathSegments(loginFolder);
    if (current.size() >= login.size() && current.mid(0, login.size()) == login)
        return int(current.size() - login.size());
    return int(current.size());
}

bool usableCustomerId(const QString& customerId)
{
    return !isBlank(customerId) && !customerId.contains(u'*') && !customerId.contains(u'?');
}

void receiveReports(CommSession& s, const ReceiveOptions& options, QSet<QString>& keptOnServer,
                    QString& reportText)
{
    s.UpdateUserMessage(QStringLiteral("Looking for Confirmation Reports..."));
    s.UpdateLastMessage(QString());
    int received = 0;
    bool complete = true;

    // This and the other early returns leave lReceiveFiles set, so makeAttempts receives again if
    // attempts remain.
    if (!stillConnected(s))
        return;
    if (options.climbToTop) {
        const int levels = levelsAboveLogin(s.oFTP->GetCurrentRemoteDir(), options.loginFolder);
        if (levels > 0) {
            s.UpdateLastMessage(QStringLiteral("Moving to top directory..."));
            // The result of each step is ignored; entering the download folder below shows whether
            // the climb led to the right place.
            for (int i = 0; i < levels; ++i)
                (void)s.oFTP->ChangeRemoteDir(QStringLiteral(".."));
        }
    }
    if (s.oFTP->ChangeRemoteDir(s.cFTPDownloadFolder) != 1) {
        s.UpdateLastMessage(QStringLiteral("Unable to find Download Directory!"));
        // The folder is reported missing only while the connection stands. After a lost connection
        // the same failure says nothing about the folder.
        if (s.oFTP->IsConnected() == 1)
            addLineOnce(reportText, QStringLiteral("Unable to find Download Directory!"));
        mspause(1000);
        return;
    }

    for (const ReportKind& kind : kReportKinds) {
        if (s.cancelRequested() || !stillConnected(s))
            return;
        const QString type = QString::fromLatin1(kind.type);
        s.oFTP->ListPattern(options.customerId + QStringLiteral("*.") + type);
        // A negative count means the listing failed, which is different from 0, an empty one. The
        // pass goes on with the next kind but can no longer count as complete.
        if (s.oFTP->NumFilesAndDirs() < 0) {
            qCInfo(lcSteps).noquote() << "Cannot list the reports:" << s.oFTP->lastError();
            addLineOnce(reportText, QStringLiteral("Unable to list the reports on the server."));
            complete = false;
            continue;
        }
        if (s.oFTP->listingUnreadable()) {
            addLineOnce(reportText, QStringLiteral("The server's list of reports could not be read."));
            complete = false;
            continue;
        }
        // The listing is taken whole first: downloads and deletes do not shift it.
        QList<ListedReport> listed;
        for (int i = 0; i < s.oFTP->NumFilesAndDirs(); ++i) {
            // Directories are passed over, as are reports already fetched whose delete failed.
            if (!s.oFTP->isDirectory(i) && !keptOnServer.contains(s.oFTP->GetFilename(i)))
                listed.append({s.oFTP->GetFilename(i), s.oFTP->GetSize(i)});
        }
        if (listed.isEmpty())
            continue;
        const QString n = QString::number(listed.size());
        s.UpdateLastMessage(QStringLiteral("Found ") + n + QStringLiteral(" files!"));
        mspause(1000);
        s.UpdateUserMessage(QStringLiteral("Downloading ") + QString::fromLatin1(kind.description) +
                            QStringLiteral(" Reports..."));
        for (qsizetype i = 0; i < listed.size(); ++i) {
            if (s.cancelRequested() || !stillConnected(s))
                return;
            s.UpdateLastMessage(QStringLiteral("Downloading ") + listed[i].name + u' ' +
                                QString::number(i + 1) + QStringLiteral(" of ") + n + QStringLiteral(" ..."));
            switch (fetchReport(s, listed[i], type, keptOnServer, reportText)) {
            case Fetched::Arrived:
                ++received;
                break;
            case Fetched::Failed:
                complete = false;
                break;
            case Fetched::Skipped:
                break;
            }
            mspause(1000);
        }
    }
    // One failed listing or download keeps lReceiveFiles set. The next attempt then lists again
    // and finds what is still on the server.
    if (!complete)
        return;
    if (received == 0)
        addLine(reportText, QStringLiteral("No Reports Found at this time!"));
    s.lReceiveFiles = false;
}

void announceAttempt(CommSession& s)
{
    if (s.oFTP->IsConnected() == 1)
        s.oFTP->Disconnect();
    s.UpdateUserMessage(QStringLiteral("Connecting to ") + s.cFTPSite);
    s.UpdateLastMessage(QStringLiteral(" Attempt # ") + QString::number(s.nAttempt));
    mspause(1000);
}

void makeAttempts(CommSession& s, const AttemptSteps& steps, QString& reportText)
{
    ftp::FtpClient& ftp = *s.oFTP;
    // A copy, because the login folder is filled in after each connection while the steps are
    // const.
    ReceiveOptions receiving = steps.receiving;
    if (s.lReceiveFiles && !usableCustomerId(receiving.customerId)) {
        // An empty id (or a wildcard) would fetch, and delete, every practice's reports.
        addLine(reportText, QStringLiteral("No customer id is set: reports were not received."));
        s.lReceiveFiles = false;
    }
    // Asked after the customer id check, which may have taken away the only work. The server is
    // then not contacted at all.
    if (!steps.testing && !s.lSendFiles && !s.lReceiveFiles)
        return;
    // Declared outside the loop so that the names last over all attempts.
    QSet<QString> keptOnServer;
    bool connected = false;
    // nAttempt goes up whether or not the login worked, so failed logins use up attempts too. With
    // a limit of 3 and a counter that stands at 1, at most three logins are tried.
    while (s.nAttempt <= s.nCommSessionAttempts && !s.cancelRequested()) {
        announceAttempt(s);
        if (steps.connect()) {
            connected = true;
            receiving.loginFolder = ftp.GetCurrentRemoteDir();
            if (steps.testing)
                addLine(reportText, QStringLiteral("Connection was established on attempt # ") +
                                        QString::number(s.nAttempt));
            s.UpdateUserMessage(QStringLiteral("Successfully Connected!"));
            mspause(1000);
            if (s.lSendFiles && !s.cancelRequested())
                steps.sendFiles();
            if (s.lReceiveFiles && !s.cancelRequested())
                receiveReports(s, receiving, keptOnServer, reportText);
        }
        ++s.nAttempt;
        if (s.lSendFiles && steps.allSent())
            s.lSendFiles = false;
        // A connection test has both flags false from the start, so it ends here after a single
        // attempt, connected or not.
        if (!s.lSendFiles && !s.lReceiveFiles)
            break;
    }
    // Written only when no attempt connected. A refused login is told apart from a server not
    // reached, and a blank site name is left out of the sentence.
    if (!connected && !s.cancelRequested()) {
        if (ftp.loginRefused())
            addLine(reportText, QStringLiteral("Login refused by ") + s.cFTPSite + u'.');
        else if (isBlank(s.cFTPSite))
            addLine(reportText, QStringLiteral("Unable to connect: ") + ftp.connectFailure());
        else
            addLine(reportText, QStringLiteral("Unable to connect to ") + s.cFTPSite + QStringLiteral(": ") +
                                    ftp.connectFailure());
    }
}

// The component's log is written before StopLogging, while the session log is still open. The path
// is returned even when the copy failed, and the log then stays in the current folder.
QString keepSessionLog(CommSession& s)
{
    (void)s.Do_File_Echo(0, s.oFTP->SessionLog());
    s.StopLogging();

    const QString logHere = QDir::current().filePath(s.cLogFileName);
    const QString logKept = QDir(s.cLogFolder).filePath(s.cLogFileName);
    if (QFileInfo::exists(logHere)) {
        if (Status copied = os::copyFileComplete(logHere, logKept, os::ExistingTarget::Replace))
            QFile::remove(logHere);
        else
            qCWarning(lcSteps).noquote()
                << "The session log stays in the current folder:" << copied.error().message;
    }
    return logKept;
}

void finishSession(CommSession& s, const QString& reportText, PutAway& putAway, const QString& alertTitle)
{
    // Synced before the message box, which can stand open for a long time, so that the moves and
    // deletes do not wait for the user's answer.
    putAway.syncChangedFolders();
    const QString logKept = keepSessionLog(s);

    QString summary;
    // Read from the cursor at the end, so the summary shows what markSent recorded over all
    // attempts.
    const QList<FileToSend> rows = filesToSend(s);
    if (!rows.isEmpty()) {
        addLine(summary, QStringLiteral("The following is the status of the claim files marked to be sent:"));
        for (const FileToSend& row : rows) {
            addLine(summary, QStringLiteral("File: ") + row.name() + u' ' +
                                 (row.sent ? QStringLiteral("was ") : QStringLiteral("was NOT")) +
                                 QStringLiteral(" sent successfully"));
        }
        addLine(summary, QString());
    }
    summary += putAway.notes + reportText;
    if (s.cancelRequested())
        addLine(summary, QStringLiteral("Session cancelled by the user."));
    if (isBlank(summary))
        summary = QStringLiteral("Finished!");

    // Keys typed while the session ran would otherwise answer the message box before it has been
    // read.
    if (s.oStatusWindow)
        s.oStatusWindow->discardKeystrokes();
    (void)ui::current().messageBox(summary, ui::kButtonsOk + ui::kIconInformation, alertTitle);
    // Comes after keepSessionLog, whose copy replaces the file in the log folder and would wipe
    // out a summary written earlier.
    appendToLog(logKept, summary);
    s.releaseStatusWindow();
}

} // namespace tt::comm
