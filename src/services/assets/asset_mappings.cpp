/*
 * Turns a category and an id into an asset path, and an asset path into a decoded picture. Loading
 * fills one catalog for the whole program, which assetPathFor() reads, so lookups before a
 * successful load give the empty text. For a path, gameAssetImageProvider() picks the file and the
 * shared image cache decodes it. AssetPicture uses the same choice and remembers the file and its
 * eviction count to notice a change.
 */
#include "services/assets/asset_mappings.h"
#include "services/assets/asset_mappings_p.h"

#include "services/assets/asset_data.h"
#include "services/assets/asset_distribution.h"
#include "services/assets/asset_image_cache.h"
#include "services/assets/built_in_assets.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kDataFile = u"assets/data/assetMappings.json"_s;

std::optional<QFuture<void>> &memoisedLoad()
{
    static std::optional<QFuture<void>> load;
    return load;
}

}  // namespace

// The catalog's constructors are private, so this friend builds the instances and holds the one in
// force.
struct AssetMappingCatalogLoader
{
    // Empty until a load succeeded.
    static AssetMappingCatalog &inForce()
    {
        static AssetMappingCatalog catalog;
        return catalog;
    }

    static AssetMappingCatalog emptyCatalog() { return AssetMappingCatalog(); }

    // Reads and checks the whole file; the catalog in force changes only when all of it passed.
    static void load()
    {
        const Json json = readBuiltInJson(kDataFile);
        if (!json.is_object())
            throw AssetDataException(u"asset mapping JSON must be an object"_s);
        QHash<QString, AssetMappingCatalog::Table> tables;
        for (auto category = json.begin(); category != json.end(); ++category) {
            const QString name = QString::fromStdString(category.key());
            tables.insert(name, readTextTable(*category, u"asset mapping category "_s + name));
        }
        inForce() = AssetMappingCatalog(std::move(tables));
    }
};

namespace AssetMappingsInternal {

void reset()
{
    AssetMappingCatalogLoader::inForce() = AssetMappingCatalogLoader::emptyCatalog();
    memoisedLoad().reset();
}

}  // namespace AssetMappingsInternal

QFuture<void> AssetMappingCatalog::load()
{
    // A valid file without categories leaves the catalog empty; later calls then pass this test
    // and get the memoised success instead.
    if (current().valuesAreLoaded())
        return QtFuture::makeReadyFuture();
    std::optional<QFuture<void>> &memo = memoisedLoad();
    if (!memo) {
        try {
            AssetMappingCatalogLoader::load();
            memo = QtFuture::makeReadyFuture();
        } catch (const AssetDataException &) {
            // Only this exception type is remembered. Another one leaves the memo empty and
            // reaches the caller, so the next call reads the file again.
            memo = QtFuture::makeExceptionalFuture(std::current_exception());
        }
    }
    return *memo;
}

const AssetMappingCatalog &AssetMappingCatalog::current()
{
    return AssetMappingCatalogLoader::inForce();
}

QString AssetMappingCatalog::resolve(const QString &category, const QString &id) const
{
    const auto table = m_tables.constFind(category);
    if (table == m_tables.cend())
        return {};
    return table->value(id);
}

QString assetPathFor(const QString &category, const QString &id)
{
    return AssetMappingCatalog::current().resolve(category, id);
}

QImage GameAssetImageSource::image() const
{
    return AssetImageCache::image(filePath);
}

GameAssetImageSource gameAssetImageProvider(const QString &assetPath)
{
    if (const std::optional<QString> local = AssetDistributionManager::localPathFor(assetPath))
        return {GameAssetImageSource::Kind::DownloadedFile, *local};
    return {GameAssetImageSource::Kind::BuiltIn, BuiltInAssets::filePath(assetPath)};
}

QImage gameAssetPicture(const QString &assetPath)
{
    return assetPath.isEmpty() ? QImage() : gameAssetImageProvider(assetPath).image();
}

bool AssetPicture::setAssetPath(const QString &assetPath)
{
    const QString filePath =
        assetPath.isEmpty() ? QString() : gameAssetImageProvider(assetPath).filePath;
    const qint64 generation = filePath.isEmpty() ? 0 : AssetImageCache::generation(filePath);
    // A file replaced in place keeps both paths equal, so only the generation differs, for example
    // 3 remembered and 4 now. The initial -1 matches no count, so the first call returns true even
    // for the empty path.
    if (assetPath == m_assetPath && filePath == m_filePath && generation == m_generation)
        return false;
    m_assetPath = assetPath;
    m_filePath = filePath;
    m_generation = generation;
    // Must follow the assignment of m_filePath, which picture() reads. A null image has an empty
    // size, which is what isNull() tests.
    m_size = picture().size();
    return true;
}

QImage AssetPicture::picture() const
{
    return m_filePath.isEmpty() ? QImage() : AssetImageCache::image(m_filePath);
}
