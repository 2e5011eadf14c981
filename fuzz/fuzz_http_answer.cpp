// Feeds arbitrary bytes, as a server's connection would deliver them, to the REST client's
// reader of an HTTP answer: once whole, once in pieces of random sizes (drawn from the input
// itself, so that a finding repeats) and, for a short input, once a byte at a time. Besides
// crashes and undefined behaviour, the reader must keep its rules: how the bytes are split
// never changes what it reads, a complete answer has a final status and a body within its
// limit, and once it has decided it stays decided.

#include "features/game/application/http_exchange.h"

#include <QHashFunctions>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using gameapi::http::AnswerParser;
using State = AnswerParser::State;

namespace {

// Small enough for the fuzzer to reach bodies above it.
constexpr qint64 kMaxBodyBytes = 4096;
// The pieces of the split feed are at most 2^kMaxPieceBits bytes long, their bit length
// uniform: as many single bytes as pieces of a few kilobytes.
constexpr int kMaxPieceBits = 12;
// An input up to this long is also fed a byte at a time (longer ones would be slow to read
// that way, as the head is searched again with every byte).
constexpr qsizetype kMaxBytewiseBytes = 2048;

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// A byte at a time without `random`.
void feedInPieces(AnswerParser &parser, QByteArrayView bytes, std::minstd_rand *random)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype bound = 1;
        if (random != nullptr) {
            const int bits = int((*random)() % (kMaxPieceBits + 1));
            bound = (qsizetype(1) << bits) + qsizetype((*random)() % (1u << bits));
        }
        const qsizetype count = std::min<qsizetype>(bound, bytes.size() - at);
        const State before = parser.state();
        const State after = parser.feed(bytes.sliced(at, count));
        if (before != State::Reading && after != before)
            finding("the reader changed its mind after it had decided");
        at += count;
    }
}

void checkAnswer(const AnswerParser &parser)
{
    if (parser.state() != State::Complete)
        return;
    const int status = parser.answer().status;
    if (status < 200 || status > 999)
        finding("a complete answer has no final status");
    if (parser.answer().body.size() > kMaxBodyBytes)
        finding("a complete answer holds a body above its limit");
}

bool sameAnswer(const AnswerParser &a, const AnswerParser &b)
{
    if (a.state() != b.state())
        return false;
    if (a.state() != State::Complete)
        return true;
    return a.answer().status == b.answer().status && a.answer().headers == b.answer().headers
           && a.answer().body == b.answer().body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    AnswerParser whole(kMaxBodyBytes);
    whole.feed(bytes);
    checkAnswer(whole);

    std::minstd_rand random(std::uint32_t(qHash(bytes)));
    std::vector<std::unique_ptr<AnswerParser>> split;
    split.push_back(std::make_unique<AnswerParser>(kMaxBodyBytes));
    feedInPieces(*split.back(), bytes, &random);
    if (bytes.size() <= kMaxBytewiseBytes) {
        split.push_back(std::make_unique<AnswerParser>(kMaxBodyBytes));
        feedInPieces(*split.back(), bytes, nullptr);
    }
    for (const auto &parser : split) {
        if (!sameAnswer(whole, *parser))
            finding("the bytes read in pieces gave another answer than read whole");
    }

    const State beforeEnd = whole.state();
    whole.end();
    if (whole.state() == State::Reading)
        finding("the reader still waits after the connection ended");
    if (beforeEnd != State::Reading && whole.state() != beforeEnd)
        finding("the end of the connection changed a decided answer");
    checkAnswer(whole);
    for (const auto &parser : split) {
        parser->end();
        if (!sameAnswer(whole, *parser))
            finding("the bytes read in pieces gave another answer than read whole, at the end");
    }
    return 0;
}
