// The region and dungeon maps: where a location's marker points, the de-overlap of the
// labels, the content sizes, which regions the arrows offer, which markers can be tapped,
// and the dungeon's chain of floors. Also the target labels and the listing rules of the
// sub-location selector, which need no page.

#include "features/home/kit/home_theme.h"
#include "features/home/world/location_map_dialog.h"
#include "features/home/world/location_map_layout.h"
#include "features/home/world/travel_targets.h"
#include "features/home/world/world_theme.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/built_in_assets.h"
#include "support/manual_ticker.h"
#include "support/map_world.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// The picture path is an input of locationMapPointFor(), not decoration: the same location gets a
// different point on a different map. So these strings must match the paths the layout code
// compares with or looks up.
const QString kElteMap = u"assets/images/locations/elteRegionMapExpanded.png"_s;
const QString kEnderMap = u"assets/images/locations/enderRegionMap.png"_s;
const QString kMagiaMap = u"assets/images/locations/magiaRegionMap.png"_s;

// Builds a location whose name equals its id, so tests can compare either one. The region name
// stays null, which lets a test show where a displayed region name comes from. Without a position,
// mapPosition stays unset and the point has to come from somewhere other than the location itself.
LocationModel place(const QString &id, const QString &region = u"elte-region"_s,
                    std::optional<QPointF> position = std::nullopt)
{
    LocationModel location;
    location.id = id;
    location.name = id;
    location.regionId = region;
    location.regionName = QString();
    if (position) {
        location.mapPosition = LocationMapPositionModel{position->x(), position->y()};
    }
    return location;
}

// A location counts as a dungeon floor through its parent id and floor number. The region stays at
// place()'s default, elte-region, so a test that needs a floor elsewhere has to set regionId
// afterwards.
LocationModel floorOf(const QString &id, const QString &parent, qint64 number)
{
    LocationModel floor = place(id);
    floor.dungeonParentLocationId = parent;
    floor.dungeonFloorNumber = number;
    return floor;
}

// Type and activity are separate arguments because they drive different things: the activity picks
// the label, while the type can pick the icon.
TargetModel targetOf(const QString &id, const QString &type, const QString &activity,
                     bool available = true, const QString &subLocationId = QString())
{
    // Designated initialisers must follow the declaration order of the fields in TargetModel;
    // reordering the fields there stops this from compiling.
    return TargetModel{.id = id,
                       .name = id,
                       .targetType = type,
                       .activityType = activity,
                       .subLocationId = subLocationId,
                       .destinationLocationId = std::nullopt,
                       .available = available};
}

// The canvas and its navigator, so that dialogs measure against the 1280x720 canvas.
struct Canvas
{
    // The navigator is built from the ticker, so the ticker has to be declared first. Members are
    // destroyed in reverse order, which also lets the ticker outlive the navigator.
    ManualTicker ticker;
    toolkit::Navigator navigator{ticker};

    Canvas()
    {
        // The size is set before anything is pushed, as the dialogs derive their own sizes from
        // it. The window also has to be shown, because isVisible() on a child is true only while
        // its ancestors are visible, and the arrow tests rely on that.
        navigator.resize(1280, 720);
        navigator.show();
    }

    // Pushes the dialog as a route and moves the manual clock on by 200, so a test looks at the
    // dialog after that time without waiting for real time to pass. The pointer comes back with
    // its own type, so the caller can use the dialog's methods directly.
    template <typename Dialog>
    Dialog *open(Dialog *dialog)
    {
        navigator.push(toolkit::Route::dialog(dialog));
        ticker.advance(200);
        return dialog;
    }
};

// Searches the whole widget tree below the dialog by object name and returns null when there is no
// such marker. Several tests use that null as proof that a location is not shown. A marker waiting
// for deferred deletion is still a child and is still found.
LocationMapMarker *markerFor(const QWidget *dialog, const QString &id)
{
    return dialog->findChild<LocationMapMarker *>(u"location-map-marker-"_s + id);
}

}  // namespace

// Test data columns store their values through Qt's meta-type system, so these types must be known
// to it before they can be used in addColumn() and QFETCH. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(LocationModel)
Q_DECLARE_METATYPE(TargetModel)
Q_DECLARE_METATYPE(MapLabelBox)

