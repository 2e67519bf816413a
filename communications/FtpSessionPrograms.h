#pragma once

#include "communications/SessionPrograms.h"

namespace tt::comm {

// Registers the two FTP session programs, "emsftpsession2" (ExpressLane Medical Solutions)
// and "cmftpsession2" (Vidora Divuvur), in the registry. The program does it at start.
void registerFtpSessionPrograms(SessionProgramRegistry& registry = sessionPrograms());

} // namespace tt::comm
