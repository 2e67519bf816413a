#pragma once

#include "platform/core/Value.h"

#include <QString>

namespace tt::shell {

// What the error report never shows: personal data and credentials. A masked value is
// replaced by kMaskedValue wherever it would be written, so the clear text never reaches
// the report, the log or a file.
inline const QString kMaskedValue = QStringLiteral("*** PROTECTED PERSONAL INFORMATION (PPI) ***");

// The suite's lists, each joined by commas into one text (a name is found anywhere in it).
const QString& personalDataFields();
const QString& credentialFields();

// A name that says it holds a secret: PASSWORD, PASSPHRASE, SECRET, TOKEN or KEY in it,
// ignoring case.
bool namesASecret(const QString& name);
// A field of any listed table: a personal-data or credential field (its trimmed name found
// in the lists, ignoring case, so that NAME counts as part of GROUPNAME), a field named as
// a secret, or a value stored protected.
bool masksField(const QString& fieldName, const Value& value);
// A global or a declared window property: flagged secret, or named as one.
bool masksVariable(const QString& name, bool secret);

} // namespace tt::shell
