/*
 * Runs one console from registration to closing. Init registers first, because the id given out
 * there keys the main window, the menu and the later clean-up; it then reads the default folder,
 * opens the main window and, if one is named, the menu. CountMeOut asks the registry to let go
 * once the window count falls to zero, and the destructor closes what is left through cleanUp.
 */
#include "shell/base_console.h"

#include "programs/common/FormsByName.h"
#include "shell/base_app.h"
#include "shell/base_console_mgr.h"
#include "shell/base_form_mgr.h"

#include <QLoggingCategory>

namespace tt::shell {

namespace {
Q_LOGGING_CATEGORY(lcConsole, "tt.shell.console")
} // namespace

base_console::base_console(base_app& owner, QObject* parent) : fw::base_custom(parent), m_owner(owner) {}

base_console::~base_console()
{
    cleanUp();
}

bool base_console::Init()
{
    if (!RegisterMe())
        return false;
    auto* consoles = dynamic_cast<base_console_mgr*>(m_owner.oConsoleMgr());
    const auto refuse = [&] {
        cleanUp();
        // A refused console never stays in the registry.
        if (consoles)
            (void)consoles->CloseConsole(inConsoleId);
        return false;
    };
    if (!GetDefaultDir() || !doMain())
        return refuse();
    if (!icMenuId.isEmpty()) {
        if (MenuManager* menus = m_owner.oMenuMgr())
            menus->OpenMenu(icMenuId, inConsoleId);
    }
    return true;
}

bool base_console::RegisterMe()
{
    // shared_from_this needs a console already owned by a shared_ptr, so this cannot run from the
    // constructor or on a stack object.
    auto* consoles = dynamic_cast<base_console_mgr*>(m_owner.oConsoleMgr());
    return consoles && consoles->RegisterConsole(shared_from_this());
}

bool base_console::GetDefaultDir()
{
    if (!m_owner.oConsoleMgr())
        return false;
    // For icType "SCHOOLS" the key is SCHOOLS_DEFAULTDIR; an empty answer does not refuse the
    // console.
    icDefaultDir = m_owner.GetAppInfo((icType + QStringLiteral("_DefaultDir")).toUpper());
    return true;
}

bool base_console::doMain()
{
    if (icMain.trimmed().isEmpty())
        return false;
    auto made = CreateFormByName(icMain, this, {Value(inConsoleId)});
    if (!made) {
        qCWarning(lcConsole) << "no main window" << icMain << made.error().message;
        return false;
    }
    return *made != nullptr;
}

void base_console::CountMeOut()
{
    --inObjectCount;
    // CloseConsole may drop the last reference and destroy this object, so no member may be used
    // after it.
    if (inObjectCount == 0) {
        if (ConsoleManager* consoles = m_owner.oConsoleMgr())
            (void)consoles->CloseConsole(inConsoleId);
    }
}

void base_console::CloseConsole()
{
    if (auto* forms = dynamic_cast<base_form_mgr*>(m_owner.oFormsMgr()))
        (void)forms->CloseConsoleForms(inConsoleId);
}

void base_console::cleanUp()
{
    // Id 0 means never registered: there is nothing to close, and console id 0 belongs to the
    // application's main window.
    if (m_cleanedUp || inConsoleId == 0)
        return;
    m_cleanedUp = true;
    if (auto* forms = dynamic_cast<base_form_mgr*>(m_owner.oFormsMgr()))
        (void)forms->CloseConsoleForms(inConsoleId);
    if (MenuManager* menus = m_owner.oMenuMgr())
        menus->CloseMenu(icMenuId, inConsoleId);
}

} // namespace tt::shell
