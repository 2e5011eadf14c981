// The game session's chat: where chat lines are kept and shown, the bounds of the histories,
// unread marks, channel selection with its fallbacks, direct chats, and sending.

#include "features/game/application/game_client.h"

#include "social_session.h"
#include "support/wait_until.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kChatTextRule = u"チャットは1〜30文字、2行以内で入力してください"_s;
const QString kSilent = u"<silent>"_s;

QStringList others(int count)
{
    QStringList ids;
    for (int i = 0; i < count; ++i)
        ids.append(u"p-%1"_s.arg(i + 2));
    return ids;
}

QList<MemberModel> memberRecords(const QStringList &playerIds)
{
    QList<MemberModel> members;
    for (const QString &id : playerIds)
        members.append({.playerId = id, .displayName = u"名"_s + id});
    return members;
}

void enterSubLocation(SocialSession &s, const QString &id)
{
    s.feed(u"sublocation.state"_s,
           {{"sub_location", GameSessionHarness::subLocationJson(id, u"resource"_s)}},
           subLocationScope(id, u"harbor"_s));
}

}  // namespace

class tst_GameClientChat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendChatLimits_data();
    void sendChatLimits();
    void sendChatPerChannel_data();
    void sendChatPerChannel();
    void sendChatDropsSilently();
    void chatMessagePlacement_data();
    void chatMessagePlacement();
    void chatMessageRecord();
    void malformedChatMessage_data();
    void malformedChatMessage();
    void historyOrderAndDuplicates();
    void messagesPerConversationBound();
    void conversationBound();
    void unreadMarks();
    void selectChatChannel_data();
    void selectChatChannel();
    void startDirectChat_data();
    void startDirectChat();
    void blockedBy_data();
    void blockedBy();
    void toggleLinkStoneSelection();
    void sessionStartsClearTheChat();
};

// --- Sending -------------------------------------------------------------------------------

void tst_GameClientChat::sendChatLimits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sent");  // "" for refused

    const QString kana15 = QString(15, u'あ');
    QTest::newRow("white space only") << u" \n\u3000\t\uFEFF"_s << QString();
    QTest::newRow("60 half-width") << QString(60, u'a') << QString(60, u'a');
    QTest::newRow("61 half-width") << QString(61, u'a') << QString();
    QTest::newRow("60 half-width katakana") << QString(60, u'ｱ') << QString(60, u'ｱ');
    QTest::newRow("30 full-width on two lines")
        << kana15 + u'\n' + kana15 << kana15 + u'\n' + kana15;
    QTest::newRow("31 full-width") << QString(31, u'あ') << QString();
    QTest::newRow("line breaks not counted")
        << QString(59, u'a') + u'\n' + u'b' << QString(59, u'a') + u'\n' + u'b';
    QTest::newRow("60 half-width and one on a second line")
        << QString(60, u'a') + u"\nb"_s << QString();
    QTest::newRow("three lines") << u"a\nb\nc"_s << QString();
    QTest::newRow("three lines, the middle one empty") << u"a\n\nc"_s << QString();
    QTest::newRow("breaks and spaces at both ends trimmed")
        << u"\n\u3000こんにちは \n\n"_s << u"こんにちは"_s;
    QTest::newRow("a stamp") << u"[[vd-stamp:otsukaresama]]"_s << u"[[vd-stamp:otsukaresama]]"_s;
    // One counted half per letter, whatever marks it carries: the bytes bound the text.
    const QString marked = u'a' + QString(340, QChar(0x0301));
    QTest::newRow("a letter with marks within the byte bound") << marked << marked;
    QTest::newRow("a letter with marks past the byte bound")
        << u'a' + QString(512, QChar(0x0301)) << QString();
}

void tst_GameClientChat::sendChatLimits()
{
    QFETCH(QString, text);
    QFETCH(QString, sent);

    SocialSession s;
    QVERIFY(s.setUp());
    const int changes = s.h.changeCount();
    const bool result = s.client().sendChat(text);
    if (sent.isEmpty()) {
        QVERIFY(!result);
        QCOMPARE(textOrNone(s.client().lastError()), kChatTextRule);
        QCOMPARE(s.h.changeCount(), changes + 1);
        QCOMPARE(s.h.commandsBeforeFence(), QStringList());
        return;
    }
    QVERIFY(result);
    QCOMPARE(s.h.changeCount(), changes);
    const auto payload = s.h.server.takeCommand(u"chat.send"_s);
    QVERIFY(payload);
    QCOMPARE(QString::fromStdString(payload->dump()),
             QString::fromStdString(Json{{"text", sent.toStdString()}}.dump()));
    // Nothing is shown until the server's chat.message arrives.
    QVERIFY(s.client().chatMessages().isEmpty());
}

void tst_GameClientChat::sendChatPerChannel_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("location") << u"location"_s << uR"(chat.send {"text":"hi"})"_s;
    QTest::newRow("location without a location") << u"no location"_s << kSilent;
    QTest::newRow("friend")
        << u"friend"_s
        << uR"(chat.send {"text":"hi","channel":"friend","target_player_id":"p-2"})"_s;
    QTest::newRow("no friend") << u"no friend"_s << u"チャットするフレンドを選択してください"_s;
    QTest::newRow("link stone")
        << u"link stone"_s
        << uR"(chat.send {"text":"hi","channel":"link_stone","link_stone_id":"ls-1"})"_s;
    QTest::newRow("no link stone")
        << u"no link stone"_s << u"リンクストーンを所持するとチャットできます"_s;
    QTest::newRow("direct")
        << u"direct"_s
        << uR"(chat.send {"text":"hi","channel":"direct","target_player_ids":["p-2","p-3"]})"_s;
    QTest::newRow("no direct chat")
        << u"no direct chat"_s << u"個別チャットの相手を選択してください"_s;
    QTest::newRow("direct partner gone")
        << u"direct partner gone"_s << u"個別チャットの相手が同じロケーションにいません"_s;
}

