#pragma once

// The busy flag and the inline error of a form whose submission waits for a REST answer (the
// shape of the root state's account operations): while it is busy the form's buttons are
// disabled and a second submission is refused; a failure clears the flag, keeps the input and
// shows the failure's text under the form; the next submission clears that text first.
//
//     FormSubmission m_submission{[this] { rebuild(); }};
//     ...
//     if (!valid) return m_submission.refuse(u"確認コードを6桁で入力してください"_s);
//     m_submission.submit<QString>(
//         this, [=](ApiCallback<QString> done) { params.completeEmailAddressChange(id, code, done);
//         }, [this](const QString &) { close(); });
//
// The answer is dropped when `context` (the dialog that owns the submission) is gone. The
// session's own REST operations (GameClient::Answer) answer none on failure and show the
// failure as the client's message: submitToSession() then only clears the flag.

#include "features/game/application/game_api_client.h"
#include "features/game/application/game_client.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace home {

class FormSubmission
{
public:
    explicit FormSubmission(std::function<void()> changed = {}) : m_changed(std::move(changed)) {}

    bool isBusy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }

    // A rule of the form refused the input: its message is shown, nothing is sent.
    void refuse(const QString &message)
    {
        m_error = message;
        changed();
    }

    // Sends through `send` unless busy (false then): the flag set and the error cleared; the
    // answer clears the flag, sets the error from a failure and then runs `succeeded` with the
    // value of a success.
    template <typename T>
    bool submit(const QObject *context, const std::function<void(ApiCallback<T>)> &send,
                std::function<void(const T &)> succeeded = {})
    {
        return start(
            send, context, [this, succeeded = std::move(succeeded)](const ApiResult<T> &result) {
                if (!finish(result.ok() ? std::nullopt : std::optional(result.error().message))) {
                    return;
                }
                if (succeeded) {
                    succeeded(result.value());
                }
            });
    }
    bool submit(const QObject *context, const std::function<void(ApiCallback<void>)> &send,
                std::function<void()> succeeded = {})
    {
        return start(
            send, context, [this, succeeded = std::move(succeeded)](const ApiResult<void> &result) {
                if (finish(result.ok() ? std::nullopt : std::optional(result.error().message))
                    && succeeded) {
                    succeeded();
                }
            });
    }

    // The same over the session's REST operations, which show a failure as the client's
    // message and answer none.
    template <typename T>
    bool submitToSession(const QObject *context,
                         const std::function<void(GameClient::Answer<T>)> &send,
                         std::function<void(const T &)> succeeded = {})
    {
        return start(send, context,
                     [this, succeeded = std::move(succeeded)](const std::optional<T> &value) {
                         if (finish(std::nullopt) && value && succeeded) {
                             succeeded(*value);
                         }
                     });
    }

private:
    // Sets the flag and sends with `answer` guarded by `context`; false when already busy.
    template <typename Send, typename Answer>
    bool start(const Send &send, const QObject *context, Answer answer)
    {
        if (m_busy || !send) {
            return false;
        }
        m_busy = true;
        m_error.reset();
        changed();
        send([context = QPointer<const QObject>(context),
              answer = std::move(answer)](const auto &result) {
            if (context) {
                answer(result);
            }
        });
        return true;
    }

    // Clears the flag and takes the failure's text (none: a success); true for a success.
    bool finish(std::optional<QString> failure)
    {
        m_busy = false;
        const bool ok = !failure.has_value();
        m_error = std::move(failure);
        changed();
        return ok;
    }

    void changed()
    {
        if (m_changed) {
            m_changed();
        }
    }

    std::function<void()> m_changed;
    bool m_busy = false;
    std::optional<QString> m_error;
};

}  // namespace home
