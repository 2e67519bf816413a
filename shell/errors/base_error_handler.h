#pragma once

#include "libs/common/CallStack.h"
#include "libs/common/ErrorCommand.h"
#include "libs/common/base_custom.h"
#include "programs/common/AppObject.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace tt::data {
class DataSession;
}

namespace tt::shell {

class ErrorLog;

// The error dialog is the window "Error" of the windows-by-name registry: opened modally
// with the error number, message, line and program, it answers a record object with
// lRetry (Retry was pressed) and cMessage (what the user typed; empty after the close box).

// The global error handler of a suite product (goErrorHandler). It receives every error that
// no object takes, through the error command it installs: it describes the moment
// (cSystemInfo), shows the error dialog, lets the user retry 1705, 1104 and 1709 (41 and
// 1523 count with them) up to three times, and otherwise logs the error in ERRORLOG, mails
// the report and shuts the application down.
//
// A retry runs the failed step again where it failed (runStep). A retried step that
// succeeds starts the count afresh. An error of the handler's own work (describing, logging,
// mailing) is never handed on: it joins the logged text, and the shut-down still runs.
class base_error_handler : public fw::base_custom, public ErrorHandlerObject
{
    Q_OBJECT
public:
    explicit base_error_handler(QObject* parent = nullptr);
    ~base_error_handler() override;

    QPointer<QObject> oErrorObject; // the framework object whose error is being handled
    int n1705FailureCount = 0;
    int nLastError = 0;
    QString cSystemInfo;
    QString cUserMessage;
    bool lRetry = false;
    // In development mode the handler asks before it shuts the application down.
    bool ilDevelopmentMode = false;

    // Becomes goErrorHandler unless one is installed, opens the error log and installs the
    // error command; false (the log cannot be opened or made) refuses the handler.
    bool Init() override;
    // The entry point of the error command: what the failed step is to do.
    fw::ErrorAnswer HandleError(int tnError, const QString& tcMessage, const QString& tcMethod, int tnLine);
    // Opens the error dialog; keeps the user's text in cUserMessage and returns the retry.
    bool NotifyUser(int lnError, const QString& lcMessage, const QString& lcMethod, int lnLine);
    // True when ERRORLOG is open afterwards (made in the current folder when missing).
    bool OpenErrLog();
    // Appends the error to ERRORLOG and mails the report when the site allows it.
    void LogError(int tnError, const QString& tcMessage, const QString& tcMethod, int tnLine);
    // Builds cSystemInfo for the error.
    void GetSystemInfo(int tnError, const QString& tcMessage, const QString& tcMethod, int tnLine);
    // Closes ERRORLOG.
    void Destroy();

    // The error numbers the handler retries: 41, 1705, 1104, 1709 and 1523.
    static bool isRetryClass(int number);
    // Those the error dialog offers Retry for: 1705, 1104 and 1709.
    static bool offersRetry(int number);

    void setErrorObject(QObject* object) override { oErrorObject = object; }
    void retrySucceeded() override;

    // The errors of the handler's own work while the current error was handled.
    const QStringList& ownErrors() const { return m_ownErrors; }

protected:
    // The handler's own steps: an error there is kept, never handed on.
    bool HandleError(int nError, const QString& cMethod, int nLine) override;

private:
    void mailReport(const QString& message, const QString& systemInfo);
    fw::ErrorAnswer shutDown();

    std::unique_ptr<data::DataSession> m_session;
    std::unique_ptr<ErrorLog> m_log;
    std::vector<fw::CallFrame> m_frames; // the calling chain at the error
    QStringList m_ownErrors;
    quint64 m_commandGeneration = 0;
    bool m_installed = false;
};

} // namespace tt::shell
