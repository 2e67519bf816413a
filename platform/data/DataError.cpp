/*
 * Turns a failed SQL statement's error into the error value callers route on, its number chosen by
 * the class the SQL dialect gives the failure.
 */
#include "platform/data/DataError.h"

#include "platform/data/SqlDialect.h"

#include <QSqlError>

namespace tt::data {

Error sqlFailure(const QString& what, const QSqlError& error)
{
    const auto kind = SqlDialect::classify(error);
    int number = kDatabaseError;
    if (kind == SqlDialect::Failure::Busy)
        number = kFileAccessDenied;
    else if (kind == SqlDialect::Failure::Io)
        number = kReadError;
    else if (kind == SqlDialect::Failure::Constraint)
        number = kUniqueViolated;
    QString text = what;
    const QString detail = error.text().trimmed();
    // Without engine text the message is `what` alone.
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    return Error::make(text, number);
}

} // namespace tt::data
