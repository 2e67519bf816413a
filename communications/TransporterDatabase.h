#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"

#include <QString>

namespace tt::data {
class DataSession;
class Database;
} // namespace tt::data

namespace tt::comm {

// The program's own database: one container in the data folder holding ChInfo, SiteInfo,
// Batches, States, Lookups, SpecCodes, Providers and ProviderIds.
const data::DatabaseSchema& transporterSchema();

// gcDefaultDataPath + "Transporter.db".
QString transporterDatabasePath();

// A window opened without the start-up still finds its data folder: the folder globals of
// the current folder are set when no data folder is.
void useCurrentFolderWhenNoDataFolder();

// Creates the database with its installed rows when the data folder has none, or has a file
// of that name without a single table (an empty file). It is built under a temporary name
// and put in place whole, so a failed or interrupted first start never leaves a half-filled
// database, and a database that is there is left as it is. A database that lacks some of
// the eight tables is an error naming them: making them anew would restart the batch
// numbers and lose the records silently. A file that is no database is an error too.
[[nodiscard]] Status ensureTransporterDatabase();

// Builds a new database file at path with the schema and the installed rows, synced. The
// program's build makes its template with it: a first start copies that template (the
// resource kTemplateDatabaseResource) and builds only where a program carries none.
[[nodiscard]] Status buildTransporterDatabase(const QString& path);
inline const QString kTemplateDatabaseResource = QStringLiteral(":/transporter-template/Transporter.db");

// Opens the database into a session (creating it first when missing).
[[nodiscard]] Result<data::Database*> openTransporter(data::DataSession& session);

// Widths of the password fields as stored: their protected form is longer than the text
// the user types (kPasswordInputWidth).
inline constexpr int kPasswordInputWidth = 40;

} // namespace tt::comm
