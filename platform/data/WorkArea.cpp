#include "platform/data/WorkArea.h"

#include "platform/core/Text.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/SqlDialect.h"

#include <QLoggingCategory>

#include <algorithm>

namespace tt::data {

namespace {

Q_LOGGING_CATEGORY(lcData, "tt.data")

// Rows are read in pages; the first page of a visit is short, since most visits (a move to
// the top, a seek) stop at the first row they see.
constexpr int kFirstPageSize = 4;
constexpr int kPageSize = 64;

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool keyEquals(const QVariant& stored, const QVariant& sought)
{
    if (isText(stored) || isText(sought))
        return stored.toString() == sought.toString();
    return stored.toDouble() == sought.toDouble();
}

} // namespace

WorkArea::WorkArea(DataSession& session, Database* database, QString alias, QString schemaName,
                   TableSchema schema)
    : m_session(session), m_database(database), m_alias(std::move(alias)),
      m_store(session.connection(), std::move(schemaName), std::move(schema))
{}

WorkArea::~WorkArea() = default;

Status WorkArea::reset(TableSchema schema)
{
    m_store = TableStore(m_session.connection(), m_store.schemaName(), std::move(schema));
    m_orderTag.clear();
    m_filter = {};
    m_buffering = BufferMode::None;
    m_buffer.clear();
    return goFirst(false);
}

tl::unexpected<Error> WorkArea::conflict(const QString& why) const
{
    return dataFail(kUpdateConflict, QStringLiteral("Update conflict in %1: %2").arg(m_alias, why));
}

PendingRow* WorkArea::currentPending()
{
    return m_eof ? nullptr : m_buffer.find(m_row.recno);
}

const PendingRow* WorkArea::currentPending() const
{
    return m_eof ? nullptr : m_buffer.find(m_row.recno);
}

bool WorkArea::rowHasPendingChanges() const
{
    const PendingRow* p = currentPending();
    return p && p->hasChanges();
}

// ---- visiting rows in order

bool WorkArea::visibleStored(const StoredRow& row) const
{
    if (row.deleted || m_buffer.findStagedInsert(row.recno))
        return false; // a row stored by the open transaction is still visited as appended
    const PendingRow* p = m_buffer.find(row.recno);
    if (p && p->deleted)
        return false;
    return !m_filter || m_filter(RecordView(schema(), p ? p->current : row.values, row.recno));
}

bool WorkArea::visiblePending(const PendingRow& row) const
{
    return !row.deleted && (!m_filter || m_filter(RecordView(schema(), row.current, row.recno)));
}

Status WorkArea::scan(TableStore::Direction direction, bool fromCurrent, const Visitor& visit) const
{
    if (fromCurrent && m_eof && direction == TableStore::Direction::Forward)
        return {};
    const Candidate current{m_place, m_row};
    return scanFrom(direction, fromCurrent && !m_eof ? &current : nullptr, visit);
}

Status WorkArea::scanFrom(TableStore::Direction direction, const Candidate* from, const Visitor& visit) const
{
    const bool forward = direction == TableStore::Direction::Forward;
    const bool here = from != nullptr;
    const Place fromPlace = here ? from->place : Place::Stored;
    const StoredRow* fromRow = here ? &from->row : nullptr;
    const std::vector<qint64>& appended = m_buffer.appendedOrder();

    // Appended rows: from `first` on, forward or backward. Returns false when the visitor stopped.
    auto visitAppended = [&](qsizetype first) {
        for (qsizetype i = first; forward ? i < qsizetype(appended.size()) : i >= 0; forward ? ++i : --i) {
            const PendingRow* p = m_buffer.find(appended[size_t(i)]);
            if (!p || !visiblePending(*p))
                continue;
            Candidate c{Place::Pending, StoredRow{p->recno, 0, false, p->current, {}}};
            if (!visit(c))
                return false;
        }
        return true;
    };
    auto visitStored = [&](const StoredRow* after) -> Result<bool> {
        std::optional<StoredRow> last;
        if (after)
            last = *after;
        for (int limit = kFirstPageSize;; limit = kPageSize) {
            auto page = m_store.page(direction, last ? &*last : nullptr, limit);
            if (!page)
                return tl::unexpected(page.error());
            for (const StoredRow& r : *page) {
                if (visibleStored(r) && !visit(Candidate{Place::Stored, r}))
                    return false;
            }
            if (page->size() < size_t(limit))
                return true;
            last = page->back();
        }
    };

    if (here && fromPlace == Place::Pending) {
        const auto it = std::find(appended.begin(), appended.end(), fromRow->recno);
        const qsizetype index = it == appended.end() ? qsizetype(appended.size()) : it - appended.begin();
        if (!visitAppended(forward ? index + 1 : index - 1))
            return {};
        if (forward)
            return {};
        auto more = visitStored(nullptr);
        return more ? Status{} : Status(tl::unexpected(more.error()));
    }
    if (forward) {
        auto more = visitStored(fromRow);
        if (!more)
            return tl::unexpected(more.error());
        if (*more)
            visitAppended(0);
        return {};
    }
    if (!here && !visitAppended(qsizetype(appended.size()) - 1))
        return {};
    auto more = visitStored(fromRow);
    return more ? Status{} : Status(tl::unexpected(more.error()));
}

void WorkArea::land(const Candidate& c)
{
    m_place = c.place;
    m_row = c.row;
    m_eof = false;
    m_bof = false;
}

void WorkArea::setEofState(bool bof)
{
    m_place = Place::Stored;
    m_row = StoredRow{};
    m_eof = true;
    m_bof = bof;
}

Status WorkArea::leaveRow()
{
    if (m_buffering == BufferMode::Row && rowHasPendingChanges())
        return TableUpdate(false, false);
    return {};
}

Status WorkArea::goFirst(bool asBof)
{
    std::optional<Candidate> first;
    auto s = scan(TableStore::Direction::Forward, false, [&](const Candidate& c) {
        first = c;
        return false;
    });
    if (!s)
        return s;
    if (!first) {
        setEofState(true);
        return {};
    }
    land(*first);
    m_bof = asBof;
    return {};
}

// ---- record pointer

Status WorkArea::GoTop()
{
    if (auto s = leaveRow(); !s)
        return s;
    return goFirst(false);
}

Status WorkArea::GoBottom()
{
    if (auto s = leaveRow(); !s)
        return s;
    std::optional<Candidate> last;
    auto s = scan(TableStore::Direction::Backward, false, [&](const Candidate& c) {
        last = c;
        return false;
    });
    if (!s)
        return s;
    if (last)
        land(*last);
    else
        setEofState(true);
    return {};
}

Status WorkArea::Skip(qint64 count)
{
    if (count == 0)
        return refresh();
    if (count > 0 && m_eof)
        return dataFail(kEndOfFile, QStringLiteral("End of file encountered in %1").arg(m_alias));
    if (count < 0 && m_bof)
        return dataFail(kBeginningOfFile, QStringLiteral("Beginning of file encountered in %1").arg(m_alias));
    if (auto s = leaveRow(); !s)
        return s;
    const qint64 wanted = count > 0 ? count : -count;
    qint64 seen = 0;
    std::optional<Candidate> target;
    const auto direction = count > 0 ? TableStore::Direction::Forward : TableStore::Direction::Backward;
    auto s = scan(direction, true, [&](const Candidate& c) {
        if (++seen < wanted)
            return true;
        target = c;
        return false;
    });
    if (!s)
        return s;
    if (target) {
        land(*target);
        return {};
    }
    if (count > 0) {
        setEofState(false);
        return {};
    }
    return goFirst(true);
}

Status WorkArea::Go(qint64 recno)
{
    if (!m_eof && recno == m_row.recno)
        return refresh();
    auto outOfRange = [&] {
        return dataFail(kRecordOutOfRange,
                        QStringLiteral("Record %1 is out of range in %2").arg(recno).arg(m_alias));
    };
    if (recno == 0)
        return outOfRange();
    if (auto s = leaveRow(); !s)
        return s;
    if (recno < 0) {
        const PendingRow* p = m_buffer.find(recno);
        if (!p || !p->appended || p->deleted)
            return outOfRange();
        land(Candidate{Place::Pending, StoredRow{recno, 0, false, p->current, {}}});
        return {};
    }
    if (const PendingRow* staged = m_buffer.findStagedInsert(recno)) {
        land(Candidate{Place::Pending, StoredRow{staged->recno, 0, false, staged->current, {}}});
        return {};
    }
    auto row = m_store.fetch(recno);
    if (!row)
        return tl::unexpected(row.error());
    const PendingRow* p = m_buffer.find(recno);
    if (!row->has_value() || (*row)->deleted || (p && p->deleted))
        return outOfRange();
    land(Candidate{Place::Stored, **row});
    return {};
}

Result<qint64> WorkArea::RecCount() const
{
    auto stored = m_store.count(true);
    if (!stored)
        return stored;
    qint64 appended = 0;
    for (qint64 r : m_buffer.appendedOrder()) {
        const PendingRow* p = m_buffer.find(r);
        if (!(p->staged && p->staged->storedRecno > 0))
            ++appended;
    }
    return *stored + appended;
}

Status WorkArea::refresh()
{
    if (m_eof || m_place == Place::Pending)
        return {};
    auto row = m_store.fetch(m_row.recno);
    if (!row)
        return tl::unexpected(row.error());
    if (row->has_value())
        m_row = std::move(**row);
    return {};
}

// ---- order, seek, locate

Status WorkArea::SetOrder(const QString& tag)
{
    if (tag.isEmpty()) {
        m_store.setOrder(nullptr);
        m_orderTag.clear();
        return refresh();
    }
    const IndexTag* t = schema().tag(tag);
    if (!t)
        return dataFail(kTagNotFound, QStringLiteral("Index tag %1 is not found in %2").arg(tag, m_alias));
    m_store.setOrder(t);
    m_orderTag = t->name;
    return refresh();
}

Result<bool> WorkArea::Seek(const Value& value, SeekMode mode, bool near)
{
    return Seek(std::vector<Value>{value}, mode, near);
}

Result<bool> WorkArea::Seek(const std::vector<Value>& keyParts, SeekMode mode, bool near)
{
    const std::vector<KeyPart>& key = m_store.orderKey();
    if (key.empty())
        return dataFail(kNoOrderSet, QStringLiteral("Table %1 has no index order set").arg(m_alias));
    if (keyParts.empty() || keyParts.size() > key.size())
        return dataFail(kDataTypeMismatch,
                        QStringLiteral("Seek in %1 needs 1 to %2 key values").arg(m_alias).arg(key.size()));
    QVariantList sought;
    for (size_t i = 0; i < keyParts.size(); ++i) {
        const FieldDef* f = schema().field(key[i].field);
        auto k = FieldCodec::seekKey(*f, key[i].upper, keyParts[i]);
        if (!k)
            return tl::unexpected(k.error());
        sought << *k;
    }
    if (auto s = leaveRow(); !s)
        return tl::unexpected(s.error());

    std::optional<StoredRow> first;
    int limit = kFirstPageSize;
    auto page = m_store.pageAtOrAfter(sought, limit);
    while (page && !first) {
        for (const StoredRow& r : *page) {
            if (visibleStored(r)) {
                first = r;
                break;
            }
        }
        if (first || page->size() < size_t(limit))
            break;
        limit = kPageSize;
        const StoredRow last = page->back();
        page = m_store.page(TableStore::Direction::Forward, &last, kPageSize);
    }
    if (!page)
        return tl::unexpected(page.error());
    if (!first) {
        setEofState(false);
        return false;
    }
    bool match = true;
    const qsizetype lastPart = sought.size() - 1;
    for (qsizetype i = 0; i <= lastPart && match; ++i) {
        const QVariant& stored = first->keys.at(i);
        if (i == lastPart && mode == SeekMode::BeginsWith && isText(sought.at(i)))
            match = tt::beginsWith(stored.toString(), sought.at(i).toString());
        else
            match = keyEquals(stored, sought.at(i));
    }
    if (match || near)
        land(Candidate{Place::Stored, *first});
    else
        setEofState(false);
    return match;
}

Result<bool> WorkArea::Locate(const Predicate& condition)
{
    if (auto s = leaveRow(); !s)
        return tl::unexpected(s.error());
    std::optional<Candidate> found;
    auto s = scan(TableStore::Direction::Forward, false, [&](const Candidate& c) {
        const PendingRow* p = m_buffer.find(c.row.recno);
        const std::vector<Value>& values = p ? p->current : c.row.values;
        if (!condition(RecordView(schema(), values, c.row.recno)))
            return true;
        found = c;
        return false;
    });
    if (!s)
        return tl::unexpected(s.error());
    if (!found) {
        setEofState(false);
        return false;
    }
    land(*found);
    return true;
}

Status WorkArea::Scan(const std::function<void(const RecordView&)>& visit)
{
    if (auto s = leaveRow(); !s)
        return s;
    auto s = scan(TableStore::Direction::Forward, false, [&](const Candidate& c) {
        const PendingRow* p = m_buffer.find(c.row.recno);
        visit(RecordView(schema(), p ? p->current : c.row.values, c.row.recno));
        return true;
    });
    if (!s)
        return s;
    setEofState(false);
    return {};
}

Result<std::vector<RowSnapshot>> WorkArea::rowsFrom(qint64 recno, qint64 count, bool forward) const
{
    std::vector<RowSnapshot> rows;
    if (count <= 0)
        return rows;
    const auto direction = forward ? TableStore::Direction::Forward : TableStore::Direction::Backward;
    auto take = [&](const Candidate& c) {
        const PendingRow* p = m_buffer.find(c.row.recno);
        rows.push_back(RowSnapshot{c.row.recno, p ? p->current : c.row.values});
        return qint64(rows.size()) < count;
    };
    if (recno == 0) {
        auto s = scanFrom(direction, nullptr, take);
        return s ? Result<std::vector<RowSnapshot>>(std::move(rows)) : tl::unexpected(s.error());
    }
    Candidate from;
    if (const PendingRow* staged = recno > 0 ? m_buffer.findStagedInsert(recno) : nullptr) {
        from = Candidate{Place::Pending, StoredRow{staged->recno, 0, false, staged->current, {}}};
    } else if (recno < 0) {
        const PendingRow* p = m_buffer.find(recno);
        if (!p || !p->appended)
            return dataFail(kRecordOutOfRange,
                            QStringLiteral("Record %1 is out of range in %2").arg(recno).arg(m_alias));
        from = Candidate{Place::Pending, StoredRow{recno, 0, false, p->current, {}}};
    } else {
        auto row = m_store.fetch(recno);
        if (!row)
            return tl::unexpected(row.error());
        if (!row->has_value())
            return dataFail(kRecordOutOfRange,
                            QStringLiteral("Record %1 is out of range in %2").arg(recno).arg(m_alias));
        from = Candidate{Place::Stored, std::move(**row)};
    }
    const PendingRow* own = m_buffer.find(from.row.recno);
    const bool shown = from.place == Place::Pending ? own && visiblePending(*own) : visibleStored(from.row);
    if (shown && !take(from))
        return rows;
    auto s = scanFrom(direction, &from, take);
    return s ? Result<std::vector<RowSnapshot>>(std::move(rows)) : tl::unexpected(s.error());
}

// ---- fields

Value WorkArea::Field(QStringView name) const
{
    const int i = schema().fieldIndex(name);
    if (i < 0) {
        qCWarning(lcData) << "no field" << name << "in" << m_alias;
        return {};
    }
    if (m_eof)
        return FieldCodec::blank(schema().fields[size_t(i)]);
    if (const PendingRow* p = currentPending())
        return p->current[size_t(i)];
    return m_row.values[size_t(i)];
}

Value WorkArea::originalValue(QStringView name) const
{
    const int i = schema().fieldIndex(name);
    if (i < 0)
        return {};
    if (m_eof)
        return FieldCodec::blank(schema().fields[size_t(i)]);
    if (const PendingRow* p = currentPending())
        return p->original[size_t(i)];
    return m_row.values[size_t(i)];
}

FieldState WorkArea::fieldState(QStringView name) const
{
    const int i = schema().fieldIndex(name);
    const PendingRow* p = currentPending();
    if (!p || i < 0)
        return FieldState::Unchanged;
    const bool changed = p->fieldChanged(size_t(i));
    if (p->appended)
        return changed ? FieldState::AppendedChanged : FieldState::AppendedUnchanged;
    return changed ? FieldState::Changed : FieldState::Unchanged;
}

std::vector<Value> WorkArea::pendingAppendedValues(QStringView name) const
{
    std::vector<Value> values;
    const int i = schema().fieldIndex(name);
    if (i < 0)
        return values;
    for (qint64 r : pendingAppendedRecnos())
        values.push_back(m_buffer.find(r)->current[size_t(i)]);
    return values;
}

std::vector<qint64> WorkArea::pendingAppendedRecnos() const
{
    std::vector<qint64> recnos;
    for (qint64 r : m_buffer.appendedOrder()) {
        const PendingRow* p = m_buffer.find(r);
        if (p && !p->deleted && !(p->staged && p->staged->storedRecno > 0))
            recnos.push_back(r);
    }
    return recnos;
}

bool WorkArea::isDeleted() const
{
    if (m_eof)
        return false;
    if (const PendingRow* p = currentPending())
        return p->deleted;
    return m_row.deleted;
}

Status WorkArea::Replace(QStringView name, const Value& value)
{
    return Replace(FieldValues{{name.toString(), value}});
}

Status WorkArea::Replace(const FieldValues& values)
{
    if (m_eof)
        return dataFail(kEndOfFile, QStringLiteral("No current row in %1 to replace").arg(m_alias));
    std::vector<std::pair<int, QVariant>> stored;
    for (const auto& [name, value] : values) {
        const int i = schema().fieldIndex(name);
        if (i < 0)
            return dataFail(kFieldNotFound, QStringLiteral("Field %1 is not found in %2").arg(name, m_alias));
        auto s = FieldCodec::toStorage(schema().fields[size_t(i)], value);
        if (!s)
            return tl::unexpected(s.error());
        stored.emplace_back(i, *s);
    }
    if (m_buffering == BufferMode::None)
        return writeOutsideBuffer(stored, false);

    PendingRow* p = currentPending();
    if (!p)
        p = &m_buffer.touch(m_row.recno, m_row.values, m_row.version);
    for (const auto& [i, v] : stored)
        p->current[size_t(i)] = FieldCodec::fromStorage(schema().fields[size_t(i)], v);
    if (!p->appended)
        m_buffer.dropIfUnchanged(m_row.recno);
    return {};
}

Status WorkArea::writeOutsideBuffer(const std::vector<std::pair<int, QVariant>>& fields, bool markDeleted)
{
    auto guard = guardWrite(m_row.recno);
    if (!guard)
        return tl::unexpected(guard.error());
    auto written = m_store.update(m_row.recno, fields, std::nullopt, markDeleted);
    if (!written)
        return tl::unexpected(written.error());
    if (!written->has_value())
        return dataFail(kRecordOutOfRange,
                        QStringLiteral("Record %1 of %2 no longer exists").arg(m_row.recno).arg(m_alias));
    return refresh();
}

Status WorkArea::AppendBlank()
{
    if (auto s = leaveRow(); !s)
        return s;
    if (m_buffering == BufferMode::None) {
        auto recno = m_store.insert({});
        if (!recno)
            return tl::unexpected(recno.error());
        auto row = m_store.fetch(*recno);
        if (!row)
            return tl::unexpected(row.error());
        if (!row->has_value())
            return dataFail(kRecordOutOfRange,
                            QStringLiteral("The new row of %1 cannot be read").arg(m_alias));
        land(Candidate{Place::Stored, **row});
        return {};
    }
    std::vector<Value> blank;
    for (const FieldDef& f : schema().fields)
        blank.push_back(FieldCodec::blank(f));
    const qint64 recno = m_buffer.append(blank);
    land(Candidate{Place::Pending, StoredRow{recno, 0, false, blank, {}}});
    return {};
}

Result<qint64> WorkArea::addRow(const FieldValues& values)
{
    if (m_buffering == BufferMode::Row && rowHasPendingChanges()) {
        if (auto s = TableUpdate(false, false); !s)
            return tl::unexpected(s.error());
    }
    auto storage = storageFor(schema(), values, m_alias);
    if (!storage)
        return tl::unexpected(storage.error());
    return m_store.insert(*storage);
}

Result<std::vector<QVariant>> WorkArea::storageFor(const TableSchema& schema, const FieldValues& values,
                                                   const QString& alias)
{
    const auto& fields = schema.fields;
    std::vector<QVariant> storage;
    for (const FieldDef& f : fields)
        storage.push_back(*FieldCodec::toStorage(f, Value()));
    for (const auto& [name, value] : values) {
        const int i = schema.fieldIndex(name);
        if (i < 0)
            return dataFail(kFieldNotFound, QStringLiteral("Field %1 is not found in %2").arg(name, alias));
        auto stored = FieldCodec::toStorage(fields[size_t(i)], value);
        if (!stored)
            return tl::unexpected(stored.error());
        storage[size_t(i)] = *stored;
    }
    return storage;
}

Result<qint64> WorkArea::insertRow(const FieldValues& values)
{
    auto recno = addRow(values);
    if (!recno)
        return tl::unexpected(recno.error());
    if (auto s = Go(*recno); !s)
        return tl::unexpected(s.error());
    return *recno;
}

Status WorkArea::Delete()
{
    if (m_eof)
        return dataFail(kEndOfFile, QStringLiteral("No current row in %1 to delete").arg(m_alias));
    if (m_buffering == BufferMode::None)
        return writeOutsideBuffer({}, true);
    PendingRow* p = currentPending();
    if (!p)
        p = &m_buffer.touch(m_row.recno, m_row.values, m_row.version);
    p->deleted = true;
    return {};
}

Status WorkArea::Pack()
{
    if (HasPendingChanges())
        return dataFail(kBufferingState,
                        QStringLiteral("%1 has pending changes; it cannot be packed").arg(m_alias));
    const bool onMarked = !m_eof && m_row.deleted;
    auto removed = m_store.pack();
    if (!removed)
        return tl::unexpected(removed.error());
    return onMarked ? goFirst(false) : refresh();
}

// ---- row locks

TableRowLocks* WorkArea::rowLocks() const
{
    return m_database ? &m_session.rowLocks(*m_database, schema().name) : nullptr;
}

Result<TableRowLocks::WriteGuard> WorkArea::guardWrite(qint64 recno)
{
    TableRowLocks* locks = rowLocks();
    if (!locks || recno <= 0)
        return TableRowLocks::WriteGuard();
    return locks->guardWrite(recno, m_alias);
}

Status WorkArea::LockRow()
{
    if (m_eof)
        return dataFail(kEndOfFile, QStringLiteral("No current row in %1 to lock").arg(m_alias));
    TableRowLocks* locks = rowLocks();
    if (!locks || m_place == Place::Pending)
        return {};
    return locks->lock(m_row.recno, m_alias);
}

void WorkArea::UnlockRow()
{
    if (!m_eof)
        UnlockRow(m_row.recno);
}

void WorkArea::UnlockRow(qint64 recno)
{
    if (TableRowLocks* locks = rowLocks())
        locks->unlock(recno);
}

void WorkArea::UnlockAll()
{
    if (TableRowLocks* locks = rowLocks())
        locks->unlockAll();
}

bool WorkArea::holdsRowLock(qint64 recno) const
{
    const TableRowLocks* locks = rowLocks();
    return locks && locks->holds(recno);
}

// ---- buffering

Status WorkArea::SetBuffering(BufferMode mode)
{
    if (mode == m_buffering)
        return {};
    if (HasPendingChanges())
        return dataFail(kBufferingState,
                        QStringLiteral("%1 has pending changes; its buffering cannot change").arg(m_alias));
    m_buffering = mode;
    return {};
}

Status WorkArea::writeRow(PendingRow& row, bool force)
{
    const auto& fields = schema().fields;
    if (row.appended && !(row.staged && row.staged->storedRecno > 0)) {
        if (row.deleted) {
            row.staged = PendingRow::Staged{0, 0, row.current, true};
            return {};
        }
        std::vector<QVariant> storage;
        for (size_t i = 0; i < fields.size(); ++i) {
            auto v = FieldCodec::toStorage(fields[i], row.current[i]);
            if (!v)
                return tl::unexpected(v.error());
            storage.push_back(*v);
        }
        auto recno = m_store.insert(storage);
        if (!recno)
            return tl::unexpected(
                Error::make(m_alias + QStringLiteral(": ") + recno.error().message, recno.error().number));
        auto stored = m_store.fetch(*recno);
        if (!stored)
            return tl::unexpected(stored.error());
        const qint64 version = stored->has_value() ? (*stored)->version : 1;
        row.staged = PendingRow::Staged{*recno, version, row.current, false};
        return {};
    }

    const bool wasStaged = row.staged.has_value();
    const std::vector<Value>& base = wasStaged ? row.staged->values : row.original;
    const qint64 version = wasStaged ? row.staged->version : row.readVersion;
    const bool deletedBefore = wasStaged && row.staged->deleted;
    const qint64 recno = wasStaged ? row.staged->storedRecno : row.recno;

    std::vector<std::pair<int, QVariant>> changed;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (row.current[i] == base[i])
            continue;
        auto v = FieldCodec::toStorage(fields[i], row.current[i]);
        if (!v)
            return tl::unexpected(v.error());
        changed.emplace_back(int(i), *v);
    }
    const bool markDeleted = row.deleted && !deletedBefore;
    if (changed.empty() && !markDeleted)
        return {};
    auto guard = guardWrite(recno);
    if (!guard)
        return tl::unexpected(guard.error());
    auto written =
        m_store.update(recno, changed, force ? std::nullopt : std::optional<qint64>(version), markDeleted);
    if (!written)
        return tl::unexpected(
            Error::make(m_alias + QStringLiteral(": ") + written.error().message, written.error().number));
    if (!written->has_value()) {
        if (force)
            return dataFail(kRecordOutOfRange,
                            QStringLiteral("Record %1 of %2 no longer exists").arg(recno).arg(m_alias));
        return conflict(QStringLiteral("record %1 was changed by another user").arg(recno));
    }
    row.staged = PendingRow::Staged{recno, **written, row.current, row.deleted || deletedBefore};
    return {};
}

