// The game session's social side: friend, block and link-stone commands with their checks,
// the social state and what it does to the chat, the request events, and appearance changes
// carried into the lists that show a player.

#include "features/game/application/game_client.h"

#include "social_session.h"
#include "support/wait_until.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

using Command = std::function<void(GameClient &)>;
// Lets a test row carry a command in a QTest column, from which QFETCH reads it back. The macro
// has to stand outside any namespace, which is why the alias and this line come before the unnamed
// one.
Q_DECLARE_METATYPE(Command)

namespace {

// The expected outcome of a command that neither sends anything nor sets a message. It must equal
// the text that SocialSession::outcome gives for that case.
const QString kSilent = u"<silent>"_s;
const QString kNoManageRight = u"リンクストーンの管理権限がありません"_s;
const QString kInvalidReceiver = u"リンクストーンを渡す相手のIDが不正です"_s;
const QString kSelectRawStone = u"リンクストーン原石を選択してください"_s;
// One message serves both fields: a name or a description that is blank or too long gives this
// same text, so the rows that use it differ only in what they pass in.
const QString kNameAndDescription = u"リンクストーン名と説明を入力してください"_s;

// The listed stone with that id.
LinkStoneModel stone(const GameClient &client, const QString &id)
{
    for (const LinkStoneModel &entry : client.linkStones()) {
        if (entry.id == id)
            return entry;
    }
    // An id that is not listed does not fail; it gives a stone with that id and default values
    // elsewhere. A mistyped id in a row therefore shows up as an unexpected outcome and not as an
    // error here.
    return {.id = id};
}

// The defaults describe an item the client accepts for making a stone. Each refusal row changes a
// single value, the id, the quantity or the kind, so the refusal can only come from that value.
InventoryItemModel rawStone(const QString &instanceId = u"inst-1"_s, qint64 quantity = 1,
                            const QString &kind = u"link_stone_raw"_s)
{
    return {.instanceId = instanceId,
            .itemId = u"raw-stone"_s,
            .kind = kind,
            .name = u"原石"_s,
            .quantity = quantity};
}

// Builds the text expected for a sent command: the type, a space and the payload as JSON. As the
// whole payload is compared, a field too many fails just like a wrong value. Names and
// descriptions in Japanese pass through as UTF-8.
QString sent(const char *type, const Json &payload)
{
    return QString::fromLatin1(type) + u' ' + QString::fromStdString(payload.dump());
}

// Serves friend requests and link-stone requests alike, as both have an id. A request without one
// gives an empty string and keeps its place, which the rows of socialEvents_data count on.
template <typename Request>
QStringList requestIds(const QList<Request> &requests)
{
    QStringList ids;
    for (const Request &request : requests)
        ids.append(request.id);
    return ids;
}

// With no profile given, the key is left out altogether instead of being sent as null. The
// appearance tests need both kinds of holder: one with a profile and one without.
Json holder(const char *playerId, Json profile = nullptr)
{
    Json object = {{"player_id", playerId}, {"display_name", playerId}, {"can_manage", false}};
    if (!profile.is_null())
        object["character_profile"] = std::move(profile);
    return object;
}

}  // namespace

// Tests the social side of the client through a SocialSession, which feeds events and reads back
// the commands that reach the server. The first tests call commands and check what is sent or
// refused; the others feed events and check the lists, the chat and the message. The player is
// "p-1" throughout, and each test or data row builds its own session, so none depends on another.
class tst_GameClientSocial : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commands_data();
    void commands();
    void createLinkStoneWhileUnableToSend_data();
    void createLinkStoneWhileUnableToSend();
    void socialStateBlocksPlayers();
    void socialStateLinkStonesAndFriends();
    void socialEvents_data();
    void socialEvents();
    void linkStoneCreated();
    void appearanceOfAnotherPlayer();
    void ownAppearanceFollowsTheCharacter();
};

// --- Commands ------------------------------------------------------------------------------

