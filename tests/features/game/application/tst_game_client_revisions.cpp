// The revisions of the game session's state: which parts each event raises and which it leaves
// alone, the connection and the message, and the chat pane's changes since a revision.

#include "features/game/application/game_client.h"

#include "character_session_fixtures.h"
#include "support/fed_game_client.h"
#include "support/game_session_harness.h"

#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// Maps each part to the name used in the expected strings below. The order matters: raisedSince
// and the rows of eventRaises_data both follow it. A part added to GameDomain needs a row here as
// well, since a table that is too short still compiles: its spare slots hold a zero enum value and
// a null name, so the new part would go unchecked.
constexpr std::array<std::pair<GameDomain, const char *>, kGameDomainCount> kDomainNames = {{
    {GameDomain::connection, "connection"},
    {GameDomain::message, "message"},
    {GameDomain::world, "world"},
    {GameDomain::members, "members"},
    {GameDomain::quests, "quests"},
    {GameDomain::character, "character"},
    {GameDomain::inventory, "inventory"},
    {GameDomain::battle, "battle"},
    {GameDomain::crafting, "crafting"},
    {GameDomain::market, "market"},
    {GameDomain::trade, "trade"},
    {GameDomain::support, "support"},
    {GameDomain::chat, "chat"},
    {GameDomain::social, "social"},
    {GameDomain::linkStones, "linkStones"},
}};

using Revisions = std::array<quint64, kGameDomainCount>;

// Takes a copy of every revision, to be held while the client moves on. The slots are indexed by
// the enum's numeric value and not by the position in kDomainNames, so raisedSince has to look
// them up the same way.
Revisions revisionsOf(const GameClient &client)
{
    Revisions revisions{};
    for (const auto &[domain, name] : kDomainNames)
        revisions[std::size_t(domain)] = client.revision(domain);
    return revisions;
}

// The names of the parts whose revision rose, in the order of GameDomain, joined by ",".
QString raisedSince(const GameClient &client, const Revisions &before)
{
    QStringList raised;
    for (const auto &[domain, name] : kDomainNames) {
        const quint64 now = client.revision(domain);
        // Revisions may only rise. A fall returns a marker at once, such as "<chat fell>", which
        // equals none of the expected lists, so the comparison in the calling test fails and names
        // the part.
        if (now < before[std::size_t(domain)])
            return u"<%1 fell>"_s.arg(QLatin1String(name));
        // Only the fact of a rise counts, not its size: a part raised twice by one event is listed
        // once, and an equal revision means it was left alone.
        if (now > before[std::size_t(domain)])
            raised.append(QLatin1String(name));
    }
    // With nothing raised this gives an empty string, which compares equal to the QString() the
    // tests expect for events that touch no part.
    return raised.join(u',');
}

// What a screen can see of each part without comparing records: the lists (a list that is
// replaced no longer shares its data with the one held here) and the counters.
struct Seen
{
    // Copying a QList shares its data, so each copy is cheap and also keeps a reference to the old
    // data. That reference makes the check work for writes in place too: a client that changes one
    // entry must first detach, and its list then no longer shares with this one.
    QList<LocationModel> locations;
    QList<MemberModel> locationMembers, subLocationMembers;
    QList<InventoryItemModel> inventory;
    qint64 inventoryCapacity;
    QList<CraftRecipeModel> craftRecipes;
    qint64 craftResultCounter;
    QList<SocialPlayerModel> friends, blockedPlayers;
    QList<FriendRequestModel> friendRequests;
    QList<LinkStoneModel> linkStones;
    QList<LinkStoneRequestModel> linkStoneRequests;
    QList<ChatMessageModel> chatMessages;
    QList<DirectChatConversationModel> directChats;
    // Only the number of conversations and of unread marks is kept. A line added to a conversation
    // that already exists does not show in these counts; for the conversation on display the
    // chatMessages list catches it.
    qsizetype chatHistories, unreadChatKeys;
    qint64 messageCounter, battleActionCounter, battleCompletedCounter, abilityUsedCounter;
    qint64 questDialogueCounter, bazaarProceedsCounter, chestTrapCounter;
    ConnectionStatus connectionStatus;