Status WorkArea::TableUpdate(bool allRows, bool force)
{
    if (m_buffering == BufferMode::None || m_buffer.empty())
        return {};
    std::vector<PendingRow*> rows;
    if (allRows || m_buffering == BufferMode::Row) {
        rows = m_buffer.rows();
    } else if (PendingRow* p = currentPending()) {
        rows.push_back(p);
    }
    if (rows.empty())
        return {};

    WriteStep step(m_session);
    if (auto s = step.begin(); !s)
        return s;
    std::vector<std::pair<PendingRow*, std::optional<PendingRow::Staged>>> before;
    for (PendingRow* row : rows) {
        before.emplace_back(row, row->staged);
        if (auto s = writeRow(*row, force); !s) {
            step.rollback();
            for (auto& [r, staged] : before)
                r->staged = staged;
            return s;
        }
    }
    return step.commit();
}

Status WorkArea::TableRevert(bool allRows)
{
    if (m_session.inTransaction() && m_buffer.hasStaged())
        return dataFail(
            kTransactionState,
            QStringLiteral("%1 has changes written in the open transaction; end it first").arg(m_alias));
    const bool onAppended = !m_eof && m_place == Place::Pending;
    if (allRows || m_buffering == BufferMode::Row)
        m_buffer.clear();
    else if (!m_eof)
        m_buffer.remove(m_row.recno);
    if (onAppended && !m_buffer.find(m_row.recno)) {
        setEofState(false);
        return {};
    }
    return refresh();
}

void WorkArea::transactionEnded(bool committed)
{
    if (committed) {
        const auto moved = m_buffer.commitStaged();
        if (!m_eof && m_place == Place::Pending) {
            for (const auto& [from, to] : moved) {
                if (from == m_row.recno) {
                    m_place = Place::Stored;
                    m_row.recno = to;
                }
            }
        }
    } else {
        m_buffer.forgetStaged();
    }
    if (auto s = refresh(); !s)
        qCWarning(lcData) << "cannot read the current row of" << m_alias << "again:" << s.error().message;
}

} // namespace tt::data
