#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tt::crypt {

// The 16-byte MD5 digest. Used only where a peer's format fixes it (a key derived from a pass
// phrase), never to protect anything of our own.
Result<QByteArray> md5(QByteArrayView bytes);

} // namespace tt::crypt
