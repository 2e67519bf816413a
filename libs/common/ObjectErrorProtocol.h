#pragma once

#include "libs/common/CallStack.h"
#include "libs/common/ErrorCommand.h"
#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <QList>
#include <QString>

#include <functional>
#include <source_location>
#include <type_traits>

class QObject;

namespace tt::fw {

// The number an exception gets when it reaches one of our frames: an error raised with a
// text of its own.
inline constexpr int kRaisedError = 1098;

// The object error protocol of every framework object and window. A failure of one of the
// object's steps is offered to the object's HandleError, then to the installed error command
// with the object's error number, method and line; with no command it is shown with the
// composed error text on the default error display.
class ObjectErrorProtocol
{
public:
    // self names the object (its objectName, else its class); prefix starts the composed
    // error text.
    explicit ObjectErrorProtocol(QObject* self, QString prefix = QStringLiteral("Error : "));
    virtual ~ObjectErrorProtocol() = default;
    ObjectErrorProtocol(const ObjectErrorProtocol&) = delete;
    ObjectErrorProtocol& operator=(const ObjectErrorProtocol&) = delete;

    QObject* ohook = nullptr; // slot of the framework; nothing reads it
    int inaccesslevel = 0;    // slot of the framework; nothing reads it

    // The class's notes; does nothing.
    void geninfo() {}

    // The object's own hook: true when it has dealt with the error. Declines here.
    virtual bool HandleError(int nError, const QString& cMethod, int nLine);

    // The latest error the object received, one row: number, message, method, line.
    // Empty before the first error.
    const QList<Value>& aErrors() const { return m_aErrors; }

    // The error event: runs the protocol for an error of this object (its method and line
    // are the object's failing method and line) and returns what the step should do.
    // Ignore when the hook took it or it went to the display.
    ErrorAnswer onError(const Error& error) noexcept;
    // The error event for the exception being handled (call it inside a catch block).
    ErrorAnswer onCurrentException(const QString& method, int line = 0) noexcept;

    // The answer that ended the latest failed step: Ignore or Cancel.
    ErrorAnswer lastErrorAnswer() const { return m_lastAnswer; }

    // Runs a risky step of this object. The step returns a Result or Status (an exception
    // counts as a failure); a failure runs the protocol with method and the caller's line,
    // and the step runs again as long as the answer is Retry. Returns the last result, so a
    // failure the protocol dealt with still reaches the caller, who goes on or stops
    // (lastErrorAnswer says which the command wanted). While it runs, the step stands in the
    // calling chain; a step that succeeds after a retry tells the global error handler.
    template <class Step>
    std::invoke_result_t<Step&> runStep(const QString& method, Step&& step,
                                        std::source_location where = std::source_location::current())
    {
        using R = std::invoke_result_t<Step&>;
        const ScopedCallFrame frame = stepFrame(method, where);
        bool retried = false;
        for (;;) {
            Error failure;
            try {
                R result = std::invoke(step);
                if (result) {
                    if (retried)
                        retrySucceeded();
                    return result;
                }
                failure = std::move(result.error());
            } catch (...) {
                failure = currentExceptionError();
            }
            failure.method = method;
            failure.line = int(where.line());
            if (onError(failure) != ErrorAnswer::Retry)
                return R(tl::unexpect, std::move(failure));
            retried = true;
        }
    }

    // Runs a handler at a frame of the toolkit (an event handler or a slot): an exception
    // that escapes it becomes an error of this object and goes no further. True when the
    // handler ran to its end.
    template <class Handler>
    bool guard(const QString& method, Handler&& handler,
               std::source_location where = std::source_location::current()) noexcept
    {
        const ScopedCallFrame frame = stepFrame(method, where);
        bool retried = false;
        for (;;) {
            try {
                std::invoke(handler);
                if (retried)
                    retrySucceeded();
                return true;
            } catch (...) {
                if (onCurrentException(method, int(where.line())) != ErrorAnswer::Retry)
                    return false;
                retried = true;
            }
        }
    }

    // A slot for connect() that runs the handler under guard: Qt's signal code cannot carry an
    // exception, so nothing a slot of ours raises may leave it. The handler takes the signal's
    // arguments or none. Connect it with the object as the context, so that the slot goes
    // with the object.
    template <class Handler> auto guarded(QString method, Handler handler)
    {
        return [this, method = std::move(method), handler = std::move(handler)](auto&&... args) {
            guard(method, [&] {
                if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>)
                    handler(args...);
                else
                    handler();
            });
        };
    }

    // The text shown when nothing takes the error: the prefix, number, " ", the object's
    // name, " : ", method, CR, "Line No.: ", line, CR, message.
    QString composedErrorText(const Error& error) const;
    // The object's Name: its objectName, else its class name without namespaces.
    QString protocolName() const;

private:
    static Error currentExceptionError() noexcept;
    // The calling chain's frame of a step: "<Name>.<method>", its line, its function.
    ScopedCallFrame stepFrame(const QString& method, const std::source_location& where) const noexcept;
    // Tells the global error handler, if any, that a retried step has succeeded.
    static void retrySucceeded() noexcept;

    QObject* m_self;
    QString m_prefix;
    QList<Value> m_aErrors;
    ErrorAnswer m_lastAnswer = ErrorAnswer::Ignore;
};

} // namespace tt::fw
