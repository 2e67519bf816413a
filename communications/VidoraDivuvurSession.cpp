#include "communications/VidoraDivuvurSession.h"

#include "communications/CommSession.h"
#include "communications/FtpSessionSteps.h"
#include "communications/TransportNames.h"
#include "platform/core/Text.h"
#include "platform/ftp/FtpClient.h"
#include "platform/serial/SerialLibrary.h"
#include "programs/common/Globals.h"
#include "programs/common/KRTCrypt.h"
#include "programs/common/PGPHandler.h"
#include "programs/common/ProcManager.h"
#include "programs/common/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcVidora, "tt.transport.session")

using serial::mspause;

const QString kTitle = QStringLiteral("Vidora Divuvur");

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
    PutAway m_putAway; // of the files sent
    SendOrder m_order;
    bool m_gnupg = false;
};

void VidoraRun::run()
{
    const Value ini(folders().gcIniFileName);
    m_gnupg = beginsWith(readSetting(keys::Pgp, ini), QStringLiteral("Y"), Qt::CaseInsensitive);
    AttemptSteps steps;
    steps.testing = openSession(s, kTitle, leadingNumber(readSetting(keys::Passive, ini)), m_report);

    ftp::FtpClient& ftp = *s.oFTP;
    steps.connect = [&ftp] { return ftp.Connect() == 1; };
    steps.sendFiles = [this] { sendClaims(); };
    steps.allSent = [this] {
        const QList<FileToSend> rows = filesToSend(s);
        return std::all_of(rows.cbegin(), rows.cend(), [](const FileToSend& r) { return r.sent; });
    };
    steps.receiving = {a.tcCustomerId, true, {}};
    makeAttempts(s, steps, m_report);
    s.finishCallsWithin(std::chrono::seconds(2));
    ftp.Disconnect();
    finishSession(s, m_report, m_putAway, alertTitle(kTitle));
}

void VidoraRun::sendClaims()
{
    if (!enterUploadFolder(s, m_report))
        return;
    for (const FileToSend& row : m_order.unsent(s, isClaimFile)) {
        if (s.cancelRequested() || !stillConnected(s))
            return;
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
    Result<QString> encrypted = encryptForUpload(s, row.path, m_gnupg);
    if (encrypted)
        return *encrypted;
    tellAndReport(s, m_report, encrypted.error().message);
    return std::nullopt;
}

void VidoraRun::upload(const FileToSend& row, const QString& encrypted)
{
    if (uploadFile(s, encrypted)) {
        markSent(s, row);
        s.lFilesSent = true;
        // Sent claims are always archived, whatever the site's flag says.
        archiveSent(row, a.tcClaimsArchiveFolder, m_putAway);
    } else {
        m_order.failed(row);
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

    if (const std::unique_ptr<CM_Comm_Session> session = newFtpSession(args, context, kTitle))
        VidoraRun(*session, args).run();
}

} // namespace tt::comm
