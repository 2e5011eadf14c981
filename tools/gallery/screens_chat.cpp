// The chat group: the chat pane on the game screen on each channel, with Japanese lines, a
// stamp and typed text; the pane without CP and offline; the direct-chat and link-stone
// pickers and the stamp picker.

#include "features/home/chat/chat_dialogs.h"
#include "features/home/chat/chat_input.h"
#include "features/home/chat/chat_pane.h"
#include "features/home/chat/chat_rules.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "support/fed_game_client.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// Used as chat author, as town member and, for kSora, as friend. Keeping one object for all roles
// makes the ids match, so a line can be tied to the person who wrote it.
const Json kSora = {{"player_id", "p-sora"},
                    {"display_name", "ソラ"},
                    {"icon_image_id", "female-starter-mage"},
                    {"icon_background_color", "#5C6BC0"}};
const Json kRiku = {{"player_id", "p-riku"},
                    {"display_name", "リクトール"},
                    {"icon_image_id", "male-starter-warrior"},
                    {"icon_background_color", "#8D6E63"}};

// Counter shared by line and feedLine. A fed line raises it twice: first for the message id, then
// for the time. The first line gets id g-1 and a time 120 seconds after the default, the second
// g-3 and 240 seconds. It is never reset, so ids stay unique and times keep rising across screens
// in one run.
int g_line = 0;

Json line(const Json &author, const QString &text)
{
    // Starts from a copy of the author, so the name and icon fields travel with the message and
    // the shared constant is left unchanged.
    Json payload = author;
    payload["message_id"] = toJsonText(u"g-%1"_s.arg(++g_line));
    payload["text"] = toJsonText(text);
    return payload;
}

void feedLine(FedClient &game, const Json &payload, const EventScope &scope)
{
    game.feedFrame(
        eventFrame(u"chat.message"_s, payload, scope, defaultEventTime().addSecs(60 * (++g_line))));
}

// Describes a message from the friend to the player: the friend is playerId and the receiver is
// p-1, the id that chatPage also uses for the player's own lines.
EventScope friendScope(const QString &friendId)
{
    EventScope scope;
    scope.type = u"friend"_s;
    scope.playerId = friendId;
    scope.targetPlayerId = u"p-1"_s;
    return scope;
}

// The id has to be that of a stone in the fed social state, here ls-1.
EventScope linkStoneScope(const QString &stoneId)
{
    EventScope scope;
    scope.type = u"link_stone"_s;
    scope.linkStoneId = stoneId;
    return scope;
}

// The game screen in the town with a conversation on every channel.
HomePage *chatPage(Fixture &f, ChatChannel channel, qint64 cp = 80, bool connected = true)
{
    AssetMappingCatalog::load().waitForFinished();
    FedClient &game = f.game().fed;
    game.client.setAppBackgrounded(true);
    f.game().feedCharacter({{"cp", cp}, {"location_id", "sande-town"}});
    // The offline variant leaves out only this event. Location, members and conversations are
    // still fed, so the pane has its lines but no connected session.
    if (connected) {
        game.feed(u"session.connected"_s, {{"current_room", {{"location_id", "sande-town"}}}});
    }
    game.feed(u"location.state"_s,
              {{"location", {{"id", "sande-town"}, {"name", "サンデの町"}, {"description", ""}}}});
    game.feedFrame(eventFrame(u"presence.updated"_s, {{"members", Json::array({kSora, kRiku})}},
                              locationScope(u"sande-town"_s)));
    // Supplies the friend and the link stone which the scopes below refer to, and is fed before
    // any line for them.
    game.feed(
        u"social.state"_s,
        {{"friends", Json::array({kSora})},
         {"link_stones", Json::array({{{"id", "ls-1"},
                                       {"name", "銀の鈴団"},
                                       {"description", "毎晩九時に広場へ集合。初心者歓迎です。"},
                                       {"member_count", 6},
                                       {"is_member", true}}})}});
    const Json own = {{"player_id", "p-1"},
                      {"display_name", "ミナ"},
                      {"icon_image_id", "female-starter-warrior"},
                      {"icon_background_color", "#263238"}};
    const EventScope town = locationScope(u"sande-town"_s);
    feedLine(game, line(kSora, u"こんにちは！今日はどこへ行きますか？"_s), town);
    feedLine(game, line(own, u"北の森で薬草を集める予定です。一緒にどうですか"_s), town);
    // A stamp is sent as an ordinary text message with a marker in its text. One comes from
    // another player and one from the player, so both sides of the pane are covered.
    feedLine(game, line(kRiku, u"[[vd-stamp:cheer]]"_s), town);
    feedLine(game, line(own, u"[[vd-stamp:thanks]]"_s), town);
    feedLine(game, line(kSora, u"フレンドだけに話すね"_s), friendScope(u"p-sora"_s));
    feedLine(game, line(kRiku, u"今夜の集合場所は広場の噴水前です"_s), linkStoneScope(u"ls-1"_s));
    HomePage *page = &f.game().open();
    GameClient &client = game.client;
    // The location case selects nothing and keeps the channel the client starts with. The switch
    // happens after the page is open, and the flush below brings the page up to date.
    switch (channel) {
    case ChatChannel::location:
        break;
    case ChatChannel::friend_:
        client.selectChatChannel(ChatChannel::friend_);
        break;
    case ChatChannel::linkStone:
        client.selectChatChannel(ChatChannel::linkStone);
        break;
    case ChatChannel::direct: {
        // The direct chat is started before its line is fed. The scope lists all three
        // participants, the player included, while startDirectChat gets only the other two. This
        // line exists on the direct channel only.
        client.startDirectChat({MemberModel::fromJson(kSora), MemberModel::fromJson(kRiku)});
        const EventScope direct{.type = u"direct"_s,
                                .locationId = u"sande-town"_s,
                                .playerId = u"p-sora"_s,
                                .playerIds = {u"p-1"_s, u"p-sora"_s, u"p-riku"_s}};
        feedLine(game, line(kSora, u"三人で行きましょう"_s), direct);
        break;
    }
    }
    f.game().flushFrame();
    return page;
}

