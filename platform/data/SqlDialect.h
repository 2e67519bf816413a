#pragma once

#include "platform/data/Schema.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlError;

namespace tt::data {

// Everything the layer says to the engine that is not plain portable SQL, in one place.
// This is the SQLite form (Qt's QSQLITE driver); another Qt SQL engine replaces this file.
//
// Storage model: each table is stored as "<name>__data" with three columns of its own
// (record number, deleted mark, row version) besides the fields, and read by everyone
// else through a view "<name>" that hides marked rows and those columns. A session's
// connection opens no file itself; each database file is attached under a schema name,
// and cursors live in the connection's TEMP schema.
class SqlDialect
{
public:
    static QString driverName();
    static QString sessionDatabaseName();
    static QString connectOptions(int busyTimeoutMs);
    // How long a statement of the connection waits for a lock another one holds.
    static QString busyTimeoutSql(int ms);

    static QString recnoColumn();
    static QString deletedColumn();
    static QString versionColumn();
    static QString cursorSchema();

    static QString quote(const QString& identifier);
    static QString qualified(const QString& schema, const QString& object);
    static QString storedTableName(const QString& table);
    static QString indexName(const QString& table, const QString& tag);
    static QString supportIndexName(const QString& table, const QStringList& fields);

    // DDL for one table: the stored table, its tag indexes and its view.
    static QString createTableSql(const QString& schema, const TableSchema& table);
    // The text sqlite_master holds for a stored table made by createTableSql.
    static QString storedCreateTableSql(const TableSchema& table);
    static QString createIndexSql(const QString& schema, const TableSchema& table, const IndexTag& tag);
    static QString createSupportIndexSql(const QString& schema, const QString& table,
                                         const QStringList& fields);
    static QString createViewSql(const QString& schema, const TableSchema& table);
    static QString dropViewSql(const QString& schema, const QString& table);
    static QString dropTableSql(const QString& schema, const QString& table);
    static QString addColumnSql(const QString& schema, const QString& table, const FieldDef& field);
    // One bound value: the table name. Yields a row when the stored table exists.
    static QString tableExistsSql(const QString& schema);
    // Two bound values: table name, schema. Yields the column names.
    static QString tableColumnsSql();

    // One bound value: the file name.
    static QString attachSql(const QString& schema);
    static QString detachSql(const QString& schema);
    // Rollback journal, never WAL: safe when several machines share the file.
    static QString journalModeSql(const QString& schema);
    // A journal kept in memory, for a file nobody else opens until it is complete.
    static QString memoryJournalSql(const QString& schema);
    // The first bytes of a database file, and in them the counter the engine moves at every
    // change of the file's tables (empty for a file that is no database).
    static constexpr qint64 kHeaderSize = 100;
    static QByteArray schemaCounter(const QByteArray& header);
    // Whether a commit to the schema's file waits for the disk (the default) or not.
    static QString synchronousSql(const QString& schema, bool waitForDisk);

    static QString beginWriteSql();
    // A transaction that writes only the session's own temporary tables.
    static QString beginLocalSql();
    static QString commitSql();
    static QString rollbackSql();
    static QString savepointSql();
    static QString releaseSavepointSql();
    static QString rollbackToSavepointSql();

    static QString keyExpression(const KeyPart& part);
    // (e1, e2, ...) compared with (v1, v2, ...) in key order: op is one of < <= > >=.
    // Written so that the engine searches an index on e1 rather than scanning it; appends
    // the values to bind, in the order the text needs them, to `binds`.
    static QString rowCompare(const QStringList& expressions, const QString& op, const QVariantList& values,
                              QVariantList& binds);
    static QString limitClause(); // one bound value
    static QString insertDefaultValuesSql(const QString& qualifiedTable);

    // What the engine's UPPER() makes of a text, so that a sought value matches an
    // upper-cased key exactly as the engine stored it (SQLite folds ASCII letters only).
    static QString upper(const QString& text);

    enum class Failure { Busy, Io, Constraint, Other };
    static Failure classify(const QSqlError& error);

    static QString columnType(const FieldDef& field);
    static QString columnDefault(const FieldDef& field);
    // " NOT NULL DEFAULT <blank>", nothing for a nullable field.
    static QString columnConstraint(const FieldDef& field);
};

} // namespace tt::data
