#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/data/RecordView.h"
#include "platform/data/RowBuffer.h"
#include "platform/data/RowLocks.h"
#include "platform/data/Schema.h"
#include "platform/data/TableStore.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tt::data {

class Database;
class DataSession;

enum class BufferMode { None, Row, Table };
enum class SeekMode { BeginsWith, Exact };
enum class FieldState { Unchanged, Changed, AppendedUnchanged, AppendedChanged };

// One row as the session sees it (its own pending changes included).
struct RowSnapshot
{
    qint64 recno = 0;
    std::vector<Value> values;
};

// A table or a cursor open in a data session, reached by its alias, with a record pointer.
//
// The pointer moves in the current order (a tag's key, then the record number; without a
// tag, the record number). Reads hide rows marked deleted and rows the filter refuses;
// the pointer may still stand on a row it has just marked. Eof: past the last row (fields
// read blank, RecNo() is 0); Bof: a move went before the first row, which the pointer then
// stands on. An empty table is at Eof and Bof at once.
//
// Buffering None writes every change at once. Row and Table keep changes in the session,
// each row with its values and version as read: TableUpdate writes them, failing with
// kUpdateConflict when another session changed or deleted a row since it was read, unless
// forced (the last writer wins, field by field: only changed fields are written). Row
// buffering writes the row when the pointer leaves it; a failed write keeps the pointer
// where it is and returns the error. Rows appended under buffering have negative record
// numbers until written and come after the stored rows in every order; Seek finds stored
// rows only.
//
// Inside a session transaction writes are staged and the buffer keeps every change until
// the commit succeeded; after a rollback all changes are pending again.
class WorkArea
{
public:
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    const QString& alias() const { return m_alias; }
    bool isCursor() const { return m_database == nullptr; }
    Database* database() const { return m_database; }
    const TableSchema& schema() const { return m_store.schema(); }
    DataSession& session() const { return m_session; }

    [[nodiscard]] Status GoTop();
    [[nodiscard]] Status GoBottom();
    // From Eof a forward skip fails with kEndOfFile; from Bof a backward one with
    // kBeginningOfFile. Skip(0) reads the current row again.
    [[nodiscard]] Status Skip(qint64 count = 1);
    // Any row not marked deleted, whatever the filter; kRecordOutOfRange otherwise.
    [[nodiscard]] Status Go(qint64 recno);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    qint64 RecNo() const { return m_eof ? 0 : m_row.recno; }
    // Stored rows, marked ones included until a pack, and rows appended in the buffer.
    [[nodiscard]] Result<qint64> RecCount() const;

    // An empty name orders by record number. The pointer stays on its row.
    [[nodiscard]] Status SetOrder(const QString& tag = {});
    QString Order() const { return m_orderTag; }

    // Seeks the current order's key. BeginsWith: the first key that begins with the value
    // (the suite's rule); Exact: the whole key. Trailing blanks of a sought text do not
    // count, and it is upper-cased for an upper-cased key. When nothing matches, `near`
    // leaves the pointer on the next key (Eof when there is none), else at Eof.
    // Several values seek the leading parts of a compound key; the last may begin-with.
    [[nodiscard]] Result<bool> Seek(const Value& value, SeekMode mode = SeekMode::BeginsWith,
                                    bool near = false);
    [[nodiscard]] Result<bool> Seek(const std::vector<Value>& keyParts, SeekMode mode = SeekMode::BeginsWith,
                                    bool near = false);
    // The first row from the top that meets the condition; Eof and false when none does.
    [[nodiscard]] Result<bool> Locate(const Predicate& condition);
    // Hands every row from the top in the current order to visit, as Locate sees them, read
    // a page of rows per query rather than a query per row; the pointer ends at Eof.
    [[nodiscard]] Status Scan(const std::function<void(const RecordView&)>& visit);
    // Hides the rows the filter refuses from every later move; an empty one shows all.
    void SetFilter(Predicate filter) { m_filter = std::move(filter); }
    bool hasFilter() const { return bool(m_filter); }
    const Predicate& filter() const { return m_filter; }
    // Up to `count` rows that moves would visit, in the current order, without moving the
    // pointer: the row `recno` when it is shown, then those after it (forward) or before it,
    // nearest first. recno 0 starts at the first row (forward) or the last (backward).
    // A grid reads the rows it shows through this.
    [[nodiscard]] Result<std::vector<RowSnapshot>> rowsFrom(qint64 recno, qint64 count,
                                                            bool forward = true) const;