void tst_GameClientSocial::commands_data()
{
    // A row is a call and the one outcome it must have: a sent command, a message or silence. The
    // calls are stored and run later by commands(), so a stone looked up inside a lambda comes
    // from the list fed there.
    QTest::addColumn<Command>("command");
    QTest::addColumn<QString>("outcome");

    // Starts from 64 single letters and swaps each for an emoji. The result has 64 code points but
    // 128 UTF-16 units, and the row that uses it expects the command to be sent, so the limit of
    // 64 counts code points and not QString::size().
    const QString emoji64 = QString(64, u'x').replace(u"x"_s, u"😀"_s);
    // Exactly the longest name allowed, as the description below is with 200. Rows that add one
    // more character, giving 33 and 201, test the other side of each limit.
    const QString name32 = QString(32, u'名');
    const QString description200 = QString(200, u'説');
    const auto row = [](const char *name, Command command, const QString &outcome) {
        QTest::newRow(name) << std::move(command) << outcome;
    };

    // Friends and blocks
    row(
        "sync", [](GameClient &c) { c.syncSocial(); }, sent("social.sync", Json::object()));
    // Trimming takes the full-width space U+3000 as well as the plain one, so an id pasted with
    // Japanese spacing is still sent as "p-2".
    row(
        "add a friend, trimmed", [](GameClient &c) { c.addFriend(u" p-2\u3000"_s); },
        sent("friend.add", {{"player_id", "p-2"}}));
    row(
        "add a friend, 64 emoji", [=](GameClient &c) { c.addFriend(emoji64); },
        sent("friend.add", {{"player_id", emoji64.toStdString()}}));
    row(
        "add a friend, 65 code points", [](GameClient &c) { c.addFriend(QString(65, u'a')); },
        u"プレイヤーIDは1〜64文字で入力してください"_s);
    // Trimming comes before the length check: three spaces become an id of length 0, which is
    // below the lower limit of 1 and gives the same message as 65 characters do.
    row(
        "add a friend, spaces", [](GameClient &c) { c.addFriend(u"   "_s); },
        u"プレイヤーIDは1〜64文字で入力してください"_s);
    row(
        "block", [](GameClient &c) { c.blockPlayer(u" p-2 "_s); },
        sent("player.block", {{"player_id", "p-2"}}));
    // Blocking oneself is ignored without a message, as is blocking or unblocking a blank id.
    // Adding a friend differs here, since a blank id there does give a message.
    row(
        "block the player", [](GameClient &c) { c.blockPlayer(u"p-1"_s); }, kSilent);
    row(
        "block spaces", [](GameClient &c) { c.blockPlayer(u"  "_s); }, kSilent);
    row(
        "unblock", [](GameClient &c) { c.unblockPlayer(u"p-2 "_s); },
        sent("player.unblock", {{"player_id", "p-2"}}));
    row(
        "unblock nobody", [](GameClient &c) { c.unblockPlayer(QString()); }, kSilent);
    // Only the id of the request goes to the server, so a model with nothing else filled in is
    // enough here and in the other rows that answer a request.
    row(
        "accept a friend request", [](GameClient &c) { c.acceptFriendRequest({.id = u"fr-1"_s}); },
        sent("friend.request.accept", {{"request_id", "fr-1"}}));
    row(
        "ignore a friend request", [](GameClient &c) { c.ignoreFriendRequest({.id = u"fr-1"_s}); },
        sent("friend.request.ignore", {{"request_id", "fr-1"}}));

    // Creating a link stone
    row(
        "create",
        [](GameClient &c) {
            // The three texts are not treated alike: name and description are trimmed, the newline
            // included, while the item's instance id goes out with its spaces as it came. The id
            // has to match the one the server gave.
            c.createLinkStoneFromItem(rawStone(u" inst-1 "_s), u" 石 "_s, u"\n説明 "_s);
        },
        sent("link_stone.create",
             {{"item_instance_id", " inst-1 "}, {"name", "石"}, {"description", "説明"}}));
    row(
        "create, longest name and description",
        [=](GameClient &c) { c.createLinkStoneFromItem(rawStone(), name32, description200); },
        sent("link_stone.create", {{"item_instance_id", "inst-1"},
                                   {"name", name32.toStdString()},
                                   {"description", description200.toStdString()}}));
    // The item must be of the raw kind, have at least one left and carry an id that is not blank.
    // This row and the next two break one of these each, and all get the same request to choose a
    // raw stone.
    row(
        "create from a finished stone",
        [](GameClient &c) {
            c.createLinkStoneFromItem(rawStone(u"inst-1"_s, 1, u"link_stone"_s), u"石"_s,
                                      u"説明"_s);
        },
        kSelectRawStone);
    row(
        "create from none left",
        [](GameClient &c) {
            c.createLinkStoneFromItem(rawStone(u"inst-1"_s, 0), u"石"_s, u"説明"_s);
        },
        kSelectRawStone);
    row(
        "create without an instance",
        [](GameClient &c) { c.createLinkStoneFromItem(rawStone(u" "_s), u"石"_s, u"説明"_s); },
        kSelectRawStone);
    row(
        "create, name too long",
        [=](GameClient &c) { c.createLinkStoneFromItem(rawStone(), name32 + u'名', u"説明"_s); },
        kNameAndDescription);
    row(
        "create, description too long",
        [=](GameClient &c) {
            c.createLinkStoneFromItem(rawStone(), u"石"_s, description200 + u'説');
        },
        kNameAndDescription);
    // The name is checked after trimming, so one made of plain and full-width spaces counts as
    // missing, although it has three characters.
    row(
        "create, name of spaces",
        [](GameClient &c) { c.createLinkStoneFromItem(rawStone(), u" \u3000 "_s, u"説明"_s); },
        kNameAndDescription);

    // Managing a link stone: ls-1 is managed, ls-2 only held, ls-out neither
    row(
        "grant", [](GameClient &c) { c.grantLinkStone(stone(c, u"ls-1"_s), u" p-2 "_s); },
        sent("link_stone.grant",
             {{"link_stone_id", "ls-1"}, {"player_id", "p-2"}, {"can_manage", false}}));
    // The stone "ls-2" is not managed by the player, and yet the message is about the receiver.
    // The receiver is thus checked before the right to manage; turning the two checks round would
    // change this outcome.
    row(
        "grant to the player",
        [](GameClient &c) { c.grantLinkStone(stone(c, u"ls-2"_s), u"p-1"_s); }, kInvalidReceiver);
    row(
        "grant to 65 code points",
        [](GameClient &c) { c.grantLinkStone(stone(c, u"ls-1"_s), QString(65, u'a')); },
        kInvalidReceiver);
    row(
        "grant a stone the list says is not managed",
        [](GameClient &c) {
            // The model handed in claims the right, but the client's own list says otherwise, and
            // the list wins. A screen that holds an outdated stone cannot use it to get past the
            // check.
            c.grantLinkStone({.id = u"ls-2"_s, .isMember = true, .canManage = true}, u"p-2"_s);
        },
        kNoManageRight);
    // For a stone that is not in the list there is nothing to compare with, so the right stated in
    // the model decides. The grant always carries "can_manage" as false here: the new holder gets
    // the stone without the right, which is given by a command of its own.
    row(
        "grant an unlisted stone as given",
        [](GameClient &c) { c.grantLinkStone({.id = u"ls-9"_s, .canManage = true}, u"p-2"_s); },
        sent("link_stone.grant",
             {{"link_stone_id", "ls-9"}, {"player_id", "p-2"}, {"can_manage", false}}));
    row(
        "kick", [](GameClient &c) { c.kickLinkStone(stone(c, u"ls-1"_s), {.playerId = u"p-3"_s}); },
        sent("link_stone.kick", {{"link_stone_id", "ls-1"}, {"player_id", "p-3"}}));
    row(
        "kick without the right",
        [](GameClient &c) { c.kickLinkStone(stone(c, u"ls-2"_s), {.playerId = u"p-3"_s}); },
        kNoManageRight);
    // The flag at the end picks the command: true sends the grant and false, in the next row, the
    // revoke. The payload is the same for both.
    row(
        "give the right",
        [](GameClient &c) {
            c.updateLinkStonePermission(stone(c, u"ls-1"_s), {.playerId = u"p-3"_s}, true);
        },
        sent("link_stone.permission.grant", {{"link_stone_id", "ls-1"}, {"player_id", "p-3"}}));
    row(
        "take the right",
        [](GameClient &c) {
            c.updateLinkStonePermission(stone(c, u"ls-1"_s), {.playerId = u"p-3"_s}, false);
        },
        sent("link_stone.permission.revoke", {{"link_stone_id", "ls-1"}, {"player_id", "p-3"}}));
    row(
        "give the right without it",
        [](GameClient &c) {
            c.updateLinkStonePermission(stone(c, u"ls-2"_s), {.playerId = u"p-3"_s}, true);
        },
        kNoManageRight);
    row(
        "describe",
        [](GameClient &c) { c.updateLinkStoneDescription(stone(c, u"ls-1"_s), u" 新しい説明 "_s); },
        sent("link_stone.description.update",
             {{"link_stone_id", "ls-1"}, {"description", "新しい説明"}}));
    row(
        "describe with nothing",
        [](GameClient &c) { c.updateLinkStoneDescription(stone(c, u"ls-1"_s), u" "_s); },
        u"リンクストーンの説明を入力してください"_s);
    // A description that is too long gets the same message as a blank one. The limit of 200 is the
    // one used when a stone is created.
    row(
        "describe with 201",
        [=](GameClient &c) {
            c.updateLinkStoneDescription(stone(c, u"ls-1"_s), description200 + u'説');
        },
        u"リンクストーンの説明を入力してください"_s);
    // The new description is blank and the right is missing, and the answer is about the right.
    // Here the right is checked first, unlike in the grant, where the receiver comes first.
    row(
        "describe without the right",
        [](GameClient &c) { c.updateLinkStoneDescription(stone(c, u"ls-2"_s), QString()); },
        kNoManageRight);
    // Leaving needs only that the stone is held: the player does not manage "ls-2" and may still
    // give it up.
    row(
        "leave", [](GameClient &c) { c.leaveLinkStone(stone(c, u"ls-2"_s)); },
        sent("link_stone.leave", {{"link_stone_id", "ls-2"}}));
    // The stone is in the list but not as one the player holds, so there is nothing to leave, and
    // the call ends without a command or a message.
    row(
        "leave a stone not held", [](GameClient &c) { c.leaveLinkStone(stone(c, u"ls-out"_s)); },
        kSilent);
    row(
        "accept a stone request",
        [](GameClient &c) { c.acceptLinkStoneRequest({.id = u"lr-1"_s}); },
        sent("link_stone.request.accept", {{"request_id", "lr-1"}}));
    row(
        "ignore a stone request",
        [](GameClient &c) { c.ignoreLinkStoneRequest({.id = u"lr-1"_s}); },
        sent("link_stone.request.ignore", {{"request_id", "lr-1"}}));
}

