#pragma once

#include <QString>

namespace tt::shell {

// The runtime settings a suite product's environment object applies (base_environment):
// those that change what the program does. Settings of the old runtime's screen have no
// counterpart and are only checked.
struct RuntimeSettings
{
    bool century = true;                       // dates with four-digit years
    QString date = QStringLiteral("AMERICAN"); // the order of day, month and year in dates
    int decimals = 2;                          // decimal places of computed results
    bool exclusive = false;                    // tables open exclusively unless told otherwise
    int reprocess = 0;                         // lock attempts; 0: the runtime's default
};

RuntimeSettings& runtimeSettings();

} // namespace tt::shell
