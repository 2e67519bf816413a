#include "libs/common/ObjectErrorProtocol.h"

#include "programs/common/AppObject.h"

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>

#include <new>

namespace tt::fw {

namespace {
// The command generation whose command is running, 0 when none: an error raised inside a
// command is not handed to that same command again.
quint64 g_runningGeneration = 0;
} // namespace

ObjectErrorProtocol::ObjectErrorProtocol(QObject* self, QString prefix)
    : m_self(self), m_prefix(std::move(prefix))
{}

bool ObjectErrorProtocol::HandleError(int nError, const QString& cMethod, int nLine)
{
    (void)nError;
    (void)cMethod;
    (void)nLine;
    return false;
}

ErrorAnswer ObjectErrorProtocol::onError(const Error& error) noexcept
{
    try {
        const ErrorCommand command = errorCommand();
        const quint64 generation = errorCommandGeneration();
        m_aErrors = {Value(error.number), Value(error.message), Value(error.method), Value(error.line)};

        if (HandleError(error.number, error.method, error.line))
            return m_lastAnswer = ErrorAnswer::Ignore;

        if (command && generation != g_runningGeneration) {
            if (ErrorHandlerObject* handler = goErrorHandler())
                handler->setErrorObject(m_self);
            const quint64 outer = g_runningGeneration;
            g_runningGeneration = generation;
            ErrorAnswer answer = ErrorAnswer::Cancel;
            try {
                answer = command(ErrorCall{error.number, error.message, error.method, error.line, m_self});
            } catch (...) {
                g_runningGeneration = outer;
                throw;
            }
            g_runningGeneration = outer;
            m_lastAnswer = answer == ErrorAnswer::Retry ? ErrorAnswer::Ignore : answer;
            return answer;
        }

        showOnDefaultErrorDisplay(composedErrorText(error));
        return m_lastAnswer = ErrorAnswer::Ignore;
    } catch (...) {
        // The protocol itself failed (a command or the display threw): nothing more can be
        // shown safely, so the step is abandoned.
        qCritical("tt.fw: error protocol failed while handling error %d in %s", error.number,
                  qUtf8Printable(error.method));
        return m_lastAnswer = ErrorAnswer::Cancel;
    }
}

ErrorAnswer ObjectErrorProtocol::onCurrentException(const QString& method, int line) noexcept
{
    Error failure = currentExceptionError();
    failure.method = method;
    failure.line = line;
    return onError(failure);
}

Error ObjectErrorProtocol::currentExceptionError() noexcept
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return Error{kRaisedError, QStringLiteral("Out of memory."), {}, 0};
    } catch (const std::exception& e) {
        return Error{kRaisedError, QString::fromLocal8Bit(e.what()), {}, 0};
    } catch (...) {
        return Error{kRaisedError, QStringLiteral("Unknown failure."), {}, 0};
    }
}

ScopedCallFrame ObjectErrorProtocol::stepFrame(const QString& method,
                                               const std::source_location& where) const noexcept
{
    return ScopedCallFrame(protocolName() + u'.' + method, int(where.line()), where.function_name());
}

void ObjectErrorProtocol::retrySucceeded() noexcept
{
    if (ErrorHandlerObject* handler = goErrorHandler())
        handler->retrySucceeded();
}

QString ObjectErrorProtocol::protocolName() const
{
    if (!m_self)
        return {};
    if (!m_self->objectName().isEmpty())
        return m_self->objectName();
    const QString cls = QString::fromLatin1(m_self->metaObject()->className());
    const qsizetype sep = cls.lastIndexOf(QLatin1String("::"));
    return sep < 0 ? cls : cls.mid(sep + 2);
}

QString ObjectErrorProtocol::composedErrorText(const Error& error) const
{
    return m_prefix + QString::number(error.number) + QLatin1Char(' ') + protocolName() +
           QStringLiteral(" : ") + error.method + QLatin1Char('\r') + QStringLiteral("Line No.: ") +
           QString::number(error.line) + QLatin1Char('\r') + error.message;
}

} // namespace tt::fw