    // Reads everything at one moment, so it has to be built after the starting state is fed and
    // before the event under test. Built later, it would hold the new state and changedIn would
    // find nothing.
    explicit Seen(const GameClient &c)
        : locations(c.locations()),
          locationMembers(c.locationMembers()),
          subLocationMembers(c.subLocationMembers()),
          inventory(c.inventory()),
          inventoryCapacity(c.inventoryCapacity()),
          craftRecipes(c.craftRecipes()),
          craftResultCounter(c.craftResultCounter()),
          friends(c.friends()),
          blockedPlayers(c.blockedPlayers()),
          friendRequests(c.friendRequests()),
          linkStones(c.linkStones()),
          linkStoneRequests(c.linkStoneRequests()),
          chatMessages(c.chatMessages()),
          directChats(c.directChatConversations()),
          chatHistories(c.chatHistories().size()),
          unreadChatKeys(c.unreadChatKeys().size()),
          messageCounter(c.messageCounter()),
          battleActionCounter(c.battleActionCounter()),
          battleCompletedCounter(c.battleCompletedCounter()),
          abilityUsedCounter(c.abilityUsedCounter()),
          questDialogueCounter(c.questDialogueCounter()),
          bazaarProceedsCounter(c.bazaarProceedsCounter()),
          chestTrapCounter(c.chestTrapCounter()),
          connectionStatus(c.connectionStatus())
    {
    }

    // The parts in which something seen here changed.
    QStringList changedIn(const GameClient &c) const
    {
        // The names added here must be spelled as in kDomainNames, because eventRaises looks them
        // up in the string built from that table. The character, trade and support parts have no
        // check in this function; for those, only the exact list from raisedSince speaks.
        QStringList changed;
        const auto part = [&](const char *name, bool same) {
            if (!same)
                changed.append(QLatin1String(name));
        };
        part("connection", connectionStatus == c.connectionStatus());
        part("message", messageCounter == c.messageCounter());
        part("world",
             locations.isSharedWith(c.locations()) && chestTrapCounter == c.chestTrapCounter());
        part("members", locationMembers.isSharedWith(c.locationMembers())
                            && subLocationMembers.isSharedWith(c.subLocationMembers()));
        part("quests", questDialogueCounter == c.questDialogueCounter());
        part("inventory",
             inventory.isSharedWith(c.inventory()) && inventoryCapacity == c.inventoryCapacity());
        part("battle", battleActionCounter == c.battleActionCounter()
                           && battleCompletedCounter == c.battleCompletedCounter()
                           && abilityUsedCounter == c.abilityUsedCounter());
        part("crafting", craftRecipes.isSharedWith(c.craftRecipes())
                             && craftResultCounter == c.craftResultCounter());
        part("market", bazaarProceedsCounter == c.bazaarProceedsCounter());
        // The chat part has four signs, as it covers more than the lines on display: the list of
        // direct chats, the number of histories and the unread marks can each change while the
        // shown list stays the same.
        part("chat", chatMessages.isSharedWith(c.chatMessages())
                         && directChats.isSharedWith(c.directChatConversations())
                         && chatHistories == c.chatHistories().size()
                         && unreadChatKeys == c.unreadChatKeys().size());
        part("social", friends.isSharedWith(c.friends())
                           && blockedPlayers.isSharedWith(c.blockedPlayers())
                           && friendRequests.isSharedWith(c.friendRequests()));
        part("linkStones", linkStones.isSharedWith(c.linkStones())
                               && linkStoneRequests.isSharedWith(c.linkStoneRequests()));
        return changed;
    }
};

// The common zero of the chat times. enterRoom stamps the location state with it and locationLine
// counts its seconds from it, so a test controls the order of lines by the seconds alone.
const QDateTime kChatStart = defaultEventTime();

// A location chat line at "harbor", `seconds` after the chat began there.
QByteArray locationLine(const QString &id, int seconds = 1)
{
    // The scope names the location and no room, so the line belongs to the conversation of
    // "harbor". The sender is "p-2", another player than the client's own "p-1".
    return eventFrame(u"chat.message"_s,
                      {{"message_id", toJsonText(id)}, {"player_id", "p-2"}, {"text", "やあ"}},
                      locationScope(u"harbor"_s), kChatStart.addSecs(seconds));
}

QStringList idsOf(const QList<ChatMessageModel> &messages)
{
    // Order and repeats are kept, so comparing the result with a list of ids also catches a line
    // in the wrong place or one that was added twice.
    QStringList ids;
    for (const ChatMessageModel &message : messages)
        ids.append(message.messageId);
    return ids;
}

