#include "shell/errors/base_error_handler.h"

#include "libs/common/RecordObject.h"
#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/os/Clock.h"
#include "platform/ui/UserInterface.h"
#include "programs/common/FormsByName.h"
#include "programs/common/Globals.h"
#include "programs/common/MailProcs.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SettingsStore.h"
#include "shell/errors/ErrorLog.h"
#include "shell/errors/ErrorReport.h"
#include "shell/errors/SystemInfoCollector.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>

namespace tt::shell {

namespace {

Q_LOGGING_CATEGORY(lcHandler, "tt.shell.errorhandler")

using namespace std::chrono_literals;

const QString kCrLf = QStringLiteral("\r\n");

QString startupFolder()
{
    const QString folder = folders().gcStartupFolder;
    return folder.isEmpty() ? QDir::currentPath() : folder;
}

} // namespace

base_error_handler::base_error_handler(QObject* parent) : fw::base_custom(parent)
{
    setObjectName(QStringLiteral("goErrorHandler"));
}

base_error_handler::~base_error_handler()
{
    Destroy();
    if (goErrorHandler() == this)
        setErrorHandlerObject(nullptr);
    if (m_installed && fw::errorCommandGeneration() == m_commandGeneration)
        fw::setErrorCommand({});
}

bool base_error_handler::isRetryClass(int number)
{
    return number == 41 || number == 1705 || number == 1104 || number == 1709 || number == 1523;
}

bool base_error_handler::offersRetry(int number)
{
    return number == 1705 || number == 1104 || number == 1709;
}

bool base_error_handler::Init()
{
    if (!goErrorHandler())
        setErrorHandlerObject(this);
    if (!OpenErrLog()) {
        Destroy();
        if (goErrorHandler() == this)
            setErrorHandlerObject(nullptr);
        return false;
    }
    // The command names the handler through goErrorHandler: a handler not held there is
    // never called.
    fw::setErrorCommand([](const fw::ErrorCall& call) {
        auto* handler = dynamic_cast<base_error_handler*>(goErrorHandler());
        return handler ? handler->HandleError(call.nError, call.cMessage, call.cMethod, call.nLine)
                       : fw::ErrorAnswer::Cancel;
    });
    m_commandGeneration = fw::errorCommandGeneration();
    m_installed = true;
    return true;
}

bool base_error_handler::HandleError(int nError, const QString& cMethod, int nLine)
{
    const QString message = aErrors().size() > 1 ? aErrors()[1].text() : QString();
    m_ownErrors
        << QStringLiteral("Error %1 in %2 (line %3): %4").arg(nError).arg(cMethod).arg(nLine).arg(message);
    qCWarning(lcHandler).noquote() << "while handling an error:" << m_ownErrors.last();
    return true;
}

fw::ErrorAnswer base_error_handler::HandleError(int tnError, const QString& tcMessage,
                                                const QString& tcMethod, int tnLine)
{
    m_frames = fw::callStack();
    m_ownErrors.clear();
    const bool retryClass = isRetryClass(tnError);
    const fw::ErrorCommand kept = fw::errorCommand();

    if (retryClass) {
        if (tnError != nLastError || n1705FailureCount == 0) {
            cSystemInfo.clear();
            GetSystemInfo(tnError, tcMessage, tcMethod, tnLine);
        }
        if (tnError != nLastError)
            n1705FailureCount = 0;
        nLastError = tnError;
    } else {
        n1705FailureCount = 0;
        nLastError = tnError;
        cSystemInfo.clear();
        GetSystemInfo(tnError, tcMessage, tcMethod, tnLine);
    }
    lRetry = NotifyUser(tnError, tcMessage, tcMethod, tnLine);

    if (retryClass && lRetry && ++n1705FailureCount < 4) {
        ui::current().waitWindow(QStringLiteral("Error Handler Access Retry => ") +
                                     QString::number(n1705FailureCount) + QStringLiteral(" ..."),
                                 ui::WaitOptions::forUpTo(5s));
        fw::setErrorCommand(kept);
        oErrorObject = nullptr;
        return fw::ErrorAnswer::Retry;
    }

    LogError(tnError, tcMessage, tcMethod, tnLine);
    // The error has been dealt with: the next one of its number starts afresh.
    n1705FailureCount = 0;
    oErrorObject = nullptr;
    return shutDown();
}

fw::ErrorAnswer base_error_handler::shutDown()
{
    if (ApplicationObject* app = goApp()) {
        if (ilDevelopmentMode &&
            ui::current().messageBox(QStringLiteral("Do you wish to kill Application?"),
                                     ui::kButtonsYesNo + ui::kIconStop,
                                     QStringLiteral("Developer Message")) != ui::kAnswerYes)
            return fw::ErrorAnswer::Ignore;
        app->KillApp();
        return fw::ErrorAnswer::Cancel;
    }
    // Without an application object no event loop of the shell runs (the start-up is under
    // way): the failed step is cancelled, and its start-up refuses itself. (Telling the
    // toolkit to quit while no loop runs would end every later modal window at once.)
    return fw::ErrorAnswer::Cancel;
}

bool base_error_handler::NotifyUser(int lnError, const QString& lcMessage, const QString& lcMethod,
                                    int lnLine)
{
    // As the dialog opens, no error reaches the handler until it installs the command again.
    fw::setErrorCommand({});
    Value answer;
    (void)runStep(QStringLiteral("NotifyUser"), [&]() -> Status {
        auto shown = DoFormByName(QStringLiteral("Error"), nullptr,
                                  {Value(lnError), Value(lcMessage), Value(lnLine), Value(lcMethod)});
        if (!shown)
            return tl::unexpected(shown.error());
        answer = *shown;
        return {};
    });
    const fw::RecordObject* response = fw::RecordObject::of(answer);
    cUserMessage = response ? response->property(QStringLiteral("cMessage")).text() : QString();
    return response && response->property(QStringLiteral("lRetry")).logical();
}

void base_error_handler::GetSystemInfo(int tnError, const QString& tcMessage, const QString& tcMethod,
                                       int tnLine)
{
    (void)runStep(QStringLiteral("GetSystemInfo"), [&] {
        cSystemInfo =
            systemInfoText(collectSystemInfo(tnError, tcMessage, tcMethod, tnLine, oErrorObject, m_frames));
        return Status();
    });
}

bool base_error_handler::OpenErrLog()
{
    if (!m_session) {
        auto session = data::DataSession::create();
        if (!session) {
            qCWarning(lcHandler) << "no data session for the error log:" << session.error().message;
            return false;
        }
        m_session = std::move(*session);
        m_log = std::make_unique<ErrorLog>(*m_session, startupFolder());
    }
    (void)runStep(QStringLiteral("OpenErrLog"), [&] { return m_log->open(); });
    return m_log->isOpen();
}

void base_error_handler::LogError(int tnError, const QString& tcMessage, const QString& tcMethod, int tnLine)
{
    if (!m_log)
        (void)OpenErrLog();
    QString logged = cSystemInfo;
    const auto withOwnErrors = [&] {
        QString text = cSystemInfo;
        if (!m_ownErrors.isEmpty())
            text += kCrLf + QStringLiteral("*** Errors while the error was handled:") + kCrLf +
                    m_ownErrors.join(kCrLf) + kCrLf;
        return text;
    };
    ApplicationObject* app = goApp();
    ErrorLogRow row{
        os::clock().now(), tnError, tcMessage, app ? app->currentUserId() : QStringLiteral("0000"),
        cUserMessage,      tnLine,  tcMethod,  withOwnErrors()};
    if (m_log)
        (void)runStep(QStringLiteral("LogError"), [&] { return m_log->append(row); });
    mailReport(tcMessage, withOwnErrors());
}

void base_error_handler::mailReport(const QString& message, const QString& systemInfo)
{
    ApplicationObject* app = goApp();
    if (!app)
        return;
    // Read first, so its default is written back even when no report goes out.
    if (!readSetting(keys::SendErrorsViaEmail).startsWith(u'Y'))
        return;
    const QString from = trimBlanks(CurrentUserData(QStringLiteral("EMAIL")).text());
    const QString to = trimBlanks(readSetting(keys::ErrorReportAddress));
    if (from.isEmpty() || to.isEmpty())
        return;
    std::optional<ReportSite> site;
    (void)runStep(QStringLiteral("LogError"), [&] {
        site = readReportSite();
        return Status();
    });
    if (!site || trimBlanks(site->cSMTP_Server).isEmpty())
        return;
    const QString subject = errorReportSubject(app->icSystemName(), app->icVersion(), site->SiteName);
    const QString body =
        errorReportBody(app->icSystemName(), app->icVersion(), *site, message, cUserMessage, systemInfo);
    if (!SendMail(trimBlanks(CurrentUserData(QStringLiteral("USERNAME")).text()), from, to, QString(),
                  QString(), subject, body, Value(), Value(), false, true))
        qCWarning(lcHandler) << "the error report could not be mailed";
}

void base_error_handler::retrySucceeded()
{
    n1705FailureCount = 0;
    nLastError = 0;
    cSystemInfo.clear();
}

void base_error_handler::Destroy()
{
    if (m_log)
        m_log->close();
}

} // namespace tt::shell