void tst_GameClientChat::sendChatPerChannel()
{
    QFETCH(QString, setup);
    QFETCH(QString, outcome);

    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    if (setup == u"no location") {
        s.feed(u"room.left"_s, Json::object(), locationScope(u"harbor"_s));
        QVERIFY(!c.location());
    } else if (setup.contains(u"friend")) {
        if (setup == u"friend")
            s.feed(u"social.state"_s, {{"friends", SocialSession::socialPlayers({u"p-2"_s})}});
        c.selectChatChannel(ChatChannel::friend_);
    } else if (setup.contains(u"link stone")) {
        if (setup == u"link stone")
            s.feed(u"social.state"_s, {{"link_stones", {SocialSession::linkStone(u"ls-1"_s)}}});
        c.selectChatChannel(ChatChannel::linkStone);
    } else if (setup == u"no direct chat") {
        c.selectChatChannel(ChatChannel::direct);
    } else if (setup.startsWith(u"direct")) {
        c.startDirectChat(memberRecords({u"p-3"_s, u"p-2"_s}));
        if (setup == u"direct partner gone") {
            s.feed(u"presence.updated"_s,
                   {{"members", SocialSession::members({u"p-1"_s, u"p-2"_s})}},
                   locationScope(u"harbor"_s));
        }
    }
    QCOMPARE(s.outcome([](GameClient &client) { client.sendChat(u" hi "_s); }), outcome);
}

void tst_GameClientChat::sendChatDropsSilently()
{
    // Without CP, and while a location change waits for the server.
    const CharacterModel base = GameSessionHarness::character();
    const CharacterModel tired{.id = base.id,
                               .playerId = base.playerId,
                               .name = base.name,
                               .cp = 0,
                               .maxCp = 100,
                               .locationId = base.locationId};
    SocialSession s;
    QVERIFY(s.setUp({u"p-2"_s}, {.initialCharacter = tired}));
    int changes = s.h.changeCount();
    QVERIFY(!s.client().sendChat(u"hi"_s));
    QVERIFY(!s.client().sendChat(QString(61, u'a')));
    QCOMPARE(s.h.changeCount(), changes);

    SocialSession moving;
    QVERIFY(moving.setUp());
    moving.client().selectLocation(GameSessionHarness::location(u"field"_s));
    QVERIFY(moving.h.server.takeCommand(u"room.join"_s));
    changes = moving.h.changeCount();
    QVERIFY(!moving.client().sendChat(u"hi"_s));
    QCOMPARE(moving.h.changeCount(), changes);
}

// --- Intake --------------------------------------------------------------------------------

void tst_GameClientChat::chatMessagePlacement_data()
{
    QTest::addColumn<QString>("setup");  // "", "sub-location" or "blocked"
    QTest::addColumn<QString>("scopeType");
    QTest::addColumn<QString>("locationId");
    QTest::addColumn<QString>("subLocationId");
    QTest::addColumn<QString>("scopePlayerId");
    QTest::addColumn<QString>("targetPlayerId");
    QTest::addColumn<QString>("linkStoneId");
    QTest::addColumn<QStringList>("playerIds");
    QTest::addColumn<int>("seconds");  // after the location chat started
    QTest::addColumn<QString>("key");  // "" for dropped
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("unread");

    const QString none;
    const QStringList noIds;
    QTest::newRow("location, at the start")
        << none << u"location"_s << u"harbor"_s << none << none << none << none << noIds << 0
        << u"location:harbor"_s << true << false;
    QTest::newRow("location, before the start")
        << none << u"location"_s << u"harbor"_s << none << none << none << none << noIds << -1
        << none << false << false;
    QTest::newRow("another location") << none << u"location"_s << u"field"_s << none << none << none
                                      << none << noIds << 1 << none << false << false;
    QTest::newRow("sub-location") << u"sub-location"_s << u"sublocation"_s << u"harbor"_s
                                  << u"sl-herb"_s << none << none << none << noIds << 1
                                  << u"sublocation:sl-herb"_s << true << false;
    QTest::newRow("another sub-location")
        << u"sub-location"_s << u"sublocation"_s << u"harbor"_s << u"sl-x"_s << none << none << none
        << noIds << 1 << none << false << false;
    QTest::newRow("sub-location while outside")
        << none << u"sublocation"_s << u"harbor"_s << u"sl-herb"_s << none << none << none << noIds
        << 1 << none << false << false;
    QTest::newRow("location while in a sub-location")
        << u"sub-location"_s << u"location"_s << u"harbor"_s << none << none << none << none
        << noIds << 1 << u"location:harbor"_s << false << false;
    QTest::newRow("friend") << none << u"friend"_s << none << none << u"p-2"_s << u"p-1"_s << none
                            << noIds << 1 << u"friend:p-1|p-2"_s << false << true;
    QTest::newRow("friend with one id") << none << u"friend"_s << none << none << u"p-2"_s << none
                                        << none << noIds << 1 << none << false << false;
    QTest::newRow("link stone") << none << u"link_stone"_s << none << none << none << none
                                << u"ls-1"_s << noIds << 1 << u"link_stone:ls-1"_s << false << true;
    QTest::newRow("link stone without id") << none << u"link_stone"_s << none << none << none
                                           << none << none << noIds << 1 << none << false << false;
    QTest::newRow("direct") << none << u"direct"_s << u"harbor"_s << none << none << none << none
                            << QStringList{u"p-1"_s, u"p-3"_s, u"p-2"_s, u"p-3"_s} << 1
                            << u"direct:p-2|p-3"_s << false << true;
    QTest::newRow("direct at another location")
        << none << u"direct"_s << u"field"_s << none << none << none << none
        << QStringList{u"p-1"_s, u"p-2"_s} << 1 << none << false << false;
    QTest::newRow("direct with the player alone")
        << none << u"direct"_s << u"harbor"_s << none << none << none << none
        << QStringList{u"p-1"_s} << 1 << none << false << false;
    QTest::newRow("direct with 17 others")
        << none << u"direct"_s << u"harbor"_s << none << none << none << none << others(17) << 1
        << none << false << false;
    QTest::newRow("direct with 16 others")
        << none << u"direct"_s << u"harbor"_s << none << none << none << none << others(16) << 1
        << u"direct:"_s +
               [] {
                   QStringList ids = others(16);
                   ids.sort();
                   return ids.join(u'|');
               }()
        << false << true;
    QTest::newRow("blocked author") << u"blocked"_s << u"friend"_s << none << none << u"p-2"_s
                                    << u"p-1"_s << none << noIds << 1 << none << false << false;
    QTest::newRow("unknown channel") << none << u"party"_s << u"harbor"_s << none << none << none
                                     << none << noIds << 1 << none << false << false;
}

