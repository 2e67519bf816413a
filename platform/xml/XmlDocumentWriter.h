#pragma once

#include "platform/core/Error.h"

#include <QString>

#include <vector>

namespace tt::data {
class WorkArea;
}

namespace tt::xml {

struct WriteOptions;

// The writing half of the adapter (XmlAdapter.h says what a document holds).
[[nodiscard]] Status writeXmlDocument(const QString& path, const std::vector<data::WorkArea*>& tables,
                                      const WriteOptions& options);

// The position of the first character a written value may not hold, -1 when there is none:
// a control character other than tab, a character XML cannot hold, a lone surrogate.
qsizetype firstRefusedCharacter(const QString& text);

} // namespace tt::xml
