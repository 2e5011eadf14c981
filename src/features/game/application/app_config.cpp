/*
 * Builds server addresses from compiled-in bases. An endpoint keeps the scheme, host and port of
 * the API base and gets a new path from endpoint(); a path with an id first goes through
 * endpointWithId(), which escapes the id or gives up with an empty QUrl. The variants that take an
 * argument hold the logic for the WebSocket, manifest and https rules, and their counterparts
 * without one feed them the build settings.
 */
#include "features/game/application/app_config.h"

#include "app_config_settings.h"

#include "core/text/text_utils.h"

using namespace Qt::StringLiterals;

namespace {

QUrl endpoint(const QString &encodedPath)
{
    QUrl url = AppConfig::apiUri();
    // The path replaces that of the base instead of being joined to it. TolerantMode keeps escapes
    // already present, so %2F stays %2F; DecodedMode would take the percent sign as text and
    // escape it again.
    url.setPath(encodedPath, QUrl::TolerantMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// The API base with `prefix` + the id as one escaped segment + `suffix`, or an empty QUrl
// when the id cannot stand as a segment of its own.
QUrl endpointWithId(const QString &prefix, const QString &id, const QString &suffix = {})
{
    // Percent-encoding leaves dots alone, so "." and ".." would remain dot segments that URL
    // resolution removes, and an empty id would leave the path of the whole collection.
    if (id.isEmpty() || id == u"."_s || id == u".."_s)
        return {};
    // The id "a/b" becomes "a%2Fb", so characterSelectUri() gives the path
    // /api/v1/characters/a%2Fb/select.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(id));
    return endpoint(prefix + segment + suffix);
}

}  // namespace

QUrl AppConfig::apiUri()
{
    return QUrl(QString::fromUtf16(kApiBaseAddressSetting));
}

QUrl AppConfig::promotionUri()
{
    return QUrl(QString::fromUtf16(kWebsiteAddressSetting));
}

QUrl AppConfig::websocketUri()
{
    return websocketUriFor(apiUri());
}

QUrl AppConfig::websocketUriFor(const QUrl &apiBase)
{
    QUrl url = apiBase;
    // The old scheme is tested before it is replaced. An https base on port 8443 with the path /x
    // becomes wss on port 8443 with the path /ws.
    url.setScheme(isSecureUri(url) ? u"wss"_s : u"ws"_s);
    url.setPath(u"/ws"_s);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

std::optional<QUrl> AppConfig::assetManifestUri()
{
    return assetManifestUriFor(QString::fromUtf16(kAssetManifestSetting));
}

std::optional<QUrl> AppConfig::assetManifestUriFor(const QString &setting)
{
    const QString trimmed = text::trim(setting);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    // A relative text such as "manifest.json" also counts as valid, since no scheme is required
    // here.
    if (!url.isValid())
        return std::nullopt;
    return url;
}

bool AppConfig::isSecureTransportConfigured()
{
    return isSecureTransportConfiguredFor(apiUri(), promotionUri());
}

bool AppConfig::isSecureTransportConfiguredFor(const QUrl &api, const QUrl &website)
{
    return isSecureUri(api) && isSecureUri(website);
}

bool AppConfig::isSecureUri(const QUrl &uri)
{
    // A URL without a scheme gives an empty text here and so counts as not secure.
    return uri.scheme().compare(u"https"_s, Qt::CaseInsensitive) == 0;
}

QUrl AppConfig::clientVersionUri()
{
    return endpoint(u"/api/v1/client-version"_s);
}
QUrl AppConfig::accountLoginUri()
{
    return endpoint(u"/api/v1/auth/login"_s);
}
QUrl AppConfig::accountRegisterUri()
{
    return endpoint(u"/api/v1/auth/register"_s);
}
QUrl AppConfig::accountRegisterVerifyUri()
{
    return endpoint(u"/api/v1/auth/register/verify"_s);
}
QUrl AppConfig::passwordResetUri()
{
    return endpoint(u"/api/v1/auth/password/reset"_s);
}
QUrl AppConfig::passwordResetVerifyUri()
{
    return endpoint(u"/api/v1/auth/password/reset/verify"_s);
}
QUrl AppConfig::passwordChangeUri()
{
    return endpoint(u"/api/v1/auth/password/change"_s);
}
QUrl AppConfig::emailAddressChangeUri()
{
    return endpoint(u"/api/v1/auth/email/change"_s);
}
QUrl AppConfig::emailAddressChangeVerifyUri()
{
    return endpoint(u"/api/v1/auth/email/change/verify"_s);
}
QUrl AppConfig::accountDeleteUri()
{
    return endpoint(u"/api/v1/auth/account"_s);
}
QUrl AppConfig::characterOptionsUri()
{
    return endpoint(u"/api/v1/character-options"_s);
}
QUrl AppConfig::characterNameCheckUri()
{
    return endpoint(u"/api/v1/character-name-check"_s);
}
QUrl AppConfig::charactersUri()
{
    return endpoint(u"/api/v1/characters"_s);
}

QUrl AppConfig::characterSelectUri(const QString &characterId)
{
    return endpointWithId(u"/api/v1/characters/"_s, characterId, u"/select"_s);
}

QUrl AppConfig::characterDeleteUri(const QString &characterId)
{
    return endpointWithId(u"/api/v1/characters/"_s, characterId);
}

QUrl AppConfig::locationsUri()
{
    return endpoint(u"/api/v1/locations"_s);
}
QUrl AppConfig::reportsUri()
{
    return endpoint(u"/api/v1/reports"_s);
}

QUrl AppConfig::reportUri(const QString &reportId)
{
    return endpointWithId(u"/api/v1/reports/"_s, reportId);
}

QUrl AppConfig::reportMessagesUri(const QString &reportId)
{
    return endpointWithId(u"/api/v1/reports/"_s, reportId, u"/messages"_s);
}

QUrl AppConfig::contactInquiriesUri()
{
    return endpoint(u"/api/v1/contact-inquiries"_s);
}

QUrl AppConfig::contactInquiryUri(const QString &inquiryId)
{
    return endpointWithId(u"/api/v1/contact-inquiries/"_s, inquiryId);
}

QUrl AppConfig::contactInquiryMessagesUri(const QString &inquiryId)
{
    return endpointWithId(u"/api/v1/contact-inquiries/"_s, inquiryId, u"/messages"_s);
}

QUrl AppConfig::stripeCheckoutSessionUri()
{
    return endpoint(u"/api/v1/payments/stripe/checkout-session"_s);
}