void tst_GameClientChat::chatMessagePlacement()
{
    QFETCH(QString, setup);
    QFETCH(QString, scopeType);
    QFETCH(QString, locationId);
    QFETCH(QString, subLocationId);
    QFETCH(QString, scopePlayerId);
    QFETCH(QString, targetPlayerId);
    QFETCH(QString, linkStoneId);
    QFETCH(QStringList, playerIds);
    QFETCH(int, seconds);
    QFETCH(QString, key);
    QFETCH(bool, shown);
    QFETCH(bool, unread);

    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    if (setup == u"sub-location")
        enterSubLocation(s, u"sl-herb"_s);
    else if (setup == u"blocked")
        s.feed(u"social.state"_s, {{"blocked_players", SocialSession::socialPlayers({u"p-2"_s})}});

    const qint64 counter = c.messageCounter();
    const int changes = s.h.changeCount();
    s.chat({.type = scopeType,
            .locationId = locationId,
            .subLocationId = subLocationId,
            .playerId = scopePlayerId,
            .targetPlayerId = targetPlayerId,
            .linkStoneId = linkStoneId,
            .playerIds = playerIds},
           u"m-1"_s, u"p-2"_s, seconds);
    // Kept or not, the event notifies once and sets no message.
    QCOMPARE(s.h.changeCount(), changes + 1);
    QCOMPARE(c.messageCounter(), counter);

    if (key.isEmpty()) {
        QCOMPARE(c.chatHistories().keys(), QStringList());
        QVERIFY(c.chatMessages().isEmpty());
        QVERIFY(c.unreadChatKeys().isEmpty());
        return;
    }
    QCOMPARE(c.chatHistories().keys(), QStringList{key});
    QCOMPARE(s.historyIds(key), QStringList{u"m-1"_s});
    QCOMPARE(SocialSession::ids(c.chatMessages()), shown ? QStringList{u"m-1"_s} : QStringList());
    QCOMPARE(c.unreadChatKeys().contains(key), unread);
    if (scopeType == u"direct")
        QCOMPARE(s.directChatIds(), QStringList{key.mid(7)});
}

void tst_GameClientChat::chatMessageRecord()
{
    SocialSession s;
    QVERIFY(s.setUp({u"p-2"_s}));
    GameClient &c = s.client();
    enterSubLocation(s, u"sl-herb"_s);

    // The envelope fills what the payload leaves out; a profile that is not an object is none.
    s.feed(u"chat.message"_s,
           {{"player_id", "p-2"},
            {"text", "どうも"},
            {"character_profile", "p-2"},
            {"icon_background_color", "#101010"}},
           subLocationScope(u"sl-herb"_s, u"harbor"_s), SocialSession::at(2));
    QCOMPARE(c.chatMessages().size(), 1);
    const ChatMessageModel line = c.chatMessages().constFirst();
    QVERIFY(line.messageId.startsWith(u"e-"));
    QCOMPARE(line.playerId, u"p-2"_s);
    QCOMPARE(line.displayName, u"不明なプレイヤー"_s);
    QCOMPARE(line.text, u"どうも"_s);
    QCOMPARE(line.sentAt, SocialSession::at(2));
    QVERIFY(line.fromSubLocation);
    QCOMPARE(line.channel, u"location"_s);
    QCOMPARE(line.iconBackgroundColor, u"#101010"_s);
    QVERIFY(!line.characterProfile);

    // A direct chat with players who are not at the location: the sender's name comes from
    // the message, any other partner's is the player id.
    s.chat(
        SocialSession::directScope({u"p-9"_s, u"p-1"_s, u"p-2"_s, u"p-5"_s}), u"m-d"_s, u"p-9"_s, 3,
        {{"display_name", "旅人"}, {"character_profile", {{"name", "旅人"}, {"battle_level", 7}}}});
    QCOMPARE(c.directChatConversations().size(), 1);
    const DirectChatConversationModel conversation = c.directChatConversations().constFirst();
    QCOMPARE(conversation.id(), u"p-2|p-5|p-9"_s);
    QCOMPARE(conversation.title(), u"名p-2、p-5、旅人"_s);
    const ChatMessageModel direct = c.chatHistories().find(u"direct:p-2|p-5|p-9"_s)->constFirst();
    QCOMPARE(direct.channel, u"direct"_s);
    QVERIFY(!direct.fromSubLocation);
    QCOMPARE(direct.characterProfile->battleLevel, qint64(7));
}

