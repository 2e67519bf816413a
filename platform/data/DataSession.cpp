/*
 * Keeps one SQLite connection per session, with the databases opened into it and the work areas
 * standing on their tables or on cursors. Opening a table adds a work area and selects it; closing
 * works back from the area to its row locks and, for a free table, to the database itself.
 * Statements run here go mostly through exec, which turns a failure into an error value, while the
 * transaction methods keep the one flag that decides whether databases may come or go. WriteStep
 * builds on that flag to choose between a transaction and a savepoint. Areas point at their
 * Database, so they have to go before it does.
 */
#include "platform/data/DataSession.h"

#include "platform/data/DataError.h"
#include "platform/data/Database.h"
#include "platform/data/SqlDialect.h"
#include "platform/data/TableStore.h"
#include "platform/data/WorkArea.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace tt::data {

namespace {

Q_LOGGING_CATEGORY(lcSession, "tt.data.session")

std::atomic<int> g_sessionCounter{0};
// Session 1 is the default session's, whenever it is made.
std::atomic<int> g_sessionNumber{1};

// Pointers only, not owned: the constructor of a session adds it and its destructor takes it out.
std::vector<DataSession*>& liveSessions()
{
    static std::vector<DataSession*> sessions;
    return sessions;
}

std::unique_ptr<DataSession>& defaultSessionStorage()
{
    static std::unique_ptr<DataSession> session;
    return session;
}

} // namespace

Result<std::unique_ptr<DataSession>> DataSession::create(const SessionOptions& options)
{
    // The counter starts at 1 and is raised before use, so the first session made here gets 2. A
    // failed open uses up its number too.
    return make(options, ++g_sessionNumber);
}

Result<std::unique_ptr<DataSession>> DataSession::make(const SessionOptions& options, int number)
{
    // The connection name has its own counter, because the session number does not suffice: the
    // default session is number 1 again each time it is remade, while Qt needs a distinct name per
    // connection.
    const QString name = QStringLiteral("tt.data.session.") + QString::number(++g_sessionCounter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(SqlDialect::driverName(), name);
        if (!db.isValid()) {
            // Qt wants no handle to a connection left when it is removed, so the local one is
            // emptied first.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return dataFail(
                kDatabaseError,
                QStringLiteral("The %1 database driver is not available").arg(SqlDialect::driverName()));
        }
        db.setDatabaseName(SqlDialect::sessionDatabaseName());
        db.setConnectOptions(SqlDialect::connectOptions(options.busyTimeoutMs));
        if (!db.open()) {
            // The error is taken before the handle is emptied, as an empty handle no longer knows
            // what went wrong.
            const Error e = sqlFailure(QStringLiteral("Cannot open a data session"), db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return tl::unexpected(e);
        }
        return std::unique_ptr<DataSession>(new DataSession(name, db, number, options.busyTimeoutMs));
    }
}

DataSession::DataSession(QString name, QSqlDatabase db, int number, int busyTimeoutMs)
    : m_name(std::move(name)), m_number(number), m_db(std::move(db)), m_busyTimeoutMs(busyTimeoutMs)
{
    liveSessions().push_back(this);
}

