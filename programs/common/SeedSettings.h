#pragma once

#include "programs/common/SettingsStore.h"

#include <span>

namespace tt {

// The start-up's seeding of the settings files: reads, with their defaults, DLL_SETTINGS
// ZIP, CRYPT, FTP and MAIL and GNUPG_SETTINGS GPGPATH (program folder + "GNUPG/") of the
// application INI named folders().gcIniFileName, then COMM_SETTINGS COM_PORT, DATABITS,
// STOPBITS, PARITY and INIT_STRING of the workstation INI, so that missing keys are written
// with their defaults (INIT_STRING's default counts as none and is never written). The
// values read are not used.
void SeedSettings();
// The same, with more reads of a program's own after these: a file read by both is still
// written once.
void SeedSettings(std::span<const SettingRead> more);

} // namespace tt