void tst_GameClientChat::malformedChatMessage_data()
{
    QTest::addColumn<QString>("key");
    for (const char *key : {"player_id", "message_id", "display_name", "text", "character_image_id",
                            "icon_image_id", "icon_background_color"})
        QTest::newRow(key) << QString::fromLatin1(key);
}

void tst_GameClientChat::malformedChatMessage()
{
    QFETCH(QString, key);
    SocialSession s;
    QVERIFY(s.setUp());
    s.chat(locationScope(u"harbor"_s), u"m-1"_s, u"p-2"_s, 1, {{key.toStdString(), 5}});
    QCOMPARE(textOrNone(s.client().lastError()), u"イベントを読み込めませんでした"_s);
    QVERIFY(s.client().chatHistories().isEmpty());
    QVERIFY(s.client().chatMessages().isEmpty());
}

void tst_GameClientChat::historyOrderAndDuplicates()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    const EventScope here = locationScope(u"harbor"_s);
    s.chat(here, u"m-a"_s, u"p-2"_s, 5);
    s.chat(here, u"m-b"_s, u"p-2"_s, 3);
    s.chat(here, u"m-c"_s, u"p-3"_s, 3);
    s.chat(here, u"m-d"_s, u"p-3"_s, 7);
    s.chat(here, u"m-b"_s, u"p-3"_s, 9, {{"text", "別の文"}});
    const QStringList expected{u"m-b"_s, u"m-c"_s, u"m-a"_s, u"m-d"_s};
    QCOMPARE(s.historyIds(u"location:harbor"_s), expected);
    QCOMPARE(SocialSession::ids(c.chatMessages()), expected);
    QCOMPARE(c.chatMessages().at(0).text, u"やあ"_s);

    // A list that a screen holds stays as it was when the history grows.
    const QList<ChatMessageModel> held = c.chatMessages();
    s.chat(here, u"m-e"_s, u"p-2"_s, 8);
    QCOMPARE(SocialSession::ids(held), expected);
    QCOMPARE(SocialSession::ids(c.chatMessages()), expected + QStringList{u"m-e"_s});

    // A repeated message on the selected conversation clears a mark left on it (a new link
    // stone became the target while the channel was open).
    s.feed(u"social.state"_s, {{"link_stones", {SocialSession::linkStone(u"ls-1"_s)}}});
    c.selectChatChannel(ChatChannel::linkStone);
    s.chat(SocialSession::linkStoneScope(u"ls-2"_s), u"m-s"_s, u"p-2"_s, 1);
    QVERIFY(c.unreadChatKeys().contains(u"link_stone:ls-2"_s));
    s.feed(u"link_stone.created"_s, SocialSession::linkStone(u"ls-2"_s));
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"m-s"_s});
    QVERIFY(c.unreadChatKeys().contains(u"link_stone:ls-2"_s));
    s.chat(SocialSession::linkStoneScope(u"ls-2"_s), u"m-s"_s, u"p-2"_s, 1);
    QVERIFY(!c.unreadChatKeys().contains(u"link_stone:ls-2"_s));
    QCOMPARE(s.historyIds(u"link_stone:ls-2"_s), QStringList{u"m-s"_s});
}

void tst_GameClientChat::messagesPerConversationBound()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    const EventScope here = locationScope(u"harbor"_s);
    for (int i = 0; i < GameClient::kMaxChatMessagesPerConversation; ++i)
        s.chat(here, u"m-%1"_s.arg(i), u"p-2"_s, i + 1);
    QCOMPARE(c.chatMessages().size(), 500);
    // A late arrival older than all of them comes first and goes at once.
    s.chat(here, u"m-old"_s, u"p-2"_s, 0);
    QCOMPARE(c.chatMessages().size(), 500);
    QCOMPARE(c.chatMessages().constFirst().messageId, u"m-0"_s);
    // The 501st drops the oldest.
    s.chat(here, u"m-new"_s, u"p-2"_s, 600);
    QCOMPARE(c.chatMessages().size(), 500);
    QCOMPARE(c.chatMessages().constFirst().messageId, u"m-1"_s);
    QCOMPARE(c.chatMessages().constLast().messageId, u"m-new"_s);
    QCOMPARE(s.historyIds(u"location:harbor"_s), SocialSession::ids(c.chatMessages()));
}

void tst_GameClientChat::conversationBound()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    // A direct chat without messages, and the selected conversation, which is the oldest.
    c.startDirectChat(memberRecords({u"p-2"_s}));
    c.selectChatChannel(ChatChannel::location);
    s.chat(locationScope(u"harbor"_s), u"m-here"_s, u"p-2"_s, 0);
    for (int i = 0; i < GameClient::kMaxChatConversations - 1; ++i)
        s.chat(SocialSession::linkStoneScope(u"ls-%1"_s.arg(i)), u"m-%1"_s.arg(i), u"p-2"_s, i + 1);
    QCOMPARE(c.chatHistories().size(), 500);
    QCOMPARE(c.unreadChatKeys().size(), 499);
    QCOMPARE(s.directChatIds(), QStringList{u"p-2"_s});

    // Among conversations that ended at the same time, the later key goes first: here the
    // new one, at once.
    s.chat(SocialSession::linkStoneScope(u"ls-tie"_s), u"m-tie"_s, u"p-2"_s, 1);
    QCOMPARE(c.chatHistories().size(), 500);
    QVERIFY(!c.chatHistories().contains(u"link_stone:ls-tie"_s));
    QVERIFY(!c.unreadChatKeys().contains(u"link_stone:ls-tie"_s));
    QVERIFY(c.chatHistories().contains(u"link_stone:ls-0"_s));
    // The first trim also drops the direct chat that never had a message.
    QVERIFY(c.directChatConversations().isEmpty());

    // The 501st: the stone chat with the oldest last message goes, with its mark; the
    // selected conversation stays although it is older.
    s.chat(SocialSession::linkStoneScope(u"ls-new"_s), u"m-new"_s, u"p-2"_s, 1000);
    QCOMPARE(c.chatHistories().size(), 500);
    QVERIFY(c.chatHistories().contains(u"location:harbor"_s));
    QVERIFY(c.chatHistories().contains(u"link_stone:ls-new"_s));
    QVERIFY(c.chatHistories().contains(u"link_stone:ls-1"_s));
    QVERIFY(!c.chatHistories().contains(u"link_stone:ls-0"_s));
    QVERIFY(!c.unreadChatKeys().contains(u"link_stone:ls-0"_s));
    QCOMPARE(c.unreadChatKeys().size(), 499);
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"m-here"_s});
}

