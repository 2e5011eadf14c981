/*
 * Builds a fixed list of locations in memory. mapPlace() fills one LocationModel with an id, a
 * name, a region and, when given, a map position; mapWorld() calls it for each place and then
 * appends a dungeon floor that points back to its ruin. Nothing is cached or shared, so each call
 * of mapWorld() returns a fresh list that a test may change freely.
 */
#pragma once

// The locations of the three region maps as the server lists them, for the map tests and the
// screen gallery: every location of the built-in marker table with its name, five magia
// places from the server, several of them close together, and one dungeon floor.

#include "features/game/data/world_models.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// Fields not set here keep the defaults of LocationModel. Without `position`, mapPosition is left
// untouched, which is how the elte and ender places differ from the magia ones.
inline LocationModel mapPlace(const QString &id, const QString &name, const QString &region,
                              std::optional<QPointF> position = std::nullopt)
{
    LocationModel location;
    location.id = id;
    location.name = name;
    location.regionId = region;
    location.regionName = QString();
    // The test is on the optional, not on its coordinates, so a position of (0, 0) still counts as
    // given.
    if (position) {
        location.mapPosition = LocationMapPositionModel{position->x(), position->y()};
    }
    return location;
}

inline QList<LocationModel> mapWorld()
{
    // The region ids are written once and reused, since a mistyped id would compile and quietly
    // put its place in a region of its own.
    const QString elte = QStringLiteral("elte-region");
    const QString ender = QStringLiteral("ender-region");
    const QString magia = QStringLiteral("magia-region");
    // The magia positions have both coordinates between 0 and 1. Mist-lake and mist-shore lie 0.10
    // apart in x and 0.02 in y, sage-tower and magia-city 0.10 in both, so moving one of them
    // changes how crowded the map is.
    QList<LocationModel> locations{
        mapPlace(QStringLiteral("nor-village"), QStringLiteral("ノル村"), elte),
        mapPlace(QStringLiteral("anmai-forest"), QStringLiteral("アンマイの森"), elte),
        mapPlace(QStringLiteral("elter-highland"), QStringLiteral("エルター高原"), elte),
        mapPlace(QStringLiteral("elte-ruins"), QStringLiteral("エルテ遺跡"), elte),
        mapPlace(QStringLiteral("belga-forest"), QStringLiteral("ベルガの森"), elte),
        mapPlace(QStringLiteral("sande-town"), QStringLiteral("サンデの町"), elte),
        mapPlace(QStringLiteral("emis-mountain-range"), QStringLiteral("エミス山脈"), elte),
        mapPlace(QStringLiteral("hilla-wasteland"), QStringLiteral("ヒラ荒野"), elte),
        mapPlace(QStringLiteral("north-mai-plains"), QStringLiteral("北マイ平原"), elte),
        mapPlace(QStringLiteral("south-mai-plains"), QStringLiteral("南マイ平原"), elte),
        mapPlace(QStringLiteral("melun-forest"), QStringLiteral("メルンの森"), ender),
        mapPlace(QStringLiteral("west-aasia-plains"), QStringLiteral("西アーシア平原"), ender),
        mapPlace(QStringLiteral("east-aasia-plains"), QStringLiteral("東アーシア平原"), ender),
        mapPlace(QStringLiteral("molni-highlands"), QStringLiteral("モルニ高地"), ender),
        mapPlace(QStringLiteral("ender-royal-capital"), QStringLiteral("エンダー王都"), ender),
        mapPlace(QStringLiteral("north-masia-forest"), QStringLiteral("北マシアの森"), ender),
        mapPlace(QStringLiteral("halni-village"), QStringLiteral("ハルニ村"), ender),
        mapPlace(QStringLiteral("salude-coast"), QStringLiteral("サルーデ海岸"), ender),
        mapPlace(QStringLiteral("south-masia-forest"), QStringLiteral("南マシアの森"), ender),
        mapPlace(QStringLiteral("excet-wasteland"), QStringLiteral("エクセト荒野"), ender),
        mapPlace(QStringLiteral("walter-coast"), QStringLiteral("ワルター海岸"), ender),
        mapPlace(QStringLiteral("kinina-reef"), QStringLiteral("キニナ礁"), ender),
        mapPlace(QStringLiteral("magia-gate"), QStringLiteral("マギアの門"), magia,
                 QPointF(0.18, 0.3)),
        mapPlace(QStringLiteral("mist-lake"), QStringLiteral("霧の湖"), magia, QPointF(0.36, 0.4)),
        mapPlace(QStringLiteral("mist-shore"), QStringLiteral("霧の湖畔"), magia,
                 QPointF(0.46, 0.42)),
        mapPlace(QStringLiteral("sage-tower"), QStringLiteral("賢者の塔"), magia,
                 QPointF(0.6, 0.62)),
        mapPlace(QStringLiteral("star-hill"), QStringLiteral("星見の丘"), magia, QPointF(0.8, 0.3)),
        mapPlace(QStringLiteral("magia-city"), QStringLiteral("魔法都市マギア"), magia,
                 QPointF(0.7, 0.72)),
    };
    LocationModel floor =
        mapPlace(QStringLiteral("elte-ruins-1"), QStringLiteral("エルテ遺跡 地下1階"), elte);
    // Must equal the id of the ruin in the list above, or the floor has no parent there. The floor
    // shares the ruin's region and has no map position.
    floor.dungeonParentLocationId = QStringLiteral("elte-ruins");
    floor.dungeonFloorNumber = 1;
    locations << floor;
    return locations;
}
