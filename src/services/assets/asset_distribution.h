#pragma once

// The downloaded asset set: a manifest published on the server lists every file with its size
// and SHA-256 digest; `AssetDistributionManager::sync` brings the local cache into line with it
// (verify, download what is missing or damaged, delete what is no longer listed) and then
// answers, for an asset path, the downloaded file that replaces the built-in asset.
//
// The cache lives in "veradune/assets" under the user's data directory
// (QStandardPaths::GenericDataLocation); the digest of the last fully verified manifest is kept
// beside it in "veradune/.asset-manifest-sha256", so that cleaning the cache never touches it.

#include "features/game/data/json_read.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

// Progress of a synchronisation: bytes of valid or downloaded files against the listed total.
struct AssetDistributionProgress
{
    qint64 completedBytes = 0;
    qint64 totalBytes = 0;

    // completed / total clamped to 0..1; 0 when the total is below 1.
    double fraction() const;
    // fraction() in percent, rounded half away from zero.
    int percentage() const;
};

// The failure of an asset synchronisation or of the cache clean-up; its message is Japanese and
// shown as it stands.
class AssetDistributionException : public std::exception
{
public:
    explicit AssetDistributionException(const QString &message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// One listed file.
struct AssetManifestFile
{
    QString path;      // trimmed, never empty; relative to the base address and the cache root
    QString sha256;    // 64 lower-case hexadecimal digits
    qint64 bytes = 0;  // never negative
    bool required = false;

    // Validates one element of "files". Throws AssetDistributionException for an empty path, a
    // malformed digest or a negative size, and ReadFailure for a value of the wrong JSON type.
    static AssetManifestFile fromJson(const Json &object);
};

struct AssetManifest
{
    QUrl baseUrl;  // absolute, with a host, https or http, path ending in "/"
    QList<AssetManifestFile> files;

    // Validates the manifest object; throws as AssetManifestFile::fromJson does.
    static AssetManifest fromJson(const Json &object);
};

// Static only. Operations that touch the cache (sync, clearLocalAssets) run one at a time: one
// started while another runs waits for it and then starts.
class AssetDistributionManager
{
public:
    AssetDistributionManager() = delete;

    using AssetChanged = std::function<void(const QString &listedPath)>;
    using ProgressCallback = std::function<void(const AssetDistributionProgress &)>;

    // Synchronises the cache with the manifest at `manifestUrl` (which must be https). The
    // future finishes when the cache matches the manifest, or fails with an
    // AssetDistributionException. `onAssetChanged` receives the listed path of every file this
    // run replaced by a download; `onProgress` receives the progress once just before the first
    // download, after each received chunk and for each file checked after that. A run in which
    // every file is already valid reports nothing.
    static QFuture<void> sync(const QUrl &manifestUrl, AssetChanged onAssetChanged = {},
                              ProgressCallback onProgress = {});

    // Deletes every file and directory below the cache root and the manifest digest, and
    // forgets every downloaded path. Fails with an AssetDistributionException.
    static QFuture<void> clearLocalAssets();

    // The absolute path of the downloaded copy of an asset path ("assets/images/ui/x.png" or
    // "sound/start.mp3"), or nothing when the last successful sync kept none.
    static std::optional<QString> localPathFor(const QString &assetPath);
};
