#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"

#include <QHash>
#include <QStringList>

namespace tt::data {

class DataSession;

// What an attached schema holds: its objects by "type:name" (the name in lower case), each
// with its statement.
using SchemaObjects = QHash<QString, QString>;

[[nodiscard]] Result<SchemaObjects> readSchemaObjects(DataSession& session, const QString& schemaName);

// Brings the tables of an attached schema up to a definition: creates missing tables with
// their tags and views, adds missing fields. Looks first and writes only when something is
// missing, so a file nobody may write still opens when it is complete. Two sessions doing
// this at once are serialised by the write lock. `seen`, the schema's objects as the caller
// has just read them in this session, spares the first look.
[[nodiscard]] Status applySchema(DataSession& session, const QString& schemaName,
                                 const std::vector<TableSchema>& tables, const SchemaObjects* seen = nullptr);

// The tables of the definition that the schema's objects lack.
QStringList missingTables(const SchemaObjects& objects, const std::vector<TableSchema>& tables);

// The statements that would bring the schema up to the definition (empty when it is).
[[nodiscard]] Result<QStringList> plannedSchemaChanges(DataSession& session, const QString& schemaName,
                                                       const std::vector<TableSchema>& tables);

} // namespace tt::data
