#include "shell/errors/ErrorLog.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"

#include <QDir>
#include <QFileInfo>

namespace tt::shell {

namespace {
const QString kAlias = QStringLiteral("ERRORLOG");
// How often a busy file is tried again, each try waiting the session's busy time-out.
constexpr int kBusyTries = 6;
} // namespace

ErrorLog::ErrorLog(data::DataSession& session, QString folder)
    : m_session(session), m_folder(std::move(folder))
{}

const data::TableSchema& ErrorLog::schema()
{
    using data::FieldDef;
    static const data::TableSchema s{
        kAlias,
        {FieldDef::dateTime(QStringLiteral("Timestamp")), FieldDef::numeric(QStringLiteral("ErrorCode"), 4),
         FieldDef::memo(QStringLiteral("Message")), FieldDef::character(QStringLiteral("UserId"), 4),
         FieldDef::memo(QStringLiteral("UserMsg")), FieldDef::numeric(QStringLiteral("LineNumber"), 5),
         FieldDef::character(QStringLiteral("Program"), 60), FieldDef::memo(QStringLiteral("SysInfo"))},
        {}};
    return s;
}

QString ErrorLog::path() const
{
    return QDir(m_folder).filePath(QStringLiteral("ERRORLOG.db"));
}

data::WorkArea* ErrorLog::area() const
{
    return m_session.workArea(kAlias);
}

bool ErrorLog::isOpen() const
{
    return area() != nullptr;
}

Status ErrorLog::open()
{
    if (isOpen())
        return {};
    auto opened = data::openFreeTable(m_session, path(), schema(), kAlias);
    if (!opened)
        return tl::unexpected(opened.error());
    return {};
}

void ErrorLog::close()
{
    if (data::WorkArea* a = area())
        m_session.close(a);
}

Status ErrorLog::append(const ErrorLogRow& row)
{
    if (isOpen() && !QFileInfo(path()).isFile())
        close();
    if (auto s = open(); !s)
        return s;
    const data::FieldValues values{{QStringLiteral("Timestamp"), Value(row.timestamp)},
                                   {QStringLiteral("ErrorCode"), Value(row.errorCode)},
                                   {QStringLiteral("Message"), Value(row.message)},
                                   {QStringLiteral("UserId"), Value(row.userId)},
                                   {QStringLiteral("UserMsg"), Value(row.userMsg)},
                                   {QStringLiteral("LineNumber"), Value(row.lineNumber)},
                                   {QStringLiteral("Program"), Value(row.program)},
                                   {QStringLiteral("SysInfo"), Value(row.sysInfo)}};
    for (int attempt = 1;; ++attempt) {
        auto added = area()->insertRow(values);
        if (added)
            return {};
        if (added.error().number != data::kFileAccessDenied || attempt == kBusyTries)
            return tl::unexpected(added.error());
    }
}

} // namespace tt::shell
