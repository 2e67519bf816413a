#pragma once

#include "platform/core/Error.h"
#include "platform/data/Schema.h"

#include <QString>

namespace tt::data {

class DataSession;
class WorkArea;

// A free table: one file holding one table, in no database. Opening it creates the file
// from the schema when it is missing; its file is closed with its last work area.
[[nodiscard]] Result<WorkArea*> openFreeTable(DataSession& session, const QString& path,
                                              const TableSchema& schema, const QString& alias = {});

} // namespace tt::data
