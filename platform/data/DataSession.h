#pragma once

#include "platform/core/Error.h"
#include "platform/data/RowLocks.h"
#include "platform/data/Schema.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <map>
#include <memory>
#include <vector>

namespace tt::data {

class Database;
class WorkArea;

struct SessionOptions
{
    // How long a statement waits for a file that another connection or machine has locked.
    int busyTimeoutMs = 10000;
};

enum class ContainerKind { Database, FreeTable };

// Shared: other sessions may open the file too, unless one holds it exclusively (refused at
// once with kFileAccessDenied). Exclusive: no other session may have it open (refused at
// once with kFileInUse).
enum class OpenAccess { Shared, Exclusive };
// What an open does when the file is not there. Create: makes it from the schema. Refuse:
// fails with kFileNotFound; an existing file still gains the tables and fields it lacks.
// Never: nothing is made; a missing file, or a table of the schema the file lacks, fails
// with kFileNotFound (fields a table lacks are still added). CreatePrivate: builds it in
// place as a private file, one under a name nobody else opens, which the caller syncs and
// puts into place itself; it is built without syncs and without a lock file.
enum class MissingFile { Create, Refuse, Never, CreatePrivate };

struct OpenOptions
{
    ContainerKind kind = ContainerKind::Database;
    OpenAccess access = OpenAccess::Shared;
    MissingFile missing = MissingFile::Create;
};

// How dates typed with two-digit years are read, and whether dates show four-digit years.
// A two-digit year at or above the rollover belongs to the century, one below it to the
// next (century 19, rollover 36: "35" is 2035, "36" is 1936).
struct DateEntry
{
    bool fourDigitYears = true;
    int century = 19;
    int rollover = 0;

    int fullYear(int twoDigitYear) const
    {
        return (twoDigitYear >= rollover ? century : century + 1) * 100 + twoDigitYear;
    }
    bool operator==(const DateEntry&) const = default;
};

// One data session: its own connection, its databases and the work areas open in it, in
// opening order, with the selected one. Use it on the thread that created it only.
// Closing the session closes its work areas and cursors and drops its connection.
class DataSession
{
public:
    [[nodiscard]] static Result<std::unique_ptr<DataSession>> create(const SessionOptions& options = {});
    ~DataSession();
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    const QString& connectionName() const { return m_name; }
    // The session's number: 1 for the default session, the others from 2 on in the order
    // they were made. Never reused while the program runs.
    int number() const { return m_number; }

    // Opens a database file into the session, creating the file from the schema when it
    // is missing (unless refused) and adding the tables, fields and tags it lacks. Opening
    // the same file again returns the database already open. Not inside a transaction.
    [[nodiscard]] Result<Database*> openDatabase(const QString& path, const DatabaseSchema& schema,
                                                 ContainerKind kind = ContainerKind::Database);
    // addedWhenMissing: tables of the schema that Never still adds to an existing file that
    // lacks them (a table of our own beside tables another program keeps).
    [[nodiscard]] Result<Database*> openDatabase(const QString& path, const DatabaseSchema& schema,
                                                 const OpenOptions& options,
                                                 const QStringList& addedWhenMissing = {});
    // Whether commits to the database's file wait until it is on the disk (as they do when
    // it opens). Off only for a file built under a temporary name, which its builder syncs
    // once (os::syncFile) before it takes its final name: a crash meanwhile leaves only a
    // temporary file that nobody opens.
    [[nodiscard]] Status setSyncOnCommit(Database& database, bool sync);
    // Closes the database's work areas, then the database.
    [[nodiscard]] Status closeDatabase(Database* database);
    std::vector<Database*> databases() const;
    Database* databaseAt(const QString& path) const;

