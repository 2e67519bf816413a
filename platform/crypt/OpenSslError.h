#pragma once

#include "platform/core/Error.h"

namespace tt::crypt {

// A failed OpenSSL step as an error value: what we tried and OpenSSL's reason (the queue is
// drained, so an old reason never shows up under a later failure). No key material is ever
// part of the text.
tl::unexpected<Error> opensslFailure(const char* step);

} // namespace tt::crypt
