#pragma once

#include "platform/core/Error.h"

#include <QByteArray>

namespace tt::crypt {

// Bytes from the operating system's cryptographic random source (through OpenSSL).
Result<QByteArray> randomBytes(qsizetype count);

} // namespace tt::crypt
