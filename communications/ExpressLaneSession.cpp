#include "communications/ExpressLaneSession.h"

#include "communications/CommSession.h"
#include "communications/FtpSessionSteps.h"
#include "communications/TavrelTransCore.h"
#include "communications/TransportNames.h"
#include "platform/core/Text.h"
#include "platform/ftp/FtpClient.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/serial/SerialLibrary.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/ProcManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcExpressLane, "tt.transport.session")

using serial::mspause;

const QString kTitle = QStringLiteral("ExpressLane Medical Solutions");

bool isClaim(const FileToSend& row)
{
    return outBoxClass(row.path) == OutBoxClass::Claim;
}

class ExpressLaneRun
{
public:
    ExpressLaneRun(CM_Comm_Session& session, const FtpSessionArgs& args) : s(session), a(args) {}

    void run();

private:
    void sendFiles();
    void sendClaim(const FileToSend& row);
    void sendImages();
    // Uploads a checked zip; true when the server took all of it. The zip is deleted after.
    bool uploadZip(const QString& zipPath);
    void deleteZip(const QString& zipPath);
    void putAway();

    CM_Comm_Session& s;
    const FtpSessionArgs& a;
    QString m_report;
    QString m_flagFile;     // in the current folder
    QString m_uploadFolder; // the upload folder as the server names it, once entered
    int m_claims = 0;
    int m_images = 0;
};

void ExpressLaneRun::run()
{
    // The flag file: written afresh for every session, sent when anything was sent.
    if (Result<QString> flag = os::childPath(QDir::currentPath(), finishedFlagName(a.tcCustomerId))) {
        m_flagFile = *flag;
        if (Status written = os::writeFileAtomically(m_flagFile, finishedFlagText()); !written)
            qCWarning(lcExpressLane).noquote() << "Cannot write the flag file:" << written.error().message;
    }
    if (Status listed = s.GetFilesToSend(); !listed)
        qCWarning(lcExpressLane).noquote() << "Cannot list the files to send:" << listed.error().message;

    const bool testing = !s.lSendFiles && !s.lReceiveFiles;
    if (testing)
        addLine(m_report, QStringLiteral("Communications with ") + kTitle + QStringLiteral(" were tested!"));
    for (const FileToSend& row : filesToSend(s))
        ++(isClaim(row) ? m_claims : m_images);

    ftp::FtpClient& ftp = *s.oFTP;
    ftp.HostName = s.cFTPSite;
    ftp.Username = s.cUserName;
    ftp.Password = s.cPassword;
    ftp.KeepSessionLog = true;
    ftp.Passive = 1;
    (void)s.StartLogging(s.cLogFileName);

    while (s.nAttempt <= s.nCommSessionAttempts && !s.cancelRequested()) {
        if (ftp.IsConnected() == 1)
            ftp.Disconnect();
        s.UpdateUserMessage(QStringLiteral("Connecting to ") + s.cFTPSite);
        s.UpdateLastMessage(QStringLiteral(" Attempt # ") + QString::number(s.nAttempt));
        mspause(1000);
        (void)ftp.Connect();
        mspause(2000);
        if (ftp.IsConnected() == 1) {
            if (testing)
                addLine(m_report, QStringLiteral("Connection was established on attempt # ") +
                                      QString::number(s.nAttempt));
            s.UpdateUserMessage(QStringLiteral("Successfully Connected!"));
            mspause(1000);
            if (s.lSendFiles && !s.cancelRequested())
                sendFiles();
            if (s.lReceiveFiles && !s.cancelRequested())
                receiveReports(s, {a.tcCustomerId, false, {}}, m_report);
        }
        ++s.nAttempt;
        if (s.lSendFiles) {
            int claimsSent = 0;
            int imagesSent = 0;
            for (const FileToSend& row : filesToSend(s)) {
                if (row.sent)
                    ++(isClaim(row) ? claimsSent : imagesSent);
            }
            if (claimsSent == m_claims && imagesSent == m_images)
                s.lSendFiles = false;
        }
        if (s.lReceiveFiles && s.lFilesReceived)
            s.lReceiveFiles = false;
        if (!s.lSendFiles && !s.lReceiveFiles)
            break;
    }

    const QList<FileToSend> rows = filesToSend(s);
    const bool anySent = std::any_of(rows.cbegin(), rows.cend(), [](const FileToSend& r) { return r.sent; });
    if (anySent && !m_flagFile.isEmpty()) {
        // Into the upload folder, where the claims went, whichever folder is current now.
        if (!m_uploadFolder.isEmpty())
            (void)ftp.ChangeRemoteDir(m_uploadFolder);
        (void)ftp.PutFile(m_flagFile, fileNameOf(m_flagFile));
    }
    ftp.Disconnect();

    EndingOptions ending;
    ending.alertTitle = kTitle + QStringLiteral(" Communications Alert!");
    ending.putAwayFolder = [this](const FileToSend& row) -> std::optional<QString> {
        if (isClaim(row))
            return a.tlArchiveClaims ? a.tcClaimsArchiveFolder : QString();
        return a.tlArchiveXRays ? a.tcXRayArchiveFolder : QString();
    };
    finishSession(s, m_report, ending);
}

