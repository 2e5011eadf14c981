/*
 * Builds the records for other players, friend requests, link stones, trades and exchange offers
 * from JSON, and answers two questions about a running trade. Each fromJson starts from a default
 * record and fills it key by key, handing the member's own initialiser to the reader where a
 * missing key must not read as zero or empty. Profiles, items and list entries are read by the
 * fromJson of their own type, so a change to the profile reader reaches friends, requests and link
 * stone holders alike. A reader call whose result is dropped is there for its check of the value.
 */
#include "features/game/data/social_models.h"

RegionalFameModel RegionalFameModel::fromJson(const Json &object)
{
    RegionalFameModel f;
    f.regionId = reader::text(object, "region_id");
    f.fame = reader::numberAsInteger(object, "fame");
    // The record has no member for the region's name, so a view that shows it must look it up by
    // regionId.
    reader::text(object, "region_name");
    return f;
}

ChatCharacterProfileModel ChatCharacterProfileModel::fromJson(const Json &object)
{
    ChatCharacterProfileModel p;
    p.name = reader::text(object, "name");
    p.characterImageId = reader::text(object, "character_image_id");
    p.iconImageId = reader::text(object, "icon_image_id");
    p.iconBackgroundColor = reader::text(object, "icon_background_color");
    // The initialiser 1 is passed as the fallback, so a profile without "battle_level" gets level
    // 1, not 0. The craft level below works the same way; a new default belongs in the struct, not
    // here.
    p.battleLevel = reader::numberAsInteger(object, "battle_level", p.battleLevel);
    p.craftLevel = reader::numberAsInteger(object, "craft_level", p.craftLevel);
    p.title = reader::text(object, "title");
    p.comment = reader::text(object, "comment");
    p.currentLocationName = reader::text(object, "current_location_name");
    p.fame = reader::list<RegionalFameModel>(object, "fame");
    return p;
}

SocialPlayerModel SocialPlayerModel::fromJson(const Json &object)
{
    SocialPlayerModel p;
    p.playerId = reader::text(object, "player_id");
    p.displayName = reader::text(object, "display_name");
    p.isOnline = reader::flag(object, "is_online");
    // The profile is optional and callers must test it before use. The name and online state above
    // are read from the entry itself, so they do not depend on it.
    p.characterProfile = reader::nested<ChatCharacterProfileModel>(object, "character_profile");
    return p;
}

FriendRequestModel FriendRequestModel::fromJson(const Json &object)
{
    FriendRequestModel r;
    r.id = reader::text(object, "id");
    r.requesterPlayerId = reader::text(object, "requester_player_id");
    r.requesterDisplayName = reader::text(object, "requester_display_name");
    r.targetPlayerId = reader::text(object, "target_player_id");
    // Checked as text only, so the date need not parse.
    reader::text(object, "created_at");
    r.requesterProfile = reader::nested<ChatCharacterProfileModel>(object, "requester_profile");
    return r;
}

MemberModel MemberModel::fromJson(const Json &object)
{
    MemberModel m;
    // SocialPlayerModel reads the same two keys with text() and accepts an entry without them.
    // Here they identify someone the player can act on, so such an entry fails instead of becoming
    // a member with an empty id.
    m.playerId = reader::requiredText(object, "player_id");
    m.displayName = reader::requiredText(object, "display_name");
    m.iconImageId = reader::text(object, "icon_image_id");
    m.iconBackgroundColor = reader::text(object, "icon_background_color");
    m.title = reader::text(object, "title");
    m.currentLocationName = reader::text(object, "current_location_name");
    m.currentCp = reader::numberAsInteger(object, "current_cp");
    m.maxCp = reader::numberAsInteger(object, "max_cp");
    return m;
}

LinkStoneHolderModel LinkStoneHolderModel::fromJson(const Json &object)
{
    LinkStoneHolderModel h;
    h.playerId = reader::requiredText(object, "player_id");
    h.displayName = reader::requiredText(object, "display_name");
    h.canManage = reader::flag(object, "can_manage");
    h.isOnline = reader::flag(object, "is_online");
    h.characterProfile = reader::nested<ChatCharacterProfileModel>(object, "character_profile");
    return h;
}

