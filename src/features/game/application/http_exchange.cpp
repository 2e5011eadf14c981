/*
 * Carries out one HTTP/1.1 request on its own connection and hands back one result. Call opens the
 * socket through the connector, writes the request once the connection is ready and feeds the
 * arriving bytes to AnswerParser. The parser works through phases, each for the part of the answer
 * expected next, and its state tells Call whether to read on or finish. Some answers end only with
 * the connection, so Call also has to tell the parser about the end. After start(), the first
 * finish or abort decides, and later signals change nothing.
 */
#include "features/game/application/http_exchange.h"

#include "features/game/application/http_connector.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace gameapi::http {

namespace {

// A chunk-size line longer than this is not HTTP.
constexpr qsizetype kMaxChunkLineBytes = 1024;
// Hex digits of a chunk size that still fit in a qint64 with room to spare.
constexpr qsizetype kMaxChunkSizeDigits = 15;

// The port is written only when it differs from the scheme's default: https with port 8443 gives
// the host followed by ":8443", while https with 443 gives the host alone.
QByteArray hostHeader(const QUrl &url)
{
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // QUrl returns an IPv6 host without its brackets, and a colon in the host can only come from
    // one. The header needs the brackets to keep the address apart from the port.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int defaultPort = url.scheme() == QLatin1String("https") ? 443 : 80;
    if (url.port() != -1 && url.port() != defaultPort)
        host += ':' + QByteArray::number(url.port());
    return host;
}

// The comma-separated items of every value of a header, trimmed.
QByteArrayList listOf(const HeaderList &headers, QByteArrayView name)
{
    // Repeated headers count as one long list: "gzip, chunked" gives two items, as do two headers
    // with one each. A header with an empty value still gives one empty item, so it is not taken
    // for a missing header.
    QByteArrayList items;
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : value.split(','))
            items.append(item.trimmed());
    }
    return items;
}

