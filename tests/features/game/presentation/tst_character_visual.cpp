/*
 * Checks the character pictures, face icons, identity block, carousels and asset images by their
 * sizes, names and grabbed pixels. Small single-colour pictures and a mapping file go into a
 * temporary directory once, and the catalog is loaded from there again before each test function
 * and data row. A test then builds a view from an id or a path, gives it a size and compares what
 * it reports and paints with numbers worked out from the picture sizes. The catalog and the
 * picture cache are shared by the whole process, so a view must be built only after the load has
 * finished. The last test swaps the fixture for the program's own art and saves pictures of a
 * composed page.
 */
#include "app/fixed_aspect_ratio_viewport.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/character_visual_p.h"
#include "features/game/presentation/image_asset_icon.h"
#include "services/assets/asset_image_cache.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/asset_mappings_p.h"
#include "services/assets/built_in_assets.h"
#include "support/canvas_grab.h"
#include "support/manual_ticker.h"
#include "toolkit/accessibility.h"
#include "toolkit/text_label.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Each channel is either 0 or 255, so two of these colours differ by 255 in at least one channel,
// far beyond the tolerance used when pixels are compared.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0);

// Compares channel by channel, alpha included, so antialiasing and scaling may shift a colour a
// little. With the default of 16, a pixel (240, 10, 0) at full alpha passes for red, while (230,
// 0, 0) is off by 25 and fails. Against Qt::transparent, which is all zeros, a pixel passes only
// if it is close to invisible.
bool near(QRgb pixel, const QColor &expected, int tolerance = 16)
{
    return qAbs(qRed(pixel) - expected.red()) <= tolerance
           && qAbs(qGreen(pixel) - expected.green()) <= tolerance
           && qAbs(qBlue(pixel) - expected.blue()) <= tolerance
           && qAbs(qAlpha(pixel) - expected.alpha()) <= tolerance;
}

