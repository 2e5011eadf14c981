// The player menu: which actions it offers whom, what the chosen one sends once the menu has
// closed, the profile it shows, and the messages and row fields made from the social lists.

#include "features/home/kit/chat_player.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "features/home/social/player_menu.h"
#include "features/home/social/social_rules.h"
#include "support/game_client_probe.h"
#include "support/game_events.h"
#include "support/game_screen_fixture.h"
#include "toolkit/navigator.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTest>

// Drives the social menus of a simulated game client and checks what reaches the user and the
// socket. Most dialog tests follow one path: a Screen feeds server-style events into the client, a
// menu is opened from a chat line or list entry, a button is clicked by object name, and the
// outgoing frames or selected chat are read back. Every such test builds its own Screen, so client
// state does not pass between tests. The later tests need no screen and call the conversion and
// text functions on plain models. The declaration here registers PlayerRowFields with Qt's
// meta-type system, which test data columns go through.
Q_DECLARE_METATYPE(home::PlayerRowFields)

using namespace home;
using namespace home::social;
using namespace Qt::StringLiterals;

namespace {

// Builds entries with just an id and a display name, for example "p-2" and "名p-2". The same shape
// serves as friends, blocked players and location members, so one helper feeds all three lists.
Json players(const QStringList &ids)
{
    // An explicit array keeps an empty id list as [], where a default-made JSON value would be
    // null.
    Json list = Json::array();
    for (const QString &id : ids) {
        list.push_back({{"player_id", toJsonText(id)}, {"display_name", toJsonText(u"名" + id)}});
    }
    return list;
}

// Turns JSON into text so that it can sit in a QString test column; menuButtons() parses it back
// before feeding it.
QString text(const Json &json)
{
    return QString::fromStdString(json.dump());
}

// The can_manage flag here is the holder's own right over the stone. It decides whether the menu
// still offers to grant that right, and is separate from the flag of the same name on the stone.
Json holder(const QString &id, bool canManage)
{
    return {{"player_id", toJsonText(id)}, {"display_name", "石持ち"}, {"can_manage", canManage}};
}

// Here can_manage is the right of the player using the client: when it is false, the menu has no
// stone actions whatever the holders are. Membership is fixed to true, so the rows differ in
// rights and holders alone.
Json stone(const QString &id, bool canManage, const Json &holders)
{
    return {{"id", toJsonText(id)},
            {"name", "石"},
            {"is_member", true},
            {"can_manage", canManage},
            {"holders", holders}};
}

// Makes a line with an icon but neither a character image nor a profile. Tests rely on both gaps:
// clearing the icon leaves no picture at all, and resolving the profile has to fall back to the
// line's own name and colour.
ChatMessageModel lineFrom(const QString &playerId)
{
    ChatMessageModel message;
    message.messageId = u"m-"_s + playerId;
    message.playerId = playerId;
    message.displayName = u"ユウキチャン"_s;
    message.iconImageId = u"male-starter-warrior"_s;
    message.iconBackgroundColor = u"#112233"_s;
    message.channel = u"location"_s;
    return message;
}

// A game screen at "harbor" whose socket takes commands.
struct Screen
{
    GameScreenFixture f;

    // Pass std::nullopt for a client without a character. Feeds that depend on the test, such as
    // presence and social lists, come after construction.
    explicit Screen(std::optional<qint64> cp = 50)
    {
        // This tests whether a value was given, not whether it is nonzero. A CP of 0 therefore
        // still loads a character, which the menu treats differently from having none.
        if (cp) {
            f.feedCharacter({{"cp", *cp}});
        }
        f.feedConnected();
        f.feedLocation();
        // Gives the client somewhere to write commands, so that GameClientProbe can later count
        // the frames and read their payloads.
        GameClientProbe::attachUnopenedSocket(f.client());
    }

    // Reports the ids as members at "harbor", the location this Screen is in. Being present is
    // what brings direct chat, trade and the stone offer into a stranger's menu.
    void present(const QStringList &ids)
    {
        f.feed(u"presence.updated"_s, {{"members", players(ids)}}, locationScope(u"harbor"_s));
    }

