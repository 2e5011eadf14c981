#pragma once

// Decoded pictures by file path, shared by every view that draws an asset. A file that the
// asset cache replaces is evicted, so the next build decodes the new file. The pictures kept
// have a byte budget: past it, the least recently used ones go first, so a session that
// visits many locations does not grow without bound.

#include <QImage>
#include <QString>

namespace AssetImageCache {

// The budget of decoded pixel data kept, in KiB.
constexpr qsizetype kDefaultCapacityKiB = 16 * 1024;

// The picture in the file, decoded once and kept; a null image when the file is missing or
// cannot be decoded (that answer is kept as well, until the path is evicted). Each picture
// costs its pixel data in KiB (at least 1); one larger than the whole budget is not kept.
QImage image(const QString &filePath);

void evict(const QString &filePath);
void clear();
// How often the picture of the path was evicted (its file replaced): a view that remembers it
// beside the path knows whether the file it drew from is still the same without decoding it.
// The budget letting a picture go does not count.
qint64 generation(const QString &filePath);

// Whether the picture of the path is kept now (it does not count as a use).
bool contains(const QString &filePath);
// The pixel data kept now and the budget, in KiB.
qsizetype keptKiB();
qsizetype capacityKiB();
// Sets the budget; pictures beyond it go at once, least recently used first. The program
// keeps the default; tests set a small one.
void setCapacityKiB(qsizetype capacity);

}  // namespace AssetImageCache
