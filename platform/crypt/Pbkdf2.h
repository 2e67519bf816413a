#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tt::crypt {

// PBKDF2 with HMAC-SHA-256 (RFC 8018): `length` bytes derived from the password and salt.
Result<QByteArray> pbkdf2Sha256(QByteArrayView password, QByteArrayView salt, int iterations,
                                int length = 32);

// Whether two byte strings are equal, in a time that does not depend on where they differ.
bool constantTimeEqual(QByteArrayView a, QByteArrayView b);

} // namespace tt::crypt
