#include "platform/data/FreeTable.h"

#include "platform/data/DataSession.h"
#include "platform/data/Database.h"

namespace tt::data {

Result<WorkArea*> openFreeTable(DataSession& session, const QString& path, const TableSchema& schema,
                                const QString& alias, MissingFile missing, OpenAccess access,
                                const QString& order)
{
    auto db = session.openDatabase(path, DatabaseSchema{schema.name, {schema}},
                                   OpenOptions{ContainerKind::FreeTable, access, missing});
    if (!db)
        return tl::unexpected(db.error());
    return session.openTable(**db, schema.name, alias, order);
}

} // namespace tt::data