void ExpressLaneRun::sendFiles()
{
    s.UpdateUserMessage(QStringLiteral("Sending Claim Files..."));
    if (s.oFTP->ChangeRemoteDir(s.cFTPUploadFolder) != 1) {
        s.UpdateLastMessage(QStringLiteral("Unable to find Upload Directory!"));
        mspause(1000);
        return;
    }
    m_uploadFolder = s.oFTP->GetCurrentRemoteDir();
    for (const FileToSend& row : filesToSend(s)) {
        if (s.cancelRequested())
            return;
        if (isClaim(row) && !row.sent)
            sendClaim(row);
    }
    if (m_images > 0 && !s.cancelRequested())
        sendImages();
}

void ExpressLaneRun::sendClaim(const FileToSend& row)
{
    s.UpdateLastMessage(QStringLiteral("Zipping ") + row.name() + QStringLiteral(" ..."));
    const QString zipPath = claimZipPath(row.path);
    const Result<QStringList> zipped = makeCheckedZip(s, zipPath, {row.path});
    if (!zipped) {
        qCWarning(lcExpressLane).noquote() << "Cannot zip" << row.path << zipped.error().message;
        const QString line = QStringLiteral("Unable to Zip ") + row.name();
        s.UpdateLastMessage(line);
        addLine(m_report, line);
        mspause(1000);
        return;
    }
    if (uploadZip(zipPath)) {
        if (Status marked = markSent(s, row.recno); !marked)
            qCWarning(lcExpressLane).noquote()
                << "Cannot mark" << row.path << "sent:" << marked.error().message;
        s.lFilesSent = true;
    }
    deleteZip(zipPath);
}

void ExpressLaneRun::sendImages()
{
    QList<FileToSend> unsent;
    for (const FileToSend& row : filesToSend(s)) {
        if (!isClaim(row) && !row.sent)
            unsent << row;
    }
    if (unsent.isEmpty())
        return;
    s.UpdateUserMessage(QStringLiteral("Sending Images Files..."));
    const QString zipName = claimImagesZipName(a.tcCustomerId, os::clock().now());
    const Result<QString> zipPath = os::childPath(QFileInfo(unsent.first().path).path(), zipName);
    s.UpdateLastMessage(QStringLiteral("Zipping ") + zipName + QStringLiteral(" ..."));
    QStringList paths;
    for (const FileToSend& row : unsent)
        paths << row.path;
    const Result<QStringList> zipped =
        zipPath ? makeCheckedZip(s, *zipPath, paths) : Result<QStringList>(tl::unexpected(zipPath.error()));
    if (!zipped) {
        qCWarning(lcExpressLane).noquote() << "Cannot zip the images:" << zipped.error().message;
        const QString line = QStringLiteral("Unable to Zip ") + zipName;
        s.UpdateLastMessage(line);
        addLine(m_report, line);
        mspause(1000);
        return;
    }
    if (uploadZip(*zipPath)) {
        for (const FileToSend& row : unsent) {
            if (!zipped->contains(row.path))
                continue;
            if (Status marked = markSent(s, row.recno); !marked)
                qCWarning(lcExpressLane).noquote()
                    << "Cannot mark" << row.path << "sent:" << marked.error().message;
        }
        s.lFilesSent = true;
    }
    deleteZip(*zipPath);
}

bool ExpressLaneRun::uploadZip(const QString& zipPath)
{
    const QString name = fileNameOf(zipPath);
    s.UpdateLastMessage(QStringLiteral("Sending ") + name + QStringLiteral(" ..."));
    mspause(1000);
    const bool sent = s.oFTP->PutFile(zipPath, name) == 1;
    s.UpdateLastMessage(sent ? QStringLiteral("File Transfer was Successful!")
                             : QStringLiteral("File Transfer WAS NOT Successful!"));
    if (!sent)
        qCInfo(lcExpressLane).noquote() << "Upload failed:" << name << s.oFTP->lastError();
    mspause(1000);
    return sent;
}

void ExpressLaneRun::deleteZip(const QString& zipPath)
{
    if (QFileInfo::exists(zipPath) && !QFile::remove(zipPath))
        s.UpdateLastMessage(QStringLiteral("Unable to delete ") + zipPath + u'.');
    mspause(1000);
}

} // namespace

void emsftpsession2(const FtpSessionArgs& args, SessionContext& context)
{
    ProcedureModules::add(QStringLiteral("pgpprocs"));
    ProcedureModules::add(QStringLiteral("commsession"));

    auto made = CommSession::create<CM_Comm_Session>(
        QStringLiteral("FTP"), kTitle + QStringLiteral(" - FTP Session"), context.core.session());
    if (!made) {
        (void)ui::current().messageBox(made.error().message, ui::kButtonsOk + ui::kIconStop,
                                       kTitle + QStringLiteral(" Communications Alert!"));
        return;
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
    ExpressLaneRun(s, args).run();
}

} // namespace tt::comm
