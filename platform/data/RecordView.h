#pragma once

#include "platform/core/Value.h"
#include "platform/data/Schema.h"

#include <functional>
#include <vector>

namespace tt::data {

// A row as a filter or a locate condition sees it: the values the session sees (its own
// pending changes included), by field name ignoring case.
class RecordView
{
public:
    RecordView(const TableSchema& schema, const std::vector<Value>& values, qint64 recno)
        : m_schema(schema), m_values(values), m_recno(recno)
    {}

    // A null value for a name the table does not have.
    Value field(QStringView name) const
    {
        const int i = m_schema.fieldIndex(name);
        return i < 0 ? Value() : m_values[size_t(i)];
    }
    qint64 recno() const { return m_recno; }

private:
    const TableSchema& m_schema;
    const std::vector<Value>& m_values;
    qint64 m_recno;
};

using Predicate = std::function<bool(const RecordView&)>;

} // namespace tt::data
