#include "platform/data/SetUpdate.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TableStore.h"

#include <QStringList>

namespace tt::data {

namespace {

Result<QVariant> stored(const TableSchema& schema, const QString& field, const Value& value,
                        const QString& alias)
{
    const FieldDef* def = schema.field(field);
    if (!def)
        return dataFail(kFieldNotFound, QStringLiteral("Field %1 is not found in %2").arg(field, alias));
    return FieldCodec::toStorage(*def, value);
}

} // namespace

Status updateWhere(WorkArea& table, const FieldValues& values, const QString& whereField,
                   const Value& whereValue)
{
    const TableSchema& schema = table.schema();
    QStringList assignments;
    QVariantList binds;
    for (const auto& [field, value] : values) {
        auto v = stored(schema, field, value, table.alias());
        if (!v)
            return tl::unexpected(v.error());
        assignments << SqlDialect::quote(schema.field(field)->name) + QStringLiteral(" = ?");
        binds << *v;
    }
    auto where = stored(schema, whereField, whereValue, table.alias());
    if (!where)
        return tl::unexpected(where.error());
    binds << *where;
    const QString version = SqlDialect::quote(SqlDialect::versionColumn());
    assignments << version + QStringLiteral(" = ") + version + QStringLiteral(" + 1");
    const QString sql = QStringLiteral("UPDATE ") + table.store().qualifiedStoredName() +
                        QStringLiteral(" SET ") + assignments.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE ") + SqlDialect::quote(SqlDialect::deletedColumn()) +
                        QStringLiteral(" = 0 AND ") + SqlDialect::quote(schema.field(whereField)->name) +
                        QStringLiteral(" = ?");

    const QString what = QStringLiteral("Cannot update %1").arg(table.alias());
    WriteStep step(table.session());
    if (auto s = step.begin(); !s)
        return s;
    if (auto s = table.session().exec(sql, binds, what); !s)
        return s;
    if (auto s = step.commit(); !s)
        return s;
    return table.refresh();
}

} // namespace tt::data
