/*
 * Checks both directions of an HTTP/1.x exchange without a network. Raw answer bytes go into
 * AnswerParser, whose state, status and body are then compared, and requestBytes output is
 * compared with the exact text expected on the wire. The answer rows run twice, whole and byte by
 * byte, because the result must not depend on how the bytes are split on arrival. Calling end()
 * stands for the connection closing, which completes some answers and spoils others.
 */
#include "features/game/application/http_exchange.h"

#include <QTest>

using namespace gameapi::http;
using State = AnswerParser::State;

// Test tables carry their values by meta type, so the enum has to be declared as one. The macro
// specialises a Qt template and must stay outside the namespaces.
Q_DECLARE_METATYPE(State)

namespace {

// The body limit given to the parsers here, and it is inclusive: 16 bytes complete, 17 are too
// large. Several rows count on this number, so changing it means changing them too.
constexpr qint64 kLimit = 16;

}  // namespace

class TestHttpExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The bytes of an answer, whole or one at a time, with or without the connection ending
    // after them: the state reached, and the status and body when complete.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<State>("state");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        // Status and body may be left out for rows that don't complete, since they are compared
        // only for State::Complete.
        const auto row = [](const char *name, const QByteArray &bytes, bool ended, State state,
                            int status = 0, const QByteArray &body = {}) {
            QTest::newRow(name) << bytes << ended << state << status << body;
        };
        row("length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, State::Complete,
            200, "hello");
        // The declared length ends the body: of "okjunk" only the first 2 bytes are taken, and the
        // rest doesn't disturb the completed state.
        row("length, bytes after it", "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nokjunk",
            false, State::Complete, 201, "ok");
        row("length, cut short", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true,
            State::Malformed);
        row("length, waiting", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", false,
            State::Reading);
        // No body byte will come, so the blank line after the head must complete the answer by
        // itself.
        row("length zero", "HTTP/1.1 422 Unprocessable\r\nContent-Length: 0\r\n\r\n", false,
            State::Complete, 422, "");
        // The chunks add up to 5 + 6 = 11 bytes. The extension after the semicolon and the trailer
        // after the zero chunk are read past and leave no trace in the body.
        row("chunked",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
            "5;name=value\r\nhello\r\n6\r\n world\r\n0\r\nTrailer: x\r\n\r\n",
            false, State::Complete, 200, "hello world");
        // The ignored length, 99, is also above the limit of 16, so it must not be checked when
        // the body is chunked.
        row("chunked wins over length",
            "HTTP/1.1 200 OK\r\nContent-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n"
            "2\r\nok\r\n0\r\n\r\n",
            false, State::Complete, 200, "ok");
        row("chunked, cut before the last chunk",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n", true,
            State::Malformed);
        row("chunked, size not hex",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n", false,
            State::Malformed);
        row("chunked, no line end after data",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokXX0\r\n\r\n", false,
            State::Malformed);
        // With neither a length nor chunks, only the end of the connection shows that the body is
        // complete; the next row has the same bytes without it and keeps reading.
        row("until the end", "HTTP/1.0 200 OK\r\n\r\nabc", true, State::Complete, 200, "abc");
        row("until the end, not yet", "HTTP/1.0 200 OK\r\n\r\nabc", false, State::Reading);
        // The 100 and 103 heads are dropped and parsing starts again at the next status line, so
        // the caller sees just the 200.
        row("interim answers first",
            "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: x\r\n\r\n"
            "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx",
            false, State::Complete, 200, "x");
        // 101 is not skipped like the other interim answers, as what follows it would no longer be
        // HTTP/1.x.
        row("switching protocols", "HTTP/1.1 101 Switching Protocols\r\n\r\n", false,
            State::Malformed);
        // A 204 has no body, so it completes without a length; otherwise it would wait for the
        // connection to end.
        row("no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::Complete, 204, "");
        row("bare line feeds", "HTTP/1.1 200 OK\nContent-Length: 2\n\nok", false, State::Complete,
            200, "ok");
        row("status without reason", "HTTP/1.1 500\r\nContent-Length: 0\r\n\r\n", false,
            State::Complete, 500, "");
        row("nothing before the end", "", true, State::Malformed);
        row("head cut off", "HTTP/1.1 200 OK\r\nContent-Le", true, State::Malformed);
        row("not HTTP", "SSH-2.0-server\r\n\r\n", false, State::Malformed);
        row("HTTP/2 status line", "HTTP/2 200\r\n\r\n", false, State::Malformed);
        row("two-digit status", "HTTP/1.1 20 OK\r\n\r\n", false, State::Malformed);
        row("header without colon", "HTTP/1.1 200 OK\r\nbroken\r\n\r\n", false, State::Malformed);
        row("lengths that disagree", "HTTP/1.1 200 OK\r\nContent-Length: 1, 2\r\n\r\nab", false,
            State::Malformed);
        row("negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false,
            State::Malformed);
        // The declared 17 is enough to fail, before a single body byte arrives.
        row("length above the limit", "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n", false,
            State::TooLarge);
        row("length at the limit",
            "HTTP/1.1 200 OK\r\nContent-Length: 16\r\n\r\n" + QByteArray(16, 'a'), false,
            State::Complete, 200, QByteArray(16, 'a'));
        // The second size line brings the total to 9 + 9 = 18, above 16, and fails before that
        // chunk's data is there.
        row("chunks above the limit",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\n123456789\r\n9\r\n", false,
            State::TooLarge);
        row("until the end, above the limit", "HTTP/1.0 200 OK\r\n\r\n" + QByteArray(17, 'a'),
            false, State::TooLarge);
        // Lines above their limits fail also when they arrive whole.
        row("chunk line above its limit",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2;" + QByteArray(1500, 'x')
                + "\r\nok\r\n0\r\n\r\n",
            false, State::Malformed);
        row("trailer above its limit",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX: "
                + QByteArray(AnswerParser::kMaxHeadBytes, 'y') + "\r\n\r\n",
            false, State::TooLarge);
        // No line end follows the long header, so the limit has to apply to an unfinished line as
        // well.
        row("head above its limit",
            "HTTP/1.1 200 OK\r\nX: " + QByteArray(AnswerParser::kMaxHeadBytes, 'a'), false,
            State::TooLarge);
    }

    void answers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ended);
        QFETCH(State, state);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        for (const bool byteByByte : {false, true}) {
            AnswerParser parser(kLimit);
            if (byteByByte) {
                // The view points at the loop variable, so the parser has to copy what it keeps.
                // Bytes are still fed after a final state is reached, and that state must hold.
                for (char byte : std::as_const(bytes))
                    parser.feed(QByteArrayView(&byte, 1));
            } else {
                parser.feed(bytes);
            }
            if (ended)
                parser.end();
            QCOMPARE(parser.state(), state);
            if (state == State::Complete) {
                QCOMPARE(parser.answer().status, status);
                QCOMPARE(parser.answer().body, body);
            }
        }
    }

    void headersAreKept()
    {
        AnswerParser parser(kLimit);
        parser.feed(
            "HTTP/1.1 200 OK\r\ncontent-type:  application/json; charset=utf-8 \r\n"
            "Content-Length: 2\r\n\r\n{}");
        QCOMPARE(parser.state(), State::Complete);
        // Header names match in either case and the spaces around the value are trimmed, while the
        // one inside it stays. A header that is absent reads as an empty value.
        QCOMPARE(parser.answer().header("Content-Type"), "application/json; charset=utf-8");
        QCOMPARE(parser.answer().header("Location"), QByteArray());
    }

    void requests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QUrl>("url");
        // No value and an empty value differ: the first sends no Content-Length, the second sends
        // Content-Length: 0.
        QTest::addColumn<std::optional<QByteArray>>("body");
        QTest::addColumn<QByteArray>("expected");

        // 443 is the default port of https and is left out of Host. The path stays
        // percent-encoded, and the query keeps its key without a value.
        QTest::newRow("GET with query, default port")
            << QByteArray("GET") << QUrl(QStringLiteral("https://api.example:443/a%20b?x=1&y"))
            << std::optional<QByteArray>()
            << QByteArray(
                   "GET /a%20b?x=1&y HTTP/1.1\r\nHost: api.example\r\n"
                   "Accept: application/json\r\nConnection: close\r\n\r\n");
        QTest::newRow("POST with body, own port")
            << QByteArray("POST") << QUrl(QStringLiteral("http://127.0.0.1:8080/p"))
            << std::optional<QByteArray>("{\"a\":1}")
            << QByteArray(
                   "POST /p HTTP/1.1\r\nHost: 127.0.0.1:8080\r\n"
                   "Accept: application/json\r\nContent-Length: 7\r\n"
                   "Connection: close\r\n\r\n{\"a\":1}");
        // An empty path becomes "/", and the IPv6 address keeps its brackets in Host so that its
        // colons can't be taken for the one before the port.
        QTest::newRow("POST without body, IPv6 host, no path")
            << QByteArray("POST") << QUrl(QStringLiteral("https://[::1]:8443"))
            << std::optional<QByteArray>(QByteArray())
            << QByteArray(
                   "POST / HTTP/1.1\r\nHost: [::1]:8443\r\n"
                   "Accept: application/json\r\nContent-Length: 0\r\n"
                   "Connection: close\r\n\r\n");
    }

    void requests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QUrl, url);
        QFETCH(std::optional<QByteArray>, body);
        QFETCH(QByteArray, expected);
        const Outgoing request{method, url, {{"Accept", "application/json"}}, body};
        // The comparison is byte for byte, so the order of the headers counts too: Host, the
        // caller's own, Content-Length if there is a body, then Connection.
        QCOMPARE(requestBytes(request), expected);
    }
};

QTEST_GUILESS_MAIN(TestHttpExchange)
#include "tst_http_exchange.moc"
