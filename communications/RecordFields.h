#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringView>

namespace tt::data {
class WorkArea;
}

namespace tt::comm {

// How the record pages move values between their boxes and the buffered rows.

// The plain text of a stored password, for its "*" box; "" when it cannot be read (the box
// then shows nothing, and the stored value stays unless the user types a new one).
QString passwordForBox(const data::WorkArea& area, QStringView field);
// What the user typed into a password box, stored protected in the current row's buffer.
[[nodiscard]] Status storePasswordFromBox(data::WorkArea& area, QStringView field, const QString& plain);

// A masked box's text ("#####-####") as stored: the literal dashes stay, and a box
// holding no digit at all stores "" rather than its dashes.
QString maskedBoxValue(const QString& text);

// The widest text a box bound to a character field takes: the field's width; 0 for no limit.
int fieldWidth(const data::WorkArea& area, QStringView field);

} // namespace tt::comm