void tst_GameClientChat::unreadMarks()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    s.chat(locationScope(u"harbor"_s), u"m-here"_s, u"p-2"_s, 1);
    s.chat(SocialSession::friendScope(u"p-2"_s, u"p-1"_s), u"m-f"_s, u"p-2"_s, 2);
    s.chat(SocialSession::linkStoneScope(u"ls-1"_s), u"m-s"_s, u"p-2"_s, 3);
    s.chat(SocialSession::directScope({u"p-1"_s, u"p-2"_s}), u"m-d"_s, u"p-2"_s, 4);
    QCOMPARE(c.unreadChatKeys().values(),
             (QStringList{u"friend:p-1|p-2"_s, u"link_stone:ls-1"_s, u"direct:p-2"_s}));

    // Marks count only for friends and stones that are listed.
    QVERIFY(!c.hasUnreadChat(ChatChannel::location));
    QVERIFY(!c.hasUnreadChat(ChatChannel::friend_));
    QVERIFY(!c.hasUnreadChat(ChatChannel::linkStone));
    QVERIFY(c.hasUnreadChat(ChatChannel::direct));
    // (A stone newly held would start its chat afresh: this one is listed, not held.)
    s.feed(u"social.state"_s, {{"friends", SocialSession::socialPlayers({u"p-2"_s})},
                               {"link_stones", {SocialSession::linkStone(u"ls-1"_s, false)}}});
    QVERIFY(c.hasUnreadChat(ChatChannel::friend_));
    QVERIFY(c.hasUnreadChat(ChatChannel::linkStone));

    // Selecting a conversation shows it and takes its mark away.
    c.selectChatChannel(ChatChannel::friend_, {.friendPlayerId = u"p-2"_s});
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"m-f"_s});
    QVERIFY(!c.hasUnreadChat(ChatChannel::friend_));
    c.selectDirectChat(c.directChatConversations().constFirst());
    QVERIFY(!c.hasUnreadChat(ChatChannel::direct));
    QVERIFY(c.hasUnreadChat(ChatChannel::linkStone));
    QVERIFY(c.hasChatHistoryForDirectChat(c.directChatConversations().constFirst()));

    // A message on the shown conversation is shown at once and marks nothing.
    s.chat(SocialSession::directScope({u"p-2"_s, u"p-1"_s}), u"m-d2"_s, u"p-1"_s, 5);
    QCOMPARE(SocialSession::ids(c.chatMessages()), (QStringList{u"m-d"_s, u"m-d2"_s}));
    QVERIFY(!c.unreadChatKeys().contains(u"direct:p-2"_s));

    // The picker's placeholder line is no history.
    s.chat(SocialSession::directScope({u"p-3"_s, u"p-1"_s}), u"preview-direct-message"_s, u"p-3"_s,
           6);
    const DirectChatConversationModel withP3 = c.directChatConversations().constLast();
    QCOMPARE(withP3.id(), u"p-3"_s);
    QVERIFY(!c.hasChatHistoryForDirectChat(withP3));
}

// --- Selection -----------------------------------------------------------------------------

void tst_GameClientChat::selectChatChannel_data()
{
    QTest::addColumn<ChatChannel>("channel");
    QTest::addColumn<bool>("messages");     // the conversations have messages
    QTest::addColumn<QString>("current");   // the target selected before, "" for none
    QTest::addColumn<QString>("given");     // "" for none
    QTest::addColumn<QString>("selected");  // "" for none

    // Friends p-2, p-3, p-4 (p-3 and p-4 wrote last, at the same time); stones ls-1, ls-2;
    // direct chats with p-3 and with p-2, in this order (p-3 wrote last).
    QTest::newRow("friend: the latest")
        << ChatChannel::friend_ << true << u"p-2"_s << QString() << u"p-3"_s;
    QTest::newRow("friend: given, even unknown")
        << ChatChannel::friend_ << true << QString() << u"p-9"_s << u"p-9"_s;
    QTest::newRow("friend: the current one")
        << ChatChannel::friend_ << false << u"p-4"_s << QString() << u"p-4"_s;
    QTest::newRow("friend: the first")
        << ChatChannel::friend_ << false << u"p-9"_s << QString() << u"p-2"_s;
    QTest::newRow("stone: the current one")
        << ChatChannel::linkStone << true << u"ls-2"_s << QString() << u"ls-2"_s;
    QTest::newRow("stone: given") << ChatChannel::linkStone << true << u"ls-1"_s << u"ls-2"_s
                                  << u"ls-2"_s;
    QTest::newRow("stone: given, not listed")
        << ChatChannel::linkStone << true << u"ls-2"_s << u"ls-9"_s << u"ls-1"_s;
    QTest::newRow("direct: the latest")
        << ChatChannel::direct << true << u"p-2"_s << QString() << u"p-3"_s;
    QTest::newRow("direct: given")
        << ChatChannel::direct << true << u"p-3"_s << u"p-2"_s << u"p-2"_s;
    QTest::newRow("direct: given, unknown")
        << ChatChannel::direct << false << u"p-2"_s << u"p-9"_s << u"p-2"_s;
    QTest::newRow("direct: the current one")
        << ChatChannel::direct << false << u"p-2"_s << QString() << u"p-2"_s;
}

