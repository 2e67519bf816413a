#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tt::crypt {

// AES-256-GCM sealing of small values (secrets at rest). A sealed value is
// nonce (12 bytes) | cipher text | tag (16 bytes); the additional data is authenticated
// but not stored, so opening needs the same additional data.
inline constexpr int kAes256KeySize = 32;
inline constexpr int kGcmNonceSize = 12;
inline constexpr int kGcmTagSize = 16;

// Seals with a fresh random nonce.
Result<QByteArray> sealAes256Gcm(QByteArrayView key, QByteArrayView plain,
                                 QByteArrayView additionalData = {});

// Seals with the given nonce. A nonce must never be used twice with one key: this form exists
// for known-answer checks; everything else uses sealAes256Gcm.
Result<QByteArray> sealAes256GcmWithNonce(QByteArrayView key, QByteArrayView nonce, QByteArrayView plain,
                                          QByteArrayView additionalData = {});

// Fails when the value was changed, the key is another one or the additional data differs.
Result<QByteArray> openAes256Gcm(QByteArrayView key, QByteArrayView sealed,
                                 QByteArrayView additionalData = {});

} // namespace tt::crypt
