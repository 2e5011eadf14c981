#pragma once

// The platform's secret store (the desktop keyring). Texts are kept only there: when no
// store is available a read says so and a write fails; nothing falls back to a file.

#include <QObject>
#include <QString>

#include <functional>

namespace platform {

// What a read found: the text, nothing under the key, or no store to ask (no keyring on this
// desktop, one that stayed locked, or one that failed to answer), so that a caller can tell
// "no saved password" from "no keyring".
struct SecureStoreRead
{
    enum class Status
    {
        Found,
        NotStored,
        Unavailable,
    };

    Status status = Status::NotStored;
    QString value{};  // only when Found

    static SecureStoreRead found(QString value) { return {Status::Found, std::move(value)}; }
    static SecureStoreRead notStored() { return {Status::NotStored}; }
    static SecureStoreRead unavailable() { return {Status::Unavailable}; }
};

class SecureStore
{
public:
    using ReadCallback = std::function<void(const SecureStoreRead &read)>;
    using DoneCallback = std::function<void(bool ok)>;

    virtual ~SecureStore() = default;

    // Each call answers once, later, through its callback; the answer is dropped when
    // `context` is gone by then.
    virtual void read(const QString &key, const QObject *context, ReadCallback done) = 0;
    virtual void write(const QString &key, const QString &value, const QObject *context,
                       DoneCallback done) = 0;
    virtual void remove(const QString &key, const QObject *context, DoneCallback done) = 0;
};

}  // namespace platform
