#pragma once

#include "libs/common/ui/ql_console_utility.h"

namespace tt::suite {

// The base of a console's utility windows: on loading, the user's rights are loaded (so
// that controls can ask for field rights as they are made) and the suite's databases can be
// opened in the window's data session. Closing the window closes its console.
class std_console_utility : public fw::ql_console_utility
{
    Q_OBJECT
public:
    using ql_console_utility::ql_console_utility;

    // QLSCommon from gcDefaultDataPath (with or without an application object).
    bool opencommon();
    // DentalCommon from gcDentalDataPath.
    bool opendentalcommon();
    // The active practice's row of Practice (practice 1 without an application object) and
    // its database; a second call reuses the open Practice.
    bool openpractice();

protected:
    bool Load() override;
};

} // namespace tt::suite
