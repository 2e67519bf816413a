#include "suite/ProductMenus.h"

#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "programs/common/AppObject.h"
#include "shell/ShellActions.h"
#include "shell/ShellTables.h"

namespace tt::suite {

namespace {

// The main menu ids of tdd_app, tld_app and qlms_app, tlp_app, tlcms_app.
const char* const kMenuIds[] = {"TD_DENTAL", "TL_DENTAL", "TL_PRAC", "TL_CMS"};
const QString kExitCommand = QStringLiteral("EXIT");

std::vector<data::FieldValues> menuRows(const QString& menuId)
{
    const QString bar = QStringLiteral("_MSYSMENU");
    const QString file = QStringLiteral("FILE");
    return {
        {{QStringLiteral("MENUID"), Value(menuId)},
         {QStringLiteral("MENUTYPE"), Value(QStringLiteral("1"))},
         {QStringLiteral("POPUP"), Value(bar)}},
        {{QStringLiteral("MENUID"), Value(menuId)},
         {QStringLiteral("MENUTYPE"), Value(QStringLiteral("2"))},
         {QStringLiteral("POPUP"), Value(bar)},
         {QStringLiteral("POPUPORDER"), Value(1)},
         {QStringLiteral("DESCRIPT"), Value(QStringLiteral("\\<File"))},
         {QStringLiteral("ACTIVATE"), Value(file)},
         {QStringLiteral("KEY"), Value(QStringLiteral("Alt+F"))},
         {QStringLiteral("NOUSER"), Value(true)}},
        {{QStringLiteral("MENUID"), Value(menuId)},
         {QStringLiteral("MENUTYPE"), Value(QStringLiteral("3"))},
         {QStringLiteral("POPUP"), Value(file)},
         {QStringLiteral("POPUPORDER"), Value(1)},
         {QStringLiteral("DESCRIPT"), Value(QStringLiteral("E\\<xit"))},
         {QStringLiteral("MESSAGE"), Value(QStringLiteral("Ends the application"))},
         {QStringLiteral("NOUSER"), Value(true)},
         {QStringLiteral("INTERNAL"), Value(true)},
         {QStringLiteral("COMMAND"), Value(kExitCommand)}},
    };
}

} // namespace

Status installProductMenus(const QString& dataFolder)
{
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto menu = data::openFreeTable(**session, shell::mastMenuPath(dataFolder), shell::mastMenuSchema());
    if (!menu)
        return tl::unexpected(menu.error());
    for (const char* id : kMenuIds) {
        const QString menuId = QString::fromLatin1(id);
        auto found = (*menu)->Locate([&](const data::RecordView& row) {
            return row.field(u"MENUID").text().trimmed().compare(menuId, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            return tl::unexpected(found.error());
        if (*found)
            continue;
        for (const data::FieldValues& row : menuRows(menuId)) {
            if (auto added = (*menu)->insertRow(row); !added)
                return tl::unexpected(added.error());
        }
    }
    return {};
}

void registerProductMenuCommands()
{
    shell::registerMenuCommand(kExitCommand, [] {
        if (ApplicationObject* app = goApp())
            app->KillApp();
    });
}

} // namespace tt::suite
