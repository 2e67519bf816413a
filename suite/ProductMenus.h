#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt::suite {

// The products' main menus as a first start installs them in MastMenu: for each menu id that
// has no rows yet, the menu bar and its File menu with the Exit entry (access key X) that the
// toolbars' Exit button chooses. Rows already there are left as they are.
[[nodiscard]] Status installProductMenus(const QString& dataFolder);

// The menu commands those rows name: "EXIT" ends the application.
void registerProductMenuCommands();

} // namespace tt::suite
