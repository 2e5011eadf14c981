/*
 * Checks the lookup from category and id to an asset path, the loading of the JSON catalog behind
 * it, and the way an asset path becomes a picture. Most tests write their own files below a
 * temporary directory that init() empties and installs as the base of the built-in assets; the
 * last one uses the shipped assets instead. The loaded catalog, the base directory and the image
 * cache outlive a single test, so init() resets the first two, and the picture test clears the
 * cache and restores its capacity itself.
 */
#include "services/assets/asset_data.h"
#include "services/assets/asset_image_cache.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/asset_mappings_p.h"
#include "services/assets/built_in_assets.h"
#include "support/future_outcome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAssetMappings : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole class, so its contents must be removed between tests.
    QTemporaryDir m_fixture;

    void writeCatalog(const QByteArray &content)
    {
        const QString path = m_fixture.path() + u"/assets/data/assetMappings.json"_s;
        // Opening a file for writing does not create its directories, and init() has just removed
        // them.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Closed at the end of the function, so the content is on disk before the caller starts a
        // load.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private Q_SLOTS:
    void init()
    {
        // The outcome of a load is kept, failures included, so without this a row would see the
        // result of the one before it.
        AssetMappingsInternal::reset();
        QDir(m_fixture.path()).removeRecursively();
        // removeRecursively() deletes the directory itself too, so it has to be made again.
        QDir().mkpath(m_fixture.path());
        BuiltInAssets::setBaseDirectory(m_fixture.path());
    }

    void loadsAndResolves()
    {
        writeCatalog(R"({"characters":{"hero":"assets/images/characters/hero.png"},"npcs":{}})");
        QCOMPARE(assetPathFor(u"characters"_s, u"hero"_s), QString());  // before the load
        QCOMPARE(failureOf<AssetDataException>(AssetMappingCatalog::load()), QString());
        QCOMPARE(assetPathFor(u"characters"_s, u"hero"_s), u"assets/images/characters/hero.png"_s);
        // An unknown id and, below, an unknown category both give an empty path rather than a
        // failure.
        QCOMPARE(assetPathFor(u"characters"_s, u"nobody"_s), QString());
        QCOMPARE(assetPathFor(u"monsters"_s, u"hero"_s), QString());
    }

    void loadFailures_data()
    {
        QTest::addColumn<QByteArray>("content");  // empty: no file at all
        QTest::addColumn<QString>("expected");

        // The loader has to cope with no file at all here: init() emptied the directory and this
        // row writes nothing.
        QTest::newRow("missing file")
            << QByteArray() << u"assets/data/assetMappings.json を読み込めませんでした"_s;
        QTest::newRow("not JSON") << QByteArray("{\"npcs\":")
                                  << u"assets/data/assetMappings.json はJSONではありません"_s;
        QTest::newRow("top level a list")
            << QByteArray("[]") << u"asset mapping JSON must be an object"_s;
        QTest::newRow("category a list")
            << QByteArray(R"({"npcs":[]})") << u"asset mapping category npcs must be an object"_s;
        QTest::newRow("id mapped to null")
            << QByteArray(R"({"npcs":{"a":"x.png","b":null}})")
            << u"asset mapping category npcs must contain only strings"_s;
        QTest::newRow("id mapped to a number")
            << QByteArray(R"({"monsters":{"a":3}})")
            << u"asset mapping category monsters must contain only strings"_s;
        // Both z and a are wrong. The text names z, which comes first in the file; going through
        // the names in sorted order would report a.
        QTest::newRow("first bad category in file order")
            << QByteArray(R"({"b":{"x":"y"},"z":{"a":1},"a":5})")
            << u"asset mapping category z must contain only strings"_s;
    }

    void loadFailures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        if (!content.isEmpty())
            writeCatalog(content);
        QCOMPARE(failureOf<AssetDataException>(AssetMappingCatalog::load()), expected);
        // One bad category discards the whole catalog: in the last row b is well formed, yet its
        // entry is not available either.
        QCOMPARE(assetPathFor(u"b"_s, u"x"_s), QString());

        // A failed load stays failed, even once the file is mended.
        writeCatalog(R"({"b":{"x":"y"}})");
        QCOMPARE(failureOf<AssetDataException>(AssetMappingCatalog::load()), expected);
        QCOMPARE(assetPathFor(u"b"_s, u"x"_s), QString());
    }

    // An empty catalog is a successful load. Having no entries must therefore not be taken as "not
    // loaded yet", or the second load would pick up the new file.
    void emptyCatalogIsLoadedOnce()
    {
        writeCatalog("{}");
        QCOMPARE(failureOf<AssetDataException>(AssetMappingCatalog::load()), QString());
        writeCatalog(R"({"b":{"x":"y"}})");
        QCOMPARE(failureOf<AssetDataException>(AssetMappingCatalog::load()), QString());
        QCOMPARE(assetPathFor(u"b"_s, u"x"_s), QString());
    }

    void builtInImageIsUsedWithoutADownload()
    {
        // No such file was written: kind and path follow from the asset path alone, and the
        // absence shows only as a null image.
        const GameAssetImageSource source = gameAssetImageProvider(u"assets/images/ui/x.png"_s);
        QCOMPARE(source.kind, GameAssetImageSource::Kind::BuiltIn);
        QCOMPARE(source.filePath, m_fixture.path() + u"/assets/images/ui/x.png"_s);
        QVERIFY(source.image().isNull());
    }

    void assetPictureFollowsThePathWithoutDecodingTheSamePictureAgain()
    {
        const QString assetPath = u"assets/images/ui/p.png"_s;
        const QString file = m_fixture.path() + u"/assets/images/ui/p.png"_s;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage image(40, 30, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(file));
        // Starts from an empty cache, whatever an earlier test left in it.
        AssetImageCache::clear();

        AssetPicture picture;
        // setAssetPath() returns whether the picture changed, which is what the checks below rely
        // on.
        QVERIFY(picture.setAssetPath(assetPath));
        QCOMPARE(picture.size(), QSize(40, 30));
        QVERIFY(!picture.isNull());
        // The same path and file: nothing changed, even once the cache let the picture go.
        AssetImageCache::clear();
        // Read after the clear, so that the later comparison covers only the change of capacity.
        const qint64 generation = AssetImageCache::generation(file);
        QVERIFY(picture.setAssetPath(assetPath));  // a clear counts as a replacement
        // A capacity of 0 makes the cache drop the picture without raising the generation, so the
        // same path then reports no change. The call before it was needed to catch up with the
        // generation raised by the clear.
        AssetImageCache::setCapacityKiB(0);
        QVERIFY(!picture.setAssetPath(assetPath));
        QCOMPARE(AssetImageCache::generation(file), generation);
        QCOMPARE(picture.picture().pixelColor(0, 0), QColor(Qt::red));
        // The capacity belongs to the whole process, so it is put back for the tests that follow.
        AssetImageCache::setCapacityKiB(AssetImageCache::kDefaultCapacityKiB);

        // The file replaced: another picture.
        image.fill(Qt::blue);
        QVERIFY(image.save(file));
        // The path is the same as before; the generation raised by evict() is what marks the file
        // as replaced.
        AssetImageCache::evict(file);
        QVERIFY(picture.setAssetPath(assetPath));
        QCOMPARE(picture.picture().pixelColor(0, 0), QColor(Qt::blue));

        // No path, or a picture that cannot be loaded: none.
        QVERIFY(picture.setAssetPath(QString()));
        QVERIFY(picture.isNull());
        // True although there was no picture before and there is none now: the new path counts as
        // a change, and only repeating it below does not.
        QVERIFY(picture.setAssetPath(u"assets/images/ui/missing.png"_s));
        QVERIFY(picture.isNull());
        QVERIFY(!picture.setAssetPath(u"assets/images/ui/missing.png"_s));
    }

    // The shipped catalog names a picture for every starter look, chat stamp and location,
    // and every picture it names exists.
    void shippedCatalogIsComplete()
    {
        // Replaces the fixture that init() installed; the next init() puts the fixture back.
        BuiltInAssets::setBaseDirectory(QString::fromUtf8(VERADUNE_SOURCE_ASSETS_BASE));
        QCOMPARE(failureOf<AssetDataException>(AssetMappingCatalog::load()), QString());
        // assetPathFor() answers for one id at a time, so the file is read once more to walk
        // through every entry.
        const Json catalog = readBuiltInJson(u"assets/data/assetMappings.json"_s);
        for (auto category = catalog.begin(); category != catalog.end(); ++category) {
            for (auto entry = category->begin(); entry != category->end(); ++entry) {
                // Reading each value as text relies on the load above, which accepts only strings
                // as entries.
                const QString path = QString::fromStdString(entry->get<std::string>());
                // Asks for the image itself, so a file that exists but cannot be decoded fails as
                // well.
                QVERIFY2(!gameAssetImageProvider(path).image().isNull(), qPrintable(path));
            }
        }
        // Each look needs an entry in two categories, characters and character_icons.
        const QStringList looks = {u"male-starter-warrior"_s, u"male-starter-mage"_s,
                                   u"male-starter-artisan"_s, u"female-starter-warrior"_s,
                                   u"female-starter-mage"_s,  u"female-starter-artisan"_s};
        for (const QString &look : looks) {
            QVERIFY2(!assetPathFor(u"characters"_s, look).isEmpty(), qPrintable(look));
            QVERIFY2(!assetPathFor(u"character_icons"_s, look).isEmpty(), qPrintable(look));
        }
        // The ids are repeated by hand, so a stamp added elsewhere is covered only once it is
        // listed here.
        const QStringList stamps = {
            u"greeting"_s, u"thanks"_s,       u"okay"_s,      u"cheer"_s,     u"apology"_s,
            u"surprise"_s, u"otsukaresama"_s, u"yoroshiku"_s, u"ganbare"_s,   u"matane"_s,
            u"ohayou"_s,   u"oyasumi"_s,      u"iine"_s,      u"makasete"_s,  u"omedetou"_s,
            u"daikichi"_s, u"chuukichi"_s,    u"kichi"_s,     u"shoukichi"_s, u"kyou"_s};
        for (const QString &stamp : stamps)
            QVERIFY2(!assetPathFor(u"chat_stamps"_s, stamp).isEmpty(), qPrintable(stamp));
        QVERIFY(!assetPathFor(u"chat_stamp_ui"_s, u"button"_s).isEmpty());
        // Every location of the music table has a background.
        const Json music = readBuiltInJson(u"assets/data/backgroundMusic.json"_s);
        // Only the keys matter here, as they are the location ids; the track each one maps to is
        // not looked at.
        for (auto location = music["location_tracks"].begin();
             location != music["location_tracks"].end(); ++location) {
            const QString id = QString::fromStdString(location.key());
            QVERIFY2(!assetPathFor(u"location_backgrounds"_s, id).isEmpty(), qPrintable(id));
        }
    }
};

QTEST_GUILESS_MAIN(TestAssetMappings)
#include "tst_asset_mappings.moc"
