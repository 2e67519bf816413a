#pragma once

#include "communications/SessionPrograms.h"

namespace tt::comm {

// The FTP session program of ExpressLane Medical Solutions, registered as "emsftpsession2".
// In one run, of up to three attempts: each claim file zipped alone and sent, the images
// zipped together and sent, the finished flag file sent into the upload folder when
// anything went, the customer's confirmation, status and weekly status reports fetched into
// the InBox (and deleted on the server once the local copy is complete), the session log
// kept in the log folder, the sent files archived or deleted by the two archive flags, and
// a summary shown. Two empty collections without tlReceiveFiles make a connection test of
// one attempt. Esc in the status window ends the session after the step under way.
void emsftpsession2(const FtpSessionArgs& args, SessionContext& context);

} // namespace tt::comm
