#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt::suite {

// The products' main menus as a first start installs them in MastMenu: for each menu id that
// has no rows yet, the menu bar and its File menu with the Exit entry (access key X) that the
// toolbars' Exit button chooses. Rows already there are left as they are.
[[nodiscard]] Status installProductMenus(const QString& dataFolder);

// The products' main toolbar rows: TD_D_TB names tdd_toolbar, TL_D_TB tld_toolbar and
// TL_CMS_TB tld_cms_toolbar; an id that has a row already is left as it is.
[[nodiscard]] Status addToolbarRows(const QString& dataFolder);

// The menu commands those rows name: "EXIT" ends the application.
void registerProductMenuCommands();

} // namespace tt::suite
