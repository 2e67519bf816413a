#pragma once

#include "platform/core/Value.h"

#include <functional>
#include <optional>

namespace tt::suite {

// The suite products' switches, set by a product's start-up.
struct ProductGlobals
{
    bool glAllowSystemTasks = false;
    bool glERX = false;
    // May be missing or of another kind: the eligibility scan then does not run.
    std::optional<Value> glTrojanEligibility;
};

ProductGlobals& productGlobals();

// The outside e-prescription notification check the system tasks run when glERX is set;
// none is installed here, and then nothing runs.
using ErxNotificationCheck = std::function<void()>;
ErxNotificationCheck setErxNotificationCheck(ErxNotificationCheck check);
const ErxNotificationCheck& erxNotificationCheck();

} // namespace tt::suite