// Ends things in order of dependence: areas before the databases they point at, an open
// transaction before the connection closes, and the session's own handle before the connection
// name is removed. With the areas already gone, the rollback has none left to tell.
DataSession::~DataSession()
{
    std::erase(liveSessions(), this);
    m_selected = nullptr;
    m_areas.clear();
    m_rowLocks.clear();
    if (m_inTransaction)
        (void)rollbackTransaction();
    m_databases.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

// Binds are positional: the first value goes to the first "?", and so on. The statement is
// prepared afresh in each call and released on return; `what` only serves as the start of the
// error text.
Status DataSession::exec(const QString& sql, const QVariantList& binds, const QString& what)
{
    QSqlQuery q(m_db);
    if (!q.prepare(sql))
        return tl::unexpected(sqlFailure(what, q.lastError()));
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return tl::unexpected(sqlFailure(what, q.lastError()));
    return {};
}

Status DataSession::execAll(const QStringList& statements, const QString& what)
{
    if (statements.isEmpty())
        return {};
    // Run by SQLite itself, the statements skip the driver's preparing and binding of each.
    const QVariant handle = m_db.driver()->handle();
    // The variant holds the pointer itself, so constData() is the address of a sqlite3* and is
    // read through once. The type name is checked first, because the cast would accept any other
    // driver's handle; on a mismatch the statements go through exec one by one.
    sqlite3* native = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3* const*>(handle.constData())
                          : nullptr;
    if (!native) {
        for (const QString& sql : statements) {
            if (auto s = exec(sql, {}, what); !s)
                return s;
        }
        return {};
    }
    // Two statements A and B become "A;\nB". sqlite3_exec stops at the first that fails, and those
    // before it stay done unless the caller has a transaction around them.
    const QByteArray script = statements.join(QStringLiteral(";\n")).toUtf8();
    char* message = nullptr;
    if (sqlite3_exec(native, script.constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    // The message belongs to SQLite's allocator, so it is copied into a QString before
    // sqlite3_free; freeing null does nothing.
    const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(sqlite3_errmsg(native));
    sqlite3_free(message);
    // The extended result code travels as the native error code, so that sqlFailure receives an
    // error of the same form as one from the driver.
    return tl::unexpected(sqlFailure(what, QSqlError(QString(), text, QSqlError::StatementError,
                                                     QString::number(sqlite3_extended_errcode(native)))));
}

// ---- databases

QString DataSession::freeSchemaName(const QString& wanted) const
{
    // SQLite ignores case in schema names, so "Main" counts as taken just as "main" does.
    auto taken = [&](const QString& n) {
        if (n.compare(QStringLiteral("main"), Qt::CaseInsensitive) == 0 ||
            n.compare(SqlDialect::cursorSchema(), Qt::CaseInsensitive) == 0)
            return true;
        return std::any_of(m_databases.begin(), m_databases.end(),
                           [&](const auto& d) { return d->name().compare(n, Qt::CaseInsensitive) == 0; });
    };
    const QString base = isIdentifier(wanted) ? wanted : QStringLiteral("db");
    QString name = base;
    // If "stock" is taken the next tries are "stock_2" and "stock_3". A wanted name that is no
    // identifier starts from "db" instead.
    for (int i = 2; taken(name); ++i)
        name = base + u'_' + QString::number(i);
    return name;
}

Database* DataSession::databaseAt(const QString& path) const
{
    // Made absolute first, so that a relative path finds the database opened under its full one.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    for (const auto& d : m_databases) {
        if (d->path() == absolute)
            return d.get();
    }
    return nullptr;
}

Result<Database*> DataSession::openDatabase(const QString& path, const DatabaseSchema& schema,
                                            ContainerKind kind)
{
    OpenOptions options;
    options.kind = kind;
    return openDatabase(path, schema, options);
}

Result<Database*> DataSession::openDatabase(const QString& path, const DatabaseSchema& schema,
                                            const OpenOptions& options, const QStringList& addedWhenMissing)
{
    // Checked before the transaction test, so asking for an open database works inside a
    // transaction too. The schema and options passed are then not looked at.
    if (Database* open = databaseAt(path))
        return open;
    if (m_inTransaction)
        return dataFail(kTransactionState,
                        QStringLiteral("A database cannot be opened inside a transaction"));
    auto db = Database::open(*this, path, schema, freeSchemaName(schema.name),
                             options.kind == ContainerKind::FreeTable, options.access, options.missing,
                             addedWhenMissing);
    if (!db)
        return tl::unexpected(db.error());
    m_databases.push_back(std::move(*db));
    // The vector holds owning pointers, so the Database stays where it is when the vector grows,
    // and the pointer returned is good until the database is closed.
    return m_databases.back().get();
}

std::vector<Database*> DataSession::databases() const
{
    std::vector<Database*> out;
    for (const auto& d : m_databases)
        out.push_back(d.get());
    return out;
}

// If the engine refuses, nothing is forgotten and the database stays listed. The caller must have
// removed its work areas; on success the Database is destroyed and the pointer passed in is dead.
Status DataSession::detach(Database* database)
{
    if (m_inTransaction)
        return dataFail(kTransactionState,
                        QStringLiteral("A database cannot be closed inside a transaction"));
    auto s = exec(SqlDialect::detachSql(database->name()), {},
                  QStringLiteral("Cannot close %1").arg(database->path()));
    if (!s)
        return s;
    // freeSchemaName may give this name to another file later, and remembered keys would then make
    // ensureSupportIndex skip an index that file lacks. The "|" in the prefix keeps closing
    // "stock" from forgetting the keys of "stock_2".
    m_supportIndexes.removeIf([&](const QString& key) { return key.startsWith(database->name() + u'|'); });
    // Must come before the erase, since it reads the path from the Database.
    dropRowLocks(database, {});
    m_databases.erase(std::remove_if(m_databases.begin(), m_databases.end(),
                                     [&](const auto& d) { return d.get() == database; }),
                      m_databases.end());
    return {};
}

Status DataSession::setSyncOnCommit(Database& database, bool sync)
{
    return exec(SqlDialect::synchronousSql(database.name(), sync), {},
                QStringLiteral("Cannot set how %1 is written").arg(database.path()));
}

Status DataSession::closeDatabase(Database* database)
{
    if (!database)
        return {};
    // Gathered first, because erasing from the list while walking it would invalidate the
    // iterator.
    std::vector<WorkArea*> owned;
    for (const auto& a : m_areas) {
        if (a->database() == database)
            owned.push_back(a.get());
    }
    // Erased directly and not through close(), which detaches a free table along with its last
    // area: `database` would be destroyed before the detach below uses it.
    for (WorkArea* a : owned) {
        m_areas.erase(
            std::remove_if(m_areas.begin(), m_areas.end(), [&](const auto& p) { return p.get() == a; }),
            m_areas.end());
        if (m_selected == a)
            m_selected = nullptr;
    }
    return detach(database);
}

// ---- work areas

Result<WorkArea*> DataSession::openTable(Database& database, const QString& table, const QString& alias,
                                         const QString& order)
{
    const TableSchema* schema = database.table(table);
    if (!schema)
        return dataFail(kFileNotFound,
                        QStringLiteral("Table %1 is not in database %2").arg(table, database.name()));
    const QString name = alias.isEmpty() ? schema->name : alias;
    if (!isIdentifier(name))
        return dataFail(kInvalidName, QStringLiteral("Invalid alias \"%1\"").arg(name));
    // Aliases are unique within the session, ignoring case and counting cursors, so workArea() has
    // at most one match to find.
    if (workArea(name))
        return dataFail(kAliasInUse, QStringLiteral("Alias name %1 is already in use").arg(name));
    std::unique_ptr<WorkArea> area(new WorkArea(*this, &database, name, database.name(), *schema));
    // Set before the area stands on a row, the order reads nothing yet.
    if (!order.isEmpty()) {
        if (auto s = area->SetOrder(order); !s)
            return tl::unexpected(s.error());
    }
    // The area joins the session only after this succeeds. A failure here or in SetOrder destroys
    // it and leaves the list and the selection as they were.
    if (auto s = area->GoTop(); !s)
        return tl::unexpected(s.error());
    m_areas.push_back(std::move(area));
    m_selected = m_areas.back().get();
    return m_selected;
}

// Stops at the first row that fails and opens no transaction itself: if the third of five rows
// fails, the first two stay unless the caller's own transaction takes them back.
Status DataSession::appendRows(Database& database, const QString& table, const std::vector<FieldValues>& rows)
{
    const TableSchema* schema = database.table(table);
    if (!schema)
        return dataFail(kFileNotFound,
                        QStringLiteral("Table %1 is not in database %2").arg(table, database.name()));
    TableStore store(m_db, database.name(), *schema);
    for (const FieldValues& values : rows) {
        auto storage = WorkArea::storageFor(*schema, values, schema->name);
        if (!storage)
            return tl::unexpected(storage.error());
        if (auto recno = store.insert(*storage); !recno)
            return tl::unexpected(recno.error());
    }
    return {};
}

// A cursor made again keeps its WorkArea object, so pointers to it stay good while its schema is
// replaced. An alias held by a table is refused, not taken over.
Result<WorkArea*> DataSession::adoptCursor(const TableSchema& schema)
{
    if (WorkArea* existing = workArea(schema.name)) {
        if (!existing->isCursor())
            return dataFail(kAliasInUse, QStringLiteral("Alias name %1 is already in use").arg(schema.name));
        if (auto s = existing->reset(schema); !s)
            return tl::unexpected(s.error());
        m_selected = existing;
        return existing;
    }
    // A cursor has no Database, hence the null; it lives in the cursor schema of the session's
    // connection.
    std::unique_ptr<WorkArea> area(
        new WorkArea(*this, nullptr, schema.name, SqlDialect::cursorSchema(), schema));
    if (auto s = area->GoTop(); !s)
        return tl::unexpected(s.error());
    m_areas.push_back(std::move(area));
    m_selected = m_areas.back().get();
    return m_selected;
}

WorkArea* DataSession::workArea(QStringView alias) const
{
    for (const auto& a : m_areas) {
        if (alias.compare(a->alias(), Qt::CaseInsensitive) == 0)
            return a.get();
    }
    return nullptr;
}

std::vector<WorkArea*> DataSession::workAreas() const
{
    std::vector<WorkArea*> out;
    for (const auto& a : m_areas)
        out.push_back(a.get());
    return out;
}

Status DataSession::select(QStringView alias)
{
    WorkArea* a = workArea(alias);
    if (!a)
        return dataFail(kAliasNotFound, QStringLiteral("Alias %1 is not found").arg(alias));
    m_selected = a;
    return {};
}

// Takes the pointer as given; null leaves no area selected.
void DataSession::select(WorkArea* area)
{
    m_selected = area;
}

void DataSession::close(WorkArea* area)
{
    if (!area)
        return;
    // Read now, because the erase below destroys the area and these are still needed to clean up
    // after it.
    Database* db = area->database();
    const bool cursor = area->isCursor();
    const QString alias = area->alias();
    const QString table = area->schema().name;
    m_areas.erase(
        std::remove_if(m_areas.begin(), m_areas.end(), [&](const auto& p) { return p.get() == area; }),
        m_areas.end());
    // No other area takes its place: after this the session has none selected until one is opened
    // or chosen.
    if (m_selected == area)
        m_selected = nullptr;
    if (cursor && !m_inTransaction) {
        (void)exec(SqlDialect::dropViewSql(SqlDialect::cursorSchema(), alias), {}, QString());
        (void)exec(SqlDialect::dropTableSql(SqlDialect::cursorSchema(), alias), {}, QString());
    }
    // Closing a table gives up the session's locks on it, unless it is open here again.
    if (db && std::none_of(m_areas.begin(), m_areas.end(),
                           [&](const auto& a) { return a->database() == db && a->schema().name == table; }))
        dropRowLocks(db, table);
    if (db && db->isFreeTable()) {
        // Several areas may stand on one free table under different aliases, so the file is let go
        // only when none of them remains.
        const bool stillUsed =
            std::any_of(m_areas.begin(), m_areas.end(), [&](const auto& a) { return a->database() == db; });
        if (!stillUsed) {
            // Inside a transaction detach refuses. The database then stays in the list, and
            // opening the same path again returns it.
            if (auto s = detach(db); !s)
                qCWarning(lcSession) << "free table stays attached:" << s.error().message;
        }
    }
}

Status DataSession::close(QStringView alias)
{
    WorkArea* a = workArea(alias);
    if (!a)
        return dataFail(kAliasNotFound, QStringLiteral("Alias %1 is not found").arg(alias));
    close(a);
    return {};
}

void DataSession::closeAll()
{
    // Newest first. Each call removes the area it is given, so the loop comes to its end, and free
    // tables are detached on the way as their last areas go.
    while (!m_areas.empty())
        close(m_areas.back().get());
}

Status DataSession::ensureSupportIndex(const QString& schemaName, const QString& table,
                                       const QStringList& fields)
{
    // For example "stock|items|code,place": the same fields in another order make a different key
    // and so another index.
    const QString key = schemaName + u'|' + table + u'|' + fields.join(u',');
    if (m_supportIndexes.contains(key))
        return {};
    auto s = exec(SqlDialect::createSupportIndexSql(schemaName, table, fields), {},
                  QStringLiteral("Cannot index %1").arg(table));
    // Only a success is remembered, so after a failure the next call tries again.
    if (s)
        m_supportIndexes.insert(key);
    return s;
}

// ---- row locks

TableRowLocks& DataSession::rowLocks(const Database& database, const QString& table)
{
    // A first request puts an empty entry in the map, filled just below. The reference returned
    // stays good until dropRowLocks removes that entry or the session ends.
    auto& locks = m_rowLocks[{database.path(), table}];
    if (!locks)
        locks = std::make_unique<TableRowLocks>(rowLockFilePath(database.path(), table));
    return *locks;
}

// Closing a lock file drops every lock taken through it. An empty table name drops the
// locks of all the database's tables.
void DataSession::dropRowLocks(const Database* database, const QString& table)
{
    for (auto it = m_rowLocks.begin(); it != m_rowLocks.end();) {
        const bool drop =
            it->first.first == database->path() && (table.isEmpty() || it->first.second == table);
        it = drop ? m_rowLocks.erase(it) : std::next(it);
    }
}

// Releases the locks but keeps the TableRowLocks objects, unlike dropRowLocks, so references from
// rowLocks stay good.
void DataSession::UnlockAll()
{
    for (auto& [path, locks] : m_rowLocks)
        locks->unlockAll();
}

// ---- transactions

Status DataSession::beginTransaction()
{
    // Transactions do not nest; code that may run inside one uses a WriteStep.
    if (m_inTransaction)
        return dataFail(kTransactionState,
                        QStringLiteral("A transaction is already open in this data session"));
    if (auto s = beginWrite(); !s)
        return s;
    m_inTransaction = true;
    return {};
}

// SQLite's own wait sleeps up to 100 ms between tries for the write lock. A workstation that
// writes step after step takes the lock again within that time, over and over, and the other
// one waits out its whole time-out. Asking every millisecond or so gets its turn.
Status DataSession::beginWrite()
{
    const QString what = QStringLiteral("Cannot begin a transaction");
    // With the engine's own wait at 0, a try for the lock returns at once and the loop below does
    // the waiting.
    if (auto s = exec(SqlDialect::busyTimeoutSql(0), {}, what); !s)
        return s;
    // Restores the session's time-out on each way out, failure included; without it later
    // statements would fail at the first busy file.
    auto restore =
        qScopeGuard([this] { (void)exec(SqlDialect::busyTimeoutSql(m_busyTimeoutMs), {}, QString()); });
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QSqlQuery q(m_db);
        if (q.exec(SqlDialect::beginWriteSql()))
            return {};
        // Only a busy file is worth another try; other failures return at once. The time is looked
        // at after a try, so even a time-out of 0 gets one.
        if (SqlDialect::classify(q.lastError()) != SqlDialect::Failure::Busy ||
            waited.elapsed() >= m_busyTimeoutMs)
            return tl::unexpected(sqlFailure(what, q.lastError()));
        // Sleeps 200 to 1199 microseconds. The random length keeps two waiting sessions from
        // trying in step. The calling thread is blocked meanwhile.
        std::this_thread::sleep_for(
            std::chrono::microseconds(QRandomGenerator::global()->bounded(200, 1200)));
    }
}

Status DataSession::endTransaction()
{
    if (!m_inTransaction)
        return dataFail(kTransactionState, QStringLiteral("No transaction is open in this data session"));
    Status committed = exec(SqlDialect::commitSql(), {}, QStringLiteral("Cannot commit the transaction"));
    // A commit that fails, on a busy file for one, can leave the engine's transaction open.
    // Rolling back makes the engine agree with the flag cleared next.
    if (!committed)
        (void)exec(SqlDialect::rollbackSql(), {}, QString());
    // Cleared before the areas are told, so that they find no transaction open if they ask the
    // session. The transaction is over even when the commit failed, and they then hear false.
    m_inTransaction = false;
    for (const auto& a : m_areas)
        a->transactionEnded(bool(committed));
    return committed;
}

// Fails only when no transaction is open. Otherwise it reports success and tells the areas false,
// even if the engine's rollback gave an error.
Status DataSession::rollbackTransaction()
{
    if (!m_inTransaction)
        return dataFail(kTransactionState, QStringLiteral("No transaction is open in this data session"));
    // A failing rollback means the engine has already rolled back (after an I/O error).
    if (auto s = exec(SqlDialect::rollbackSql(), {}, QStringLiteral("Cannot roll back")); !s)
        qCWarning(lcSession) << s.error().message;
    m_inTransaction = false;
    for (const auto& a : m_areas)
        a->transactionEnded(false);
    return {};
}

// ---- one write step

WriteStep::~WriteStep()
{
    // A step whose begin failed, or that was already committed or rolled back, is not active and
    // leaves the session alone.
    if (m_active)
        rollback();
}

Status WriteStep::begin()
{
    if (m_session.inTransaction()) {
        // Steps may nest: SQLite ends the newest savepoint of a given name, so an inner step has
        // to finish before the one around it.
        if (auto s = m_session.exec(SqlDialect::savepointSql(), {}, QStringLiteral("Cannot begin a write"));
            !s)
            return s;
        m_own = false;
    } else {
        if (auto s = m_session.beginTransaction(); !s)
            return s;
        m_own = true;
    }
    m_active = true;
    return {};
}

Status WriteStep::commit()
{
    if (!m_active)
        return {};
    // Cleared before the outcome is known, so the destructor does not roll back after a failed
    // commit; endTransaction has then done so itself.
    m_active = false;
    if (m_own)
        return m_session.endTransaction();
    return m_session.exec(SqlDialect::releaseSavepointSql(), {}, QStringLiteral("Cannot finish a write"));
}

void WriteStep::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // An own transaction is undone whole. In a savepoint only this step's changes go and the outer
    // transaction stays open; rolling back to a savepoint leaves it on SQLite's stack, so it is
    // released as well.
    if (m_own) {
        (void)m_session.rollbackTransaction();
        return;
    }
    (void)m_session.exec(SqlDialect::rollbackToSavepointSql(), {}, QString());
    (void)m_session.exec(SqlDialect::releaseSavepointSql(), {}, QString());
}

// ---- the default data session

Result<DataSession*> defaultDataSession()
{
    std::unique_ptr<DataSession>& session = defaultSessionStorage();
    if (!session) {
        // Calls make directly with number 1, leaving the counter of the other sessions untouched.
        // A failure stores nothing, so the next call tries again.
        auto made = DataSession::make({}, 1);
        if (!made)
            return tl::unexpected(made.error());
        session = std::move(*made);
        // Its connection must go while the application object still stands.
        if (QCoreApplication::instance())
            qAddPostRoutine(closeDefaultDataSession);
    }
    return session.get();
}

std::vector<DataSession*> openDataSessions()
{
    // Returns a copy, so the caller's list is not disturbed when sessions open or close, though a
    // pointer in it dies with its session.
    return liveSessions();
}

void closeDefaultDataSession()
{
    // Does nothing when no default session exists, so repeated calls are harmless. A later
    // defaultDataSession() makes a new one, and pointers to the old one are dead.
    defaultSessionStorage().reset();
}

} // namespace tt::data
