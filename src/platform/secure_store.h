#pragma once

// The platform's secret store (the desktop keyring). Texts are kept only there: when no
// store is available a read finds nothing and a write fails; nothing falls back to a file.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

class SecureStore
{
public:
    using ReadCallback = std::function<void(std::optional<QString> value)>;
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
