/*
 * Sets up a base_app with the shell's own managers. The constructor only fills in names and
 * manager slots; a manager is built when its slot is called with the owning application. The
 * accessors cast the base class's interface pointers back to the concrete managers.
 */
#include "tests/shell/managers/managers_app.h"

#include "shell/base_console_mgr.h"
#include "shell/base_form_mgr.h"
#include "shell/base_menu_mgr.h"
#include "shell/base_security_mgr.h"
#include "shell/base_toolbar_mgr.h"

namespace tt::shell {

namespace {

// Makes a slot that yields null when the manager's Init() fails; the unique_ptr then destroys the
// manager.
template <class Manager, class Interface> base_app::ManagerSlot<Interface> slotFor()
{
    return [](base_app& owner) -> std::unique_ptr<Interface> {
        auto manager = std::make_unique<Manager>(owner);
        if (!manager->Init())
            return nullptr;
        return manager;
    };
}

} // namespace

managers_app::managers_app(QObject* parent) : base_app(parent)
{
    setIdentity(QStringLiteral("TDD"), QStringLiteral("Managers Test"));
    icMain = QStringLiteral("std_main_form");
    icMenuId = QStringLiteral("MAIN");
    icToolBarId = QStringLiteral("TDD_TB");
    formsManagerSlot = slotFor<base_form_mgr, FormsManager>();
    menuManagerSlot = slotFor<base_menu_mgr, MenuManager>();
    toolBarManagerSlot = slotFor<base_toolbar_mgr, ToolBarManager>();
    securityManagerSlot = slotFor<base_security_mgr, SecurityManager>();
    // Made without slotFor, so this slot calls no Init().
    consoleManagerSlot = [](base_app& owner) -> std::unique_ptr<ConsoleManager> {
        return std::make_unique<base_console_mgr>(owner);
    };
}

// Null when there is no such manager or it is of another class, as in the accessors below.
base_security_mgr* managers_app::security() const
{
    return dynamic_cast<base_security_mgr*>(oSecurityMgr());
}

base_form_mgr* managers_app::forms() const
{
    return dynamic_cast<base_form_mgr*>(oFormsMgr());
}

base_console_mgr* managers_app::consoles() const
{
    return dynamic_cast<base_console_mgr*>(oConsoleMgr());
}

base_toolbar_mgr* managers_app::toolbars() const
{
    return dynamic_cast<base_toolbar_mgr*>(oToolBarMgr());
}

base_menu_mgr* managers_app::menus() const
{
    return dynamic_cast<base_menu_mgr*>(oMenuMgr());
}

} // namespace tt::shell
