#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"
#include "platform/os/RangeLock.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace tt::data {

class DataSession;
enum class OpenAccess;
enum class MissingFile;

// What a database file holds of a schema's tables, read without changing the file.
struct FileTables
{
    bool holdsTables = false; // any table at all, of the schema or not
    QStringList missing;      // the schema's tables it lacks, by their names in the schema
};
// Fails when the file cannot be read as a database (it is damaged or no database at all).
[[nodiscard]] Result<FileTables> inspectDatabaseFile(const QString& path, const DatabaseSchema& schema);

// The first bytes of a database file as they stand, empty when it cannot be read: every
// transaction that changes the file changes them (its change counter), so the same bytes
// later mean the file saw no write meanwhile.
QByteArray databaseHeader(const QString& path);

// A database container: one file, open in one data session under a schema name that the
// session's queries may use to qualify its tables ("Transporter"."ChInfo"); unqualified
// names find it too. A free table is a container holding one table.
class Database
{
public:
    const QString& name() const { return m_name; }
    const QString& path() const { return m_path; }
    const DatabaseSchema& schema() const { return m_schema; }
    const TableSchema* table(QStringView tableName) const { return m_schema.table(tableName); }
    bool isFreeTable() const { return m_freeTable; }
    bool isExclusive() const { return m_exclusive; }
    DataSession& session() const { return m_session; }

private:
    friend class DataSession;
    Database(DataSession& session, QString name, QString path, DatabaseSchema schema, bool freeTable);
    // Takes the shared or exclusive lock, then attaches the file under `name`, creating it
    // first when it is missing and that is allowed.
    static Result<std::unique_ptr<Database>> open(DataSession& session, const QString& path,
                                                  const DatabaseSchema& schema, const QString& name,
                                                  bool freeTable, OpenAccess access, MissingFile missing,
                                                  const QStringList& addedWhenMissing = {});

    DataSession& m_session;
    QString m_name;
    QString m_path;
    DatabaseSchema m_schema;
    bool m_freeTable;
    bool m_exclusive = false;
    // Held while the database is open here; closing it gives the lock up.
    std::optional<os::RangeLockFile> m_accessLock;
};

} // namespace tt::data
