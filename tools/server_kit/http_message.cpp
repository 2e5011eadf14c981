/*
 * Cuts single requests off a connection's receive buffer and writes the heads of answers. The
 * caller appends bytes to the buffer and calls readHttpRequest again while it returns Incomplete.
 * The buffer and `*request` change only on Complete, and bytes after the request stay in the
 * buffer for the next call.
 */
#include "server_kit/http_message.h"

namespace serverkit {

QByteArray HttpRequest::path() const
{
    // For "/a?b=1" the index is 2 and the path "/a"; escapes are not decoded.
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

QByteArray HttpRequest::header(QByteArrayView name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Tells an absent header from one with an empty value, which header() returns alike.
bool HttpRequest::hasHeader(QByteArrayView name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

HttpReadStatus readHttpRequest(QByteArray &buffer, HttpRequest *request,
                               const HttpReadLimits &limits)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    // Until the blank line arrives the whole buffer counts as head, so a head that never ends is
    // refused once it passes the limit.
    if (headEnd < 0)
        return buffer.size() > limits.maxHeadBytes ? HttpReadStatus::TooLarge
                                                   : HttpReadStatus::Incomplete;
    if (headEnd > limits.maxHeadBytes)
        return HttpReadStatus::TooLarge;

    // Splitting at the line feed leaves a carriage return on the lines, which trimmed() removes.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    HttpRequest parsed;
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    parsed.method = requestLine.value(0);
    parsed.target = requestLine.value(1);
    // Two spaces in a row make an empty part, so "GET  / HTTP/1.1" has four parts and is refused.
    if (requestLine.size() != 3 || parsed.method.isEmpty() || !parsed.target.startsWith('/')
        || !requestLine.at(2).startsWith("HTTP/1.")) {
        return HttpReadStatus::Malformed;
    }
    qsizetype contentLength = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon (-1) and one with an empty name (0).
        if (colon <= 0)
            return HttpReadStatus::Malformed;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        parsed.headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            contentLength = value.toLongLong(&ok);
            if (!ok || contentLength < 0)
                return HttpReadStatus::Malformed;
        } else if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0) {
            return HttpReadStatus::Malformed;
        }
    }
    // Checked before waiting for the body, so an oversized one is refused on its announced length
    // alone.
    if (contentLength > limits.maxBodyBytes)
        return HttpReadStatus::TooLarge;
    // The blank line's four bytes are skipped: with headEnd 40 the body starts at 44, and a length
    // of 10 needs 54 bytes in the buffer.
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() - bodyStart < contentLength)
        return HttpReadStatus::Incomplete;
    parsed.body = buffer.mid(bodyStart, contentLength);
    buffer.remove(0, bodyStart + contentLength);
    *request = std::move(parsed);
    return HttpReadStatus::Complete;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Content Too Large";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QByteArray responseHead(int status, const HeaderList &headers, qsizetype bodySize)
{
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // A Content-Length among `headers` takes precedence, and `bodySize` is then not used.
    bool hasLength = false;
    for (const auto &[name, value] : headers) {
        head += name + ": " + value + "\r\n";
        hasLength = hasLength || name.compare("Content-Length", Qt::CaseInsensitive) == 0;
    }
    if (!hasLength)
        head += "Content-Length: " + QByteArray::number(bodySize) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

}  // namespace serverkit
