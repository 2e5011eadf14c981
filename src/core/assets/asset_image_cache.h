#pragma once

// Decoded pictures by file path, shared by every view that draws an asset. A file that the
// asset cache replaces is evicted, so the next build decodes the new file.

#include <QImage>
#include <QString>

namespace AssetImageCache {

// The picture in the file, decoded once and kept; a null image when the file is missing or
// cannot be decoded (that answer is kept as well, until the path is evicted).
QImage image(const QString &filePath);

void evict(const QString &filePath);
void clear();

}  // namespace AssetImageCache
