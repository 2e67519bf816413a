#include "platform/data/SchemaSetup.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/SqlDialect.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tt::data {

Result<SchemaObjects> readSchemaObjects(DataSession& session, const QString& schemaName)
{
    QSqlQuery q(session.connection());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT type, name, sql FROM ") +
                        SqlDialect::qualified(schemaName, QStringLiteral("sqlite_master"));
    if (!q.exec(sql))
        return tl::unexpected(
            sqlFailure(QStringLiteral("Cannot read the tables of %1").arg(schemaName), q.lastError()));
    SchemaObjects objects;
    while (q.next())
        objects.insert(q.value(0).toString() + u':' + q.value(1).toString().toLower(), q.value(2).toString());
    if (q.lastError().isValid())
        return tl::unexpected(
            sqlFailure(QStringLiteral("Cannot read the tables of %1").arg(schemaName), q.lastError()));
    return objects;
}

namespace {

Result<QSet<QString>> existingColumns(DataSession& session, const QString& schemaName, const QString& table)
{
    QSqlQuery q(session.connection());
    q.setForwardOnly(true);
    if (!q.prepare(SqlDialect::tableColumnsSql()))
        return tl::unexpected(
            sqlFailure(QStringLiteral("Cannot read the fields of %1").arg(table), q.lastError()));
    q.addBindValue(SqlDialect::storedTableName(table));
    q.addBindValue(schemaName);
    if (!q.exec())
        return tl::unexpected(
            sqlFailure(QStringLiteral("Cannot read the fields of %1").arg(table), q.lastError()));
    QSet<QString> names;
    while (q.next())
        names.insert(q.value(0).toString().toLower());
    return names;
}

} // namespace

QStringList missingTables(const SchemaObjects& objects, const std::vector<TableSchema>& tables)
{
    QStringList missing;
    for (const TableSchema& t : tables) {
        if (!objects.contains(QStringLiteral("table:") + SqlDialect::storedTableName(t.name).toLower()))
            missing << t.name;
    }
    return missing;
}

namespace {

Result<QStringList> plannedChanges(DataSession& session, const QString& schemaName,
                                   const std::vector<TableSchema>& tables, const SchemaObjects& objects)
{
    auto has = [&](const QString& type, const QString& name) {
        return objects.contains(type + u':' + name.toLower());
    };
    QStringList ddl;
    for (const TableSchema& t : tables) {
        bool viewStale = false;
        const QString tableKey = QStringLiteral("table:") + SqlDialect::storedTableName(t.name).toLower();
        const auto stored = objects.constFind(tableKey);
        if (stored == objects.cend()) {
            ddl << SqlDialect::createTableSql(schemaName, t);
        } else if (*stored != SqlDialect::storedCreateTableSql(t)) {
            // Only a table whose statement is not the one it would be made with now is
            // asked for its fields.
            auto columns = existingColumns(session, schemaName, t.name);
            if (!columns)
                return tl::unexpected(columns.error());
            for (const FieldDef& f : t.fields) {
                if (!columns->contains(f.name.toLower())) {
                    ddl << SqlDialect::addColumnSql(schemaName, t.name, f);
                    viewStale = true;
                }
            }
        }
        for (const IndexTag& tag : t.tags) {
            if (!has(QStringLiteral("index"), SqlDialect::indexName(t.name, tag.name)))
                ddl << SqlDialect::createIndexSql(schemaName, t, tag);
        }
        if (viewStale)
            ddl << SqlDialect::dropViewSql(schemaName, t.name);
        if (viewStale || !has(QStringLiteral("view"), t.name))
            ddl << SqlDialect::createViewSql(schemaName, t);
    }
    return ddl;
}

} // namespace

Result<QStringList> plannedSchemaChanges(DataSession& session, const QString& schemaName,
                                         const std::vector<TableSchema>& tables)
{
    auto objects = readSchemaObjects(session, schemaName);
    if (!objects)
        return tl::unexpected(objects.error());
    return plannedChanges(session, schemaName, tables, *objects);
}

Status applySchema(DataSession& session, const QString& schemaName, const std::vector<TableSchema>& tables,
                   const SchemaObjects* seen)
{
    auto planned = seen ? plannedChanges(session, schemaName, tables, *seen)
                        : plannedSchemaChanges(session, schemaName, tables);
    if (!planned)
        return tl::unexpected(planned.error());
    if (planned->isEmpty())
        return {};
    WriteStep step(session);
    if (auto s = step.begin(); !s)
        return s;
    // Look again under the write lock: another session may have done it meanwhile.
    planned = plannedSchemaChanges(session, schemaName, tables);
    if (!planned)
        return tl::unexpected(planned.error());
    if (auto s = session.execAll(*planned, QStringLiteral("Cannot set up the tables of %1").arg(schemaName));
        !s)
        return s;
    return step.commit();
}

} // namespace tt::data
