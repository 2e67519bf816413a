#include "ProtectedSecret.h"

#include "platform/crypt/AesGcm.h"
#include "platform/crypt/KeyFile.h"

#include <QDir>

namespace tt {

namespace {

const QString kPrefix = QStringLiteral("enc1:");
// Binds the sealed bytes to this format, so a value of a later format never opens as this one.
constexpr char kAdditionalData[] = "TavrelTran secret enc1";

} // namespace

QString secretKeyFilePath(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QString::fromLatin1(kSecretKeyFileName));
}

bool isProtectedSecret(const QString& stored)
{
    return stored.startsWith(kPrefix);
}

Result<QString> protectSecret(const QString& plain, const QString& dataFolder)
{
    if (plain.isEmpty())
        return QString();
    auto key = crypt::loadOrCreateKeyFile(secretKeyFilePath(dataFolder), crypt::kAes256KeySize);
    if (!key)
        return tl::unexpected(key.error());
    auto sealed = crypt::sealAes256Gcm(*key, plain.toUtf8(), kAdditionalData);
    if (!sealed)
        return tl::unexpected(sealed.error());
    return kPrefix + QString::fromLatin1(sealed->toBase64());
}

Result<QString> revealSecret(const QString& stored, const QString& dataFolder)
{
    if (!isProtectedSecret(stored))
        return stored;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return fail(QStringLiteral("stored password is not in its protected form"));
    auto key = crypt::loadKeyFile(secretKeyFilePath(dataFolder), crypt::kAes256KeySize);
    if (!key)
        return tl::unexpected(key.error());
    auto plain = crypt::openAes256Gcm(*key, *decoded, kAdditionalData);
    if (!plain)
        return fail(QStringLiteral("stored password cannot be read (changed, or sealed with another key)"));
    return QString::fromUtf8(*plain);
}

} // namespace tt
