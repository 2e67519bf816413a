#include "shell/ShellTables.h"

#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

namespace tt::shell {

namespace {
Q_LOGGING_CATEGORY(lcTables, "tt.shell.tables")
} // namespace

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
    auto tag = [](const char* name, std::initializer_list<const char*> fields) {
        IndexTag t{QString::fromLatin1(name), {}, false};
        for (const char* f : fields)
            t.key.push_back(data::KeyPart{QString::fromLatin1(f), true});
        return t;
    };
    auto rights = [] {
        std::vector<FieldDef> f{FieldDef::character(QStringLiteral("ItemID"), 40),
                                FieldDef::character(QStringLiteral("GroupID"), 4)};
        for (const char* r : {"ACCESS", "READ", "WRITE", "CREATE", "DELETE", "PRINT"})
            f.push_back(FieldDef::logical(QString::fromLatin1(r)));
        return f;
    };
    static const data::DatabaseSchema s{
        QStringLiteral("Security"),
        {data::TableSchema{
             QStringLiteral("Users"),
             {FieldDef::character(QStringLiteral("UserId"), 4),
              FieldDef::character(QStringLiteral("UserName"), 40),
              FieldDef::character(QStringLiteral("Ext"), 10),
              FieldDef::character(QStringLiteral("Pager"), 20),
              FieldDef::character(QStringLiteral("Email"), 100),
              FieldDef::logical(QStringLiteral("Supervisor")),
              FieldDef::character(QStringLiteral("cErxUserName"), 50),
              FieldDef::character(QStringLiteral("Status"), 1), FieldDef::dateTime(QStringLiteral("Time_In")),
              FieldDef::dateTime(QStringLiteral("Time_Out")), FieldDef::memo(QStringLiteral("Macros")),
              FieldDef::logical(QStringLiteral("Tips")),
              FieldDef::character(QStringLiteral("Password"), 128)},
             {tag("Users01", {"UserId"})}},
         data::TableSchema{QStringLiteral("Usr2Grp"),
                           {FieldDef::character(QStringLiteral("UserID"), 4),
                            FieldDef::character(QStringLiteral("GroupID"), 4)},
                           {tag("ByUser", {"UserID"}), tag("ByGroup", {"GroupID", "UserID"})}},
         data::TableSchema{QStringLiteral("Groups"),
                           {FieldDef::character(QStringLiteral("GroupID"), 4),
                            FieldDef::character(QStringLiteral("Descript"), 40)},
                           {tag("ById", {"GroupID"})}},
         data::TableSchema{QStringLiteral("Items"),
                           {FieldDef::character(QStringLiteral("ItemId"), 40),
                            FieldDef::character(QStringLiteral("Type"), 10)},
                           {tag("ById", {"ItemId"})}},
         data::TableSchema{
             QStringLiteral("Rights"), rights(), {tag("ByItem", {"ItemID"}), tag("ByUsrGrp", {"GroupID"})}},
         data::TableSchema{QStringLiteral("LoginFailures"),
                           {FieldDef::character(QStringLiteral("UserId"), 4),
                            FieldDef::numeric(QStringLiteral("nFailures"), 3),
                            FieldDef::dateTime(QStringLiteral("tLastFailure"))},
                           {tag("UserId", {"UserId"})}},
         data::TableSchema{QStringLiteral("QLSApps"),
                           {FieldDef::character(QStringLiteral("AppId"), 20),
                            FieldDef::logical(QStringLiteral("Available")),
                            FieldDef::memo(QStringLiteral("DownMesg")),
                            FieldDef::character(QStringLiteral("File2Run"), 128)},
                           {IndexTag::onUpper(QStringLiteral("AppId"), QStringLiteral("AppId")),
                            IndexTag::onUpper(QStringLiteral("QLSA01"), QStringLiteral("AppId"))}}}};
    return s;
}

const data::TableSchema& mastMenuSchema()
{
    static const data::TableSchema s{
        QStringLiteral("MastMenu"),
        {FieldDef::character(QStringLiteral("MENUID"), 20),
         FieldDef::character(QStringLiteral("MENUTYPE"), 1), FieldDef::character(QStringLiteral("POPUP"), 20),
         FieldDef::numeric(QStringLiteral("POPUPORDER"), 5),
         FieldDef::character(QStringLiteral("DESCRIPT"), 60),
         FieldDef::character(QStringLiteral("ACTIVATE"), 20), FieldDef::character(QStringLiteral("KEY"), 30),
         FieldDef::character(QStringLiteral("SKIPFOR"), 120),
         FieldDef::character(QStringLiteral("MESSAGE"), 120),
         FieldDef::character(QStringLiteral("GROUPID"), 4), FieldDef::logical(QStringLiteral("NOUSER")),
         FieldDef::logical(QStringLiteral("INTERNAL")), FieldDef::character(QStringLiteral("COMMAND"), 120),
         FieldDef::character(QStringLiteral("APPID"), 40), FieldDef::logical(QStringLiteral("LOG"))},
        {IndexTag{QStringLiteral("MM01"),
                  {data::KeyPart{QStringLiteral("MENUID"), true},
                   data::KeyPart{QStringLiteral("MENUTYPE"), false},
                   data::KeyPart{QStringLiteral("POPUP"), true},
                   data::KeyPart{QStringLiteral("POPUPORDER"), false}},
                  false}}};
    return s;
}

QString mastMenuPath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("MastMenu.db"));
}

// The menu table in the default session, opened from the data folder when it is not open.
data::WorkArea* openMastMenu(const QString& dataFolder)
{
    auto session = data::defaultDataSession();
    if (!session)
        return nullptr;
    if (data::WorkArea* open = (*session)->workArea(QStringLiteral("MastMenu")))
        return open;
    if (!QFileInfo(mastMenuPath(dataFolder)).isFile())
        return nullptr;
    auto opened = data::openFreeTable(**session, mastMenuPath(dataFolder), mastMenuSchema(),
                                      QStringLiteral("MastMenu"), data::MissingFile::Never);
    if (!opened) {
        qCWarning(lcTables) << "cannot open MastMenu:" << opened.error().message;
        return nullptr;
    }
    (void)(*opened)->SetOrder(QStringLiteral("MM01"));
    return *opened;
}

Result<data::Database*> openSecurityDatabase(data::DataSession& session, const QString& dataFolder)
{
    const data::OpenOptions options{data::ContainerKind::Database, data::OpenAccess::Shared,
                                    data::MissingFile::Never};
    return session.openDatabase(securityPath(dataFolder), securitySchema(), options,
                                {QStringLiteral("LoginFailures")});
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
    if (auto menu = data::openFreeTable(**session, mastMenuPath(dataFolder), mastMenuSchema()); !menu)
        return tl::unexpected(menu.error());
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
