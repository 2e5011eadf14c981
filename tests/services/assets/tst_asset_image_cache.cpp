#include "services/assets/asset_image_cache.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A 64x64 picture decodes to 64 * 64 * 4 bytes: 16 KiB of pixel data.
constexpr int kSide = 64;
constexpr qsizetype kPictureKiB = 16;

}  // namespace

class TestAssetImageCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString picture(int index, int side = kSide)
    {
        const QString path = m_dir.filePath(u"picture-%1-%2.png"_s.arg(index).arg(side));
        if (!QFile::exists(path)) {
            QImage image(side, side, QImage::Format_ARGB32);
            image.fill(QColor::fromHsv(index * 40 % 360, 200, 200));
            image.save(path);
        }
        return path;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        AssetImageCache::clear();
        AssetImageCache::setCapacityKiB(4 * kPictureKiB);
    }

    void cleanup()
    {
        AssetImageCache::clear();
        AssetImageCache::setCapacityKiB(AssetImageCache::kDefaultCapacityKiB);
    }

    void generationCountsReplacementsOnly()
    {
        // A view compares the generation to know whether the file it drew from was replaced;
        // the budget letting a picture go is no replacement.
        const QString path = picture(0);
        AssetImageCache::image(path);
        const qint64 start = AssetImageCache::generation(path);
        for (int i = 1; i < 8; ++i)
            AssetImageCache::image(picture(i));
        QVERIFY(!AssetImageCache::contains(path));
        QCOMPARE(AssetImageCache::generation(path), start);
        AssetImageCache::evict(path);
        QCOMPARE(AssetImageCache::generation(path), start + 1);
        QCOMPARE(AssetImageCache::generation(picture(1)), AssetImageCache::generation(picture(1)));
        const qint64 other = AssetImageCache::generation(picture(1));
        AssetImageCache::clear();
        QCOMPARE(AssetImageCache::generation(path), start + 2);
        QCOMPARE(AssetImageCache::generation(picture(1)), other + 1);
    }

    void budgetKeepsTheRecentlyUsedPictures()
    {
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(AssetImageCache::image(picture(i)).size(), QSize(kSide, kSide));
        }
        QCOMPARE(AssetImageCache::keptKiB(), 4 * kPictureKiB);
        // Picture 0 is used again, so 1 and 2 are now the least recently used.
        QVERIFY(!AssetImageCache::image(picture(0)).isNull());
        for (int i = 4; i < 6; ++i) {
            QCOMPARE(AssetImageCache::image(picture(i)).size(), QSize(kSide, kSide));
            QVERIFY(AssetImageCache::keptKiB() <= AssetImageCache::capacityKiB());
        }
        QVERIFY(AssetImageCache::contains(picture(0)));
        QVERIFY(!AssetImageCache::contains(picture(1)));
        QVERIFY(!AssetImageCache::contains(picture(2)));
        QVERIFY(AssetImageCache::contains(picture(3)));
        QVERIFY(AssetImageCache::contains(picture(4)));
        QVERIFY(AssetImageCache::contains(picture(5)));
        QCOMPARE(AssetImageCache::keptKiB(), 4 * kPictureKiB);

        // Many more pictures than the budget holds: the total never passes it.
        for (int i = 6; i < 40; ++i) {
            AssetImageCache::image(picture(i));
            QVERIFY(AssetImageCache::keptKiB() <= AssetImageCache::capacityKiB());
        }
        QVERIFY(AssetImageCache::contains(picture(39)));
        QVERIFY(!AssetImageCache::contains(picture(0)));

        // A smaller budget lets the oldest go at once.
        AssetImageCache::setCapacityKiB(kPictureKiB);
        QCOMPARE(AssetImageCache::keptKiB(), kPictureKiB);
        QVERIFY(AssetImageCache::contains(picture(39)));
    }

    void pictureLargerThanTheBudgetIsDrawnButNotKept()
    {
        AssetImageCache::image(picture(0));
        const QString large = picture(1, 4 * kSide);  // 256 KiB
        QCOMPARE(AssetImageCache::image(large).size(), QSize(4 * kSide, 4 * kSide));
        QVERIFY(!AssetImageCache::contains(large));
        QVERIFY(AssetImageCache::contains(picture(0)));  // nothing kept was pushed out for it
        QCOMPARE(AssetImageCache::keptKiB(), kPictureKiB);
    }
};

QTEST_GUILESS_MAIN(TestAssetImageCache)
#include "tst_asset_image_cache.moc"
