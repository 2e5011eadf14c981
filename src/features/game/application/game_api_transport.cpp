#include "features/game/application/game_api_transport.h"

#include "core/text/text_utils.h"
#include "features/game/application/http_connector.h"
#include "features/game/application/http_exchange.h"

#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace gameapi {

namespace {

// The texts of the failures that are not the server's own. Screens show them unchanged.
const QString kMalformedAnswer = u"サーバー応答の形式が不正です"_s;
const QString kUnreadableAnswer = u"サーバー応答を読み取れませんでした"_s;
const QString kUnexpectedAnswer = u"サーバー応答の内容が不正です"_s;
const QString kTimedOut = u"サーバーの応答がタイムアウトしました"_s;
const QString kNoConnection = u"サーバーと通信できませんでした"_s;
const QString kAnswerTooLarge = u"サーバー応答が大きすぎます"_s;
const QString kInvalidId = u"指定されたIDが不正です"_s;

QString statusText(int status)
{
    return u"サーバー応答エラー（"_s + QString::number(status) + u"）"_s;
}

// Redirects followed for one request at most.
constexpr int kMaxRedirects = 20;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool isHttp(const QUrl &url)
{
    return url.scheme() == "http"_L1 || url.scheme() == "https"_L1;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    const auto port = [](const QUrl &url) {
        return url.port(url.scheme() == "https"_L1 ? 443 : 80);
    };
    return a.scheme() == b.scheme() && a.host() == b.host() && port(a) == port(b);
}

// A header value may not end its line early (no line break or NUL).
bool isHeaderValue(const QByteArray &value)
{
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

}  // namespace

// One request in flight: its deadline, and the HTTP call of the address being asked now (the
// request's own, or one that a redirect named).
class Exchange : public QObject
{
public:
    enum class Redirects
    {
        SameOrigin,  // only to the origin of the request (it carries the token or a body)
        NoLessSafe,  // anywhere but from https to http
    };

    Exchange(HttpConnector &connector, http::Outgoing request, Redirects redirects,
             QObject *context, AnswerHandler handler, TimerSource &timers, QObject *parent)
        : QObject(parent),
          m_connector(connector),
          m_request(std::move(request)),
          m_origin(m_request.url),
          m_redirects(redirects),
          m_context(context),
          m_handler(std::move(handler))
    {
        m_deadline = timers.start(GameApiClient::kRequestTimeout, [this] {
            finish(GameApiError{GameApiError::Kind::Timeout, kTimedOut});
        });
    }

    void start()
    {
        m_call = new http::Call(
            m_connector, m_request, GameApiClient::kMaxAnswerBytes,
            [this](http::Result result) { take(std::move(result)); }, this);
        m_call->start();
    }

    void fail(const GameApiError &error) { finish(error); }

private:
    void take(http::Result result)
    {
        if (m_done)
            return;
        if (const auto *failure = std::get_if<http::Failure>(&result)) {
            finish(GameApiError{GameApiError::Kind::Transport, *failure == http::Failure::TooLarge
                                                                   ? kAnswerTooLarge
                                                                   : kNoConnection});
            return;
        }
        const http::Incoming &incoming = std::get<http::Incoming>(result);
        const QByteArray location = incoming.header("Location");
        if (isRedirect(incoming.status) && !location.isEmpty()) {
            if (!redirect(incoming.status, location))
                finish(GameApiError{GameApiError::Kind::Transport, kNoConnection});
            return;
        }
        Answer answer;
        answer.status = incoming.status;
        answer.contentType = incoming.header("Content-Type");
        answer.body = incoming.body;
        finish(std::move(answer));
    }

    // Asks the address that a redirect names, as HTTP says: 303, and 301 or 302 after a POST,
    // become a GET without body; 307 and 308 repeat the request as it was. False when the
    // policy refuses the address.
    bool redirect(int status, const QByteArray &location)
    {
        const QUrl target = m_request.url.resolved(QUrl::fromEncoded(location));
        if (++m_redirectCount > kMaxRedirects || !target.isValid() || !isHttp(target)
            || target.host().isEmpty())
            return false;
        if (m_redirects == Redirects::SameOrigin && !sameOrigin(target, m_origin))
            return false;
        if (m_request.url.scheme() == "https"_L1 && target.scheme() != "https"_L1)
            return false;

        if (status == 303 || ((status == 301 || status == 302) && m_request.method == "POST")) {
            m_request.method = "GET";
            m_request.body.reset();
            m_request.headers.removeIf([](const auto &header) {
                return header.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            });
        }
        m_request.url = target;
        m_call->abort();
        m_call->deleteLater();
        start();
        return true;
    }

    // Ends the exchange once: a connection still open is closed (a late answer must not take
    // effect after the caller was told that the request failed) and the handler is queued.
    void finish(ApiResult<Answer> result)
    {
        if (m_done)
            return;
        m_done = true;
        m_deadline.reset();
        if (m_call) {
            m_call->abort();
            m_call->deleteLater();
        }
        if (m_context) {
            QMetaObject::invokeMethod(
                m_context.data(),
                [handler = std::move(m_handler), result = std::move(result)] { handler(result); },
                Qt::QueuedConnection);
        }
        deleteLater();
    }

