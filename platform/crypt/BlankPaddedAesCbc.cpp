#include "BlankPaddedAesCbc.h"

#include "OpenSslError.h"

#include <algorithm>

namespace tt::crypt {

namespace {

// EVP takes int lengths; larger inputs go through in slices.
constexpr qsizetype kSlice = qsizetype(1) << 30;

Result<QByteArray> wholeText(BlankPaddedAesCbc::Direction direction, QByteArrayView key, QByteArrayView iv,
                             QByteArrayView input)
{
    auto cipher = BlankPaddedAesCbc::create(direction, key, iv);
    if (!cipher)
        return tl::unexpected(cipher.error());
    auto body = cipher->update(input);
    if (!body)
        return body;
    auto tail = cipher->finish();
    if (!tail)
        return tail;
    return *body + *tail;
}

} // namespace

BlankPaddedAesCbc::BlankPaddedAesCbc(CipherCtx ctx, Direction direction)
    : m_ctx(std::move(ctx)), m_direction(direction)
{}

Result<BlankPaddedAesCbc> BlankPaddedAesCbc::create(Direction direction, QByteArrayView key,
                                                    QByteArrayView iv)
{
    if (key.size() != kKeySize)
        return fail(QStringLiteral("AES-128 needs a 16-byte key"));
    if (iv.size() != kBlockSize)
        return fail(QStringLiteral("AES-CBC needs a 16-byte initialisation vector"));
    CipherCtx ctx = newCipherCtx();
    if (!ctx)
        return opensslFailure("cipher context");
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    const int ok = direction == Direction::Encrypt
                       ? EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v)
                       : EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, v);
    if (ok != 1 || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        return opensslFailure("AES-128-CBC set-up");
    return BlankPaddedAesCbc(std::move(ctx), direction);
}

Result<QByteArray> BlankPaddedAesCbc::run(QByteArrayView input)
{
    QByteArray output;
    output.reserve(input.size() + kBlockSize);
    for (qsizetype at = 0; at < input.size(); at += kSlice) {
        const QByteArrayView slice = input.sliced(at, std::min(kSlice, input.size() - at));
        const qsizetype base = output.size();
        output.resize(base + slice.size() + kBlockSize);
        int written = 0;
        auto* out = reinterpret_cast<unsigned char*>(output.data() + base);
        const auto* in = reinterpret_cast<const unsigned char*>(slice.data());
        const int ok =
            m_direction == Direction::Encrypt
                ? EVP_EncryptUpdate(m_ctx.get(), out, &written, in, static_cast<int>(slice.size()))
                : EVP_DecryptUpdate(m_ctx.get(), out, &written, in, static_cast<int>(slice.size()));
        if (ok != 1)
            return opensslFailure("AES-128-CBC");
        output.resize(base + written);
    }
    m_inputLength += input.size();
    return output;
}

Result<QByteArray> BlankPaddedAesCbc::update(QByteArrayView input)
{
    if (m_finished)
        return fail(QStringLiteral("cipher already finished"));
    auto produced = run(input);
    if (!produced || m_direction == Direction::Encrypt)
        return produced;
    // Keep the newest block back: only finish() knows it is the last one.
    QByteArray pending = m_heldBack + *produced;
    const qsizetype ready = std::max<qsizetype>(0, pending.size() - kBlockSize);
    m_heldBack = pending.sliced(ready);
    pending.truncate(ready);
    return pending;
}

Result<QByteArray> BlankPaddedAesCbc::finish()
{
    if (m_finished)
        return fail(QStringLiteral("cipher already finished"));
    m_finished = true;
    QByteArray output;
    if (m_direction == Direction::Encrypt) {
        const int blanks = static_cast<int>((kBlockSize - m_inputLength % kBlockSize) % kBlockSize);
        if (blanks > 0) {
            auto padded = run(QByteArray(blanks, ' '));
            if (!padded)
                return padded;
            output = std::move(*padded);
        }
    } else if (m_inputLength % kBlockSize != 0) {
        return fail(QStringLiteral("cipher text is not a whole number of 16-byte blocks"));
    }
    unsigned char tail[kBlockSize * 2];
    int written = 0;
    const int ok = m_direction == Direction::Encrypt ? EVP_EncryptFinal_ex(m_ctx.get(), tail, &written)
                                                     : EVP_DecryptFinal_ex(m_ctx.get(), tail, &written);
    if (ok != 1)
        return opensslFailure("AES-128-CBC final block");
    output.append(reinterpret_cast<const char*>(tail), written);
    if (m_direction == Direction::Decrypt) {
        output.prepend(m_heldBack);
        m_heldBack.clear();
        const qsizetype lastBlock = std::max<qsizetype>(0, output.size() - kBlockSize);
        qsizetype end = output.size();
        while (end > lastBlock && output.at(end - 1) == ' ')
            --end;
        output.truncate(end);
    }
    return output;
}

Result<QByteArray> BlankPaddedAesCbc::encrypt(QByteArrayView key, QByteArrayView iv, QByteArrayView plain)
{
    return wholeText(Direction::Encrypt, key, iv, plain);
}

Result<QByteArray> BlankPaddedAesCbc::decrypt(QByteArrayView key, QByteArrayView iv,
                                              QByteArrayView cipherText)
{
    return wholeText(Direction::Decrypt, key, iv, cipherText);
}

} // namespace tt::crypt
