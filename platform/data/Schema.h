#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

namespace tt::data {

// Values of a row by field name.
using FieldValues = std::vector<std::pair<QString, Value>>;

// The type letter of a field. Character fields have a width; numeric ones a width and
// decimals; the others are fixed. Memo is long text with no width.
enum class FieldType : char {
    Character = 'C',
    Numeric = 'N',
    Integer = 'I',
    Logical = 'L',
    Date = 'D',
    DateTime = 'T',
    Memo = 'M',
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Character;
    int width = 0; // Character: 0 means no limit (cursor fields of unknown width)
    int decimals = 0;
    QString caption; // the field's caption among the database's field properties; often none
    // Holds null as a value of its own (a column of an outer join that found nothing); other
    // fields store the blank for null. Meant for cursor fields: never part of a key.
    bool nullable = false;

    // The same field with a caption.
    FieldDef captioned(QString text) const
    {
        FieldDef f = *this;
        f.caption = std::move(text);
        return f;
    }

    // The same field holding null.
    FieldDef orNull() const
    {
        FieldDef f = *this;
        f.nullable = true;
        return f;
    }

    static FieldDef character(QString name, int width)
    {
        return {std::move(name), FieldType::Character, width, 0, {}};
    }
    static FieldDef numeric(QString name, int width = 10, int decimals = 0)
    {
        return {std::move(name), FieldType::Numeric, width, decimals, {}};
    }
    static FieldDef integer(QString name) { return {std::move(name), FieldType::Integer, 0, 0, {}}; }
    static FieldDef logical(QString name) { return {std::move(name), FieldType::Logical, 0, 0, {}}; }
    static FieldDef date(QString name) { return {std::move(name), FieldType::Date, 0, 0, {}}; }
    static FieldDef dateTime(QString name) { return {std::move(name), FieldType::DateTime, 0, 0, {}}; }
    static FieldDef memo(QString name) { return {std::move(name), FieldType::Memo, 0, 0, {}}; }
};

// One part of an index key: a field, optionally upper-cased (ASCII letters, as the engine folds).
struct KeyPart
{
    QString field;
    bool upper = false;
};

// A named order. Rows are ordered by the key parts, then by record number. A unique tag
// refuses a second row with the same key among the rows not marked deleted.
struct IndexTag
{
    QString name;
    std::vector<KeyPart> key;
    bool unique = false;

    static IndexTag on(QString name, QString field, bool unique = false)
    {
        return {std::move(name), {KeyPart{std::move(field), false}}, unique};
    }
    static IndexTag onUpper(QString name, QString field)
    {
        return {std::move(name), {KeyPart{std::move(field), true}}, false};
    }
};

struct TableSchema
{
    QString name;
    std::vector<FieldDef> fields;
    std::vector<IndexTag> tags;

    // Field and tag names are matched ignoring case; -1 / nullptr when absent.
    int fieldIndex(QStringView fieldName) const;
    const FieldDef* field(QStringView fieldName) const;
    const IndexTag* tag(QStringView tagName) const;

    // Names are identifiers, fields unique, widths sensible, tags name existing fields.
    [[nodiscard]] Status validate() const;
};

// The tables of one database container.
struct DatabaseSchema
{
    QString name;
    std::vector<TableSchema> tables;

    const TableSchema* table(QStringView tableName) const;
    [[nodiscard]] Status validate() const;
};

// Letters, digits and underscores, not starting with a digit: the only names the layer
// lets into SQL text (always quoted as well).
bool isIdentifier(QStringView name);

} // namespace tt::data
