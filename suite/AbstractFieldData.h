#pragma once

#include "platform/core/Error.h"
#include "suite/PayorFields.h"

#include <QString>

#include <vector>

namespace tt::data {
class DataSession;
}

namespace tt::suite {

// The payor's AbstractDef rows in field order, read into the cursor crsAbstract of the
// session (QLSCommon is opened there when AbstractDef is not open). The payor id matches
// exactly once trimmed; an empty one has no rows.
[[nodiscard]] Result<std::vector<AbstractField>> payorFieldsOf(data::DataSession& session,
                                                               const QString& payorId);

// The packed text in the current row of the field a control source names ("alias.field"):
// the alias must be open in the session and have that field.
[[nodiscard]] Result<QString> readPackedField(data::DataSession& session, const QString& controlSource);
// Writes the packed text into that field of the current row.
[[nodiscard]] Status writePackedField(data::DataSession& session, const QString& controlSource,
                                      const QString& packed);

} // namespace tt::suite
