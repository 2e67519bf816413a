#include "programs/common/SettingsStore.h"

#include "platform/core/Text.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/ProfileFile.h"
#include "platform/os/NetworkIdentity.h"
#include "programs/common/AppObject.h"
#include "programs/common/Globals.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <vector>

namespace tt {

namespace {

Q_LOGGING_CATEGORY(lcSettings, "tt.programs.settings")

QString userSection()
{
    return QString::fromLatin1(keys::kUserSection);
}

QString defaultText(const Value& defaultValue)
{
    return defaultValue.asText().value_or(QString());
}

// The first content of a new application or workstation INI: the section of the call.
Result<QByteArray> sectionFileContent(const QString& section)
{
    ini::IniFile doc;
    if (auto added = doc.addSection(section); !added)
        return tl::unexpected(added.error());
    return doc.toBytes();
}

Result<QByteArray> userFileContent()
{
    ini::IniFile doc;
    const QString seed = QString::fromLatin1(keys::kUserFileSeed);
    for (const keys::SettingKey* key : {&keys::DefaultPatientStatus, &keys::DefaultLocation}) {
        if (auto set = doc.setValue(userSection(), key->key(), seed); !set)
            return tl::unexpected(set.error());
    }
    return doc.toBytes();
}

void warn(const QString& file, const QString& section, const QString& key, const Error& error)
{
    // Names quoted, so that one holding a line break cannot split the log line.
    qCWarning(lcSettings) << "cannot use setting" << section << key << "of" << file << ":" << error.message;
}

// Creates a missing file with its first content. The lock taken by createFileIfMissing makes
// the check and the creation one step for every process that writes the file. False when
// the file is still missing.
bool ensureFile(const QString& file, const QString& section, const QString& key,
                const Result<QByteArray>& firstContent)
{
    if (QFileInfo::exists(file))
        return true;
    if (!firstContent) {
        warn(file, section, key, firstContent.error());
        return false;
    }
    if (auto created = ini::createFileIfMissing(file, *firstContent); !created) {
        warn(file, section, key, created.error());
        return false;
    }
    return true;
}

// Steps 3 to 5 of every read; writeBack is the matching write.
template <typename WriteBack>
QString readFrom(const QString& file, const QString& section, const QString& key, const Value& defaultValue,
                 const Result<QByteArray>& firstContent, WriteBack writeBack)
{
    ensureFile(file, section, key, firstContent);
    const QString stored = ini::readProfileString(file, section, key);
    const QString fallback = defaultText(defaultValue);
    if (isBlank(stored) && !isBlank(fallback)) {
        writeBack(fallback);
        return fallback;
    }
    return stored;
}

void writeTo(const QString& file, const QString& section, const QString& key, const Value& value,
             const Result<QByteArray>& firstContent)
{
    const std::optional<QString> text = value.asText();
    if (!text)
        return;
    // A file that could not get its first content gets no entry either.
    if (!ensureFile(file, section, key, firstContent))
        return;
    if (auto written = ini::writeProfileString(file, section, key, *text); !written)
        warn(file, section, key, written.error());
}

void warnNoAppIni(const QString& section, const QString& key)
{
    qCWarning(lcSettings) << "no INI name and no application object for setting" << section << key;
}

// The file a listed setting lies in; none for the application INI that cannot be named.
std::optional<QString> fileOf(const keys::SettingKey& key, const Value& iniName)
{
    switch (key.file) {
    case keys::SettingsFile::Application:
        return appIniPath(iniName);
    case keys::SettingsFile::Workstation:
        return workstationIniPath();
    case keys::SettingsFile::User:
        return userIniPath();
    }
    return std::nullopt;
}

Result<QByteArray> firstContentFor(const keys::SettingKey& key)
{
    return key.file == keys::SettingsFile::User ? userFileContent() : sectionFileContent(key.section());
}

} // namespace

QString workstationName()
{
    const QString identity = os::networkIdentity();
    const qsizetype hash = identity.indexOf(u'#');
    if (hash < 0)
        return {};
    return trimBlanks(identity.left(hash));
}

std::optional<QString> appIniPath(const Value& iniName)
{
    if (const std::optional<QString> name = iniName.asText())
        return folders().gcStartupFolder + *name + QStringLiteral(".INI");
    if (const ApplicationObject* app = goApp())
        return folders().gcStartupFolder + app->icAppName() + QStringLiteral(".INI");
    return std::nullopt;
}

QString workstationIniPath()
{
    return folders().gcStartupFolder + workstationName() + QStringLiteral("_SETTINGS.INI");
}

QString userIniPath()
{
    const ApplicationObject* app = goApp();
    const QString user = app ? trimBlanks(app->currentUserId()) : workstationName();
    return folders().gcStartupFolder + user + QStringLiteral("_USER_SETTINGS.INI");
}

QString GetAppSetting(const QString& section, const QString& key, const Value& defaultValue,
                      const Value& iniName)
{
    const std::optional<QString> file = appIniPath(iniName);
    if (!file) {
        warnNoAppIni(section, key);
        return defaultText(defaultValue);
    }
    return readFrom(*file, section, key, defaultValue, sectionFileContent(section),
                    [&](const QString& fallback) { SetAppSetting(section, key, fallback, iniName); });
}

void SetAppSetting(const QString& section, const QString& key, const Value& value, const Value& iniName)
{
    if (!value.isText())
        return;
    const std::optional<QString> file = appIniPath(iniName);
    if (!file) {
        warnNoAppIni(section, key);
        return;
    }
    writeTo(*file, section, key, value, sectionFileContent(section));
}

QString GetWorkStationSetting(const QString& section, const QString& key, const Value& defaultValue)
{
    return readFrom(workstationIniPath(), section, key, defaultValue, sectionFileContent(section),
                    [&](const QString& fallback) { SetWorkStationSetting(section, key, fallback); });
}

void SetWorkStationSetting(const QString& section, const QString& key, const Value& value)
{
    if (!value.isText())
        return;
    writeTo(workstationIniPath(), section, key, value, sectionFileContent(section));
}

QString GetUserSetting(const QString& key, const Value& defaultValue)
{
    return readFrom(userIniPath(), userSection(), key, defaultValue, userFileContent(),
                    [&](const QString& fallback) { SetUserSetting(key, fallback); });
}

void SetUserSetting(const QString& key, const Value& value)
{
    if (!value.isText())
        return;
    writeTo(userIniPath(), userSection(), key, value, userFileContent());
}

QString readSetting(const keys::SettingKey& key, const Value& iniName)
{
    return readSettingWithDefault(key, key.hasDefault() ? Value(key.defaultValue()) : Value(), iniName);
}

QString readSettingWithDefault(const keys::SettingKey& key, const Value& defaultValue, const Value& iniName)
{
    switch (key.file) {
    case keys::SettingsFile::Application:
        return GetAppSetting(key.section(), key.key(), defaultValue, iniName);
    case keys::SettingsFile::Workstation:
        return GetWorkStationSetting(key.section(), key.key(), defaultValue);
    case keys::SettingsFile::User:
        return GetUserSetting(key.key(), defaultValue);
    }
    return {};
}

void writeSetting(const keys::SettingKey& key, const Value& value, const Value& iniName)
{
    switch (key.file) {
    case keys::SettingsFile::Application:
        SetAppSetting(key.section(), key.key(), value, iniName);
        return;
    case keys::SettingsFile::Workstation:
        SetWorkStationSetting(key.section(), key.key(), value);
        return;
    case keys::SettingsFile::User:
        SetUserSetting(key.key(), value);
        return;
    }
}

SettingRead SettingRead::listed(const keys::SettingKey& key)
{
    return {&key, key.hasDefault() ? Value(key.defaultValue()) : Value()};
}

void readSettingsTogether(std::span<const SettingRead> reads, const Value& iniName)
{
    // The reads of each file, in their order; files in the order first read.
    std::vector<std::pair<QString, std::vector<const SettingRead*>>> files;
    for (const SettingRead& read : reads) {
        const std::optional<QString> file = fileOf(*read.key, iniName);
        if (!file) {
            warnNoAppIni(read.key->section(), read.key->key());
            continue;
        }
        auto it = std::find_if(files.begin(), files.end(), [&](const auto& f) { return f.first == *file; });
        if (it == files.end())
            it = files.insert(files.end(), {*file, {}});
        it->second.push_back(&read);
    }

    for (const auto& [file, fileReads] : files) {
        const keys::SettingKey& first = *fileReads.front()->key;
        const Status updated = ini::seedProfile(file, [&](ini::IniFile& doc) -> Status {
            // Under the file's lock: a missing file starts as the first single read makes it.
            if (!QFileInfo::exists(file)) {
                const Result<QByteArray> content = firstContentFor(first);
                if (!content)
                    return tl::unexpected(content.error());
                doc = ini::IniFile::fromBytes(*content);
            }
            for (const SettingRead* read : fileReads) {
                const QString section = read->key->section();
                const QString key = read->key->key();
                const QString fallback = defaultText(read->defaultValue);
                if (!isBlank(doc.value(section, key).value_or(QString())) || isBlank(fallback))
                    continue;
                if (auto set = doc.setValue(section, key, fallback); !set)
                    warn(file, section, key, set.error());
            }
            return {};
        });
        if (!updated)
            warn(file, first.section(), first.key(), updated.error());
    }
}

} // namespace tt
