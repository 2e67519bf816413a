#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tt::suite {

// What a product toolbar's button does when clicked.
enum class ButtonAction {
    Console,         // LaunchApp with the console id (argument)
    DerivedConsole,  // LaunchApp with the application code's first three letters + the suffix (argument)
    Tce,             // LaunchTCE with the code, when the practice configuration key (argument) is "TCE"
    ExternalImaging, // LaunchExternalImaging
    Dexis,           // LaunchDexis
    Notify,          // the notifier program (argument), with the active practice id when asked
    ImageFolder,     // opens the submitter's images folder
    Exit,            // the main menu's File entry with access key X
    None,
};

// When a TCE or imaging button shows itself.
enum class ButtonShown {
    Always,
    EveryRefresh, // decided again by every refresh of the toolbar
    AtCreation,   // decided once when the toolbar is made
};

struct ToolbarButton
{
    QString name;
    QString picture;
    QString tooltip;
    ButtonAction action = ButtonAction::None;
    QString argument;
    QString code; // the TCE launcher's code
    bool withPracticeId = false;
    ButtonShown shown = ButtonShown::Always;
};

struct ToolbarDefinition
{
    QString className;
    QString caption;
    bool fixed = false;      // cannot be moved, no control box
    bool storesDock = false; // writes MAIN_TOOLBAR_DOCK_POSITION after each dock
    std::vector<ToolbarButton> buttons;
};

// The six product toolbars by class name ("tdd_toolbar", ...), ignoring case; null for
// another name.
const ToolbarDefinition* toolbarDefinition(const QString& className);
QStringList toolbarClassNames();

// The console id of a derived-console button: the application code's first three letters
// and the suffix ("TLCMS", "_IM" gives "TLC_IM").
QString derivedConsoleId(const QString& appName, const QString& suffix);
// A TCE button shows when its practice configuration value is "TCE" and the TCE interface
// is on.
bool tceButtonShown(const QString& configValue, bool tceInterface);

// The submitter's images folder: gcCMSPath + "CMSIncoming/ClientData/" + the trimmed
// submitter number + "/IMAGES/". An empty gcCMSPath, or a number that is not one plain
// folder name, is an error (the folder "does not exist").
[[nodiscard]] Result<QString> submitterImagesFolder(const QString& cmsPath, const QString& submitterNumber);

} // namespace tt::suite
