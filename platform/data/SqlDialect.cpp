#include "platform/data/SqlDialect.h"

#include <QSqlError>

namespace tt::data {

namespace {

const QString kStoredSuffix = QStringLiteral("__data");

QString fieldList(const TableSchema& table)
{
    QStringList names;
    for (const FieldDef& f : table.fields)
        names << SqlDialect::quote(f.name);
    return names.join(QStringLiteral(", "));
}

QString notDeleted()
{
    return SqlDialect::quote(SqlDialect::deletedColumn()) + QStringLiteral(" = 0");
}

} // namespace

QString SqlDialect::driverName()
{
    return QStringLiteral("QSQLITE");
}

QString SqlDialect::sessionDatabaseName()
{
    return QStringLiteral(":memory:");
}

QString SqlDialect::connectOptions(int busyTimeoutMs)
{
    return QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(busyTimeoutMs);
}

QString SqlDialect::busyTimeoutSql(int ms)
{
    return QStringLiteral("PRAGMA busy_timeout = ") + QString::number(ms);
}

QString SqlDialect::recnoColumn()
{
    return QStringLiteral("tt_recno");
}

QString SqlDialect::deletedColumn()
{
    return QStringLiteral("tt_deleted");
}

QString SqlDialect::versionColumn()
{
    return QStringLiteral("tt_version");
}

QString SqlDialect::cursorSchema()
{
    return QStringLiteral("temp");
}

QString SqlDialect::quote(const QString& identifier)
{
    QString q = identifier;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

QString SqlDialect::qualified(const QString& schema, const QString& object)
{
    return quote(schema) + u'.' + quote(object);
}

QString SqlDialect::storedTableName(const QString& table)
{
    return table + kStoredSuffix;
}

QString SqlDialect::indexName(const QString& table, const QString& tag)
{
    return table + QStringLiteral("__") + tag;
}

QString SqlDialect::supportIndexName(const QString& table, const QStringList& fields)
{
    return table + QStringLiteral("__tt_") + fields.join(u'_');
}

QString SqlDialect::columnType(const FieldDef& field)
{
    // The type name fixes SQLite's column affinity: text fields must get TEXT affinity
    // (a name with CHAR or TEXT in it), or "01234" would be stored as the number 1234.
    switch (field.type) {
    case FieldType::Character:
        return field.width > 0 ? QStringLiteral("CHARACTER(%1)").arg(field.width)
                               : QStringLiteral("CHARACTER");
    case FieldType::Numeric:
        return QStringLiteral("NUMERIC(%1,%2)").arg(field.width).arg(field.decimals);
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Logical:
        return QStringLiteral("BOOLEAN");
    case FieldType::Date:
        return QStringLiteral("DATE_TEXT");
    case FieldType::DateTime:
        return QStringLiteral("DATETIME_TEXT");
    case FieldType::Memo:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

QString SqlDialect::columnDefault(const FieldDef& field)
{
    switch (field.type) {
    case FieldType::Numeric:
    case FieldType::Integer:
    case FieldType::Logical:
        return QStringLiteral("0");
    default:
        return QStringLiteral("''");
    }
}

QString SqlDialect::columnConstraint(const FieldDef& field)
{
    return field.nullable ? QString() : QStringLiteral(" NOT NULL DEFAULT ") + columnDefault(field);
}

namespace {

QString tableColumnsList(const TableSchema& table)
{
    QStringList columns;
    columns << SqlDialect::quote(SqlDialect::recnoColumn()) + QStringLiteral(" INTEGER PRIMARY KEY");
    columns << SqlDialect::quote(SqlDialect::deletedColumn()) + QStringLiteral(" INTEGER NOT NULL DEFAULT 0");
    columns << SqlDialect::quote(SqlDialect::versionColumn()) + QStringLiteral(" INTEGER NOT NULL DEFAULT 1");
    for (const FieldDef& f : table.fields)
        columns << SqlDialect::quote(f.name) + u' ' + SqlDialect::columnType(f) +
                       SqlDialect::columnConstraint(f);
    return QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
}

} // namespace

QString SqlDialect::createTableSql(const QString& schema, const TableSchema& table)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + qualified(schema, storedTableName(table.name)) +
           tableColumnsList(table);
}

QString SqlDialect::storedCreateTableSql(const TableSchema& table)
{
    // SQLite keeps the statement without its schema name and without "IF NOT EXISTS"; a
    // field added later is appended to it.
    return QStringLiteral("CREATE TABLE ") + quote(storedTableName(table.name)) + tableColumnsList(table);
}

QString SqlDialect::createIndexSql(const QString& schema, const TableSchema& table, const IndexTag& tag)
{
    QStringList parts;
    for (const KeyPart& p : tag.key)
        parts << keyExpression(p);
    // Partial: every read asks for unmarked rows, and a unique key may come back after
    // its row was marked deleted.
    return QStringLiteral("CREATE ") + (tag.unique ? QStringLiteral("UNIQUE ") : QString()) +
           QStringLiteral("INDEX IF NOT EXISTS ") + qualified(schema, indexName(table.name, tag.name)) +
           QStringLiteral(" ON ") + quote(storedTableName(table.name)) + QStringLiteral(" (") +
           parts.join(QStringLiteral(", ")) + QStringLiteral(") WHERE ") + notDeleted();
}

QString SqlDialect::createSupportIndexSql(const QString& schema, const QString& table,
                                          const QStringList& fields)
{
    QStringList parts;
    for (const QString& f : fields)
        parts << quote(f);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
           qualified(schema, supportIndexName(table, fields)) + QStringLiteral(" ON ") +
           quote(storedTableName(table)) + QStringLiteral(" (") + parts.join(QStringLiteral(", ")) +
           QStringLiteral(") WHERE ") + notDeleted();
}

QString SqlDialect::createViewSql(const QString& schema, const TableSchema& table)
{
    // A view of an attached file names its table unqualified: it is stored in that file and
    // must not depend on the schema name a session attached the file under.
    return QStringLiteral("CREATE VIEW IF NOT EXISTS ") + qualified(schema, table.name) +
           QStringLiteral(" AS SELECT ") + fieldList(table) + QStringLiteral(" FROM ") +
           quote(storedTableName(table.name)) + QStringLiteral(" WHERE ") + notDeleted();
}

QString SqlDialect::dropViewSql(const QString& schema, const QString& table)
{
    return QStringLiteral("DROP VIEW IF EXISTS ") + qualified(schema, table);
}

QString SqlDialect::dropTableSql(const QString& schema, const QString& table)
{
    return QStringLiteral("DROP TABLE IF EXISTS ") + qualified(schema, storedTableName(table));
}

QString SqlDialect::addColumnSql(const QString& schema, const QString& table, const FieldDef& field)
{
    return QStringLiteral("ALTER TABLE ") + qualified(schema, storedTableName(table)) +
           QStringLiteral(" ADD COLUMN ") + quote(field.name) + u' ' + columnType(field) +
           columnConstraint(field);
}

QString SqlDialect::tableExistsSql(const QString& schema)
{
    return QStringLiteral("SELECT 1 FROM ") + qualified(schema, QStringLiteral("sqlite_master")) +
           QStringLiteral(" WHERE type = 'table' AND name = ? COLLATE NOCASE");
}

QString SqlDialect::tableColumnsSql()
{
    return QStringLiteral("SELECT name FROM pragma_table_info(?, ?)");
}

QString SqlDialect::attachSql(const QString& schema)
{
    return QStringLiteral("ATTACH DATABASE ? AS ") + quote(schema);
}

QString SqlDialect::detachSql(const QString& schema)
{
    return QStringLiteral("DETACH DATABASE ") + quote(schema);
}

QString SqlDialect::journalModeSql(const QString& schema)
{
    return QStringLiteral("PRAGMA ") + quote(schema) + QStringLiteral(".journal_mode = DELETE");
}

QString SqlDialect::memoryJournalSql(const QString& schema)
{
    return QStringLiteral("PRAGMA ") + quote(schema) + QStringLiteral(".journal_mode = MEMORY");
}

QByteArray SqlDialect::schemaCounter(const QByteArray& header)
{
    // SQLite's header: its magic text, and the schema cookie as four bytes at offset 40.
    static const QByteArray magic("SQLite format 3", 16);
    if (header.size() < kHeaderSize || !header.startsWith(magic))
        return {};
    return header.mid(40, 4);
}

QString SqlDialect::synchronousSql(const QString& schema, bool waitForDisk)
{
    return QStringLiteral("PRAGMA ") + quote(schema) +
           (waitForDisk ? QStringLiteral(".synchronous = FULL") : QStringLiteral(".synchronous = OFF"));
}

QString SqlDialect::beginWriteSql()
{
    // Take the write lock at once: two deferred transactions that both read and then
    // write would fail at once instead of waiting for each other.
    return QStringLiteral("BEGIN IMMEDIATE");
}

QString SqlDialect::beginLocalSql()
{
    return QStringLiteral("BEGIN");
}

QString SqlDialect::commitSql()
{
    return QStringLiteral("COMMIT");
}

QString SqlDialect::rollbackSql()
{
    return QStringLiteral("ROLLBACK");
}

QString SqlDialect::savepointSql()
{
    return QStringLiteral("SAVEPOINT tt_step");
}

QString SqlDialect::releaseSavepointSql()
{
    return QStringLiteral("RELEASE SAVEPOINT tt_step");
}

QString SqlDialect::rollbackToSavepointSql()
{
    return QStringLiteral("ROLLBACK TO SAVEPOINT tt_step");
}

QString SqlDialect::keyExpression(const KeyPart& part)
{
    return part.upper ? QStringLiteral("UPPER(") + quote(part.field) + u')' : quote(part.field);
}

QString SqlDialect::rowCompare(const QStringList& expressions, const QString& op, const QVariantList& values,
                               QVariantList& binds)
{
    // SQLite reads "(a, rowid) > (?, ?)" by scanning an index on a from its start; spelt out
    // as "a >= ? AND (a > ? OR (a = ? AND rowid > ?))" it searches the index for a.
    const bool greater = op.startsWith(u'>');
    const bool strict = op.size() == 1;
    const QString beyond = greater ? QStringLiteral(" > ?") : QStringLiteral(" < ?");
    const QString reach = greater ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?");
    const qsizetype n = expressions.size();
    QString tail;
    QVariantList tailBinds;
    for (qsizetype i = n - 1; i >= 0; --i) {
        if (i == n - 1) {
            tail = expressions.at(i) + (strict ? beyond : reach);
            tailBinds = {values.at(i)};
        } else {
            tail = u'(' + expressions.at(i) + beyond + QStringLiteral(" OR (") + expressions.at(i) +
                   QStringLiteral(" = ? AND ") + tail + QStringLiteral("))");
            tailBinds = QVariantList{values.at(i), values.at(i)} + tailBinds;
        }
    }
    if (n > 1) {
        binds << values.at(0);
        binds << tailBinds;
        return u'(' + expressions.at(0) + reach + QStringLiteral(" AND ") + tail + u')';
    }
    binds << tailBinds;
    return tail;
}

QString SqlDialect::limitClause()
{
    return QStringLiteral(" LIMIT ?");
}

QString SqlDialect::insertDefaultValuesSql(const QString& qualifiedTable)
{
    return QStringLiteral("INSERT INTO ") + qualifiedTable + QStringLiteral(" DEFAULT VALUES");
}

QString SqlDialect::upper(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return out;
}

SqlDialect::Failure SqlDialect::classify(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return Failure::Other;
    switch (code & 0xff) { // primary code of an extended result code
    case 5:                // SQLITE_BUSY
    case 6:                // SQLITE_LOCKED
        return Failure::Busy;
    case 10: // SQLITE_IOERR
        return Failure::Io;
    case 19: // SQLITE_CONSTRAINT
        return Failure::Constraint;
    default:
        return Failure::Other;
    }
}

} // namespace tt::data