void tst_GameClientSocial::commands()
{
    QFETCH(Command, command);
    QFETCH(QString, outcome);

    SocialSession s;
    QVERIFY(s.setUp());
    // Gives the client the three stones the rows refer to. The first flag of linkStone says
    // whether the player holds the stone, the second whether it may be managed; left out, both are
    // true.
    s.feed(u"social.state"_s,
           {{"link_stones",
             {SocialSession::linkStone(u"ls-1"_s), SocialSession::linkStone(u"ls-2"_s, true, false),
              SocialSession::linkStone(u"ls-out"_s, false, true)}}});
    QCOMPARE(s.outcome(command), outcome);
}

void tst_GameClientSocial::createLinkStoneWhileUnableToSend_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("message");

    QTest::newRow("moving") << u"moving"_s << u"移動中はリンクストーンを作成できません"_s;
    // No connection and an app in the background give the same message, while a move under way has
    // its own. The word in the first column picks the branch in the test.
    QTest::newRow("disconnected") << u"disconnected"_s
                                  << u"サーバーへ接続してからリンクストーンを作成してください"_s;
    QTest::newRow("in the background")
        << u"background"_s << u"サーバーへ接続してからリンクストーンを作成してください"_s;
}

void tst_GameClientSocial::createLinkStoneWhileUnableToSend()
{
    QFETCH(QString, state);
    QFETCH(QString, message);

    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    if (state == u"moving") {
        c.selectLocation(GameSessionHarness::location(u"field"_s));
        // Taking the command from the server proves that the move has been asked for. It is left
        // unanswered, so the client is still moving when the creation is tried.
        QVERIFY(s.h.server.takeCommand(u"room.join"_s));
    } else if (state == u"disconnected") {
        // The counter is read before the connections are dropped. The loss reaches the client
        // through the event loop, and the change of the counter shows that it has been noticed;
        // without the wait the client could still count as connected.
        const qint64 counter = c.messageCounter();
        s.h.server.dropConnections();
        QVERIFY(waitUntil([&] { return c.messageCounter() != counter; }));
    } else {
        c.setAppBackgrounded(true);
    }
    // Counted only once the state is reached, so that the one change expected below is the refusal
    // and not the move, the lost connection or the switch to the background.
    const int changes = s.h.changeCount();
    QVERIFY(!c.createLinkStoneFromItem(rawStone(), u"石"_s, u"説明"_s));
    QCOMPARE(textOrNone(c.lastError()), message);
    QCOMPARE(s.h.changeCount(), changes + 1);
    if (state == u"moving") {
        // Ends the move and then looks at all that the server received. A creation refused during
        // the move must not have been put aside and sent after arrival.
        s.feed(u"location.state"_s, {{"location", GameSessionHarness::locationJson(u"field"_s)}});
        QVERIFY(!s.h.commandsBeforeFence().contains(u"link_stone.create"_s));
    }
}

