#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/data/Schema.h"

#include <QVariant>

namespace tt::data {

// How field values are stored and read back. Character fields are cut to their width and
// stored without trailing blanks; dates and date-times are stored as ISO text ("" for an
// empty one, so that keys never hold NULL); logicals as 0/1. Only a nullable field stores
// null, for a null value.
class FieldCodec
{
public:
    // The value a field takes in a blank record.
    static Value blank(const FieldDef& field);

    // The stored form of a value written into a field; a value of the wrong kind is a type
    // mismatch, a number too wide for a numeric field an overflow. Null writes the blank
    // (a nullable field's null).
    static Result<QVariant> toStorage(const FieldDef& field, const Value& value);

    // The typed value of what the engine returned for a field.
    static Value fromStorage(const FieldDef& field, const QVariant& stored);

    // A value bound into a caller's query, stored the same way as fields store it.
    static QVariant bindable(const Value& value);

    // The value as an index key holds it, for comparing with keys read from the engine:
    // texts lose trailing blanks (stored keys have none) and are upper-cased for upper keys.
    static Result<QVariant> seekKey(const FieldDef& field, bool upper, const Value& value);
};

} // namespace tt::data
