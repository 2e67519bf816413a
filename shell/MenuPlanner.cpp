#include "shell/MenuPlanner.h"

namespace tt::shell {

namespace {

QString promptOf(const MenuRow& row)
{
    return row.DESCRIPT.trimmed() + u' ';
}

MenuBar barOf(const MenuRow& row)
{
    MenuBar bar;
    bar.row = row;
    bar.prompt = promptOf(row);
    bar.message = row.MESSAGE.trimmed();
    bar.skipFor = row.SKIPFOR.trimmed();
    if (row.DESCRIPT.trimmed() == QLatin1String("\\-")) {
        bar.kind = MenuBar::Separator;
    } else if (!row.ACTIVATE.trimmed().isEmpty()) {
        bar.kind = MenuBar::SubMenu;
        bar.target = row.ACTIVATE.trimmed();
    } else if (!row.INTERNAL && !row.APPID.trimmed().isEmpty()) {
        bar.kind = MenuBar::Launch;
        bar.target = row.APPID.trimmed();
    } else if (!row.INTERNAL) {
        bar.kind = MenuBar::NotDefined;
    } else {
        bar.kind = MenuBar::Command;
        bar.target = row.COMMAND.trimmed();
    }
    return bar;
}

MenuPopup& popupFor(MenuPlan& plan, const QString& name)
{
    if (MenuPopup* p = plan.popup(name))
        return *p;
    plan.popups.push_back(MenuPopup{name, {}});
    return plan.popups.back();
}

} // namespace

MenuPopup* MenuPlan::popup(const QString& name)
{
    for (MenuPopup& p : popups) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

const MenuPopup* MenuPlan::popup(const QString& name) const
{
    return const_cast<MenuPlan*>(this)->popup(name);
}

MenuPopup MenuPlanner::editPopup()
{
    auto edit = [](const char* prompt, const char* action, const char* key, const char* message) {
        MenuBar bar;
        bar.kind = MenuBar::Edit;
        bar.prompt = QString::fromLatin1(prompt);
        bar.target = QString::fromLatin1(action);
        bar.key = QString::fromLatin1(key);
        bar.message = QString::fromLatin1(message);
        return bar;
    };
    MenuBar separator;
    separator.kind = MenuBar::Separator;
    return MenuPopup{
        QStringLiteral("EDIT"),
        {edit("\\<Undo", "UNDO", "Ctrl+Z", "Undoes the last command or action"),
         edit("Re\\<do", "REDO", "Ctrl+R", "Repeats the last command or action"), separator,
         edit("Cu\\<t", "CUT", "Ctrl+X", "Removes the selection and places it onto the Clipboard"),
         edit("\\<Copy", "COPY", "Ctrl+C", "Copies the selection onto the Clipboard"),
         edit("\\<Paste", "PASTE", "Ctrl+V", "Pastes the contents of the Clipboard"),
         edit("Cle\\<ar", "CLEAR", "", "Removes the selection and does not place it onto the Clipboard"),
         separator, edit("\\<Find...", "FIND", "Ctrl+F", "Searches for specified text"),
         edit("Find A\\<gain", "FINDAGAIN", "Ctrl+G", "Repeats the last search"),
         edit("R\\<eplace", "REPLACE", "Ctrl+L", "Replaces specified text with different text")}};
}

std::optional<MenuPlan> MenuPlanner::planMain(const std::vector<MenuRow>& rows, bool loggedIn,
                                              const MemberOf& memberOf, const Condition& condition)
{
    if (rows.empty() || rows.front().MENUTYPE.trimmed() != QLatin1String("1"))
        return std::nullopt;
    MenuPlan plan;
    plan.barName = rows.front().POPUP.trimmed();
    const bool superGroup = loggedIn && memberOf(QStringLiteral("0000"));
    for (size_t i = 1; i < rows.size(); ++i) {
        const MenuRow& row = rows[i];
        const QString group = row.GROUPID.trimmed();
        const bool member = group.isEmpty() || superGroup || (loggedIn && memberOf(group));
        if (!group.isEmpty() && !member)
            continue;
        const bool shown = row.NOUSER || (loggedIn && member);
        if (row.MENUTYPE.trimmed() == QLatin1String("2")) {
            if (!shown)
                continue;
            const QString skip = row.SKIPFOR.trimmed();
            if (!skip.isEmpty() && condition(skip, row))
                continue;
            plan.pads.push_back(MenuPad{row.DESCRIPT.trimmed(), promptOf(row), row.KEY.trimmed(),
                                        row.ACTIVATE.trimmed(), skip});
        } else {
            MenuPopup& popup = popupFor(plan, row.POPUP.trimmed());
            if (shown)
                popup.bars.push_back(barOf(row));
        }
    }
    if (MenuPopup* existing = plan.popup(QStringLiteral("EDIT")))
        *existing = editPopup();
    else
        plan.popups.push_back(editPopup());
    return plan;
}

std::optional<MenuPlan> MenuPlanner::planConsole(const QString& menuId, const std::vector<MenuRow>& rows,
                                                 const MemberOf& memberOf)
{
    if (rows.empty() || rows.front().MENUTYPE.trimmed() != QLatin1String("2"))
        return std::nullopt;
    MenuPlan plan;
    plan.barName = rows.front().POPUP.trimmed();
    const MenuRow& first = rows.front();
    plan.pads.push_back(MenuPad{menuId, promptOf(first), first.KEY.trimmed(), first.ACTIVATE.trimmed(), {}});
    for (const MenuRow& row : rows) {
        const QString group = row.GROUPID.trimmed();
        if (!group.isEmpty() && !memberOf(group))
            continue;
        if (row.MENUTYPE.trimmed() == QLatin1String("2"))
            plan.pads.front() = MenuPad{menuId, promptOf(row), row.KEY.trimmed(), row.ACTIVATE.trimmed(), {}};
        else
            popupFor(plan, row.POPUP.trimmed()).bars.push_back(barOf(row));
    }
    return plan;
}

} // namespace tt::shell
