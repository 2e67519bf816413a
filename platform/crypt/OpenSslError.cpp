#include "OpenSslError.h"

#include <openssl/err.h>

namespace tt::crypt {

tl::unexpected<Error> opensslFailure(const char* step)
{
    QString text = QString::fromLatin1(step) + QStringLiteral(" failed");
    unsigned long code = ERR_get_error();
    if (code != 0) {
        char reason[256] = {};
        ERR_error_string_n(code, reason, sizeof reason);
        text += QStringLiteral(": ") + QString::fromLatin1(reason);
    }
    ERR_clear_error();
    return fail(text);
}

} // namespace tt::crypt
