#pragma once

// SHA-256 (FIPS 180-4) over a buffer or a stream of pieces, written as 64 lower-case
// hexadecimal digits. Backed by libcrypto, whose SHA-256 uses the processor's hash
// instructions where it has them.

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void addData(QByteArrayView data);
    // The digest of everything added, as lower-case hexadecimal; the hash starts anew after it.
    QByteArray hexResult();

    static QByteArray hexDigest(QByteArrayView data);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};
