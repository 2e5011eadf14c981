/*
 * Generates two keys, makes a self-signed authority certificate with the first, signs one or two
 * server certificates for the second, and returns the results as PEM text. make runs the steps in
 * this order because a server certificate takes its issuer name and key identifier from the
 * authority's certificate. The helpers report failure by a null, false or empty result, and
 * lastError then builds the message from OpenSSL's error queue. The authority's key is not part of
 * the result and is freed when make returns, so no further certificate can be signed with it.
 */
#include "server_kit/loopback_certificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace serverkit {

namespace {

// The free function is part of the type, so the pointers below carry no extra state. unique_ptr
// does not call it for null.
template <auto Free>
struct Deleter
{
    template <typename T>
    void operator()(T *pointer) const
    {
        Free(pointer);
    }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO_free>>;
using ExtPtr = std::unique_ptr<X509_EXTENSION, Deleter<X509_EXTENSION_free>>;

// Takes the oldest queued error, the one nearest to the cause, and drops the rest so that they
// don't turn up in a later message. With an empty queue the text after the colon is empty.
QString lastError(const char *step)
{
    const unsigned long code = ERR_get_error();
    char text[256] = {};
    if (code != 0)
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return QString::fromLatin1(step) + QStringLiteral(": ") + QString::fromLatin1(text);
}

KeyPtr makeKey()
{
    return KeyPtr(EVP_EC_gen("P-256"));
}

bool randomSerial(X509 *certificate)
{
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    // 0xff becomes 0x7f, for example. That leaves 127 random bits, and the encoded number fits in
    // 16 bytes without a leading zero byte.
    bytes[0] &= 0x7f;  // a positive serial number
    BIGNUM *number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (number == nullptr)
        return false;
    // Written straight into the certificate's own serial number, so `number` remains ours to free
    // whether this succeeds or not.
    const bool ok = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return ok;
}

// Changes the certificate's name in place. OpenSSL accepts at most 64 characters for a common
// name, so a longer one fails here.
bool setName(X509_NAME *name, const QString &commonName)
{
    const QByteArray utf8 = commonName.toUtf8();
    return X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(utf8.constData()),
                                      int(utf8.size()), -1, 0)
           == 1;
}

bool addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Lets a value refer to the certificates: "hash" is computed from the subject's public key and
    // "keyid:always" reads the issuer's key identifier. The public key must therefore be set
    // before the extensions are added.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    const ExtPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so `extension` still frees its own.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// A certificate for `subjectKey` named `commonName`, signed by `issuerKey` as `issuer` (itself
// when `issuer` is null). A server certificate is for the host names and addresses in
// `subjectAltName` (as "DNS:name,IP:address").
CertPtr makeCertificate(EVP_PKEY *subjectKey, const QString &commonName, X509 *issuer,
                        EVP_PKEY *issuerKey, int validDays, bool authority,
                        const QByteArray &subjectAltName = {})
{
    // Versions count from zero: 2 stands for X.509 v3, the version that has extensions.
    CertPtr certificate(X509_new());
    if (!certificate || X509_set_version(certificate.get(), 2) != 1
        || !randomSerial(certificate.get())) {
        return nullptr;
    }
    // An hour back, so that a clock a little behind still accepts a fresh certificate.
    if (X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600) == nullptr
        || X509_gmtime_adj(X509_getm_notAfter(certificate.get()), long(validDays) * 86400)
               == nullptr
        || X509_set_pubkey(certificate.get(), subjectKey) != 1
        || !setName(X509_get_subject_name(certificate.get()), commonName)) {
        return nullptr;
    }
    // For the authority this is the certificate itself, whose subject was set just above; its
    // issuer name thus equals its subject name.
    X509 *const signer = issuer != nullptr ? issuer : certificate.get();
    if (X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer)) != 1)
        return nullptr;
    // The authority's subject key identifier is needed later: "keyid:always" in a server
    // certificate fails when the issuer has none.
    const bool extensionsOk =
        authority
            ? addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE")
                  && addExtension(certificate.get(), signer, NID_key_usage,
                                  "critical,keyCertSign,cRLSign")
                  && addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash")
            : addExtension(certificate.get(), signer, NID_basic_constraints, "CA:FALSE")
                  && addExtension(certificate.get(), signer, NID_key_usage,
                                  "critical,digitalSignature")
                  && addExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth")
                  && addExtension(certificate.get(), signer, NID_subject_alt_name,
                                  subjectAltName.constData())
                  && addExtension(certificate.get(), signer, NID_authority_key_identifier,
                                  "keyid:always");
    // Signing comes last, since the signature covers every field and extension set before it.
    // X509_sign returns the signature's size, so zero or less means failure.
    if (!extensionsOk || X509_sign(certificate.get(), issuerKey, EVP_sha256()) <= 0)
        return nullptr;
    return certificate;
}

QByteArray bioBytes(BIO *bio)
{
    char *data = nullptr;
    // `data` points into the BIO's own memory; the QByteArray copies it and so outlives the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

QByteArray certificatePem(X509 *certificate)
{
    const BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1)
        return {};
    return bioBytes(bio.get());
}

QByteArray keyPem(EVP_PKEY *key)
{
    const BioPtr bio(BIO_new(BIO_s_mem()));
    if (!bio
        || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    return bioBytes(bio.get());
}

}  // namespace

// `error` must not be null: each failure writes to it unchecked. On success it is left as it was.
std::optional<LoopbackCertificates> LoopbackCertificates::make(const QString &authorityName,
                                                               int validDays, QString *error,
                                                               const QString &otherHostName)
{
    // Errors left on this thread by earlier OpenSSL calls would otherwise be reported as the cause
    // of a failure here.
    ERR_clear_error();
    const KeyPtr authorityKey = makeKey();
    const KeyPtr serverKey = makeKey();
    if (!authorityKey || !serverKey) {
        *error = lastError("key generation");
        return std::nullopt;
    }
    const CertPtr authority = makeCertificate(authorityKey.get(), authorityName, nullptr,
                                              authorityKey.get(), validDays, true);
    if (!authority) {
        *error = lastError("authority certificate");
        return std::nullopt;
    }
    const CertPtr server =
        makeCertificate(serverKey.get(), QStringLiteral("localhost"), authority.get(),
                        authorityKey.get(), validDays, false, "DNS:localhost,IP:127.0.0.1");
    if (!server) {
        *error = lastError("server certificate");
        return std::nullopt;
    }
    // Stays null when no other name is asked for. The PEM check below relies on that to tell an
    // empty text that is expected from a failed encoding.
    CertPtr otherHost;
    if (!otherHostName.isEmpty()) {
        otherHost =
            makeCertificate(serverKey.get(), otherHostName, authority.get(), authorityKey.get(),
                            validDays, false, "DNS:" + otherHostName.toUtf8());
        if (!otherHost) {
            *error = lastError("certificate for another host");
            return std::nullopt;
        }
    }
    LoopbackCertificates result{
        .authorityPem = certificatePem(authority.get()),
        .serverCertificatePem = certificatePem(server.get()),
        .serverKeyPem = keyPem(serverKey.get()),
        .otherHostCertificatePem = otherHost ? certificatePem(otherHost.get()) : QByteArray(),
    };
    if (result.authorityPem.isEmpty() || result.serverCertificatePem.isEmpty()
        || result.serverKeyPem.isEmpty()
        || (otherHost && result.otherHostCertificatePem.isEmpty())) {
        *error = lastError("PEM encoding");
        return std::nullopt;
    }
    return result;
}

}  // namespace serverkit