class tst_LocationMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all the tests. The base directory is set before the load begins, and the
    // load is waited for because it finishes asynchronously; otherwise the first tests could run
    // before the mappings are there.
    void initTestCase()
    {
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
        AssetMappingCatalog::load().waitForFinished();
    }

    // ---- Marker points ----------------------------------------------------------------------

    void pointPlacement_data()
    {
        // Qt Test runs pointPlacement() once for each row added here. The column names and types
        // must agree with the QFETCH lines there; a mismatch shows up when the test runs, not when
        // it compiles.
        QTest::addColumn<LocationModel>("location");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("map");
        QTest::addColumn<QPointF>("point");
        // The location carries its own position (0.5, 0.5) and still lands on (0.97, 0.42), so for
        // this pair of location and map the fixed point comes before the server's position.
        QTest::newRow("melun-forest on elte, whatever the server says")
            << place(u"melun-forest"_s, u"elte-region"_s, QPointF(0.5, 0.5)) << 0 << 3 << kElteMap
            << QPointF(0.97, 0.42);
        // place() leaves the region id at elte-region here, yet the fixed point of the row above
        // is not used. The region id alone does not bring it in; the map passed along matters.
        QTest::newRow("melun-forest elsewhere: the table")
            << place(u"melun-forest"_s) << 0 << 3 << kEnderMap << QPointF(0.08, 0.34);
        QTest::newRow("south-mai-plains on ender")
            << place(u"south-mai-plains"_s, u"ender-region"_s, QPointF(0.5, 0.5)) << 1 << 3
            << kEnderMap << QPointF(0.03, 0.42);
        // The counterpart of the row before: the fixed point on the ender map must not leak onto
        // the elte map, where this location has another place.
        QTest::newRow("south-mai-plains on elte: the table")
            << place(u"south-mai-plains"_s) << 1 << 3 << kElteMap << QPointF(0.91, 0.6);
        QTest::newRow("the server's place beats the table")
            << place(u"nor-village"_s, u"elte-region"_s, QPointF(0.25, 0.75)) << 0 << 1 << kElteMap
            << QPointF(0.25, 0.75);
        QTest::newRow("the table")
            << place(u"kinina-reef"_s) << 0 << 1 << kMagiaMap << QPointF(0.82, 0.86);
        // Unknown locations are spread over x from 0.2 to 0.8 at y 0.5. The expected values fit
        // 0.2 + 0.6 * index / (count - 1): index 1 of 3 gives 0.5 and index 2 gives 0.8. With a
        // count of 1 that divisor would be zero, so the lone location needs its own case and gets
        // 0.2.
        QTest::newRow("unknown, alone: x 0.2")
            << place(u"somewhere"_s) << 0 << 1 << kElteMap << QPointF(0.2, 0.5);
        QTest::newRow("unknown, first of three")
            << place(u"somewhere"_s) << 0 << 3 << kElteMap << QPointF(0.2, 0.5);
        QTest::newRow("unknown, second of three")
            << place(u"somewhere"_s) << 1 << 3 << kElteMap << QPointF(0.5, 0.5);
        QTest::newRow("unknown, last of three")
            << place(u"somewhere"_s) << 2 << 3 << kElteMap << QPointF(0.8, 0.5);
    }

    void pointPlacement()
    {
        QFETCH(LocationModel, location);
        QFETCH(int, index);
        QFETCH(int, count);
        QFETCH(QString, map);
        QFETCH(QPointF, point);
        const QPointF actual = locationMapPointFor(location, index, count, map);
        // qFuzzyCompare() works relative to the size of its operands and is useless close to zero.
        // Adding 1 to both sides keeps the comparison meaningful for small coordinates, while
        // still forgiving rounding in the spread of unknown locations.
        QVERIFY2(qFuzzyCompare(actual.x() + 1, point.x() + 1)
                     && qFuzzyCompare(actual.y() + 1, point.y() + 1),
                 qPrintable(u"(%1, %2)"_s.arg(actual.x()).arg(actual.y())));
    }

    void markerPlaceOnTheCanvas()
    {
        // Centred on the point, kept inside the canvas; 28 above the point, belga 50 more.
        QCOMPARE(mapLabelLeft(600, 0.5, 100), 250.0);
        QCOMPARE(mapLabelLeft(600, 0.02, 100), 0.0);
        QCOMPARE(mapLabelLeft(600, 0.99, 100), 500.0);
        // The label is wider than the canvas, so the upper limit is 80 - 100 = -20, below the
        // lower one. The lower limit has to win: the start of the label stays visible and its end
        // is cut.
        QCOMPARE(mapLabelLeft(80, 0.5, 100), 0.0);
        // 400 * 0.5 - 28 = 172. The belga marker below starts from the same point and ends up at
        // 172 - 50 = 122.
        QCOMPARE(mapMarkerTop(u"sande-town"_s, 400, 0.5), 172.0);
        QCOMPARE(mapMarkerTop(u"belga-forest"_s, 400, 0.5), 122.0);
    }

    // ---- The de-overlap of the labels ------------------------------------------------------

    void labelsMoveApart_data()
    {
        // A box holds the id, left edge, width, height and natural top of a label. The expected
        // numbers are marker tops, which lie 54 above the label: a label at 100 gives a marker at
        // 46. That is also why a label never goes higher than 54, where its marker reaches 0.
        QTest::addColumn<QList<MapLabelBox>>("labels");
        QTest::addColumn<qreal>("canvasHeight");
        QTest::addColumn<QList<QRectF>>("keepClear");
        // Marker tops, in the order of the labels given.
        QTest::addColumn<QList<qreal>>("markerTops");
        QTest::newRow("apart: natural places")
            << QList<MapLabelBox>{{u"a"_s, 0, 100, 30, 100}, {u"b"_s, 300, 100, 30, 100}} << 400.0
            << QList<QRectF>{} << QList<qreal>{46, 46};
        // The first label ends at x 100 and the second starts at 104. This row and the next pin
        // the sideways padding from both sides: 4 px is enough, 3 px is a collision.
        QTest::newRow("4 px apart sideways: no collision")
            << QList<MapLabelBox>{{u"a"_s, 0, 100, 30, 100}, {u"b"_s, 104, 100, 30, 100}} << 400.0
            << QList<QRectF>{} << QList<qreal>{46, 46};
        // The later label goes from 200 to 164, so its marker goes from 146 to 110. Its bottom
        // edge is then at 194, which leaves 6 px to the first label, more than the padding asks
        // for.
        QTest::newRow("3 px apart sideways: the later one moves up")
            << QList<MapLabelBox>{{u"a"_s, 0, 100, 30, 200}, {u"b"_s, 103, 100, 30, 200}} << 400.0
            << QList<QRectF>{} << QList<qreal>{146, 110};
        // Up is tried first at each step, but below is free sooner here.
        QTest::newRow("the higher one keeps its place, whatever the order given")
            << QList<MapLabelBox>{{u"low"_s, 20, 100, 30, 210}, {u"high"_s, 0, 100, 30, 200}}
            << 400.0 << QList<QRectF>{} << QList<qreal>{180, 146};
        // With equal tops the left edge decides who is placed first, not the order in the list.
        // Here the right label is listed first and still is the one that moves, by 36 to a label
        // top of 164.
        QTest::newRow("same top: the left one keeps its place")
            << QList<MapLabelBox>{{u"right"_s, 50, 100, 30, 200}, {u"left"_s, 0, 100, 30, 200}}
            << 400.0 << QList<QRectF>{} << QList<qreal>{110, 146};
        // Both labels already sit at 54, the highest place allowed, so the second can only go
        // down: from 54 to 90, past the first label's bottom edge at 84 plus the padding.
        QTest::newRow("no room above: moves down")
            << QList<MapLabelBox>{{u"a"_s, 0, 100, 30, 54}, {u"b"_s, 10, 100, 30, 54}} << 400.0
            << QList<QRectF>{} << QList<qreal>{0, 36};
        // The first label is pulled down from 10 to 54, marker 0. The second is pulled up from 390
        // to 400 - 30 = 370, marker 316.
        QTest::newRow("clamped into 54 .. height - label height")
            << QList<MapLabelBox>{{u"top"_s, 0, 100, 30, 10}, {u"bottom"_s, 300, 100, 30, 390}}
            << 400.0 << QList<QRectF>{} << QList<qreal>{0, 316};
        // On a canvas 90 high a label 30 high can only stand between 54 and 60. Those 6 px cannot
        // separate two labels, so the search gives up and the second label stays at its clamped
        // 54, on top of the first, rather than leaving the canvas.
        QTest::newRow("no free place: keeps its clamped natural place")
            << QList<MapLabelBox>{{u"a"_s, 0, 100, 30, 54}, {u"b"_s, 0, 100, 30, 40}} << 90.0
            << QList<QRectF>{} << QList<qreal>{0, 0};
        // The labels themselves are clear of each other, at 100 to 130 and from 160 on. But b's
        // marker would start at 106 and cover a's label, so b moves down until its marker starts
        // at 134, the padding of 4 below that label.
        QTest::newRow("a marker keeps off a label placed before")
            << QList<MapLabelBox>{{u"a"_s, 0, 100, 30, 100}, {u"b"_s, 30, 100, 30, 160}} << 400.0
            << QList<QRectF>{} << QList<qreal>{46, 134};
        // Here a's label reaches down to 190, so b's marker would have to move from 142 to 194 to
        // clear it. That is too far from its point. Its label at 196 is readable where it is, so b
        // stays, and its marker overlaps a's label.
        QTest::newRow("beyond its reach it stays where its label is readable")
            << QList<MapLabelBox>{{u"a"_s, 0, 100, 90, 100}, {u"b"_s, 30, 100, 30, 196}} << 400.0
            << QList<QRectF>{} << QList<qreal>{46, 142};
        // An arrow at the right edge, over the middle of a 400 px map.
        const QRectF arrow(348, 176, 48, 48);
        // The label moves from 190 up to 146, so that its bottom edge meets the arrow's top edge
        // at 176; no padding is added towards an arrow. Moving down 34 would free the label but
        // bring the marker circle under the arrow.
        QTest::newRow("a label under an arrow moves up off it")
            << QList<MapLabelBox>{{u"a"_s, 280, 120, 30, 190}} << 400.0 << QList<QRectF>{arrow}
            << QList<qreal>{92};
        // The label at 240 is already below the arrow, which ends at 224, but its marker at 186 is
        // not. Going down 40 puts the marker at 226. Going up would mean lifting the label to 146,
        // a move of 94.
        QTest::newRow("a marker circle is kept off an arrow too: down is nearer")
            << QList<MapLabelBox>{{u"a"_s, 290, 120, 30, 240}} << 400.0 << QList<QRectF>{arrow}
            << QList<qreal>{226};
        // The label ends at x 320 and the arrow starts at 348, so sharing the same height is no
        // collision and the marker keeps 190 - 54 = 136.
        QTest::newRow("beside an arrow: the natural place")
            << QList<MapLabelBox>{{u"a"_s, 200, 120, 30, 190}} << 400.0 << QList<QRectF>{arrow}
            << QList<qreal>{136};
    }

    void labelsMoveApart()
    {
        QFETCH(QList<MapLabelBox>, labels);
        QFETCH(qreal, canvasHeight);
        QFETCH(QList<QRectF>, keepClear);
        QFETCH(QList<qreal>, markerTops);
        const QHash<QString, qreal> tops = mapMarkerTopPositions(labels, canvasHeight, keepClear);
        // The size is checked before the values because value() returns 0 for an id that is
        // absent, and 0 is the expected top in several rows. Without this check a dropped label
        // could pass unnoticed.
        QCOMPARE(tops.size(), labels.size());
        for (qsizetype i = 0; i < labels.size(); ++i) {
            QCOMPARE(tops.value(labels.at(i).locationId), markerTops.at(i));
        }
    }

    void regionMapsKeepEveryLabelReadable_data()
    {
        QTest::addColumn<QString>("region");
        QTest::newRow("elte") << u"elte-region"_s;
        QTest::newRow("ender") << u"ender-region"_s;
        QTest::newRow("magia") << u"magia-region"_s;
    }

    void regionMapsKeepEveryLabelReadable()
    {
        // Every location of the world on its region map: no two labels touch, and no label
        // or marker lies under an arrow. Before, only the magia labels were moved apart, and
        // the arrows covered labels on elte and ender.
        QFETCH(QString, region);
        // Works on the real dialog with the whole test world, so text widths, canvas size and
        // arrow positions come from the widgets and not from numbers typed into a row.
        Canvas canvas;
        auto *dialog = canvas.open(new LocationMapDialog({.regionId = region,
                                                          .locations = mapWorld(),
                                                          .currentLocationId = std::nullopt,
                                                          .neighbourIds = {},
                                                          .travelEnabled = false},
                                                         {}));
        QList<QRect> arrows;
        for (const QString &key : {u"location-map-arrow-left"_s, u"location-map-arrow-right"_s}) {
            const auto *arrow = dialog->findChild<QWidget *>(key);
            // A hidden arrow still has a geometry but covers nothing, so it must not be counted as
            // an obstacle.
            if (arrow->isVisible()) {
                arrows << arrow->geometry();
            }
        }
        // This check and the one on the number of locations keep the test from passing with
        // nothing to compare: without arrows or labels the loops below would hold trivially.
        QVERIFY(!arrows.isEmpty());
        const QList<LocationModel> shown = displayedMapLocations(region, mapWorld());
        QVERIFY(shown.size() >= 5);
        QList<std::pair<QString, QRect>> labels;
        for (const LocationModel &location : shown) {
            const LocationMapMarker *marker = markerFor(dialog, location.id);
            QVERIFY(marker);
            // The canvas fills the map box, as the arrows do.
            const QRect label = marker->label()->geometry().translated(marker->pos());
            // Label and circle are given relative to their marker. Adding the marker's position
            // brings both into the canvas, where they can be compared with the arrows and with the
            // labels of other markers.
            const QRect circle = marker->circleRect().translated(marker->pos());
            for (const QRect &arrow : std::as_const(arrows)) {
                QVERIFY2(!label.intersects(arrow) && !circle.intersects(arrow),
                         qPrintable(location.name + u" under an arrow"_s));
            }
            // Apart by the de-overlap's padding, less the rounding to whole pixels.
            for (const auto &[name, other] : std::as_const(labels)) {
                // Both rectangles grow by 1 px on each side, so two labels need at least 2 free
                // pixels between them, sideways or vertically. The layout keeps 4, and positions
                // are rounded to whole pixels.
                QVERIFY2(!label.adjusted(-1, -1, 1, 1).intersects(other.adjusted(-1, -1, 1, 1)),
                         qPrintable(location.name + u" touches "_s + name));
            }
            // Added only after the comparison, so a label is never checked against itself and each
            // pair is checked once.
            labels.append({location.name, label});
        }
        // Where a marker reaches into another location's label, that label is drawn over it.
        for (const LocationModel &a : shown) {
            const LocationMapMarker *below = markerFor(dialog, a.id);
            const QRect circle = below->circleRect().translated(below->pos());
            for (const LocationModel &b : shown) {
                const LocationMapMarker *above = markerFor(dialog, b.id);
                const QRect label = above->label()->geometry().translated(above->pos());
                // A marker may overlap its own label's area without harm, so only pairs of
                // different locations count.
                if (a.id != b.id && circle.intersects(label)) {
                    // Qt draws sibling widgets in the order of the parent's child list, later ones
                    // on top. A higher index therefore means that the marker with the covered
                    // label is drawn over the circle reaching into it.
                    const QObjectList stack = below->parent()->children();
                    QVERIFY2(stack.indexOf(above) > stack.indexOf(below),
                             qPrintable(a.name + u" covers "_s + b.name));
                }
            }
        }
    }

    // ---- Sizes ------------------------------------------------------------------------------

    void contentSizes_data()
    {
        QTest::addColumn<qreal>("screenHeight");
        QTest::addColumn<std::optional<qreal>>("available");
        QTest::addColumn<QSizeF>("regionMap");
        QTest::addColumn<QSizeF>("dungeonMap");
        // A = 0.86 h - 92; the region map is A - 48 high, the dungeon map A - 4, at most 720
        // wide, 3:2.
        QTest::newRow("the canvas")
            << 720.0 << std::optional<qreal>() << QSizeF(718.8, 479.2) << QSizeF(720, 480);
        // A is 836.8 here, so a map filling the height would be far wider than 720. The width
        // limit takes over for both maps, and 3:2 then gives a height of 480.
        QTest::newRow("a taller screen: 720 wide")
            << 1080.0 << std::optional<qreal>() << QSizeF(720, 480) << QSizeF(720, 480);
        // The available height replaces A when it is the smaller one: 348 - 48 = 300 gives a width
        // of 450, and 348 - 4 = 344 gives 516.
        QTest::newRow("limited by the dialog")
            << 720.0 << std::optional<qreal>(348) << QSizeF(450, 300) << QSizeF(516, 344);
        // 0.86 * 100 - 92 = -6. The sizes must stop at zero instead of turning negative.
        QTest::newRow("nothing left")
            << 100.0 << std::optional<qreal>() << QSizeF(0, 0) << QSizeF(0, 0);
    }

    void contentSizes()
    {
        QFETCH(qreal, screenHeight);
        QFETCH(std::optional<qreal>, available);
        QFETCH(QSizeF, regionMap);
        QFETCH(QSizeF, dungeonMap);
        const RegionMapSize region = regionMapSize(screenHeight, available);
        // An absolute tolerance is used because the expected size can be 0, where a relative
        // comparison would not accept even a tiny difference.
        QVERIFY2(qAbs(region.map.width() - regionMap.width()) < 1e-6
                     && qAbs(region.map.height() - regionMap.height()) < 1e-6,
                 qPrintable(u"%1 x %2"_s.arg(region.map.width()).arg(region.map.height())));
        QCOMPARE(region.content.width(), region.map.width());
        // The region dialog's content is 44 higher than its map. With the map at A - 48 that makes
        // A - 4 in total, the same height the dungeon map gets for itself.
        QCOMPARE(region.content.height(), region.map.height() + 44);
        const QSizeF dungeon = dungeonMapSize(screenHeight, available);
        QVERIFY2(qAbs(dungeon.width() - dungeonMap.width()) < 1e-6
                     && qAbs(dungeon.height() - dungeonMap.height()) < 1e-6,
                 qPrintable(u"%1 x %2"_s.arg(dungeon.width()).arg(dungeon.height())));
    }

    // ---- The region map dialog --------------------------------------------------------------

    void arrowsOfferPopulatedNeighbours_data()
    {
        // A dash in the left and right columns stands for no arrow; the test maps an empty
        // optional to the same dash so the two can be compared as strings.
        QTest::addColumn<QList<LocationModel>>("locations");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        // The region is set by hand because floorOf() puts every floor on elte. This floor is the
        // only ender location in its row, and a region holding nothing but dungeon floors must not
        // be offered.
        LocationModel enderFloor = floorOf(u"deep"_s, u"keep"_s, 1);
        enderFloor.regionId = u"ender-region"_s;
        const QList<LocationModel> all{place(u"e"_s), place(u"n"_s, u"ender-region"_s),
                                       place(u"m"_s, u"magia-region"_s)};
        QTest::newRow("elte alone")
            << QList<LocationModel>{place(u"e"_s)} << u"elte-region"_s << u"-"_s << u"-"_s;
        QTest::newRow("ender only as a dungeon floor")
            << QList<LocationModel>{place(u"e"_s), enderFloor} << u"elte-region"_s << u"-"_s
            << u"-"_s;
        // Regions stand in the fixed order elte, ender, magia, and the ends do not wrap around:
        // elte has no left neighbour and magia has no right one.
        QTest::newRow("elte to ender") << all << u"elte-region"_s << u"-"_s << u"ender-region"_s;
        QTest::newRow("ender between")
            << all << u"ender-region"_s << u"elte-region"_s << u"magia-region"_s;
        QTest::newRow("magia has no right")
            << all << u"magia-region"_s << u"ender-region"_s << u"-"_s;
        QTest::newRow("unknown region: elte picture, no arrows")
            << all << u"far-region"_s << u"-"_s << u"-"_s;
    }

    void arrowsOfferPopulatedNeighbours()
    {
        QFETCH(QList<LocationModel>, locations);
        QFETCH(QString, region);
        QFETCH(QString, left);
        QFETCH(QString, right);
        Canvas canvas;
        auto *dialog =
            canvas.open(new LocationMapDialog({.regionId = region, .locations = locations}, {}));
        QCOMPARE(dialog->leftRegionId().value_or(u"-"_s), left);
        QCOMPARE(dialog->rightRegionId().value_or(u"-"_s), right);
        // Both arrows are found whether or not they are offered; what changes is their visibility.
        // That is why the test asks isVisible() and not whether the widget exists.
        auto *leftArrow = dialog->findChild<QAbstractButton *>(u"location-map-arrow-left"_s);
        auto *rightArrow = dialog->findChild<QAbstractButton *>(u"location-map-arrow-right"_s);
        QCOMPARE(leftArrow->isVisible(), left != u"-");
        QCOMPARE(rightArrow->isVisible(), right != u"-");
        if (region == u"far-region") {
            QCOMPARE(regionMapAsset(region), kElteMap);
        }
    }

    void arrowsSwitchTheRegionAndItsName()
    {
        Canvas canvas;
        // This location names its own region, while nor-village leaves the name empty. The two
        // regions thus exercise both sources of the heading: a name carried by a location, and the
        // built-in one.
        LocationModel capital = place(u"ender-royal-capital"_s, u"ender-region"_s);
        capital.regionName = u"王都のある地方"_s;
        const QList<LocationModel> locations{place(u"nor-village"_s), capital};
        // The region name handed in with the inputs appears in none of the expected texts, so it
        // does not override the built-in name of elte.
        auto *dialog = canvas.open(new LocationMapDialog(
            {.regionId = u"elte-region"_s, .regionName = u"ここ"_s, .locations = locations}, {}));
        auto *name = dialog->findChild<toolkit::TextLabel *>(u"location-map-region-name"_s);
        // No location of elte names its region: the built-in name.
        QCOMPARE(name->text(), u"エルテ地方"_s);
        QCOMPARE(dialog->accessibleName(), u"エルテ地方のマップ"_s);
        QVERIFY(markerFor(dialog, u"nor-village"_s));
        QVERIFY(!markerFor(dialog, u"ender-royal-capital"_s));

        QTest::mouseClick(dialog->findChild<QAbstractButton *>(u"location-map-arrow-right"_s),
                          Qt::LeftButton);
        QCOMPARE(dialog->displayedRegionId(), u"ender-region"_s);
        QCOMPARE(name->text(), u"王都のある地方"_s);
        QCOMPARE(dialog->accessibleName(), u"王都のある地方のマップ"_s);
        // Widgets released with deleteLater() remain children until their deferred-delete event is
        // handled, and the test runs no event loop that would do so. Without this line the lookup
        // below could still find a marker of the region just left.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!markerFor(dialog, u"nor-village"_s));
        QVERIFY(markerFor(dialog, u"ender-royal-capital"_s));

        // New inputs from the session keep the displayed region.
        dialog->setInputs({.regionId = u"elte-region"_s, .locations = locations});
        QCOMPARE(dialog->displayedRegionId(), u"ender-region"_s);
        // A region without a picture is not switched to.
        dialog->switchRegion(u"far-region"_s);
        QCOMPARE(dialog->displayedRegionId(), u"ender-region"_s);
    }

    void markersTappableOnlyForNeighboursWhileTravelIsEnabled_data()
    {
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<bool>("travelEnabled");
        QTest::addColumn<QStringList>("tappable");
        QTest::newRow("neighbours of the current location")
            << std::optional<QString>(u"here"_s) << true << QStringList{u"next"_s};
        QTest::newRow("travel disabled")
            << std::optional<QString>(u"here"_s) << false << QStringList{};
        QTest::newRow("no current location") << std::optional<QString>() << true << QStringList{};
    }

    void markersTappableOnlyForNeighboursWhileTravelIsEnabled()
    {
        QFETCH(std::optional<QString>, current);
        QFETCH(bool, travelEnabled);
        QFETCH(QStringList, tappable);
        Canvas canvas;
        QList<QString> selected;
        const QList<LocationModel> locations{place(u"here"_s), place(u"next"_s), place(u"far"_s)};
        // The neighbour list is empty when there is no current location, so in that row the dialog
        // has nothing to enable even though travel is on.
        auto *dialog = canvas.open(new LocationMapDialog(
            {.regionId = u"elte-region"_s,
             .locations = locations,
             .currentLocationId = current,
             .neighbourIds = current ? QStringList{u"next"_s} : QStringList{},
             .travelEnabled = travelEnabled},
            [&selected](const LocationModel &location) { selected << location.id; }));
        for (const LocationModel &location : locations) {
            LocationMapMarker *marker = markerFor(dialog, location.id);
            QVERIFY(marker);
            // Comparing an empty optional with an id gives false, so without a current location no
            // marker is expected to be current.
            const bool isCurrent = current == location.id;
            const bool enabled = tappable.contains(location.id);
            QCOMPARE(marker->accessibleName(), location.id);
            QCOMPARE(marker->isEnabled(), enabled);
            QCOMPARE(marker->isCurrent(), isCurrent);
            // The condition reads as (isCurrent || enabled). The current marker cannot be tapped
            // but is still drawn at full strength; the faded look is for places that cannot be
            // reached now.
            QCOMPARE(marker->icon()->iconOpacity(), isCurrent || enabled ? 1.0 : 0.5);
            QCOMPARE(marker->icon()->fillColor(), LocationMapMarkerIcon::fillFor(isCurrent));
            // A marker has either the current icon or the plain shape, never both; the two checks
            // test for opposite results.
            QCOMPARE(bool(marker->findChild<QWidget *>(u"location-map-marker-current-icon-"_s
                                                       + location.id)),
                     isCurrent);
            QCOMPARE(
                bool(marker->findChild<QWidget *>(u"location-map-marker-shape-"_s + location.id)),
                !isCurrent);
            QVERIFY(marker->findChild<QWidget *>(u"location-map-marker-label-"_s + location.id));
            // A press on the label does nothing; one on the circle selects.
            QTest::mouseClick(marker, Qt::LeftButton, {}, marker->label()->geometry().center());
            QVERIFY(selected.isEmpty());
            // The position is given explicitly because the marker widget spans label and circle,
            // and a click without a position would go to the centre of the whole widget.
            QTest::mouseClick(marker, Qt::LeftButton, {}, marker->circleRect().center());
            QCOMPARE(selected, enabled ? QList<QString>{location.id} : QList<QString>{});
            // Cleared for every location so that a selection made through one marker cannot be
            // mistaken for one made by the next.
            selected.clear();
        }
    }

    void markersFollowTheSessionInPlace()
    {
        Canvas canvas;
        const QList<LocationModel> locations{place(u"here"_s), place(u"next"_s), place(u"far"_s)};
        // One set of inputs is kept, changed field by field and handed over whole each time, the
        // way setInputs() expects it: what is not changed here has to stay as it was in the
        // dialog.
        LocationMapDialog::Inputs inputs{.regionId = u"elte-region"_s,
                                         .locations = locations,
                                         .currentLocationId = u"here"_s,
                                         .neighbourIds = {u"next"_s},
                                         .travelEnabled = true};
        auto *dialog = canvas.open(new LocationMapDialog(inputs, {}));
        LocationMapMarker *next = markerFor(dialog, u"next"_s);
        LocationMapMarker *here = markerFor(dialog, u"here"_s);
        next->setFocus();
        QVERIFY(next->isEnabled());

        // The connection drops: the same markers, disabled; focus and place stay.
        const QRect placed = next->geometry();
        inputs.travelEnabled = false;
        dialog->setInputs(inputs);
        // Compares pointers, not names. A rebuilt marker would carry the same object name but be
        // another widget, and would lose anything tied to the old one, such as keyboard focus.
        QCOMPARE(markerFor(dialog, u"next"_s), next);
        QVERIFY(!next->isEnabled());
        QCOMPARE(next->geometry(), placed);
        // The player moved on: the current marker changes in place.
        inputs.travelEnabled = true;
        inputs.currentLocationId = u"next"_s;
        inputs.neighbourIds = {u"here"_s, u"far"_s};
        dialog->setInputs(inputs);
        QCOMPARE(markerFor(dialog, u"next"_s), next);
        QCOMPARE(markerFor(dialog, u"here"_s), here);
        QVERIFY(next->isCurrent());
        // The icon is looked up inside the kept marker, which shows that its content was exchanged
        // while the marker itself stayed the same.
        QVERIFY(next->findChild<QWidget *>(u"location-map-marker-current-icon-next"_s));
        QVERIFY(!here->isCurrent());
        QVERIFY(here->isEnabled());
        // A location gone from the list takes its marker with it.
        inputs.locations.removeLast();
        dialog->setInputs(inputs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The canvas's own list and the widget tree are checked separately. The id far is still
        // among the neighbours at this point, so a neighbour id without a location must not
        // produce a marker.
        QCOMPARE(dialog->canvas()->markers().size(), 2);
        QVERIFY(!dialog->findChild<LocationMapMarker *>(u"location-map-marker-far"_s));
    }

    // ---- The dungeon map --------------------------------------------------------------------

    void dungeonConnectors_data()
    {
        QTest::addColumn<int>("floors");
        QTest::addColumn<int>("height");
        QTest::addColumn<qreal>("glyph");
        QTest::newRow("2 floors") << 2 << 42 << 20.0;
        QTest::newRow("3 floors: compact") << 3 << 20 << 16.0;
    }

    void dungeonConnectors()
    {
        QFETCH(int, floors);
        QFETCH(int, height);
        QFETCH(qreal, glyph);
        Canvas canvas;
        QList<LocationModel> chain;
        for (int i = 1; i <= floors; ++i) {
            // Floor numbers start at 1. The names get 2, 4 and 0 extra characters for floors 1, 2
            // and 3, so the nodes differ in width and a column that merely centred them would fail
            // the axis check below.
            LocationModel floor = floorOf(u"f%1"_s.arg(i), u"ruins"_s, i);
            // Names of different lengths, and a chevron on the tappable floor.
            floor.name = u"地下%1階"_s.arg(i) + QString(2 * (i % 3), u'廊');
            chain << floor;
        }
        auto *dialog = canvas.open(new DungeonMapDialog({.name = u"古代遺跡"_s,
                                                         .floors = chain,
                                                         .currentLocationId = u"f1"_s,
                                                         .neighbourIds = {u"f2"_s},
                                                         .travelEnabled = true},
                                                        {}));
        QCOMPARE(dialog->accessibleName(), u"古代遺跡のマップ"_s);
        QCOMPARE(dialog->nodes().size(), floors);
        // Connectors exist only between floors, so there is one fewer than there are nodes; the
        // loop below leaves early on the last floor for the same reason.
        QCOMPARE(dialog->connectors().size(), floors - 1);
        for (DungeonFloorConnector *connector : dialog->connectors()) {
            QCOMPARE(connector->height(), height);
            QCOMPARE(connector->glyphSize(), glyph);
        }
        // Floors run down the map in order, each connector between its two floors, and every
        // marker circle and connector on one vertical axis.
        const auto axisOf = [](const QWidget *part, const QRect &inside) {
            // Adds the widget's position to that of the part inside it. Dividing by 2.0 keeps half
            // pixels, so a connector and a circle of odd and even widths are not rounded onto the
            // same axis by accident.
            return part->x() + inside.x() + inside.width() / 2.0;
        };
        const qreal axis =
            axisOf(dialog->nodes().first(), dialog->nodes().first()->icon()->geometry());
        for (int i = 0; i < floors; ++i) {
            const DungeonFloorNode *node = dialog->nodes().at(i);
            QCOMPARE(axisOf(node, node->icon()->geometry()), axis);
            if (i + 1 == floors) {
                break;
            }
            const DungeonFloorConnector *connector = dialog->connectors().at(i);
            QCOMPARE(axisOf(connector, connector->rect()), axis);
            // QRect::bottom() is the last row inside the rectangle, top + height - 1. Parts that
            // touch without a gap therefore pass this strict comparison, and an overlap of one
            // pixel fails it.
            QVERIFY(node->geometry().bottom() < connector->geometry().top());
            QVERIFY(connector->geometry().bottom() < dialog->nodes().at(i + 1)->geometry().top());
        }
    }

    void dungeonColumnStandsOnOneAxis()
    {
        // Nodes 200, 120 and 260 wide with 20 px connectors, markers 50 wide, in a 720x480 map
        // whose column takes at most 240: the widest node is cut to 240 and centred, the
        // others start with it, the connectors stand under the circles.
        const QList<QRectF> rects = dungeonColumnGeometry({{QSizeF(200, 58), false},
                                                           {QSizeF(20, 42), true},
                                                           {QSizeF(120, 58), false},
                                                           {QSizeF(20, 42), true},
                                                           {QSizeF(260, 58), false}},
                                                          50, QSizeF(720, 480), 240);
        // Heights add up to 3 * 58 + 2 * 42 = 258, so the column starts at (480 - 258) / 2 = 111.
        // The widest node, cut to 240, starts at (720 - 240) / 2 = 240. The circles are centred at
        // 240 + 25 = 265, which puts a connector 20 wide at 255.
        const QList<QRectF> expected{QRectF(240, 111, 200, 58), QRectF(255, 169, 20, 42),
                                     QRectF(240, 211, 120, 58), QRectF(255, 269, 20, 42),
                                     QRectF(240, 311, 240, 58)};
        QCOMPARE(rects, expected);
    }

    void dungeonFloorsTappable()
    {
        Canvas canvas;
        QList<QString> selected;
        const QList<LocationModel> chain{floorOf(u"f1"_s, u"ruins"_s, 1),
                                         floorOf(u"f2"_s, u"ruins"_s, 2),
                                         floorOf(u"f3"_s, u"ruins"_s, 3)};
        // The current floor is listed among the neighbours too: still not tappable.
        DungeonMapDialog::Inputs inputs{.name = u"遺跡"_s,
                                        .floors = chain,
                                        .currentLocationId = u"f2"_s,
                                        .neighbourIds = {u"f1"_s, u"f2"_s},
                                        .travelEnabled = true};
        auto *dialog = canvas.open(new DungeonMapDialog(
            inputs, [&selected](const LocationModel &floor) { selected << floor.id; }));
        // Looks the node up anew on each call, so the checks after setInputs() do not depend on a
        // node being kept.
        const auto node = [&](const QString &id) {
            return dialog->findChild<DungeonFloorNode *>(u"dungeon-map-marker-"_s + id);
        };
        QVERIFY(node(u"f1"_s)->isEnabled());
        QVERIFY(!node(u"f2"_s)->isEnabled());
        QVERIFY(!node(u"f3"_s)->isEnabled());
        // The current floor is disabled but not faded. An unreachable floor is drawn at 0.62 here,
        // where the region map uses 0.5.
        QCOMPARE(node(u"f2"_s)->icon()->iconOpacity(), 1.0);
        QCOMPARE(node(u"f3"_s)->icon()->iconOpacity(), 0.62);
        QCOMPARE(node(u"f1"_s)->accessibleName(), u"f1"_s);
        QVERIFY(dialog->findChild<QWidget *>(u"dungeon-map-marker-label-f3"_s));
        QVERIFY(dialog->findChild<QWidget *>(u"dungeon-map-marker-current-icon-f2"_s));
        for (const QString &id : {u"f1"_s, u"f2"_s, u"f3"_s}) {
            // No position is given, so the click goes to the centre of the node. Unlike on the
            // region map, the test does not have to aim at the circle.
            QTest::mouseClick(node(id), Qt::LeftButton);
        }
        QCOMPARE(selected, QList<QString>{u"f1"_s});

        // Travel disabled (the connection went): nothing tappable any more.
        inputs.travelEnabled = false;
        dialog->setInputs(inputs);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!node(u"f1"_s)->isEnabled());
    }

    void dungeonFloorsSortedLowestFirst()
    {
        // The floors are listed out of order, mixed with the dungeon's own location, which has no
        // parent id, and a floor of another dungeon. Both must be left out, and the rest ordered
        // by floor number.
        const QList<LocationModel> locations{
            floorOf(u"b3"_s, u"ruins"_s, 3), place(u"ruins"_s), floorOf(u"b1"_s, u"ruins"_s, 1),
            floorOf(u"x1"_s, u"other"_s, 1), floorOf(u"b2"_s, u"ruins"_s, 2)};
        QStringList ids;
        for (const LocationModel &floor : dungeonFloors(u"ruins"_s, locations)) {
            ids << floor.id;
        }
        QCOMPARE(ids, (QStringList{u"b1"_s, u"b2"_s, u"b3"_s}));
    }

    // ---- Targets ----------------------------------------------------------------------------

    void targetLabels_data()
    {
        QTest::addColumn<TargetModel>("target");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("unavailable");
        QTest::addColumn<QString>("icon");
        // The icon expected for target types without a picture of their own. Taking it from the
        // theme keeps these rows valid if that asset is changed.
        const QString other = theme::home::travel::kOtherTargetIconAsset.toString();
        QTest::newRow("travel") << targetOf(u"t"_s, u"location"_s, u"travel"_s) << u"移動"_s
                                << u"現在利用できません"_s << other;
        QTest::newRow("dialogue") << targetOf(u"t"_s, u"npc"_s, u"dialogue"_s) << u"会話"_s
                                  << u"現在利用できません"_s << other;
        // Battle is the one activity here whose unavailable text differs from the common one. The
        // icon follows the type monster, not the activity.
        QTest::newRow("battle, icon by type")
            << targetOf(u"t"_s, u"monster"_s, u"battle"_s) << u"戦闘"_s << u"モンスター出現待ち"_s
            << u"assets/images/actions/monster.png"_s;
        QTest::newRow("shop") << targetOf(u"t"_s, u"shop"_s, u"shop"_s) << u"買い物"_s
                              << u"現在利用できません"_s << other;
        QTest::newRow("market") << targetOf(u"t"_s, u"bazaar"_s, u"market"_s) << u"バザー"_s
                                << u"現在利用できません"_s << other;
        QTest::newRow("collection")
            << targetOf(u"t"_s, u"collection"_s, u"collection"_s) << u"収集"_s
            << u"現在利用できません"_s << u"assets/images/actions/collectionGathering.png"_s;
        QTest::newRow("chest") << targetOf(u"t"_s, u"chest"_s, u"chest"_s) << u"宝箱"_s
                               << u"現在利用できません"_s << u"assets/images/actions/chest.png"_s;
        // An activity without a label is shown under its raw name, so a new kind sent by the
        // server still gets some text.
        QTest::newRow("any other: itself") << targetOf(u"t"_s, u"pond"_s, u"fishing"_s)
                                           << u"fishing"_s << u"現在利用できません"_s << other;
    }

    void targetLabels()
    {
        QFETCH(TargetModel, target);
        QFETCH(QString, label);
        QFETCH(QString, unavailable);
        QFETCH(QString, icon);
        QCOMPARE(activityLabel(target.activityType), label);
        // The targets in these rows are marked available, yet the text is still returned: the
        // function only chooses the wording, and its caller decides whether to show it.
        QCOMPARE(unavailableTargetLabel(target), unavailable);
        QCOMPARE(targetIconAsset(target), icon);
    }

    void listingRules()
    {
        // Bear, herbs and box are unavailable and must vanish from the list, while the shop is
        // unavailable too but stays with a notice. The others are expected in the order given.
        const QList<TargetModel> targets{
            targetOf(u"wolf"_s, u"monster"_s, u"battle"_s, true, u"sl-wolf"_s),
            targetOf(u"bear"_s, u"monster"_s, u"battle"_s, false),
            targetOf(u"herbs"_s, u"collection"_s, u"collection"_s, false),
            targetOf(u"box"_s, u"chest"_s, u"chest"_s, false),
            targetOf(u"shop"_s, u"shop"_s, u"shop"_s, false),
            targetOf(u"inn"_s, u"npc"_s, u"dialogue"_s, true, u"sl-inn"_s),
        };
        struct Expected
        {
            QString id;
            QString subtitle;
            TargetCardEnd end;
            bool current;
            bool enabled;
        };
        // A failing QCOMPARE returns from this lambda only, so the second call below still runs.
        // The sizes are compared first because the loop indexes both lists.
        const auto check = [&](const std::optional<QString> &current, bool travelEnabled,
                               const QList<Expected> &expected) {
            const QList<SubLocationTargetCard> cards =
                subLocationTargetCards(targets, current, travelEnabled);
            QCOMPARE(cards.size(), expected.size());
            for (qsizetype i = 0; i < cards.size(); ++i) {
                QCOMPARE(cards.at(i).target.id, expected.at(i).id);
                QCOMPARE(cards.at(i).subtitle, expected.at(i).subtitle);
                QCOMPARE(cards.at(i).end, expected.at(i).end);
                QCOMPARE(cards.at(i).current, expected.at(i).current);
                QCOMPARE(cards.at(i).enabled, expected.at(i).enabled);
            }
        };
        // The inn is available but is where the player already stands, so it is marked as current
        // and cannot be chosen. The wolf is available, elsewhere and travel is on, which makes it
        // the one enabled card.
        check(u"sl-inn"_s, true,
              {{u"wolf"_s, u"戦闘"_s, TargetCardEnd::chevron, false, true},
               {u"shop"_s, u"現在利用できません"_s, TargetCardEnd::unavailable, false, false},
               {u"inn"_s, u"会話"_s, TargetCardEnd::currentLocation, true, false}});
        // With travel off no card is enabled, but the wolf and the inn keep their chevron: the end
        // of a card depends on availability and the current place, not on whether travel is
        // allowed.
        check(std::nullopt, false,
              {{u"wolf"_s, u"戦闘"_s, TargetCardEnd::chevron, false, false},
               {u"shop"_s, u"現在利用できません"_s, TargetCardEnd::unavailable, false, false},
               {u"inn"_s, u"会話"_s, TargetCardEnd::chevron, false, false}});
    }
};

// Supplies main() with the application object that the widgets need. The class is declared in this
// source file, so its generated meta-object code has to be included after it.
QTEST_MAIN(tst_LocationMap)
#include "tst_location_map.moc"