// A client fed into "harbor", with the character loaded and standing in the battle room
// "sl-wolf".
void enterRoom(FedClient &fed, bool subLocation = true)
{
    fed.feedFrame(eventFrame(u"character.updated"_s, fixtures::characterJson()));
    fed.feedFrame(eventFrame(u"location.state"_s,
                             {{"location", GameSessionHarness::locationJson(u"harbor"_s)}}, {},
                             kChatStart));
    // Without the room the location's chat stays the conversation on display. The chat tests pass
    // false for that reason: their lines from locationLine then land in the shown list and appear
    // in chatChangesSince.
    if (subLocation) {
        fed.feed(u"sublocation.state"_s,
                 {{"sub_location", GameSessionHarness::subLocationJson(u"sl-wolf"_s)}});
    }
}

}  // namespace

// Tests the two promises a screen relies on: a part's revision rises when something in it may have
// changed, and chatChangesSince tells how to bring a chat list held since an earlier revision up
// to date. Most tests use a FedClient, which takes event frames directly; connectionAndMessage
// goes through the harness and its server, because it needs a connection to lose. The usual shape
// is to bring the client to a state, take the revisions, do one thing and compare.
class tst_GameClientRevisions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventRaises_data();
    void eventRaises();
    void connectionAndMessage();
    void localChanges();
    void chatAppends();
    void chatTrimmedAtTheBound();
    void chatResets_data();
    void chatResets();
    void chatRevisionWithoutShownChange();
};

