#pragma once

#include "platform/core/Error.h"
#include "platform/data/DataSession.h"
#include "platform/data/Schema.h"

#include <QString>

namespace tt::data {

class WorkArea;

// A free table: one file holding one table, in no database. Opening it creates the file
// from the schema when it is missing, unless refused; its file is closed with its last work
// area. It is opened shared unless asked otherwise, on its first row in the order of the tag
// `order` when one is named.
[[nodiscard]] Result<WorkArea*> openFreeTable(DataSession& session, const QString& path,
                                              const TableSchema& schema, const QString& alias = {},
                                              MissingFile missing = MissingFile::Create,
                                              OpenAccess access = OpenAccess::Shared,
                                              const QString& order = {});

} // namespace tt::data
