#pragma once

// The client of the server's REST API under /api/v1.
//
// Every operation is asynchronous and has the same shape: its last two arguments are a
// context object and a callback that receives an ApiResult<T>.
//
//     m_api->startPasswordReset(email, this, [this](const ApiResult<PasswordResetRequest> &r) {
//         if (!r.ok())
//             return showError(r.error().message);   // the text to show, unchanged
//         m_pendingReset = r.value();
//     });
//
// - The callback may be empty when the caller does not want the answer.
// - The callback runs exactly once, later, from the event loop, in the context's thread; never
//   inside the call itself, also when the call is refused before anything is sent.
// - When the context is destroyed first, the callback is dropped and never runs (a request
//   already sent still completes or times out on its own).
// - Each request has a 5 s limit on the whole exchange; a request that runs past it is
//   aborted and its callback gets a Timeout failure.
// - Each request is sent exactly once, over a connection of its own: a connection that closes
//   or resets before the whole answer fails the request with a Transport failure, and nothing
//   is sent again. HTTP/1.1 only.
// - close(), and destroying the client, fail every request still in flight with a Transport
//   failure; calls after close() fail the same way.
//
// The client keeps no session, cookie or token; callers pass the token to each operation that
// needs it. Requests that carry the token or a body (passwords, codes) never follow a redirect
// to another origin, and TLS certificates are always verified.

#include "core/timing/timer_source.h"
#include "features/game/data/account_models.h"
#include "features/game/data/character_creation.h"
#include "features/game/data/json_read.h"
#include "features/game/data/market_models.h"
#include "features/game/data/support_models.h"
#include "features/game/data/world_models.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class HttpConnector;

namespace gameapi {
class Transport;
}

// The REST client's failure for a refused or malformed answer. Its message is Japanese and is
// shown to the user unchanged; its text form is the message alone.
class GameApiException : public std::exception
{
public:
    explicit GameApiException(QString message);

    const QString &message() const { return m_message; }
    QString toString() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

// Why an operation failed. `message` is the text to show, unchanged, for every kind.
struct GameApiError
{
    enum class Kind
    {
        Api,        // a GameApiException: the server's message, a status text, a malformed
                    // answer shape, or a request refused before sending (an unusable id)
        Format,     // the answer is not JSON, or not valid text in its charset
        Read,       // the answer's record could not be read (a missing or mistyped key)
        Timeout,    // no complete answer within the limit
        Transport,  // connection, TLS or redirect failure, an oversized answer, or a closed client
    };

    Kind kind = Kind::Transport;
    QString message;

    static GameApiError fromException(const GameApiException &exception)
    {
        return {Kind::Api, exception.message()};
    }
};

// The outcome of one operation: a value, or the failure.
template <typename T>
class ApiResult
{
public:
    ApiResult(T value) : m_state(std::move(value)) {}             // NOLINT: implicit
    ApiResult(GameApiError error) : m_state(std::move(error)) {}  // NOLINT: implicit

    bool ok() const { return std::holds_alternative<T>(m_state); }
    // Only when ok().
    const T &value() const { return std::get<T>(m_state); }
    // Only when !ok().
    const GameApiError &error() const { return std::get<GameApiError>(m_state); }

private:
    std::variant<T, GameApiError> m_state;
};

// The outcome of an operation that answers nothing.
template <>
class ApiResult<void>
{
public:
    ApiResult() = default;
    ApiResult(GameApiError error) : m_error(std::move(error)) {}  // NOLINT: implicit

    bool ok() const { return !m_error.has_value(); }
    const GameApiError &error() const { return *m_error; }

private:
    std::optional<GameApiError> m_error;
};

template <typename T>
using ApiCallback = std::function<void(const ApiResult<T> &)>;

class GameApiClient : public QObject
{
    Q_OBJECT

public:
    // The limit on one whole exchange (request, status, headers and body).
    static constexpr auto kRequestTimeout = std::chrono::seconds(5);
    // An answer body above this fails as a transport failure instead of filling memory.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

    struct Options
    {
        // Sent as X-Client-Version on every request.
        QString clientVersion = QStringLiteral("1.0.0");
        // Opens the connection of each request (not owned); none: HttpConnector::direct().
        HttpConnector *network = nullptr;
        // Where the time limit's timers come from; none: TimerSource::system().
        TimerSource *timers = nullptr;
    };

