#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QString>

namespace tt::crypt {

// A file that holds nothing but one key of a fixed size.

// Reads the key; fails when the file is missing or does not hold exactly `size` bytes.
Result<QByteArray> loadKeyFile(const QString& path, int size);

// Reads the key, or, when there is no file yet, creates one with random bytes, readable and
// writable by its owner only. Creation publishes a complete file under the final name in one
// step and never replaces one: when two processes race, both go on with the key that was
// published first. A file of the wrong size is an error and is left as it is (values sealed
// with it would be lost otherwise).
Result<QByteArray> loadOrCreateKeyFile(const QString& path, int size);

} // namespace tt::crypt
