#include "platform/data/Cursor.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/Database.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/WorkArea.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace tt::data {

namespace {

using Rows = std::vector<std::vector<QVariant>>;

Status checkName(DataSession& session, const QString& name)
{
    if (session.inTransaction())
        return dataFail(kTransactionState,
                        QStringLiteral("Cursor %1 cannot be made inside a transaction").arg(name));
    if (!isIdentifier(name))
        return dataFail(kInvalidName, QStringLiteral("Invalid cursor name \"%1\"").arg(name));
    if (WorkArea* a = session.workArea(name); a && !a->isCursor())
        return dataFail(kAliasInUse, QStringLiteral("Alias name %1 is already in use").arg(name));
    return {};
}

Status makeTable(DataSession& session, const TableSchema& schema)
{
    const QString temp = SqlDialect::cursorSchema();
    const QString what = QStringLiteral("Cannot make cursor %1").arg(schema.name);
    for (const QString& sql :
         {SqlDialect::dropViewSql(temp, schema.name), SqlDialect::dropTableSql(temp, schema.name),
          SqlDialect::createTableSql(temp, schema), SqlDialect::createViewSql(temp, schema)}) {
        if (auto s = session.exec(sql, {}, what); !s)
            return s;
    }
    for (const IndexTag& tag : schema.tags) {
        if (auto s = session.exec(SqlDialect::createIndexSql(temp, schema, tag), {}, what); !s)
            return s;
    }
    return {};
}

// Rows are numbered 1, 2, ... in the order the query gave them.
Status fill(DataSession& session, const TableSchema& schema, const Rows& rows)
{
    if (rows.empty())
        return {};
    const QString what = QStringLiteral("Cannot fill cursor %1").arg(schema.name);
    QStringList cols{SqlDialect::quote(SqlDialect::recnoColumn())};
    QStringList marks{QStringLiteral("?")};
    for (const FieldDef& f : schema.fields) {
        cols << SqlDialect::quote(f.name);
        marks << QStringLiteral("?");
    }
    const QString sql =
        QStringLiteral("INSERT INTO ") +
        SqlDialect::qualified(SqlDialect::cursorSchema(), SqlDialect::storedTableName(schema.name)) +
        QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
        marks.join(QStringLiteral(", ")) + u')';
    if (auto s = session.exec(SqlDialect::beginLocalSql(), {}, what); !s)
        return s;
    Status result;
    {
        QSqlQuery insert(session.connection());
        if (!insert.prepare(sql)) {
            result = tl::unexpected(sqlFailure(what, insert.lastError()));
        } else {
            qint64 recno = 0;
            for (const auto& row : rows) {
                insert.addBindValue(++recno);
                for (size_t i = 0; i < schema.fields.size(); ++i) {
                    const FieldDef& f = schema.fields[i];
                    auto stored = FieldCodec::toStorage(f, FieldCodec::fromStorage(f, row[i]));
                    insert.addBindValue(stored ? *stored : row[i]);
                }
                if (!insert.exec()) {
                    result = tl::unexpected(sqlFailure(what, insert.lastError()));
                    break;
                }
            }
        }
    }
    if (!result) {
        (void)session.exec(SqlDialect::rollbackSql(), {}, QString());
        return result;
    }
    return session.exec(SqlDialect::commitSql(), {}, what);
}

std::optional<FieldDef> knownField(DataSession& session, const QString& column,
                                   const std::vector<FieldDef>& hints)
{
    for (const FieldDef& f : hints) {
        if (column.compare(f.name, Qt::CaseInsensitive) == 0)
            return f;
    }
    for (WorkArea* a : session.workAreas()) {
        if (const FieldDef* f = a->schema().field(column))
            return *f;
    }
    for (Database* d : session.databases()) {
        for (const TableSchema& t : d->schema().tables) {
            if (const FieldDef* f = t.field(column))
                return *f;
        }
    }
    return std::nullopt;
}

std::optional<FieldDef> byTypeLetter(const QString& column)
{
    if (column.size() < 2 || !column.at(1).isUpper())
        return std::nullopt;
    switch (column.at(0).unicode()) {
    case u'c':
        return FieldDef::character(column, 0);
    case u'n':
        return FieldDef::numeric(column, 20, 8);
    case u'i':
        return FieldDef::integer(column);
    case u'l':
        return FieldDef::logical(column);
    case u'd':
        return FieldDef::date(column);
    case u't':
        return FieldDef::dateTime(column);
    case u'm':
        return FieldDef::memo(column);
    default:
        return std::nullopt;
    }
}

FieldDef byValue(const QString& column, const Rows& rows, size_t index)
{
    for (const auto& row : rows) {
        const QVariant& v = row[index];
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
            return FieldDef::numeric(column, 20, 0);
        case QMetaType::Double:
            return FieldDef::numeric(column, 20, 8);
        default:
            return FieldDef::character(column, 0);
        }
    }
    return FieldDef::character(column, 0);
}

// The field a result column is read as: by the hints, a known field of that name, the type
// letter of the name, else by its first value.
FieldDef columnField(DataSession& session, const QString& column, const std::vector<FieldDef>& hints,
                     const Rows& rows, size_t index)
{
    std::optional<FieldDef> typed = knownField(session, column, hints);
    if (!typed)
        typed = byTypeLetter(column);
    FieldDef f = typed ? *typed : byValue(column, rows, index);
    f.name = column;
    return f;
}

