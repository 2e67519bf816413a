#include "shell/PasswordStore.h"

#include "platform/crypt/Pbkdf2.h"
#include "platform/crypt/RandomBytes.h"

#include <QStringList>

namespace tt::shell {

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kDefaultIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
int g_iterations = kDefaultIterations;

// Windows-1252 for U+0080..U+009F's places: the characters it puts there.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char cp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == c)
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

} // namespace

QByteArray normalisedPassword(const QString& typed)
{
    const QString text = typed.trimmed().toUpper().left(8);
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(cp1252(c.unicode()));
    return bytes;
}

quint16 crc16Xmodem(QByteArrayView bytes)
{
    quint16 crc = 0;
    for (char b : bytes) {
        crc ^= static_cast<quint16>(static_cast<quint8>(b)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
    }
    return crc;
}

QString legacyPasswordValue(const QString& typed)
{
    return QString::number(crc16Xmodem(normalisedPassword(typed)));
}

int passwordIterations()
{
    return g_iterations;
}

void setPasswordIterations(int iterations)
{
    g_iterations = iterations > 0 ? iterations : kDefaultIterations;
}

Result<QString> hashPassword(const QString& typed, int iterations)
{
    auto salt = crypt::randomBytes(kSaltBytes);
    if (!salt)
        return tl::unexpected(salt.error());
    auto hash = crypt::pbkdf2Sha256(normalisedPassword(typed), *salt, iterations, kHashBytes);
    if (!hash)
        return tl::unexpected(hash.error());
    return kScheme + u'$' + QString::number(iterations) + u'$' + QString::fromLatin1(salt->toBase64()) +
           u'$' + QString::fromLatin1(hash->toBase64());
}

PasswordMatch checkPassword(const QString& stored, const QString& typed)
{
    const QString value = stored.trimmed();
    if (value.isEmpty())
        return PasswordMatch::No;
    if (!value.startsWith(kScheme + u'$')) {
        // A legacy checksum is all digits; anything else is unreadable.
        bool number = false;
        const uint sum = value.toUInt(&number);
        if (!number || sum > 0xFFFF || value.contains(u'+') || value.contains(u'-'))
            return PasswordMatch::No;
        const bool same =
            crypt::constantTimeEqual(QString::number(sum).toLatin1(), legacyPasswordValue(typed).toLatin1());
        return same ? PasswordMatch::YesRewrite : PasswordMatch::No;
    }
    const QStringList parts = value.split(u'$');
    if (parts.size() != 4)
        return PasswordMatch::No;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    const auto salt =
        QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash =
        QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!ok || iterations < 1 || !salt || !hash || salt.decoded.isEmpty() || hash.decoded.isEmpty())
        return PasswordMatch::No;
    auto typedHash = crypt::pbkdf2Sha256(normalisedPassword(typed), salt.decoded, iterations,
                                         static_cast<int>(hash.decoded.size()));
    if (!typedHash || !crypt::constantTimeEqual(*typedHash, hash.decoded))
        return PasswordMatch::No;
    return iterations < passwordIterations() ? PasswordMatch::YesRewrite : PasswordMatch::Yes;
}

} // namespace tt::shell
