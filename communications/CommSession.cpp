#include "communications/CommSession.h"

#include "platform/core/Text.h"
#include "platform/data/Cursor.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "platform/ftp/FtpClient.h"
#include "platform/os/Clock.h"
#include "platform/os/HeldFile.h"
#include "platform/serial/SerialLibrary.h"
#include "platform/ui/UserInterface.h"
#include "platform/zip/ZipComponent.h"
#include "programs/common/Globals.h"
#include "programs/common/KRTCrypt.h"
#include "programs/common/PGPHandler.h"
#include "programs/common/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>

namespace tt::comm {

namespace {

Q_LOGGING_CATEGORY(lcSession, "tt.transport.session")

const QString kCrLf = QStringLiteral("\r\n");

// The cursor's file name field is wider than the runtime's 254 characters: a deeper
// program folder must not cut a path and send or archive a file it does not name.
std::vector<data::FieldDef> filesToSendFields()
{
    return {data::FieldDef::character(QStringLiteral("cFileName"), 0),
            data::FieldDef::logical(QStringLiteral("lSent"))};
}

// The text after the last separator of either kind.
QString fileNamePart(const QString& path)
{
    const qsizetype sep = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(sep + 1);
}

} // namespace

Status CommSession::checkCommType(const QString& commType)
{
    if (commType == QStringLiteral("FTP") || commType == QStringLiteral("DIALUP"))
        return {};
    return fail(QStringLiteral("Unknown session type \"%1\".").arg(commType));
}

CommSession::CommSession(ConstructionKey, const QString& commType, data::DataSession& session)
    : cCommType(commType), m_dataSession(session)
{
    const QDateTime now = os::clock().now();
    cLogFileName = QStringLiteral("LOG") + now.toString(QStringLiteral("yyyyMMdd")) +
                   now.toString(QStringLiteral("HHmmss")) + QStringLiteral(".TXT");
}

CommSession::~CommSession()
{
    // The component's goodbye must not ask a session that is going.
    if (oFTP)
        oFTP->setInterruption({});
    if (m_log)
        m_log->close();
    // The port closes with DTR dropped: the modem hangs up.
    m_serial.reset();
    w_output.reset();
    oTransferStatus.reset();
    releaseStatusWindow();
}

void CommSession::construct(const QString& sessionTitle)
{
    oStatusWindow = openSessionStatusWindow();
    oStatusWindow->setCaption(sessionTitle);
    if (dialUp()) {
        oTransferStatus = openTransferStatusWindow();
        oTransferStatus->setShown(false);
        m_serial = std::make_unique<serial::SerialLibrary>(workstationIniPath());
    } else {
        oFTP = std::make_unique<ftp::FtpClient>();
        oFTP->setInterruption([this] { return callShouldEnd(); });
    }
    GetGNUPGPath();
    oPGP = std::make_unique<PGPHandler>(cGnuPGPath);
    oPGP->setAlertHandler([](const QString& text, const QString& title) {
        (void)ui::current().messageBox(text, ui::kButtonsOk + ui::kIconExclamation, title);
    });
    oCryptor = KRTCrypt::Create();
    if (!oCryptor)
        qCWarning(lcSession) << "The AES initialisation vector setting is unusable; AES is unavailable.";
    oZip = std::make_unique<zip::ZipComponent>();
}

void CommSession::GetGNUPGPath()
{
    const QString& ini = folders().gcIniFileName;
    cGnuPGPath = readSettingWithDefault(keys::GpgPath, Value(keys::sessionGpgPath()),
                                        ini.isEmpty() ? Value() : Value(ini));
}

Status CommSession::GetFilesToSend()
{
    auto cursor = data::CreateCursor(m_dataSession, QString::fromUtf16(kFilesToSend), filesToSendFields());
    if (!cursor)
        return tl::unexpected(cursor.error());
    for (const QStringList* list : {&oFiles, &oXRays}) {
        for (const QString& path : *list) {
            if (fileNamePart(path).isEmpty())
                continue;
            if (Status s = (*cursor)->AppendBlank(); !s)
                return s;
            if (Status s = (*cursor)->Replace(
                    {{QStringLiteral("cFileName"), Value(path)}, {QStringLiteral("lSent"), Value(false)}});
                !s)
                return s;
        }
    }
    auto rows = (*cursor)->RecCount();
    if (!rows)
        return tl::unexpected(rows.error());
    lSendFiles = *rows > 0;
    return (*cursor)->GoTop();
}

data::WorkArea* CommSession::filesToSend() const
{
    return m_dataSession.workArea(kFilesToSend);
}

void CommSession::UpdateUserMessage(const QString& text)
{
    if (oStatusWindow)
        oStatusWindow->setCurrentProcess(text);
}

void CommSession::UpdateLastMessage(const QString& text)
{
    if (oStatusWindow)
        oStatusWindow->setLastMessage(text);
}

QString CommSession::logDateTime(const QDateTime& t)
{
    return QLocale::c().toString(t, QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
}

bool CommSession::StartLogging(const QString& logFileName)
{
    if (m_log)
        m_log->close();
    m_log = std::make_unique<QFile>(QDir::current().filePath(logFileName));
    if (!m_log->open(QIODevice::ReadWrite | QIODevice::Append)) {
        qCWarning(lcSession).noquote()
            << "Cannot open the session log" << m_log->fileName() << m_log->errorString();
        m_log.reset();
        ui::current().waitWindow(QStringLiteral("Cannot open logging file"));
        return false;
    }
    // Held while the session writes it, so a start elsewhere does not take it for a crash's.
    (void)os::holdOpenFile(m_log->handle());
    writeLog(QStringLiteral("::: SESSION STARTED: ") + logDateTime(os::clock().now()) + kCrLf);
    if (dialUp() && m_serial)
        m_serial->set_rx_xlat(nPortId, 8, [this](int port, const QString& received) {
            // The password is masked even when it arrives split across reads.
            return Do_File_Echo(port, m_logMask.feed(received, cPassword));
        });
    return true;
}

int CommSession::Do_File_Echo(int portId, const QString& text)
{
    (void)portId;
    writeLog(text);
    return 0;
}

void CommSession::StopLogging()
{
    if (dialUp() && m_serial) {
        m_serial->set_rx_xlat(nPortId, 8, 0);
        writeLog(m_logMask.flush());
    }
    if (!m_log)
        return;
    writeLog(QStringLiteral("::: SESSION HAS ENDED: ") + logDateTime(os::clock().now()) + kCrLf);
    m_log->close();
    m_log.reset();
}

void CommSession::writeLog(const QString& text)
{
    if (!m_log)
        return;
    const QByteArray bytes = toCp1252(text);
    if (m_log->write(bytes) != bytes.size() || !m_log->flush())
        qCWarning(lcSession).noquote() << "Cannot write the session log" << m_log->errorString();
}

bool CommSession::cancelRequested() const
{
    return m_cancelled || (oStatusWindow && oStatusWindow->cancelRequested());
}

void CommSession::clearCancelRequest()
{
    if (oStatusWindow)
        oStatusWindow->clearCancelRequest();
}

bool CommSession::callShouldEnd()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!cancelRequested())
        return false;
    return !m_lastCallsEndAt || std::chrono::steady_clock::now() >= *m_lastCallsEndAt;
}

void CommSession::finishCallsWithin(std::chrono::milliseconds limit)
{
    m_lastCallsEndAt = std::chrono::steady_clock::now() + limit;
}

void CommSession::releaseStatusWindow()
{
    if (oStatusWindow && !m_statusReleased)
        oStatusWindow->release();
    m_statusReleased = true;
}

} // namespace tt::comm
