#pragma once

#include "platform/core/Error.h"
#include "platform/data/WorkArea.h"

#include <functional>

namespace tt::data {

// Visits every row a move would reach, in the current order and filter, as the session sees
// it (values in field order), without moving the record pointer; reads a page at a time, so
// a long table costs a query per page, not per row. A visitor answering false stops.
[[nodiscard]] Status forEachRow(const WorkArea& area, const std::function<bool(const RowSnapshot&)>& visit,
                                qint64 pageSize = 1000);

} // namespace tt::data
