/*
 * Builds a temporary asset tree that links the current set entry by entry, except for the catalog,
 * which is rewritten with two more picture ids. The base directory moves to that tree only after
 * the new catalog is written, and the cached mappings and images are dropped before the catalog is
 * loaded again.
 */
#include "gallery/gallery_assets.h"

#include "core/assets/asset_image_cache.h"
#include "core/assets/asset_mappings.h"
#include "core/assets/asset_mappings_p.h"
#include "core/assets/built_in_assets.h"
#include "features/game/data/json_read.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace gallery {

void useGalleryAssetCatalog()
{
    // Static, because QTemporaryDir deletes its directory on destruction and the links are needed
    // for the rest of the run.
    static QTemporaryDir copy;
    static bool done = false;
    if (done || !copy.isValid()) {
        return;
    }
    done = true;
    const QDir source(BuiltInAssets::baseDirectory() + u"/assets"_s);
    const QDir target(copy.path() + u"/assets"_s);
    QDir().mkpath(target.filePath(u"data"_s));
    for (const QString &entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        if (entry != u"data") {
            QFile::link(source.filePath(entry), target.filePath(entry));
        }
    }
    for (const QString &entry :
         QDir(source.filePath(u"data"_s)).entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        // The catalog must not be linked: writing through a link would change the source file.
        if (entry != u"assetMappings.json") {
            QFile::link(source.filePath(u"data/"_s + entry), target.filePath(u"data/"_s + entry));
        }
    }
    QFile in(source.filePath(u"data/assetMappings.json"_s));
    if (!in.open(QIODevice::ReadOnly)) {
        return;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is no object, so
    // the function returns with the base directory unchanged.
    Json mappings = Json::parse(in.readAll().toStdString(), nullptr, false);
    if (!mappings.is_object()) {
        return;
    }
    mappings["npcs"][kGuideNpcImageId.toStdString()] =
        "assets/images/characters/female-starter-artisan.png";
    mappings["monsters"][kWolfMonsterImageId.toStdString()] = "assets/images/actions/monster.png";
    QFile out(target.filePath(u"data/assetMappings.json"_s));
    if (!out.open(QIODevice::WriteOnly)) {
        return;
    }
    out.write(QByteArray::fromStdString(mappings.dump()));
    out.close();
    AssetMappingsInternal::reset();
    AssetImageCache::clear();
    BuiltInAssets::setBaseDirectory(copy.path());
    AssetMappingCatalog::load().waitForFinished();
}

}  // namespace gallery
