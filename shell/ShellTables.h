#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"

#include <QString>

namespace tt::shell {

// The shell's tables in the application data folder. The shell itself never creates them:
// an installation does (a product's set-up, the tests).
//
// AppInfo: a free table "AppInfo.db": ConfigKey C(50), Value C(254), tag Key on the
// upper-case key.
// Security: the database "Security.db", here with QLSApps alone: AppId C(20), Available L,
// DownMesg M, File2Run C(128); tags AppId and QLSA01 on the upper-case id.
const data::TableSchema& appInfoSchema();
const data::DatabaseSchema& securitySchema();
QString appInfoPath(const QString& dataFolder);
QString securityPath(const QString& dataFolder);

// Makes what is missing of AppInfo and of Security, with the row "SYSTEM" available when
// QLSApps has none.
[[nodiscard]] Status installShellTables(const QString& dataFolder);

} // namespace tt::shell
