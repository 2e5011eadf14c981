#pragma once

// Internal steps of the asset cache, shared with its tests and benchmark.

#include "services/assets/asset_distribution.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace AssetDistributionInternal {

// A transfer that receives no byte for this long fails.
constexpr std::chrono::milliseconds kTransferTimeout = std::chrono::seconds(30);
// The manifest body is refused beyond this size.
constexpr qint64 kManifestMaxBytes = 8 * 1024 * 1024;

// Changes the stall time-out of every later transfer (tests only).
void setTransferTimeout(std::chrono::milliseconds timeout);

// The segments of a listed path, backslashes read as "/". Throws AssetDistributionException
// "アセットパスが不正です" for an empty path, a leading "/", a ":", a control character, or
// a segment that is empty, "." or ".." or ends in ".part".
QStringList safeRelativeSegments(const QString &listedPath);

// "veradune/assets" under the user's data directory, or the empty text when that is not an
// absolute path.
QString assetRoot();
// The manifest digest file beside a cache root.
QString manifestDigestFile(const QString &root);

// Checks the listed files under `root` one after another, digests included, and calls `done`
// with the number of valid files. The work belongs to `context`.
void verifyCachedFiles(const QString &root, const QList<AssetManifestFile> &files, QObject *context,
                       std::function<void(qsizetype validFiles)> done);

}  // namespace AssetDistributionInternal
