#include "platform/data/Database.h"

#include "platform/data/DataError.h"
#include "platform/data/DataSession.h"
#include "platform/data/RowLocks.h"
#include "platform/data/SchemaSetup.h"
#include "platform/data/SqlDialect.h"
#include "platform/os/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace tt::data {

namespace {

Status attach(DataSession& session, const QString& path, const QString& name)
{
    if (auto s =
            session.exec(SqlDialect::attachSql(name), {path}, QStringLiteral("Cannot open %1").arg(path));
        !s)
        return s;
    if (auto s =
            session.exec(SqlDialect::journalModeSql(name), {}, QStringLiteral("Cannot open %1").arg(path));
        !s) {
        (void)session.exec(SqlDialect::detachSql(name), {}, QString());
        return s;
    }
    return {};
}

// A file nobody else opens until it is complete is built without a sync per commit (its
// builder syncs it once) and with its journal in memory (a failed build is thrown away).
Status prepareForBuilding(DataSession& session, const QString& name, const QString& path)
{
    const QString what = QStringLiteral("Cannot create %1").arg(path);
    if (auto s = session.exec(SqlDialect::synchronousSql(name, false), {}, what); !s)
        return s;
    return session.exec(SqlDialect::memoryJournalSql(name), {}, what);
}

// A new file is built under a temporary name and renamed into place only when complete;
// when another session created the file meanwhile, its file is kept and ours dropped. The
// file gets the permissions the umask gives, as any other file of the program folder, so
// that every account sharing the folder can open it.
Status createFile(DataSession& session, const QString& path, const DatabaseSchema& schema)
{
    const QFileInfo info(path);
    if (!info.dir().exists())
        return dataFail(kFileNotFound, QStringLiteral("The folder of %1 does not exist").arg(path));
    auto temp = os::AtomicFile::create(path);
    if (!temp)
        return dataFail(kFileAccessDenied,
                        QStringLiteral("Cannot create %1: %2").arg(path, temp.error().message));
    const QString building = QStringLiteral("tt_building");
    if (auto s = attach(session, temp->temporaryPath(), building); !s)
        return s;
    // The commit below syncs it once before it takes its name.
    Status built = prepareForBuilding(session, building, path);
    if (built)
        built = applySchema(session, building, schema.tables);
    const Status detached =
        session.exec(SqlDialect::detachSql(building), {}, QStringLiteral("Cannot create %1").arg(path));
    if (!built)
        return built;
    if (!detached)
        return detached;
    if (temp->commit(os::ExistingTarget::Refuse) || QFileInfo::exists(path))
        return {};
    return dataFail(kFileAccessDenied, QStringLiteral("Cannot create %1").arg(path));
}

// The shared or exclusive lock of an open database. A folder where no lock file can be made
// has none, so nobody can hold the file exclusively there: a shared open goes on without.
Result<std::optional<os::RangeLockFile>> takeAccessLock(const QString& path, OpenAccess access)
{
    const QString lockPath = databaseLockFilePath(path);
    const bool exclusive = access == OpenAccess::Exclusive;
    auto file = os::RangeLockFile::open(lockPath);
    if (!file) {
        if (!exclusive && !QFileInfo::exists(lockPath))
            return std::optional<os::RangeLockFile>();
        return dataFail(kFileAccessDenied, file.error().message);
    }
    auto taken = file->tryLock(0, exclusive ? os::RangeLockKind::Exclusive : os::RangeLockKind::Shared);
    if (!taken)
        return dataFail(kFileAccessDenied, taken.error().message);
    if (!*taken)
        return exclusive
                   ? dataFail(kFileInUse, QStringLiteral("File %1 is in use by another user").arg(path))
                   : dataFail(kFileAccessDenied,
                              QStringLiteral("File %1 is opened exclusively by another user").arg(path));
    return std::optional<os::RangeLockFile>(std::move(*file));
}

QByteArray schemaCounterOf(const QString& path)
{
    return SqlDialect::schemaCounter(databaseHeader(path));
}

// What the look at a file's tables goes by: the schema's tables, fields and index tags.
QString fingerprintOf(const std::vector<TableSchema>& tables)
{
    QString print;
    for (const TableSchema& t : tables) {
        print += t.name + u'(';
        for (const FieldDef& f : t.fields)
            print += f.name + u':' + QString::number(int(f.type)) + u':' + QString::number(f.width) + u',';
        for (const IndexTag& tag : t.tags)
            print += u'#' + tag.name;
        print += u')';
    }
    return print;
}

// The files this process found holding a schema, with their headers at that time: a file
// whose header has not changed since saw no write (every transaction moves its change
// counter), so its tables need not be looked at again.
class VerifiedSchemas
{
public:
    bool holds(const QString& path, const QByteArray& header, const QString& print)
    {
        const QMutexLocker locked(&m_mutex);
        const auto it = m_files.constFind(path);
        return header.size() == SqlDialect::kHeaderSize && it != m_files.cend() && it->first == header &&
               it->second == print;
    }
    void insert(const QString& path, const QByteArray& header, const QString& print)
    {
        const QMutexLocker locked(&m_mutex);
        if (header.size() == SqlDialect::kHeaderSize)
            m_files.insert(path, {header, print});
    }

private:
    QMutex m_mutex;
    QHash<QString, std::pair<QByteArray, QString>> m_files;
};

VerifiedSchemas& verifiedSchemas()
{
    static VerifiedSchemas verified;
    return verified;
}

Status ensureSchema(DataSession& session, const QString& path, const QString& name,
                    const std::vector<TableSchema>& tables, const SchemaObjects* seen)
{
    const QString print = fingerprintOf(tables);
    if (verifiedSchemas().holds(path, databaseHeader(path), print))
        return {};
    if (auto s = applySchema(session, name, tables, seen); !s)
        return s;
    verifiedSchemas().insert(path, databaseHeader(path), print);
    return {};
}

Result<QSet<QString>> tablesIn(const QString& path)
{
    auto session = DataSession::create();
    if (!session)
        return tl::unexpected(session.error());
    const QString name = QStringLiteral("tt_inspected");
    if (auto s = attach(**session, path, name); !s)
        return tl::unexpected(s.error());
    QSet<QString> tables;
    {
        QSqlQuery q((*session)->connection());
        q.setForwardOnly(true);
        if (!q.exec(QStringLiteral("SELECT name FROM ") +
                    SqlDialect::qualified(name, QStringLiteral("sqlite_master")) +
                    QStringLiteral(" WHERE type = 'table'")))
            return tl::unexpected(
                sqlFailure(QStringLiteral("Cannot read the tables of %1").arg(path), q.lastError()));
        while (q.next())
            tables.insert(q.value(0).toString().toLower());
    }
    (void)(*session)->exec(SqlDialect::detachSql(name), {}, QString());
    return tables;
}

} // namespace