// --- Social state --------------------------------------------------------------------------

void tst_GameClientSocial::socialStateBlocksPlayers()
{
    SocialSession s;
    QVERIFY(s.setUp({u"p-2"_s, u"p-3"_s, u"p-4"_s}));
    GameClient &c = s.client();
    // Prepares lines of "p-2" in different kinds of conversation, next to a line of "p-3" that has
    // to survive the block.
    s.chat(locationScope(u"harbor"_s), u"m-2"_s, u"p-2"_s, 1);
    s.chat(locationScope(u"harbor"_s), u"m-3"_s, u"p-3"_s, 2);
    s.chat(SocialSession::friendScope(u"p-2"_s, u"p-1"_s), u"f-2"_s, u"p-2"_s, 3);
    c.startDirectChat({{.playerId = u"p-3"_s, .displayName = u"p-3"_s}});
    // A direct chat with two others, of whom only "p-2" will be blocked. It ends as well:
    // afterwards "p-3" is the only direct chat left, so one blocked participant is enough.
    c.startDirectChat({{.playerId = u"p-4"_s, .displayName = u"p-4"_s},
                       {.playerId = u"p-2"_s, .displayName = u"p-2"_s}});
    // Started last, so this is the direct chat on display when the block arrives, and the line
    // "d-2" below goes into the shown list.
    c.startDirectChat({{.playerId = u"p-2"_s, .displayName = u"p-2"_s}});
    s.chat(SocialSession::directScope({u"p-1"_s, u"p-2"_s}), u"d-2"_s, u"p-2"_s, 4);
    // The key of a friend conversation names both players, here with "p-1" first although the line
    // came from "p-2". It has a mark because the direct chat is on display and not this one.
    QVERIFY(c.unreadChatKeys().contains(u"friend:p-1|p-2"_s));
    // Stands for the list a screen still holds. The check further down shows that the block gives
    // the client a new list and leaves this copy with "d-2" in it.
    const QList<ChatMessageModel> shownBefore = c.chatMessages();

    s.feed(u"social.state"_s, {{"blocked_players", SocialSession::socialPlayers({u"p-2"_s})}});
    // Their lines are gone from every conversation; an emptied one stays without its mark.
    QCOMPARE(s.historyIds(u"location:harbor"_s), QStringList{u"m-3"_s});
    QCOMPARE(s.historyIds(u"friend:p-1|p-2"_s), QStringList());
    QVERIFY(!c.unreadChatKeys().contains(u"friend:p-1|p-2"_s));
    // The direct chats with them end; the shown one falls back to the location channel.
    QCOMPARE(s.directChatIds(), QStringList{u"p-3"_s});
    // The selected direct chat no longer exists, so staying on its channel would show nothing that
    // can be written to. Both the channel and the selected chat have to change together, and the
    // location's lines come on display.
    QCOMPARE(c.selectedChatChannel(), ChatChannel::location);
    QVERIFY(!c.selectedDirectChatId());
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"m-3"_s});
    QCOMPARE(SocialSession::ids(shownBefore), QStringList{u"d-2"_s});
    // A block that arrives with the social state is applied without a message; the text about
    // blocking belongs to the event "player.blocked".
    QVERIFY(!c.lastError());

    // A blocked player's new lines are dropped on arrival.
    s.chat(locationScope(u"harbor"_s), u"m-4"_s, u"p-2"_s, 5);
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"m-3"_s});
}

