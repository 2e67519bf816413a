#include "AesGcm.h"

#include "OpenSslError.h"
#include "OpenSslHandles.h"
#include "RandomBytes.h"

#include <limits>

namespace tt::crypt {

namespace {

const unsigned char* bytesOf(QByteArrayView v)
{
    return reinterpret_cast<const unsigned char*>(v.data());
}

bool fitsInt(QByteArrayView v)
{
    return v.size() <= std::numeric_limits<int>::max() - 64;
}

} // namespace

Result<QByteArray> sealAes256GcmWithNonce(QByteArrayView key, QByteArrayView nonce, QByteArrayView plain,
                                          QByteArrayView additionalData)
{
    if (key.size() != kAes256KeySize)
        return fail(QStringLiteral("AES-256 needs a 32-byte key"));
    if (nonce.size() != kGcmNonceSize)
        return fail(QStringLiteral("AES-GCM needs a 12-byte nonce"));
    if (!fitsInt(plain) || !fitsInt(additionalData))
        return fail(QStringLiteral("value too long to seal"));
    CipherCtx ctx = newCipherCtx();
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key), bytesOf(nonce)) != 1)
        return opensslFailure("AES-256-GCM set-up");

    QByteArray sealed(nonce.toByteArray());
    sealed.resize(kGcmNonceSize + plain.size() + kGcmTagSize);
    auto* out = reinterpret_cast<unsigned char*>(sealed.data() + kGcmNonceSize);
    int written = 0;
    if (!additionalData.isEmpty() && EVP_EncryptUpdate(ctx.get(), nullptr, &written, bytesOf(additionalData),
                                                       static_cast<int>(additionalData.size())) != 1)
        return opensslFailure("AES-256-GCM additional data");
    if (!plain.isEmpty() &&
        EVP_EncryptUpdate(ctx.get(), out, &written, bytesOf(plain), static_cast<int>(plain.size())) != 1)
        return opensslFailure("AES-256-GCM");
    int tail = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out + plain.size(), &tail) != 1 || tail != 0)
        return opensslFailure("AES-256-GCM final");
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, out + plain.size()) != 1)
        return opensslFailure("AES-256-GCM tag");
    return sealed;
}

Result<QByteArray> sealAes256Gcm(QByteArrayView key, QByteArrayView plain, QByteArrayView additionalData)
{
    auto nonce = randomBytes(kGcmNonceSize);
    if (!nonce)
        return nonce;
    return sealAes256GcmWithNonce(key, *nonce, plain, additionalData);
}

Result<QByteArray> openAes256Gcm(QByteArrayView key, QByteArrayView sealed, QByteArrayView additionalData)
{
    if (key.size() != kAes256KeySize)
        return fail(QStringLiteral("AES-256 needs a 32-byte key"));
    if (sealed.size() < kGcmNonceSize + kGcmTagSize)
        return fail(QStringLiteral("sealed value too short"));
    if (!fitsInt(sealed) || !fitsInt(additionalData))
        return fail(QStringLiteral("sealed value too long"));
    const QByteArrayView nonce = sealed.first(kGcmNonceSize);
    const QByteArrayView body = sealed.sliced(kGcmNonceSize, sealed.size() - kGcmNonceSize - kGcmTagSize);
    QByteArray tag = sealed.last(kGcmTagSize).toByteArray();

    CipherCtx ctx = newCipherCtx();
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, bytesOf(key), bytesOf(nonce)) != 1)
        return opensslFailure("AES-256-GCM set-up");
    QByteArray plain(body.size(), Qt::Uninitialized);
    int written = 0;
    if (!additionalData.isEmpty() && EVP_DecryptUpdate(ctx.get(), nullptr, &written, bytesOf(additionalData),
                                                       static_cast<int>(additionalData.size())) != 1)
        return opensslFailure("AES-256-GCM additional data");
    if (!body.isEmpty() && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()),
                                             &written, bytesOf(body), static_cast<int>(body.size())) != 1)
        return opensslFailure("AES-256-GCM");
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1)
        return opensslFailure("AES-256-GCM tag");
    int tail = 0;
    unsigned char none[16];
    if (EVP_DecryptFinal_ex(ctx.get(), none, &tail) != 1) {
        // A tag mismatch leaves nothing on OpenSSL's queue worth showing.
        OPENSSL_cleanse(plain.data(), static_cast<size_t>(plain.size()));
        return opensslFailure("AES-256-GCM authentication");
    }
    return plain;
}

} // namespace tt::crypt