LinkStoneModel LinkStoneModel::fromJson(const Json &object)
{
    LinkStoneModel s;
    s.id = reader::requiredText(object, "id");
    s.name = reader::requiredText(object, "name");
    s.description = reader::text(object, "description");
    s.creatorPlayerId = reader::text(object, "creator_player_id");
    // Goes through integer(), while levels, fame, CP and silver in these records use
    // numberAsInteger(); swapping the two can change which values are accepted. The count is the
    // server's own and is not compared with the length of `holders`.
    s.memberCount = reader::integer(object, "member_count");
    s.isMember = reader::flag(object, "is_member");
    s.isCreator = reader::flag(object, "is_creator");
    s.canManage = reader::flag(object, "can_manage");
    s.holders = reader::list<LinkStoneHolderModel>(object, "holders");
    return s;
}

LinkStoneRequestModel LinkStoneRequestModel::fromJson(const Json &object)
{
    LinkStoneRequestModel r;
    r.id = reader::text(object, "id");
    // The stone's id is not kept, so a request cannot be matched to a LinkStoneModel by id; only
    // the stone's name is left for display.
    reader::text(object, "link_stone_id");
    r.linkStoneName = reader::text(object, "link_stone_name");
    reader::text(object, "link_stone_description");
    r.requesterPlayerId = reader::text(object, "requester_player_id");
    r.requesterDisplayName = reader::text(object, "requester_display_name");
    r.targetPlayerId = reader::text(object, "target_player_id");
    r.canManage = reader::flag(object, "can_manage");
    reader::text(object, "created_at");
    r.requesterProfile = reader::nested<ChatCharacterProfileModel>(object, "requester_profile");
    return r;
}

TradeParticipantModel TradeParticipantModel::fromJson(const Json &object)
{
    TradeParticipantModel p;
    p.playerId = reader::text(object, "player_id");
    p.displayName = reader::text(object, "display_name");
    p.item = reader::nested<InventoryItemModel>(object, "item");
    // The current key comes first and the older one second, so a side sent as {"gold": 50} ends
    // with silver = 50.
    p.silver = reader::numberAsInteger(object, {"silver", "gold"});
    p.ready = reader::flag(object, "ready");
    return p;
}

TradeSessionModel TradeSessionModel::fromJson(const Json &object)
{
    TradeSessionModel t;
    t.tradeId = reader::text(object, "trade_id");
    t.participants = reader::list<TradeParticipantModel>(object, "participants");
    // The fallback is the initialiser "active", so a session sent without "status" counts as
    // running in isActive().
    t.status = reader::text(object, "status", t.status);
    t.message = reader::text(object, "message");
    reader::text(object, "expires_at");
    reader::text(object, "location_id");
    return t;
}

// The comparison is exact and case-sensitive: "opening" or "Active" gives false. A
// default-constructed session gives true, so code that builds a placeholder session must set
// another status first.
bool TradeSessionModel::isActive() const
{
    return status == u"active";
}

// Searches in list order and returns a copy, so changing the result leaves `participants` as it
// was. With no match, or an empty list, the result is empty and must be tested before use.
std::optional<TradeParticipantModel> TradeSessionModel::participantFor(
    const QString &playerId) const
{
    for (const TradeParticipantModel &participant : participants) {
        if (participant.playerId == playerId)
            return participant;
    }
    return std::nullopt;
}

ExchangeOfferModel ExchangeOfferModel::fromJson(const Json &object)
{
    ExchangeOfferModel o;
    o.id = reader::requiredText(object, "id");
    o.senderPlayerId = reader::text(object, "sender_player_id");
    o.senderName = reader::text(object, "sender_name");
    o.targetPlayerId = reader::text(object, "target_player_id");
    o.offeredItems = reader::list<InventoryItemModel>(object, "offered_items");
    o.requestedItems = reader::list<InventoryItemModel>(object, "requested_items");
    // The result is dropped, but the call has to stay: it is what rejects an offer whose date is
    // missing or unreadable. A trade's "expires_at" is checked as text only.
    reader::requiredTime(object, "expires_at");
    return o;
}
