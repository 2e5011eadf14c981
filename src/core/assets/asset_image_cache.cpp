/*
 * Answers picture requests from one process-wide QCache and decodes on a miss, weighing entries in
 * KiB so that the least recently used go first.
 */
#include "core/assets/asset_image_cache.h"

#include <QCache>
#include <QImageReader>

namespace {

// Decoded pictures kept at most, in KiB of pixel data.
constexpr qsizetype kCacheCapacityKiB = 96 * 1024;

QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> images(kCacheCapacityKiB);
    return images;
}

}  // namespace

namespace AssetImageCache {

QImage image(const QString &filePath)
{
    if (const QImage *kept = cache().object(filePath))
        return *kept;
    QImageReader reader(filePath);
    reader.setAutoTransform(true);
    QImage decoded = reader.read();
    if (!decoded.isNull() && decoded.format() != QImage::Format_ARGB32_Premultiplied)
        decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
    // A 512 x 512 picture at 4 bytes per pixel weighs 1024; a null image still weighs 1.
    const qsizetype cost = qMax<qsizetype>(1, decoded.sizeInBytes() / 1024);
    // QCache deletes an entry heavier than its whole limit at once, hence `decoded` is returned.
    cache().insert(filePath, new QImage(decoded), cost);
    return decoded;
}

void evict(const QString &filePath)
{
    cache().remove(filePath);
}

void clear()
{
    cache().clear();
}

}  // namespace AssetImageCache
