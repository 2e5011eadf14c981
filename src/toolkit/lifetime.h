#pragma once

// Guards for continuations that may run after their owner has gone: an asynchronous step
// checks its guard before it touches the owner. QObject owners use a context object or a
// QPointer; guarded() wraps a callback so that it does nothing once its context is gone, and
// LifetimeGuard serves owners that are not QObjects.

#include <QObject>
#include <QPointer>

#include <memory>
#include <utility>

namespace toolkit {

class LifetimeGuard
{
public:
    class Token
    {
    public:
        Token() = default;
        bool isAlive() const { return !m_alive.expired(); }
        explicit operator bool() const { return isAlive(); }

    private:
        friend class LifetimeGuard;
        explicit Token(std::weak_ptr<void> alive) : m_alive(std::move(alive)) {}
        std::weak_ptr<void> m_alive;
    };

    LifetimeGuard() = default;
    LifetimeGuard(const LifetimeGuard &) = delete;
    LifetimeGuard &operator=(const LifetimeGuard &) = delete;

    Token token() const { return Token(m_alive); }
    // Ends the lifetime early: every token taken so far reports dead.
    void invalidate() { m_alive = std::make_shared<char>(); }

private:
    std::shared_ptr<void> m_alive = std::make_shared<char>();
};

// A callable that runs `callback` with its arguments only while `context` exists.
template <typename Callback>
auto guarded(const QObject *context, Callback callback)
{
    return
        [guard = QPointer<const QObject>(context), callback = std::move(callback)](auto &&...args) {
            if (guard) {
                callback(std::forward<decltype(args)>(args)...);
            }
        };
}

}  // namespace toolkit
