#include "services/assets/asset_image_cache.h"

#include <QCache>
#include <QHash>
#include <QImageReader>

namespace {

// Least recently used first out: QCache drops from the far end of its use order whenever the
// total cost would pass the budget.
QCache<QString, QImage> &cache()
{
    static QCache<QString, QImage> images(AssetImageCache::kDefaultCapacityKiB);
    return images;
}

// Evictions by path, and of everything (clear).
QHash<QString, qint64> &generations()
{
    static QHash<QString, qint64> evicted;
    return evicted;
}
qint64 g_clears = 0;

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
    const qsizetype cost = qMax<qsizetype>(1, decoded.sizeInBytes() / 1024);
    cache().insert(filePath, new QImage(decoded), cost);
    return decoded;
}

void evict(const QString &filePath)
{
    cache().remove(filePath);
    ++generations()[filePath];
}

void clear()
{
    cache().clear();
    ++g_clears;
}

qint64 generation(const QString &filePath)
{
    return generations().value(filePath) + g_clears;
}

bool contains(const QString &filePath)
{
    return cache().contains(filePath);
}

qsizetype keptKiB()
{
    return cache().totalCost();
}

qsizetype capacityKiB()
{
    return cache().maxCost();
}

void setCapacityKiB(qsizetype capacity)
{
    cache().setMaxCost(capacity);
}

}  // namespace AssetImageCache
