/*
 * Keeps one process-wide set of product switches and one replaceable notification check, each
 * created on first use.
 */
#include "suite/ProductGlobals.h"

#include <utility>

namespace tt::suite {

ProductGlobals& productGlobals()
{
    static ProductGlobals globals;
    return globals;
}

namespace {
ErxNotificationCheck& installedCheck()
{
    static ErxNotificationCheck check;
    return check;
}
} // namespace

// Returns the previous check, so a caller can restore it.
ErxNotificationCheck setErxNotificationCheck(ErxNotificationCheck check)
{
    return std::exchange(installedCheck(), std::move(check));
}

const ErxNotificationCheck& erxNotificationCheck()
{
    return installedCheck();
}

} // namespace tt::suite
