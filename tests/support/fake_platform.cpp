/*
 * Stands in for the platform's services in tests, with public fields that a test sets and reads.
 * The secure store queues each request as a closure that runs only in answerAll(), so the test
 * decides when the answer comes, while the preferences answer at once. FakePlatform makes the
 * fakes, passes them to its registry and keeps plain pointers for the test.
 */
#include "support/fake_platform.h"

std::unique_ptr<platform::AudioPlayer> FakeAudioService::createPlayer()
{
    auto player = std::make_unique<FakeAudioPlayer>();
    // The caller owns the player. The list holds a QPointer, which turns null when the player is
    // destroyed but keeps its place, so indexes follow the order of creation.
    players.append(player.get());
    return player;
}

std::unique_ptr<platform::AudioPool> FakeAudioService::createPool(const QString &filePath)
{
    auto pool = std::make_unique<FakeAudioPool>(filePath);
    pools.append(pool.get());
    return pool;
}

void FakeSecureStore::read(const QString &key, const QObject *context, ReadCallback done)
{
    // The outcome is worked out when answered, not when asked: if a test calls read(), sets
    // `available` to false and then calls answerAll(), the answer is unavailable.
    m_pending.append({context, context != nullptr, [this, key, done] {
                          log << QStringLiteral("read ") + key;
                          if (!available || failingReads.contains(key))
                              done(platform::SecureStoreRead::unavailable());
                          else if (entries.contains(key))
                              done(platform::SecureStoreRead::found(entries.value(key)));
                          else
                              done(platform::SecureStoreRead::notStored());
                      }});
}

void FakeSecureStore::write(const QString &key, const QString &value, const QObject *context,
                            DoneCallback done)
{
    m_pending.append({context, context != nullptr, [this, key, value, done] {
                          log << QStringLiteral("write ") + key;
                          // A failed write is logged like any other but leaves the old entry as it
                          // was.
                          const bool ok = available && !failingWrites.contains(key);
                          if (ok) {
                              entries.insert(key, value);
                          }
                          done(ok);
                      }});
}

void FakeSecureStore::remove(const QString &key, const QObject *context, DoneCallback done)
{
    m_pending.append({context, context != nullptr, [this, key, done] {
                          log << QStringLiteral("remove ") + key;
                          if (available) {
                              entries.remove(key);
                          }
                          // Removing a key that is not stored counts as success while the store is
                          // available.
                          done(available);
                      }});
}

void FakeSecureStore::answerAll()
{
    while (!m_pending.isEmpty()) {
        // Taken off the queue before it runs, so a callback may make new requests; the loop
        // answers those in the same call.
        const Pending next = m_pending.takeFirst();
        // A null QPointer alone cannot tell a request made without a context from one whose
        // context has been destroyed. The first is answered, the second is dropped without an
        // answer or a log entry.
        if (!next.hasContext || next.context) {
            next.answer();
        }
    }
}

std::optional<double> FakePreferences::number(const QString &key) const
{
    if (!readable)
        return std::nullopt;
    const QVariant value = values.value(key);
    // Nothing is converted: an int 3 placed in `values` reads as nothing. A missing key gives an
    // invalid QVariant and ends here too.
    if (value.typeId() != QMetaType::Double) {
        return std::nullopt;
    }
    return value.toDouble();
}

std::optional<QString> FakePreferences::text(const QString &key) const
{
    if (!readable)
        return std::nullopt;
    const QVariant value = values.value(key);
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

bool FakePreferences::setNumber(const QString &key, double value)
{
    if (writable) {
        values.insert(key, value);
    }
    return writable;
}

bool FakePreferences::setText(const QString &key, const QString &value)
{
    if (writable) {
        values.insert(key, value);
        ++writes;
    }
    return writable;
}

platform::Preferences::TextRead FakePreferences::readText(const QString &key) const
{
    ++reads;
    // The flag separates two cases that text() answers alike: a missing key gives no text and
    // false, an unreadable store no text and true.
    return {text(key), !readable};
}

bool FakePreferences::remove(const QString &key)
{
    if (writable) {
        values.remove(key);
    }
    return writable;
}

FakePlatform::FakePlatform()
{
    // Copies the pointer out before ownership moves on, as the unique_ptr is empty afterwards. The
    // pointers are good only as long as the registry keeps the fakes.
    auto take = [](auto owned, auto *&raw) {
        raw = owned.get();
        return owned;
    };
    registry.registerAudio(take(std::make_unique<FakeAudioService>(), audio));
    registry.registerSecureStore(take(std::make_unique<FakeSecureStore>(), secureStore));
    registry.registerApplicationInfo(
        take(std::make_unique<FakeApplicationInfo>(), applicationInfo));
    registry.registerPreferences(take(std::make_unique<FakePreferences>(), preferences));
    registry.registerUrlOpener(take(std::make_unique<FakeUrlOpener>(), urlOpener));
    registry.registerDisplaySleepBlocker(
        take(std::make_unique<FakeDisplaySleepBlocker>(), displaySleepBlocker));
    registry.registerLifecycle(take(std::make_unique<FakeLifecycle>(), lifecycle));
    registry.registerHaptics(take(std::make_unique<FakeHaptics>(), haptics));
}
