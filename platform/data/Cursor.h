#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/data/Schema.h"

#include <QString>

#include <vector>

namespace tt::data {

class DataSession;
class WorkArea;

// Cursors are temporary tables of one data session: navigable as work areas, usable in the
// session's later queries beside its tables, made again (rows and fields replaced, same work
// area) when a cursor of that name is made again, gone when closed or when the session ends.
// Neither is made inside a transaction.

// An empty cursor with these fields and index tags.
[[nodiscard]] Result<WorkArea*> CreateCursor(DataSession& session, const QString& name,
                                             const std::vector<FieldDef>& fields,
                                             const std::vector<IndexTag>& tags = {});

// A cursor with these fields holding these rows (each row's values in field order), written
// in one step; a value of the wrong kind for its field fails it and leaves no cursor.
[[nodiscard]] Result<WorkArea*> CreateCursor(DataSession& session, const QString& name,
                                             const std::vector<FieldDef>& fields,
                                             const std::vector<std::vector<Value>>& rows);

// A cursor holding the rows of a query, in the query's order. `sql` is the caller's own
// constant text with "?" for each of `values`, which are bound, never pasted. Each result
// column becomes a field typed, in this order, by `fieldTypes` (matched by name), by a field
// of that name in a table or cursor open in the session or in one of its databases, by the
// type letter of the name ("cName", "nClaims", "dBatchDate", ...), else by its first value.
// Rows marked deleted in the tables read are not seen: queries read the tables' views.
[[nodiscard]] Result<WorkArea*> SelectIntoCursor(DataSession& session, const QString& sql,
                                                 const std::vector<Value>& values, const QString& name,
                                                 const std::vector<FieldDef>& fieldTypes = {});

// The rows of a query as values, typed as SelectIntoCursor types its fields; no cursor is
// made, so it may run inside a transaction.
[[nodiscard]] Result<std::vector<std::vector<Value>>>
SelectValues(DataSession& session, const QString& sql, const std::vector<Value>& values,
             const std::vector<FieldDef>& fieldTypes = {});

// A condition for such a query: the column's text begins with a bound value, the suite's
// "begins with" (exact in letter case; "%" and "_" are plain characters). The text holds two
// "?", both to be bound to that value, in order.
QString beginsWithCondition(const QString& column);

} // namespace tt::data
