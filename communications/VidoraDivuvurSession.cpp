#include "communications/VidoraDivuvurSession.h"

#include "communications/CommSession.h"
#include "communications/FtpSessionSteps.h"
#include "communications/TavrelTransCore.h"
#include "communications/TransportNames.h"
#include "platform/core/Text.h"
#include "platform/ftp/FtpClient.h"
#include "platform/serial/SerialLibrary.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/Globals.h"
#include "programs/common/KRTCrypt.h"
#include "programs/common/PGPHandler.h"
#include "programs/common/ProcManager.h"
#include "programs/common/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcVidora, "tt.transport.session")

using serial::mspause;

const QString kTitle = QStringLiteral("Vidora Divuvur");
const QString kPublicKey = QStringLiteral("Vidora Divuvur");

bool isClaimFile(const FileToSend& row)
{
    return extensionOf(row.path).compare(QStringLiteral("DEN"), Qt::CaseInsensitive) == 0;
}

// The number a setting's text begins with, as the runtime reads one ("1", " 2x" -> 2,
// "abc" -> 0).
int leadingNumber(const QString& text)
{
    const QString t = trimBlanks(text);
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && t[end].isDigit())
        ++end;
    return t.left(end).toInt();
}

bool holdsBytes(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

class VidoraRun
{
public:
    VidoraRun(CM_Comm_Session& session, const FtpSessionArgs& args) : s(session), a(args) {}

    void run();

private:
    void sendClaims();
    void sendClaim(const FileToSend& row);
    // Encrypts the claim file; the encrypted copy's path, or nothing after the failure has
    // been reported.
    std::optional<QString> encrypt(const FileToSend& row);
    void upload(const FileToSend& row, const QString& encrypted);

    CM_Comm_Session& s;
    const FtpSessionArgs& a;
    QString m_report;
    bool m_gnupg = false;
    QString m_loginFolder;
};

void VidoraRun::run()
{
    const Value ini(folders().gcIniFileName);
    m_gnupg = beginsWith(readSetting(keys::Pgp, ini), QStringLiteral("Y"), Qt::CaseInsensitive);
    if (Status listed = s.GetFilesToSend(); !listed)
        qCWarning(lcVidora).noquote() << "Cannot list the files to send:" << listed.error().message;

    const bool testing = !s.lSendFiles && !s.lReceiveFiles;
    if (testing)
        addLine(m_report, QStringLiteral("Communications with ") + kTitle + QStringLiteral(" were tested!"));

    ftp::FtpClient& ftp = *s.oFTP;
    ftp.HostName = s.cFTPSite;
    ftp.Username = s.cUserName;
    ftp.Password = s.cPassword;
    ftp.KeepSessionLog = true;
    ftp.Passive = leadingNumber(readSetting(keys::Passive, ini));
    (void)s.StartLogging(s.cLogFileName);

    bool connected = false;
    while (s.nAttempt <= s.nCommSessionAttempts && !s.cancelRequested()) {
        if (connected)
            ftp.Disconnect();
        s.UpdateUserMessage(QStringLiteral("Connecting to ") + s.cFTPSite);
        s.UpdateLastMessage(QStringLiteral(" Attempt # ") + QString::number(s.nAttempt));
        mspause(1000);
        if (ftp.Connect() == 1) {
            connected = true;
            m_loginFolder = ftp.GetCurrentRemoteDir();
            if (testing)
                addLine(m_report, QStringLiteral("Connection was established on attempt # ") +
                                      QString::number(s.nAttempt));
            s.UpdateUserMessage(QStringLiteral("Successfully Connected!"));
            mspause(1000);
            if (s.lSendFiles && !s.cancelRequested())
                sendClaims();
            if (s.lReceiveFiles && !s.cancelRequested())
                receiveReports(s, {a.tcCustomerId, true, m_loginFolder}, m_report);
        }
        ++s.nAttempt;
        if (s.lSendFiles) {
            const QList<FileToSend> rows = filesToSend(s);
            if (std::all_of(rows.cbegin(), rows.cend(), [](const FileToSend& r) { return r.sent; }))
                s.lSendFiles = false;
        }
        if (s.lReceiveFiles && s.lFilesReceived)
            s.lReceiveFiles = false;
        if (!s.lSendFiles && !s.lReceiveFiles)
            break;
    }
    ftp.Disconnect();

    EndingOptions ending;
    ending.alertTitle = kTitle + QStringLiteral(" Communications Alert!");
    ending.putAwayFolder = [this](const FileToSend& row) -> std::optional<QString> {
        if (isClaimFile(row))
            return a.tcClaimsArchiveFolder;
        return std::nullopt;
    };
    finishSession(s, m_report, ending);
}

void VidoraRun::sendClaims()
{
    s.UpdateUserMessage(QStringLiteral("Sending Claim Files..."));
    if (s.oFTP->ChangeRemoteDir(s.cFTPUploadFolder) != 1) {
        s.UpdateLastMessage(QStringLiteral("Unable to find Upload Directory!"));
        mspause(1000);
        return;
    }
    for (const FileToSend& row : filesToSend(s)) {
        if (s.cancelRequested())
            return;
        if (!row.sent && isClaimFile(row))
            sendClaim(row);
    }
}

void VidoraRun::sendClaim(const FileToSend& row)
{
    s.UpdateLastMessage(QStringLiteral("Encrypting ") + row.path + QStringLiteral(" ..."));
    if (const std::optional<QString> encrypted = encrypt(row)) {
        s.UpdateLastMessage(QStringLiteral("Sending ") + (m_gnupg ? row.path : row.name()) +
                            QStringLiteral(" ..."));
        mspause(1000);
        upload(row, *encrypted);
    }
    mspause(1000);
}

std::optional<QString> VidoraRun::encrypt(const FileToSend& row)
{
    if (m_gnupg) {
        QString message;
        const QString target = pgpUploadPath(row.path);
        const bool made =
            s.oPGP->EncryptData(kPublicKey, row.path, QFileInfo(row.path).path() + u'/', false, message);
        if (made && holdsBytes(target))
            return target;
        if (made) {
            message = QStringLiteral("UNABLE TO CREATE FILE: ") + target;
            QFile::remove(target);
        }
        s.UpdateLastMessage(message);
        addLine(m_report, message);
        return std::nullopt;
    }
    const QString target = aesUploadPath(row.path);
    bool made = false;
    if (s.oCryptor) {
        s.oCryptor->SetSecretKey(aesUploadPassPhrase(row.path));
        made = s.oCryptor->EncryptFile(row.path, target, false) && holdsBytes(target);
        if (!made)
            qCWarning(lcVidora).noquote() << "Cannot encrypt" << row.path << s.oCryptor->lastError();
    }
    if (made)
        return target;
    QFile::remove(target);
    const QString line = QStringLiteral("Unable to Encrypt ") + row.name();
    s.UpdateLastMessage(line);
    addLine(m_report, line);
    return std::nullopt;
}

void VidoraRun::upload(const FileToSend& row, const QString& encrypted)
{
    if (s.oFTP->PutFile(encrypted, fileNameOf(encrypted)) == 1) {
        s.UpdateLastMessage(QStringLiteral("File Transfer was Successful!"));
        if (Status marked = markSent(s, row.recno); !marked)
            qCWarning(lcVidora).noquote() << "Cannot mark" << row.path << "sent:" << marked.error().message;
        s.lFilesSent = true;
    } else {
        qCInfo(lcVidora).noquote() << "Upload failed:" << fileNameOf(encrypted) << s.oFTP->lastError();
        s.UpdateLastMessage(QStringLiteral("File Transfer WAS NOT Successful!"));
    }
    if (!QFile::remove(encrypted))
        qCWarning(lcVidora).noquote() << "Cannot delete the encrypted copy" << encrypted;
}

} // namespace