QByteArray databaseHeader(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = f.read(SqlDialect::kHeaderSize);
    return header.size() == SqlDialect::kHeaderSize ? header : QByteArray();
}

Result<FileTables> inspectDatabaseFile(const QString& path, const DatabaseSchema& schema)
{
    // The tables a file held when its schema counter last stood where it stands now: every
    // change of its tables moves the counter, so the file need not be opened again.
    static QHash<QString, std::pair<QByteArray, QSet<QString>>> seen;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QByteArray counter = schemaCounterOf(absolute);
    QSet<QString> tables;
    if (const auto it = seen.constFind(absolute);
        !counter.isEmpty() && it != seen.cend() && it->first == counter) {
        tables = it->second;
    } else if (auto read = tablesIn(absolute); !read) {
        return tl::unexpected(read.error());
    } else {
        tables = *read;
        if (!counter.isEmpty())
            seen.insert(absolute, {counter, tables});
    }
    FileTables found;
    found.holdsTables = !tables.isEmpty();
    for (const TableSchema& t : schema.tables) {
        if (!tables.contains(SqlDialect::storedTableName(t.name).toLower()))
            found.missing << t.name;
    }
    return found;
}

Database::Database(DataSession& session, QString name, QString path, DatabaseSchema schema, bool freeTable)
    : m_session(session), m_name(std::move(name)), m_path(std::move(path)), m_schema(std::move(schema)),
      m_freeTable(freeTable)
{}

Result<std::unique_ptr<Database>> Database::open(DataSession& session, const QString& path,
                                                 const DatabaseSchema& schema, const QString& name,
                                                 bool freeTable, OpenAccess access, MissingFile missing,
                                                 const QStringList& addedWhenMissing)
{
    if (auto s = schema.validate(); !s)
        return tl::unexpected(s.error());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const bool buildPrivate = missing == MissingFile::CreatePrivate && !QFileInfo::exists(absolute);
    if (buildPrivate) {
        if (!QFileInfo(absolute).dir().exists())
            return dataFail(kFileNotFound, QStringLiteral("The folder of %1 does not exist").arg(path));
        // Made here, empty, so that it gets the permissions the umask gives (see createFile).
        QFile empty(absolute);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return dataFail(kFileAccessDenied,
                            QStringLiteral("Cannot create %1: %2").arg(path, empty.errorString()));
    } else if (!QFileInfo::exists(absolute)) {
        if (missing != MissingFile::Create)
            return dataFail(kFileNotFound, QStringLiteral("File %1 does not exist").arg(path));
        if (auto s = createFile(session, absolute, schema); !s)
            return tl::unexpected(s.error());
    }
    auto lock = buildPrivate ? Result<std::optional<os::RangeLockFile>>() : takeAccessLock(absolute, access);
    if (!lock)
        return tl::unexpected(lock.error());
    if (auto s = attach(session, absolute, name); !s)
        return tl::unexpected(s.error());
    std::optional<SchemaObjects> seen;
    if (missing == MissingFile::Never) {
        auto objects = readSchemaObjects(session, name);
        if (!objects) {
            (void)session.exec(SqlDialect::detachSql(name), {}, QString());
            return tl::unexpected(objects.error());
        }
        QStringList lacking = missingTables(*objects, schema.tables);
        lacking.removeIf([&](const QString& t) { return addedWhenMissing.contains(t, Qt::CaseInsensitive); });
        if (!lacking.isEmpty()) {
            (void)session.exec(SqlDialect::detachSql(name), {}, QString());
            return dataFail(kFileNotFound,
                            QStringLiteral("Table %1 does not exist in %2").arg(lacking.first(), path));
        }
        seen = std::move(*objects);
    }
    if (buildPrivate) {
        if (auto s = prepareForBuilding(session, name, absolute); !s) {
            (void)session.exec(SqlDialect::detachSql(name), {}, QString());
            return tl::unexpected(s.error());
        }
    }
    if (auto s = ensureSchema(session, absolute, name, schema.tables, seen ? &*seen : nullptr); !s) {
        (void)session.exec(SqlDialect::detachSql(name), {}, QString());
        return tl::unexpected(s.error());
    }
    std::unique_ptr<Database> db(new Database(session, name, absolute, schema, freeTable));
    db->m_exclusive = access == OpenAccess::Exclusive;
    db->m_accessLock = std::move(*lock);
    return db;
}

} // namespace tt::data
