#include "Digest.h"

#include "OpenSslError.h"
#include "OpenSslHandles.h"

namespace tt::crypt {

Result<QByteArray> md5(QByteArrayView bytes)
{
    DigestCtx ctx = newDigestCtx();
    if (!ctx)
        return opensslFailure("MD5 context");
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), bytes.data(), static_cast<size_t>(bytes.size())) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), &length) != 1)
        return opensslFailure("MD5");
    digest.truncate(static_cast<qsizetype>(length));
    return digest;
}

} // namespace tt::crypt
