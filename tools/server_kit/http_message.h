#pragma once

// HTTP/1.1 framing for small servers on loopback: reading one request from the bytes that a
// connection has received so far, and writing the head of an answer.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <utility>

namespace serverkit {

using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method;
    // The request target as sent: the path with its escapes, and the query if any.
    QByteArray target;
    // In arrival order, names as sent.
    HeaderList headers;
    QByteArray body;

    // The path part of the target.
    QByteArray path() const;
    // The first value of a header, found without regard to case; empty when absent.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
};

enum class HttpReadStatus
{
    Incomplete,  // more bytes are needed
    Complete,    // one request was taken from the front of the buffer
    Malformed,   // the bytes are not a request that this reader accepts
    TooLarge,    // the head or the body is above its limit
};

struct HttpReadLimits
{
    qsizetype maxHeadBytes = 64 * 1024;
    qsizetype maxBodyBytes = 1024 * 1024;
};

// Takes one request from the front of `buffer` when it is complete. Requests with a
// Transfer-Encoding are refused as malformed: the body is framed by Content-Length only.
HttpReadStatus readHttpRequest(QByteArray &buffer, HttpRequest *request,
                               const HttpReadLimits &limits = {});

// The reason phrase of the common status codes ("Status" for the others).
QByteArray reasonPhrase(int status);

// The status line and the headers as given, followed by Content-Length (unless given) and
// "Connection: close", and the blank line.
QByteArray responseHead(int status, const HeaderList &headers, qsizetype bodySize);

}  // namespace serverkit
