#pragma once

#include "shell/base_app.h"

#include <QStringList>

namespace tt::shell {

// The test product: "Shell Demo", code "DEMO", the main window std_main_form, no splash.
class demo_app : public base_app
{
    Q_OBJECT
public:
    explicit demo_app(QObject* parent = nullptr);

    // A step of the application object that always fails with the number (--raise).
    void failingStep(int number);
};

// The demo's start: tt_shell_demo <folder> [--init] [--raise <n>]. The folder becomes the
// current folder and gcStartupFolder, its DATA/ the data folder and the common database
// there the site database; --init installs AppInfo, Security (SYSTEM available) and
// QLSCommon first. Then Init, goApp, the periodic check on, and (once the loop runs) the
// failing step when asked. False when the start-up was refused or the arguments are wrong;
// the application is then gone.
struct DemoOptions
{
    QString folder;
    bool init = false;
    std::optional<int> raise;
};
std::optional<DemoOptions> demoOptions(const QStringList& arguments);
[[nodiscard]] bool startDemo(demo_app& app, const DemoOptions& options);

} // namespace tt::shell
