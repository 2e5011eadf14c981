#pragma once

// The server endpoints, compiled into the client.
//
// Three build settings (CMake cache variables, see src/features/game/application/CMakeLists.txt)
// hold the API base address, the web-site address and the asset-manifest address. Every getter
// below builds its address anew from them on each call; nothing is cached and nothing is read from
// a file, the environment or the server.

#include <QString>
#include <QUrl>

#include <optional>

class AppConfig
{
public:
    AppConfig() = delete;

    // --- Build settings --------------------------------------------------------------------

    // The API base address (scheme, host, optional port).
    static QUrl apiUri();
    // The game's web-site address; read only by the secure-transport test.
    static QUrl promotionUri();
    // The WebSocket game session: the API host with "wss" (or "ws" for an http base) and /ws.
    static QUrl websocketUri();
    // The same for a given API base: "wss" for an https base, otherwise "ws".
    static QUrl websocketUriFor(const QUrl &apiBase);
    // The compiled-in asset-manifest address, or nothing when the setting is empty.
    static std::optional<QUrl> assetManifestUri();
    // `setting` trimmed and parsed leniently; nothing when empty or unparsable.
    static std::optional<QUrl> assetManifestUriFor(const QString &setting);

    // --- Secure transport --------------------------------------------------------------------

    // True when both the API base and the web-site address use https.
    static bool isSecureTransportConfigured();
    // True when `api` uses https and then `website` does too.
    static bool isSecureTransportConfiguredFor(const QUrl &api, const QUrl &website);
    // True when the scheme is "https"; host, port and path are not examined.
    static bool isSecureUri(const QUrl &uri);

    // --- REST endpoints under /api/v1 --------------------------------------------------------
    //
    // Each is the API base with the endpoint's path and no query or fragment. The members that
    // take an id put it into the path as exactly one percent-encoded segment ("/", "?", "#",
    // "%" and every other reserved or non-ASCII character escaped). An id that cannot be one
    // segment (empty, "." or "..") gives an empty QUrl; the REST client refuses such a request
    // before sending anything.

    static QUrl clientVersionUri();
    static QUrl accountLoginUri();
    static QUrl accountRegisterUri();
    static QUrl accountRegisterVerifyUri();
    static QUrl passwordResetUri();
    static QUrl passwordResetVerifyUri();
    static QUrl passwordChangeUri();
    static QUrl emailAddressChangeUri();
    static QUrl emailAddressChangeVerifyUri();
    static QUrl accountDeleteUri();
    static QUrl characterOptionsUri();
    static QUrl characterNameCheckUri();
    static QUrl charactersUri();
    static QUrl characterSelectUri(const QString &characterId);
    static QUrl characterDeleteUri(const QString &characterId);
    static QUrl locationsUri();
    static QUrl reportsUri();
    static QUrl reportUri(const QString &reportId);
    static QUrl reportMessagesUri(const QString &reportId);
    static QUrl contactInquiriesUri();
    static QUrl contactInquiryUri(const QString &inquiryId);
    static QUrl contactInquiryMessagesUri(const QString &inquiryId);
    static QUrl stripeCheckoutSessionUri();
};