bool isDecimal(QByteArrayView text)
{
    // Stricter than toInt, which also takes signs and surrounding blanks; empty text is refused as
    // well.
    return !text.isEmpty()
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

QByteArray requestBytes(const Outgoing &request)
{
    // An empty path with the query "a=1" becomes "/?a=1". The fragment of the URL is not sent.
    QByteArray target = request.url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (request.url.hasQuery())
        target += '?' + request.url.query(QUrl::FullyEncoded).toLatin1();

    // Host, Content-Length and Connection are written here, so the caller's headers should not
    // bring them a second time.
    QByteArray bytes = request.method + ' ' + target + " HTTP/1.1\r\n";
    bytes += "Host: " + hostHeader(request.url) + "\r\n";
    for (const auto &[name, value] : request.headers)
        bytes += name + ": " + value + "\r\n";
    // An empty body still gets a Content-Length of 0; only a request without a body has no such
    // header.
    if (request.body)
        bytes += "Content-Length: " + QByteArray::number(request.body->size()) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    if (request.body)
        bytes += *request.body;
    return bytes;
}

QByteArray Incoming::header(QByteArrayView name) const
{
    // The first header with the name wins. An empty result may mean a missing header or an empty
    // value.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// --- AnswerParser ----------------------------------------------------------------------------

AnswerParser::AnswerParser(qint64 maxBodyBytes) : m_maxBodyBytes(maxBodyBytes) {}

AnswerParser::State AnswerParser::feed(QByteArrayView bytes)
{
    // Once the answer is complete or has failed, further bytes are ignored and the state stays.
    if (m_state != State::Reading)
        return m_state;
    // One call may pass through several phases, as when the head and the whole body arrive
    // together. The loop ends when a step needs more bytes or settles the state.
    m_buffer.append(bytes);
    while (m_state == State::Reading && step()) {
    }
    return m_state;
}

AnswerParser::State AnswerParser::end()
{
    if (m_state != State::Reading)
        return m_state;
    // Only a body without a stated length may end with the connection. In any other phase the
    // answer was cut short.
    if (m_phase == Phase::UntilEnd) {
        m_phase = Phase::Done;
        m_state = State::Complete;
    } else {
        fail(State::Malformed);
    }
    return m_state;
}

void AnswerParser::fail(State state)
{
    m_state = state;
    m_buffer.clear();
}

std::optional<QByteArray> AnswerParser::takeLine()
{
    // A line may end in CR LF or in LF alone. Without a line end the buffer stays untouched, so
    // the next bytes continue the same line.
    const qsizetype end = m_buffer.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// Makes what progress the buffer allows; false when more bytes are needed or it failed.
bool AnswerParser::step()
{
    switch (m_phase) {
    case Phase::Head:
        return readHead();
    case Phase::FixedBody:
    case Phase::ChunkData: {
        // With 10 bytes remaining and 4 in the buffer, 4 are taken and 6 stay open for the next
        // feed. Bytes beyond the remaining count stay in the buffer for the next phase.
        const qint64 count = std::min<qint64>(m_remaining, m_buffer.size());
        if (count == 0 && m_remaining > 0)
            return false;
        if (!takeBody(count))
            return false;
        m_remaining -= count;
        if (m_remaining > 0)
            return false;
        if (m_phase == Phase::FixedBody) {
            m_phase = Phase::Done;
            m_state = State::Complete;
            return false;
        }
        m_phase = Phase::ChunkDataEnd;
        return true;
    }
    case Phase::ChunkDataEnd: {
        const std::optional<QByteArray> line = takeLine();
        if (!line)
            return false;
        // A chunk's data must be followed directly by a line end; anything else means that the
        // stated size does not fit the data.
        if (!line->isEmpty()) {
            fail(State::Malformed);
            return false;
        }
        m_phase = Phase::ChunkSize;
        return true;
    }
    case Phase::ChunkSize:
        return readChunkSize();
    case Phase::Trailers:
        return readTrailers();
    case Phase::UntilEnd:
        // The state stays Reading however much arrives, until end() completes the answer or the
        // size limit stops it.
        takeBody(m_buffer.size());
        return false;
    case Phase::Done:
        return false;
    }
    return false;
}

bool AnswerParser::takeBody(qint64 count)
{
    // Tested before the bytes are added, so the body never grows beyond the limit.
    if (m_answer.body.size() + count > m_maxBodyBytes) {
        fail(State::TooLarge);
        return false;
    }
    m_answer.body += m_buffer.left(count);
    m_buffer.remove(0, count);
    return true;
}

bool AnswerParser::readHead()
{
    // The head ends at the first empty line.
    qsizetype from = 0;
    qsizetype headEnd = -1;
    while (true) {
        const qsizetype newline = m_buffer.indexOf('\n', from);
        if (newline < 0)
            break;
        const qsizetype length = newline - from;
        if (length == 0 || (length == 1 && m_buffer.at(from) == '\r')) {
            headEnd = newline + 1;
            break;
        }
        from = newline + 1;
    }
    if (headEnd < 0) {
        // The limit holds for an unfinished head too; otherwise a head without an empty line would
        // let the buffer grow without end.
        if (m_buffer.size() > kMaxHeadBytes)
            fail(State::TooLarge);
        return false;
    }
    if (headEnd > kMaxHeadBytes) {
        fail(State::TooLarge);
        return false;
    }

    // The split also yields empty pieces for the closing empty line; the header loop below skips
    // them.
    QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    m_buffer.remove(0, headEnd);
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }

    // "HTTP/1.1 200 OK": the version, a space, three digits, then a space or nothing.
    const QByteArray &statusLine = lines.value(0);
    // In "HTTP/1.1 200 OK" the space is at index 8, the code at 9 to 11 and the next space at 12.
    // A line that ends right after the code has 12 characters and is accepted.
    const QByteArray code = statusLine.mid(9, 3);
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine.at(8) != ' '
        || !isDecimal(code) || (statusLine.size() > 12 && statusLine.at(12) != ' ')) {
        fail(State::Malformed);
        return false;
    }
    const int status = code.toInt();
    // Three digits may still be too small a number: "099" gives 99.
    if (status < 100) {
        fail(State::Malformed);
        return false;
    }

    HeaderList headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon, one with an empty name, and one that begins with a
        // blank, which would continue the header before it.
        if (colon <= 0 || line.front() == ' ' || line.front() == '\t') {
            fail(State::Malformed);
            return false;
        }
        headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }

    // The interim head has already left the buffer and its headers are not kept. The phase is
    // still Head, so the next step reads the next head.
    if (status < 200) {
        if (status == 101) {  // nothing asked to switch protocols
            fail(State::Malformed);
            return false;
        }
        return true;  // an interim answer; the real one follows
    }

    m_answer.status = status;
    m_answer.headers = std::move(headers);

    // These two have no body whatever their headers say, so the length headers must not be looked
    // at first.
    if (status == 204 || status == 304) {
        m_phase = Phase::Done;
        m_state = State::Complete;
        return false;
    }
    const QByteArrayList codings = listOf(m_answer.headers, "Transfer-Encoding");
    // Looked at before Content-Length, which is ignored when both are present.
    if (!codings.isEmpty()) {
        m_phase = codings.last().compare("chunked", Qt::CaseInsensitive) == 0 ? Phase::ChunkSize
                                                                              : Phase::UntilEnd;
        return true;
    }
    const QByteArrayList lengths = listOf(m_answer.headers, "Content-Length");
    if (lengths.isEmpty()) {
        m_phase = Phase::UntilEnd;
        return true;
    }
    // Repeated lengths must agree byte for byte: "5, 5" passes and "5, 05" fails. Any number of 18
    // digits fits in a qint64, so the conversion below cannot overflow.
    for (const QByteArray &length : lengths) {
        if (!isDecimal(length) || length != lengths.first() || length.size() > 18) {
            fail(State::Malformed);
            return false;
        }
    }
    m_remaining = lengths.first().toLongLong();
    // A stated length over the limit fails at once, without waiting for the body.
    if (m_remaining > m_maxBodyBytes) {
        fail(State::TooLarge);
        return false;
    }
    if (m_remaining == 0) {
        m_phase = Phase::Done;
        m_state = State::Complete;
        return false;
    }
    m_phase = Phase::FixedBody;
    return true;
}

