#pragma once

// The secure store on the desktop keyring (the Secret Service) through QtKeychain, with its
// plain-text fallback switched off: without a keyring, reads answer that no store is available
// and writes fail.

#include "platform/secure_store.h"

namespace platform {

class KeychainSecureStore final : public SecureStore
{
public:
    // Entries are kept under `service` in the keyring.
    explicit KeychainSecureStore(QString service) : m_service(std::move(service)) {}

    void read(const QString &key, const QObject *context, ReadCallback done) override;
    void write(const QString &key, const QString &value, const QObject *context,
               DoneCallback done) override;
    void remove(const QString &key, const QObject *context, DoneCallback done) override;

private:
    QString m_service;
};

}  // namespace platform
