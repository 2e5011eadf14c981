#pragma once

// The rules of the region and dungeon maps that need no widget: the built-in region table,
// which locations a region map shows and under which name, the point of a location on its
// map, the content sizes, the de-overlap of the name labels, and the column of a dungeon's
// floors. The map dialogs (location_map_dialog.h) draw what these compute.

#include "features/game/data/world_models.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace home {

// A region of the built-in table: its map picture, its own name and its neighbours.
struct MapRegion
{
    QString id;
    QString mapAsset;
    QString name;
    std::optional<QString> left;
    std::optional<QString> right;
};

// The region of that id in the built-in table, or none.
const MapRegion *builtInMapRegion(const QString &regionId);
// The map picture of a region; a region outside the table shows the elte picture.
QString regionMapAsset(const QString &regionId);

// The region id when it is in the table and at least one location of the list that is not a
// dungeon floor lies in it; otherwise none.
std::optional<QString> availableMapRegion(const std::optional<QString> &regionId,
                                          const QList<LocationModel> &locations);
// The locations of the list in the region, dungeon floors left out, in list order.
QList<LocationModel> displayedMapLocations(const QString &regionId,
                                           const QList<LocationModel> &locations);
// The region name of the first location in the region that has one, else the built-in name,
// else `fallbackName`.
QString displayedMapRegionName(const QString &regionId, const QList<LocationModel> &locations,
                               const QString &fallbackName);

// Where a location's marker points, in fractions of the map's width and height: two fixed
// exceptions, the server's place, the built-in table, else evenly across the middle row by
// the location's index among the `count` displayed locations.
QPointF locationMapPointFor(const LocationModel &location, int index, int count,
                            const QString &mapAsset);

// The left edge of a label `labelWidth` wide centred on x (a fraction) of a canvas
// `canvasWidth` wide, kept inside the canvas.
qreal mapLabelLeft(qreal canvasWidth, qreal x, qreal labelWidth);
// The marker's top for a point y (a fraction) of a canvas `canvasHeight` high.
qreal mapMarkerTop(const QString &locationId, qreal canvasHeight, qreal y);

// One label of a region map before the de-overlap: its location, left, size and natural top.
struct MapLabelBox
{
    QString locationId;
    qreal left = 0;
    qreal width = 0;
    qreal height = 0;
    qreal baseTop = 0;
};

// The natural top of a location's label: below its marker.
qreal mapLabelBaseTop(const QString &locationId, qreal canvasHeight, qreal y);
// The marker circle above a label that stands at `labelTop`.
QRectF mapMarkerCircle(const MapLabelBox &label, qreal labelTop);

// Whether two labels, each widened by the collision padding, overlap.
bool mapLabelsCollide(const QRectF &a, const QRectF &b);
// The marker tops that keep the labels of a region map apart (location id to marker top), and
// each marker with its label clear of the rectangles of `keepClear` (the region arrows).
// Labels are placed from the highest (then leftmost) natural place down; each takes the
// nearest free top in steps of 4 within [54, canvasHeight - height], the upward one first,
// or keeps its clamped natural top when none is free.
QHash<QString, qreal> mapMarkerTopPositions(QList<MapLabelBox> labels, qreal canvasHeight,
                                            const QList<QRectF> &keepClear = {});

// The size of the region map's content and of its map (the canvas), and of the dungeon map,
// for a canvas height; `availableHeight` is the height the dialog leaves its content, when
// it limits it.
struct RegionMapSize
{
    QSizeF content;
    QSizeF map;
};
RegionMapSize regionMapSize(qreal screenHeight, std::optional<qreal> availableHeight);
QSizeF dungeonMapSize(qreal screenHeight, std::optional<qreal> availableHeight);

// The column of a dungeon map: floor nodes and the connectors between them, top to bottom.
// Every node's marker circle (`markerWidth` at its left) and every connector stand on one
// vertical axis; the column is centred in `map` and takes at most `columnWidth`, a node no
// more than that width. Gives the rectangle of each part, in the order given.
struct DungeonColumnPart
{
    QSizeF size;
    bool connector = false;
};
QList<QRectF> dungeonColumnGeometry(const QList<DungeonColumnPart> &parts, qreal markerWidth,
                                    const QSizeF &map, qreal columnWidth);

// The floors of a dungeon: every location of the list with that parent, lowest floor first.
QList<LocationModel> dungeonFloors(const QString &parentId, const QList<LocationModel> &locations);

}  // namespace home
