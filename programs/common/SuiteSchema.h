#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"

#include <QString>

namespace tt {

// The suite's databases, as far as the library's procedures use them: the common database
// QLSCommon (practices, key counters, pre-defined texts, the site's mail server) in the data
// folder, one practice database "Practice" per practice in gcPracPath + "Practice<id>/", and
// the free table DBLOCATE in the program folder naming where each database lies. Opening an
// existing file adds what this catalogue has and the file lacks, so it can grow.
const data::DatabaseSchema& commonSchema();
const data::DatabaseSchema& practiceSchema();
// The dental common database "DentalCommon" in gcDentalDataPath.
const data::DatabaseSchema& dentalCommonSchema();
const data::TableSchema& dbLocateSchema();
// The catalogue's schema of a database by name ("QLSCOMMON", "Practice"), ignoring case;
// nullptr for a database it does not know.
const data::DatabaseSchema* suiteDatabaseSchema(const QString& name);

// gcDefaultDataPath + "QLSCommon.db".
QString commonDatabasePath();
// gcDentalDataPath + "DentalCommon.db".
QString dentalCommonDatabasePath();
// gcPracPath + "Practice<id>/" and the database in it; an error while gcPracPath is empty.
[[nodiscard]] Result<QString> practiceFolder(int practiceId);
[[nodiscard]] Result<QString> practiceDatabasePath(int practiceId);
// gcStartupFolder + "DBLOCATE.db".
QString dbLocatePath();

// Create a missing database (and its folder) for the suite's start-up and for tests; a file
// that is there is only brought up to the catalogue. The procedures themselves never create
// a database.
[[nodiscard]] Status ensureCommonDatabase();
[[nodiscard]] Status ensureDentalCommonDatabase();
[[nodiscard]] Status ensurePracticeDatabase(int practiceId);

// Widths the catalogue gives, which callers cutting values need.
inline constexpr int kTableNameWidth = 20; // TableKeys.TableName
inline constexpr int kDbNameWidth = 20;    // DBLOCATE.DBName

} // namespace tt
