#pragma once

#include "platform/core/Value.h"

#include <QString>

namespace tt {

// The settings store: string settings in the application, workstation and user INI files of
// the program folder (folders().gcStartupFolder). Every call goes to the file; a read writes
// its default back when the stored value is empty. A value or INI name that is not text is
// treated as the behaviour asks: a write of a non-text value does nothing; a non-text INI name
// falls back to the application object's code.
QString GetAppSetting(const QString& section, const QString& key, const Value& defaultValue = Value(),
                      const Value& iniName = Value());
void SetAppSetting(const QString& section, const QString& key, const Value& value, const Value& iniName = Value());

QString GetWorkStationSetting(const QString& section, const QString& key, const Value& defaultValue = Value());
void SetWorkStationSetting(const QString& section, const QString& key, const Value& value);

QString GetUserSetting(const QString& key, const Value& defaultValue = Value());
void SetUserSetting(const QString& key, const Value& value);

// The machine part of the network identity: the text before " #"; empty without a "#".
QString workstationName();

// File paths the store uses (for the Settings page and for tests).
QString appIniPath(const Value& iniName = Value());
QString workstationIniPath();
QString userIniPath();

} // namespace tt