qsizetype AnswerParser::firstLineLength() const
{
    // Without a line end the whole buffer counts as the line so far, so an endless line meets the
    // limit as well.
    const qsizetype end = m_buffer.indexOf('\n');
    return end < 0 ? m_buffer.size() : end;
}

bool AnswerParser::readChunkSize()
{
    // The same limit whether the line has ended yet or not, so that how the bytes arrive
    // cannot decide.
    if (firstLineLength() > kMaxChunkLineBytes) {
        fail(State::Malformed);
        return false;
    }
    const std::optional<QByteArray> line = takeLine();
    if (!line)
        return false;
    const qsizetype extension = line->indexOf(';');
    // The size is hexadecimal and anything after a semicolon is dropped: "1A;x=1" gives 26.
    const QByteArray digits = (extension < 0 ? *line : line->left(extension)).trimmed();
    bool ok = false;
    const qint64 size = digits.toLongLong(&ok, 16);
    // toLongLong takes a leading sign, so signs are refused here. With at most 15 hex digits, the
    // sum with the body size below cannot overflow.
    if (!ok || size < 0 || digits.size() > kMaxChunkSizeDigits || digits.startsWith('+')
        || digits.startsWith('-')) {
        fail(State::Malformed);
        return false;
    }
    // A chunk of size 0 is the last one; no data follows it, only trailers and the empty line.
    if (size == 0) {
        m_phase = Phase::Trailers;
        return true;
    }
    if (m_answer.body.size() + size > m_maxBodyBytes) {
        fail(State::TooLarge);
        return false;
    }
    m_remaining = size;
    m_phase = Phase::ChunkData;
    return true;
}

