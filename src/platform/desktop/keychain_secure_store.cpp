/*
 * Turns each read, write and remove into one QtKeychain job and translates the job's error code
 * into the store's own answer. A call only sets up the job, connects its finished signal and
 * starts it; the callback runs later, when that signal arrives. The methods share no state but the
 * service name, and nothing here orders calls that overlap.
 */
#include "platform/desktop/keychain_secure_store.h"

#include <qt6keychain/keychain.h>

namespace platform {

namespace {

// Callers connect to finished before they start the job. With auto-delete on, the job deletes
// itself after finishing, so its pointer must not be kept beyond the callback.
template <typename JobType>
JobType *newJob(const QString &service, const QString &key)
{
    auto *job = new JobType(service);
    job->setAutoDelete(true);
    // Never keep a secret in a plain settings file, whatever the keyring can do.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

}  // namespace

void KeychainSecureStore::read(const QString &key, const QObject *context, ReadCallback done)
{
    auto *job = newJob<QKeychain::ReadPasswordJob>(m_service, key);
    // The context bounds the connection: once it is destroyed the lambda is not called and the
    // result is lost, although the job may still run. Without a context the job itself takes that
    // part, as it lives until it has finished.
    QObject::connect(job, &QKeychain::Job::finished, context != nullptr ? context : job,
                     [done = std::move(done)](QKeychain::Job *finished) {
                         auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
                         switch (read->error()) {
                         case QKeychain::NoError:
                             done(SecureStoreRead::found(read->textData()));
                             break;
                         case QKeychain::EntryNotFound:
                             done(SecureStoreRead::notStored());
                             break;
                         default:
                             // No Secret Service, a keyring left locked, access refused.
                             done(SecureStoreRead::unavailable());
                             break;
                         }
                     });
    job->start();
}

void KeychainSecureStore::write(const QString &key, const QString &value, const QObject *context,
                                DoneCallback done)
{
    auto *job = newJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, context != nullptr ? context : job,
                     [done = std::move(done)](QKeychain::Job *finished) {
                         done(finished->error() == QKeychain::NoError);
                     });
    job->start();
}

void KeychainSecureStore::remove(const QString &key, const QObject *context, DoneCallback done)
{
    auto *job = newJob<QKeychain::DeletePasswordJob>(m_service, key);
    QObject::connect(job, &QKeychain::Job::finished, context != nullptr ? context : job,
                     [done = std::move(done)](QKeychain::Job *finished) {
                         // Removing an entry that is not there leaves the store as wanted.
                         done(finished->error() == QKeychain::NoError
                              || finished->error() == QKeychain::EntryNotFound);
                     });
    job->start();
}

}  // namespace platform
