#include "libs/common/FormRegistration.h"

#include "programs/common/AppObject.h"

namespace tt::fw {

FormRegistration registerForm(QObject* window, std::optional<int> consoleId)
{
    FormRegistration r;
    r.inConsoleId = consoleId.value_or(kNoConsoleGiven);
    ApplicationObject* app = goApp();
    FormsManager* forms = app ? app->oFormsMgr() : nullptr;
    if (!forms)
        return r;
    r.inFormId = forms->RegisterForm(window);
    if (r.inConsoleId > 0) {
        if (ConsoleManager* consoles = app->oConsoleMgr()) {
            if (ConsoleObject* console = consoles->ReturnConsole(r.inConsoleId))
                console->CountMeIn();
        }
    }
    return r;
}

void closeRegisteredForm(int inFormId)
{
    if (ApplicationObject* app = goApp()) {
        if (FormsManager* forms = app->oFormsMgr())
            (void)forms->CloseForm(inFormId);
    }
}

} // namespace tt::fw
