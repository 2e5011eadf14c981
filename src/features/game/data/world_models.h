#pragma once

// The game world as the server describes it: locations with their targets, map position and
// announcements, and the sub-locations (rooms entered from a target) with their NPC,
// resource collection point and treasure chest.
//
// Some keys are read only to validate them (a location's "description", a collection point's
// "stock_quantity" and so on): their value is not kept, but a value of the wrong kind still
// makes the record unreadable.

#include "features/game/data/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A location's point on its region map, as fractions (0.0 to 1.0) of the map's width and
// height.
struct LocationMapPositionModel
{
    double x = 0;
    double y = 0;

    static LocationMapPositionModel fromJson(const Json &object);
};

// Something the player can go to from a location: a monster, a collection point, a chest,
// another location. The screens compare `targetType` with "monster", "collection" and "chest".
struct TargetModel
{
    QString id;
    QString name;
    QString targetType;
    QString activityType;
    QString subLocationId;
    std::optional<QString> destinationLocationId;
    bool available = true;

    static TargetModel fromJson(const Json &object);
};

// A notice delivered with a location; `id` keys its read state.
struct AnnouncementModel
{
    QString id;
    QString title;
    QString body;

    static AnnouncementModel fromJson(const Json &object);
};

struct LocationModel
{
    QString id;
    QString name;
    QList<TargetModel> targets;
    QString regionId = QStringLiteral("elte-region");
    QString regionName = QString::fromUtf16(u"エルテ地方");
    QStringList neighborLocationIds;  // locations reachable directly
    std::optional<LocationMapPositionModel> mapPosition;
    // A dungeon floor is a location of its own whose parent holds the dungeon.
    std::optional<QString> dungeonParentLocationId;
    qint64 dungeonFloorNumber = 0;  // orders the floors of one dungeon
    QList<AnnouncementModel> announcements;

    // Every entry of "targets" must be an object; "description" (a required text) and
    // "member_count" (an integer) are validated.
    static LocationModel fromJson(const Json &object);

    bool isDungeon() const
    {
        return dungeonParentLocationId && !dungeonParentLocationId->isEmpty();
    }
};

// An entry of an NPC's menu; the NPC window looks for the entry "talk".
struct NPCMenuItemModel
{
    QString id;
    bool enabled = true;

    static NPCMenuItemModel fromJson(const Json &object);
};

struct NPCModel
{
    QString id;
    QString name;
    QString imageId;
    QStringList dialogue;  // the NPC's own lines, in order
    QList<NPCMenuItemModel> menu;
    QStringList questIds;

    static NPCModel fromJson(const Json &object);
};

// A resource collection point.
struct CollectionPointModel
{
    QString id;
    QString name;
    QString skillId;  // the collection skill it needs
    QString skillName;
    QString requiredToolSkillId;  // the skill whose tool must be equipped
    qint64 skillLevel = 0;
    qint64 difficulty = 1;
    qint64 remainingQuantity = 0;
    bool available = false;

    static CollectionPointModel fromJson(const Json &object);
};

// A treasure chest.
struct ChestPointModel
{
    QString id;
    QString name;
    QString unlockingSkillId;
    QString unlockingSkillName;
    qint64 unlockingSkillLevel = 0;
    qint64 remainingQuantity = 0;
    bool available = false;

    static ChestPointModel fromJson(const Json &object);
};

// A room entered from a target of a location. The client compares `activityType` with
// "battle", "shop" and "market". A changed collection point or chest is a new record built
// from this one's fields.
struct SubLocationModel
{
    QString id;
    QString locationId;
    QString targetId;  // the target through which it is entered
    QString name;
    QString activityType;
    bool available = true;
    QString backgroundId;
    std::optional<NPCModel> npc;
    std::optional<CollectionPointModel> collection;
    std::optional<ChestPointModel> chest;

    static SubLocationModel fromJson(const Json &object);
};
