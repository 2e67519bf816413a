#pragma once

#include <QString>

#include <optional>

namespace tt::os {

// The runtime's network identity: "<machine name> # <user name>".
QString networkIdentity();
// Replaces the identity (tests, or a site that wants a fixed name); nullopt restores the real one.
void setNetworkIdentity(std::optional<QString> identity);

} // namespace tt::os