// Each row gives one frame and the exact list of parts it raises, joined by commas in the order of
// kDomainNames. All rows start from the state enterRoom leaves: in "harbor", standing in
// "sl-wolf". "message,world" written as "world,message" would fail.
void tst_GameClientRevisions::eventRaises_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("raised");

    const Json harbor = GameSessionHarness::locationJson(u"harbor"_s);
    const Json item = fixtures::itemJson("i-1", "herb", "material");
    // The scope of the room the player stands in. Rows that use "sl-other" instead show the
    // opposite case, where an event about a room elsewhere raises nothing.
    const EventScope wolf = subLocationScope(u"sl-wolf"_s, u"harbor"_s);

    // An event of a type the client does not know raises no part, while the frame that is not
    // valid JSON in the next row does raise the message. Both still notify once, which eventRaises
    // checks for every row.
    QTest::newRow("unknown type") << eventFrame(u"weather.changed"_s) << QString();
    QTest::newRow("unreadable") << QByteArray("{") << u"message"_s;
    QTest::newRow("server error") << eventFrame(u"error"_s, {{"message", "取引は終了しています"}})
                                  << u"message"_s;
    // Hearing the current location again raises the world and its members but leaves the chat
    // alone. The next row moves to "field", and there the chat rises too, because another
    // conversation comes on display.
    QTest::newRow("same location again")
        << eventFrame(u"location.state"_s, {{"location", harbor}}, {}, kChatStart)
        << u"world,members"_s;
    QTest::newRow("another location") << eventFrame(
        u"location.state"_s, {{"location", GameSessionHarness::locationJson(u"field"_s)}}, {},
        kChatStart.addSecs(5)) << u"world,members,chat"_s;
    QTest::newRow("room left") << eventFrame(u"room.left"_s, {}, wolf) << u"world"_s;
    QTest::newRow("presence here")
        << eventFrame(u"presence.updated"_s, {{"members", Json::array()}}, wolf) << u"members"_s;
    QTest::newRow("presence elsewhere") << eventFrame(
        u"presence.updated"_s, {{"members", Json::array()}}, subLocationScope(u"sl-other"_s))
                                        << QString();
    QTest::newRow("chest started") << eventFrame(u"chest.started"_s) << u"message,world"_s;
    QTest::newRow("collection point not held")
        << eventFrame(u"collection.updated"_s, {{"id", "cp-9"}}) << QString();
    QTest::newRow("character") << eventFrame(u"character.updated"_s, fixtures::characterJson())
                               << u"character"_s;
    QTest::newRow("inventory") << eventFrame(u"inventory.state"_s, {{"items", {item}}})
                               << u"inventory"_s;
    // One payload can carry data for several parts. Here the character and the inventory arrive
    // together and both rise, in table order.
    QTest::newRow("item used") << eventFrame(
        u"item.used"_s, {{"character", fixtures::characterJson()}, {"inventory", {item}}})
                               << u"character,inventory"_s;
    QTest::newRow("item deleted") << eventFrame(u"item.deleted"_s,
                                                {{"instance_id", "i-1"}, {"quantity", 1}})
                                  << u"inventory"_s;
    QTest::newRow("battle action here")
        << eventFrame(u"battle.action"_s, {{"actor_id", "p-1"}}, wolf) << u"battle"_s;
    QTest::newRow("battle of another room")
        << eventFrame(u"battle.state"_s, {{"battle_id", "b-1"}}, subLocationScope(u"sl-other"_s))
        << QString();
    QTest::newRow("defeat") << eventFrame(u"battle.participant_defeated"_s, {}, wolf)
                            << u"message,character,battle"_s;
    QTest::newRow("quest state") << eventFrame(u"quest.state"_s) << u"quests"_s;
    QTest::newRow("recipes") << eventFrame(u"craft.state"_s, {{"recipes", Json::array()}})
                             << u"crafting"_s;
    QTest::newRow("craft completed") << eventFrame(u"craft.completed"_s, {{"inventory", {item}}})
                                     << u"message,inventory,crafting"_s;
    QTest::newRow("shop purchase")
        << eventFrame(u"shop.purchased"_s, {{"character", fixtures::characterJson()}})
        << u"message,character"_s;
    QTest::newRow("bazaar") << eventFrame(u"bazaar.state"_s) << u"market"_s;
    // A listing only brings a message. The market part rises with "bazaar.state", as the row
    // before shows, so a screen that follows the market is not woken by this event.
    QTest::newRow("bazaar listed") << eventFrame(u"bazaar.listed"_s) << u"message"_s;
    QTest::newRow("trade opened") << eventFrame(u"trade.opened"_s, {{"trade_id", "t-1"}})
                                  << u"trade"_s;
    // The player holds no trade at this point, so the trade part stays as it was and only the
    // message rises. The row after it is quieter still: a completed exchange with nothing held
    // raises no part.
    QTest::newRow("trade cancelled, none held")
        << eventFrame(u"trade.cancelled"_s, {{"trade_id", "t-9"}}) << u"message"_s;
    QTest::newRow("exchange completed, none held")
        << eventFrame(u"item.exchange.completed"_s) << QString();
    QTest::newRow("chat line here") << locationLine(u"m-1"_s) << u"chat"_s;
    QTest::newRow("chat line elsewhere") << eventFrame(
        u"chat.message"_s, {{"message_id", "m-1"}}, locationScope(u"cave"_s), kChatStart.addSecs(1))
                                         << QString();
    QTest::newRow("another player's look, no lines of theirs")
        << eventFrame(u"character.appearance.updated"_s, {{"player_id", "p-9"},
                                                          {"character_image_id", "a"},
                                                          {"icon_image_id", "a"},
                                                          {"icon_background_color", "#fff"}})
        << QString();
    QTest::newRow("blocked by one without a direct chat")
        << eventFrame(u"player.blocked_by"_s, {{"player_id", "p-9"}}) << QString();
    // Link stones arrive with the social state but form a part of their own, so this event raises
    // both, even with an empty payload. The request rows below raise only the part that their
    // request belongs to.
    QTest::newRow("social state") << eventFrame(u"social.state"_s) << u"social,linkStones"_s;
    QTest::newRow("friend request to the player")
        << eventFrame(u"friend.requested"_s,
                      {{"id", "fr-1"}, {"requester_player_id", "p-2"}, {"target_player_id", "p-1"}})
        << u"social"_s;
    QTest::newRow("friend added") << eventFrame(u"friend.added"_s) << u"message"_s;
    QTest::newRow("stone request to the player")
        << eventFrame(u"link_stone.requested"_s,
                      {{"id", "lr-1"}, {"requester_player_id", "p-2"}, {"target_player_id", "p-1"}})
        << u"linkStones"_s;
    QTest::newRow("stone membership") << eventFrame(u"link_stone.kicked"_s) << QString();
    // A new session raises the chat even though the player is in the same room as before. The
    // "connected" case of chatResets shows why: the lines shown earlier are gone afterwards.
    QTest::newRow("session connected in the same room") << eventFrame(
        u"session.connected"_s,
        {{"current_room", {{"location_id", "harbor"}, {"sub_location_id", "sl-wolf"}}}})
                                                        << u"connection,chat"_s;
}

