#pragma once

#include "libs/common/base_custom.h"
#include "platform/core/Error.h"

#include <QString>

#include <utility>
#include <vector>

namespace tt::shell {

// The application object's environment (oEnvironment): one property per runtime setting,
// named after the setting with "_env", holding the rest of the setting's command
// ("century_env" = "ON", "date_env" = "TO AMERICAN"). Created first by the start-up, it
// applies them all; a setting it cannot apply refuses it.
//
// No setting runs as a command: each name has its typed rule. century, date, decimals,
// exclusive and reprocess are applied (RuntimeSettings, and the default data session's date
// entry); deleted, exact, near and null are accepted only as the suite has them (ON, OFF,
// OFF, OFF), which is how this runtime works; the old screen's settings are checked for
// their form; any other name fails.
class base_environment : public fw::base_custom
{
    Q_OBJECT
public:
    explicit base_environment(QObject* parent = nullptr);

    // Applies every setting property; false when any failed (the others are still applied).
    bool SetEnv();
    // The value of the property lcEnvSetting + "_env" (names ignoring case); empty text when
    // there is no such property.
    QString GetDefaultSetting(const QString& lcEnvSetting) const;
    // Applies the stored value of that setting again; false when there is no such property
    // or it cannot be applied. The value argument is not used.
    bool SetDefaultSetting(const QString& lcEnvSetting, const QString& lcValue = {});
    // Runs SetEnv; false refuses the object.
    bool Init() override;

    // The setting properties in order: name ("century_env") and value.
    const std::vector<std::pair<QString, QString>>& settings() const { return m_settings; }
    // Sets a setting property, adding it when missing (a product class or a test).
    void setSetting(const QString& propertyName, const QString& value);

    // Checks and applies one setting (name without "_env").
    [[nodiscard]] static Status applySetting(const QString& setting, const QString& value);

private:
    std::vector<std::pair<QString, QString>> m_settings;
};

} // namespace tt::shell