void cmftpsession2(const FtpSessionArgs& args, SessionContext& context)
{
    ProcManager procs;
    procs.AddProcFile(QStringLiteral("pgpprocs"));
    procs.AddProcFile(QStringLiteral("commsession"));

    auto made = CommSession::create<CM_Comm_Session>(
        QStringLiteral("FTP"), kTitle + QStringLiteral(" - FTP Session"), context.core.session());
    if (!made) {
        (void)ui::current().messageBox(made.error().message, ui::kButtonsOk + ui::kIconStop,
                                       kTitle + QStringLiteral(" Communications Alert!"));
        return;
    }
    CM_Comm_Session& s = **made;
    s.cUserName = trimBlanks(args.tcUserName);
    s.cPassword = trimBlanks(args.tcPassword);
    s.cFTPSite = args.tcFTPSite;
    s.cFTPUploadFolder = args.tcFTPUploadFolder;
    s.cFTPDownloadFolder = args.tcFTPDownloadFolder;
    s.lSendFiles = false;
    s.lReceiveFiles = args.tlReceiveFiles;
    s.oFiles = args.toFiles;
    s.oXRays = args.toXRayFiles;
    s.cInboxFolder = args.tcInboxFolder;
    s.cLogFolder = args.tcLogFolder;
    VidoraRun(s, args).run();
}

} // namespace tt::comm