// Runs one row. The revisions, the seen state and the notification count are all taken after
// enterRoom, so nothing raised while the starting state was built is counted against the frame
// under test.
void tst_GameClientRevisions::eventRaises()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, raised);

    FedClient fed;
    enterRoom(fed);
    const Revisions before = revisionsOf(fed.client);
    const Seen seen(fed.client);
    const qsizetype changes = fed.changes.count();
    fed.feedFrame(frame);
    // The one notification stays, whatever was raised.
    QCOMPARE(fed.changes.count(), changes + 1);
    QCOMPARE(raisedSince(fed.client, before), raised);
    // Whatever a screen can see change is in a part that was raised.
    const QStringList raisedParts = raised.split(u',', Qt::SkipEmptyParts);
    // This check runs one way. A visible change without a raised part fails, but a raised part
    // without a visible change passes, since Seen does not look at everything. For a row that
    // raises nothing, raisedParts is empty because empty pieces are skipped, and then any visible
    // change fails.
    for (const QString &part : seen.changedIn(fed.client))
        QVERIFY2(raisedParts.contains(part), qPrintable(part + u" changed unraised"_s));
}

void tst_GameClientRevisions::connectionAndMessage()
{
    GameSessionHarness h;
    QVERIFY(h.setUp());
    // Revisions{} is all zeros, and a revision cannot be below zero, so an empty result means that
    // each part of a client that never connected still stands at 0.
    QCOMPARE(raisedSince(*h.client, Revisions{}), QString());

    Revisions before = revisionsOf(*h.client);
    QVERIFY(h.connect());
    const QString connected = raisedSince(*h.client, before);
    // Only the start of the list is fixed. Connecting brings more state after the world, and which
    // further parts rise is left open here.
    QVERIFY2(connected.startsWith(u"connection,message,world"_s), qPrintable(connected));

    // Losing the socket: the status and its message.
    before = revisionsOf(*h.client);
    h.server.dropConnections();
    // The client learns of the lost socket through the event loop, so the test has to wait for the
    // status. Comparing the revisions at once could still find the old ones.
    QTRY_COMPARE(h.client->connectionStatus(), ConnectionStatus::reconnecting);
    QCOMPARE(raisedSince(*h.client, before), u"connection,message"_s);

    before = revisionsOf(*h.client);
    h.client->setAppBackgrounded(true);
    // Going to the background changes the connection part alone; the message raised by the lost
    // socket is not raised a second time.
    QCOMPARE(raisedSince(*h.client, before), u"connection"_s);

    // A message set by a screen.
    before = revisionsOf(*h.client);
    h.client->showError(u"入力を確認してください"_s);
    QCOMPARE(raisedSince(*h.client, before), u"message"_s);
}

void tst_GameClientRevisions::localChanges()
{
    FedClient fed;
    enterRoom(fed);

    // Choosing a channel changes only the chat (and clears the message).
    Revisions before = revisionsOf(fed.client);
    fed.client.selectChatChannel(ChatChannel::friend_);
    QCOMPARE(raisedSince(fed.client, before), u"message,chat"_s);

    // Kept search words of the bazaar, without a notification.
    before = revisionsOf(fed.client);
    fed.client.syncBazaar(u"武器"_s, u"剣"_s);
    QCOMPARE(raisedSince(fed.client, before), u"market"_s);

    // A craft result let go of; again it has nothing to let go of.
    fed.feed(u"craft.failed"_s, {{"message", "素材が足りません"}});
    // The revisions are taken after the failed craft is fed, so that only the clearing is measured
    // and not what the failure itself raised.
    before = revisionsOf(fed.client);
    fed.client.clearCraftResult();
    QCOMPARE(raisedSince(fed.client, before), u"crafting"_s);
    before = revisionsOf(fed.client);
    fed.client.clearCraftResult();
    // Clearing is idempotent: the second call finds no result, and a revision that rose anyway
    // would make screens refresh for nothing.
    QCOMPARE(raisedSince(fed.client, before), QString());

    // A revision never falls, and all parts draw from one clock.
    const quint64 chat = fed.client.revision(GameDomain::chat);
    // The chat last rose when the channel was chosen, the crafting later when the result was
    // cleared. With one shared clock the later raise must carry the greater number, whichever part
    // it belongs to.
    QVERIFY(fed.client.revision(GameDomain::crafting) > chat);
}

