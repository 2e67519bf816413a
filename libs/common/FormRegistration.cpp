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
    return r;
}

void acceptRegisteredForm(QObject* window, const FormRegistration& registration)
{
    ApplicationObject* app = goApp();
    FormsManager* forms = app ? app->oFormsMgr() : nullptr;
    if (!forms || registration.inFormId == 0)
        return;
    forms->acceptForm(window, registration.inFormId);
    if (registration.inConsoleId > 0) {
        if (ConsoleManager* consoles = app->oConsoleMgr()) {
            if (ConsoleObject* console = consoles->ReturnConsole(registration.inConsoleId))
                console->CountMeIn();
        }
    }
}

void refuseRegisteredForm(const FormRegistration& registration)
{
    ApplicationObject* app = goApp();
    if (FormsManager* forms = app ? app->oFormsMgr() : nullptr; forms && registration.inFormId != 0)
        forms->refuseForm(registration.inFormId);
}

void closeRegisteredForm(int inFormId)
{
    if (ApplicationObject* app = goApp()) {
        if (FormsManager* forms = app->oFormsMgr())
            (void)forms->CloseForm(inFormId);
    }
}

} // namespace tt::fw
