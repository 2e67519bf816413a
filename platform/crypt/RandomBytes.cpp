#include "RandomBytes.h"

#include "OpenSslError.h"

#include <openssl/rand.h>

#include <limits>

namespace tt::crypt {

Result<QByteArray> randomBytes(qsizetype count)
{
    if (count < 0 || count > std::numeric_limits<int>::max())
        return fail(QStringLiteral("random byte count out of range"));
    QByteArray bytes(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1)
        return opensslFailure("random bytes");
    return bytes;
}

} // namespace tt::crypt