    // Opens a table of an open database; the alias defaults to the table's name. The new
    // work area is selected and stands on its first row, in the order of the tag `order`
    // when one is named (as SetOrder and GoTop after the open would leave it).
    [[nodiscard]] Result<WorkArea*> openTable(Database& database, const QString& table,
                                              const QString& alias = {}, const QString& order = {});
    // Adds rows to a table of an open database as a work area's insertRow does, one statement
    // each, without opening a work area on it (a table filled in bulk need not be read).
    [[nodiscard]] Status appendRows(Database& database, const QString& table,
                                    const std::vector<FieldValues>& rows);
    WorkArea* workArea(QStringView alias) const; // ignoring case; nullptr when none
    std::vector<WorkArea*> workAreas() const;    // in opening order
    [[nodiscard]] Status select(QStringView alias);
    void select(WorkArea* area);
    WorkArea* selected() const { return m_selected; }
    // Pending buffered changes are discarded. A free table's file is closed with its last
    // work area.
    void close(WorkArea* area);
    [[nodiscard]] Status close(QStringView alias);
    void closeAll();

    // One transaction over every database of the session. It takes the write lock at once
    // (waiting up to the busy time-out). Ending or rolling it back tells every work area,
    // whose buffers then keep or forget what the transaction staged.
    [[nodiscard]] Status beginTransaction();
    [[nodiscard]] Status endTransaction();
    [[nodiscard]] Status rollbackTransaction();
    bool inTransaction() const { return m_inTransaction; }

    // Releases every row lock the session holds, in all its tables.
    void UnlockAll();

    // The session's reading of typed dates; a window's load step may set it.
    const DateEntry& dateEntry() const { return m_dateEntry; }
    void setDateEntry(const DateEntry& entry) { m_dateEntry = entry; }

    // Layer plumbing.
    QSqlDatabase& connection() { return m_db; }
    [[nodiscard]] Status exec(const QString& sql, const QVariantList& binds, const QString& what);
    // Statements without bound values, handed to SQLite in one go and run in order until one
    // fails; none is kept prepared.
    [[nodiscard]] Status execAll(const QStringList& statements, const QString& what);
    // A cursor's work area, made or (when the alias is a cursor already) made again.
    [[nodiscard]] Result<WorkArea*> adoptCursor(const TableSchema& schema);
    // An index the layer needs for a lookup of its own, made once.
    [[nodiscard]] Status ensureSupportIndex(const QString& schemaName, const QString& table,
                                            const QStringList& fields);
    // The session's row locks on a table of one of its databases.
    TableRowLocks& rowLocks(const Database& database, const QString& table);

private:
    friend Result<DataSession*> defaultDataSession();
    static Result<std::unique_ptr<DataSession>> make(const SessionOptions& options, int number);
    DataSession(QString name, QSqlDatabase db, int number, int busyTimeoutMs);
    QString freeSchemaName(const QString& wanted) const;
    Status beginWrite();
    Status detach(Database* database);
    void dropRowLocks(const Database* database, const QString& table);

    QString m_name;
    int m_number = 0;
    QSqlDatabase m_db;
    int m_busyTimeoutMs;
    std::vector<std::unique_ptr<Database>> m_databases;
    std::vector<std::unique_ptr<WorkArea>> m_areas;
    WorkArea* m_selected = nullptr;
    bool m_inTransaction = false;
    QSet<QString> m_supportIndexes;
    std::map<std::pair<QString, QString>, std::unique_ptr<TableRowLocks>> m_rowLocks; // database, table
    DateEntry m_dateEntry;
};

// The process's default data session (data session 1), made on first use; the session in
// which the shell's managers and the location table stay open for the life of the program.
[[nodiscard]] Result<DataSession*> defaultDataSession();
// The data sessions open now, in the order they were made.
std::vector<DataSession*> openDataSessions();
// Ends the default session (at the program's end, and between tests).
void closeDefaultDataSession();

// One write step of the layer that must be all or nothing: a transaction of its own, or,
// inside the session's open transaction, a savepoint in it. Rolled back unless committed.
class WriteStep
{
public:
    explicit WriteStep(DataSession& session) : m_session(session) {}
    ~WriteStep();
    WriteStep(const WriteStep&) = delete;
    WriteStep& operator=(const WriteStep&) = delete;

    [[nodiscard]] Status begin();
    [[nodiscard]] Status commit();
    void rollback();
    bool ownsTransaction() const { return m_own; }

private:
    DataSession& m_session;
    bool m_active = false;
    bool m_own = false;
};

} // namespace tt::data
