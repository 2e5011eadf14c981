// Feeds arbitrary HTTP bodies with arbitrary Content-Types through the decoding of an answer
// by its charset (REST answers and the asset manifest). Besides crashes and undefined
// behaviour, the decoding must keep its rules: ISO-8859-1 takes every byte, US-ASCII only
// bytes below 0x80, and UTF-8 exactly the valid texts, which it gives back unchanged.

#include "core/text/text_utils.h"

#include "http_input.h"

#include <QStringView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool isAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const HttpInput input = HttpInput::split(data, size);
    const std::optional<QString> decoded = text::decodeHttpBody(input.body, input.contentType);
    if (decoded && !QStringView(*decoded).isValidUtf16())
        finding("the decoded text holds a lone surrogate");

    const QByteArray &body = input.body;
    const std::optional<QString> latin1 = text::decodeHttpBody(body, "text/html");
    if (!latin1 || *latin1 != QString::fromLatin1(body))
        finding("a body without a charset is not read as ISO-8859-1");

    const std::optional<QString> ascii = text::decodeHttpBody(body, "text/plain; charset=US-ASCII");
    if (ascii.has_value() != isAscii(body) || (ascii && *ascii != QString::fromLatin1(body)))
        finding("US-ASCII took a byte above 0x7F or refused plain ASCII");

    const std::optional<QString> json = text::decodeHttpBody(body, "application/json");
    const std::optional<QString> utf8 = text::decodeHttpBody(body, "text/plain; charset=\"utf-8\"");
    if (json != utf8)
        finding("JSON without a charset is not read as UTF-8");
    if (utf8) {
        QByteArray expected = body;
        if (expected.startsWith("\xEF\xBB\xBF"))
            expected.remove(0, 3);  // a byte order mark is not text
        if (utf8->toUtf8() != expected)
            finding("UTF-8 did not give the text back unchanged");
    } else if (QString::fromUtf8(body).toUtf8() == body && !body.contains("\xEF\xBF\xBD")) {
        finding("valid UTF-8 was refused");
    }
    return 0;
}
