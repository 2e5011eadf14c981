// The chat pane on the game screen: tabs and unread dots, the title and audience, the input
// (wrapping as typed, Enter sends, cleared only when the session took the text, kept across
// channels), the lines (own and others, stamps, names, menu faces), new lines laid out one by
// one up to the bound, the pickers and the stamp picker, and the pane going inert without CP.

#include "features/home/chat/chat_dialogs.h"
#include "features/home/chat/chat_input.h"
#include "features/home/chat/chat_line.h"
#include "features/home/chat/chat_message_list.h"
#include "features/home/chat/chat_pane.h"
#include "features/home/kit/chat_stamp_artwork.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "support/game_client_probe.h"
#include "support/game_screen_fixture.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// The id that marks the player's own side: a line from it must come out as own in lines(), and
// friendLine() and the exchange offer address it as the target.
const QString kOwnId = u"p-1"_s;

// Builds the friends list for the social feed. The shown name is derived from the id, so p-2
// becomes 友p-2, the title that tabsAndUnreadDots() expects.
Json friends(const QStringList &ids)
{
    Json list = Json::array();
    for (const QString &id : ids) {
        list.push_back({{"player_id", toJsonText(id)}, {"display_name", toJsonText(u"友" + id)}});
    }
    return list;
}

// The count of 3 is what the audience label later shows as 3人, and the name is the id with 石 in
// front, so a title check also proves which stone was picked.
Json linkStone(const QString &id, const QString &description = {})
{
    return {{"id", toJsonText(id)},
            {"name", toJsonText(u"石" + id)},
            {"description", toJsonText(description)},
            {"member_count", 3},
            {"is_member", true}};
}

// The sent chat.send payloads, oldest first.
QList<QJsonObject> sentChats(const GameClient &client)
{
    // Reads back what the client queued for its socket, so a test can tell a refused text (no new
    // entry) from a sent one.
    QList<QJsonObject> sent;
    for (const QString &frame : GameClientProbe::outgoingFrames(client)) {
        // A frame that isn't a JSON object parses to an empty object, whose type is an empty
        // string, so it is skipped rather than failing the test.
        const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
        if (message.value(u"type"_s).toString() == u"chat.send"_s) {
            sent << message.value(u"payload"_s).toObject();
        }
    }
    return sent;
}

// Types `text` into `widget` one character at a time, as key presses that carry the text.
void typeText(QWidget *widget, const QString &text)
{
    // The key is Key_unknown, so the widget can act only on the text the event carries. The loop
    // steps by UTF-16 unit; a character outside the basic plane would arrive as two events.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A screen at "harbor" with the character, connected, with a socket that takes commands.
struct Screen
{
    GameScreenFixture f;

    // The points are a parameter because noCpMakesThePaneInert() needs the page to open with 0 of
    // them.
    explicit Screen(qint64 cp = 50)
    {
        f.feedCharacter({{"cp", cp}});
        f.feedConnected();
        // The location chat starts with the location.
        f.feedLocation();
        // Commands need a socket before their frames show up in the probe, which is where
        // sentChats() looks for them.
        GameClientProbe::attachUnopenedSocket(f.client());
        f.open();
        // Widgets are read only after a flush. The tests repeat this step after feeding events or
        // changing the channel, before they check what the pane shows.
        f.flushFrame();
    }

    // Looked up anew on each call and dereferenced at once, so the page must already be open; the
    // constructor sees to that.
    ChatPane &pane() const { return *f.page->findChild<ChatPane *>(); }
    ChatInput &input() const { return *pane().input(); }

    // Feeds one chat line from a friend to the player. The number n gives both the message id and
    // the time: n = 1 makes f-1 at 101 seconds after the default event time, so a larger n is a
    // later line.
    void friendLine(const QString &friendId, const QString &text, int n)
    {
        EventScope scope;
        scope.type = u"friend"_s;
        scope.playerId = friendId;
        scope.targetPlayerId = kOwnId;
        f.fed.feedFrame(eventFrame(u"chat.message"_s,
                                   {{"message_id", toJsonText(u"f-%1"_s.arg(n))},
                                    {"player_id", toJsonText(friendId)},
                                    {"display_name", toJsonText(u"友" + friendId)},
                                    {"text", toJsonText(text)}},
                                   scope, defaultEventTime().addSecs(100 + n)));
    }

    // The content on top of the navigator, which is the dialog once one is open. It can be null
    // when nothing is there, as stampPicker() allows for after the picker closes.
    QWidget *top() { return f.topContent(); }
};

}  // namespace

