#pragma once

// How the fuzz targets of HTTP answers split an input into a Content-Type and a body: an input
// that starts as JSON ("{" or "[") is a JSON body; any other has its Content-Type on the first
// line (at most kMaxContentTypeBytes) and the body after it.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

struct HttpInput
{
    static constexpr qsizetype kMaxContentTypeBytes = 256;

    QByteArray contentType;
    QByteArray body;

    static HttpInput split(const std::uint8_t *data, std::size_t size)
    {
        const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
        if (bytes.startsWith('{') || bytes.startsWith('['))
            return {"application/json", bytes};
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0 || end > kMaxContentTypeBytes)
            return {"application/json", bytes};
        return {bytes.left(end), bytes.mid(end + 1)};
    }
};