void tst_GameClientRevisions::chatAppends()
{
    FedClient fed;
    enterRoom(fed, false);
    // The starting point is the revision with an empty list on display. Changes asked for since
    // here must give all lines that follow, without a reset.
    const quint64 empty = fed.client.revision(GameDomain::chat);
    QVERIFY(fed.client.chatMessages().isEmpty());

    fed.feedFrame(locationLine(u"m-1"_s));
    const quint64 one = fed.client.revision(GameDomain::chat);
    QVERIFY(one > empty);
    fed.feedFrame(locationLine(u"m-2"_s, 2));
    // This line has the same time as "m-2". The expected lists below show that lines of equal time
    // keep the order in which they arrived, so it still counts as an append.
    fed.feedFrame(locationLine(u"m-3"_s, 2));

    GameClient::ChatChanges changes = fed.client.chatChangesSince(empty);
    QVERIFY(!changes.reset);
    QCOMPARE(changes.removedFromFront, 0);
    QCOMPARE(idsOf(changes.appended), (QStringList{u"m-1"_s, u"m-2"_s, u"m-3"_s}));

    changes = fed.client.chatChangesSince(one);
    QVERIFY(!changes.reset);
    // The revision "one" was taken with "m-1" already shown, so only the two later lines are due.
    // The same client answers for both starting points, so two screens may lag by different
    // amounts.
    QCOMPARE(idsOf(changes.appended), (QStringList{u"m-2"_s, u"m-3"_s}));

    // Nothing since the latest revision; a line heard twice changes nothing.
    const quint64 latest = fed.client.revision(GameDomain::chat);
    fed.feedFrame(locationLine(u"m-3"_s, 2));
    // The repeated id is recognised and dropped before the chat is raised: the revision is exactly
    // the same as before, not just free of changes.
    QCOMPARE(fed.client.revision(GameDomain::chat), latest);
    changes = fed.client.chatChangesSince(latest);
    QVERIFY(!changes.reset);
    QCOMPARE(changes.removedFromFront, 0);
    QVERIFY(changes.appended.isEmpty());
}

void tst_GameClientRevisions::chatTrimmedAtTheBound()
{
    constexpr int kBound = int(GameClient::kMaxChatMessagesPerConversation);
    FedClient fed;
    enterRoom(fed, false);
    // Fills the conversation to exactly its limit, with ids from "m-0" up and one second between
    // lines. Nothing has been pushed out yet when the revision is taken below.
    for (int i = 0; i < kBound; ++i)
        fed.feedFrame(locationLine(u"m-%1"_s.arg(i), i));
    const quint64 full = fed.client.revision(GameDomain::chat);

    // At the bound each new line pushes the oldest out: one line off the front, one on.
    fed.feedFrame(locationLine(u"m-new"_s, kBound));
    QCOMPARE(fed.client.chatMessages().size(), kBound);
    GameClient::ChatChanges changes = fed.client.chatChangesSince(full);
    QVERIFY(!changes.reset);
    QCOMPARE(changes.removedFromFront, 1);
    QCOMPARE(idsOf(changes.appended), QStringList{u"m-new"_s});

    // Since a revision further back: what was shown then, less what has gone.
    fed.feedFrame(locationLine(u"m-newer"_s, kBound + 1));
    changes = fed.client.chatChangesSince(full);
    QVERIFY(!changes.reset);
    // Two lines came and two went since "full": "m-0" and "m-1" left the front, so "m-2" is now
    // first. A screen that drops 2 lines and then appends 2 ends at the same length as before.
    QCOMPARE(changes.removedFromFront, 2);
    QCOMPARE(idsOf(changes.appended), (QStringList{u"m-new"_s, u"m-newer"_s}));
    QCOMPARE(fed.client.chatMessages().constFirst().messageId, u"m-2"_s);
}

// Each word picks a branch in chatResets. They are the cases where a list held by a screen cannot
// be brought up to date by dropping lines from the front and adding some at the end.
void tst_GameClientRevisions::chatResets_data()
{
    QTest::addColumn<QString>("change");

    QTest::newRow("another channel") << u"channel"_s;
    QTest::newRow("history loaded on entering a room") << u"room"_s;
    QTest::newRow("line placed before others") << u"earlier"_s;
    QTest::newRow("new session") << u"connected"_s;
    QTest::newRow("revision not yet given") << u"future"_s;
    QTest::newRow("more changes than are kept") << u"many"_s;
}

