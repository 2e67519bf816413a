#include "communications/ProviderTables.h"

#include "platform/data/Keys.h"
#include "platform/data/WorkArea.h"

#include <functional>
#include <vector>

namespace tt::comm {

namespace {

using data::DeletedRows;
using data::PendingRows;
using data::WorkArea;

const QString kProviderKey = QStringLiteral("iProviderId");
const QString kProvIdKey = QStringLiteral("iProvIdId");

bool isTable(const WorkArea& area, const char* table)
{
    return !area.isCursor() && area.schema().name.compare(QLatin1String(table), Qt::CaseInsensitive) == 0;
}

// Puts the record pointer back where it stood when the object was made.
class PointerKeeper
{
public:
    explicit PointerKeeper(WorkArea& area) : m_area(area), m_recno(area.RecNo()) {}
    ~PointerKeeper()
    {
        if (m_recno != 0 && m_area.Go(m_recno))
            return;
        if (m_area.GoBottom() && !m_area.Eof())
            (void)m_area.Skip();
    }
    PointerKeeper(const PointerKeeper&) = delete;
    PointerKeeper& operator=(const PointerKeeper&) = delete;

private:
    WorkArea& m_area;
    qint64 m_recno;
};

qint64 keyOf(const WorkArea& area, const QString& field)
{
    return qint64(area.Field(field).number());
}

// Gives each added row whose key is no longer above every stored one the next free key.
Status renumber(WorkArea& area, const QString& keyField, DeletedRows deleted,
                const std::function<Status(qint64 from, qint64 to)>& moved)
{
    auto storedNext = data::nextKey(area, keyField, PendingRows::Ignore, deleted);
    if (!storedNext)
        return tl::unexpected(storedNext.error());
    PointerKeeper keep(area);
    const std::vector<qint64> added = area.pendingAppendedRecnos();
    qint64 next = *storedNext;
    std::vector<qint64> taken;
    for (qint64 recno : added) {
        if (auto s = area.Go(recno); !s)
            return s;
        if (const qint64 key = keyOf(area, keyField); key >= *storedNext)
            next = std::max(next, key + 1);
        else
            taken.push_back(recno);
    }
    for (qint64 recno : taken) {
        if (auto s = area.Go(recno); !s)
            return s;
        const qint64 from = keyOf(area, keyField);
        const qint64 to = next++;
        if (auto s = area.Replace(keyField, Value(to)); !s)
            return s;
        if (moved) {
            if (auto s = moved(from, to); !s)
                return s;
        }
    }
    return {};
}

// The payer-id rows added for a provider follow it to its new key.
Status movePayerRows(WorkArea& providerIds, qint64 from, qint64 to)
{
    PointerKeeper keep(providerIds);
    for (qint64 recno : providerIds.pendingAppendedRecnos()) {
        if (auto s = providerIds.Go(recno); !s)
            return s;
        if (keyOf(providerIds, kProviderKey) == from) {
            if (auto s = providerIds.Replace(kProviderKey, Value(to)); !s)
                return s;
        }
    }
    return {};
}

} // namespace

Result<qint64> nextProviderKey(WorkArea& providers)
{
    return data::nextKey(providers, kProviderKey, PendingRows::Count, DeletedRows::Count);
}

Result<qint64> nextProviderIdKey(WorkArea& providerIds)
{
    return data::nextKey(providerIds, kProvIdKey, PendingRows::Count, DeletedRows::Ignore);
}

Status stampRow(WorkArea& table, const QDateTime& when, const QString& workstation)
{
    return table.Replace(
        {{QStringLiteral("tLastEdit"), Value(when)}, {QStringLiteral("cLastEditBy"), Value(workstation)}});
}

Status deleteProvider(WorkArea& providers, WorkArea& providerIds)
{
    if (providers.Eof())
        return {};
    const qint64 key = keyOf(providers, kProviderKey);
    if (auto s = providers.Delete(); !s)
        return s;
    // Every payer-id row of the provider, whatever the window shows of the table.
    const data::Predicate shown = providerIds.filter();
    providerIds.SetFilter(
        [key](const data::RecordView& row) { return qint64(row.field(kProviderKey).number()) == key; });
    Status deleted = providerIds.GoTop();
    while (deleted && !providerIds.Eof()) {
        deleted = providerIds.Delete();
        if (deleted)
            deleted = providerIds.Skip();
    }
    providerIds.SetFilter(shown);
    if (deleted)
        deleted = providerIds.GoTop();
    return deleted;
}

Status renumberAddedRows(WorkArea& area, WorkArea* providerIds)
{
    if (isTable(area, "Providers"))
        return renumber(area, kProviderKey, DeletedRows::Count,
                        [providerIds](qint64 from, qint64 to) -> Status {
                            if (!providerIds)
                                return {};
                            return movePayerRows(*providerIds, from, to);
                        });
    if (isTable(area, "ProviderIds"))
        return renumber(area, kProvIdKey, DeletedRows::Ignore, {});
    return {};
}

} // namespace tt::comm
