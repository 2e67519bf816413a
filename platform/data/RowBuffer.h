#pragma once

#include "platform/core/Value.h"

#include <map>
#include <optional>
#include <vector>

namespace tt::data {

// A buffered row: its values and version as read, its values now, and what a write inside
// a transaction that has not ended yet put into the table for it.
struct PendingRow
{
    qint64 recno = 0; // the stored row's number; negative for a row appended and not yet stored
    bool appended = false;
    bool deleted = false;
    qint64 readVersion = 0;
    std::vector<Value> original;
    std::vector<Value> current;

    struct Staged
    {
        qint64 storedRecno = 0; // 0: nothing was written (an appended row deleted again)
        qint64 version = 0;
        std::vector<Value> values;
        bool deleted = false;
    };
    std::optional<Staged> staged;

    bool fieldChanged(size_t field) const { return !(current[field] == original[field]); }
    bool hasChanges() const;
};

// The pending changes of one work area under row or table buffering. Changes are kept
// until a commit succeeded: a write inside a transaction is only staged, and a rollback
// forgets the staging and keeps the change.
class RowBuffer
{
public:
    bool empty() const { return m_rows.empty(); }
    size_t size() const { return m_rows.size(); }

    PendingRow* find(qint64 recno);
    const PendingRow* find(qint64 recno) const;
    // The appended row that a write in the open transaction stored under this number.
    const PendingRow* findStagedInsert(qint64 storedRecno) const;

    // The pending row of a stored row, made from the values and version it was read with.
    PendingRow& touch(qint64 recno, const std::vector<Value>& values, qint64 version);
    // A new appended row with these blank values; returns its (negative) number.
    qint64 append(const std::vector<Value>& blank);
    void remove(qint64 recno);
    void clear();
    // Forgets a stored row's pending row when it no longer differs from what was read.
    void dropIfUnchanged(qint64 recno);

    // Appended rows in the order they were added.
    const std::vector<qint64>& appendedOrder() const { return m_appended; }
    // Stored rows by record number, then appended rows in order.
    std::vector<PendingRow*> rows();

    // The open transaction committed: staged rows become stored. Returns, for each appended
    // row that was stored, its old and new number.
    std::vector<std::pair<qint64, qint64>> commitStaged();
    // The open transaction was rolled back: nothing staged was kept.
    void forgetStaged();
    bool hasStaged() const;

private:
    std::map<qint64, PendingRow> m_rows;
    std::vector<qint64> m_appended;
    qint64 m_nextAppended = -1;
};

} // namespace tt::data
