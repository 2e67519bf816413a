/*
 * Seeds MastMenu with the rows for the products' menus and toolbars, and ties the Exit command to
 * the application's shutdown. The two public seeding functions only build rows in memory;
 * addRowsOfMissingIds does the table work for both. They can be run again, since an id already in
 * the table is skipped.
 */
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
// Links the stored Exit row to its handler, so both use this constant. Rows already installed keep
// the text they were written with.
const QString kExitCommand = QStringLiteral("EXIT");

// The three rows are chained by name: the bar's row, then the File entry whose POPUP is that bar
// and whose ACTIVATE is FILE, then the Exit entry whose POPUP is FILE. A name changed in one row
// must change in the row that refers to it.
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

// Adds to MastMenu the rows of each id that has none yet; rows already there are kept.
Status addRowsOfMissingIds(const QString& dataFolder,
                           const std::vector<std::pair<QString, std::vector<data::FieldValues>>>& ids)
{
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto menu = data::openFreeTable(**session, shell::mastMenuPath(dataFolder), shell::mastMenuSchema());
    if (!menu)
        return tl::unexpected(menu.error());
    for (const auto& [menuId, rows] : ids) {
        // Trimming and ignoring case let a blank-padded or lower-case id count as present.
        auto found = (*menu)->Locate([&](const data::RecordView& row) {
            return row.field(u"MENUID").text().trimmed().compare(menuId, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            return tl::unexpected(found.error());
        // One row is enough to skip the id's whole set, so an id with only some of its rows is not
        // completed.
        if (*found)
            continue;
        for (const data::FieldValues& row : rows) {
            // The first failed insert ends the run with its error, and the remaining ids are not
            // tried.
            if (auto added = (*menu)->insertRow(row); !added)
                return tl::unexpected(added.error());
        }
    }
    return {};
}

} // namespace

Status installProductMenus(const QString& dataFolder)
{
    std::vector<std::pair<QString, std::vector<data::FieldValues>>> ids;
    // The four ids get identical rows apart from MENUID.
    for (const char* id : kMenuIds)
        ids.emplace_back(QString::fromLatin1(id), menuRows(QString::fromLatin1(id)));
    return addRowsOfMissingIds(dataFolder, ids);
}

Status addToolbarRows(const QString& dataFolder)
{
    std::vector<std::pair<QString, std::vector<data::FieldValues>>> ids;
    for (const auto& [id, toolbarClass] :
         {std::pair{"TD_D_TB", "tdd_toolbar"}, std::pair{"TL_D_TB", "tld_toolbar"},
          std::pair{"TL_CMS_TB", "tld_cms_toolbar"}}) {
        const QString menuId = QString::fromLatin1(id);
        // A toolbar needs a single row, of type "T", with its class name in APPID.
        ids.push_back({menuId,
                       {{{QStringLiteral("MENUID"), Value(menuId)},
                         {QStringLiteral("MENUTYPE"), Value(QStringLiteral("T"))},
                         {QStringLiteral("APPID"), Value(QString::fromLatin1(toolbarClass))}}}});
    }
    return addRowsOfMissingIds(dataFolder, ids);
}

void registerProductMenuCommands()
{
    shell::registerMenuCommand(kExitCommand, [] {
        // The application is looked up when the command runs, not when it is registered, so
        // registration may come first. Without an application the command does nothing.
        if (ApplicationObject* app = goApp())
            app->KillApp();
    });
}

} // namespace tt::suite