void tst_GameClientChat::selectChatChannel()
{
    QFETCH(ChatChannel, channel);
    QFETCH(bool, messages);
    QFETCH(QString, current);
    QFETCH(QString, given);
    QFETCH(QString, selected);

    SocialSession s;
    QVERIFY(s.setUp({u"p-2"_s, u"p-3"_s, u"p-4"_s}));
    GameClient &c = s.client();
    s.feed(u"social.state"_s,
           {{"friends", SocialSession::socialPlayers({u"p-2"_s, u"p-3"_s, u"p-4"_s})},
            {"link_stones",
             {SocialSession::linkStone(u"ls-1"_s), SocialSession::linkStone(u"ls-2"_s)}}});
    c.startDirectChat(memberRecords({u"p-3"_s}));
    c.startDirectChat(memberRecords({u"p-2"_s}));
    if (messages) {
        s.chat(SocialSession::friendScope(u"p-2"_s, u"p-1"_s), u"f-2"_s, u"p-2"_s, 1);
        s.chat(SocialSession::friendScope(u"p-3"_s, u"p-1"_s), u"f-3"_s, u"p-3"_s, 2);
        s.chat(SocialSession::friendScope(u"p-1"_s, u"p-4"_s), u"f-4"_s, u"p-1"_s, 2);
        s.chat(SocialSession::directScope({u"p-2"_s, u"p-1"_s}), u"d-2"_s, u"p-2"_s, 1);
        s.chat(SocialSession::directScope({u"p-3"_s, u"p-1"_s}), u"d-3"_s, u"p-3"_s, 2);
        s.chat(SocialSession::linkStoneScope(u"ls-1"_s), u"s-1"_s, u"p-2"_s, 1);
        s.chat(SocialSession::linkStoneScope(u"ls-2"_s), u"s-2"_s, u"p-2"_s, 1);
    }
    // The current target, selected on the channel's own tab, then left for the location tab.
    if (!current.isEmpty()) {
        c.selectChatChannel(
            channel, {.directChatId = current, .friendPlayerId = current, .linkStoneId = current});
    }
    c.selectChatChannel(ChatChannel::location);
    const QString friendBefore = c.selectedFriendPlayerId().value_or(QString());
    const QString stoneBefore = c.selectedLinkStoneId().value_or(QString());
    const QString directBefore = c.selectedDirectChatId().value_or(QString());

    s.feed(u"chest.cancelled"_s, {{"message", "宝箱が消えました"}});
    const int changes = s.h.changeCount();
    const std::optional<QString> target = given.isEmpty() ? std::nullopt : std::optional(given);
    c.selectChatChannel(channel,
                        {.directChatId = target, .friendPlayerId = target, .linkStoneId = target});
    QCOMPARE(s.h.changeCount(), changes + 1);
    QVERIFY(!c.lastError());
    QCOMPARE(c.selectedChatChannel(), channel);

    const auto selectedOf = [&](ChatChannel which, const QString &before) {
        if (which != channel)
            return before;  // the other targets keep their values
        switch (which) {
        case ChatChannel::friend_:
            return c.selectedFriendPlayerId().value_or(QString());
        case ChatChannel::linkStone:
            return c.selectedLinkStoneId().value_or(QString());
        default:
            return c.selectedDirectChatId().value_or(QString());
        }
    };
    QCOMPARE(selectedOf(channel, QString()), selected);
    QCOMPARE(c.selectedFriendPlayerId().value_or(QString()),
             selectedOf(ChatChannel::friend_, friendBefore));
    QCOMPARE(c.selectedLinkStoneId().value_or(QString()),
             selectedOf(ChatChannel::linkStone, stoneBefore));
    QCOMPARE(c.selectedDirectChatId().value_or(QString()),
             selectedOf(ChatChannel::direct, directBefore));

    // The selected conversation is shown and loses its mark.
    QString key;
    if (channel == ChatChannel::friend_)
        key = selected < u"p-1"_s ? QString(u"friend:"_s + selected + u"|p-1"_s)
                                  : QString(u"friend:p-1|"_s + selected);
    else
        key = (channel == ChatChannel::linkStone ? u"link_stone:"_s : u"direct:"_s) + selected;
    const QList<ChatMessageModel> *history = c.chatHistories().find(key);
    QCOMPARE(SocialSession::ids(c.chatMessages()),
             history ? SocialSession::ids(*history) : QStringList());
    QCOMPARE(c.chatMessages().isEmpty(), !messages || selected == u"p-9");
    QVERIFY(!c.unreadChatKeys().contains(key));
}

void tst_GameClientChat::startDirectChat_data()
{
    QTest::addColumn<QStringList>("members");
    QTest::addColumn<QString>("outcome");  // the chat's id, or the refusal

    QTest::newRow("the player alone")
        << QStringList{u"p-1"_s} << u"個別チャットの相手を1人以上選択してください"_s;
    QTest::newRow("nobody") << QStringList() << u"個別チャットの相手を1人以上選択してください"_s;
    QTest::newRow("16 others") << others(16) << u"<16 members>"_s;
    QTest::newRow("17 others") << others(17) << u"個別チャットの参加者が多すぎます"_s;
    QTest::newRow("17 with the player and a repeat")
        << others(16) + QStringList{u"p-1"_s, u"p-2"_s} << u"<16 members>"_s;
    QTest::newRow("sorted by player id")
        << QStringList{u"p-3"_s, u"p-2"_s, u"p-1"_s} << u"p-2|p-3"_s;
    QTest::newRow("only in the sub-location")
        << QStringList{u"p-2"_s, u"p-sub"_s} << u"個別チャットの相手が同じLocationにいません"_s;
}

