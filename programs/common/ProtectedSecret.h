#pragma once

#include "platform/core/Error.h"

#include <QString>

namespace tt {

// Passwords kept in the database are stored protected: "enc1:" followed by the base64 of
// nonce | AES-256-GCM cipher text | tag, sealed with a random key of the installation. The
// key lives in the data folder in kSecretKeyFileName, readable by its owner only, and is
// made on first use. A stored value without the prefix is plain text from an older database
// and is read as it stands. The empty text stays empty (no password set).

inline constexpr char kSecretKeyFileName[] = "secret.key";

// The key file of a data folder.
QString secretKeyFilePath(const QString& dataFolder);

// True when the stored value carries the protected form's prefix.
bool isProtectedSecret(const QString& stored);

// The value to store for a password (creates the key file when there is none yet).
Result<QString> protectSecret(const QString& plain, const QString& dataFolder);

// The password a stored value holds. Fails when a protected value was changed, is not
// well formed, or the key file is missing or another one. Errors never hold the value.
Result<QString> revealSecret(const QString& stored, const QString& dataFolder);

} // namespace tt
