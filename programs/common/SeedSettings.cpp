#include "programs/common/SeedSettings.h"

#include "programs/common/Globals.h"
#include "programs/common/SettingsKeys.h"
#include "programs/common/SettingsStore.h"

#include <vector>

namespace tt {

void SeedSettings()
{
    SeedSettings({});
}

void SeedSettings(std::span<const SettingRead> more)
{
    // One write per file on a first start, rather than one per key.
    std::vector<SettingRead> reads{
        SettingRead::listed(keys::Zip),
        SettingRead::listed(keys::Crypt),
        SettingRead::listed(keys::Ftp),
        SettingRead::listed(keys::Mail),
        {&keys::GpgPath, Value(keys::startupGpgPath())},
        SettingRead::listed(keys::ComPort),
        SettingRead::listed(keys::DataBits),
        SettingRead::listed(keys::StopBits),
        SettingRead::listed(keys::Parity),
        {&keys::InitString, Value(QString::fromLatin1(keys::kInitStringSeed))},
    };
    reads.insert(reads.end(), more.begin(), more.end());
    readSettingsTogether(reads, Value(folders().gcIniFileName));
}

} // namespace tt
