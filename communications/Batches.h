#pragma once

#include "platform/core/Error.h"

#include <QDate>
#include <QString>

#include <optional>

namespace tt::data {
class WorkArea;
}

namespace tt::comm {

// The day's batch numbers: one Batches row per claim file taken in; the next number is the
// day's largest plus 1, 1 for the day's first file, shared by every clearinghouse.

// The next number of the day, as a look (nothing is reserved).
[[nodiscard]] Result<int> nextBatchNumber(data::WorkArea& batches, const QDate& day);

// Takes the day's next number and writes its row (type "D", no claims, status "0") in one
// transaction, so two workstations never get the same number. Returns the number.
[[nodiscard]] Result<int> recordBatch(data::WorkArea& batches, const QDate& day, const QString& origFileName);

// The day's row of that number, when there is one: its record number, and whether it was
// written for that file (cOrigFileName as stored).
struct BatchRowRef
{
    qint64 recno = 0;
    bool sameFile = false;
};
[[nodiscard]] Result<std::optional<BatchRowRef>> findBatchRow(data::WorkArea& batches, const QDate& day,
                                                              int number, const QString& origFileName);

// Deletes a row in a write step of its own, under the write lock.
[[nodiscard]] Status deleteBatchRow(data::WorkArea& batches, qint64 recno);

} // namespace tt::comm
