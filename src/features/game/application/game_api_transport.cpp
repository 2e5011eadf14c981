#include "features/game/application/game_api_transport.h"

#include "core/text/text_utils.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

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

// HTTP statuses that Qt reports as errors still make a complete answer; failures below HTTP
// (connection, TLS, redirect, aborted, malformed protocol) do not.
bool isAnswer(const QNetworkReply &reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    const auto error = reply.error();
    if (error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError)
        return false;  // the network layer's own errors
    return error != QNetworkReply::ProtocolUnknownError && error != QNetworkReply::ProtocolFailure;
}

}  // namespace

// One request in flight: its reply, its deadline and the body read so far.
class Exchange : public QObject
{
public:
    Exchange(QNetworkReply *reply, QObject *context, AnswerHandler handler, TimerSource &timers,
             QObject *parent)
        : QObject(parent), m_reply(reply), m_context(context), m_handler(std::move(handler))
    {
        connect(reply, &QNetworkReply::readyRead, this, &Exchange::take);
        connect(reply, &QNetworkReply::finished, this, &Exchange::complete);
        m_deadline = timers.start(GameApiClient::kRequestTimeout, [this] {
            finish(GameApiError{GameApiError::Kind::Timeout, kTimedOut});
        });
    }

    void fail(const GameApiError &error) { finish(error); }

private:
    void take()
    {
        if (m_done)
            return;
        m_body += m_reply->readAll();
        if (m_body.size() > GameApiClient::kMaxAnswerBytes)
            finish(GameApiError{GameApiError::Kind::Transport, kAnswerTooLarge});
    }

    void complete()
    {
        take();
        if (m_done)
            return;
        if (!isAnswer(*m_reply)) {
            finish(GameApiError{GameApiError::Kind::Transport, kNoConnection});
            return;
        }
        Answer answer;
        answer.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.contentType = m_reply->rawHeader("Content-Type");
        answer.body = std::move(m_body);
        finish(std::move(answer));
    }

    // Ends the exchange once: a reply still running is aborted (a late answer must not take
    // effect after the caller was told that the request failed) and the handler is queued.
    void finish(ApiResult<Answer> result)
    {
        if (m_done)
            return;
        m_done = true;
        m_deadline.reset();
        if (m_reply) {
            m_reply->disconnect(this);
            if (m_reply->isRunning())
                m_reply->abort();
            m_reply->deleteLater();
        }
        if (m_context) {
            QMetaObject::invokeMethod(
                m_context.data(),
                [handler = std::move(m_handler), result = std::move(result)] { handler(result); },
                Qt::QueuedConnection);
        }
        deleteLater();
    }

    QPointer<QNetworkReply> m_reply;
    QPointer<QObject> m_context;
    AnswerHandler m_handler;
    std::unique_ptr<OneShotTimer> m_deadline;
    QByteArray m_body;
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

Transport::Transport(QString clientVersion, QNetworkAccessManager *network, TimerSource &timers,
                     QObject *parent)
    : QObject(parent),
      m_clientVersion(std::move(clientVersion)),
      m_network(network ? network : new QNetworkAccessManager(this)),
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

    QNetworkRequest http(request.url);
    if (request.headers == HeaderSet::Json || request.headers == HeaderSet::Bearer) {
        http.setRawHeader("Content-Type", "application/json");
        http.setRawHeader("Accept", "application/json");
    }
    const bool authorized =
        request.headers == HeaderSet::Bearer || request.headers == HeaderSet::Token;
    if (authorized)
        http.setRawHeader("Authorization", "Bearer " + request.token.toUtf8());
    // The token, and the passwords and codes that bodies hold, must never travel to a host
    // that a redirect names.
    if (authorized || request.body) {
        http.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                          QNetworkRequest::SameOriginRedirectPolicy);
    }
    http.setRawHeader("X-Client-Version", m_clientVersion.toUtf8());
    // The client keeps no cookies: none are stored from answers or sent with requests.
    http.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    http.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);

    QNetworkReply *reply = nullptr;
    switch (request.method) {
    case Method::Get:
        reply = m_network->get(http);
        break;
    case Method::Post:
        reply = m_network->post(
            http, request.body ? QByteArray::fromStdString(request.body->dump()) : QByteArray());
        break;
    case Method::Delete:
        reply = m_network->deleteResource(http);
        break;
    }
    std::erase_if(m_exchanges, [](const QPointer<Exchange> &e) { return e.isNull(); });
    m_exchanges.emplace_back(new Exchange(reply, context, std::move(handler), m_timers, this));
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