    // Being separate from the constructor lets a test feed presence and social lists before the
    // page is opened and its first frame is flushed.
    void openScreen()
    {
        f.open();
        f.flushFrame();
    }

    // Can be null when nothing is on top, so a check made after a dialog closes has to allow for
    // that. menuKeys() and press() use the result directly and need content to be open.
    QWidget *top() { return f.topContent(); }

    // Reads the keys back from the widgets, so "chat-character-action-trade" becomes "trade". The
    // order is that of the child widgets, which lets the caller compare it with the expected menu
    // order. A rich image button without the prefix would keep its full name and fail that
    // comparison.
    QStringList menuKeys()
    {
        QStringList keys;
        for (RichImageButton *button : top()->findChildren<RichImageButton *>()) {
            keys << button->objectName().remove(u"chat-character-action-"_s);
        }
        return keys;
    }

    // Takes the full object name, not the short key that menuKeys() returns. The frame is flushed
    // after the click so that closing the menu and running the chosen action can take effect
    // before the caller checks them.
    void press(const QString &key)
    {
        auto *button = top()->findChild<QAbstractButton *>(key);
        // A missing button is recorded as a failure and leaves this helper only; the calling test
        // carries on with its next statement.
        QVERIFY2(button != nullptr, qPrintable(key));
        button->click();
        f.flushFrame();
    }
};

}  // namespace

