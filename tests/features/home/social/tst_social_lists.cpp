// The friend list: the count line and the empty text, rows kept by id that follow the social
// state in place, and a friend chat from a row's menu that closes the list after its wait.

#include "features/game/presentation/character_visual.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/player_row.h"
#include "features/home/presentation/home_page.h"
#include "features/home/social/social_lists.h"
#include "support/game_client_probe.h"
#include "support/game_screen_fixture.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QTest>

using namespace home;
using namespace home::social;
using namespace Qt::StringLiterals;

namespace {

// The display name is 友 followed by the id, so u"p-2" gives 友p-2. The record carries no location,
// which is why the test later expects the row's locationName to be empty.
Json friendJson(const QString &id, bool online)
{
    return {{"player_id", toJsonText(id)},
            {"display_name", toJsonText(u"友" + id)},
            {"is_online", online}};
}

struct Screen
{
    GameScreenFixture f;

    Screen()
    {
        // The character, connection and location are fed before open(), so the page starts from a
        // ready session. The unopened socket is also in place by then; the friend list test reads
        // the request the dialog sends from the client's outgoing frames.
        f.feedCharacter();
        f.feedConnected();
        f.feedLocation();
        GameClientProbe::attachUnopenedSocket(f.client());
        f.open();
        f.flushFrame();
    }

    QWidget *top() { return f.topContent(); }
};

}  // namespace

class tst_SocialLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() before each test function, so every one starts with no active window
    // set.
    void init() { QApplication::setActiveWindow(nullptr); }

    void friendList()
    {
        Screen s;
        s.f.dialogs().openers().showFriendDialog();
        s.f.flushFrame();
        QWidget *dialog = s.top();
        QCOMPARE(dialog->objectName(), u"friend-list-dialog"_s);
        // Opening the dialog has to ask for the social state by itself. The frames are joined into
        // one string because the check does not care which frame carries the request.
        QVERIFY(GameClientProbe::outgoingFrames(s.f.client()).join(u' ').contains(u"social"_s));
        // Collects the labels afresh on each call, because feeding the social state can show, hide
        // or change them. isVisibleTo(dialog) looks at the hidden state up to the dialog, so
        // hidden labels are left out even when the window itself is not on screen.
        auto texts = [dialog] {
            QStringList shown;
            for (auto *label : dialog->findChildren<toolkit::TextLabel *>()) {
                if (label->isVisibleTo(dialog)) {
                    shown << label->text();
                }
            }
            return shown;
        };
        QVERIFY(texts().contains(u"現在人数 0人 / 上限 100人"_s));
        QVERIFY(texts().contains(u"フレンドはまだ登録されていません"_s));

        s.f.feedSocial(
            {{"friends", Json::array({friendJson(u"p-2"_s, false), friendJson(u"p-3"_s, true)})}});
        // The labels are read only after a frame has been flushed, so the list has had its chance
        // to take in the fed state.
        s.f.flushFrame();
        QVERIFY(texts().contains(u"現在人数 2人 / 上限 100人"_s));
        QVERIFY(!texts().contains(u"フレンドはまだ登録されていません"_s));
        auto *row = dialog->findChild<ListTile *>(u"friend-list-p-2"_s);
        QVERIFY(row != nullptr);
        QVERIFY(dialog->findChild<QWidget *>(u"friend-list-card-p-3"_s) != nullptr);
        auto *presence = row->findChild<PresenceLabel *>();
        QCOMPARE(presence->text(), u"オフライン"_s);
        QCOMPARE(row->findChild<CharacterIdentity *>()->inputs().locationName, QString());

        // Coming online changes the same row.
        s.f.feedSocial(
            {{"friends", Json::array({friendJson(u"p-2"_s, true), friendJson(u"p-3"_s, true)})}});
        s.f.flushFrame();
        // The pointer comparison proves that the row was kept. The presence pointer found earlier
        // depends on this: if the row were rebuilt, it would refer to a deleted label.
        QCOMPARE(dialog->findChild<ListTile *>(u"friend-list-p-2"_s), row);
        QCOMPARE(presence->text(), u"オンライン"_s);

        // A friend chat from the row's menu closes the list once both waits have passed.
        row->tap();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"chat-character-menu-dialog"_s);
        s.top()->findChild<QAbstractButton *>(u"chat-character-action-direct-chat"_s)->click();
        // The two steps of 200 separate the waits. After the first, the friend channel is selected
        // but the list is still on top; after the second, the list has gone.
        s.f.advance(200);
        QCOMPARE(s.f.client().selectedChatChannel(), ChatChannel::friend_);
        QCOMPARE(s.top(), dialog);
        s.f.advance(200);
        QVERIFY(s.top() != dialog);
    }
};

QTEST_MAIN(tst_SocialLists)
#include "tst_social_lists.moc"
