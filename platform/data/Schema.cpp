#include "platform/data/Schema.h"

#include "platform/data/DataError.h"
#include "platform/data/SqlDialect.h"

#include <QSet>

namespace tt::data {

bool isIdentifier(QStringView name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        if (!letter && !(digit && i > 0))
            return false;
    }
    return true;
}

int TableSchema::fieldIndex(QStringView fieldName) const
{
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fieldName.compare(fields[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const FieldDef* TableSchema::field(QStringView fieldName) const
{
    const int i = fieldIndex(fieldName);
    return i < 0 ? nullptr : &fields[size_t(i)];
}

const IndexTag* TableSchema::tag(QStringView tagName) const
{
    for (const IndexTag& t : tags) {
        if (tagName.compare(t.name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

Status TableSchema::validate() const
{
    if (!isIdentifier(name))
        return dataFail(kInvalidName, QStringLiteral("Invalid table name \"%1\"").arg(name));
    if (fields.empty())
        return dataFail(kInvalidName, QStringLiteral("Table %1 has no fields").arg(name));
    QSet<QString> seen;
    const QStringList reserved{SqlDialect::recnoColumn(), SqlDialect::deletedColumn(),
                               SqlDialect::versionColumn()};
    for (const FieldDef& f : fields) {
        const QString key = f.name.toUpper();
        if (!isIdentifier(f.name) || reserved.contains(f.name, Qt::CaseInsensitive))
            return dataFail(kInvalidName,
                            QStringLiteral("Invalid field name \"%1\" in %2").arg(f.name, name));
        if (seen.contains(key))
            return dataFail(kInvalidName, QStringLiteral("Field %1 appears twice in %2").arg(f.name, name));
        seen.insert(key);
        const bool badWidth = f.width < 0 ||
                              (f.type == FieldType::Numeric && (f.width < 1 || f.width > 20)) ||
                              f.decimals < 0 || (f.type == FieldType::Numeric && f.decimals >= f.width);
        if (badWidth)
            return dataFail(kInvalidName,
                            QStringLiteral("Invalid width of field %1 in %2").arg(f.name, name));
    }
    QSet<QString> tagNames;
    for (const IndexTag& t : tags) {
        if (!isIdentifier(t.name) || t.key.empty() || tagNames.contains(t.name.toUpper()))
            return dataFail(kInvalidName, QStringLiteral("Invalid index tag \"%1\" in %2").arg(t.name, name));
        tagNames.insert(t.name.toUpper());
        for (const KeyPart& p : t.key) {
            if (fieldIndex(p.field) < 0)
                return dataFail(
                    kFieldNotFound,
                    QStringLiteral("Index tag %1 of %2 names no field %3").arg(t.name, name, p.field));
            if (field(p.field)->nullable)
                return dataFail(kInvalidName, QStringLiteral("Index tag %1 of %2 is on the nullable field %3")
                                                  .arg(t.name, name, p.field));
        }
    }
    return {};
}

const TableSchema* DatabaseSchema::table(QStringView tableName) const
{
    for (const TableSchema& t : tables) {
        if (tableName.compare(t.name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

Status DatabaseSchema::validate() const
{
    QSet<QString> seen;
    for (const TableSchema& t : tables) {
        if (auto s = t.validate(); !s)
            return s;
        if (seen.contains(t.name.toUpper()))
            return dataFail(kInvalidName, QStringLiteral("Table %1 appears twice").arg(t.name));
        seen.insert(t.name.toUpper());
    }
    return {};
}

} // namespace tt::data