QImage solidPicture(QSize size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Renders the widget with its children, shown or not, and converts to one fixed format so the
// checks don't depend on the platform's pixmaps. The tests index the result with widget
// coordinates, which holds at a device pixel ratio of 1.
QImage grabbed(QWidget &widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Loads the catalog in force from the built-in assets under `base`.
void loadCatalogFrom(const QString &base)
{
    // Both stores are emptied before the base directory changes, so that neither mappings nor
    // pictures from the earlier directory can answer for the new one.
    AssetMappingsInternal::reset();
    AssetImageCache::clear();
    BuiltInAssets::setBaseDirectory(base);
    QFuture<void> load = AssetMappingCatalog::load();
    // The tests create views right after this call, so the load has to be complete on return and
    // not merely started. The check comes before the wait because waiting first would hide a load
    // that still runs.
    QVERIFY(load.isFinished());
    load.waitForFinished();
}

}  // namespace

// Qt Test runs the private slots in the order they are declared and takes the rows for a test from
// the slot with the same name and the ending _data. The temporary directory is a member, so it
// outlasts all the tests and is removed with the object.
class TestCharacterVisual : public QObject
{
    Q_OBJECT

    QTemporaryDir m_fixture;

    // Writes under the fixture directory and makes the folders on the way. QVERIFY leaves the
    // function with a plain return, so helpers that use it must return void. The file is flushed
    // and closed when it goes out of scope.
    void writeFile(const QString &assetPath, const QByteArray &content)
    {
        const QString path = m_fixture.filePath(assetPath);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // The picture format follows from the file name's ending, so the path must end in a suffix
    // that Qt can write.
    void writePicture(const QString &assetPath, const QImage &image)
    {
        const QString path = m_fixture.filePath(assetPath);
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(image.save(path));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Assistive technology sees the canvas as the program shows it.
        toolkit::installCanvasAccessibility();
        // A wide red and a tall green character, a tall blue face (it leaves the background
        // visible at its sides), a file that is no picture, and an icon that is opaque on its
        // left half only.
        writePicture(u"assets/images/characters/wide.png"_s, solidPicture({30, 20}, kRed));
        writePicture(u"assets/images/characters/tall.png"_s, solidPicture({20, 30}, kGreen));
        writePicture(u"assets/images/characterIcons/face.png"_s, solidPicture({10, 20}, kBlue));
        // This file exists and is mapped below, so it fails only at decoding. The id nobody, used
        // in the tests, is in no mapping and fails earlier, at the lookup.
        writeFile(u"assets/images/characters/broken.png"_s, "not a picture");
        QImage half = solidPicture({16, 16}, Qt::transparent);
        // The temporary painter ends with this statement, which finishes the drawing before the
        // image is saved on the next line.
        QPainter(&half).fillRect(0, 0, 8, 16, Qt::white);
        writePicture(u"assets/images/actions/half.png"_s, half);
        // The keys are the ids the tests pass in. Characters and icons are separate maps: wide and
        // tall exist only as characters, face only as an icon, and broken in both.
        writeFile(u"assets/data/assetMappings.json"_s, R"({
            "characters": {"wide": "assets/images/characters/wide.png",
                           "tall": "assets/images/characters/tall.png",
                           "broken": "assets/images/characters/broken.png"},
            "character_icons": {"face": "assets/images/characterIcons/face.png",
                                "broken": "assets/images/characters/broken.png"}
        })");
    }

    // Runs before each data row as well, so a test that loads another catalog doesn't affect the
    // ones after it.
    void init() { loadCatalogFrom(m_fixture.path()); }

    void characterImageWithoutPictureTakesNoSpace_data()
    {
        // Three ways to end up without a picture: the lookup finds nothing, there is no id to look
        // up, or the file is found but can't be decoded.
        QTest::addColumn<QString>("imageId");
        QTest::newRow("unmapped id") << u"nobody"_s;
        QTest::newRow("empty id") << QString();
        QTest::newRow("picture that cannot be decoded") << u"broken"_s;
    }

    void characterImageWithoutPictureTakesNoSpace()
    {
        QFETCH(QString, imageId);
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        auto *view = new CharacterImageView(imageId);
        layout->addWidget(view);
        row.resize(200, 100);
        // The row is never shown, so its layout has to be activated by hand; until then the view
        // would not have the size the layout gives it.
        layout->activate();
        QVERIFY(!view->hasPicture());
        QCOMPARE(view->sizeHint(), QSize(0, 0));
        // The row offers 200 by 100, so a size of zero shows that the view refuses spare room and
        // doesn't just ask for none.
        QCOMPARE(view->size(), QSize(0, 0));
    }

    void characterImageStandsOnTheBottomCentre_data()
    {
        QTest::addColumn<QString>("imageId");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("expected");
        // A wide picture in a square box leaves the top empty; a tall one both sides.
        QTest::newRow("wide, top") << u"wide"_s << QPoint(50, 20) << QColor(Qt::transparent);
        // In the 100 by 100 box the 30 by 20 picture grows to 100 by about 67. Standing on the
        // bottom edge it covers y from about 33 down, so y = 20 is empty and y = 95 is red.
        QTest::newRow("wide, bottom") << u"wide"_s << QPoint(50, 95) << kRed;
        // The 20 by 30 picture becomes about 67 by 100 and is centred, covering x from about 17 to
        // 83. So x = 5 is empty and x = 50 is green.
        QTest::newRow("tall, left edge") << u"tall"_s << QPoint(5, 50) << QColor(Qt::transparent);
        QTest::newRow("tall, middle") << u"tall"_s << QPoint(50, 50) << kGreen;
    }

    void characterImageStandsOnTheBottomCentre()
    {
        QFETCH(QString, imageId);
        QFETCH(QPoint, point);
        QFETCH(QColor, expected);
        CharacterImageView view(imageId);
        QVERIFY(view.hasPicture());
        view.resize(100, 100);
        QVERIFY(near(grabbed(view).pixel(point), expected));
    }

    // Without a key the object name is built from the size with one decimal, also for whole sizes:
    // 68 gives 68.0. A key from the caller replaces the whole name. Other tests here find or check
    // icons by these names.
    void faceIconKey_data()
    {
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole size") << 68.0 << QString() << u"character-face-icon-68.0"_s;
        QTest::newRow("fractional size") << 68.5 << QString() << u"character-face-icon-68.5"_s;
        QTest::newRow("caller's key") << 56.0 << u"request-icon"_s << u"request-icon"_s;
    }

    void faceIconKey()
    {
        QFETCH(qreal, size);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        CharacterFaceIcon icon(u"face"_s, size, kYellow, key);
        QCOMPARE(icon.objectName(), expected);
    }

    void faceIconIsRoundOnItsBackground_data()
    {
        QTest::addColumn<QString>("iconId");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QColor>("expected");
        // The circle has its centre at (34, 34) and a radius of 34. The point (2, 2) is about 45
        // away from the centre and so lies outside.
        QTest::newRow("outside the circle") << u"face"_s << QPoint(2, 2) << QColor(Qt::transparent);
        QTest::newRow("picture") << u"face"_s << QPoint(34, 34) << kBlue;
        // The 10 by 20 face fits into 68 by 68 as 34 by 68, covering x from 17 to 51. At x = 8 the
        // point is left of the picture but only 26 from the centre, so the background colour
        // shows.
        QTest::newRow("background beside the picture") << u"face"_s << QPoint(8, 34) << kYellow;
        // Unlike the full character picture, an icon without a picture keeps its place and shows
        // the plain coloured disc.
        QTest::newRow("no picture: background") << u"nobody"_s << QPoint(34, 34) << kYellow;
        QTest::newRow("broken picture: background") << u"broken"_s << QPoint(34, 34) << kYellow;
    }

    void faceIconIsRoundOnItsBackground()
    {
        QFETCH(QString, iconId);
        QFETCH(QPoint, point);
        QFETCH(QColor, expected);
        CharacterFaceIcon icon(iconId, 68, kYellow);
        icon.resize(icon.sizeHint());
        QCOMPARE(icon.size(), QSize(68, 68));
        QVERIFY(near(grabbed(icon).pixel(point), expected));
    }

    void faceIconShrinksToItsParent_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<qreal>("diameter");
        // The size passed in is an upper limit: 40 pixels of room shrink the icon to 40, while 100
        // pixels leave it at 68.
        QTest::newRow("smaller parent") << 40 << 40.0;
        QTest::newRow("larger parent") << 100 << 68.0;
    }

    void faceIconShrinksToItsParent()
    {
        QFETCH(int, room);
        QFETCH(qreal, diameter);
        QWidget parent;
        auto *layout = new QHBoxLayout(&parent);
        // With the style's default margins the icon would get less than the full room, and the
        // expected diameter of 40 would not hold.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *icon = new CharacterFaceIcon(u"face"_s, 68, kYellow);
        layout->addWidget(icon);
        parent.setFixedSize(room, room);
        layout->activate();
        QCOMPARE(icon->diameter(), diameter);
        // The whole circle is drawn in the room it got.
        const QImage picture = grabbed(*icon);
        QCOMPARE(picture.size(), QSize(int(diameter), int(diameter)));
        const QPoint centre = icon->rect().center();
        QVERIFY(near(picture.pixel(centre), kBlue));
        // The face is half as wide as the circle: at diameter 40 it covers x from 10 to 30, at 68
        // from 17 to 51. So x = 2 on the middle line is background in both rows, and (1, 1) is
        // outside the circle.
        QVERIFY(near(picture.pixel(2, centre.y()), kYellow));
        QCOMPARE(qAlpha(picture.pixel(1, 1)), 0);
    }

    void identityLines_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("emptyLocationText");
        QTest::addColumn<QStringList>("lines");
        const QString empty = u"未接続"_s;
        // Title and location lose the spaces around them, and the name is cut to four characters,
        // so アルフレッド becomes アルフレ.
        QTest::newRow("all given") << u" 旅人 "_s << u"アルフレッド"_s << u" ノル村 "_s << empty
                                   << QStringList{u"旅人"_s, u"アルフレ"_s, u"現在地: ノル村"_s};
        // The title holds an ideographic space and a plain one. Both count as blank, so the title
        // line is left out and not shown empty.
        QTest::newRow("blank title") << u"　 "_s << u"ミナ"_s << u"ノル村"_s << empty
                                     << QStringList{u"ミナ"_s, u"現在地: ノル村"_s};
        // 𠮷 takes two UTF-16 units, so cutting after four units would leave just 𠮷𠮷. Counting
        // whole characters keeps 𠮷𠮷ヤマ.
        QTest::newRow("characters outside the BMP count once")
            << QString() << u"𠮷𠮷ヤマダ"_s << u"ノル村"_s << empty
            << QStringList{u"𠮷𠮷ヤマ"_s, u"現在地: ノル村"_s};
        // A blank location is replaced by the text for an empty one, behind the same prefix. If
        // that text is blank too, as in the next row, the location line disappears.
        QTest::newRow("blank location") << QString() << u"ミナ"_s << u"　"_s << empty
                                        << QStringList{u"ミナ"_s, u"現在地: 未接続"_s};
        QTest::newRow("no location and no empty text")
            << QString() << u"ミナ"_s << QString() << u" "_s << QStringList{u"ミナ"_s};
    }

    void identityLines()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, location);
        QFETCH(QString, emptyLocationText);
        QFETCH(QStringList, lines);
        CharacterIdentity identity({.name = name,
                                    .title = title,
                                    .locationName = location,
                                    .iconImageId = u"face"_s,
                                    .locationKey = u"current-location"_s,
                                    .emptyLocationText = emptyLocationText});
        identity.resize(600, 200);
        QStringList shown;
        // findChildren returns the labels in child order, so the comparison also fixes the order
        // title, name, location. isVisibleTo tells whether a label would show once the identity is
        // shown, which lets the test work without a window.
        for (const toolkit::TextLabel *label : identity.findChildren<toolkit::TextLabel *>()) {
            if (label->isVisibleTo(&identity)) {
                shown << label->text();
            }
        }
        QCOMPARE(shown, lines);
        // The location label can be found by its key even when it has nothing to show; in that
        // case it is hidden, not absent.
        const auto *locationLine = identity.findChild<toolkit::TextLabel *>(u"current-location"_s);
        QVERIFY(locationLine != nullptr);
        QCOMPARE(locationLine->isVisibleTo(&identity), lines.last().startsWith(u"現在地"_s));
    }

    void imageCarouselTiles_data()
    {
        QTest::addColumn<qreal>("itemWidth");
        QTest::addColumn<int>("tileHeight");
        // The three heights are one and a half times the width less 8: 96 gives 144 - 8 = 136, 190
        // gives 285 - 8 = 277, and 250 gives 375 - 8 = 367.
        QTest::newRow("96") << 96.0 << 136;
        QTest::newRow("190") << 190.0 << 277;
        QTest::newRow("250") << 250.0 << 367;
    }

    void imageCarouselTiles()
    {
        QFETCH(qreal, itemWidth);
        QFETCH(int, tileHeight);
        QStringList chosen;
        // A see-through window, so that what the carousel itself fills shows.
        QWidget window;
        window.setAttribute(Qt::WA_TranslucentBackground);
        auto *carouselOwner = new CharacterImageCarousel(
            {{.id = u"wide"_s}, {.id = u"tall"_s}, {.id = u"nobody"_s}}, u"tall"_s,
            [&chosen](const QString &id) { chosen << id; }, itemWidth, u"image-option"_s, &window);
        CharacterImageCarousel &carousel = *carouselOwner;
        // The first colour is for the selected tile's border, the second for the borders of the
        // others, as the pixel checks below expect.
        carousel.setTileColors(kRed, kBlue);
        QPalette palette = carousel.palette();
        // If the carousel filled its own background, this green would show between the tiles. The
        // check on the gap expects full transparency instead.
        palette.setColor(QPalette::Window, kGreen);
        carousel.setPalette(palette);
        carousel.resize(1000, carousel.height());
        window.resize(carousel.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(carousel.height(), tileHeight);

        QList<CarouselTile *> tiles;
        for (const QString &id : {u"wide"_s, u"tall"_s, u"nobody"_s}) {
            auto *tile = carousel.findChild<CarouselTile *>(u"image-option-"_s + id);
            QVERIFY2(tile != nullptr, qPrintable(id));
            QCOMPARE(tile->size(), QSize(int(itemWidth), tileHeight));
            tiles << tile;
        }
        // Neighbouring tiles are 10 pixels apart. For a width of 96 and a first tile at x = 0, the
        // gap covers x from 96 to 105, and the pixel tested below is at 101, in its middle.
        QCOMPARE(tiles[1]->x() - tiles[0]->x(), int(itemWidth) + 10);
        QCOMPARE(tiles[2]->x() - tiles[1]->x(), int(itemWidth) + 10);
        // What lies beneath shows between the tiles.
        // What lies beneath shows between the tiles.
        QCOMPARE(qAlpha(grabbed(window).pixel(int(itemWidth) + 5, tileHeight / 2)), 0);

        // 3 pixels in the primary colour around the selected tile, 1 in the outline colour.
        const int middle = tileHeight / 2;
        const QImage selected = grabbed(*tiles[1]);
        // The pixels at 0 and 2 are the first and third of the 3 pixel border. The one at 4 is
        // just inside it, where the tile must be clear.
        QVERIFY(near(selected.pixel(0, middle), kRed));
        QVERIFY(near(selected.pixel(2, middle), kRed));
        QCOMPARE(qAlpha(selected.pixel(4, middle)), 0);
        const QImage other = grabbed(*tiles[0]);
        QVERIFY(near(other.pixel(0, middle), kBlue));
        QCOMPARE(qAlpha(other.pixel(2, middle)), 0);

        QTest::mouseClick(tiles[0], Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(chosen, QStringList{u"wide"_s});
        QCOMPARE(carousel.selectedId(), u"tall"_s);  // the caller decides
        // The tile pointers are used again after this call, so selecting another id has to restyle
        // the existing tiles and must not replace them.
        carousel.setSelectedId(u"wide"_s);
        QCOMPARE(tiles[0]->borderWidth(), 3.0);
        QCOMPARE(tiles[1]->borderWidth(), 1.0);
    }

    void tapThatRebuildsTheCarouselIsSafe()
    {
        CharacterImageCarousel *carousel = nullptr;
        // The callback needs the carousel before its constructor has returned, so it captures a
        // pointer by reference. That pointer is set below, before the first click can run the
        // callback.
        CharacterImageCarousel owner(
            {{.id = u"wide"_s}, {.id = u"tall"_s}}, QString(),
            [&carousel](const QString &id) {
                // This runs inside the click of a tile that the new options replace. That tile
                // must outlive its own event handler, so it can't be deleted on the spot.
                carousel->setOptions({{.id = u"tall"_s}, {.id = id}});
                carousel->setSelectedId(id);
            },
            96, u"image-option"_s);
        carousel = &owner;
        owner.show();
        QTest::mouseClick(owner.findChild<CarouselTile *>(u"image-option-wide"_s), Qt::LeftButton);
        QTest::qWait(0);  // the replaced tiles go on the next turn of the event loop
        const QList<CarouselTile *> tiles = owner.findChildren<CarouselTile *>();
        // Four tiles here would mean the old ones are still children. The new ones follow the
        // order of the new options, tall before wide.
        QCOMPARE(tiles.size(), 2);
        QCOMPARE(tiles[0]->objectName(), u"image-option-tall"_s);
        QCOMPARE(tiles[1]->objectName(), u"image-option-wide"_s);
        QVERIFY(tiles[1]->isSelected());
    }

    void iconCarouselTilesAreNamedButtons()
    {
        QStringList chosen;
        CharacterIconCarousel carousel(
            {{.id = u"face"_s, .name = u"笑顔"_s}, {.id = u"nobody"_s, .name = u"横顔"_s}},
            u"face"_s, kYellow, [&chosen](const QString &id) { chosen << id; }, 104, 88,
            u"icon-option"_s);
        carousel.resize(600, carousel.height());
        carousel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&carousel));
        QCOMPARE(carousel.height(), 104);

        auto *tile = carousel.findChild<CarouselTile *>(u"icon-option-face"_s);
        QVERIFY(tile != nullptr);
        QCOMPARE(tile->size(), QSize(88, 88));
        // The list is 104 high and the tile 88, which leaves (104 - 88) / 2 = 8 above it.
        QCOMPARE(tile->y(), 8);  // centred in the list's height
        auto *icon = tile->findChild<CharacterFaceIcon *>();
        QCOMPARE(icon->objectName(), u"character-face-icon-76.0"_s);
        // The icon is inset by 6 on each side of the tile, so its diameter is 88 - 2 * 6 = 76,
        // which also appears in its object name.
        QCOMPARE(icon->geometry(), QRect(6, 6, 76, 76));
        QCOMPARE(icon->background(), kYellow);

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(tile);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::Button);
        // Assistive technology hears a fixed prefix followed by the option's name, not its id.
        QCOMPARE(accessible->text(QAccessible::Name), u"アイコン画像 笑顔"_s);
        QVERIFY(accessible->state().selected);
        auto *other = carousel.findChild<CarouselTile *>(u"icon-option-nobody"_s);
        QVERIFY(!QAccessible::queryAccessibleInterface(other)->state().selected);

        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // The accessible press may reach the callback only after the event loop has run, so the
        // test waits for it. The mouse click below is checked at once.
        QVERIFY(QTest::qWaitFor([&] { return chosen == QStringList{u"face"_s}; }));
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(chosen, (QStringList{u"face"_s, u"nobody"_s}));

        carousel.setBackground(kRed);
        // The icon pointer from before is still in use: a new background has to reach the existing
        // icons without rebuilding the tiles.
        QCOMPARE(icon->background(), kRed);
    }

    void imageIconKeepsItsSquare_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("picture");
        QTest::newRow("picture") << u"assets/images/actions/half.png"_s << true;
        QTest::newRow("missing file") << u"assets/images/actions/none.png"_s << false;
        QTest::newRow("not a picture") << u"assets/images/characters/broken.png"_s << false;
    }

    // An icon keeps its 28 by 28 square whether or not a picture was loaded, so a missing file
    // doesn't shift its neighbours in a row. Without a key its name is a fixed prefix plus the
    // path.
    void imageIconKeepsItsSquare()
    {
        QFETCH(QString, path);
        QFETCH(bool, picture);
        QWidget row;
        auto *layout = new QHBoxLayout(&row);
        auto *icon = new ImageAssetIcon(path, 28);
        layout->addWidget(icon);
        row.resize(200, 100);
        layout->activate();
        QCOMPARE(icon->hasPicture(), picture);
        QCOMPARE(icon->size(), QSize(28, 28));
        QCOMPARE(icon->objectName(), u"image-icon-"_s + path);
    }

    void imageIconTintKeepsTheShape()
    {
        ImageAssetIcon icon(u"assets/images/actions/half.png"_s, 32, kGreen, u"tinted"_s);
        QCOMPARE(icon.objectName(), u"tinted"_s);
        icon.resize(icon.sizeHint());
        const QImage picture = grabbed(icon);
        // Scaled from 16 to 32, the opaque half covers x from 0 to 15. The tint colours x = 4,
        // while x = 28 lies in the clear half and must stay clear.
        QVERIFY(near(picture.pixel(4, 16), kGreen));
        QCOMPARE(qAlpha(picture.pixel(28, 16)), 0);
    }

    void gameAssetImageSizes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<int>>("width");
        QTest::addColumn<std::optional<int>>("height");
        QTest::addColumn<bool>("errorBuilder");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("errorShown");
        const QString wide = u"assets/images/characters/wide.png"_s;  // 30 x 20
        const QString missing = u"assets/images/none.png"_s;
        // A typed empty value, because a data column takes only its exact declared type and
        // std::nullopt has a type of its own.
        const std::optional<int> none;
        QTest::newRow("own size") << wide << none << none << true << QSize(30, 20) << false;
        // One given side fixes the other by the 30 to 20 ratio: a width of 60 gives 60 * 20 / 30 =
        // 40, and a height of 10 gives 15.
        QTest::newRow("width only")
            << wide << std::optional(60) << none << false << QSize(60, 40) << false;
        QTest::newRow("height only")
            << wide << none << std::optional(10) << false << QSize(15, 10) << false;
        QTest::newRow("missing, no error view")
            << missing << none << none << false << QSize(0, 0) << false;
        // Without a given box, a failed image takes the size of its error view, 12 by 14. Given
        // sides win over it, as the next row shows with 40 by 40.
        QTest::newRow("missing, error view")
            << missing << none << none << true << QSize(12, 14) << true;
        QTest::newRow("missing, error view in a given box")
            << missing << std::optional(40) << std::optional(40) << true << QSize(40, 40) << true;
    }

    void gameAssetImageSizes()
    {
        QFETCH(QString, path);
        QFETCH(std::optional<int>, width);
        QFETCH(std::optional<int>, height);
        QFETCH(bool, errorBuilder);
        QFETCH(QSize, size);
        QFETCH(bool, errorShown);
        GameAssetImageOptions options{.width = width, .height = height};
        if (errorBuilder) {
            // Returns a widget without a parent; the image adopts it, which is why findChild can
            // find it below.
            options.errorBuilder = [] {
                auto *error = new QWidget;
                error->setObjectName(u"error-view"_s);
                error->setFixedSize(12, 14);
                return error;
            };
        }
        std::unique_ptr<GameAssetImage> image(
            gameAssetImage(path, toolkit::ImageView::Fit::Contain, options));
        QCOMPARE(image->sizeHint(), size);
        QCOMPARE(image->errorView() != nullptr, errorShown);
        QCOMPARE(image->findChild<QWidget *>(u"error-view"_s) != nullptr, errorShown);
    }

    // The views with the built-in art on the canvas, saved as pictures for a look by eye.
    void drawsTheBuiltInArtOnTheCanvas()
    {
        // Replaces the fixture catalog that init has just loaded. The macro must expand to a
        // string literal for QStringLiteral to accept it.
        loadCatalogFrom(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
        const QStringList starters{u"male-starter-warrior"_s, u"male-starter-mage"_s,
                                   u"male-starter-artisan"_s, u"female-starter-warrior"_s,
                                   u"female-starter-mage"_s,  u"female-starter-artisan"_s};
        QList<CharacterImageOptionModel> images;
        QList<CharacterIconOptionModel> icons;
        for (const QString &id : starters) {
            // Each starter id needs an entry in both maps, one for the full picture and one for
            // the face. The id is the failure message, so a missing picture is named.
            QVERIFY2(CharacterImageView(id).hasPicture(), qPrintable(id));
            QVERIFY2(CharacterFaceIcon(id, 68, Qt::black).hasPicture(), qPrintable(id));
            images << CharacterImageOptionModel{.id = id, .name = id};
            icons << CharacterIconOptionModel{.id = id, .name = id};
        }

        // Declared before the viewport that refers to it, so it is destroyed after the viewport.
        ManualTicker ticker;
        FixedAspectRatioViewport viewport(ticker);
        auto *page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, QColor(0x35, 0x25, 0x1D));
        page->setPalette(palette);
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(16);

        auto *top = new QHBoxLayout;
        const toolkit::TextStyle light{.pixelSize = 24, .color = QColor(0xF5, 0xEE, 0xE7)};
        auto *identity = new CharacterIdentity(
            {.name = u"アルフレッド"_s,
             .title = u"見習い冒険者"_s,
             .locationName = u"ノル村"_s,
             .iconImageId = starters[0],
             .iconBackground = QColor(0x26, 0x32, 0x38),
             .iconSize = 82,
             .locationKey = u"current-location"_s,
             .titleStyle = {.pixelSize = 20, .color = QColor(0xE0, 0xB7, 0x65)},
             .nameStyle = {.pixelSize = 24, .weight = QFont::Bold, .color = light.color},
             .locationStyle = {.pixelSize = 18, .color = light.color},
             .locationMaxLines = 1,
             .locationEllipsis = true});
        identity->setFixedWidth(360);
        top->addWidget(identity, 0, Qt::AlignTop);
        // Leaves out title and location and uses a smaller icon, so the saved picture also shows
        // the identity with defaults.
        auto *unconnected =
            new CharacterIdentity({.name = u"ミナ"_s,
                                   .iconImageId = starters[4],
                                   .iconBackground = QColor(0x6A, 0x1B, 0x9A),
                                   .iconSize = 42,
                                   .nameStyle = light,
                                   .locationStyle = {.pixelSize = 18, .color = light.color}});
        unconnected->setFixedWidth(260);
        top->addWidget(unconnected, 0, Qt::AlignTop);
        for (const QString &path :
             {u"assets/images/actions/logout.png"_s, u"assets/images/actions/monster.png"_s,
              u"assets/images/actions/chat.png"_s}) {
            top->addWidget(new ImageAssetIcon(path, 32), 0, Qt::AlignTop);
        }
        // The same file as the last icon of the loop, this time tinted, so both forms stand side
        // by side.
        top->addWidget(
            new ImageAssetIcon(u"assets/images/actions/chat.png"_s, 32, QColor(0xE0, 0xB7, 0x65)),
            0, Qt::AlignTop);
        auto *picture = new CharacterImageView(starters[1]);
        picture->setFixedSize(120, 180);
        top->addWidget(picture, 0, Qt::AlignTop);
        top->addStretch(1);
        column->addLayout(top);

        // The empty callback is enough here because no tile is tapped in this test.
        column->addWidget(
            new CharacterImageCarousel(images, starters[2], {}, 190, u"character-image-option"_s));
        column->addWidget(new CharacterIconCarousel(icons, starters[3], QColor(0x26, 0x32, 0x38),
                                                    {}, 104, 88, u"character-icon-option"_s));
        column->addStretch(1);

        viewport.setChild(page);
        viewport.resize(1920, 1080);
        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));
        QVERIFY(!grabCanvasToPng(viewport, u"character-visuals"_s).isEmpty());
        // The same page is drawn again in a smaller window of nearly the same shape, 1.779 to 1
        // against 1.778 to 1, so the change is mainly one of scale.
        viewport.resize(1366, 768);
        QVERIFY(!grabCanvasToPng(viewport, u"character-visuals-1366"_s).isEmpty());
    }
};

// Supplies a main function that creates the application object and runs the test class. The moc
// file is included below because the class with Q_OBJECT is defined in a source file and not in a
// header.
QTEST_MAIN(TestCharacterVisual)
#include "tst_character_visual.moc"