void tst_GameClientSocial::socialStateLinkStonesAndFriends()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    s.feed(u"social.state"_s,
           {{"friends", SocialSession::socialPlayers({u"p-2"_s})},
            {"link_stones",
             {SocialSession::linkStone(u"ls-1"_s), SocialSession::linkStone(u"ls-2"_s)}}});
    // Nothing was selected before, so the first listed stone becomes the chat target. The order of
    // the list the server sends therefore matters.
    QCOMPARE(c.selectedLinkStoneId(), u"ls-1"_s);
    s.chat(SocialSession::linkStoneScope(u"ls-1"_s), u"s-1"_s, u"p-2"_s, 1);
    s.chat(SocialSession::linkStoneScope(u"ls-2"_s), u"s-2"_s, u"p-2"_s, 2);

    // Empty "my_link_stone_ids": the selected stone stays while it is listed, held or not.
    // A stone given up loses its chat; one still held keeps it.
    c.selectChatChannel(ChatChannel::linkStone);
    // The stone "ls-1" is now listed as not held. Two rules meet in this event: its chat is
    // removed because it was given up, but it remains selected because it is still in the list.
    s.feed(u"social.state"_s,
           {{"friends", SocialSession::socialPlayers({u"p-2"_s})},
            {"link_stones",
             {SocialSession::linkStone(u"ls-1"_s, false), SocialSession::linkStone(u"ls-2"_s)}},
            {"my_link_stone_ids", Json::array()}});
    QCOMPARE(c.selectedLinkStoneId(), u"ls-1"_s);
    QVERIFY(!c.chatHistories().contains(u"link_stone:ls-1"_s));
    QVERIFY(c.chatMessages().isEmpty());
    QCOMPARE(s.historyIds(u"link_stone:ls-2"_s), QStringList{u"s-2"_s});

    // A list of held ids without it: the first listed stone is chosen and shown.
    s.feed(u"social.state"_s,
           {{"link_stones",
             {SocialSession::linkStone(u"ls-2"_s), SocialSession::linkStone(u"ls-1"_s, false)}},
            {"my_link_stone_ids", {"ls-2", 7}}});
    // The number 7 among the ids is skipped and does not fail the event. What remains is a list of
    // held ids without "ls-1", so the selection moves to "ls-2", the first one listed.
    QCOMPARE(c.selectedLinkStoneId(), u"ls-2"_s);
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"s-2"_s});

    // No stone left while its tab is open: the location channel, with the inventory
    // capacity still applied.
    s.chat(locationScope(u"harbor"_s), u"m-1"_s, u"p-2"_s, 3);
    c.showError(u"前の知らせ"_s);
    // The message set just before has to be gone afterwards, even though falling back to another
    // channel is part of the same event.
    s.feed(u"social.state"_s, {{"link_stones", Json::array()},
                               {"inventory_capacity", 42.9},
                               {"inventory_used_slots", 3}});
    QCOMPARE(c.selectedChatChannel(), ChatChannel::location);
    QVERIFY(!c.selectedLinkStoneId());
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"m-1"_s});
    // A capacity with a fraction is cut off and not rounded: 42.9 becomes 42.
    QCOMPARE(c.inventoryCapacity(), qint64(42));
    QVERIFY(!c.lastError());
    // A capacity given as text is ignored instead of being converted, so the value stays at 42 and
    // does not become 50.
    s.feed(u"social.state"_s, {{"inventory_capacity", "50"}});
    QCOMPARE(c.inventoryCapacity(), qint64(42));

    // The selected friend is dropped when no longer a friend.
    s.feed(u"social.state"_s, {{"friends", SocialSession::socialPlayers({u"p-2"_s})}});
    s.chat(SocialSession::friendScope(u"p-2"_s, u"p-1"_s), u"f-1"_s, u"p-2"_s, 4);
    // No friend is named, and still the line of "p-2" is shown: opening the channel picks the
    // friend from the list.
    c.selectChatChannel(ChatChannel::friend_);
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"f-1"_s});
    s.feed(u"social.state"_s, {{"friends", SocialSession::socialPlayers({u"p-3"_s})}});
    // Unlike the link-stone tab, which falls back to the location when its last stone goes, the
    // friend channel stays open. It merely has no friend selected and shows no lines, and "p-3" is
    // not chosen in place of "p-2".
    QCOMPARE(c.selectedChatChannel(), ChatChannel::friend_);
    QVERIFY(!c.selectedFriendPlayerId());
    QVERIFY(c.chatMessages().isEmpty());

    // A list that does not read abandons the event where it fails.
    s.feed(u"social.state"_s,
           {{"friends", SocialSession::socialPlayers({u"p-4"_s})}, {"blocked_players", "p-2"}});
    QCOMPARE(textOrNone(c.lastError()), u"イベントを読み込めませんでした"_s);
    // The friends are read before the blocked players, and what was read is kept when the next
    // list fails. There is no way back to the state before the event: "p-4" is in the list
    // although the event ended with an error message.
    QCOMPARE(c.friends().constFirst().playerId, u"p-4"_s);
}

// --- Request and message events ------------------------------------------------------------

