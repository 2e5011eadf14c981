#pragma once

// Internal to the REST client: one HTTP/1.1 request and its answer, on a connection opened for
// that request alone and closed after it. Nothing here sends a request a second time: a
// connection that closes or resets before the whole answer has arrived fails the request.
// Only game_api_transport.cpp, http_exchange.cpp, their tests and fuzz_http_answer include
// this header.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>
#include <variant>

class HttpConnector;
class QSslSocket;

namespace gameapi::http {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct Outgoing
{
    QByteArray method;
    // http or https; the path and query are sent as they are encoded.
    QUrl url;
    // Sent after Host, in this order; Content-Length and Connection are added.
    HeaderList headers;
    // Sent with its Content-Length, also when empty; none sends neither.
    std::optional<QByteArray> body;
};

// The bytes of a request: request line, Host, the headers, Content-Length when there is a
// body, "Connection: close", and the body.
QByteArray requestBytes(const Outgoing &request);

struct Incoming
{
    int status = 0;
    HeaderList headers;
    QByteArray body;

    // The first value of a header, found without regard to case; empty when absent.
    QByteArray header(QByteArrayView name) const;
};

// Reads one answer from the bytes that a connection delivers: the status line and headers
// (after any 1xx interim answers), then a body framed by chunked transfer coding, by
// Content-Length, or by the end of the connection.
class AnswerParser
{
public:
    enum class State
    {
        Reading,
        Complete,
        Malformed,  // not HTTP/1.x, or cut off before its end
        TooLarge,   // the body, or the head, is above its limit
    };

    // A head (status line and headers) may hold this many bytes.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;

    explicit AnswerParser(qint64 maxBodyBytes);

    State feed(QByteArrayView bytes);
    // The connection has ended: completes a body framed by the end, fails anything else.
    State end();
    State state() const { return m_state; }
    // The answer, once Complete.
    const Incoming &answer() const { return m_answer; }

private:
    enum class Phase
    {
        Head,
        FixedBody,
        ChunkSize,
        ChunkData,
        ChunkDataEnd,
        Trailers,
        UntilEnd,
        Done
    };

    bool step();
    bool readHead();
    bool readChunkSize();
    bool readTrailers();
    bool takeBody(qint64 count);
    // The next line of the buffer, without its line end, or none while it is incomplete.
    std::optional<QByteArray> takeLine();
    // The bytes of the buffer's first line so far, without its line feed.
    qsizetype firstLineLength() const;
    void fail(State state);

    qint64 m_maxBodyBytes;
    QByteArray m_buffer;
    Phase m_phase = Phase::Head;
    State m_state = State::Reading;
    qint64 m_remaining = 0;
    Incoming m_answer;
};

enum class Failure
{
    Connection,  // no connection, TLS refused, or closed or reset before the whole answer
    TooLarge,
};

using Result = std::variant<Incoming, Failure>;

// One request on a new connection. start() opens the connection through the connector and
// sends the request once it is connected (and, for https, encrypted); `done` runs once with
// the answer or the failure, unless abort() came first. The connection is closed when done.
class Call : public QObject
{
public:
    Call(HttpConnector &connector, Outgoing request, qint64 maxBodyBytes,
         std::function<void(Result)> done, QObject *parent = nullptr);
    ~Call() override;

    void start();
    // Closes the connection at once; `done` will not run.
    void abort();

private:
    void send();
    void read();
    void ended();
    void finish(Result result);
    void close();

    HttpConnector &m_connector;
    Outgoing m_request;
    AnswerParser m_parser;
    std::function<void(Result)> m_done;
    QPointer<QSslSocket> m_socket;
    bool m_finished = false;
};

}  // namespace gameapi::http