void tst_GameClientChat::startDirectChat()
{
    QFETCH(QStringList, members);
    QFETCH(QString, outcome);

    SocialSession s;
    QVERIFY(s.setUp(others(16)));
    GameClient &c = s.client();
    s.feed(u"sublocation.state"_s,
           {{"sub_location", GameSessionHarness::subLocationJson(u"sl-herb"_s, u"resource"_s)},
            {"members", SocialSession::members({u"p-sub"_s})}},
           subLocationScope(u"sl-herb"_s, u"harbor"_s));
    s.chat(SocialSession::friendScope(u"p-2"_s, u"p-1"_s), u"m-f"_s, u"p-2"_s, 1);
    c.selectChatChannel(ChatChannel::friend_, {.friendPlayerId = u"p-2"_s});
    s.feed(u"chest.cancelled"_s, {{"message", "宝箱が消えました"}});

    const int changes = s.h.changeCount();
    c.startDirectChat(memberRecords(members));
    QCOMPARE(s.h.changeCount(), changes + 1);
    if (!outcome.startsWith(u"p-") && !outcome.startsWith(u"<")) {
        QCOMPARE(textOrNone(c.lastError()), outcome);
        QCOMPARE(c.selectedChatChannel(), ChatChannel::friend_);
        QVERIFY(c.directChatConversations().isEmpty());
        // The shown messages were saved all the same.
        QCOMPARE(s.historyIds(u"friend:p-1|p-2"_s), QStringList{u"m-f"_s});
        return;
    }
    QVERIFY(!c.lastError());
    QCOMPARE(c.selectedChatChannel(), ChatChannel::direct);
    const std::optional<DirectChatConversationModel> chat = c.selectedDirectChat();
    QVERIFY(chat);
    if (outcome == u"<16 members>")
        QCOMPARE(chat->members.size(), 16);
    else
        QCOMPARE(chat->id(), outcome);
    QCOMPARE(c.selectedDirectChatId(), chat->id());
    QVERIFY(std::is_sorted(
        chat->members.cbegin(), chat->members.cend(),
        [](const MemberModel &a, const MemberModel &b) { return a.playerId < b.playerId; }));
    QVERIFY(c.isSelectedDirectChatAvailable());

    // Started again, the chat keeps its place and takes the new records.
    QList<MemberModel> renamed = chat->members;
    renamed.first() =
        MemberModel{.playerId = renamed.constFirst().playerId, .displayName = u"改名"_s};
    c.startDirectChat(renamed);
    QCOMPARE(c.directChatConversations().size(), 1);
    QCOMPARE(c.selectedDirectChat()->members.constFirst().displayName, u"改名"_s);
}

void tst_GameClientChat::blockedBy_data()
{
    QTest::addColumn<QString>("blocker");
    QTest::addColumn<QString>("selectedBefore");  // the direct chat shown, "" on the location tab
    QTest::addColumn<QStringList>("remaining");
    QTest::addColumn<QString>("selectedAfter");  // "" for the location channel
    QTest::addColumn<QString>("message");

    const QString closed = u"ブロックされたため、個別チャットを終了しました"_s;
    // Chats: p-2 (latest message), p-3, p-2|p-4 (no message).
    QTest::newRow("the shown chat ends; the latest remaining one")
        << u"p-3"_s << u"p-3"_s << QStringList{u"p-2"_s, u"p-2|p-4"_s} << u"p-2"_s << closed;
    QTest::newRow("every chat with the blocker ends")
        << u"p-2"_s << u"p-2"_s << QStringList{u"p-3"_s} << u"p-3"_s << closed;
    QTest::newRow("no chat remains")
        << u"p-2,p-3"_s << u"p-3"_s << QStringList() << QString() << closed;
    QTest::newRow("another chat ends")
        << u"p-4"_s << u"p-3"_s << QStringList{u"p-2"_s, u"p-3"_s} << u"p-3"_s << closed;
    QTest::newRow("on the location tab")
        << u"p-2"_s << QString() << QStringList{u"p-3"_s} << QString() << closed;
    QTest::newRow("no chat with the player")
        << u"p-9"_s << u"p-3"_s << QStringList{u"p-2"_s, u"p-3"_s, u"p-2|p-4"_s} << u"p-3"_s
        << u"<none>"_s;
    QTest::newRow("spaces only") << u"  "_s << u"p-3"_s
                                 << QStringList{u"p-2"_s, u"p-3"_s, u"p-2|p-4"_s} << u"p-3"_s
                                 << u"<none>"_s;
}

