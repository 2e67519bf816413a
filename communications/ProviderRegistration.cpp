#include "communications/ProviderRegistration.h"

#include "communications/CommSession.h"
#include "communications/FtpSessionSteps.h"
#include "communications/RegistrationRequest.h"
#include "communications/RegistrationResponse.h"
#include "communications/TransportNames.h"
#include "platform/core/Text.h"
#include "platform/ftp/FtpClient.h"
#include "platform/os/ChildPath.h"
#include "platform/os/Clock.h"
#include "platform/os/FolderListing.h"
#include "platform/os/TemporaryFiles.h"
#include "platform/serial/SerialLibrary.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/Globals.h"
#include "programs/common/ProcManager.h"
#include "programs/common/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <chrono>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcRegistration, "tt.transport.registration")

using namespace std::chrono_literals;
using serial::mspause;

const QString kTitle = QStringLiteral("Vidora Divuvur Registration");
const QString kRegistrationAlert = QStringLiteral("Registration Alert!");
const QString kManagerAlert = QStringLiteral("Communications Manager Alert!");
constexpr std::chrono::milliseconds kPollTime = 180s;
constexpr int kRoundPauseMs = 10000;

int ask(const QString& question, int icon, const QString& title)
{
    return ui::current().messageBox(question, ui::kButtonsYesNo + icon, title);
}

QString inFolder(const QString& folder, const QString& name)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

class RegistrationRun
{
public:
    RegistrationRun(CM_Comm_Session& session, const RegistrationArgs& args, RegistrationContext& context)
        : s(session), a(args), m_context(context)
    {}

    void run();

private:
    bool writeRequest();
    void makePasses();
    bool enterRegistrationFolder();
    void sendRequest();
    void receiveResponse(bool lastPass);
    void poll();
    // Downloads this customer's responses of one listing.
    void download(const QStringList& names, const QList<qint64>& sizes);
    void close();
    void tellOnce(const QString& line);

    CM_Comm_Session& s;
    const RegistrationArgs& a;
    RegistrationContext& m_context;
    QString m_requestName;
    QString m_responseName;
    QString m_requestPath;
    RegistrationRequest m_request;
    bool m_gnupg = false;
    bool m_connected = false;
    QString m_loginFolder;
    QString m_response;             // the local path of the response to this request, once it is in
    QSet<QString> m_keptOnServer;   // downloaded, but the server kept them
    QSet<QString> m_otherCustomers; // named in the log once
    QString m_report;
};

void RegistrationRun::tellOnce(const QString& line)
{
    s.UpdateLastMessage(line);
    addLineOnce(m_report, line);
}