// Each test builds its own Screen, so no channel, text or message carries over between them. They
// drive the client with fed events or the widgets with clicks and keys, then compare the widgets
// with the client's state.
class tst_ChatPane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function, and before each data row, so that no window from the
    // preceding one still counts as active.
    void init() { QApplication::setActiveWindow(nullptr); }

    void inTheScreensSlot()
    {
        Screen s;
        ChatPane &pane = s.pane();
        QVERIFY(pane.isVisibleTo(s.f.page));
        QCOMPARE(pane.parentWidget()->objectName(), u"chat-pane-outer-padding"_s);
        QCOMPARE(pane.titleLabel()->text(), s.f.client().location()->name);
        QCOMPARE(pane.channelTabs()->objectName(), u"chat-channel-tabs-location"_s);
        QVERIFY(pane.input()->isEnabled());
        QCOMPARE(pane.input()->placeholderText(), u"メッセージを入力"_s);
        QCOMPARE(pane.channelButton()->objectName(), u"chat-location-member-list-button"_s);
        QCOMPARE(pane.connectionIndicator()->accessibleName(), u"サーバーと通信しています"_s);
        // No chat line has been fed yet, so the list has to show its empty text.
        QVERIFY(pane.messageList()->emptyText()->isVisibleTo(&pane));
    }

    // Tabs follow the client's channel; a tab asks the client; unread dots by channel.
    void tabsAndUnreadDots()
    {
        Screen s;
        s.f.feedSocial({{"friends", friends({u"p-2"_s})}, {"link_stones", {linkStone(u"ls-1"_s)}}});
        // The line arrives while the location channel is selected, which is why only the friend
        // tab gets a dot.
        s.friendLine(u"p-2"_s, u"やあ"_s, 1);
        s.f.flushFrame();
        ChatChannelTabs &tabs = *s.pane().channelTabs();
        QVERIFY(tabs.badge(ChatChannel::friend_)->flag());
        QVERIFY(!tabs.badge(ChatChannel::linkStone)->flag());
        QVERIFY(!tabs.badge(ChatChannel::location)->flag());

        // Index 1 is the friend tab. Selecting it opens the conversation with p-2, the only friend
        // fed, and that clears the dot checked above.
        tabs.tabs()[1]->click();
        s.f.flushFrame();
        QCOMPARE(s.f.client().selectedChatChannel(), ChatChannel::friend_);
        QCOMPARE(tabs.objectName(), u"chat-channel-tabs-friend"_s);
        QVERIFY(!tabs.badge(ChatChannel::friend_)->flag());
        QCOMPARE(s.pane().titleLabel()->text(), u"友p-2"_s);
        // The player counts too: one friend and the player make 2.
        QCOMPARE(s.pane().audienceLabel()->text(), u"2人"_s);
        QCOMPARE(s.pane().messageList()->objectName(), u"chat-messages-friend-p-2"_s);
        QCOMPARE(s.pane().messageList()->lineCount(), 1);

        // A channel changed elsewhere shows on the bar.
        s.f.client().selectChatChannel(ChatChannel::linkStone);
        s.f.flushFrame();
        QCOMPARE(tabs.objectName(), u"chat-channel-tabs-linkStone"_s);
        QCOMPARE(s.pane().titleLabel()->text(), u"石ls-1"_s);
        // Comes from member_count in linkStone(), not from a list of members.
        QCOMPARE(s.pane().audienceLabel()->text(), u"3人"_s);
        QCOMPARE(s.pane().channelButton()->objectName(), u"chat-link-stone-select-button"_s);
    }

    // The location's audience is the sub-location's while the player is in one.
    void audienceInASubLocation()
    {
        Screen s;
        s.f.feed(u"presence.updated"_s,
                 {{"members", Json::array({{{"player_id", "p-2"}, {"display_name", "a"}},
                                           {{"player_id", "p-3"}, {"display_name", "b"}},
                                           {{"player_id", "p-4"}, {"display_name", "c"}}})}},
                 locationScope(u"harbor"_s));
        s.f.enterSubLocation(u"sl-1"_s);
        s.f.flushFrame();
        // Compared with the client's own count instead of a fixed number, since the sub-location's
        // members come from the fixture.
        QCOMPARE(s.pane().audienceLabel()->text(),
                 QString::number(s.f.client().subLocationMembers().size()) + u'人');
        // Guards the check above: if both lists had the same size, the label would pass even when
        // it counted the wrong one.
        QVERIFY(s.f.client().locationMembers().size() != s.f.client().subLocationMembers().size());
        QVERIFY(s.pane().subLocationLabel()->isVisibleTo(&s.pane()));
    }

    // A friend who left the list: the fallback title, no audience, and no recipient.
    void friendGoneDisablesTheInput()
    {
        Screen s;
        s.f.feedSocial({{"friends", friends({u"p-2"_s})}});
        // The list holds only p-2, so p-9 stands for a friend who is no longer there.
        s.f.client().selectChatChannel(ChatChannel::friend_, {.friendPlayerId = u"p-9"_s});
        s.f.flushFrame();
        // The client keeps the missing friend selected instead of moving to p-2; the pane has to
        // cope with a selection that has no entry.
        QCOMPARE(s.f.client().selectedFriendPlayerId(), std::optional<QString>(u"p-9"_s));
        QCOMPARE(s.pane().titleLabel()->text(), u"フレンドチャット"_s);
        QCOMPARE(s.pane().audienceLabel()->text(), u"0人"_s);
        QVERIFY(!s.input().isEnabled());
        QCOMPARE(s.input().placeholderText(), u"送信できません。"_s);
        QVERIFY(!s.pane().stampButton()->isEnabled());
    }

    // Takes the direct channel through three states: no conversation chosen, a partner in the same
    // location, and a partner who has left. Only the second lets the player type, and each of the
    // others has its own hint.
    void directChatHints()
    {
        Screen s;
        s.f.client().selectChatChannel(ChatChannel::direct);
        s.f.flushFrame();
        QCOMPARE(s.input().placeholderText(), u"個別会話を選択"_s);
        QVERIFY(!s.pane().channelButton()->isEnabled());

        // One object serves both the presence event and the direct chat, so the partner's id
        // matches a member of the location and the input opens.
        const Json partner = {{"player_id", "p-9"}, {"display_name", "ソラ"}};
        s.f.feed(u"presence.updated"_s, {{"members", Json::array({partner})}},
                 locationScope(u"harbor"_s));
        s.f.client().startDirectChat({MemberModel::fromJson(partner)});
        s.f.flushFrame();
        QCOMPARE(s.pane().titleLabel()->text(), u"ソラ"_s);
        QVERIFY(s.input().isEnabled());
        // The partner leaves the location.
        s.f.feed(u"presence.updated"_s, {{"members", Json::array()}}, locationScope(u"harbor"_s));
        s.f.flushFrame();
        QVERIFY(!s.input().isEnabled());
        QCOMPARE(s.input().placeholderText(), u"相手が同じロケーションに戻ると送信できます"_s);
    }

    // Typing wraps; Enter sends and clears; a refused text stays; the text survives tabs.
    void typingAndSending()
    {
        Screen s;
        ChatInput &input = s.input();
        input.setFocus();
        // One character more than a line holds. The break goes in after the fifteenth, so the text
        // is 15 + 1 + 1 = 17 units long and the cursor ends at 17, behind the last character.
        typeText(&input, QString(16, u'あ'));
        QCOMPARE(input.toPlainText(), QString(15, u'あ') + u'\n' + u'あ');
        QCOMPARE(input.textCursor().position(), 17);
        // The height reached by typing is the reference; setting the same text in code has to give
        // exactly this height again.
        const int twoLines = input.sizeHint().height();
        // Text set from the screen's memory takes its height too.
        input.setText(u"a"_s);
        QVERIFY(input.sizeHint().height() < twoLines);
        input.setText(QString(15, u'あ') + u'\n' + u'あ');
        QCOMPARE(input.sizeHint().height(), twoLines);
        // The screen's memory follows the input, so it holds the wrapped text with its line break.
        QCOMPARE(s.f.dialogs().memory().chatInput.text, input.toPlainText());

        // Leaves the location channel and comes back, with a flush each time so that the pane
        // really takes on both channels. The draft belongs to the screen, not to a channel.
        s.f.client().selectChatChannel(ChatChannel::friend_);
        s.f.flushFrame();
        s.f.client().selectChatChannel(ChatChannel::location);
        s.f.flushFrame();
        QCOMPARE(input.toPlainText(), QString(15, u'あ') + u'\n' + u'あ');

        QTest::keyClick(&input, Qt::Key_Return);
        const QList<QJsonObject> sent = sentChats(s.f.client());
        QCOMPARE(sent.size(), 1);
        // The line break made by wrapping is part of the text that is sent.
        QCOMPARE(sent[0].value(u"text"_s).toString(), QString(15, u'あ') + u'\n' + u'あ');
        // Both the widget and the memory must be emptied; a text left in the memory could come
        // back later.
        QCOMPARE(input.toPlainText(), QString());
        QCOMPARE(s.f.dialogs().memory().chatInput.text, QString());

        // Blanks only: the session refuses, the text stays.
        typeText(&input, u"   "_s);
        // This is the keypad's Enter, while the first send used Return; both have to submit.
        QTest::keyClick(&input, Qt::Key_Enter);
        // Still 1, the message from before: the blanks produced no frame.
        QCOMPARE(sentChats(s.f.client()).size(), 1);
        QCOMPARE(input.toPlainText(), u"   "_s);
        // An unset error falls back to an empty string, so a missing refusal fails the comparison
        // instead of reading an empty optional.
        QCOMPARE(s.f.client().lastError().value_or(QString()),
                 u"チャットは1〜30文字、2行以内で入力してください"_s);
    }

    // Composition: committed text is checked for length only; the next edit wraps.
    void inputMethodComposition()
    {
        Screen s;
        ChatInput &input = s.input();
        input.setText(QString(15, u'あ'));
        // One event carries both a commit (い) and a new composition (か). The input is therefore
        // still composing after it, and the 16 characters stay on one line although a line holds
        // 15.
        QInputMethodEvent composing(u"か"_s, {});
        composing.setCommitString(u"い"_s);
        QApplication::sendEvent(&input, &composing);
        QVERIFY(input.isComposing());
        QCOMPARE(input.toPlainText(), QString(15, u'あ') + u'い');
        // With no composition text this event ends the composing, and its commit か brings the text
        // to 17 characters. Now the wrap applies: 15 on the first line, then いか on the second.
        QInputMethodEvent commit;
        commit.setCommitString(u"か"_s);
        QApplication::sendEvent(&input, &commit);
        QVERIFY(!input.isComposing());
        QCOMPARE(input.toPlainText(), QString(15, u'あ') + u"\nいか"_s);
    }

    // Lines: newest first, own on the other side, names cut unless admin, stamps by marker,
    // menu faces only where the player menu may open.
    void lines()
    {
        Screen s;
        s.f.feedChatLine(u"こんにちは"_s, u"p-2"_s, u"ながいなまえ"_s);
        s.f.feedChatLine(u"[[vd-stamp:thanks]]"_s, kOwnId, u"ミナ"_s);
        // The leading space keeps the text from being a stamp marker, so it is shown as typed in a
        // bubble. The sender id admin is what spares the long name from being cut.
        s.f.feedChatLine(u" [[vd-stamp:thanks]]"_s, u"admin"_s, u"運営チームより"_s);
        // The marker has the right form but names no known stamp, so the line falls back to a
        // bubble.
        s.f.feedChatLine(u"[[vd-stamp:nothing]]"_s, u"p-3"_s, u"ユウ"_s);
        s.f.flushFrame();
        // The list runs from oldest to newest, the reverse of the order on screen; index 0 is the
        // first line fed.
        const QList<ChatLine *> lines = s.pane().messageList()->lines();
        QCOMPARE(lines.size(), 4);
        // Newest at the top.
        for (int i = 1; i < lines.size(); ++i) {
            // Positions are mapped to the pane because a line's own position is relative to the
            // plane it lies on and doesn't tell what is higher on the screen.
            QVERIFY(lines[i]->mapTo(&s.pane(), QPoint()).y()
                    < lines[i - 1]->mapTo(&s.pane(), QPoint()).y());
        }
        // The six characters of ながいなまえ are cut to the first four. The admin's name below has seven
        // and stays whole.
        QCOMPARE(chatLineShownName(lines[0]->message()), u"ながいな"_s);
        QCOMPARE(chatLineShownName(lines[2]->message()), u"運営チームより"_s);
        QVERIFY(lines[1]->isOwn());
        QVERIFY(!lines[0]->isOwn());
        // The object names end in the message id; m-2 is the second line fed. Its marker is drawn
        // as artwork, and the next check makes sure no bubble is made beside it.
        QVERIFY(lines[1]->findChild<ChatStampArtwork *>(u"chat-stamp-image-m-2"_s));
        QVERIFY(lines[1]->findChild<QWidget *>(u"chat-own-message-bubble-m-2"_s) == nullptr);
        QCOMPARE(lines[2]->bubbleText(), u" [[vd-stamp:thanks]]"_s);
        QVERIFY(lines[3]->findChild<QWidget *>(u"chat-message-bubble-m-4"_s));
        // The sample lines carry no picture: no menu face.
        for (ChatLine *line : lines) {
            QVERIFY(!line->hasMenuAction());
        }
    }

    void menuFaceOpensThePlayerMenu()
    {
        Screen s;
        QList<QString> opened;
        // Takes the place of the real menu, so the click only records whose menu was asked for.
        s.f.dialogs().openers().showChatCharacterMenu.set(
            [&opened](const ChatMessageModel &message, const ChatCharacterMenuOptions &) {
                opened << message.playerId;
            });
        EventScope scope = locationScope(u"harbor"_s);
        // Fed by hand instead of through feedChatLine() because the line needs an icon_image_id;
        // that is what gives it a face to click.
        s.f.fed.feedFrame(eventFrame(u"chat.message"_s,
                                     {{"message_id", "x-1"},
                                      {"player_id", "p-5"},
                                      {"display_name", "リク"},
                                      {"icon_image_id", "male-starter-warrior"},
                                      {"text", "よろしく"}},
                                     scope, defaultEventTime().addSecs(50)));
        s.f.flushFrame();
        auto *face = s.pane().findChild<QAbstractButton *>(u"chat-character-menu-x-1"_s);
        QVERIFY(face);
        QCOMPARE(face->accessibleName(), u"リクの操作メニュー"_s);
        face->click();
        QCOMPARE(opened, QList<QString>{u"p-5"_s});
    }

    // New lines are laid out alone; at the bound the oldest leave.
    void linesArriveOneByOne()
    {
        Screen s;
        s.f.feedChatLine(u"first"_s);
        s.f.flushFrame();
        // Kept as a pointer so that the later comparison shows the very same widget is reused, not
        // an equal one made again.
        ChatLine *first = s.pane().messageList()->lines().constFirst();
        const QPoint firstPlace = first->pos();
        for (int i = 0; i < 3; ++i) {
            s.f.feedChatLine(u"more"_s);
        }
        s.f.flushFrame();
        QCOMPARE(s.pane().messageList()->lineCount(), 4);
        // The first line was neither remade nor moved on its plane.
        QCOMPARE(s.pane().messageList()->lines().constFirst(), first);
        QCOMPARE(first->pos(), firstPlace);

        // Adds a full conversation on top of the 4 lines already there, so those 4 are pushed out.
        // The pointer taken for the first line must not be used from here on.
        for (int i = 0; i < int(GameClient::kMaxChatMessagesPerConversation); ++i) {
            s.f.feedChatLine(u"line"_s);
        }
        s.f.flushFrame();
        const QList<ChatLine *> lines = s.pane().messageList()->lines();
        QCOMPARE(lines.size(), GameClient::kMaxChatMessagesPerConversation);
        // Comparing both ends with the client's messages shows that the oldest lines left and the
        // newest stayed, which the count alone would not.
        QCOMPARE(lines.constFirst()->message().messageId,
                 s.f.client().chatMessages().constFirst().messageId);
        QCOMPARE(lines.constLast()->message().messageId,
                 s.f.client().chatMessages().constLast().messageId);
        // Only the lines in view are shown: the newest, not the oldest.
        ChatMessageList &list = *s.pane().messageList();
        QVERIFY(lines.constLast()->isVisibleTo(&list));
        QVERIFY(!lines.constFirst()->isVisibleTo(&list));
        const auto shown = std::count_if(lines.cbegin(), lines.cend(),
                                         [&](ChatLine *line) { return line->isVisibleTo(&list); });
        // A ceiling well above what fits in view is enough here; the message prints the real
        // number when the check fails.
        QVERIFY2(shown < 20, qPrintable(QString::number(shown)));
        // The lines out of view are off the window's widget tree, which every paint walks.
        QCOMPARE(list.findChildren<ChatLine *>().size(), shown);

        // Scrolled down to the oldest: it comes back in view, at its place under the others.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Newest is at the top, so the oldest line is at the scroll bar's maximum. The pending
        // layout requests are delivered first because that maximum depends on them.
        list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
        QVERIFY(lines.constFirst()->isVisibleTo(&list));
        QVERIFY(!lines.constLast()->isVisibleTo(&list));
        // Being visible only means the widget is not hidden; the rectangle in viewport coordinates
        // shows that it really lies in the part on screen.
        const QRect oldest(lines.constFirst()->mapTo(list.viewport(), QPoint()),
                           lines.constFirst()->size());
        QVERIFY(list.viewport()->rect().intersects(oldest));
        // Index 1 is the next newer line, so it has to end above the oldest. A rectangle's bottom
        // is top + height - 1: a line at 0 with height 10 ends at 9, and one starting right below
        // at 10 passes.
        const QRect next(lines.at(1)->mapTo(list.viewport(), QPoint()), lines.at(1)->size());
        QVERIFY2(next.bottom() < oldest.top(),
                 qPrintable(u"%1 %2"_s.arg(next.bottom()).arg(oldest.top())));
        // Counted again because scrolling changes which lines are shown: those that left the view
        // must also have left the widget tree.
        QCOMPARE(list.findChildren<ChatLine *>().size(),
                 std::count_if(lines.cbegin(), lines.cend(),
                               [&](ChatLine *line) { return line->isVisibleTo(&list); }));
    }

    void stampPicker()
    {
        Screen s;
        // The set is in the inventory with a quantity of 0, so the count of ten below is checked
        // with an entry of which the player holds none.
        s.f.feedInventory(Json::array(
            {GameScreenFixture::sampleItem(u"i-1"_s, u"set-a"_s, u"chat_stamp_set"_s,
                                           {{"quantity", 0}, {"chat_stamp_ids", {"ohayou"}}})}));
        s.pane().stampButton()->click();
        s.f.flushFrame();
        auto *grid = s.top()->findChild<ChatStampGrid *>();
        QVERIFY(grid);
        QCOMPARE(grid->stampIds().size(), 10);

        auto *option = grid->findChild<QAbstractButton *>(u"chat-stamp-option-thanks"_s);
        QVERIFY(option);
        QCOMPARE(option->accessibleName(), u"ありがとう"_s);
        option->click();
        // Lets the picker close before the top of the navigator is checked.
        s.f.advance(400);
        const QList<QJsonObject> sent = sentChats(s.f.client());
        QCOMPARE(sent.size(), 1);
        // A stamp goes out as an ordinary chat.send whose text is the marker, the same form that
        // lines() expects to be drawn as artwork.
        QCOMPARE(sent[0].value(u"text"_s).toString(), u"[[vd-stamp:thanks]]"_s);
        // After closing, the navigator may have nothing on top or some other content; either is
        // fine as long as the grid is gone.
        QVERIFY(s.f.topContent() == nullptr || !s.f.topContent()->findChild<ChatStampGrid *>());
    }

    // The picker opens while connected and is still open when the session ends. Choosing a stamp
    // then must send nothing.
    void stampAfterTheConnectionWasLost()
    {
        Screen s;
        s.pane().stampButton()->click();
        s.f.flushFrame();
        auto *grid = s.top()->findChild<ChatStampGrid *>();
        QVERIFY(grid);
        // Arrives between opening the picker and the click, so the check has to happen when the
        // stamp is chosen, not only when the picker opens.
        s.f.feed(u"error"_s, {{"code", "session_idle_timeout"}});
        grid->findChild<QAbstractButton *>(u"chat-stamp-option-greeting"_s)->click();
        s.f.advance(400);
        QCOMPARE(sentChats(s.f.client()).size(), 0);
    }

    void linkStonePicker()
    {
        Screen s;
        s.f.feedSocial({{"link_stones", {linkStone(u"ls-1"_s, u"説明"_s), linkStone(u"ls-2"_s)}}});
        // The same channel button serves several channels, so the link stone channel has to be
        // selected first for the click to open this picker.
        s.f.client().selectChatChannel(ChatChannel::linkStone);
        s.f.flushFrame();
        s.pane().channelButton()->click();
        s.f.flushFrame();
        QWidget *dialog = s.top();
        QCOMPARE(dialog->objectName(), u"chat-link-stone-selection-dialog"_s);
        QVERIFY(dialog->findChild<QWidget *>(u"chat-link-stone-card-ls-1"_s));
        auto *tile = dialog->findChild<ListTile *>(u"chat-link-stone-selection-ls-2"_s);
        QVERIFY(tile);
        // Picks the second stone, so the change of id and title can't be mistaken for the first
        // stone being shown by default.
        tile->tap();
        s.f.advance(400);
        QCOMPARE(s.f.client().selectedLinkStoneId(), std::optional<QString>(u"ls-2"_s));
        QCOMPARE(s.pane().titleLabel()->text(), u"石ls-2"_s);
    }

    // Opens both pickers directly, without going through the channel button, and with no link
    // stones or direct chats fed.
    void emptyPickers()
    {
        Screen s;
        showLinkStoneChatSelectionDialog(s.f.dialogs());
        s.f.flushFrame();
        auto *text = s.top()->findChild<toolkit::TextLabel *>(u"chat-picker-empty"_s);
        QVERIFY(text);
        QCOMPARE(text->text(), u"所持しているリンクストーンはありません"_s);
        // The first picker has to be gone before the second opens: both name their empty text
        // chat-picker-empty, and top() must give the new one.
        s.f.navigator.pop();
        s.f.advance(400);
        showDirectChatSelectionDialog(s.f.dialogs());
        s.f.flushFrame();
        text = s.top()->findChild<toolkit::TextLabel *>(u"chat-picker-empty"_s);
        QVERIFY(text);
        QCOMPARE(text->text(), u"過去に話した個別チャットはありません"_s);
    }

    // Both rows send an offer whose target is the player; only the sender differs, so the rows
    // show that the button depends on who made the offer.
    void exchangeOfferButton_data()
    {
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("shown");
        QTest::newRow("from another player") << u"p-2"_s << true;
        QTest::newRow("from the player himself") << kOwnId << false;
    }

    void exchangeOfferButton()
    {
        QFETCH(QString, sender);
        QFETCH(bool, shown);
        Screen s;
        s.f.feed(u"item.exchange.offer"_s, {{"id", "o-1"},
                                            {"sender_player_id", toJsonText(sender)},
                                            {"target_player_id", toJsonText(kOwnId)},
                                            {"expires_at", "2030-01-01T00:00:00Z"}});
        s.f.flushFrame();
        // Visibility is asked relative to the pane, so the result doesn't depend on whether the
        // window itself is on screen.
        QCOMPARE(s.pane().exchangeButton()->isVisibleTo(&s.pane()), shown);
    }

    void noCpMakesThePaneInert()
    {
        // The page is built with 0 points, so the pane has to start inert rather than become so
        // through a later change.
        Screen s(0);
        QVERIFY(s.pane().isInert());
        QCOMPARE(s.input().placeholderText(), u"CPが0のため操作できません"_s);
        // The same page gets points while open, and the pane must come back to life without being
        // reopened.
        s.f.feedCharacter({{"cp", 5}});
        s.f.flushFrame();
        QVERIFY(!s.pane().isInert());
    }
};

// Provides main() with the application object the widgets need. The moc file is included below
// because the test class, with its Q_OBJECT, is declared in this source file and not in a header.
QTEST_MAIN(tst_ChatPane)
#include "tst_chat_pane.moc"
