#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"

#include <QStringList>

namespace tt::data {

class DataSession;

// Brings the tables of an attached schema up to a definition: creates missing tables with
// their tags and views, adds missing fields. Looks first and writes only when something is
// missing, so a file nobody may write still opens when it is complete. Two sessions doing
// this at once are serialised by the write lock.
[[nodiscard]] Status applySchema(DataSession& session, const QString& schemaName,
                                 const std::vector<TableSchema>& tables);

// The tables of the definition that the attached schema lacks.
[[nodiscard]] Result<QStringList> missingTables(DataSession& session, const QString& schemaName,
                                                const std::vector<TableSchema>& tables);

// The statements that would bring the schema up to the definition (empty when it is).
[[nodiscard]] Result<QStringList> plannedSchemaChanges(DataSession& session, const QString& schemaName,
                                                       const std::vector<TableSchema>& tables);

} // namespace tt::data