    HttpConnector &m_connector;
    http::Outgoing m_request;
    const QUrl m_origin;
    Redirects m_redirects;
    int m_redirectCount = 0;
    QPointer<http::Call> m_call;
    QPointer<QObject> m_context;
    AnswerHandler m_handler;
    std::unique_ptr<OneShotTimer> m_deadline;
    bool m_done = false;
};

Json decodeObject(const Answer &answer)
{
    const std::optional<QString> text = text::decodeHttpBody(answer.body, answer.contentType);
    if (!text)
        throw AnswerFormatError("the answer is not text in its charset");
    auto parsed = parseJson(text->toStdString());
    if (!parsed)
        throw AnswerFormatError("the answer is not JSON");
    if (!parsed->is_object())
        throw GameApiException(kMalformedAnswer);
    return std::move(*parsed);
}

void ensureSuccess(const Answer &answer)
{
    if (answer.status >= 200 && answer.status <= 299)
        return;
    try {
        const Json object = decodeObject(answer);
        const Json *message = reader::find(object, "message");
        if (message && message->is_string() && !message->get_ref<const std::string &>().empty())
            throw GameApiException(toQString(*message));
    } catch (const AnswerFormatError &) {
        // A body that cannot be read says nothing more than the status.
    }
    throw GameApiException(statusText(answer.status));
}

std::optional<GameApiError> failureOf(const std::function<void()> &step)
{
    try {
        step();
        return std::nullopt;
    } catch (const GameApiException &exception) {
        return GameApiError::fromException(exception);
    } catch (const AnswerFormatError &) {
        return GameApiError{GameApiError::Kind::Format, kUnreadableAnswer};
    } catch (const ReadFailure &) {
        return GameApiError{GameApiError::Kind::Read, kUnexpectedAnswer};
    } catch (const Json::exception &) {
        return GameApiError{GameApiError::Kind::Read, kUnexpectedAnswer};
    }
}

Transport::Transport(QString clientVersion, HttpConnector *connector, TimerSource &timers,
                     QObject *parent)
    : QObject(parent),
      m_clientVersion(std::move(clientVersion)),
      m_connector(connector ? *connector : HttpConnector::direct()),
      m_timers(timers)
{
}

Transport::~Transport()
{
    close();
}

void Transport::send(const Request &request, QObject *context, AnswerHandler handler)
{
    Q_ASSERT(context);
    if (m_closed)
        return refuse(context, std::move(handler), {GameApiError::Kind::Transport, kNoConnection});
    if (request.url.isEmpty())
        return refuse(context, std::move(handler), {GameApiError::Kind::Api, kInvalidId});

    http::Outgoing http;
    http.url = request.url;
    if (request.headers == HeaderSet::Json || request.headers == HeaderSet::Bearer) {
        http.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        http.headers.append({QByteArray("Accept"), QByteArray("application/json")});
    }
    const bool authorized =
        request.headers == HeaderSet::Bearer || request.headers == HeaderSet::Token;
    if (authorized)
        http.headers.append({QByteArray("Authorization"), "Bearer " + request.token.toUtf8()});
    http.headers.append({QByteArray("X-Client-Version"), m_clientVersion.toUtf8()});
    // No cookies are sent, and none that an answer sets are kept.

    // A token or version that would end its header line early is never sent.
    const bool wellFormed =
        std::all_of(http.headers.cbegin(), http.headers.cend(),
                    [](const auto &header) { return isHeaderValue(header.second); });
    if (!isHttp(request.url) || !wellFormed)
        return refuse(context, std::move(handler), {GameApiError::Kind::Transport, kNoConnection});

    switch (request.method) {
    case Method::Get:
        http.method = "GET";
        break;
    case Method::Post:
        http.method = "POST";
        // A POST always states its length; one without body sends an empty one.
        http.body = request.body ? QByteArray::fromStdString(request.body->dump()) : QByteArray();
        break;
    case Method::Delete:
        http.method = "DELETE";
        break;
    }
    // The token, and the passwords and codes that bodies hold, must never travel to a host
    // that a redirect names.
    const auto redirects = authorized || request.body ? Exchange::Redirects::SameOrigin
                                                      : Exchange::Redirects::NoLessSafe;

    std::erase_if(m_exchanges, [](const QPointer<Exchange> &e) { return e.isNull(); });
    auto *exchange = new Exchange(m_connector, std::move(http), redirects, context,
                                  std::move(handler), m_timers, this);
    m_exchanges.emplace_back(exchange);
    exchange->start();
}

void Transport::close()
{
    m_closed = true;
    const auto exchanges = std::exchange(m_exchanges, {});
    for (const QPointer<Exchange> &exchange : exchanges) {
        if (exchange)
            exchange->fail({GameApiError::Kind::Transport, kNoConnection});
    }
}

void Transport::refuse(QObject *context, AnswerHandler handler, GameApiError error)
{
    QMetaObject::invokeMethod(
        context,
        [handler = std::move(handler), result = ApiResult<Answer>(std::move(error))] {
            handler(result);
        },
        Qt::QueuedConnection);
}

}  // namespace gameapi