// QtTest finds the tests through the private slots and runs a slot once for each row that its
// _data partner adds.
class tst_PlayerMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test and every data row, so a window activated by an earlier Screen no
    // longer counts as the active one.
    void init() { QApplication::setActiveWindow(nullptr); }

    // The buttons for each kind of player, in the menu's order.
    void menuButtons_data()
    {
        QTest::addColumn<int>("cp");  // below 0: no character loaded
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("friendIds");
        QTest::addColumn<QStringList>("blockedIds");
        QTest::addColumn<QStringList>("presentIds");
        QTest::addColumn<QString>("stones");  // JSON text
        QTest::addColumn<bool>("openFriendChat");
        QTest::addColumn<int>("revokeStone");  // index into stones; below 0: none
        QTest::addColumn<QStringList>("expected");

        // One stone that the user manages and nobody holds, so it can be offered to a stranger who
        // is present. Rows that use it and expect no offer show that some other condition removed
        // it.
        const QString managed = text(Json::array({stone(u"ls-1"_s, true, Json::array())}));
        const QString none = u"[]"_s;
        const QStringList noIds;
        QTest::newRow("stranger present, managing a stone")
            << 50 << u"p-2"_s << noIds << noIds << QStringList{u"p-2"_s} << managed << false << -1
            << QStringList{u"view"_s,  u"add-friend"_s,       u"direct-chat"_s,
                           u"trade"_s, u"grant-link-stone"_s, u"block"_s};
        // Compared with the row above, only presence changes: direct chat, trade and the stone
        // offer go, while adding and blocking work at a distance.
        QTest::newRow("stranger elsewhere")
            << 50 << u"p-2"_s << noIds << noIds << noIds << managed << false << -1
            << QStringList{u"view"_s, u"add-friend"_s, u"block"_s};
        // The fed character has the id p-1, so this line is the user's own. Presence and a managed
        // stone add nothing to it.
        QTest::newRow("self") << 50 << u"p-1"_s << noIds << noIds << QStringList{u"p-1"_s}
                              << managed << false << -1 << QStringList{u"view"_s};
        // Without a character there is no own id to compare with, and the id "preview" is taken as
        // the user instead.
        QTest::newRow("no character: preview is self")
            << -1 << u"preview"_s << noIds << noIds << noIds << none << false << -1
            << QStringList{u"view"_s};
        QTest::newRow("no character: may act")
            << -1 << u"p-2"_s << noIds << noIds << QStringList{u"p-2"_s} << none << false << -1
            << QStringList{u"view"_s, u"add-friend"_s, u"direct-chat"_s, u"trade"_s, u"block"_s};
        // The character is loaded but has no CP, which removes adding, chatting, trading and the
        // stone offer. Viewing and blocking remain.
        QTest::newRow("CP 0") << 0 << u"p-2"_s << noIds << noIds << QStringList{u"p-2"_s} << managed
                              << false << -1 << QStringList{u"view"_s, u"block"_s};
        // Being blocked outweighs being present, and the block action itself goes as well.
        QTest::newRow("blocked") << 50 << u"p-2"_s << noIds << QStringList{u"p-2"_s}
                                 << QStringList{u"p-2"_s} << managed << false << -1
                                 << QStringList{u"view"_s};
        // The friend chat option keeps the direct-chat button although p-2 is not present. Being a
        // friend already removes add-friend.
        QTest::newRow("friend from the friend list, not present")
            << 50 << u"p-2"_s << QStringList{u"p-2"_s} << noIds << noIds << managed << true << -1
            << QStringList{u"view"_s, u"direct-chat"_s, u"block"_s};
        QTest::newRow("friend from the friend list, present: no stone offer")
            << 50 << u"p-2"_s << QStringList{u"p-2"_s} << noIds << QStringList{u"p-2"_s} << managed
            << true << -1 << QStringList{u"view"_s, u"direct-chat"_s, u"trade"_s, u"block"_s};
        QTest::newRow("present, already holds the only managed stone")
            << 50 << u"p-2"_s << noIds << noIds << QStringList{u"p-2"_s}
            << text(Json::array({stone(u"ls-1"_s, true, Json::array({holder(u"p-2"_s, false)}))}))
            << false << -1
            << QStringList{u"view"_s, u"add-friend"_s, u"direct-chat"_s, u"trade"_s, u"block"_s};
        // Index 0 passes ls-1 as the stone to revoke. Its two actions need no presence, and the
        // permission one appears because p-2 holds the stone without the right to manage it.
        QTest::newRow("stone member without the right, managed stone")
            << 50 << u"p-2"_s << noIds << noIds << noIds
            << text(Json::array({stone(u"ls-1"_s, true, Json::array({holder(u"p-2"_s, false)}))}))
            << false << 0
            << QStringList{u"view"_s, u"add-friend"_s, u"block"_s, u"revoke-link-stone"_s,
                           u"grant-link-stone-permission"_s};
        QTest::newRow("stone member with the right")
            << 50 << u"p-2"_s << noIds << noIds << noIds
            << text(Json::array({stone(u"ls-1"_s, true, Json::array({holder(u"p-2"_s, true)}))}))
            << false << 0
            << QStringList{u"view"_s, u"add-friend"_s, u"block"_s, u"revoke-link-stone"_s};
        QTest::newRow("stone without the manage right")
            << 50 << u"p-2"_s << noIds << noIds << noIds
            << text(Json::array({stone(u"ls-1"_s, false, Json::array({holder(u"p-2"_s, false)}))}))
            << false << 0 << QStringList{u"view"_s, u"add-friend"_s, u"block"_s};
        // Blocking removes add-friend and block but not the stone's actions, so a blocked holder
        // can still lose the stone.
        QTest::newRow("blocked stone member: only the stone's actions")
            << 50 << u"p-2"_s << noIds << QStringList{u"p-2"_s} << noIds
            << text(Json::array({stone(u"ls-1"_s, true, Json::array({holder(u"p-2"_s, false)}))}))
            << false << 0
            << QStringList{u"view"_s, u"revoke-link-stone"_s, u"grant-link-stone-permission"_s};
        QTest::newRow("CP 0 stone member: no stone actions")
            << 0 << u"p-2"_s << noIds << noIds << noIds
            << text(Json::array({stone(u"ls-1"_s, true, Json::array({holder(u"p-2"_s, false)}))}))
            << false << 0 << QStringList{u"view"_s, u"block"_s};
    }

    void menuButtons()
    {
        QFETCH(int, cp);
        QFETCH(QString, target);
        QFETCH(QStringList, friendIds);
        QFETCH(QStringList, blockedIds);
        QFETCH(QStringList, presentIds);
        QFETCH(QString, stones);
        QFETCH(bool, openFriendChat);
        QFETCH(int, revokeStone);
        QFETCH(QStringList, expected);

        // Turns the table's negative marker into no character, while 0 stays a real CP value.
        Screen s(cp < 0 ? std::nullopt : std::optional<qint64>(cp));
        s.f.feedSocial({{"friends", players(friendIds)},
                        {"blocked_players", players(blockedIds)},
                        {"link_stones", Json::parse(stones.toStdString())}});
        s.present(presentIds);
        ChatCharacterMenuOptions options{.openFriendChat = openFriendChat};
        if (revokeStone >= 0) {
            // The index refers to the client's own list, so the stones must have been fed before
            // this. at() requires the index to be in range.
            options.revokeLinkStone = s.f.client().linkStones().at(revokeStone);
        }
        QStringList keys;
        for (const ChatCharacterMenuButton &button : chatCharacterMenuButtons(
                 chatCharacterMenuFacts(s.f.client(), lineFrom(target), options))) {
            // Cuts the 22 characters of the prefix by length, leaving the short key that the
            // expected lists use.
            keys << button.key.mid(QStringLiteral("chat-character-action-").size());
        }
        QCOMPARE(keys, expected);

        // The menu on the screen shows the same buttons.
        s.openScreen();
        s.f.dialogs().openers().showChatCharacterMenu(lineFrom(target), options);
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"chat-character-menu-dialog"_s);
        QCOMPARE(s.menuKeys(), expected);
    }

    // No menu for the administrator, an unknown player or a line without any picture.
    void noMenuForUnknownPlayers_data()
    {
        QTest::addColumn<QString>("playerId");
        QTest::addColumn<bool>("withIcon");
        QTest::newRow("empty id") << QString() << true;
        QTest::newRow("admin") << u"admin"_s << true;
        QTest::newRow("no picture") << u"p-2"_s << false;
    }

    void noMenuForUnknownPlayers()
    {
        QFETCH(QString, playerId);
        QFETCH(bool, withIcon);
        Screen s;
        s.openScreen();
        ChatMessageModel message = lineFrom(playerId);
        if (!withIcon) {
            // The line has no character image either, so clearing the icon leaves nothing to show.
            message.iconImageId.clear();
        }
        QWidget *before = s.top();
        // The outer optional tells whether the callback ran, the inner one whether an action was
        // chosen. A refused menu must still report back, with no action, so that its caller is not
        // left waiting.
        std::optional<std::optional<ChatCharacterAction>> result;
        showChatCharacterMenu(s.f.dialogs(), message, {},
                              [&result](std::optional<ChatCharacterAction> a) { result = a; });
        s.f.flushFrame();
        QCOMPARE(s.top(), before);
        QVERIFY(result.has_value());
        QVERIFY(!result->has_value());
    }

    // Each chosen action runs only after the menu has closed, and sends its command.
    void actionsSendTheirCommands_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("command");
        QTest::newRow("add friend") << u"chat-character-action-add-friend"_s << u"friend.add"_s;
        QTest::newRow("block") << u"chat-character-action-block"_s << u"player.block"_s;
    }

    void actionsSendTheirCommands()
    {
        QFETCH(QString, key);
        QFETCH(QString, command);
        Screen s;
        s.present({u"p-2"_s});
        s.openScreen();
        std::optional<ChatCharacterAction> result;
        showChatCharacterMenu(s.f.dialogs(), lineFrom(u"p-2"_s), {},
                              [&result](std::optional<ChatCharacterAction> a) { result = a; });
        s.f.flushFrame();
        s.press(key);
        // Once the menu closes there may be nothing on top, so both null and other content are
        // accepted.
        QVERIFY(s.top() == nullptr || s.top()->objectName() != u"chat-character-menu-dialog"_s);
        const QList<QJsonObject> payloads = GameClientProbe::sentPayloads(s.f.client(), command);
        // Exactly one payload shows that the click sent the command and did not send it twice.
        QCOMPARE(payloads.size(), 1);
        QCOMPARE(payloads[0].value(u"player_id"_s).toString(), u"p-2"_s);
        QVERIFY(result.has_value());
    }

    void closeRunsNothing()
    {
        Screen s;
        s.present({u"p-2"_s});
        s.openScreen();
        // Counted before the menu opens, so the later comparison covers opening it as well as
        // closing it: neither may send a frame.
        const qsizetype frames = GameClientProbe::outgoingFrames(s.f.client()).size();
        // An empty result looks the same before the callback runs and after a close without a
        // choice, so a separate flag records the call.
        bool ended = false;
        std::optional<ChatCharacterAction> result;
        showChatCharacterMenu(s.f.dialogs(), lineFrom(u"p-2"_s), {},
                              [&](std::optional<ChatCharacterAction> a) {
                                  ended = true;
                                  result = a;
                              });
        s.f.flushFrame();
        auto *dialog = qobject_cast<FramedDialog *>(s.top());
        QVERIFY(dialog != nullptr);
        dialog->closeButton()->click();
        s.f.flushFrame();
        QVERIFY(ended);
        QVERIFY(!result.has_value());
        QCOMPARE(GameClientProbe::outgoingFrames(s.f.client()).size(), frames);
    }

    // A direct chat opens with the target as a member; a friend chat waits 180 ms first.
    void chatsOpen()
    {
        Screen s;
        s.present({u"p-2"_s});
        s.f.feedSocial({{"friends", players({u"p-2"_s})}});
        s.openScreen();
        // p-2 is both present and a friend. With default options the button opens a direct chat;
        // the friend menu below uses the same button key for the friend chat.
        s.f.dialogs().openers().showChatCharacterMenu(lineFrom(u"p-2"_s), {});
        s.f.flushFrame();
        s.press(u"chat-character-action-direct-chat"_s);
        QCOMPARE(s.f.client().selectedChatChannel(), ChatChannel::direct);
        // Checked first because the next line dereferences the optional. There, value(0) gives a
        // default member for an empty list, so that case fails the comparison instead of reading
        // out of range.
        QVERIFY(s.f.client().selectedDirectChat().has_value());
        QCOMPARE(s.f.client().selectedDirectChat()->members.value(0).playerId, u"p-2"_s);

        std::optional<ChatCharacterAction> result;
        showFriendCharacterMenu(s.f.dialogs(), s.f.client().friends().at(0),
                                [&result](std::optional<ChatCharacterAction> a) { result = a; });
        s.f.flushFrame();
        QCOMPARE(s.top()
                     ->findChild<QAbstractButton *>(u"chat-character-action-direct-chat"_s)
                     ->accessibleName(),
                 u"フレンドチャットを開く"_s);
        s.press(u"chat-character-action-direct-chat"_s);
        // The menu is still up right after the click. At 100 ms the 180 ms wait is not over and no
        // result has arrived; the second step reaches 200 ms, past the limit.
        QCOMPARE(s.top()->objectName(), u"chat-character-menu-dialog"_s);
        s.f.advance(100);
        QVERIFY(!result.has_value());
        s.f.advance(100);
        QCOMPARE(result, std::optional(ChatCharacterAction::openFriendChat));
        QCOMPARE(s.f.client().selectedChatChannel(), ChatChannel::friend_);
        QCOMPARE(s.f.client().selectedFriendPlayerId(), std::optional(u"p-2"_s));
    }

    // Another player's profile is shown as sent; the own one is the character's and editable.
    void profileDialog()
    {
        Screen s;
        s.openScreen();
        ChatMessageModel other = lineFrom(u"p-2"_s);
        // With no profile on the line, one is made from its name and icon colour, with battle
        // level 1.
        const ResolvedProfile fallback = resolveProfile(s.f.client(), other);
        QVERIFY(!fallback.editable);
        QCOMPARE(fallback.profile.name, other.displayName);
        QCOMPARE(fallback.profile.iconBackgroundColor, u"#112233"_s);
        QCOMPARE(fallback.profile.battleLevel, 1);
        other.characterProfile =
            ChatCharacterProfileModel{.name = u"ソラ"_s, .comment = u"よろしく"_s};
        QCOMPARE(resolveProfile(s.f.client(), other).profile.comment, u"よろしく"_s);

        ChatMessageModel own = lineFrom(u"p-1"_s);
        // The stale name must lose to the loaded character's name, while the title is kept from
        // the line. The two values show which source wins for which field.
        own.characterProfile = ChatCharacterProfileModel{.name = u"古い"_s, .title = u"旅人"_s};
        const ResolvedProfile mine = resolveProfile(s.f.client(), own);
        QVERIFY(mine.editable);
        QCOMPARE(mine.profile.name, s.f.client().character()->name);
        QCOMPARE(mine.profile.title, u"旅人"_s);
        QCOMPARE(mine.profile.currentLocationName, s.f.client().location()->name);

        // From the own line's menu: only the profile, which saves and closes.
        s.f.dialogs().openers().showChatCharacterMenu(own, {});
        s.f.flushFrame();
        QCOMPARE(s.menuKeys(), QStringList{u"view"_s});
        s.press(u"chat-character-action-view"_s);
        QCOMPARE(s.top()->objectName(), u"chat-character-profile-dialog"_s);
        // The text field exists only where the comment can be edited, so finding it here, and not
        // finding it in blockedPlayerMenu(), tells the two forms of the dialog apart.
        auto *field = s.top()->findChild<QPlainTextEdit *>();
        QVERIFY(field != nullptr);
        field->setPlainText(u"新しいコメント"_s);
        s.press(u"chat-character-comment-save"_s);
        QCOMPARE(GameClientProbe::sentPayloads(s.f.client(), u"character.profile.update"_s).size(),
                 1);
        QVERIFY(s.top() == nullptr || s.top()->objectName() != u"chat-character-profile-dialog"_s);
    }

    void blockedPlayerMenu()
    {
        Screen s;
        s.f.feedSocial({{"blocked_players", players({u"p-3"_s})}});
        s.openScreen();
        // A copy, not a reference, so it stays valid for both menus even if the client's list
        // changes.
        const SocialPlayerModel player = s.f.client().blockedPlayers().at(0);
        showBlockedPlayerMenu(s.f.dialogs(), player);
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"blocked-player-menu-p-3"_s);
        s.press(u"blocked-player-action-profile"_s);
        QCOMPARE(s.top()->objectName(), u"chat-character-profile-dialog"_s);
        QVERIFY(s.top()->findChild<QPlainTextEdit *>() == nullptr);
        // The profile has to be closed before the second menu opens, so that the next press looks
        // in that menu.
        qobject_cast<FramedDialog *>(s.top())->closeButton()->click();
        s.f.flushFrame();

        showBlockedPlayerMenu(s.f.dialogs(), player);
        s.f.flushFrame();
        s.press(u"blocked-player-action-unblock"_s);
        QCOMPARE(GameClientProbe::sentPayloads(s.f.client(), u"player.unblock"_s).size(), 1);
    }

    // The messages that stand for list entries fill what the entry lacks.
    void listEntryMessages()
    {
        // The member has no pictures and no colour, so the starter image and #263238 below are the
        // defaults being filled in.
        const MemberModel member{.playerId = u"p-2"_s,
                                 .displayName = u"ミナ"_s,
                                 .title = u"剣士"_s,
                                 .currentLocationName = u"港"_s};
        const ChatMessageModel fromMember = messageForLocationMember(member);
        QCOMPARE(fromMember.messageId, u"location-member-p-2"_s);
        QCOMPARE(fromMember.characterImageId, u"male-starter-warrior"_s);
        QCOMPARE(fromMember.iconImageId, u"male-starter-warrior"_s);
        QCOMPARE(fromMember.iconBackgroundColor, u"#263238"_s);
        QCOMPARE(fromMember.characterProfile->title, u"剣士"_s);
        QCOMPARE(fromMember.characterProfile->currentLocationName, u"港"_s);
        QVERIFY(canOpenChatCharacterMenu(fromMember));

        const SocialPlayerModel bare{.playerId = u"p-3"_s, .displayName = u"ソラ"_s};
        const ChatMessageModel fromFriend = messageForFriend(bare);
        QCOMPARE(fromFriend.messageId, u"friend-profile-p-3"_s);
        QCOMPARE(fromFriend.displayName, u"ソラ"_s);
        QCOMPARE(fromFriend.channel, u"friend"_s);
        QCOMPARE(fromFriend.characterProfile->iconBackgroundColor, u"#263238"_s);

        FameRankingModel row;
        row.rank = 1;
        row.playerId = u"p-4"_s;
        row.displayName = u"カイ"_s;
        QCOMPARE(messageForRankingRow(row).iconImageId, u"male-starter-warrior"_s);
        // A ranking row without a profile stays without one, unlike the friend above, who gets a
        // profile made from the entry.
        QVERIFY(!messageForRankingRow(row).characterProfile.has_value());

        const ChatMessageModel blocked = messageForBlockedPlayer(bare);
        QCOMPARE(blocked.messageId, u"blocked-player-p-3"_s);
        // A blocked player's message gets the default icon but no character image, unlike the one
        // for a location member.
        QVERIFY(blocked.characterImageId.isEmpty());
        QCOMPARE(blocked.iconImageId, u"male-starter-warrior"_s);

        // The target as a member carries the shown name (4 code points).
        ChatMessageModel line = lineFrom(u"p-5"_s);
        // The first two characters take two UTF-16 units each, so the name has 6 code points in 8
        // units. Cutting at 4 code points keeps "𠀋𠀋ミナ"; cutting at 4 units would keep just the
        // first two characters.
        line.displayName = u"𠀋𠀋ミナミナ"_s;
        QCOMPARE(memberForMessage(line).displayName, u"𠀋𠀋ミナ"_s);
    }

    void rowFields_data()
    {
        QTest::addColumn<PlayerRowFields>("fields");
        QTest::addColumn<PlayerRowFields>("expected");
        const PlayerRowFields base{.iconImageId = u"male-starter-warrior"_s,
                                   .iconBackgroundColor = u"#263238"_s};
        // Reused for two rows. Each row stores a copy when it is added, so the title, location and
        // online flag set later do not reach the first row.
        PlayerRowFields expected = base;
        expected.name = u"ソラ"_s;
        QTest::newRow("friend without a profile")
            << socialRowFields(SocialPlayerModel{.playerId = u"p"_s, .displayName = u"ソラ"_s})
            << expected;
        expected.title = u"剣士"_s;
        expected.locationName = u"港"_s;
        expected.isOnline = true;
        // The profile name is an ideographic space and a plain space, so it counts as blank and
        // the display name is used. The title loses its outer spaces, and the unset colour becomes
        // the default.
        QTest::newRow("blank profile name and colour") << socialRowFields(SocialPlayerModel{
            .playerId = u"p"_s,
            .displayName = u"ソラ"_s,
            .isOnline = true,
            .characterProfile =
                ChatCharacterProfileModel{
                    .name = u"　 "_s, .title = u" 剣士 "_s, .currentLocationName = u"港"_s}})
                                                       << expected;
        PlayerRowFields member = base;
        member.name = u"ミナ"_s;
        member.locationName = u"港町"_s;
        // The second argument supplies the location name when the member has none of its own.
        QTest::newRow("member without a location")
            << socialRowFields(MemberModel{.playerId = u"p"_s, .displayName = u"ミナ"_s}, u"港町"_s)
            << member;
        FameRankingModel rankedRow;
        rankedRow.displayName = u"カイ"_s;
        // The profile sets nothing but the icon, so the icon comes from it while the name still
        // comes from the row and the colour from the default.
        rankedRow.characterProfile = ChatCharacterProfileModel{.iconImageId = u"face"_s};
        PlayerRowFields ranked = base;
        ranked.name = u"カイ"_s;
        ranked.iconImageId = u"face"_s;
        QTest::newRow("ranking row with a profile") << socialRowFields(rankedRow) << ranked;
    }

    void rowFields()
    {
        QFETCH(PlayerRowFields, fields);
        QFETCH(PlayerRowFields, expected);
        // Comparing field by field makes a failure point to the field that differs.
        QCOMPARE(fields.iconImageId, expected.iconImageId);
        QCOMPARE(fields.iconBackgroundColor, expected.iconBackgroundColor);
        QCOMPARE(fields.name, expected.name);
        QCOMPARE(fields.title, expected.title);
        QCOMPARE(fields.locationName, expected.locationName);
        QCOMPARE(fields.isOnline, expected.isOnline);
    }

    void memberCpMeter_data()
    {
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<QString>("text");
        QTest::addColumn<qreal>("fraction");
        QTest::newRow("half") << qint64(50) << qint64(100) << u"50/100"_s << 0.5;
        // A maximum of 0 is raised to 1, which avoids dividing by zero: 5/1 would be 5.0, and the
        // fraction is then capped at 1.0.
        QTest::newRow("max 0 counts as 1") << qint64(5) << qint64(0) << u"5/1"_s << 1.0;
        // The cap applies to the fraction alone, so the text still shows the real 150. In the same
        // way, -5 stays in the text below while its fraction stops at 0.
        QTest::newRow("above the max") << qint64(150) << qint64(100) << u"150/100"_s << 1.0;
        QTest::newRow("negative") << qint64(-5) << qint64(100) << u"-5/100"_s << 0.0;
    }

    void memberCpMeter()
    {
        QFETCH(qint64, current);
        QFETCH(qint64, max);
        QFETCH(QString, text);
        QFETCH(qreal, fraction);
        const MemberCp cp = memberCp(MemberModel{.currentCp = current, .maxCp = max});
        QCOMPARE(cp.valueText, text);
        QCOMPARE(cp.fraction, fraction);
    }

    void listTexts()
    {
        QCOMPARE(friendCountText(0), u"現在人数 0人 / 上限 100人"_s);
        QuestStateModel state;
        state.currentRegionId = u"elte-region"_s;
        // A region name made of spaces counts as missing, and the region id is shown instead.
        QCOMPARE(reputationRegionText(u"  "_s, state), u"elte-region"_s);
        QCOMPARE(reputationRegionText(u"エルテ地方"_s, state), u"エルテ地方"_s);
        // Rank 0 means unranked and gets its own wording; it is never shown as a position.
        QCOMPARE(reputationRankText(0), u"ランキング対象外"_s);
        QCOMPARE(reputationRankText(3), u"3位"_s);
        state.currentFame = 42;
        state.currentRank = 0;
        QCOMPARE(reputationLines(QString(), state),
                 (ReputationLines{.region = u"現在の地方：elte-region"_s,
                                  .fame = u"自分の名声：42"_s,
                                  .rank = u"自分の順位：ランキング対象外"_s}));
        // With neither a name nor a region id, the label stays and nothing follows it.
        QCOMPARE(reputationLines(QString(), QuestStateModel{}).region, u"現在の地方："_s);
        FameRankingModel row;
        row.rank = 7;
        row.fame = 1500;
        QCOMPARE(rankingHeader(row), (RankingHeader{.rank = u"7位"_s, .fame = u"名声 1500"_s}));
    }
};

// Supplies main() with the application object that the widgets need. The include after it brings
// in the meta-object code, which a Q_OBJECT class declared in a .cpp file needs in order to link.
QTEST_MAIN(tst_PlayerMenu)
#include "tst_player_menu.moc"
