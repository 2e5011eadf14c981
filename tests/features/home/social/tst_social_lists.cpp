// The social lists: the friend list (the count line and the empty text, rows kept by id that
// follow the social state in place, a friend chat from a row's menu that closes the list after
// its wait), the players present (the CP meter, a direct chat that closes the list), the block
// list (unblocking from a row's menu), the fame ranking and the social menu.

#include "features/game/presentation/character_visual.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/player_row.h"
#include "features/home/presentation/home_page.h"
#include "features/home/social/player_list_view.h"
#include "features/home/social/social_lists.h"
#include "support/game_client_probe.h"
#include "support/game_events.h"
#include "support/game_screen_fixture.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QTest>

using namespace home;
using namespace home::social;
using namespace Qt::StringLiterals;

namespace {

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
        f.feedCharacter();
        f.feedConnected();
        f.feedLocation();
        GameClientProbe::attachUnopenedSocket(f.client());
        f.open();
        f.flushFrame();
    }

    QWidget *top() { return f.topContent(); }

    QStringList texts()
    {
        QStringList shown;
        for (auto *label : top()->findChildren<toolkit::TextLabel *>()) {
            if (label->isVisibleTo(top())) {
                shown << label->text();
            }
        }
        return shown;
    }

    void press(const QString &key)
    {
        auto *button = top()->findChild<QAbstractButton *>(key);
        QVERIFY2(button != nullptr, qPrintable(key));
        button->click();
        f.flushFrame();
    }
};

Json memberJson(const QString &id, qint64 cp, qint64 maxCp)
{
    return {{"player_id", toJsonText(id)},
            {"display_name", toJsonText(u"在" + id)},
            {"current_cp", cp},
            {"max_cp", maxCp}};
}

}  // namespace

