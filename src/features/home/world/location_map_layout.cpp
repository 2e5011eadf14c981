/*
 * Works out what a region map or a dungeon map shows and where, as plain functions of their
 * arguments and two constant tables, one of regions and one of marker points. For a region map,
 * the list from displayedMapLocations supplies the index and count for locationMapPointFor; its
 * fractions become pixels through mapLabelLeft and mapLabelBaseTop, and mapMarkerTopPositions then
 * moves the labels apart. Both size functions start from one shared height budget, and
 * dungeonColumnGeometry stacks the nodes of the floors that dungeonFloors has put in order. No
 * result is kept between calls.
 */
#include "features/home/world/location_map_layout.h"

#include "features/home/kit/home_theme.h"
#include "features/home/world/world_theme.h"

#include <algorithm>
#include <cmath>

namespace home {

namespace {

namespace m = theme::home::map;

const QString kElteMap = QStringLiteral("assets/images/locations/elteRegionMapExpanded.png");
const QString kEnderMap = QStringLiteral("assets/images/locations/enderRegionMap.png");
const QString kMagiaMap = QStringLiteral("assets/images/locations/magiaRegionMap.png");

// The neighbour ids form a chain, elte-region to ender-region to magia-region, and the right of
// one row is answered by the left of the next. A new region has to be linked from both sides to
// keep that.
const QList<MapRegion> &regions()
{
    static const QList<MapRegion> table{
        {QStringLiteral("elte-region"), kElteMap, QStringLiteral("エルテ地方"), std::nullopt,
         QStringLiteral("ender-region")},
        {QStringLiteral("ender-region"), kEnderMap, QStringLiteral("エンダー地方"),
         QStringLiteral("elte-region"), QStringLiteral("magia-region")},
        {QStringLiteral("magia-region"), kMagiaMap, QStringLiteral("マギア地方"),
         QStringLiteral("ender-region"), std::nullopt},
    };
    return table;
}

// Marker points of locations that the server sends without a place.
const QHash<QString, QPointF> &builtInPoints()
{
    // The points are fractions of the map's width and height: on a canvas of 600 by 400, {0.12,
    // 0.42} is the point (72, 168).
    static const QHash<QString, QPointF> table{
        {QStringLiteral("nor-village"), {0.12, 0.42}},
        {QStringLiteral("anmai-forest"), {0.3, 0.36}},
        {QStringLiteral("elter-highland"), {0.53, 0.37}},
        {QStringLiteral("elte-ruins"), {0.56, 0.14}},
        {QStringLiteral("belga-forest"), {0.4, 0.7}},
        {QStringLiteral("sande-town"), {0.58, 0.67}},
        {QStringLiteral("emis-mountain-range"), {0.75, 0.36}},
        {QStringLiteral("hilla-wasteland"), {0.75, 0.64}},
        {QStringLiteral("north-mai-plains"), {0.91, 0.36}},
        {QStringLiteral("south-mai-plains"), {0.91, 0.6}},
        {QStringLiteral("melun-forest"), {0.08, 0.34}},
        {QStringLiteral("west-aasia-plains"), {0.3, 0.3}},
        {QStringLiteral("east-aasia-plains"), {0.54, 0.3}},
        {QStringLiteral("molni-highlands"), {0.88, 0.25}},
        {QStringLiteral("ender-royal-capital"), {0.51, 0.48}},
        {QStringLiteral("north-masia-forest"), {0.71, 0.44}},
        {QStringLiteral("halni-village"), {0.89, 0.45}},
        {QStringLiteral("salude-coast"), {0.47, 0.68}},
        {QStringLiteral("south-masia-forest"), {0.69, 0.66}},
        {QStringLiteral("excet-wasteland"), {0.88, 0.68}},
        {QStringLiteral("walter-coast"), {0.58, 0.86}},
        {QStringLiteral("kinina-reef"), {0.82, 0.86}},
    };
    return table;
}

// Takes just the size from the label; its own left and natural top are ignored in favour of the
// arguments, so that candidate places can be tried.
QRectF labelRect(qreal left, qreal top, const MapLabelBox &label)
{
    return QRectF(left, top, label.width, label.height);
}

}  // namespace

// The pointer leads into the static table, so it stays valid after the call and the caller must
// not delete it.
const MapRegion *builtInMapRegion(const QString &regionId)
{
    for (const MapRegion &region : regions()) {
        if (region.id == regionId) {
            return &region;
        }
    }
    return nullptr;
}

QString regionMapAsset(const QString &regionId)
{
    const MapRegion *region = builtInMapRegion(regionId);
    return region != nullptr ? region->mapAsset : kElteMap;
}

std::optional<QString> availableMapRegion(const std::optional<QString> &regionId,
                                          const QList<LocationModel> &locations)
{
    // The test for a missing id comes first because the lookup dereferences it.
    if (!regionId || builtInMapRegion(*regionId) == nullptr) {
        return std::nullopt;
    }
    // An empty list gives false, so a known region without locations yields none as well.
    const bool populated =
        std::any_of(locations.cbegin(), locations.cend(), [&](const LocationModel &location) {
            return !location.isDungeon() && location.regionId == *regionId;
        });
    return populated ? regionId : std::nullopt;
}

QList<LocationModel> displayedMapLocations(const QString &regionId,
                                           const QList<LocationModel> &locations)
{
    QList<LocationModel> shown;
    for (const LocationModel &location : locations) {
        // The same test as in availableMapRegion, so a region accepted there has at least one
        // entry here for the same list.
        if (!location.isDungeon() && location.regionId == regionId) {
            shown.append(location);
        }
    }
    return shown;
}

QString displayedMapRegionName(const QString &regionId, const QList<LocationModel> &locations,
                               const QString &fallbackName)
{
    // Dungeon floors are not skipped here, so a floor's region name counts too. A location with an
    // empty name is passed over and the search goes on.
    for (const LocationModel &location : locations) {
        if (location.regionId == regionId && !location.regionName.isEmpty()) {
            return location.regionName;
        }
    }
    if (const MapRegion *region = builtInMapRegion(regionId)) {
        return region->name;
    }
    return fallbackName;
}

// The order of the tests is the order of precedence. The two edge exceptions override even the
// server's place, but just on the neighbouring picture: on the ender map melun-forest goes on to
// the later steps and, without a server place, gets {0.08, 0.34} from the table.
QPointF locationMapPointFor(const LocationModel &location, int index, int count,
                            const QString &mapAsset)
{
    // The two locations at the edge where two region maps meet keep their place on the map
    // that shows them from the side.
    if (location.id == u"melun-forest" && mapAsset == kElteMap) {
        return {0.97, 0.42};
    }
    if (location.id == u"south-mai-plains" && mapAsset == kEnderMap) {
        return {0.03, 0.42};
    }
    if (location.mapPosition) {
        return {location.mapPosition->x, location.mapPosition->y};
    }
    if (const auto it = builtInPoints().constFind(location.id); it != builtInPoints().cend()) {
        return *it;
    }
    // A single location would otherwise divide by zero; it lands at the left end of the row. With
    // five locations the divisor is 4, so index 2 stands half way along the spread.
    const int divisor = count < 2 ? 1 : count - 1;
    return {m::kSpreadLeft + m::kSpreadWidth * index / divisor, m::kSpreadY};
}

qreal mapLabelLeft(qreal canvasWidth, qreal x, qreal labelWidth)
{
    // std::clamp needs an upper bound not below the lower one, hence the inner maximum: a label
    // wider than the canvas starts at 0. On a canvas of 600, a label 100 wide at x 0.97 would
    // start at 532 and is held at 500.
    return std::clamp(canvasWidth * x - labelWidth / 2, 0.0,
                      std::max(0.0, canvasWidth - labelWidth));
}

qreal mapMarkerTop(const QString &locationId, qreal canvasHeight, qreal y)
{
    const qreal top = canvasHeight * y - m::kMarkerPointRaise;
    // The extra raise goes by the id alone, wherever the point came from, and reaches the label
    // too because mapLabelBaseTop builds on this value.
    return locationId == u"belga-forest" ? top - m::kBelgaForestRaise : top;
}

qreal mapLabelBaseTop(const QString &locationId, qreal canvasHeight, qreal y)
{
    // mapMarkerTopPositions takes the same two distances off again, so a label that keeps its
    // natural place gives back the marker top computed above.
    return mapMarkerTop(locationId, canvasHeight, y) + m::kMarkerSize + m::kMarkerLabelGap;
}

QRectF mapMarkerCircle(const MapLabelBox &label, qreal labelTop)
{
    // Centred on the label box rather than on the map point, so a label held inside the canvas
    // edge takes its circle with it.
    return QRectF(label.left + (label.width - m::kMarkerSize) / 2,
                  labelTop - m::kMarkerSize - m::kMarkerLabelGap, m::kMarkerSize, m::kMarkerSize);
}

bool mapLabelsCollide(const QRectF &a, const QRectF &b)
{
    // The pad counts once between two boxes, not once for each. They collide when the gap is
    // smaller than the pad both across and down; a gap of exactly the pad passes.
    const qreal pad = m::kLabelCollisionPad;
    return a.left() < b.left() + b.width() + pad && a.left() + a.width() + pad > b.left()
           && a.top() < b.top() + b.height() + pad && a.top() + a.height() + pad > b.top();
}

QHash<QString, qreal> mapMarkerTopPositions(QList<MapLabelBox> labels, qreal canvasHeight,
                                            const QList<QRectF> &keepClear)
{
    // Sorts the function's own copy. The order decides who gives way: a placed label is not moved
    // again, and later ones search around it. Ties in both keys keep the caller's order.
    std::stable_sort(labels.begin(), labels.end(), [](const MapLabelBox &a, const MapLabelBox &b) {
        if (a.baseTop != b.baseTop) {
            return a.baseTop < b.baseTop;
        }
        return a.left < b.left;
    });
    const qreal markerAboveLabel = m::kMarkerSize + m::kMarkerLabelGap;
    QHash<QString, qreal> tops;
    // Two lists, because overlapping an earlier label rules a place out, while touching an earlier
    // marker merely makes it less wanted.
    QList<QRectF> placedLabels;
    QList<QRectF> placedMarkers;
    const auto collidesWithAny = [](const QRectF &box, const QList<QRectF> &others) {
        return std::any_of(others.cbegin(), others.cend(),
                           [&](const QRectF &other) { return mapLabelsCollide(box, other); });
    };
    for (const MapLabelBox &label : std::as_const(labels)) {
        // On a canvas too short for the label the range shrinks to the minimum top, which keeps
        // the bounds of the clamp in order.
        const qreal highest = std::max(m::kLabelMinTop, canvasHeight - label.height);
        const qreal start = std::clamp(label.baseTop, m::kLabelMinTop, highest);
        // Enough steps to get from any start to either limit: with a step of 4 and a highest top
        // of 380, 95 steps span 380.
        const int steps = int(std::ceil(highest / m::kLabelStep));
        // A label never lies on another label, nor a label or its marker on an area to keep
        // clear; within a short reach the label also keeps off the markers placed before and
        // its marker off their labels.
        const auto readable = [&](qreal top) {
            const QRectF box = labelRect(label.left, top, label);
            const auto touches = [](const QRectF &a, const QList<QRectF> &areas) {
                // Uses plain intersection without the pad, so a box may touch the edge of such an
                // area, and an empty rectangle blocks nothing.
                return std::any_of(areas.cbegin(), areas.cend(),
                                   [&](const QRectF &area) { return a.intersects(area); });
            };
            return !collidesWithAny(box, placedLabels) && !touches(box, keepClear)
                   && !touches(mapMarkerCircle(label, top), keepClear);
        };
        const auto uncovered = [&](qreal top) {
            return !collidesWithAny(labelRect(label.left, top, label), placedMarkers)
                   && !collidesWithAny(mapMarkerCircle(label, top), placedLabels);
        };
        // `nearest` holds the first readable place and `clear` the first that is uncovered as
        // well; the search ends early on `clear`.
        std::optional<qreal> nearest;
        std::optional<qreal> clear;
        for (int j = 0; j <= steps && !clear; ++j) {
            // From a start of 100 with a step of 4 the tops tried are 100, 96, 104, 92, 108 and so
            // on, so at equal distance the upper place wins.
            for (const qreal candidate : {start - m::kLabelStep * j, start + m::kLabelStep * j}) {
                if (candidate < m::kLabelMinTop || candidate > highest || !readable(candidate)) {
                    continue;
                }
                if (!nearest) {
                    nearest = candidate;
                }
                if (m::kLabelStep * j <= m::kLabelClearReach && uncovered(candidate)) {
                    clear = candidate;
                    break;
                }
            }
            // Past the short reach an uncovered place is no longer looked for, so a readable one
            // found so far is enough. Without one the search continues to the limits.
            if (nearest && m::kLabelStep * j >= m::kLabelClearReach) {
                break;
            }
        }
        // The last fallback may overlap something, but the label still gets a place.
        const qreal top = clear.value_or(nearest.value_or(start));
        tops.insert(label.locationId, top - markerAboveLabel);
        // Recorded for the fallback case as well, so that later labels avoid the place really
        // taken.
        placedLabels.append(labelRect(label.left, top, label));
        placedMarkers.append(mapMarkerCircle(label, top));
    }
    return tops;
}

namespace {

qreal availableContentHeight(qreal screenHeight, std::optional<qreal> availableHeight)
{
    qreal height =
        std::max(0.0, screenHeight * m::kAvailableHeightFactor - m::kAvailableHeightReduction);
    // An infinite or NaN limit is ignored and the share of the screen height alone decides.
    if (availableHeight && std::isfinite(*availableHeight)) {
        height = std::min(height, *availableHeight);
    }
    return height;
}

qreal mapWidthFor(qreal mapHeight)
{
    // The width follows from the height, up to the maximum; at 3:2 a height of 300 allows 450.
    return std::isfinite(mapHeight) ? std::min(m::kMaxMapWidth, m::kAspectRatio * mapHeight)
                                    : m::kMaxMapWidth;
}

}  // namespace

RegionMapSize regionMapSize(qreal screenHeight, std::optional<qreal> availableHeight)
{
    const qreal available = availableContentHeight(screenHeight, availableHeight);
    // The band and the gap come off before the width is derived, so that band, gap and map
    // together fit the available height. When nothing is left, the map shrinks to zero size.
    const qreal mapHeight = std::max(0.0, available - m::kRegionBandHeight - m::kMapGap);
    const qreal width = mapWidthFor(mapHeight);
    // The map keeps its 3:2 shape inside the content's width.
    const QSizeF map(width, width / m::kAspectRatio);
    // The gap is reserved above but is not part of the returned content height.
    return {QSizeF(width, m::kRegionBandHeight + map.height()), map};
}

QSizeF dungeonMapSize(qreal screenHeight, std::optional<qreal> availableHeight)
{
    // Same budget as the region map, but with no band to take off.
    const qreal mapHeight =
        std::max(0.0, availableContentHeight(screenHeight, availableHeight) - m::kMapGap);
    const qreal width = mapWidthFor(mapHeight);
    return QSizeF(width, width / m::kAspectRatio);
}

QList<QRectF> dungeonColumnGeometry(const QList<DungeonColumnPart> &parts, qreal markerWidth,
                                    const QSizeF &map, qreal columnWidth)
{
    qreal widest = 0;
    qreal total = 0;
    for (const DungeonColumnPart &part : parts) {
        // Connectors add to the height but do not count for the widest part, since they are placed
        // from the axis.
        if (!part.connector) {
            widest = std::max(widest, std::min(part.size.width(), columnWidth));
        }
        total += part.size.height();
    }
    // The widest node is centred; the others start where it starts, so the circles line up.
    const qreal left = std::round((map.width() - widest) / 2);
    // With a map 600 wide, a widest node of 200 and markers of 40, left is 200 and the axis 220; a
    // connector 10 wide then starts at 215.
    const qreal axis = left + markerWidth / 2;
    // A column higher than the map gets a negative top and extends past both ends about equally.
    qreal top = std::round((map.height() - total) / 2);
    QList<QRectF> rects;
    for (const DungeonColumnPart &part : parts) {
        const qreal width =
            part.connector ? part.size.width() : std::min(part.size.width(), columnWidth);
        const qreal x = part.connector ? std::round(axis - width / 2) : left;
        rects.append(QRectF(x, top, width, part.size.height()));
        // Parts follow each other without a gap; the space between nodes is the height of the
        // connectors.
        top += part.size.height();
    }
    return rects;
}

QList<LocationModel> dungeonFloors(const QString &parentId, const QList<LocationModel> &locations)
{
    QList<LocationModel> floors;
    for (const LocationModel &location : locations) {
        if (location.dungeonParentLocationId == parentId) {
            floors.append(location);
        }
    }
    // Floors with equal numbers keep their order in the list.
    std::stable_sort(floors.begin(), floors.end(),
                     [](const LocationModel &a, const LocationModel &b) {
                         return a.dungeonFloorNumber < b.dungeonFloorNumber;
                     });
    return floors;
}

}  // namespace home
