#include "shell/ShellTables.h"

#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"

#include <QDir>

namespace tt::shell {

using data::FieldDef;
using data::IndexTag;

const data::TableSchema& appInfoSchema()
{
    static const data::TableSchema s{QStringLiteral("AppInfo"),
                                     {FieldDef::character(QStringLiteral("ConfigKey"), 50),
                                      FieldDef::character(QStringLiteral("Value"), 254)},
                                     {IndexTag::onUpper(QStringLiteral("Key"), QStringLiteral("ConfigKey"))}};
    return s;
}

const data::DatabaseSchema& securitySchema()
{
    static const data::DatabaseSchema s{
        QStringLiteral("Security"),
        {data::TableSchema{QStringLiteral("QLSApps"),
                           {FieldDef::character(QStringLiteral("AppId"), 20),
                            FieldDef::logical(QStringLiteral("Available")),
                            FieldDef::memo(QStringLiteral("DownMesg")),
                            FieldDef::character(QStringLiteral("File2Run"), 128)},
                           {IndexTag::onUpper(QStringLiteral("AppId"), QStringLiteral("AppId")),
                            IndexTag::onUpper(QStringLiteral("QLSA01"), QStringLiteral("AppId"))}}}};
    return s;
}

QString appInfoPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("AppInfo.db"));
}

QString securityPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Security.db"));
}

Status installShellTables(const QString& dataFolder)
{
    if (!QDir().mkpath(dataFolder))
        return fail(QStringLiteral("Unable to create the folder %1").arg(dataFolder));
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    if (auto info = data::openFreeTable(**session, appInfoPath(dataFolder), appInfoSchema()); !info)
        return tl::unexpected(info.error());
    auto db = (*session)->openDatabase(securityPath(dataFolder), securitySchema());
    if (!db)
        return tl::unexpected(db.error());
    auto apps = (*session)->openTable(**db, QStringLiteral("QLSApps"));
    if (!apps)
        return tl::unexpected(apps.error());
    if (auto s = (*apps)->SetOrder(QStringLiteral("AppId")); !s)
        return s;
    auto found = (*apps)->Seek(Value(QStringLiteral("SYSTEM")), data::SeekMode::Exact);
    if (!found)
        return tl::unexpected(found.error());
    if (!*found) {
        auto added = (*apps)->insertRow({{QStringLiteral("AppId"), Value(QStringLiteral("SYSTEM"))},
                                         {QStringLiteral("Available"), Value(true)}});
        if (!added)
            return tl::unexpected(added.error());
    }
    return {};
}

} // namespace tt::shell
