// Feeds arbitrary manifest answers (a Content-Type and a body) through what the asset
// synchronisation does with them before it touches a file: the charset decoding, the JSON
// parser, the manifest's validation and the check of every listed path. The manifest may be
// refused only with AssetDistributionException or ReadFailure; a manifest that passes must keep
// the promises its readers rely on.

#include "core/text/text_utils.h"
#include "services/assets/asset_distribution.h"
#include "services/assets/asset_distribution_p.h"

#include "http_input.h"

#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool isDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

void checkPath(const QString &listedPath)
{
    QStringList segments;
    try {
        segments = AssetDistributionInternal::safeRelativeSegments(listedPath);
    } catch (const AssetDistributionException &) {
        return;
    }
    if (segments.isEmpty())
        finding("an accepted path has no segment");
    for (const QString &segment : segments) {
        if (segment.isEmpty() || segment == u"." || segment == u".." || segment.contains(u'/')
            || segment.contains(u'\\') || segment.contains(u':') || segment.endsWith(u".part"_s))
            finding("an accepted path has a segment that leaves the cache or hides a part file");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const HttpInput input = HttpInput::split(data, size);
    const std::optional<QString> body = text::decodeHttpBody(input.body, input.contentType);
    if (!body)
        return 0;
    const std::optional<Json> json = parseJson(body->toStdString());
    if (!json || !json->is_object())
        return 0;
    AssetManifest manifest;
    try {
        manifest = AssetManifest::fromJson(*json);
    } catch (const AssetDistributionException &) {
        return 0;
    } catch (const ReadFailure &) {
        return 0;
    }
    const QUrl &base = manifest.baseUrl;
    if (!base.isValid() || base.host().isEmpty()
        || (base.scheme() != u"https"_s && base.scheme() != u"http"_s)
        || !base.path().endsWith(u'/'))
        finding("an accepted base address is not an absolute web folder");
    for (const AssetManifestFile &file : manifest.files) {
        if (file.path.isEmpty() || file.path != text::trim(file.path))
            finding("an accepted file has an empty or untrimmed path");
        if (!isDigest(file.sha256))
            finding("an accepted file has a malformed digest");
        if (file.bytes < 0)
            finding("an accepted file has a negative size");
        checkPath(file.path);
    }
    return 0;
}
