#pragma once

#include "platform/core/Value.h"
#include "programs/common/SettingsKeys.h"

#include <QString>

#include <optional>
#include <span>

namespace tt {

// The settings store: string settings in the application, workstation and user INI files of
// the program folder (folders().gcStartupFolder). Every call goes to the file (no cache), so
// another program's or workstation's change is seen by the next read.
//
// A read that finds no value (empty, or only blanks, tabs, CR and LF) while its default is
// not empty in that sense writes the default back through the matching write and returns it;
// otherwise it returns the value read. A missing file is first created: the application and
// workstation INI with the line "[" + section + "]", the user INI with "[USER_SETTINGS]",
// "DEFAULT_PATIENT_STATUS=1" and "DEFAULT_LOCATION=1". A write of a value that is not text
// does nothing and creates no file. A default that is not text counts as no default.
//
// The application INI is named by the INI-name argument when it is text (taken as it
// stands), else by the application object's icAppName. Without both the file cannot be
// named: a read returns its default and a write does nothing, neither touching any file.
//
// The store reports nothing: failures (a folder that cannot be written, a lock that does not
// come, a value with a line break, which would start another key) leave the file as it was
// and go to the diagnostic log "tt.programs.settings" without the value.
QString GetAppSetting(const QString& section, const QString& key, const Value& defaultValue = Value(),
                      const Value& iniName = Value());
void SetAppSetting(const QString& section, const QString& key, const Value& value,
                   const Value& iniName = Value());

QString GetWorkStationSetting(const QString& section, const QString& key,
                              const Value& defaultValue = Value());
void SetWorkStationSetting(const QString& section, const QString& key, const Value& value);

QString GetUserSetting(const QString& key, const Value& defaultValue = Value());
void SetUserSetting(const QString& key, const Value& value);

// The machine part of the network identity: the text before " #"; empty without a "#".
QString workstationName();

// File paths the store uses (for the Settings page and for tests). The application INI has
// no path without a text INI name and without an application object.
std::optional<QString> appIniPath(const Value& iniName = Value());
QString workstationIniPath();
QString userIniPath();

// A listed setting read with its listed default (none when it has none), from the file it
// belongs to; iniName names the application INI as for GetAppSetting and is ignored for the
// other files.
QString readSetting(const keys::SettingKey& key, const Value& iniName = Value());
// The same with a default given by the reader (GPGPATH, or a reader that gives another).
QString readSettingWithDefault(const keys::SettingKey& key, const Value& defaultValue,
                               const Value& iniName = Value());
void writeSetting(const keys::SettingKey& key, const Value& value, const Value& iniName = Value());

// A listed setting and the default its reader gives.
struct SettingRead
{
    const keys::SettingKey* key;
    Value defaultValue;

    // With the listed default (none when it has none).
    static SettingRead listed(const keys::SettingKey& key);
};
// Reads the settings as readSettingWithDefault would, one after the other, but every file
// they lie in is created, when missing, and given the defaults written back in one locked
// write: the files come out byte for byte as that run of single reads leaves them, with one
// replacement of each file instead of one per key. A file made here holds defaults only and
// is not waited for on the disk (ini::seedProfile). The values read are not returned.
void readSettingsTogether(std::span<const SettingRead> reads, const Value& iniName = Value());

} // namespace tt