void tst_GameClientSocial::socialEvents_data()
{
    QTest::addColumn<QString>("type");
    // The payload is kept as JSON text and parsed in the test, so a row can also hold a payload of
    // the wrong kind. The two lists of ids that follow are the complete requests expected
    // afterwards, in order.
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("friendRequests");
    QTest::addColumn<QStringList>("linkStoneRequests");
    QTest::addColumn<QString>("message");

    // Held at first: friend requests "fr-1" and "" to the player, stone request "lr-1".
    const QStringList friendsBefore{u"fr-1"_s, QString()};
    const QStringList stonesBefore{u"lr-1"_s};
    // What textOrNone gives when there is no message, so a row can tell "no message" from any
    // text.
    const QString none = u"<none>"_s;
    QTest::newRow("friend request to the player")
        << u"friend.requested"_s
        << uR"({"id":"fr-2","requester_player_id":"p-2","target_player_id":"p-1"})"_s
        << friendsBefore + QStringList{u"fr-2"_s} << stonesBefore << none;
    // The id is already held, so the list stays at two entries. An event that is delivered twice
    // does not show the same request twice.
    QTest::newRow("friend request held already")
        << u"friend.requested"_s
        << uR"({"id":"fr-1","requester_player_id":"p-2","target_player_id":"p-1"})"_s
        << friendsBefore << stonesBefore << none;
    // The player is the one asking, so nothing is added to the list, which holds requests to
    // answer, and the message confirms the sending. A request between two others, in the next row,
    // does neither.
    QTest::newRow("friend request by the player")
        << u"friend.requested"_s
        << uR"({"id":"fr-3","requester_player_id":"p-1","target_player_id":"p-2"})"_s
        << friendsBefore << stonesBefore << u"フレンド登録申請を送信しました"_s;
    QTest::newRow("friend request between others")
        << u"friend.requested"_s
        << uR"({"id":"fr-4","requester_player_id":"p-2","target_player_id":"p-3"})"_s
        << friendsBefore << stonesBefore << none;
    // The request is removed by its id whoever asked. Only the wording depends on the requester:
    // "p-1" hears that the request was ignored, while in the next row the player did the ignoring.
    QTest::newRow("friend request ignored by its target")
        << u"friend.request.ignored"_s
        << uR"({"id":"fr-1","requester_player_id":"p-1","target_player_id":"p-2"})"_s
        << QStringList{QString()} << stonesBefore << u"フレンド登録申請が無視されました"_s;
    QTest::newRow("friend request ignored by the player")
        << u"friend.request.ignored"_s
        << uR"({"id":"fr-1","requester_player_id":"p-2","target_player_id":"p-1"})"_s
        << QStringList{QString()} << stonesBefore << u"フレンド登録申請を無視しました"_s;
    // A missing id is read as the empty one, so the request held under "" goes and "fr-1" stays.
    // The requester given as a number does not fail the event either, and as the target is not the
    // player, there is no message.
    QTest::newRow("friend request ignored without id")
        << u"friend.request.ignored"_s << uR"({"requester_player_id":1,"target_player_id":"p-3"})"_s
        << QStringList{u"fr-1"_s} << stonesBefore << none;
    QTest::newRow("stone request to the player")
        << u"link_stone.requested"_s
        << uR"({"id":"lr-2","requester_player_id":"p-2","target_player_id":"p-1"})"_s
        << friendsBefore << stonesBefore + QStringList{u"lr-2"_s} << none;
    QTest::newRow("stone request by the player")
        << u"link_stone.requested"_s
        << uR"({"id":"lr-3","requester_player_id":"p-1","target_player_id":"p-2"})"_s
        << friendsBefore << stonesBefore << u"リンクストーン譲渡申請を送信しました"_s;
    // Only the one who asked is told of the acceptance. In the next row the player is the one who
    // accepted, and the request goes without a message.
    QTest::newRow("stone request accepted")
        << u"link_stone.request.accepted"_s
        << uR"({"id":"lr-1","requester_player_id":"p-1","target_player_id":"p-2"})"_s
        << friendsBefore << QStringList() << u"リンクストーン譲渡申請が承認されました"_s;
    QTest::newRow("stone request accepted by the player")
        << u"link_stone.request.accepted"_s
        << uR"({"id":"lr-1","requester_player_id":"p-2","target_player_id":"p-1"})"_s
        << friendsBefore << QStringList() << none;
    QTest::newRow("stone request ignored by its target")
        << u"link_stone.request.ignored"_s
        << uR"({"id":"lr-1","requester_player_id":"p-1","target_player_id":"p-2"})"_s
        << friendsBefore << QStringList() << u"リンクストーン譲渡申請が無視されました"_s;
    QTest::newRow("stone request ignored by the player")
        << u"link_stone.request.ignored"_s
        << uR"({"id":"lr-1","requester_player_id":"p-2","target_player_id":"p-1"})"_s
        << friendsBefore << QStringList() << u"リンクストーン譲渡申請を無視しました"_s;
    // An id of the wrong kind fails the event: the error is shown and "lr-1" stays held. This is
    // stricter than the friend request above, where a missing id still removed an entry.
    QTest::newRow("unreadable stone request")
        << u"link_stone.request.accepted"_s << uR"({"id":5})"_s << friendsBefore << stonesBefore
        << u"イベントを読み込めませんでした"_s;
    QTest::newRow("blocked") << u"player.blocked"_s << u"{}"_s << friendsBefore << stonesBefore
                             << u"ブロックしました"_s;
    QTest::newRow("unblocked") << u"player.unblocked"_s << u"{}"_s << friendsBefore << stonesBefore
                               << u"ブロックを解除しました"_s;
    QTest::newRow("friend added") << u"friend.added"_s << u"{}"_s << friendsBefore << stonesBefore
                                  << u"フレンドに追加されました"_s;
    QTest::newRow("description saved")
        << u"link_stone.description.updated"_s << u"{}"_s << friendsBefore << stonesBefore
        << u"リンクストーンの説明を保存しました"_s;
    // The player is told nothing and the stone stays listed. Holders are brought up to date by the
    // next social state and not by this event.
    QTest::newRow("holder removed") << u"link_stone.kicked"_s << uR"({"link_stone_id":"ls-1"})"_s
                                    << friendsBefore << stonesBefore << none;
}

void tst_GameClientSocial::socialEvents()
{
    QFETCH(QString, type);
    QFETCH(QString, payload);
    QFETCH(QStringList, friendRequests);
    QFETCH(QStringList, linkStoneRequests);
    QFETCH(QString, message);

    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    // The second friend request has no id and is still taken in, held under the empty one. That is
    // the "" in the lists of the data rows.
    s.feed(u"social.state"_s,
           {{"friend_requests",
             {{{"id", "fr-1"}, {"requester_player_id", "p-2"}, {"target_player_id", "p-1"}},
              {{"requester_player_id", "p-3"}, {"target_player_id", "p-1"}}}},
            {"link_stone_requests",
             {{{"id", "lr-1"}, {"requester_player_id", "p-2"}, {"target_player_id", "p-1"}}}},
            {"link_stones", {SocialSession::linkStone(u"ls-1"_s)}}});
    const QList<LinkStoneModel> stonesBefore = c.linkStones();

    const int changes = s.h.changeCount();
    s.feed(type, jsonOf(payload.toUtf8()));
    // Each event notifies exactly once, including those that change nothing and those that cannot
    // be read.
    QCOMPARE(s.h.changeCount(), changes + 1);
    QCOMPARE(requestIds(c.friendRequests()), friendRequests);
    QCOMPARE(requestIds(c.linkStoneRequests()), linkStoneRequests);
    QCOMPARE(textOrNone(c.lastError()), message);
    // The stones change only with the next social state.
    QCOMPARE(c.linkStones().size(), stonesBefore.size());
}

