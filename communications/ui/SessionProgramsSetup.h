#pragma once

namespace tt::comm {

// What the program does at start for its sessions: they open frmComSession as their status
// window, and the FTP session programs and the registration program are registered under
// their names.
void installSessionPrograms();

} // namespace tt::comm
