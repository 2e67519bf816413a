#include "communications/ExpressLaneSession.h"

#include "communications/CommSession.h"
#include "communications/FtpSessionSteps.h"
#include "communications/TransportNames.h"
#include "platform/ftp/FtpClient.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/serial/SerialLibrary.h"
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
    // Archives or deletes a sent file at once, by the site's flag for its kind.
    void putAway(const FileToSend& row);
    // Uploads a checked zip; true when the server took all of it. The zip is deleted after.
    bool uploadZip(const QString& zipPath);
    void deleteZip(const QString& zipPath);

    CM_Comm_Session& s;
    const FtpSessionArgs& a;
    QString m_report;
    PutAway m_putAway; // of the files sent
    SendOrder m_order;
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
    AttemptSteps steps;
    steps.testing = openSession(s, kTitle, 1, m_report);
    for (const FileToSend& row : filesToSend(s))
        ++(isClaim(row) ? m_claims : m_images);

    ftp::FtpClient& ftp = *s.oFTP;
    steps.connect = [&ftp] {
        (void)ftp.Connect();
        mspause(2000);
        return ftp.IsConnected() == 1;
    };
    steps.sendFiles = [this] { sendFiles(); };
    steps.allSent = [this] {
        int claimsSent = 0;
        int imagesSent = 0;
        for (const FileToSend& row : filesToSend(s)) {
            if (row.sent)
                ++(isClaim(row) ? claimsSent : imagesSent);
        }
        return claimsSent == m_claims && imagesSent == m_images;
    };
    steps.receiving = {a.tcCustomerId, false, {}};
    makeAttempts(s, steps, m_report);

    // What went is rounded off even after a cancel, briefly: the flag file and the goodbye.
    s.finishCallsWithin(std::chrono::seconds(2));
    const QList<FileToSend> rows = filesToSend(s);
    const bool anySent = std::any_of(rows.cbegin(), rows.cend(), [](const FileToSend& r) { return r.sent; });
    if (anySent && !m_flagFile.isEmpty() && ftp.IsConnected() == 1) {
        // Into the upload folder, where the claims went, whichever folder is current now.
        if (!m_uploadFolder.isEmpty())
            (void)ftp.ChangeRemoteDir(m_uploadFolder);
        (void)ftp.PutFile(m_flagFile, fileNameOf(m_flagFile));
    }
    ftp.Disconnect();
    finishSession(s, m_report, m_putAway, alertTitle(kTitle));
}

void ExpressLaneRun::putAway(const FileToSend& row)
{
    const bool claim = isClaim(row);
    if (claim ? a.tlArchiveClaims : a.tlArchiveXRays)
        archiveSent(row, claim ? a.tcClaimsArchiveFolder : a.tcXRayArchiveFolder, m_putAway);
    else
        deleteSent(row, m_putAway);
}

void ExpressLaneRun::sendFiles()
{
    if (!enterUploadFolder(s, m_report))
        return;
    m_uploadFolder = s.oFTP->GetCurrentRemoteDir();
    for (const FileToSend& row : m_order.unsent(s, isClaim)) {
        if (s.cancelRequested() || !stillConnected(s))
            return;
        sendClaim(row);
    }
    if (m_images > 0 && !s.cancelRequested() && stillConnected(s))
        sendImages();
}

void ExpressLaneRun::sendClaim(const FileToSend& row)
{
    s.UpdateLastMessage(QStringLiteral("Zipping ") + row.name() + QStringLiteral(" ..."));
    const QString zipPath = claimZipPath(row.path);
    const Result<QStringList> zipped = makeCheckedZip(s, zipPath, {row.path});
    if (!zipped) {
        qCWarning(lcExpressLane).noquote() << "Cannot zip" << row.path << zipped.error().message;
        tellAndReport(s, m_report, QStringLiteral("Unable to Zip ") + row.name());
        mspause(1000);
        return;
    }
    if (uploadZip(zipPath)) {
        markSent(s, row);
        s.lFilesSent = true;
        putAway(row);
    } else {
        m_order.failed(row);
    }
    deleteZip(zipPath);
}

void ExpressLaneRun::sendImages()
{
    const QList<FileToSend> unsent = m_order.unsent(s, [](const FileToSend& row) { return !isClaim(row); });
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
        tellAndReport(s, m_report, QStringLiteral("Unable to Zip ") + zipName);
        mspause(1000);
        return;
    }
    if (uploadZip(*zipPath)) {
        for (const FileToSend& row : unsent) {
            if (zipped->contains(row.path)) {
                markSent(s, row);
                putAway(row);
            }
        }
        s.lFilesSent = true;
    }
    deleteZip(*zipPath);
}

bool ExpressLaneRun::uploadZip(const QString& zipPath)
{
    s.UpdateLastMessage(QStringLiteral("Sending ") + fileNameOf(zipPath) + QStringLiteral(" ..."));
    mspause(1000);
    const bool sent = uploadFile(s, zipPath);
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

    if (const std::unique_ptr<CM_Comm_Session> session = newFtpSession(args, context, kTitle))
        ExpressLaneRun(*session, args).run();
}

} // namespace tt::comm