Status runQuery(DataSession& session, const QString& sql, const std::vector<Value>& values,
                const QString& what, QStringList& columns, Rows& rows)
{
    QSqlQuery query(session.connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return tl::unexpected(sqlFailure(what, query.lastError()));
    for (const Value& v : values)
        query.addBindValue(FieldCodec::bindable(v));
    if (!query.exec())
        return tl::unexpected(sqlFailure(what, query.lastError()));
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);
    while (query.next()) {
        std::vector<QVariant> row;
        row.reserve(size_t(columns.size()));
        for (int i = 0; i < columns.size(); ++i)
            row.push_back(query.value(i));
        rows.push_back(std::move(row));
    }
    if (query.lastError().isValid())
        return tl::unexpected(sqlFailure(what, query.lastError()));
    return {};
}

} // namespace

namespace {

Result<WorkArea*> makeCursor(DataSession& session, const QString& name, const std::vector<FieldDef>& fields,
                             const std::vector<IndexTag>& tags, const std::vector<std::vector<Value>>& rows)
{
    if (auto s = checkName(session, name); !s)
        return tl::unexpected(s.error());
    TableSchema schema{name, fields, tags};
    if (auto s = schema.validate(); !s)
        return tl::unexpected(s.error());
    Rows stored;
    stored.reserve(rows.size());
    for (const std::vector<Value>& row : rows) {
        if (row.size() != fields.size())
            return dataFail(kDataTypeMismatch,
                            QStringLiteral("A row of cursor %1 does not have one value per field").arg(name));
        std::vector<QVariant>& out = stored.emplace_back();
        out.reserve(row.size());
        for (size_t i = 0; i < row.size(); ++i) {
            auto v = FieldCodec::toStorage(fields[i], row[i]);
            if (!v)
                return tl::unexpected(v.error());
            out.push_back(*v);
        }
    }
    if (auto s = makeTable(session, schema); !s)
        return tl::unexpected(s.error());
    if (auto s = fill(session, schema, stored); !s)
        return tl::unexpected(s.error());
    return session.adoptCursor(schema);
}

} // namespace

Result<WorkArea*> CreateCursor(DataSession& session, const QString& name, const std::vector<FieldDef>& fields,
                               const std::vector<IndexTag>& tags)
{
    return makeCursor(session, name, fields, tags, {});
}

Result<WorkArea*> CreateCursor(DataSession& session, const QString& name, const std::vector<FieldDef>& fields,
                               const std::vector<std::vector<Value>>& rows)
{
    return makeCursor(session, name, fields, {}, rows);
}

Result<WorkArea*> SelectIntoCursor(DataSession& session, const QString& sql, const std::vector<Value>& values,
                                   const QString& name, const std::vector<FieldDef>& fieldTypes)
{
    if (auto s = checkName(session, name); !s)
        return tl::unexpected(s.error());
    const QString what = QStringLiteral("Cannot select into cursor %1").arg(name);

    QStringList columns;
    Rows rows;
    if (auto s = runQuery(session, sql, values, what, columns, rows); !s)
        return tl::unexpected(s.error());

    TableSchema schema{name, {}, {}};
    QSet<QString> seen;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString& column = columns.at(i);
        if (!isIdentifier(column))
            return dataFail(
                kInvalidName,
                QStringLiteral("Column \"%1\" of cursor %2 needs a name (AS ...)").arg(column, name));
        if (seen.contains(column.toUpper()))
            return dataFail(kInvalidName,
                            QStringLiteral("Column %1 appears twice in cursor %2").arg(column, name));
        seen.insert(column.toUpper());
        schema.fields.push_back(columnField(session, column, fieldTypes, rows, size_t(i)));
    }
    if (auto s = schema.validate(); !s)
        return tl::unexpected(s.error());
    if (auto s = makeTable(session, schema); !s)
        return tl::unexpected(s.error());
    if (auto s = fill(session, schema, rows); !s)
        return tl::unexpected(s.error());
    return session.adoptCursor(schema);
}

Result<std::vector<std::vector<Value>>> SelectValues(DataSession& session, const QString& sql,
                                                     const std::vector<Value>& values,
                                                     const std::vector<FieldDef>& fieldTypes)
{
    QStringList columns;
    Rows rows;
    if (auto s = runQuery(session, sql, values, QStringLiteral("Cannot run a query"), columns, rows); !s)
        return tl::unexpected(s.error());
    std::vector<FieldDef> fields;
    for (qsizetype i = 0; i < columns.size(); ++i)
        fields.push_back(columnField(session, columns.at(i), fieldTypes, rows, size_t(i)));
    std::vector<std::vector<Value>> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        std::vector<Value> typed;
        typed.reserve(row.size());
        for (size_t i = 0; i < row.size(); ++i)
            typed.push_back(FieldCodec::fromStorage(fields[i], row[i]));
        out.push_back(std::move(typed));
    }
    return out;
}

QString beginsWithCondition(const QString& column)
{
    const QString c = SqlDialect::quote(column);
    return QStringLiteral("substr(") + c + QStringLiteral(", 1, length(?)) = ?");
}

} // namespace tt::data
