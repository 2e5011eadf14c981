#pragma once

// The client version check: before the client shows anything of the game, and again each
// time it returns to the foreground, it asks the server which client versions it still
// accepts. The answer also names the asset manifest and the update page.
//
// Every failure of a check arrives as a ClientVersionCheckException with a Japanese message
// that screens show unchanged; only a failure of the version loader itself (before any
// request) is passed through as it was raised.

#include "core/timing/timer_source.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>
#include <string>

class HttpConnector;

class ClientVersionCheckException : public std::exception
{
public:
    explicit ClientVersionCheckException(QString message);

    const QString &message() const { return m_message; }
    QString toString() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_message;
    std::string m_utf8;
};

struct ClientVersionCheckResult
{
    QString currentVersion;  // the loader's answer, trimmed
    QString minimumVersion;  // trimmed, never empty
    std::optional<QUrl> assetManifestUri;
    std::optional<QUrl> updateUri;

    // The current version is below the minimum version.
    bool isUpdateRequired() const;
};

// -1, 0 or 1 as `left` is older than, equal to or newer than `right`. A version is
// "major.minor.patch" of non-negative integers, optionally followed by a build suffix that
// starts with "+" and never takes part. Throws ClientVersionCheckException for a text that is
// not a version.
int compareClientVersions(const QString &left, const QString &right);

class ClientVersionChecker
{
public:
    // The application's version string; may throw.
    using VersionLoader = std::function<QString()>;

    // This client runs on Linux: the update page is read from `update_urls` under this key,
    // then under "default".
    static constexpr const char *kUpdatePlatformKey = "linux";
    static constexpr const char *kUpdateDefaultKey = "default";

    struct Options
    {
        // The HTTP client to send through (not owned); none: each check makes its own.
        HttpConnector *network = nullptr;
        // Where the time limit's timer comes from; none: TimerSource::system().
        TimerSource *timers = nullptr;
    };

    explicit ClientVersionChecker(VersionLoader loader);
    ClientVersionChecker(VersionLoader loader, Options options);

    // Sends GET /api/v1/client-version with X-Client-Version, under the REST client's rules
    // (5 s limit, answer size cap, redirects), and validates the answer. Nothing is kept
    // between checks: each one sends a fresh request.
    QFuture<ClientVersionCheckResult> check() const;

private:
    VersionLoader m_loader;
    Options m_options;
};