// Trailer fields after the last chunk are read and dropped, up to the empty line.
bool AnswerParser::readTrailers()
{
    while (true) {
        if (firstLineLength() > kMaxHeadBytes) {
            fail(State::TooLarge);
            return false;
        }
        const std::optional<QByteArray> line = takeLine();
        if (!line)
            return false;
        if (line->isEmpty()) {
            m_phase = Phase::Done;
            m_state = State::Complete;
            return false;
        }
    }
}

// --- Call ------------------------------------------------------------------------------------

Call::Call(HttpConnector &connector, Outgoing request, qint64 maxBodyBytes,
           std::function<void(Result)> done, QObject *parent)
    : QObject(parent),
      m_connector(connector),
      m_request(std::move(request)),
      m_parser(maxBodyBytes),
      m_done(std::move(done))
{
}

// Destroying a running call closes its connection without reporting a result.
Call::~Call()
{
    close();
}

void Call::start()
{
    m_socket = new QSslSocket(this);
    // Only HTTP/1.1 is offered: this is the protocol that the client speaks.
    QSslConfiguration tls = m_socket->sslConfiguration();
    tls.setAllowedNextProtocols({QSslConfiguration::NextProtocolHttp1_1});
    m_socket->setSslConfiguration(tls);

    // The request goes out once the connection is up: at once in plain TCP, after the
    // handshake in TLS (the connector chose which).
    connect(m_socket, &QSslSocket::encrypted, this, &Call::send);
    connect(m_socket, &QAbstractSocket::connected, this, [this] {
        if (m_socket && m_socket->mode() == QSslSocket::UnencryptedMode)
            send();
    });
    connect(m_socket, &QIODevice::readyRead, this, &Call::read);
    connect(m_socket, &QAbstractSocket::disconnected, this, &Call::ended);
    connect(m_socket, &QAbstractSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) {
                // A close or a reset by the server: what arrived before it decides.
                if (error == QAbstractSocket::RemoteHostClosedError)
                    ended();
                else
                    finish(Failure::Connection);
            });
    // Comes last, so that every signal is connected before the socket can send one.
    m_connector.open(*m_socket, m_request.url);
}

void Call::abort()
{
    // Set before closing, so that no result is reported after an abort.
    m_finished = true;
    close();
}

void Call::send()
{
    if (!m_finished && m_socket)
        m_socket->write(requestBytes(m_request));
}

void Call::read()
{
    // Also called from ended(), and finish() takes the socket away, so both conditions are tested
    // on each entry.
    if (m_finished || !m_socket)
        return;
    switch (m_parser.feed(m_socket->readAll())) {
    case AnswerParser::State::Reading:
        return;
    case AnswerParser::State::Complete:
        return finish(m_parser.answer());
    case AnswerParser::State::Malformed:
        return finish(Failure::Connection);
    case AnswerParser::State::TooLarge:
        return finish(Failure::TooLarge);
    }
}

void Call::ended()
{
    // The end may be announced twice, by the error and by the disconnected signal; the second
    // finds the call finished.
    if (m_finished)
        return;
    read();  // what arrived before the end
    if (m_finished)
        return;
    switch (m_parser.end()) {
    case AnswerParser::State::Complete:
        return finish(m_parser.answer());
    case AnswerParser::State::TooLarge:
        return finish(Failure::TooLarge);
    // end() never leaves the state at Reading; the case is there so that the switch names every
    // state.
    case AnswerParser::State::Reading:
    case AnswerParser::State::Malformed:
        return finish(Failure::Connection);
    }
}

void Call::finish(Result result)
{
    // The first result wins. The socket is closed before the callback runs, and the callback is
    // taken out of m_done first, so it runs at most once.
    if (m_finished)
        return;
    m_finished = true;
    close();
    if (m_done)
        std::exchange(m_done, {})(std::move(result));
}

void Call::close()
{
    if (!m_socket)
        return;
    // The signals are cut first, because abort() can emit disconnected at once and would lead back
    // into ended(). The socket is deleted later, since this may run inside one of its own signals.
    // The null pointer makes a second close do nothing.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

}  // namespace gameapi::http