    // The value the session sees (its pending change first); blank at Eof. A name the
    // table does not have reads as a null value.
    Value Field(QStringView name) const;
    bool hasField(QStringView name) const { return schema().fieldIndex(name) >= 0; }
    // The value as read, before this session's pending change.
    Value originalValue(QStringView name) const;
    [[nodiscard]] Status Replace(QStringView name, const Value& value);
    [[nodiscard]] Status Replace(const FieldValues& values);
    [[nodiscard]] Status AppendBlank();
    // Adds a row with these values (the others blank) in one statement, written at once
    // whatever the buffering, and moves the pointer to it; returns its record number. A row
    // that a unique tag refuses is never written, not even for a moment blank.
    [[nodiscard]] Result<qint64> insertRow(const FieldValues& values);
    // The stored values of a new row of the schema: each field blank unless `values` names it.
    [[nodiscard]] static Result<std::vector<QVariant>>
    storageFor(const TableSchema& schema, const FieldValues& values, const QString& alias);
    // Marks the current row; the pointer stays on it until it moves.
    [[nodiscard]] Status Delete();
    bool isDeleted() const;
    // Removes the marked rows for good. Refused while changes are pending.
    [[nodiscard]] Status Pack();

    // Row locks, held by the data session until unlocked, the table closed or the session
    // gone (the system drops them when the process ends, however it ends). LockRow locks
    // the current row without waiting and fails with kRecordInUse when another session
    // holds it; a row appended to the buffer and not yet written needs no lock. Every write
    // of a stored row (a replace, a delete mark, a buffered update) fails with
    // kRecordInUse while another session holds that row.
    [[nodiscard]] Status LockRow();
    void UnlockRow(); // the current row's lock
    void UnlockRow(qint64 recno);
    void UnlockAll(); // every lock of this table
    bool holdsRowLock(qint64 recno) const;

    // Refused while changes are pending.
    [[nodiscard]] Status SetBuffering(BufferMode mode);
    BufferMode Buffering() const { return m_buffering; }
    // Writes the pending changes of every row (allRows) or of the current one, all or none.
    // Without buffering there is nothing to write and it succeeds.
    [[nodiscard]] Status TableUpdate(bool allRows = true, bool force = false);
    // Discards pending changes; the current row is read again (from an appended row that
    // goes away the pointer goes to Eof). Refused inside a transaction that staged writes.
    [[nodiscard]] Status TableRevert(bool allRows = true);
    bool HasPendingChanges() const { return !m_buffer.empty(); }
    bool rowHasPendingChanges() const;
    FieldState fieldState(QStringView name) const;
    // The values of a field in the rows appended to the buffer and not yet written.
    std::vector<Value> pendingAppendedValues(QStringView name) const;
    // The (negative) record numbers of those rows, in the order they were appended; Go()
    // reaches each.
    std::vector<qint64> pendingAppendedRecnos() const;

    // Layer plumbing: the stored table and the session's transaction notifications.
    TableStore& store() { return m_store; }
    void transactionEnded(bool committed);
    // Reads the current row again from the table (after a write that went past the buffer).
    [[nodiscard]] Status refresh();

private:
    friend class DataSession;
    WorkArea(DataSession& session, Database* database, QString alias, QString schemaName, TableSchema schema);
    // A cursor made again: new fields, new rows, the pointer on the first row.
    Status reset(TableSchema schema);
    // Writes a row with these values (the others blank); the pointer does not move.
    Result<qint64> addRow(const FieldValues& values);

    enum class Place { Stored, Pending };
    struct Candidate
    {
        Place place = Place::Stored;
        StoredRow row; // for Pending: recno and values only
    };
    using Visitor = std::function<bool(const Candidate&)>;

    Status scan(TableStore::Direction direction, bool fromCurrent, const Visitor& visit) const;
    // From the row `from` (not visited itself), or from the first or last row when null.
    Status scanFrom(TableStore::Direction direction, const Candidate* from, const Visitor& visit) const;
    bool visibleStored(const StoredRow& row) const;
    bool visiblePending(const PendingRow& row) const;
    void land(const Candidate& c);
    void setEofState(bool bof);
    Status leaveRow();
    Status goFirst(bool asBof);
    Status writeRow(PendingRow& row, bool force);
    Status writeOutsideBuffer(const std::vector<std::pair<int, QVariant>>& fields, bool markDeleted);
    // Stored rows are written only while no other session holds them.
    Result<TableRowLocks::WriteGuard> guardWrite(qint64 recno);
    TableRowLocks* rowLocks() const;
    PendingRow* currentPending();
    const PendingRow* currentPending() const;
    tl::unexpected<Error> conflict(const QString& why) const;

    DataSession& m_session;
    Database* m_database;
    QString m_alias;
    TableStore m_store;
    QString m_orderTag;
    Predicate m_filter;
    BufferMode m_buffering = BufferMode::None;
    RowBuffer m_buffer;

    Place m_place = Place::Stored;
    StoredRow m_row;
    bool m_eof = true;
    bool m_bof = true;
};

} // namespace tt::data
