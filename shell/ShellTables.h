#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"

#include <QString>

namespace tt::data {
class Database;
class DataSession;
class WorkArea;
} // namespace tt::data

namespace tt::shell {

// The shell's tables in the application data folder. The shell itself never creates them:
// an installation does (a product's set-up, the tests).
//
// AppInfo: a free table "AppInfo.db": ConfigKey C(50), Value C(254), tag Key on the
// upper-case key.
// Security: the database "Security.db": Users (tag Users01), Usr2Grp (ByUser, ByGroup on the
// group then the user), Groups (ById), Items (ById), Rights (ByItem, ByUsrGrp), QLSApps
// (AppId C(20), Available L, DownMesg M, File2Run C(128); tags AppId and QLSA01 on the
// upper-case id) and our own LoginFailures (UserId C(4), nFailures N(3), tLastFailure T).
// MastMenu: a free table "MastMenu.db", tag MM01 on MENUID, MENUTYPE, POPUP, POPUPORDER.
const data::TableSchema& appInfoSchema();
const data::DatabaseSchema& securitySchema();
const data::TableSchema& mastMenuSchema();
QString appInfoPath(const QString& dataFolder);
QString securityPath(const QString& dataFolder);
QString mastMenuPath(const QString& dataFolder);

// Opens Security shared into the session (or finds it open there), never making the file
// nor a table the installation makes; only LoginFailures is added when missing.
[[nodiscard]] Result<data::Database*> openSecurityDatabase(data::DataSession& session,
                                                           const QString& dataFolder);

// MastMenu in the default session with order MM01, opened shared from the data folder when
// it is not open there; null when the file is missing or cannot be opened.
data::WorkArea* openMastMenu(const QString& dataFolder);

// Makes what is missing of AppInfo, Security and MastMenu, with the row "SYSTEM" available
// when QLSApps has none.
[[nodiscard]] Status installShellTables(const QString& dataFolder);

} // namespace tt::shell
