#include "programs/common/SeedSettings.h"

#include "programs/common/Globals.h"
#include "programs/common/SettingsKeys.h"
#include "programs/common/SettingsStore.h"

namespace tt {

void SeedSettings()
{
    const Value iniName(folders().gcIniFileName);
    for (const keys::SettingKey* key : {&keys::Zip, &keys::Crypt, &keys::Ftp, &keys::Mail})
        readSetting(*key, iniName);
    readSettingWithDefault(keys::GpgPath, keys::startupGpgPath(), iniName);

    for (const keys::SettingKey* key : {&keys::ComPort, &keys::DataBits, &keys::StopBits, &keys::Parity})
        readSetting(*key);
    readSettingWithDefault(keys::InitString, keys::kInitStringSeed);
}

} // namespace tt
