#pragma once

#include "platform/core/Error.h"

#include <QByteArray>
#include <QString>

namespace tt::shell {

// How Users.Password is kept: "pbkdf2-sha256$<iterations>$<salt>$<hash>" (base64, a 16-byte
// random salt, PBKDF2 with HMAC-SHA-256). Older rows hold the decimal text of the CRC-16/XMODEM
// of the password; such a value is accepted once and replaced by a hash.
//
// The password is taken as the login box takes it: trimmed, upper case, at most 8 characters,
// as Windows-1252 bytes (a character outside it becomes "?").
QByteArray normalisedPassword(const QString& typed);
quint16 crc16Xmodem(QByteArrayView bytes);
QString legacyPasswordValue(const QString& typed);

// Iterations for new hashes: 600,000 unless changed (tests use fewer).
int passwordIterations();
void setPasswordIterations(int iterations);

[[nodiscard]] Result<QString> hashPassword(const QString& typed, int iterations = passwordIterations());

enum class PasswordMatch {
    No,
    Yes,
    // Matches a legacy value or a hash of fewer iterations than new ones get: the stored
    // value is to be replaced by hashPassword.
    YesRewrite,
};
// An empty or unreadable stored value never matches.
PasswordMatch checkPassword(const QString& stored, const QString& typed);

} // namespace tt::shell
