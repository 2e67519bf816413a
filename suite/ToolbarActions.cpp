/*
 * Carries out toolbar clicks and tells whether a conditional button shows and how the imaging
 * button looks. Nothing is cached here: each call reads the suite globals, the practice
 * configuration or the application object as they are at that moment. The application object may
 * be absent, and each path that uses it has an answer for that case.
 */
#include "suite/ToolbarActions.h"

#include "libs/common/DataSessions.h"
#include "platform/core/Text.h"
#include "platform/data/DataSession.h"
#include "platform/data/WorkArea.h"
#include "programs/common/AppObject.h"
#include "programs/common/DentalRecordRules.h"
#include "programs/common/PracticeData.h"
#include "programs/common/SuiteGlobals.h"
#include "shell/base_console_mgr.h"
#include "suite/ImagingLaunch.h"

namespace tt::suite {

namespace {

// Gives null both when there is no application object and when its console manager is of another
// type, so callers need a single test.
shell::base_console_mgr* consoleManager()
{
    ApplicationObject* app = goApp();
    return app ? dynamic_cast<shell::base_console_mgr*>(app->oConsoleMgr()) : nullptr;
}

void launch(const QString& consoleId)
{
    if (shell::base_console_mgr* consoles = consoleManager())
        consoles->LaunchApp(consoleId);
}

void notify(const ToolbarButton& button)
{
    const ApplicationObject* app = goApp();
    if (!app)
        return;
    // Set before the program is started, so the flag is already up while it runs.
    suiteGlobals().glForceNotifications = true;
    std::vector<Value> arguments;
    // Of the notifier buttons, only the one on tld_cms_toolbar asks for the practice id; the
    // others run their program with an empty argument list.
    if (button.withPracticeId)
        arguments.emplace_back(app->inActivePracticeId());
    (void)shell::runApplicationProgram(button.argument, arguments);
}

} // namespace

QString tceConfiguration(const ToolbarButton& button)
{
    return GetPracticeConfiguration(fw::defaultDataSession(), button.argument);
}

bool toolbarButtonShown(const ToolbarButton& button)
{
    const SuiteGlobals& g = suiteGlobals();
    switch (button.action) {
    case ButtonAction::Tce:
        return tceButtonShown(tceConfiguration(button), g.glTCEInterface);
    case ButtonAction::ExternalImaging:
        // Dexis alone is enough to show the button. Other external imaging needs both its own
        // switch and the one for this workstation.
        return g.glDexisInterface || (g.glExternalImaging && g.glAllowExternalImagingOnWorkstation);
    case ButtonAction::Dexis:
        return g.glDexisInterface;
    default:
        return true;
    }
}

ImagingButtonLook externalImagingLook()
{
    const SuiteGlobals& g = suiteGlobals();
    // Dexis wins over a configured program, and its empty optional means the button takes no
    // tooltip. The other branch does give one, an empty text if there is no application object.
    if (g.glDexisInterface)
        return {GetExternalImagingIcon(QStringLiteral("DEXIS")), std::nullopt};
    const ApplicationObject* app = goApp();
    return {GetExternalImagingIcon(g.gcExternalImagingInterface),
            app ? app->GetAppInfo(QStringLiteral("EXT_IMG_TOOLTIP_TEXT")) : QString()};
}

Result<QString> activeSubmitterImagesFolder()
{
    // A session of its own: the lookup moves no record pointer of the caller's.
    auto session = data::DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    auto common = OpenCommon(**session);
    if (!common)
        return tl::unexpected(common.error());
    auto practice = (*session)->openTable(**common, QStringLiteral("Practice"));
    if (!practice)
        return tl::unexpected(practice.error());
    const Value id(activePracticeId());
    auto found = (*practice)->Locate(
        [&](const data::RecordView& row) { return row.field(QStringLiteral("PracticeId")) == id; });
    if (!found)
        return tl::unexpected(found.error());
    if (!*found)
        return fail(QStringLiteral("The active practice has no row."));
    // Field reads the record Locate stopped on, so this has to stay behind the check that a row
    // was found.
    return submitterImagesFolder(suiteGlobals().gcCMSPath,
                                 trimBlanks((*practice)->Field(u"cSubmitter_Number").text()));
}

void runToolbarButton(const ToolbarButton& button)
{
    switch (button.action) {
    case ButtonAction::Console:
        launch(button.argument);
        break;
    case ButtonAction::DerivedConsole:
        if (const ApplicationObject* app = goApp())
            launch(derivedConsoleId(app->icAppName(), button.argument));
        break;
    case ButtonAction::Tce:
        // Checked again at the click, because a button shown at creation can outlast a change of
        // the configuration.
        if (tceConfiguration(button) == u"TCE")
            LaunchTCE(button.code);
        break;
    case ButtonAction::ExternalImaging:
        LaunchExternalImaging();
        break;
    case ButtonAction::Dexis: {
        const ApplicationObject* app = goApp();
        // Without an application object the patient id passed is 0.
        LaunchDexis(app ? app->inCurrentPatientId() : 0);
        break;
    }
    case ButtonAction::Notify:
        notify(button);
        break;
    case ButtonAction::ImageFolder: {
        // A folder that cannot be named is one that does not exist.
        const Result<QString> folder = activeSubmitterImagesFolder();
        OpenFolderInExplorer(folder ? *folder : QString());
        break;
    }
    // With no default label, a compiler that checks enum switches can point out a newly added
    // action that has no case.
    case ButtonAction::Exit:
    case ButtonAction::None:
        break;
    }
}

} // namespace tt::suite
