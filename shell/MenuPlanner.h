#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tt::shell {

// One MastMenu row as the planner reads it (texts without trailing blanks).
struct MenuRow
{
    QString MENUID;
    QString MENUTYPE;
    QString POPUP;
    double POPUPORDER = 0;
    QString DESCRIPT;
    QString ACTIVATE;
    QString KEY;
    QString SKIPFOR;
    QString MESSAGE;
    QString GROUPID;
    bool NOUSER = false;
    bool INTERNAL = false;
    QString COMMAND;
    QString APPID;
};

struct MenuBar
{
    enum Kind { SubMenu, Launch, NotDefined, Command, Separator, Edit };
    Kind kind = NotDefined;
    QString prompt;  // DESCRIPT trimmed and one blank, "\<" before the access key
    QString message; // the status text
    QString target;  // the sub-popup, the APPID, the COMMAND text, or the edit action
    QString key;     // shortcut (the Edit popup's)
    QString skipFor; // disabled while this condition is true
    MenuRow row;
};

struct MenuPad
{
    QString name;
    QString prompt;
    QString key;
    QString popup;
    QString skipFor;
};

struct MenuPopup
{
    QString name;
    std::vector<MenuBar> bars;
};

// A menu bar to build: its name, its pads left to right and its popups.
struct MenuPlan
{
    QString barName;
    std::vector<MenuPad> pads;
    std::vector<MenuPopup> popups;
    MenuPopup* popup(const QString& name);
    const MenuPopup* popup(const QString& name) const;
};

// What the menu table says for whoever is logged in, without building anything.
class MenuPlanner
{
public:
    using MemberOf = std::function<bool(const QString& group)>;
    using Condition = std::function<bool(const QString& skipFor, const MenuRow& row)>;

    // The main menu from its rows (ordered by MENUTYPE, POPUP, POPUPORDER); none when the
    // first row is missing or is not the menu bar. Rows pass their group when the user is a
    // member of it or of "0000"; a row shows without a user only when NOUSER is set. A pad
    // whose condition holds now is left out. The Edit popup is added.
    static std::optional<MenuPlan> planMain(const std::vector<MenuRow>& rows, bool loggedIn,
                                            const MemberOf& memberOf, const Condition& condition);
    // A console's one-pad menu from its rows (ordered by MENUTYPE, POPUPORDER); none when
    // the first row is missing or is not a pad. The pad is named by the menu id; only the
    // group of each row counts.
    static std::optional<MenuPlan> planConsole(const QString& menuId, const std::vector<MenuRow>& rows,
                                               const MemberOf& memberOf);
    static MenuPopup editPopup();
};

} // namespace tt::shell