// Plain requests of this customer that an earlier run left behind when it was ended
// abruptly (they hold social security numbers), with their encrypted copies and the
// temporary files of requests half written.
void removeLeftRequests(const QString& outBox, const QString& customerId)
{
    for (const QString& name : os::removeAbandonedTemporaries(outBox))
        qCInfo(lcRegistration).noquote() << "Removed a file an earlier run left half written:" << name;
    static const QRegularExpression tail(QStringLiteral("^[0-9]{10}\\.ERQ(\\.EF|\\.PGP)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
    auto entries = os::listFolder(outBox, {customerId + QStringLiteral("*.ERQ*"), os::EntryKind::Files,
                                           os::ListOrder::Unsorted, false, false});
    if (!entries)
        return;
    for (const os::FolderEntry& entry : *entries) {
        if (!entry.upperName.startsWith(customerId.toUpper()) ||
            !tail.match(entry.upperName.mid(customerId.size())).hasMatch())
            continue;
        if (QFile::remove(entry.path))
            qCInfo(lcRegistration).noquote() << "Removed a request an earlier run left:" << entry.name;
        else
            qCWarning(lcRegistration).noquote()
                << "Cannot remove a request an earlier run left:" << entry.name;
    }
}

bool RegistrationRun::writeRequest()
{
    const QDate today = os::clock().today();
    if (usableCustomerId(a.tcCustomerId))
        removeLeftRequests(a.tcOutboxFolder, a.tcCustomerId);
    auto names = registrationNames(a.tcCustomerId, today, a.tnPracticeId);
    m_requestName = names ? names->request
                          : a.tcCustomerId + today.toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral("%1.ERQ").arg(a.tnPracticeId, 2, 10, QChar(u'0'));
    Result<QString> path = names ? os::childPath(a.tcOutboxFolder, names->request)
                                 : Result<QString>(tl::unexpected(names.error()));
    Result<RegistrationRequest> written = path ? CreateRegistrationFile(m_context.session, *path)
                                               : Result<RegistrationRequest>(tl::unexpected(path.error()));
    if (written && QFileInfo::exists(*path)) {
        m_responseName = names->response;
        m_requestPath = *path;
        m_request = *written;
        return true;
    }
    qCWarning(lcRegistration).noquote() << "No registration request:" << written.error().message;
    (void)ui::current().messageBox(QStringLiteral("Unable to create ") +
                                       inFolder(a.tcOutboxFolder, m_requestName),
                                   ui::kButtonsOk + ui::kIconStop, kManagerAlert);
    return false;
}

void RegistrationRun::run()
{
    if (!writeRequest()) {
        s.releaseStatusWindow();
        return;
    }
    s.cUserName = trimBlanks(a.tcUserName);
    s.cPassword = trimBlanks(a.tcPassword);
    s.cFTPSite = a.tcFTPSite;
    s.cFTPRegistrationFolder = a.tcFTPRegistrationFolder;
    s.cInboxFolder = a.tcInboxFolder;
    s.cOutboxFolder = a.tcOutboxFolder;
    s.cLogFolder = a.tcLogFolder;
    s.lSendFiles = true;
    s.lReceiveFiles = true;
    m_gnupg = beginsWith(readSetting(keys::Pgp, Value(folders().gcIniFileName)), QStringLiteral("Y"),
                         Qt::CaseInsensitive);

    ftp::FtpClient& ftp = *s.oFTP;
    ftp.HostName = s.cFTPSite;
    ftp.Username = s.cUserName;
    ftp.Password = s.cPassword;
    ftp.KeepSessionLog = true;
    ftp.Passive = 1;
    (void)s.StartLogging(s.cLogFileName);
    makePasses();
    close();
}

void RegistrationRun::makePasses()
{
    ftp::FtpClient& ftp = *s.oFTP;
    while (s.nAttempt <= s.nCommSessionAttempts && !s.cancelRequested()) {
        announceAttempt(s);
        if (ftp.Connect() == 1) {
            m_connected = true;
            m_loginFolder = ftp.GetCurrentRemoteDir();
            s.UpdateUserMessage(QStringLiteral("Successfully Connected!"));
            mspause(1000);
            if (s.lSendFiles && !s.lFilesSent)
                sendRequest();
            if (s.lFilesSent)
                s.lSendFiles = false;
            if (s.lReceiveFiles && !s.cancelRequested())
                receiveResponse(s.nAttempt >= s.nCommSessionAttempts);
        } else {
            qCInfo(lcRegistration).noquote() << "No connection:" << ftp.connectFailure();
        }
        ++s.nAttempt;
        if (s.lReceiveFiles && s.lFilesReceived)
            s.lReceiveFiles = false;
        if (!s.lSendFiles && !s.lReceiveFiles)
            break;
    }
}

// The registration folder is named from the folder the server puts the user in, so a
// relative one is found wherever the session stands.
bool RegistrationRun::enterRegistrationFolder()
{
    ftp::FtpClient& ftp = *s.oFTP;
    if (!m_loginFolder.isEmpty() && ftp.ChangeRemoteDir(m_loginFolder) != 1)
        return false;
    return ftp.ChangeRemoteDir(s.cFTPRegistrationFolder) == 1;
}

void RegistrationRun::sendRequest()
{
    s.UpdateUserMessage(QStringLiteral("Sending Registration Request File ..."));
    if (!enterRegistrationFolder()) {
        s.UpdateLastMessage(QStringLiteral("Unable to find Upload Directory!"));
        mspause(1000);
        return;
    }
    s.UpdateLastMessage(QStringLiteral("Encrypting ") + m_requestName + QStringLiteral(" ..."));
    Result<QString> encrypted = encryptForUpload(s, m_requestPath, m_gnupg);
    if (encrypted) {
        s.UpdateLastMessage(QStringLiteral("Sending ") + m_requestName + QStringLiteral(" ..."));
        mspause(1000);
        if (uploadFile(s, *encrypted)) {
            s.lFilesSent = true;
            s.lSendFiles = false;
        }
        if (!QFile::remove(*encrypted))
            qCWarning(lcRegistration).noquote() << "Cannot delete the encrypted copy" << *encrypted;
    } else {
        tellOnce(encrypted.error().message);
    }
    mspause(1000);
}

void RegistrationRun::receiveResponse(bool lastPass)
{
    s.UpdateUserMessage(QStringLiteral("Looking for Registration Response File..."));
    s.UpdateLastMessage(QString());
    if (!stillConnected(s))
        return;
    if (!enterRegistrationFolder()) {
        s.UpdateLastMessage(QStringLiteral("Unable to find Download Directory!"));
        mspause(1000);
        return;
    }
    poll();
    if (s.lFilesReceived)
        return;
    if (lastPass || ask(QStringLiteral("Registration Response Failed.  Would you like to try again?"),
                        ui::kIconStop, kManagerAlert) != ui::kAnswerYes) {
        addLine(m_report, QStringLiteral("Unable to retrieve Registration Response File at this time!"));
        s.lReceiveFiles = false;
    }
}

void RegistrationRun::poll()
{
    ftp::FtpClient& ftp = *s.oFTP;
    // Only this customer's responses: the pattern alone would take those of a customer whose
    // id begins with this one.
    static const QRegularExpression ownTail(QStringLiteral("^[0-9]{10}_EF\\.ERS$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto started = os::clock().elapsed();
    while (os::clock().elapsed() - started < kPollTime) {
        if (!stillConnected(s))
            return;
        ftp.ListPattern(a.tcCustomerId + QStringLiteral("*.ERS"));
        const auto left =
            std::chrono::duration_cast<std::chrono::seconds>(kPollTime - (os::clock().elapsed() - started));
        s.UpdateLastMessage(QStringLiteral("Wait time remaining: ") + QString::number(left.count()) +
                            QStringLiteral(" seconds..."));
        QStringList ours;
        QList<qint64> sizes;
        for (int i = 0; i < ftp.NumFilesAndDirs(); ++i) {
            const QString name = ftp.GetFilename(i);
            if (ftp.isDirectory(i) || m_keptOnServer.contains(name))
                continue;
            const bool own = name.startsWith(a.tcCustomerId, Qt::CaseInsensitive) &&
                             ownTail.match(name.mid(a.tcCustomerId.size())).hasMatch();
            if (own) {
                ours << name;
                sizes << ftp.GetSize(i);
            } else if (!m_otherCustomers.contains(name)) {
                m_otherCustomers.insert(name);
                (void)s.Do_File_Echo(0, QStringLiteral("::: Left on the server, not this customer's: ") +
                                            name + QStringLiteral("\r\n"));
            }
        }
        if (!ours.isEmpty())
            download(ours, sizes);
        if (s.lFilesReceived)
            return;
        mspause(kRoundPauseMs);
        if (s.cancelRequested()) {
            const int answer =
                ask(QStringLiteral("Stop Registration Response Retrieval?"), ui::kIconStop, kManagerAlert);
            s.clearCancelRequest();
            if (answer == ui::kAnswerYes)
                return;
        }
    }
}

void RegistrationRun::download(const QStringList& names, const QList<qint64>& sizes)
{
    ftp::FtpClient& ftp = *s.oFTP;
    const QString n = QString::number(names.size());
    s.UpdateLastMessage(QStringLiteral("Found ") + n + QStringLiteral(" files!"));
    mspause(1000);
    s.UpdateUserMessage(QStringLiteral("Downloading Registration Response File ..."));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        s.UpdateLastMessage(QStringLiteral("Downloading ") + name + u' ' + QString::number(i + 1) +
                            QStringLiteral(" of ") + n + QStringLiteral(" ..."));
        // A response already in the InBox is never replaced: a counter goes before the
        // extension, which keeps the name's marker and pass phrase.
        QString localName = name;
        for (int counter = 2; QFileInfo::exists(inFolder(s.cInboxFolder, localName)); ++counter)
            localName = nameWithCounter(name, counter);
        const Result<QString> local = os::childPath(s.cInboxFolder, localName);
        if (local && stillConnected(s) && ftp.GetFile(name, *local) == 1 &&
            (sizes[i] < 0 || QFileInfo(*local).size() == sizes[i])) {
            s.UpdateLastMessage(QStringLiteral("Download of ") + *local + QStringLiteral(" complete!"));
            addLine(m_report, QStringLiteral("New Registration Response File found: ") + name);
            if (name.compare(m_responseName, Qt::CaseInsensitive) == 0) {
                s.lFilesReceived = true;
                m_response = *local;
            } else {
                addLine(m_report,
                        QStringLiteral("Registration Response File ") + localName +
                            QStringLiteral(" is not the response to this request; it was kept in the "
                                           "InBox."));
            }
            if (ftp.DeleteRemoteFile(name) == 1)
                s.UpdateLastMessage(name + QStringLiteral(" has been deleted!"));
            else
                m_keptOnServer.insert(name);
        } else {
            qCInfo(lcRegistration).noquote() << "Download failed:" << name << ftp.lastError();
            s.UpdateLastMessage(QStringLiteral("Download of ") + name + QStringLiteral(" FAILED!!!"));
            addLineOnce(m_report, QStringLiteral("Unable to download Registration Response File ") + name);
        }
        mspause(1000);
    }
}

void RegistrationRun::close()
{
    s.finishCallsWithin(2s);
    s.oFTP->Disconnect();
    const QString logKept = keepSessionLog(s);
    // The plain request holds social security numbers: it never outlives the run.
    if (!QFile::remove(m_requestPath))
        qCWarning(lcRegistration).noquote() << "Cannot delete the registration request" << m_requestPath;

    if (!m_connected && !s.cancelRequested())
        addLine(m_report, QStringLiteral("Could not connect to ") + s.cFTPSite +
                              QStringLiteral("; the registration request was not sent."));
    ResponseImport import{m_request.providers, {}};
    if (s.lFilesReceived)
        ImportRegistrationResponseFile(m_context.session, s.cInboxFolder, fileNameOf(m_response), m_report,
                                       import);
    if (s.cancelRequested())
        addLine(m_report, QStringLiteral("Registration cancelled by the user."));
    if (s.oStatusWindow)
        s.oStatusWindow->discardKeystrokes();
    if (!import.logNotes.isEmpty())
        appendToLog(logKept, import.logNotes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    if (!isBlank(m_report)) {
        (void)ui::current().messageBox(m_report, ui::kButtonsOk + ui::kIconInformation,
                                       kTitle + QStringLiteral(" Alert!"));
        appendToLog(logKept, m_report);
    }
    s.releaseStatusWindow();
}

} // namespace

void cmotherregistration(const RegistrationArgs& args, RegistrationContext& context)
{
    ProcManager procs;
    procs.AddProcFile(QStringLiteral("pgpprocs"));
    procs.AddProcFile(QStringLiteral("commsession"));

    if (ask(QStringLiteral("Register Provider Information with Vidora Divuvur:  Are you sure?"),
            ui::kIconQuestion, kRegistrationAlert) != ui::kAnswerYes)
        return;
    auto made = CommSession::create<CM_Comm_Session>(
        QStringLiteral("FTP"), kTitle + QStringLiteral(" - FTP Session"), context.session);
    if (!made) {
        (void)ui::current().messageBox(made.error().message, ui::kButtonsOk + ui::kIconStop, kManagerAlert);
        return;
    }
    RegistrationRun(**made, args, context).run();
}

void registerRegistrationProgram(SessionProgramRegistry& registry)
{
    registry.registerRegistration(QStringLiteral("cmotherregistration"), &cmotherregistration);
}

} // namespace tt::comm
