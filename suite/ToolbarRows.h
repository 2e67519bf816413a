#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt::suite {

// The products' main toolbar rows of MastMenu: TD_D_TB names tdd_toolbar, TL_D_TB
// tld_toolbar and TL_CMS_TB tld_cms_toolbar. Adds those whose id has no row yet; a row the
// installation already holds is left as it is.
[[nodiscard]] Status addToolbarRows(const QString& dataFolder);

} // namespace tt::suite