void tst_GameClientRevisions::chatResets()
{
    QFETCH(QString, change);

    FedClient fed;
    enterRoom(fed, false);
    fed.feedFrame(locationLine(u"m-1"_s, 5));
    fed.feedFrame(locationLine(u"m-2"_s, 6));
    // The revision a screen would hold before the change. It is not const because two branches
    // move it: "room" takes it again inside the room, and "future" pushes it beyond what the
    // client has given out.
    quint64 shown = fed.client.revision(GameDomain::chat);

    QStringList expected;
    if (change == u"channel") {
        // No line of a friend was ever fed, so the new channel is empty and "expected" stays
        // empty. The answer must still be a reset, or a screen would keep the location's lines.
        fed.client.selectChatChannel(ChatChannel::friend_);
    } else if (change == u"room") {
        // The room's own history, then back in the location: its history comes back whole.
        fed.feed(u"sublocation.state"_s,
                 {{"sub_location", GameSessionHarness::subLocationJson(u"sl-wolf"_s)}});
        shown = fed.client.revision(GameDomain::chat);
        fed.feedFrame(eventFrame(u"room.left"_s, {}, subLocationScope(u"sl-wolf"_s)));
        expected = QStringList{u"m-1"_s, u"m-2"_s};
    } else if (change == u"earlier") {
        // At second 1 this line sorts before "m-1" at 5 and "m-2" at 6. Lines are placed by event
        // time, so it goes to the front, and that cannot be told as an append.
        fed.feedFrame(locationLine(u"m-0"_s, 1));
        expected = QStringList{u"m-0"_s, u"m-1"_s, u"m-2"_s};
    } else if (change == u"connected") {
        // The new session drops the lines of the old one, so the expected list stays empty
        // although the player is still in "harbor".
        fed.feed(u"session.connected"_s, {{"current_room", {{"location_id", "harbor"}}}});
    } else if (change == u"future") {
        shown += 1000;
        expected = QStringList{u"m-1"_s, u"m-2"_s};
    } else if (change == u"many") {
        // Feeds two lines for each place in the conversation and one more; with a limit of 3 that
        // would be 7. All times lie after "m-2", so each line is a plain append, and the reset can
        // only come from the number of changes.
        for (int i = 0; i <= int(GameClient::kMaxChatMessagesPerConversation) * 2; ++i)
            fed.feedFrame(locationLine(u"x-%1"_s.arg(i), 10 + i));
        expected = idsOf(fed.client.chatMessages());
    }

    const GameClient::ChatChanges changes = fed.client.chatChangesSince(shown);
    // The rule for a reset: "appended" holds the whole list now shown and nothing is counted off
    // the front, so a screen replaces its lines instead of adding to them.
    QVERIFY(changes.reset);
    QCOMPARE(changes.removedFromFront, 0);
    QCOMPARE(idsOf(changes.appended), expected);
    QCOMPARE(idsOf(changes.appended), idsOf(fed.client.chatMessages()));
}

void tst_GameClientRevisions::chatRevisionWithoutShownChange()
{
    FedClient fed;
    enterRoom(fed, false);
    // The sender has to be a listed friend before the line arrives. The revision is taken after
    // this event, so what the friend list does to the chat is not counted.
    fed.feed(u"social.state"_s, {{"friends", {{{"player_id", "p-2"}, {"display_name", "トモ"}}}}});
    const quint64 shown = fed.client.revision(GameDomain::chat);

    // A friend's line while the location chat is shown: an unread mark, no shown change.
    fed.feedFrame(eventFrame(
        u"chat.message"_s, {{"message_id", "f-1"}, {"player_id", "p-2"}, {"text", "よう"}},
        EventScope{.type = u"friend"_s, .playerId = u"p-2"_s, .targetPlayerId = u"p-1"_s}));
    QVERIFY(fed.client.hasUnreadChat(ChatChannel::friend_));
    // The chat part also covers unread marks, so its revision may rise while the shown lines stay.
    // A screen then gets an empty change without a reset and can keep its list untouched.
    QVERIFY(fed.client.revision(GameDomain::chat) > shown);
    const GameClient::ChatChanges changes = fed.client.chatChangesSince(shown);
    QVERIFY(!changes.reset);
    QCOMPARE(changes.removedFromFront, 0);
    QVERIFY(changes.appended.isEmpty());
}

// Runs with an application object but without a GUI. connectionAndMessage needs that object's
// event loop for its sockets.
QTEST_GUILESS_MAIN(tst_GameClientRevisions)
#include "tst_game_client_revisions.moc"
