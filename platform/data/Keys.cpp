#include "platform/data/Keys.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/SqlDialect.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace tt::data {

namespace {

struct Lookup
{
    int valueIndex = -1;
    int whereIndex = -1;
    QVariant whereStored;
};

Result<Lookup> lookupFor(WorkArea& table, const QString& valueField, const QString& whereField,
                         const Value* whereValue)
{
    const TableSchema& schema = table.schema();
    Lookup l;
    l.valueIndex = schema.fieldIndex(valueField);
    if (l.valueIndex < 0)
        return dataFail(kFieldNotFound,
                        QStringLiteral("Field %1 is not found in %2").arg(valueField, table.alias()));
    const FieldType type = schema.fields[size_t(l.valueIndex)].type;
    if (type != FieldType::Numeric && type != FieldType::Integer)
        return dataFail(kDataTypeMismatch,
                        QStringLiteral("Field %1 of %2 is not a number").arg(valueField, table.alias()));
    if (whereValue) {
        l.whereIndex = schema.fieldIndex(whereField);
        if (l.whereIndex < 0)
            return dataFail(kFieldNotFound,
                            QStringLiteral("Field %1 is not found in %2").arg(whereField, table.alias()));
        auto stored = FieldCodec::toStorage(schema.fields[size_t(l.whereIndex)], *whereValue);
        if (!stored)
            return tl::unexpected(stored.error());
        l.whereStored = *stored;
    }
    return l;
}

// The lookup reads the index from its end: equality on the condition, then the largest value.
Status ensureIndex(WorkArea& table, const Lookup& l)
{
    const TableSchema& schema = table.schema();
    QStringList fields;
    if (l.whereIndex >= 0)
        fields << schema.fields[size_t(l.whereIndex)].name;
    fields << schema.fields[size_t(l.valueIndex)].name;
    for (const IndexTag& tag : schema.tags) {
        if (tag.key.size() != size_t(fields.size()))
            continue;
        bool same = true;
        for (size_t i = 0; i < tag.key.size() && same; ++i)
            same = !tag.key[i].upper &&
                   tag.key[i].field.compare(fields.at(qsizetype(i)), Qt::CaseInsensitive) == 0;
        if (same)
            return {};
    }
    return table.session().ensureSupportIndex(table.store().schemaName(), schema.name, fields);
}

Result<qint64> largestPlusOne(WorkArea& table, const Lookup& l, DeletedRows deleted = DeletedRows::Ignore)
{
    if (auto s = ensureIndex(table, l); !s)
        return tl::unexpected(s.error());
    const TableSchema& schema = table.schema();
    const QString value = SqlDialect::quote(schema.fields[size_t(l.valueIndex)].name);
    QString sql = QStringLiteral("SELECT ") + value + QStringLiteral(" FROM ") +
                  table.store().qualifiedStoredName() + QStringLiteral(" WHERE ") +
                  (deleted == DeletedRows::Count
                       ? QStringLiteral("1 = 1")
                       : SqlDialect::quote(SqlDialect::deletedColumn()) + QStringLiteral(" = 0"));
    if (l.whereIndex >= 0)
        sql += QStringLiteral(" AND ") + SqlDialect::quote(schema.fields[size_t(l.whereIndex)].name) +
               QStringLiteral(" = ?");
    sql += QStringLiteral(" ORDER BY ") + value + QStringLiteral(" DESC") + SqlDialect::limitClause();

    const QString what = QStringLiteral("Cannot read the largest %1 of %2")
                             .arg(schema.fields[size_t(l.valueIndex)].name, table.alias());
    QSqlQuery q(table.session().connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return tl::unexpected(sqlFailure(what, q.lastError()));
    if (l.whereIndex >= 0)
        q.addBindValue(l.whereStored);
    q.addBindValue(1);
    if (!q.exec())
        return tl::unexpected(sqlFailure(what, q.lastError()));
    if (!q.next()) {
        if (q.lastError().isValid())
            return tl::unexpected(sqlFailure(what, q.lastError()));
        return qint64(1);
    }
    return qint64(std::floor(q.value(0).toDouble())) + 1;
}

Result<qint64> insertWith(WorkArea& table, const Lookup& l, const FieldValues& values)
{
    const TableSchema& schema = table.schema();
    WriteStep step(table.session());
    if (auto s = step.begin(); !s)
        return tl::unexpected(s.error());
    auto next = largestPlusOne(table, l);
    if (!next)
        return tl::unexpected(next.error());
    FieldValues row = values;
    row.emplace_back(schema.fields[size_t(l.valueIndex)].name, Value(*next));
    if (l.whereIndex >= 0)
        row.emplace_back(schema.fields[size_t(l.whereIndex)].name,
                         FieldCodec::fromStorage(schema.fields[size_t(l.whereIndex)], l.whereStored));
    if (auto recno = table.insertRow(row); !recno)
        return tl::unexpected(recno.error());
    if (auto s = step.commit(); !s)
        return tl::unexpected(s.error());
    return *next;
}

} // namespace

Result<qint64> nextKey(WorkArea& table, const QString& keyField, PendingRows pending, DeletedRows deleted)
{
    auto l = lookupFor(table, keyField, {}, nullptr);
    if (!l)
        return tl::unexpected(l.error());
    auto next = largestPlusOne(table, *l, deleted);
    if (!next || pending == PendingRows::Ignore)
        return next;
    qint64 result = *next;
    for (const Value& v : table.pendingAppendedValues(keyField))
        result = std::max(result, qint64(std::floor(v.number())) + 1);
    return result;
}

Result<qint64> insertWithNextKey(WorkArea& table, const QString& keyField, const FieldValues& values)
{
    auto l = lookupFor(table, keyField, {}, nullptr);
    if (!l)
        return tl::unexpected(l.error());
    return insertWith(table, *l, values);
}

Result<qint64> nextValue(WorkArea& table, const QString& valueField, const QString& whereField,
                         const Value& whereValue)
{
    auto l = lookupFor(table, valueField, whereField, &whereValue);
    if (!l)
        return tl::unexpected(l.error());
    return largestPlusOne(table, *l);
}

Result<qint64> insertWithNextValue(WorkArea& table, const QString& valueField, const QString& whereField,
                                   const Value& whereValue, const FieldValues& values)
{
    auto l = lookupFor(table, valueField, whereField, &whereValue);
    if (!l)
        return tl::unexpected(l.error());
    return insertWith(table, *l, values);
}

} // namespace tt::data
