/*
 * Wraps one libcrypto digest context, which is started on construction, fed by addData() and
 * started again by hexResult(), so that one object can digest several streams in turn.
 */
#include "services/assets/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

struct Sha256::Context
{
    EVP_MD_CTX *digest = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(digest); }
};

namespace {

void start(EVP_MD_CTX *digest)
{
    // EVP_MD_CTX_new() returns null when it cannot allocate, so the pointer is tested before its
    // first use.
    if (!digest || EVP_DigestInit_ex(digest, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
}

}  // namespace

Sha256::Sha256() : m_context(std::make_unique<Context>())
{
    start(m_context->digest);
}

Sha256::~Sha256() = default;

void Sha256::addData(QByteArrayView data)
{
    if (!data.isEmpty())
        EVP_DigestUpdate(m_context->digest, data.data(), size_t(data.size()));
}

QByteArray Sha256::hexResult()
{
    unsigned char raw[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Finalising ends the context's use for this stream; no data may be added until start() has
    // run again.
    EVP_DigestFinal_ex(m_context->digest, raw, &length);
    start(m_context->digest);
    return QByteArray(reinterpret_cast<const char *>(raw), int(length)).toHex();
}

QByteArray Sha256::hexDigest(QByteArrayView data)
{
    Sha256 hash;
    hash.addData(data);
    return hash.hexResult();
}