void tst_GameClientSocial::linkStoneCreated()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    s.feed(u"social.state"_s,
           {{"link_stones",
             {SocialSession::linkStone(u"ls-1"_s), SocialSession::linkStone(u"ls-2"_s)}}});
    s.chat(SocialSession::linkStoneScope(u"ls-2"_s), u"s-2"_s, u"p-2"_s, 1);
    // The first stone was selected by the social state, so toggling it clears the choice. The
    // client remembers that this was the player's doing, and the event below has to undo that as
    // well.
    c.toggleLinkStoneSelection(stone(c, u"ls-1"_s));
    QVERIFY(c.linkStoneSelectionCleared());

    // A known id is replaced in its place and becomes the chat target, also after the player
    // cleared the target.
    Json renamed = SocialSession::linkStone(u"ls-2"_s);
    renamed["name"] = "新しい名";
    // The payload is the stone itself and not an object that contains it.
    s.feed(u"link_stone.created"_s, renamed);
    QCOMPARE(c.linkStones().size(), 2);
    QCOMPARE(c.linkStones().at(1).name, u"新しい名"_s);
    QCOMPARE(c.selectedLinkStoneId(), u"ls-2"_s);
    QVERIFY(!c.linkStoneSelectionCleared());
    QCOMPARE(textOrNone(c.lastError()), u"リンクストーンを作成しました"_s);
    c.selectChatChannel(ChatChannel::linkStone);
    // Replacing the stone's entry leaves its chat alone: the line fed before the change of name is
    // still there under the same id.
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"s-2"_s});

    // A new one is added at the end; with the tab open, its (empty) chat is shown.
    s.feed(u"link_stone.created"_s, SocialSession::linkStone(u"ls-3"_s));
    QCOMPARE(c.linkStones().size(), 3);
    QCOMPARE(c.linkStones().at(2).id, u"ls-3"_s);
    // The new stone becomes the target at once, so the open tab must move from the line of "ls-2"
    // to an empty list. Keeping the old line would show it under the wrong stone.
    QVERIFY(c.chatMessages().isEmpty());

    // One that does not read only reports the creation.
    c.showError(u"前の知らせ"_s);
    s.feed(u"link_stone.created"_s, {{"id", "ls-4"}});
    // With only an id the payload cannot be read as a stone, so it is neither listed nor selected.
    // The usual message replaces the earlier one all the same, and no read error is shown.
    QCOMPARE(c.linkStones().size(), 3);
    QCOMPARE(c.selectedLinkStoneId(), u"ls-3"_s);
    QCOMPARE(textOrNone(c.lastError()), u"リンクストーンを作成しました"_s);
}

// --- Appearance ----------------------------------------------------------------------------

void tst_GameClientSocial::appearanceOfAnotherPlayer()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    const Json profile = {
        {"name", "名p-2"}, {"character_image_id", "old"}, {"title", "旅人"}, {"battle_level", 9}};
    // The holder gets the same profile as the chat line below. The two can then be compared at the
    // end: the line's profile changes, while the holder's keeps "old".
    s.feed(u"social.state"_s,
           {{"link_stones",
             {SocialSession::linkStone(u"ls-1"_s, true, true, {holder("p-2", profile)})}}});
    s.chat(locationScope(u"harbor"_s), u"m-2"_s, u"p-2"_s, 1, {{"character_profile", profile}});
    s.chat(locationScope(u"harbor"_s), u"m-3"_s, u"p-3"_s, 2, {{"icon_image_id", "p3-icon"}});
    s.chat(SocialSession::friendScope(u"p-2"_s, u"p-1"_s), u"f-2"_s, u"p-2"_s, 3);
    // A copy of the shown list, as a screen would hold it. The update must not write into this
    // shared data.
    const QList<ChatMessageModel> held = c.chatMessages();

    // Any empty value: nothing changes, and the event still notifies once.
    int changes = s.h.changeCount();
    // Only the colour is empty, yet the image and the icon are not applied either. The three
    // values are taken together or not at all.
    s.feed(u"character.appearance.updated"_s, {{"player_id", "p-2"},
                                               {"character_image_id", "new-image"},
                                               {"icon_image_id", "new-icon"},
                                               {"icon_background_color", ""}});
    QCOMPARE(s.h.changeCount(), changes + 1);
    QCOMPARE(c.chatMessages().constFirst().characterImageId, QString());

    changes = s.h.changeCount();
    s.feed(u"character.appearance.updated"_s, {{"player_id", "p-2"},
                                               {"character_image_id", "new-image"},
                                               {"icon_image_id", "new-icon"},
                                               {"icon_background_color", "#123456"}});
    QCOMPARE(s.h.changeCount(), changes + 1);
    // Goes through the shown list, the stored history it comes from and the friend conversation
    // that is not on display. The first line of each is by "p-2", and all three must have the new
    // looks, or switching channels would bring the old ones back.
    for (const QList<ChatMessageModel> &lines :
         {c.chatMessages(), *c.chatHistories().find(u"location:harbor"_s),
          *c.chatHistories().find(u"friend:p-1|p-2"_s)}) {
        const ChatMessageModel &line = lines.constFirst();
        QCOMPARE(line.playerId, u"p-2"_s);
        QCOMPARE(line.characterImageId, u"new-image"_s);
        QCOMPARE(line.iconImageId, u"new-icon"_s);
        QCOMPARE(line.iconBackgroundColor, u"#123456"_s);
    }
    const ChatCharacterProfileModel changed = *c.chatMessages().constFirst().characterProfile;
    QCOMPARE(changed.characterImageId, u"new-image"_s);
    QCOMPARE(changed.iconBackgroundColor, u"#123456"_s);
    // The title and the level were not part of the event and must outlive it: the looks are
    // written into the existing profile, which is not built anew.
    QCOMPARE(changed.title, u"旅人"_s);
    QCOMPARE(changed.battleLevel, qint64(9));
    // The line in the friend conversation came without a profile. It takes the new looks on the
    // line itself, but no profile is made for it.
    QVERIFY(!c.chatHistories().find(u"friend:p-1|p-2"_s)->constFirst().characterProfile);
    // Other players' lines, the members, the holders and what a screen held stay.
    QCOMPARE(c.chatMessages().at(1).iconImageId, u"p3-icon"_s);
    QCOMPARE(held.constFirst().characterImageId, QString());
    QCOMPARE(c.linkStones().constFirst().holders.constFirst().characterProfile->characterImageId,
             u"old"_s);

    // A value of another kind fails the event.
    s.feed(u"character.appearance.updated"_s, {{"player_id", "p-2"},
                                               {"character_image_id", 1},
                                               {"icon_image_id", "x"},
                                               {"icon_background_color", "y"}});
    QCOMPARE(textOrNone(c.lastError()), u"イベントを読み込めませんでした"_s);
    // The image was given as a number. The event fails before anything is written, so the looks
    // from the last good event remain.
    QCOMPARE(c.chatMessages().constFirst().characterImageId, u"new-image"_s);
}

