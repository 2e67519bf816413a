#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/data/WorkArea.h"

#include <QString>

namespace tt::data {

// One set-based update written at once, past any buffering: every row (not marked deleted)
// whose `whereField` equals `whereValue` takes `values`, and its row version moves on, so a
// session holding that row buffered sees a conflict on its next non-forced update. Values
// are bound. The work area's current row is read again.
[[nodiscard]] Status updateWhere(WorkArea& table, const FieldValues& values, const QString& whereField,
                                 const Value& whereValue);

} // namespace tt::data
