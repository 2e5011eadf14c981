#pragma once

// Checking one cached asset file against its listed size and SHA-256 digest. The size test is
// immediate; the digest is computed in slices, one per turn of the event loop, so that a large
// file never holds the UI thread for long.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace AssetFileCheck {

// Bytes digested in one turn of the event loop.
constexpr qint64 kSliceBytes = 4 * 1024 * 1024;

// The answer that needs no digest: false when the file is missing, is not a regular file (a
// link counts as missing) or has another length than `bytes`; true when its length is right
// and the digest is not to be checked; nothing when only the digest can tell.
std::optional<bool> checkWithoutDigest(const QString &path, qint64 bytes, bool verifyChecksum);

// Digests the file in slices and then calls `done` with its lower-case hexadecimal SHA-256,
// or with nothing when it cannot be read. The work belongs to `context`: when the context is
// destroyed first, `done` is never called.
void digestInSlices(const QString &path, QObject *context,
                    std::function<void(std::optional<QByteArray> hexDigest)> done);

}  // namespace AssetFileCheck
