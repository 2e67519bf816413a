/*
 * Adds the menu table rows of three product toolbars where they are missing, in a session of its
 * own, and stops at the first error.
 */
#include "suite/ToolbarRows.h"

#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/FreeTable.h"
#include "platform/data/WorkArea.h"
#include "shell/ShellTables.h"

namespace tt::suite {

Status addToolbarRows(const QString& dataFolder)
{
    struct Row
    {
        const char* id;
        const char* toolbarClass;
    };
    // The class name is stored in APPID, and each one listed here is a name toolbarDefinition
    // finds.
    static constexpr Row kRows[] = {
        {"TD_D_TB", "tdd_toolbar"}, {"TL_D_TB", "tld_toolbar"}, {"TL_CMS_TB", "tld_cms_toolbar"}};
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto menu = data::openFreeTable(**session, shell::mastMenuPath(dataFolder), shell::mastMenuSchema());
    if (!menu)
        return tl::unexpected(menu.error());
    for (const Row& r : kRows) {
        const QString id = QString::fromLatin1(r.id);
        auto found = (*menu)->Locate([&](const data::RecordView& row) {
            // Blanks and case are ignored, so a stored "td_d_tb  " counts as TD_D_TB and gets no
            // second row.
            return trimBlanks(row.field(u"MENUID").text()).compare(id, Qt::CaseInsensitive) == 0;
        });
        if (!found)
            return tl::unexpected(found.error());
        // A row that has the id is left as it is, even if its APPID names another class.
        if (*found)
            continue;
        auto added =
            (*menu)->insertRow({{QStringLiteral("MENUID"), Value(id)},
                                {QStringLiteral("MENUTYPE"), Value(QStringLiteral("T"))},
                                {QStringLiteral("APPID"), Value(QString::fromLatin1(r.toolbarClass))}});
        if (!added)
            return tl::unexpected(added.error());
    }
    return {};
}

} // namespace tt::suite
