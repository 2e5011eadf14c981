#pragma once

// The platform's secret store (the desktop keyring). Texts are kept only there: when no
// store is available a read finds nothing and a write fails; nothing falls back to a file.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// What a checked read found: the entry's value, no entry (value none, not failed), or a store
// that could not be read (failed).
struct SecureStoreRead
{
    std::optional<QString> value;
    bool failed = false;
};

class SecureStore
{
public:
    using ReadCallback = std::function<void(std::optional<QString> value)>;
    using CheckedReadCallback = std::function<void(SecureStoreRead result)>;
    using DoneCallback = std::function<void(bool ok)>;

    virtual ~SecureStore() = default;

    // Each call answers once, later, through its callback; the answer is dropped when
    // `context` is gone by then.
    virtual void read(const QString &key, const QObject *context, ReadCallback done) = 0;
    // Like read, but tells a missing entry from a failed read. A store that cannot tell them
    // apart answers every failure as a missing entry.
    virtual void readChecked(const QString &key, const QObject *context, CheckedReadCallback done)
    {
        read(key, context, [done = std::move(done)](std::optional<QString> value) {
            done({std::move(value), false});
        });
    }
    virtual void write(const QString &key, const QString &value, const QObject *context,
                       DoneCallback done) = 0;
    virtual void remove(const QString &key, const QObject *context, DoneCallback done) = 0;
};

}  // namespace platform
