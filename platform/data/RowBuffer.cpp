#include "platform/data/RowBuffer.h"

#include <algorithm>

namespace tt::data {

bool PendingRow::hasChanges() const
{
    return appended || deleted || current != original;
}

PendingRow* RowBuffer::find(qint64 recno)
{
    auto it = m_rows.find(recno);
    return it == m_rows.end() ? nullptr : &it->second;
}

const PendingRow* RowBuffer::find(qint64 recno) const
{
    auto it = m_rows.find(recno);
    return it == m_rows.end() ? nullptr : &it->second;
}

const PendingRow* RowBuffer::findStagedInsert(qint64 storedRecno) const
{
    for (qint64 r : m_appended) {
        const PendingRow& row = m_rows.at(r);
        if (row.staged && row.staged->storedRecno == storedRecno)
            return &row;
    }
    return nullptr;
}

PendingRow& RowBuffer::touch(qint64 recno, const std::vector<Value>& values, qint64 version)
{
    auto [it, added] = m_rows.try_emplace(recno);
    if (added) {
        it->second.recno = recno;
        it->second.readVersion = version;
        it->second.original = values;
        it->second.current = values;
    }
    return it->second;
}

qint64 RowBuffer::append(const std::vector<Value>& blank)
{
    const qint64 recno = m_nextAppended--;
    PendingRow& row = m_rows[recno];
    row.recno = recno;
    row.appended = true;
    row.original = blank;
    row.current = blank;
    m_appended.push_back(recno);
    return recno;
}

void RowBuffer::remove(qint64 recno)
{
    m_rows.erase(recno);
    m_appended.erase(std::remove(m_appended.begin(), m_appended.end(), recno), m_appended.end());
}

void RowBuffer::clear()
{
    m_rows.clear();
    m_appended.clear();
}

void RowBuffer::dropIfUnchanged(qint64 recno)
{
    PendingRow* row = find(recno);
    if (row && !row->staged && !row->hasChanges())
        remove(recno);
}

std::vector<PendingRow*> RowBuffer::rows()
{
    std::vector<PendingRow*> out;
    for (auto& [recno, row] : m_rows) {
        if (recno > 0)
            out.push_back(&row);
    }
    for (qint64 r : m_appended)
        out.push_back(&m_rows.at(r));
    return out;
}

std::vector<std::pair<qint64, qint64>> RowBuffer::commitStaged()
{
    std::vector<std::pair<qint64, qint64>> moved;
    std::vector<qint64> done;
    std::vector<PendingRow> rekeyed;
    for (auto& [recno, row] : m_rows) {
        if (!row.staged)
            continue;
        const PendingRow::Staged s = *row.staged;
        row.staged.reset();
        if (row.appended && s.storedRecno > 0)
            moved.emplace_back(recno, s.storedRecno);
        const bool unchangedSince = row.current == s.values && row.deleted == s.deleted;
        if (unchangedSince || s.storedRecno == 0) {
            done.push_back(recno);
            continue;
        }
        // Changed again after the write: it stays pending against what was written.
        PendingRow again = row;
        again.recno = s.storedRecno;
        again.appended = false;
        again.readVersion = s.version;
        again.original = s.values;
        again.deleted = row.deleted && !s.deleted;
        done.push_back(recno);
        rekeyed.push_back(std::move(again));
    }
    for (qint64 r : done)
        remove(r);
    for (PendingRow& row : rekeyed) {
        const qint64 r = row.recno;
        m_rows[r] = std::move(row);
    }
    return moved;
}

void RowBuffer::forgetStaged()
{
    for (auto& [recno, row] : m_rows)
        row.staged.reset();
}

bool RowBuffer::hasStaged() const
{
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const auto& kv) { return kv.second.staged.has_value(); });
}

} // namespace tt::data