void tst_GameClientSocial::ownAppearanceFollowsTheCharacter()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    // The player's own entry has a title and 10 CP that differ from what the character event will
    // bring. That shows later which fields are carried over and which are left.
    s.feed(u"presence.updated"_s,
           {{"members",
             {{{"player_id", "p-1"},
               {"display_name", "ミナ"},
               {"title", "見習い"},
               {"current_cp", 10}},
              {{"player_id", "p-2"}, {"display_name", "名p-2"}, {"icon_image_id", "p2-icon"}}}}},
           locationScope(u"harbor"_s));
    s.feed(u"social.state"_s,
           {{"link_stones",
             {SocialSession::linkStone(u"ls-1"_s, true, true,
                                       {holder("p-1"), holder("p-2", {{"name", "名p-2"}})})}}});
    // The profile has an empty name and level 3, while the character will come with a name and
    // level 12. The checks at the end depend on these differences.
    s.chat(locationScope(u"harbor"_s), u"m-1"_s, u"p-1"_s, 1,
           {{"character_profile", {{"name", ""}, {"title", "見習い"}, {"battle_level", 3}}}});
    s.chat(locationScope(u"harbor"_s), u"m-2"_s, u"p-1"_s, 2);
    // The sender differs from the player only in the capital letter. Ids are compared exactly, so
    // this line must not take the player's looks.
    s.chat(locationScope(u"harbor"_s), u"m-3"_s, u"P-1"_s, 3);

    // The one event under test. Its looks have to reach the members, the stone holders and the
    // chat lines without any further event about them.
    s.feed(u"character.updated"_s, {{"id", "c-1"},
                                    {"player_id", "p-1"},
                                    {"name", "ミナ"},
                                    {"character_image_id", "img-new"},
                                    {"icon_image_id", "icon-new"},
                                    {"icon_background_color", "#abcdef"},
                                    {"battle_level", 12},
                                    {"craft_level", 4},
                                    {"comment", "よろしく"},
                                    {"cp", 50},
                                    {"max_cp", 100},
                                    {"current_room", {{"location_id", "harbor"}}}});

    // The player's own member entry: the new icon and colour, title and CP as they were.
    const MemberModel own = c.locationMembers().at(0);
    QCOMPARE(own.iconImageId, u"icon-new"_s);
    QCOMPARE(own.iconBackgroundColor, u"#abcdef"_s);
    QCOMPARE(own.title, u"見習い"_s);
    // The character has 50 CP now, but the entry keeps 10: only the icon and its colour are
    // carried into the member list.
    QCOMPARE(own.currentCp, qint64(10));
    QCOMPARE(c.locationMembers().at(1).iconImageId, u"p2-icon"_s);

    // A holder entry without a profile gets one made from the character.
    const ChatCharacterProfileModel holderProfile =
        *c.linkStones().constFirst().holders.at(0).characterProfile;
    QCOMPARE(holderProfile.name, u"ミナ"_s);
    QCOMPARE(holderProfile.characterImageId, u"img-new"_s);
    QCOMPARE(holderProfile.iconImageId, u"icon-new"_s);
    QCOMPARE(holderProfile.iconBackgroundColor, u"#abcdef"_s);
    QCOMPARE(holderProfile.battleLevel, qint64(12));
    QCOMPARE(holderProfile.craftLevel, qint64(4));
    QCOMPARE(holderProfile.comment, u"よろしく"_s);
    // The character event gives no title, so the new profile has none. The title in the member
    // list is not used to fill the gap, nor is the name of the current location.
    QCOMPARE(holderProfile.title, QString());
    QCOMPARE(holderProfile.currentLocationName, QString());
    QVERIFY(holderProfile.fame.isEmpty());
    // The other holder has a profile too, but it belongs to "p-2" and must stay without the
    // player's icon.
    QCOMPARE(c.linkStones().constFirst().holders.at(1).characterProfile->iconImageId, QString());

    // The player's lines: the new looks; a profile with an empty name takes the character's
    // name and keeps the rest; a line without one keeps none; "P-1" is someone else.
    const QList<ChatMessageModel> lines = c.chatMessages();
    QCOMPARE(lines.at(0).characterImageId, u"img-new"_s);
    QCOMPARE(lines.at(0).characterProfile->name, u"ミナ"_s);
    QCOMPARE(lines.at(0).characterProfile->title, u"見習い"_s);
    // The existing profile keeps its level 3, although the character is at 12. The holder above
    // got 12 because its profile was made from the character, while here only the looks and the
    // missing name are filled in.
    QCOMPARE(lines.at(0).characterProfile->battleLevel, qint64(3));
    QCOMPARE(lines.at(0).characterProfile->iconBackgroundColor, u"#abcdef"_s);
    QCOMPARE(lines.at(1).iconImageId, u"icon-new"_s);
    // A chat line differs from a holder entry here: a line that came without a profile takes the
    // looks but gets no profile.
    QVERIFY(!lines.at(1).characterProfile);
    QCOMPARE(lines.at(2).iconImageId, QString());
    // The shown list and the stored history have to stay the same after the update, in their ids
    // as well as in their looks, which the next check samples on the second line.
    QCOMPARE(s.historyIds(u"location:harbor"_s), SocialSession::ids(lines));
    QCOMPARE(c.chatHistories().find(u"location:harbor"_s)->at(1).iconBackgroundColor, u"#abcdef"_s);
}

// No GUI is needed, but the application object is: the session talks to its server through the
// event loop.
QTEST_GUILESS_MAIN(tst_GameClientSocial)
#include "tst_game_client_social.moc"
