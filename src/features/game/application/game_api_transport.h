#pragma once

// Internal to the session layer: how one request is sent, and how its answer is checked and
// decoded. The REST client and the client version check
// (features/game/application/client_version.cpp) send through it; nothing outside the session layer
// includes this header.

#include "core/timing/timer_source.h"
#include "features/game/application/game_api_client.h"
#include "features/game/data/json_read.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <vector>

class HttpConnector;

namespace gameapi {

enum class Method
{
    Get,
    Post,
    Delete
};

// The header sets of the API (X-Client-Version is added to every one of them):
//   None    nothing more;
//   Json    Content-Type and Accept "application/json", in that order;
//   Bearer  the JSON headers followed by Authorization "Bearer " + token;
//   Token   Authorization "Bearer " + token and nothing else.
enum class HeaderSet
{
    None,
    Json,
    Bearer,
    Token
};

struct Request
{
    Method method = Method::Get;
    // From AppConfig; empty when an id could not be put into the path.
    QUrl url;
    HeaderSet headers = HeaderSet::None;
    QString token;
    // Sent as UTF-8 JSON text; none sends no body.
    std::optional<Json> body;
};

// A complete HTTP answer, whatever its status.
struct Answer
{
    int status = 0;
    QByteArray contentType;
    QByteArray body;
};

using AnswerHandler = std::function<void(const ApiResult<Answer> &)>;

// The answer is not JSON, or not valid text in its charset.
class AnswerFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Passes a status from 200 to 299. Otherwise throws GameApiException with the answer's
// non-empty text `message`, "サーバー応答の形式が不正です" for a JSON body that is not an
// object, and else "サーバー応答エラー（<status>）".
void ensureSuccess(const Answer &answer);

// The body as a JSON object, decoded by the charset of the Content-Type
// (text::decodeHttpBody). Throws GameApiException "サーバー応答の形式が不正です" for JSON of
// another kind and AnswerFormatError for a body that is not text in its charset or not JSON.
Json decodeObject(const Answer &answer);

// Runs `step` and gives the failure that it threw, if any: a GameApiException, a format
// error or a record read failure, each mapped to its GameApiError.
std::optional<GameApiError> failureOf(const std::function<void()> &step);

template <typename T, typename Step>
ApiResult<T> guarded(Step &&step)
{
    if constexpr (std::is_void_v<T>) {
        if (auto failure = failureOf(step))
            return *failure;
        return {};
    } else {
        std::optional<T> value;
        if (auto failure = failureOf([&] { value.emplace(step()); }))
            return *failure;
        return std::move(*value);
    }
}

class Exchange;

// Sends each request once, over a connection of its own (http_exchange.h), and follows it
// until it has a complete answer, fails, or runs out of time.
class Transport : public QObject
{
public:
    // `connector` is not owned; none connects directly.
    Transport(QString clientVersion, HttpConnector *connector, TimerSource &timers,
              QObject *parent = nullptr);
    ~Transport() override;

    // Sends `request`; `handler` runs once, queued to `context`, unless the context is gone.
    void send(const Request &request, QObject *context, AnswerHandler handler);
    void close();

private:
    void refuse(QObject *context, AnswerHandler handler, GameApiError error);

    QString m_clientVersion;
    HttpConnector &m_connector;
    TimerSource &m_timers;
    std::vector<QPointer<Exchange>> m_exchanges;
    bool m_closed = false;
};

}  // namespace gameapi