class tst_SocialLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QApplication::setActiveWindow(nullptr); }

    void friendList()
    {
        Screen s;
        s.f.dialogs().openers().showFriendDialog();
        s.f.flushFrame();
        QWidget *dialog = s.top();
        QCOMPARE(dialog->objectName(), u"friend-list-dialog"_s);
        QVERIFY(GameClientProbe::outgoingFrames(s.f.client()).join(u' ').contains(u"social"_s));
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
        QCOMPARE(dialog->findChild<ListTile *>(u"friend-list-p-2"_s), row);
        QCOMPARE(presence->text(), u"オンライン"_s);

        // A friend chat from the row's menu closes the list once both waits have passed.
        row->tap();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"chat-character-menu-dialog"_s);
        s.top()->findChild<QAbstractButton *>(u"chat-character-action-direct-chat"_s)->click();
        s.f.advance(200);
        QCOMPARE(s.f.client().selectedChatChannel(), ChatChannel::friend_);
        QCOMPARE(s.top(), dialog);
        s.f.advance(200);
        QVERIFY(s.top() != dialog);
    }

    // The players present: a CP meter per row that follows presence, the location's name for a
    // member without one, and a direct chat from a row's menu that closes the list at once.
    void locationMemberList()
    {
        Screen s;
        s.f.dialogs().openers().showLocationMemberDialog();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"location-member-list-dialog"_s);
        QVERIFY(s.texts().contains(u"このLocationにいるプレイヤーはいません"_s));

        s.f.feed(u"presence.updated"_s, {{"members", Json::array({memberJson(u"p-2"_s, 5, 0)})}},
                 locationScope(u"harbor"_s));
        s.f.flushFrame();
        QWidget *dialog = s.top();
        auto *meter = dialog->findChild<CompactStatusMeter *>(u"location-member-cp-meter-p-2"_s);
        QVERIFY(meter != nullptr);
        QCOMPARE(meter->valueText(), u"5/1"_s);
        auto *row = dialog->findChild<ListTile *>(u"location-member-p-2"_s);
        QCOMPARE(row->findChild<CharacterIdentity *>()->inputs().locationName,
                 s.f.client().location()->name);
        QVERIFY(!row->findChild<PresenceLabel *>()->isVisibleTo(row));

        s.f.feed(u"presence.updated"_s, {{"members", Json::array({memberJson(u"p-2"_s, 40, 80)})}},
                 locationScope(u"harbor"_s));
        s.f.flushFrame();
        QCOMPARE(dialog->findChild<CompactStatusMeter *>(u"location-member-cp-meter-p-2"_s), meter);
        QCOMPARE(meter->valueText(), u"40/80"_s);
        QCOMPARE(meter->fraction(), 0.5);

        row->tap();
        s.f.flushFrame();
        s.press(u"chat-character-action-direct-chat"_s);
        QCOMPARE(s.f.client().selectedChatChannel(), ChatChannel::direct);
        QVERIFY(s.top() != dialog);
        QVERIFY(s.f.navigator.findChild<QWidget *>(u"location-member-list-dialog"_s) == nullptr);
    }

    // Blocked players: a row's menu unblocks, and the row goes with the next social state.
    void blockList()
    {
        Screen s;
        s.f.feedSocial({{"blocked_players", Json::array({friendJson(u"p-3"_s, false)})}});
        s.f.dialogs().openers().showSocialDialog();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"social-menu-dialog"_s);
        QWidget *menu = s.top();
        menu->findChild<ListCard *>(u"social-menu-block-list-card"_s)->listTile()->tap();
        s.f.flushFrame();
        QWidget *dialog = s.top();
        QCOMPARE(dialog->objectName(), u"block-list-dialog"_s);
        QVERIFY(s.f.navigator.findChild<QWidget *>(u"social-menu-dialog"_s) != nullptr);
        QVERIFY(
            GameClientProbe::outgoingFrames(s.f.client()).join(u' ').contains(u"social.sync"_s));
        auto *row = dialog->findChild<ListTile *>(u"blocked-player-p-3"_s);
        QVERIFY(row != nullptr);
        QVERIFY(dialog->findChild<QWidget *>(u"blocked-player-icon-p-3"_s) != nullptr);
        row->tap();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"blocked-player-menu-p-3"_s);
        s.press(u"blocked-player-action-unblock"_s);
        QVERIFY(
            GameClientProbe::outgoingFrames(s.f.client()).join(u' ').contains(u"player.unblock"_s));
        QCOMPARE(s.top(), dialog);
        s.f.feedSocial({{"blocked_players", Json::array()}});
        s.f.flushFrame();
        QVERIFY(dialog->findChild<PlayerListView *>()->card(u"p-3"_s) == nullptr);
        QVERIFY(s.texts().contains(u"ブロックしたキャラクターはいません"_s));
    }

    // The fame ranking: the region, fame and rank lines, rows with their rank and fame in the
    // state's order, the empty text without a quest state.
    void reputation()
    {
        Screen s;
        s.f.dialogs().openers().showReputationDialog();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"reputation-dialog"_s);
        QVERIFY(GameClientProbe::outgoingFrames(s.f.client()).join(u' ').contains(u"quest.sync"_s));
        QVERIFY(s.texts().contains(u"自分の名声：0"_s));
        QVERIFY(s.texts().contains(u"自分の順位：ランキング対象外"_s));
        QVERIFY(s.texts().contains(u"この地方の名声ランキングはまだありません。"_s));

        Json rankings = Json::array();
        rankings.push_back(
            {{"rank", 2}, {"player_id", "p-5"}, {"display_name", "カイ"}, {"fame", 90}});
        rankings.push_back({{"rank", 1},
                            {"player_id", "p-4"},
                            {"display_name", "ソラ"},
                            {"fame", 120},
                            {"is_online", true}});
        s.f.feed(u"quest.state"_s, {{"current_region_id", "elte-region"},
                                    {"current_fame", 90},
                                    {"current_rank", 2},
                                    {"rankings", rankings}});
        s.f.flushFrame();
        QWidget *dialog = s.top();
        QVERIFY(s.texts().contains(u"自分の順位：2位"_s));
        QVERIFY(!s.texts().contains(u"この地方の名声ランキングはまだありません。"_s));
        auto *view = dialog->findChild<PlayerListView *>();
        QStringList order;
        for (QWidget *card : view->cards()) {
            order << card->objectName();
        }
        QCOMPARE(order,
                 (QStringList{u"reputation-ranking-card-p-5"_s, u"reputation-ranking-card-p-4"_s}));
        QCOMPARE(dialog->findChild<toolkit::TextLabel *>(u"reputation-ranking-rank-p-4"_s)->text(),
                 u"1位"_s);
        QCOMPARE(
            dialog->findChild<toolkit::TextLabel *>(u"reputation-ranking-rank-fame-p-4"_s)->text(),
            u"名声 120"_s);
        dialog->findChild<ListTile *>(u"reputation-ranking-p-4"_s)->tap();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"chat-character-menu-dialog"_s);
    }
};

QTEST_MAIN(tst_SocialLists)
#include "tst_social_lists.moc"
