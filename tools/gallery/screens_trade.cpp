/*
 * Builds the gallery's trade screens and the list of incoming requests. Both start from
 * atHarbour(), which feeds the location, character, players present and inventory and then opens
 * the game page. The trade or request events are fed on top of that, the dialog is shown, and a
 * frame is flushed before the top content is returned. Small JSON helpers make the participants,
 * item stacks and profiles, and the player is "p-1" throughout.
 */
#include "features/home/kit/dialog_context.h"
#include "features/home/presentation/home_page.h"
#include "features/home/trade/requests_dialog.h"
#include "features/home/trade/trade_dialog.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// The id matches Mira's entry in the presence list and her participant entry in the trades; the
// dialog is opened for this member.
const MemberModel kMira{.playerId = u"p-2"_s, .displayName = u"ミラ"_s};

// The instance id tells whose stack it is: "herb-1" is in the player's inventory with 5 pieces, so
// an offer of 2 fits, while "herb-9" appears only in Mira's offers.
Json herb(const char *instanceId, qint64 quantity)
{
    return GameScreenFixture::sampleItem(
        QString::fromUtf8(instanceId), u"herb"_s, u"material"_s,
        {{"name", "薬草"}, {"quantity", quantity}, {"tradable", true}});
}

Json participant(const char *playerId, const char *name, qint64 silver, bool ready,
                 const Json &item = nullptr)
{
    Json p = {
        {"player_id", playerId}, {"display_name", name}, {"silver", silver}, {"ready", ready}};
    // Without an offer the "item" key is left out altogether rather than sent as null.
    if (!item.is_null()) {
        p["item"] = item;
    }
    return p;
}

// The game screen at the harbour with ミラ present, a character of some silver and a few
// tradable stacks.
GameScreenFixture &atHarbour(Fixture &f)
{
    // Waits for the asset mappings, so the item and character images are not left to the timing of
    // the load.
    AssetMappingCatalog::load().waitForFinished();
    GameScreenFixture &game = f.game();
    game.client().setAppBackgrounded(true);
    game.feedLocation();
    // Enough silver for the largest offer the player makes below, 1200.
    game.feedCharacter({{"silver", 2400}});
    game.feed(u"presence.updated"_s,
              {{"members", Json::array({{{"player_id", "p-1"}, {"display_name", "ミナ"}},
                                        {{"player_id", "p-2"}, {"display_name", "ミラ"}}})}},
              locationScope(u"harbor"_s));
    // The sword is the one entry marked as not tradable, next to two stacks that can be offered.
    game.feedInventory(Json::array(
        {herb("herb-1", 5),
         GameScreenFixture::sampleItem(u"ore-1"_s, u"iron-ore"_s, u"material"_s,
                                       {{"name", "鉄鉱石"}, {"quantity", 12}, {"tradable", true}}),
         GameScreenFixture::sampleItem(
             u"sword-1"_s, u"bronze-sword"_s, u"equipment"_s,
             {{"name", "青銅の剣"}, {"quantity", 1}, {"tradable", false}})}));
    game.open();
    return game;
}

// The trade dialog with ミラ over the session (none: waiting for her answer).
QWidget *trade(Fixture &f, const Json &participants, const char *status = "active",
               const char *message = "")
{
    GameScreenFixture &game = atHarbour(f);
    // A null value means no session at all: no trade event is fed and the dialog waits for Mira.
    // An empty array would not be null and would still open a session.
    if (!participants.is_null()) {
        // The trade opens as active without participants, and the update with the same trade id
        // then brings the real offers. The completed variant thus also passes through an active
        // trade before it ends.
        game.feed(u"trade.opened"_s,
                  {{"trade_id", "t-1"}, {"status", "active"}, {"participants", Json::array()}});
        game.feed(u"trade.updated"_s, {{"trade_id", "t-1"},
                                       {"status", status},
                                       {"message", message},
                                       {"participants", participants}});
    }
    // Shown after the events, so the dialog starts from the final session state; the flush lets it
    // settle before its content is taken.
    showTradeDialog(game.dialogs(), kMira, false);
    game.flushFrame();
    return game.topContent();
}