    // A client that announces `clientVersion`; "1.0.0" when none is given.
    explicit GameApiClient(QObject *parent = nullptr);
    explicit GameApiClient(const QString &clientVersion, QObject *parent = nullptr);
    explicit GameApiClient(Options options, QObject *parent = nullptr);
    ~GameApiClient() override;

    QString clientVersion() const { return m_clientVersion; }

    // Fails the requests in flight and every later call with a Transport failure.
    void close();

    // --- Account operations ------------------------------------------------------------------

    void loginAccount(const QString &loginId, const QString &password, QObject *context,
                      ApiCallback<AccountSession> done);
    void startAccountRegistration(const QString &email, const QString &loginId,
                                  const QString &password, QObject *context,
                                  ApiCallback<EmailVerificationRequest> done);
    void verifyAccountRegistration(const QString &code, const QString &verificationId,
                                   QObject *context, ApiCallback<AccountSession> done);
    void startPasswordReset(const QString &email, QObject *context,
                            ApiCallback<PasswordResetRequest> done);
    void completePasswordReset(const QString &code, const QString &newPassword,
                               const QString &verificationId, QObject *context,
                               ApiCallback<void> done);
    void changeAccountPassword(const QString &currentPassword, const QString &newPassword,
                               const QString &token, QObject *context, ApiCallback<void> done);
    void startEmailAddressChange(const QString &email, const QString &token, QObject *context,
                                 ApiCallback<EmailAddressChangeRequest> done);
    // Answers the new address (the answer's `email`).
    void completeEmailAddressChange(const QString &code, const QString &token,
                                    const QString &verificationId, QObject *context,
                                    ApiCallback<QString> done);
    void deleteAccount(const QString &token, QObject *context, ApiCallback<void> done);

    // --- Game-data operations ----------------------------------------------------------------

    void fetchCharacterOptions(QObject *context, ApiCallback<CharacterCreationOptionsModel> done);
    // Answers true when the name may not be used.
    void checkCharacterName(const QString &name, const QString &token, QObject *context,
                            ApiCallback<bool> done);
    // The four ability values are sent as JSON integers, everything else as text.
    void createCharacter(const QString &name, const QString &gender,
                         const QString &characterImageId, const QString &iconImageId,
                         const QString &iconBackgroundColor, qint64 strength, qint64 agility,
                         qint64 intelligence, qint64 dexterity, const QString &startLocationId,
                         const QString &token, QObject *context,
                         ApiCallback<CharacterCreationResultModel> done);
    // Both answer the account as the server now sees it.
    void selectCharacter(const QString &characterId, const QString &token, QObject *context,
                         ApiCallback<AccountSession> done);
    void deleteCharacter(const QString &characterId, const QString &token, QObject *context,
                         ApiCallback<AccountSession> done);

    void fetchLocations(QObject *context, ApiCallback<QList<LocationModel>> done);

    void fetchReports(const QString &token, QObject *context, ApiCallback<QList<ReportModel>> done);
    // `incidentAt` is sent in UTC with milliseconds ("2026-01-02T00:30:00.000Z").
    void createReport(const QDateTime &incidentAt, const QString &location, const QString &method,
                      const QString &offender, const QString &violation, const QString &token,
                      QObject *context, ApiCallback<ReportModel> done);
    void fetchReport(const QString &reportId, const QString &token, QObject *context,
                     ApiCallback<ReportModel> done);
    void addReportMessage(const QString &reportId, const QString &text, const QString &token,
                          QObject *context, ApiCallback<ReportMessageModel> done);

    void fetchContactInquiries(const QString &token, QObject *context,
                               ApiCallback<QList<ContactInquiryModel>> done);
    void createContactInquiry(const QString &category, const QString &subject, const QString &body,
                              const QString &token, QObject *context,
                              ApiCallback<ContactInquiryModel> done);
    void fetchContactInquiry(const QString &inquiryId, const QString &token, QObject *context,
                             ApiCallback<ContactInquiryModel> done);
    void addContactInquiryMessage(const QString &inquiryId, const QString &text,
                                  const QString &token, QObject *context,
                                  ApiCallback<ContactInquiryMessageModel> done);

    // Answers the hosted checkout page for buying `goldAmount` gold. Its address must be
    // https with a host and no user-info; any other answer fails with "決済ページのURLが不正です".
    void createGoldCheckoutSession(qint64 goldAmount, const QString &token, QObject *context,
                                   ApiCallback<GoldCheckoutSessionModel> done);

private:
    QString m_clientVersion;
    std::unique_ptr<gameapi::Transport> m_transport;
};
