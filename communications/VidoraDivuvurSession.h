#pragma once

#include "communications/SessionPrograms.h"

namespace tt::comm {

// The FTP session program of Vidora Divuvur, registered as "cmftpsession2". As the
// ExpressLane program, with these differences: each claim file is sent encrypted (GnuPG
// ".PGP" to the key "Vidora Divuvur" when ENCRYPTION/PGP begins with "Y", else AES ".EF"
// with the claim file's name as pass phrase), the encrypted copy checked before and deleted
// after its upload; images are never sent and stay in the OutBox; passive mode comes from
// FTP_SETTINGS/PASSIVE; the remote folder goes back to the top before the download folder
// is entered; no flag file; sent claim files are always archived.
void cmftpsession2(const FtpSessionArgs& args, SessionContext& context);

} // namespace tt::comm