// One image id fills both the character image and the icon.
Json profile(const char *name, const char *icon, const char *colour, const char *title)
{
    return {{"name", name},          {"character_image_id", icon},
            {"icon_image_id", icon}, {"icon_background_color", colour},
            {"battle_level", 14},    {"craft_level", 6},
            {"title", title}};
}

QWidget *requests(Fixture &f, bool withRequests)
{
    GameScreenFixture &game = atHarbour(f);
    // Without requests nothing is fed beyond the harbour state, which gives the empty list.
    if (withRequests) {
        // The first friend request has a long name and a profile, the second has no profile, so
        // both forms of a row appear. The link stone request is one the player can manage.
        game.feedSocial(
            {{"friend_requests",
              Json::array({{{"id", "fr-1"},
                            {"requester_player_id", "p-3"},
                            {"requester_display_name", "アレクサンドラ"},
                            {"requester_profile", profile("アレクサンドラ", "female-starter-mage",
                                                          "#5C6BC0", "港の薬師")}},
                           {{"id", "fr-2"},
                            {"requester_player_id", "p-4"},
                            {"requester_display_name", "ユウ"}}})},
             {"link_stone_requests", Json::array({{{"id", "ls-1"},
                                                   {"link_stone_name", "夕凪の集い"},
                                                   {"requester_player_id", "p-5"},
                                                   {"requester_display_name", "シルヴィアナ"},
                                                   {"can_manage", true}}})}});
        // An open trade in which neither side has offered anything or is ready joins the friend
        // and link stone requests in the same dialog.
        game.feed(u"trade.opened"_s,
                  {{"trade_id", "t-1"},
                   {"status", "active"},
                   {"participants", Json::array({participant("p-2", "ミラ", 0, false),
                                                 participant("p-1", "ミナ", 0, false)})}});
    }
    showFriendRequestDialog(game.dialogs());
    game.flushFrame();
    return game.topContent();
}

}  // namespace

void registerTradeScreens(Gallery &gallery)
{
    // The nullptr becomes a null JSON value, which trade() takes as "no session yet".
    gallery.add(u"trade-dialog"_s, u"waiting"_s, [](Fixture &f) { return trade(f, nullptr); });
    gallery.add(u"trade-dialog"_s, u"nothing-offered"_s, [](Fixture &f) {
        return trade(f, Json::array({participant("p-1", "ミナ", 0, false),
                                     participant("p-2", "ミラ", 0, false)}));
    });
    // Both sides offer silver and herbs, but just Mira is ready: the player puts in 1200 silver
    // and 2 of their 5 herbs against her 50 silver and 3 herbs.
    gallery.add(u"trade-dialog"_s, u"offers"_s, [](Fixture &f) {
        return trade(f, Json::array({participant("p-1", "ミナ", 1200, false, herb("herb-1", 2)),
                                     participant("p-2", "ミラ", 50, true, herb("herb-9", 3))}));
    });
    // The reverse case: the player is ready with silver alone, while Mira still has to confirm.
    gallery.add(u"trade-dialog"_s, u"own-ready"_s, [](Fixture &f) {
        return trade(f, Json::array({participant("p-1", "ミナ", 300, true),
                                     participant("p-2", "ミラ", 0, false, herb("herb-9", 2))}));
    });
    // Both sides are ready, and the status and message replace the defaults of an active trade
    // without a message.
    gallery.add(u"trade-dialog"_s, u"completed"_s, [](Fixture &f) {
        return trade(f,
                     Json::array({participant("p-1", "ミナ", 0, true),
                                  participant("p-2", "ミラ", 50, true, herb("herb-9", 2))}),
                     "completed", "取り引きが成立しました");
    });
    gallery.add(u"friend-requests"_s, u"empty"_s, [](Fixture &f) { return requests(f, false); });
    gallery.add(u"friend-requests"_s, u"all-kinds"_s, [](Fixture &f) { return requests(f, true); });
}

}  // namespace gallery