QWidget *typed(Fixture &f, ChatChannel channel)
{
    HomePage *page = chatPage(f, channel);
    // Text is entered once the page is visible, since the input takes the focus first. If the pane
    // has no input, the step is skipped.
    f.whenShown([page] {
        if (auto *input = page->findChild<ChatInput *>()) {
            input->setFocus();
            input->setText(wrapChatText(u"了解です。十分後に北の門で待ち合わせ"_s));
        }
    });
    return page;
}

// Takes the function that opens the dialog, so one helper serves both pickers. The result is
// looked up by object name: key must equal the dialog's name, or findChild returns null.
QWidget *picker(Fixture &f, void (*show)(DialogContext &), const QString &key, bool empty)
{
    // The empty variant connects the player to the town but feeds no social state and starts no
    // chat, so there is no friend, stone or conversation to choose.
    if (empty) {
        f.game().feedCharacter({{"location_id", "sande-town"}});
        f.game().fed.feed(u"session.connected"_s,
                          {{"current_room", {{"location_id", "sande-town"}}}});
        f.game().open();
    } else {
        // Opening the page on the direct channel gives both pickers something to list: a started
        // conversation for one and the stone ls-1 for the other.
        chatPage(f, ChatChannel::direct);
    }
    show(f.game().dialogs());
    f.game().flushFrame();
    return f.navigator().findChild<QWidget *>(key);
}

QWidget *stampPicker(Fixture &f)
{
    HomePage *page = chatPage(f, ChatChannel::location);
    // The stamp set is fed after the page is open but before the dialog is shown, so the dialog
    // finds the five extra stamps in the inventory.
    f.game().feedInventory(Json::array({GameScreenFixture::sampleItem(
        u"i-1"_s, u"stamp-set-fortune"_s, u"chat_stamp_set"_s,
        {{"chat_stamp_ids", {"daikichi", "chuukichi", "kichi", "shoukichi", "kyou"}}})}));
    // Takes the page state and not a dialog context, so this function cannot be passed to picker
    // and the lookup is repeated here.
    showChatStampDialog(page->state());
    f.game().flushFrame();
    return f.navigator().findChild<QWidget *>(u"chat-stamp-dialog"_s);
}

}  // namespace

void registerChatScreens(Gallery &gallery)
{
    gallery.add(u"chat-pane"_s, u"location-typing"_s,
                [](Fixture &f) { return typed(f, ChatChannel::location); });
    gallery.add(u"chat-pane"_s, u"friend"_s,
                [](Fixture &f) { return chatPage(f, ChatChannel::friend_); });
    gallery.add(u"chat-pane"_s, u"link-stone"_s,
                [](Fixture &f) { return chatPage(f, ChatChannel::linkStone); });
    gallery.add(u"chat-pane"_s, u"direct"_s,
                [](Fixture &f) { return chatPage(f, ChatChannel::direct); });
    gallery.add(u"chat-pane"_s, u"no-cp"_s,
                [](Fixture &f) { return chatPage(f, ChatChannel::location, 0); });
    // The 80 repeats the default CP; it is written out only because connected comes after it in
    // the parameter list.
    gallery.add(u"chat-pane"_s, u"offline"_s,
                [](Fixture &f) { return chatPage(f, ChatChannel::location, 80, false); });
    gallery.add(u"chat-direct-selection-dialog"_s, u"conversations"_s, [](Fixture &f) {
        return picker(f, showDirectChatSelectionDialog, u"chat-direct-selection-dialog"_s, false);
    });
    gallery.add(u"chat-direct-selection-dialog"_s, u"none"_s, [](Fixture &f) {
        return picker(f, showDirectChatSelectionDialog, u"chat-direct-selection-dialog"_s, true);
    });
    gallery.add(u"chat-link-stone-selection-dialog"_s, u"stones"_s, [](Fixture &f) {
        return picker(f, showLinkStoneChatSelectionDialog, u"chat-link-stone-selection-dialog"_s,
                      false);
    });
    gallery.add(u"chat-link-stone-selection-dialog"_s, u"none"_s, [](Fixture &f) {
        return picker(f, showLinkStoneChatSelectionDialog, u"chat-link-stone-selection-dialog"_s,
                      true);
    });
    gallery.add(u"chat-stamp-dialog"_s, u"with-a-stamp-set"_s,
                [](Fixture &f) { return stampPicker(f); });
}

}  // namespace gallery
