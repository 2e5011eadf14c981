/*
 * Builds locations and sub-locations from JSON, along with the targets, announcements, NPCs,
 * collection points and chests inside them. A location pulls in its targets, map position and
 * announcements, and a sub-location its NPC, collection point and chest, each through the fromJson
 * of its own type. Some records are filled by position in a braced list and others member by
 * member, the latter where struct defaults serve as fallbacks or extra keys are checked.
 */
#include "features/game/data/world_models.h"

LocationMapPositionModel LocationMapPositionModel::fromJson(const Json &object)
{
    return {
        reader::numberAsReal(object, "x"),
        reader::numberAsReal(object, "y"),
    };
}

TargetModel TargetModel::fromJson(const Json &object)
{
    // The values are matched to the members by position, so this order must follow the struct. The
    // first five are all QString: two swapped lines would still compile and put each text in the
    // wrong member.
    return {
        reader::requiredText(object, "id"),
        reader::requiredText(object, "name"),
        reader::requiredText(object, "target_type"),
        reader::requiredText(object, "activity_type"),
        reader::text(object, "sub_location_id"),
        reader::optionalText(object, "destination_location_id"),
        reader::flag(object, "available", true),
    };
}

AnnouncementModel AnnouncementModel::fromJson(const Json &object)
{
    // Filled by position, then held in a variable so that the remaining keys can be checked before
    // it is returned.
    AnnouncementModel announcement{
        reader::text(object, "id"),
        reader::text(object, "title"),
        reader::text(object, "body"),
    };
    // Validated only: the dates need not parse.
    reader::text(object, "published_at");
    reader::text(object, "expires_at");
    reader::flag(object, "enabled");
    return announcement;
}

LocationModel LocationModel::fromJson(const Json &object)
{
    LocationModel location;
    location.id = reader::requiredText(object, "id");
    location.name = reader::requiredText(object, "name");
    // Targets use strictList(), where one entry that is not an object fails the location; the
    // announcements below go through the more common list().
    location.targets = reader::strictList<TargetModel>(object, "targets");
    // Validated only.
    reader::requiredText(object, "description");
    reader::integer(object, "member_count");

    // Id and name fall back separately to the struct's default region, so the server has to send
    // both keys for any other region.
    location.regionId = reader::text(object, "region_id", location.regionId);
    location.regionName = reader::text(object, "region_name", location.regionName);
    location.neighborLocationIds = reader::textList(object, "neighbor_location_ids");
    location.mapPosition = reader::nested<LocationMapPositionModel>(object, "map_position");
    // Stays optional here; isDungeon() treats a missing value and "" alike, as no dungeon.
    location.dungeonParentLocationId = reader::optionalText(object, "dungeon_parent_location_id");
    location.dungeonFloorNumber = reader::integer(object, "dungeon_floor_number");
    location.announcements = reader::list<AnnouncementModel>(object, "announcements");
    return location;
}

NPCMenuItemModel NPCMenuItemModel::fromJson(const Json &object)
{
    NPCMenuItemModel item;
    item.id = reader::text(object, "id");
    reader::text(object, "label");  // validated only
    // An entry without "enabled" is usable; the server has to send false to switch it off.
    item.enabled = reader::flag(object, "enabled", true);
    return item;
}

NPCModel NPCModel::fromJson(const Json &object)
{
    // Filled by position. `dialogue` and `questIds` are both string lists, so swapping their lines
    // would compile and show quest ids as speech.
    return {
        reader::text(object, "id"),
        reader::text(object, "name"),
        reader::text(object, "image_id"),
        reader::textList(object, "dialogue"),
        reader::list<NPCMenuItemModel>(object, "menu"),
        reader::textList(object, "quest_ids"),
    };
}

CollectionPointModel CollectionPointModel::fromJson(const Json &object)
{
    CollectionPointModel point;
    point.id = reader::text(object, "id");
    point.name = reader::text(object, "name");
    reader::text(object, "description");  // validated only
    point.skillId = reader::text(object, "skill_id");
    point.skillName = reader::text(object, "skill_name");
    point.requiredToolSkillId = reader::text(object, "required_tool_skill_id");
    point.skillLevel = reader::numberAsInteger(object, "skill_level");
    // The fallback is the initialiser 1, while a missing skill level or remaining quantity gives
    // 0.
    point.difficulty = reader::numberAsInteger(object, "difficulty", point.difficulty);
    point.remainingQuantity = reader::numberAsInteger(object, "remaining_quantity");
    reader::numberAsInteger(object, "stock_quantity");  // validated only
    // No fallback of true here, unlike targets and sub-locations: a point sent without "available"
    // is closed to the player. Chests follow the same rule.
    point.available = reader::flag(object, "available");
    return point;
}

ChestPointModel ChestPointModel::fromJson(const Json &object)
{
    ChestPointModel chest;
    chest.id = reader::text(object, "id");
    chest.name = reader::text(object, "name");
    reader::text(object, "description");  // validated only
    chest.unlockingSkillId = reader::text(object, "unlocking_skill_id");
    chest.unlockingSkillName = reader::text(object, "unlocking_skill_name");
    // The level belongs to the unlocking skill named above. A chest has no difficulty and no tool
    // skill, so it cannot share the collection point's reader.
    chest.unlockingSkillLevel = reader::numberAsInteger(object, "unlocking_skill_level");
    chest.remainingQuantity = reader::numberAsInteger(object, "remaining_quantity");
    reader::numberAsInteger(object, "stock_quantity");  // validated only
    chest.available = reader::flag(object, "available");
    return chest;
}

SubLocationModel SubLocationModel::fromJson(const Json &object)
{
    // Filled by position, with five QString members in a row, so a new member needs its line at
    // the same place as in the struct. NPC, collection point and chest are read independently of
    // each other and of the activity type: a room may have none of them or several, and callers
    // must test each one.
    return {
        reader::requiredText(object, "id"),
        reader::requiredText(object, "location_id"),
        reader::requiredText(object, "target_id"),
        reader::requiredText(object, "name"),
        reader::requiredText(object, "activity_type"),
        reader::flag(object, "available", true),
        reader::text(object, "background_id"),
        reader::nested<NPCModel>(object, "npc"),
        reader::nested<CollectionPointModel>(object, "collection"),
        reader::nested<ChestPointModel>(object, "chest"),
    };
}
