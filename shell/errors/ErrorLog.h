#pragma once

#include "platform/core/Error.h"

#include <QDateTime>
#include <QString>

namespace tt::data {
class DataSession;
class WorkArea;
struct TableSchema;
} // namespace tt::data

namespace tt::shell {

// One logged error.
struct ErrorLogRow
{
    QDateTime timestamp;
    int errorCode = 0;
    QString message;
    QString userId; // "0000" without an application object
    QString userMsg;
    int lineNumber = 0;
    QString program; // cut to the field's 60 characters
    QString sysInfo;
};

// The error log ERRORLOG: a free table in a folder (the program folder), rows only
// appended, made when it is missing. Open in one data session (the error handler's).
class ErrorLog
{
public:
    ErrorLog(data::DataSession& session, QString folder);

    static const data::TableSchema& schema();
    QString path() const;

    // Opens the table, making it when it is missing; true when it is open afterwards.
    [[nodiscard]] Status open();
    bool isOpen() const;
    // Appends one row. A table closed meanwhile, or whose file went, is opened again (made
    // when missing) first, so that the row never lands in a file no longer there. A file
    // busy with another workstation's write is waited for.
    [[nodiscard]] Status append(const ErrorLogRow& row);
    void close();

private:
    data::WorkArea* area() const;

    data::DataSession& m_session;
    QString m_folder;
};

} // namespace tt::shell
