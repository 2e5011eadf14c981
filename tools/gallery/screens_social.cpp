// The social group: the player menu for a stranger present in the town, for the player's own
// line and from a link stone; another player's profile and the player's own editable one; the
// blocked-player menu; the social menu; the friend list, the players present, the block list
// and the fame ranking, each with entries and without.

#include "features/home/kit/dialog_context.h"
#include "features/home/presentation/home_page.h"
#include "features/home/social/player_menu.h"
#include "features/home/social/social_lists.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "support/fed_game_client.h"

using namespace Qt::StringLiterals;
using namespace home;
using namespace home::social;

namespace gallery {

namespace {

// One profile serves several shapes: soraLine() parses it into the sender's profile of a chat
// message, while the friend list, block list and ranking embed it as "character_profile". An edit
// here shows up in those screens together.
const Json kSoraProfile = {{"name", "ソラ"},
                           {"character_image_id", "female-starter-mage"},
                           {"icon_image_id", "female-starter-mage"},
                           {"icon_background_color", "#5C6BC0"},
                           {"battle_level", 12},
                           {"craft_level", 4},
                           {"title", "見習い魔術師"},
                           {"comment", "北の森で薬草を集めています。一緒に行きましょう！"},
                           {"current_location_name", "サンデの町"}};
// The presence entry for the player whose id soraLine() also uses, which is what makes the sender
// of that line someone present in the town. It carries no title or CP; the member list adds those
// to a copy.
const Json kSora = {{"player_id", "p-sora"},
                    {"display_name", "ソラ"},
                    {"icon_image_id", "female-starter-mage"},
                    {"icon_background_color", "#5C6BC0"}};

// The game screen in the town, Sora present, the player managing one link stone.
DialogContext &townScreen(Fixture &f)
{
    // Blocks until the asset mappings are loaded, so the images in the finished screen do not
    // depend on how fast the loading ran.
    AssetMappingCatalog::load().waitForFinished();
    FedClient &game = f.game().fed;
    // Set ahead of the first event, so the client is already in this state when the feeds below
    // reach it.
    game.client.setAppBackgrounded(true);
    // The character's location, the connected room, location.state and the presence scope further
    // down name the same "sande-town". Change them together, or the player and Sora no longer
    // share a place.
    f.game().feedCharacter({{"location_id", "sande-town"}, {"comment", "よろしくお願いします。"}});
    game.feed(u"session.connected"_s, {{"current_room", {{"location_id", "sande-town"}}}});
    game.feed(u"location.state"_s, {{"location",
                                     {{"id", "sande-town"},
                                      {"name", "サンデの町"},
                                      {"region_name", "エルテ地方"},
                                      {"description", ""}}}});
    // Sent as a whole frame because the event needs a scope naming the town, which the plain feeds
    // here do not pass. The member list variants send another presence.updated with the same scope
    // to put their own members in place of Sora.
    game.feedFrame(eventFrame(u"presence.updated"_s, {{"members", Json::array({kSora})}},
                              locationScope(u"sande-town"_s)));
    // Builders below index into this state without checking: link-stone-member takes the first
    // stone and its first holder, and blocked-player-menu takes the first blocked player. Keep at
    // least one entry in each of these lists. The id "p-kai" is also part of the widget key that
    // the blocked-player menu is looked up by.
    game.feed(
        u"social.state"_s,
        {{"blocked_players", Json::array({{{"player_id", "p-kai"}, {"display_name", "カイ"}}})},
         {"link_stones", Json::array({{{"id", "ls-1"},
                                       {"name", "銀の鈴団"},
                                       {"member_count", 2},
                                       {"is_member", true},
                                       {"can_manage", true},
                                       {"holders", Json::array({{{"player_id", "p-riku"},
                                                                 {"display_name", "リク"},
                                                                 {"can_manage", false}}})}}})}});
    // Opened after the feeds, so the page starts from the complete town state. The dialog context
    // is fetched from the opened game, and a builder may feed further events before it shows its
    // dialog.
    f.game().open();
    return f.game().dialogs();
}

// A chat line reduced to what identifies its sender; the message text is left unset. The player id
// has to stay equal to the one in kSora, or the sender would count as someone who is not in the
// town.
ChatMessageModel soraLine()
{
    ChatMessageModel message;
    message.messageId = u"g-1"_s;
    message.playerId = u"p-sora"_s;
    message.displayName = u"ソラ"_s;
    message.characterImageId = u"female-starter-mage"_s;
    message.iconImageId = u"female-starter-mage"_s;
    message.iconBackgroundColor = u"#5C6BC0"_s;
    message.characterProfile = ChatCharacterProfileModel::fromJson(kSoraProfile);
    message.channel = u"location"_s;
    return message;
}

// Turns Sora's line into the player's own by swapping the player id; the name and images stay as
// soraLine() set them. The client must already have a character, since it is dereferenced here, so
// call this after townScreen().
ChatMessageModel ownLine(const GameClient &client)
{
    ChatMessageModel message = soraLine();
    message.playerId = client.character()->playerId;
    // Without this the player's own line would still carry Sora's title, levels and comment as its
    // profile.
    message.characterProfile.reset();
    return message;
}

// Lets the pending frame run before searching, then finds the dialog by its object name anywhere
// below the navigator. The result is null when no widget has that name, so the key must match the
// dialog's object name exactly.
QWidget *shown(Fixture &f, const QString &key)
{
    f.game().flushFrame();
    return f.navigator().findChild<QWidget *>(key);
}

}  // namespace

// The two keys double as group name and lookup key. The builders capture them by value because
// they are locals of this function, and a builder run after it returns would otherwise hold a
// dangling reference.
void registerSocialScreens(Gallery &gallery)
{
    const QString menu = u"chat-character-menu-dialog"_s;
    const QString profile = u"chat-character-profile-dialog"_s;
    gallery.add(menu, u"present-player"_s, [menu](Fixture &f) {
        showChatCharacterMenu(townScreen(f), soraLine());
        return shown(f, menu);
    });
    gallery.add(menu, u"own-line"_s, [menu](Fixture &f) {
        // Kept as a statement of its own because ownLine() needs the character that townScreen()
        // feeds. As two arguments of one call, their order of evaluation would not be fixed.
        DialogContext &context = townScreen(f);
        showChatCharacterMenu(context, ownLine(context.client()));
        return shown(f, menu);
    });
    gallery.add(menu, u"link-stone-member"_s, [menu](Fixture &f) {
        DialogContext &context = townScreen(f);
        // The stone is copied out of the client and goes to the menu twice: to build a message for
        // its holder Riku and as the stone to revoke. The player can manage it and Riku cannot.
        const LinkStoneModel stone = context.client().linkStones().at(0);
        showChatCharacterMenu(context, messageForLinkStoneHolder(stone, stone.holders.at(0)),
                              {.revokeLinkStone = stone});
        return shown(f, menu);
    });
    gallery.add(profile, u"other-player"_s, [profile](Fixture &f) {
        showChatCharacterProfileDialog(townScreen(f), soraLine());
        return shown(f, profile);
    });
    gallery.add(profile, u"own-editable"_s, [profile](Fixture &f) {
        DialogContext &context = townScreen(f);
        showChatCharacterProfileDialog(context, ownLine(context.client()));
        return shown(f, profile);
    });
    gallery.add(u"blocked-player-menu"_s, u"menu"_s, [](Fixture &f) {
        DialogContext &context = townScreen(f);
        showBlockedPlayerMenu(context, context.client().blockedPlayers().at(0));
        // The key ends in the id of the blocked player that townScreen() feeds, so it has to
        // follow a change of that id.
        return shown(f, u"blocked-player-menu-p-kai"_s);
    });
    gallery.add(u"friend-list-dialog"_s, u"friends"_s, [](Fixture &f) {
        DialogContext &context = townScreen(f);
        // Sora is online with a full profile; the other two friends have neither an online flag
        // nor a profile, which covers entries with missing fields.
        Json soraFriend = {{"player_id", "p-sora"},
                           {"display_name", "ソラ"},
                           {"is_online", true},
                           {"character_profile", kSoraProfile}};
        f.game().fed.feed(
            u"social.state"_s,
            {{"friends", Json::array({soraFriend,
                                      {{"player_id", "p-riku"}, {"display_name", "リクトール"}},
                                      {{"player_id", "p-kai"}, {"display_name", "カイ"}}})}});
        showFriendDialog(context);
        return shown(f, u"friend-list-dialog"_s);
    });
    // Nothing extra is fed: the social.state from townScreen() has no "friends" key, so the list
    // stays without entries.
    gallery.add(u"friend-list-dialog"_s, u"none"_s, [](Fixture &f) {
        showFriendDialog(townScreen(f));
        return shown(f, u"friend-list-dialog"_s);
    });
    gallery.add(u"social-menu-dialog"_s, u"menu"_s, [](Fixture &f) {
        showSocialDialog(townScreen(f));
        return shown(f, u"social-menu-dialog"_s);
    });
    gallery.add(u"location-member-list-dialog"_s, u"members"_s, [](Fixture &f) {
        DialogContext &context = townScreen(f);
        // The three members cover different CP levels: the player full at 120 of 120, Sora low at
        // 12 of 90, about 13 percent, and Riku at 0 of 0, where a share cannot be found by
        // dividing.
        const Json self = {{"player_id", "p-1"},
                           {"display_name", "ミナ"},
                           {"icon_image_id", "female-starter-warrior"},
                           {"icon_background_color", "#4A148C"},
                           {"current_cp", 120},
                           {"max_cp", 120}};
        // A copy, so the title and CP added here do not leak into the shared entry that
        // townScreen() feeds for the other screens.
        Json sora = kSora;
        sora["title"] = "見習い魔術師";
        sora["current_cp"] = 12;
        sora["max_cp"] = 90;
        const Json riku = {{"player_id", "p-riku"},
                           {"display_name", "リク"},
                           {"current_location_name", "南マイ平原"},
                           {"current_cp", 0},
                           {"max_cp", 0}};
        f.game().fed.feedFrame(eventFrame(u"presence.updated"_s,
                                          {{"members", Json::array({self, sora, riku})}},
                                          locationScope(u"sande-town"_s)));
        showLocationMemberDialog(context);
        return shown(f, u"location-member-list-dialog"_s);
    });
    gallery.add(u"location-member-list-dialog"_s, u"none"_s, [](Fixture &f) {
        DialogContext &context = townScreen(f);
        // Sora is present after townScreen(), so an empty list has to be sent to clear the town.
        f.game().fed.feedFrame(eventFrame(u"presence.updated"_s, {{"members", Json::array()}},
                                          locationScope(u"sande-town"_s)));
        showLocationMemberDialog(context);
        return shown(f, u"location-member-list-dialog"_s);
    });
    gallery.add(u"block-list-dialog"_s, u"blocked"_s, [](Fixture &f) {
        DialogContext &context = townScreen(f);
        // Kai is repeated because this list takes the place of the one from townScreen(). He has
        // no profile, while Sora comes with one and an online flag.
        f.game().fed.feed(
            u"social.state"_s,
            {{"blocked_players", Json::array({{{"player_id", "p-kai"}, {"display_name", "カイ"}},
                                              {{"player_id", "p-sora"},
                                               {"display_name", "ソラ"},
                                               {"is_online", true},
                                               {"character_profile", kSoraProfile}}})}});
        showBlockListDialog(context);
        return shown(f, u"block-list-dialog"_s);
    });
    gallery.add(u"block-list-dialog"_s, u"none"_s, [](Fixture &f) {
        DialogContext &context = townScreen(f);
        // Unlike the empty friend list, this one needs its own feed, since townScreen() leaves Kai
        // blocked.
        f.game().fed.feed(u"social.state"_s, {{"blocked_players", Json::array()}});
        showBlockListDialog(context);
        return shown(f, u"block-list-dialog"_s);
    });
    gallery.add(u"reputation-dialog"_s, u"ranking"_s, [](Fixture &f) {
        DialogContext &context = townScreen(f);
        Json rankings = Json::array();
        rankings.push_back({{"rank", 1},
                            {"player_id", "p-sora"},
                            {"display_name", "ソラ"},
                            {"fame", 1280},
                            {"is_online", true},
                            {"character_profile", kSoraProfile}});
        rankings.push_back(
            {{"rank", 2}, {"player_id", "p-kai"}, {"display_name", "カイ"}, {"fame", 940}});
        // The player's own row. Its rank 3 and fame 415 repeat current_rank and current_fame in
        // the event below, so the two places must be changed together.
        rankings.push_back(
            {{"rank", 3}, {"player_id", "p-1"}, {"display_name", "ミナ"}, {"fame", 415}});
        f.game().fed.feed(u"quest.state"_s, {{"current_region_id", "elte-region"},
                                             {"current_fame", 415},
                                             {"current_rank", 3},
                                             {"rankings", rankings}});
        showReputationDialog(context);
        return shown(f, u"reputation-dialog"_s);
    });
    // townScreen() feeds no quest.state, so the dialog opens with neither a fame value nor a
    // ranking.
    gallery.add(u"reputation-dialog"_s, u"unranked"_s, [](Fixture &f) {
        showReputationDialog(townScreen(f));
        return shown(f, u"reputation-dialog"_s);
    });
}

}  // namespace gallery
