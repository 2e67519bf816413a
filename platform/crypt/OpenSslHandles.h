#pragma once

#include <openssl/evp.h>

#include <memory>

namespace tt::crypt {

// OpenSSL contexts owned on the line they are created.
struct CipherCtxFree
{
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

struct DigestCtxFree
{
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using DigestCtx = std::unique_ptr<EVP_MD_CTX, DigestCtxFree>;

inline CipherCtx newCipherCtx()
{
    return CipherCtx(EVP_CIPHER_CTX_new());
}

inline DigestCtx newDigestCtx()
{
    return DigestCtx(EVP_MD_CTX_new());
}

} // namespace tt::crypt