void tst_GameClientChat::blockedBy()
{
    QFETCH(QString, blocker);
    QFETCH(QString, selectedBefore);
    QFETCH(QStringList, remaining);
    QFETCH(QString, selectedAfter);
    QFETCH(QString, message);

    SocialSession s;
    QVERIFY(s.setUp({u"p-2"_s, u"p-3"_s, u"p-4"_s}));
    GameClient &c = s.client();
    c.startDirectChat(memberRecords({u"p-2"_s}));
    c.startDirectChat(memberRecords({u"p-3"_s}));
    c.startDirectChat(memberRecords({u"p-4"_s, u"p-2"_s}));
    s.chat(SocialSession::directScope({u"p-3"_s, u"p-1"_s}), u"d-3"_s, u"p-3"_s, 1);
    s.chat(SocialSession::directScope({u"p-2"_s, u"p-1"_s}), u"d-2"_s, u"p-2"_s, 2);
    if (selectedBefore.isEmpty())
        c.selectChatChannel(ChatChannel::location);
    else
        c.selectChatChannel(ChatChannel::direct, {.directChatId = selectedBefore});
    c.showError(u"前の知らせ"_s);

    for (const QString &id : blocker.split(u','))
        s.feed(u"player.blocked_by"_s, {{"player_id", id.toStdString()}});
    QCOMPARE(textOrNone(c.lastError()), message == u"<none>" ? u"前の知らせ"_s : message);
    QCOMPARE(s.directChatIds(), remaining);
    // The histories of the ended chats go with them.
    for (const QString &key : c.chatHistories().keys())
        QVERIFY(remaining.contains(key.mid(7)));
    if (selectedAfter.isEmpty()) {
        QCOMPARE(c.selectedChatChannel(), ChatChannel::location);
        return;
    }
    QCOMPARE(c.selectedChatChannel(), ChatChannel::direct);
    QCOMPARE(c.selectedDirectChatId().value_or(QString()), selectedAfter);
    const QList<ChatMessageModel> *history = c.chatHistories().find(u"direct:"_s + selectedAfter);
    QCOMPARE(SocialSession::ids(c.chatMessages()),
             history ? SocialSession::ids(*history) : QStringList());
}

void tst_GameClientChat::toggleLinkStoneSelection()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    s.feed(u"social.state"_s,
           {{"link_stones",
             {SocialSession::linkStone(u"ls-1"_s), SocialSession::linkStone(u"ls-2"_s),
              SocialSession::linkStone(u"ls-out"_s, false)}}});
    QCOMPARE(c.selectedLinkStoneId(), u"ls-1"_s);
    s.chat(SocialSession::linkStoneScope(u"ls-2"_s), u"m-2"_s, u"p-2"_s, 1);
    c.selectChatChannel(ChatChannel::linkStone);

    // A stone the player does not hold: nothing at all.
    int changes = s.h.changeCount();
    c.toggleLinkStoneSelection(c.linkStones().at(2));
    QCOMPARE(s.h.changeCount(), changes);

    c.toggleLinkStoneSelection(c.linkStones().at(1));
    QCOMPARE(c.selectedLinkStoneId(), u"ls-2"_s);
    QCOMPARE(SocialSession::ids(c.chatMessages()), QStringList{u"m-2"_s});
    QVERIFY(!c.linkStoneSelectionCleared());

    // Toggled off: the channel falls back, and a new social state does not pick a stone.
    c.toggleLinkStoneSelection(c.linkStones().at(1));
    QVERIFY(!c.selectedLinkStoneId());
    QVERIFY(c.linkStoneSelectionCleared());
    QCOMPARE(c.selectedChatChannel(), ChatChannel::location);
    QVERIFY(c.chatMessages().isEmpty());
    s.feed(u"social.state"_s, {{"link_stones", {SocialSession::linkStone(u"ls-1"_s)}}});
    QVERIFY(!c.selectedLinkStoneId());
    // Choosing the tab again picks one.
    c.selectChatChannel(ChatChannel::linkStone);
    QCOMPARE(c.selectedLinkStoneId(), u"ls-1"_s);
    QVERIFY(!c.linkStoneSelectionCleared());
}

// --- Session start and reconnection -----------------------------------------------------------

void tst_GameClientChat::sessionStartsClearTheChat()
{
    SocialSession s;
    QVERIFY(s.setUp());
    GameClient &c = s.client();
    s.feed(u"social.state"_s, {{"friends", SocialSession::socialPlayers({u"p-2"_s})}});
    s.chat(locationScope(u"harbor"_s), u"m-here"_s, u"p-2"_s, 1);
    s.chat(SocialSession::friendScope(u"p-2"_s, u"p-1"_s), u"m-f"_s, u"p-2"_s, 2);
    c.startDirectChat(memberRecords({u"p-2"_s}));
    s.chat(SocialSession::directScope({u"p-2"_s, u"p-1"_s}), u"m-d"_s, u"p-2"_s, 3);
    c.selectChatChannel(ChatChannel::friend_);
    c.selectChatChannel(ChatChannel::direct);

    // A reconnection forgets the location chat only.
    const qint64 counter = c.messageCounter();
    s.h.server.dropConnections();
    QVERIFY(waitUntil([&] { return c.messageCounter() != counter; }));
    s.h.timers.advance(1s);
    QVERIFY(!c.chatHistories().contains(u"location:harbor"_s));
    QCOMPARE(s.historyIds(u"friend:p-1|p-2"_s), QStringList{u"m-f"_s});
    QCOMPARE(s.historyIds(u"direct:p-2"_s), QStringList{u"m-d"_s});
    QVERIFY(!c.locationChatStartedAt());

    // The new session forgets all of it; the selected friend stays.
    QVERIFY(s.h.server.waitForConnections(2));
    QVERIFY(s.h.server.takeCommand(u"session.authenticate"_s));
    QVERIFY(s.h.deliver(u"session.connected"_s, {{"current_room", {{"location_id", "harbor"}}}}));
    QVERIFY(c.chatHistories().isEmpty());
    QVERIFY(c.unreadChatKeys().isEmpty());
    QVERIFY(c.chatMessages().isEmpty());
    QVERIFY(c.directChatConversations().isEmpty());
    QVERIFY(!c.selectedDirectChatId());
    QCOMPARE(c.selectedChatChannel(), ChatChannel::location);
    QCOMPARE(c.selectedFriendPlayerId(), u"p-2"_s);
    // Location lines wait for the next location.state.
    s.chat(locationScope(u"harbor"_s), u"m-again"_s, u"p-2"_s, 5);
    QVERIFY(c.chatHistories().isEmpty());
}

QTEST_GUILESS_MAIN(tst_GameClientChat)
#include "tst_game_client_chat.moc"
