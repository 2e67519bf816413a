#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/data/WorkArea.h"

#include <QString>

namespace tt::data {

// Numbers made as "the largest plus one". Rows marked deleted do not count; rows appended
// to the work area's buffer and not yet written count only where asked. Each lookup uses an index (a tag on
// exactly those fields, or one the layer makes on first use), so it costs the same on a million rows as on
// ten.
//
// The insert helpers take the number and insert the row in one write transaction (inside
// the session's open transaction, when there is one), so two sessions - on two machines or
// in two threads - never get the same number. The row is written at once whatever the
// work area's buffering, and the pointer goes to it.

enum class PendingRows { Ignore, Count };
// Rows marked deleted count where a key, once given out, must never be given again (a peer
// may still know the row by it). Counting them reads every row of the table.
enum class DeletedRows { Ignore, Count };

// Largest `keyField` + 1, or 1 when the table has no rows. A look only: not reserved. With
// PendingRows::Count two rows appended one after the other before a save get consecutive keys.
[[nodiscard]] Result<qint64> nextKey(WorkArea& table, const QString& keyField,
                                     PendingRows pending = PendingRows::Ignore,
                                     DeletedRows deleted = DeletedRows::Ignore);
// Inserts a row with `values` and the next key; returns the key.
[[nodiscard]] Result<qint64> insertWithNextKey(WorkArea& table, const QString& keyField,
                                               const FieldValues& values = {});

// Largest `valueField` among the rows whose `whereField` equals `whereValue`, + 1; 1 when
// none does (e.g. the day's next batch number). A look only: not reserved.
[[nodiscard]] Result<qint64> nextValue(WorkArea& table, const QString& valueField, const QString& whereField,
                                       const Value& whereValue);
// Inserts a row with `values`, `whereField` = `whereValue` and the next value; returns it.
[[nodiscard]] Result<qint64> insertWithNextValue(WorkArea& table, const QString& valueField,
                                                 const QString& whereField, const Value& whereValue,
                                                 const FieldValues& values = {});

} // namespace tt::data
