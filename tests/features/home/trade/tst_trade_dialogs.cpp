// The trade dialog and the requests dialog on the game screen: when the trade opens at all,
// what each state of the trade shows, what the offer controls send and when the server's view
// replaces them, the agree and close buttons, and the requests' blocks, answers and the start
// of an incoming trade.

#include "features/game/presentation/character_visual.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "features/home/social/player_menu.h"
#include "features/home/trade/requests_dialog.h"
#include "features/home/trade/trade_dialog.h"
#include "support/game_client_probe.h"
#include "support/game_events.h"
#include "support/game_screen_fixture.h"
#include "toolkit/navigator.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

const QString kNotHere = u"取り引き相手が同じLocationにいません"_s;
const MemberModel kMira{.playerId = u"p-2"_s, .displayName = u"ミラ"_s};

// The sent commands, each as its type and payload ("trade.open {...}"), oldest first.
QStringList sent(const GameClient &client)
{
    QStringList commands;
    for (const QString &frame : GameClientProbe::outgoingFrames(client)) {
        const QJsonObject message = QJsonDocument::fromJson(frame.toUtf8()).object();
        const QJsonObject payload = message.value(u"payload"_s).toObject();
        commands << message.value(u"type"_s).toString() + u" "_s
                        + QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    }
    return commands;
}

Json participant(const char *playerId, const char *name, qint64 silver = 0, bool ready = false,
                 const Json &item = nullptr)
{
    Json p = {
        {"player_id", playerId}, {"display_name", name}, {"silver", silver}, {"ready", ready}};
    if (!item.is_null()) {
        p["item"] = item;
    }
    return p;
}

Json herb(qint64 quantity)
{
    return GameScreenFixture::sampleItem(
        u"herb-1"_s, u"herb"_s, u"material"_s,
        {{"name", "薬草"}, {"quantity", quantity}, {"tradable", true}});
}

Json tradeSession(const Json &participants, const char *status = "active", const char *id = "t-1")
{
    return {{"trade_id", id}, {"status", status}, {"participants", participants}};
}

// The game screen at "harbor" with ミラ present, 300 silver and 5 herbs, whose socket takes
// commands.
struct Screen
{
    GameScreenFixture f;

    explicit Screen(qint64 cp = 50, bool miraPresent = true)
    {
        f.feedCharacter({{"cp", cp}, {"silver", 300}});
        f.feedConnected();
        f.feedLocation();
        Json members = Json::array({{{"player_id", "p-1"}, {"display_name", "ミナ"}}});
        if (miraPresent) {
            members.push_back({{"player_id", "p-2"}, {"display_name", "ミラ"}});
        }
        f.feed(u"presence.updated"_s, {{"members", members}}, locationScope(u"harbor"_s));
        f.feedInventory(Json::array({herb(5)}));
        GameClientProbe::attachUnopenedSocket(f.client());
        f.open();
        f.flushFrame();
    }

    // The own trade as the server shows it; the dialog refreshes.
    void serverTrade(const Json &participants, const char *status = "active",
                     const QString &type = u"trade.updated"_s)
    {
        f.feed(type, tradeSession(participants, status));
        f.flushFrame();
    }

    template <typename T = QWidget>
    T *find(const QString &key)
    {
        return f.navigator.findChild<T *>(key);
    }
    bool shows(const QString &key)
    {
        QWidget *widget = find(key);
        return widget != nullptr && widget->isVisibleTo(f.navigator.window());
    }
    QString text(const QString &key)
    {
        auto *label = find<toolkit::TextLabel>(key);
        return label ? label->text() : u"<none>"_s;
    }
    trade::TradeDialog *tradeDialog() { return find<trade::TradeDialog>(u"trade-dialog"_s); }
    void type(const QString &fieldKey, const QString &value)
    {
        find<toolkit::TextField>(fieldKey)->setText(value);
    }
    void press(const QString &key)
    {
        auto *button = find<QAbstractButton>(key);
        QVERIFY2(button != nullptr, qPrintable(key));
        QVERIFY2(button->isEnabled(), qPrintable(key));
        button->click();
        f.flushFrame();
    }
    void choose(const QString &optionKey)
    {
        auto *card = find<ListCard>(optionKey);
        QVERIFY2(card != nullptr, qPrintable(optionKey));
        card->listTile()->tap();
        f.flushFrame();
    }
    // Lets closing routes finish and their widgets go.
    void settle()
    {
        f.advance(1000);
        QCoreApplication::processEvents();
        f.topContent();
    }
};

}  // namespace

class tst_TradeDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QApplication::setActiveWindow(nullptr); }

    // The trade opens only with CP and with the partner at the location.
    void tradeOpensOnlyWithThePartnerHere_data()
    {
        QTest::addColumn<qint64>("cp");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opens");

        QTest::newRow("present") << 50LL << true << QString() << true;
        QTest::newRow("partner left") << 50LL << false << kNotHere << false;
        QTest::newRow("no CP") << 0LL << true << QString() << false;
        QTest::newRow("oneself") << 50LL << true << kNotHere << false;
    }
    void tradeOpensOnlyWithThePartnerHere()
    {
        QFETCH(qint64, cp);
        QFETCH(bool, present);
        QFETCH(QString, message);
        QFETCH(bool, opens);

        Screen s(cp, present);
        const bool oneself = QByteArray(QTest::currentDataTag()) == "oneself";
        showTradeDialog(
            s.f.dialogs(),
            oneself ? MemberModel{.playerId = u"p-1"_s, .displayName = u"ミナ"_s} : kMira);
        s.f.flushFrame();
        QCOMPARE(s.f.client().lastError().value_or(QString()), message);
        QCOMPARE(s.tradeDialog() != nullptr, opens);
        QCOMPARE(
            sent(s.f.client()),
            opens ? QStringList{uR"(trade.open {"target_player_id":"p-2"})"_s} : QStringList());
        if (opens) {
            QVERIFY(s.shows(u"trade-waiting"_s));
            QVERIFY(!s.shows(u"trade-offer-controls"_s));
            QVERIFY(!s.shows(u"trade-ready"_s));
            QCOMPARE(s.tradeDialog()->heading()->titleText(), u"取り引き：ミラ"_s);
        }
    }

    // From the server's session on: cards, hint and a disabled agree button while nobody
    // offers; the controls send the whole offer; impossible input sends nothing.
    void offerControlsSendTheWholeOffer()
    {
        Screen s;
        showTradeDialog(s.f.dialogs(), kMira);
        s.settle();
        const int waitingHeight = s.tradeDialog()->height();
        s.serverTrade(Json::array({participant("p-1", "ミナ"), participant("p-2", "ミラ")}),
                      "active", u"trade.opened"_s);
        // The dialog grows from the waiting line to the cards and controls.
        s.settle();
        QVERIFY2(s.tradeDialog()->height() > waitingHeight + 200,
                 qPrintable(QString::number(s.tradeDialog()->height())));
        QVERIFY(!s.shows(u"trade-waiting"_s));
        QCOMPARE(s.text(u"trade-offer-item-p-1"_s), u"アイテムを提示しない"_s);
        QCOMPARE(s.text(u"trade-offer-silver-p-2"_s), u"シルバー：0 S"_s);
        QVERIFY(!s.shows(u"trade-offer-readiness-p-1"_s));
        QVERIFY(s.shows(u"trade-offer-hint"_s));
        QCOMPARE(s.text(u"trade-own-silver"_s), u"所持シルバー：300 S"_s);
        QCOMPARE(s.text(u"trade-gold-caption"_s), u"最大 300 S"_s);
        auto *ready = s.find<RichImageButton>(u"trade-ready"_s);
        QVERIFY(s.shows(u"trade-ready"_s));
        QCOMPARE(ready->text(), u"合意する"_s);
        QVERIFY(!ready->isEnabled());
        const int opened = int(sent(s.f.client()).size());

        // A stack chosen while the quantity shows "0": quantity 1 and the current silver.
        s.choose(u"trade-item-option-herb-1"_s);
        QCOMPARE(s.tradeDialog()->quantityField()->text(), u"1"_s);
        QVERIFY(s.find<ListCard>(u"trade-item-option-herb-1"_s)->listTile()->parts().selected);
        // Letters, nothing, or too much: not sent, and the field keeps what was typed.
        s.type(u"trade-gold-input"_s, u"abc"_s);
        s.type(u"trade-gold-input"_s, QString());
        s.type(u"trade-gold-input"_s, u" 15 "_s);
        s.type(u"trade-quantity-input"_s, u"6"_s);
        QCOMPARE(s.tradeDialog()->quantityField()->text(), u"6"_s);
        s.type(u"trade-gold-input"_s, u"301"_s);
        // No item: silver only.
        s.type(u"trade-gold-input"_s, u"20"_s);
        s.choose(u"trade-item-option-none"_s);
        QCOMPARE(s.tradeDialog()->quantityField()->text(), u"0"_s);
        QCOMPARE(
            sent(s.f.client()).mid(opened),
            (QStringList{
                uR"(trade.update {"item_instance_id":"herb-1","quantity":1,"silver":0,"trade_id":"t-1"})"_s,
                uR"(trade.update {"item_instance_id":"herb-1","quantity":1,"silver":15,"trade_id":"t-1"})"_s,
                uR"(trade.update {"silver":20,"trade_id":"t-1"})"_s}));

        // Once either side offers silver 1 both readiness lines show and agreeing is possible.
        s.serverTrade(Json::array({participant("p-1", "ミナ", 20), participant("p-2", "ミラ", 1)}));
        QVERIFY(!s.shows(u"trade-offer-hint"_s));
        QCOMPARE(s.text(u"trade-offer-readiness-p-1"_s), u"未合意"_s);
        QCOMPARE(s.text(u"trade-offer-readiness-p-2"_s), u"未合意"_s);
        s.press(u"trade-ready"_s);
        QCOMPARE(sent(s.f.client()).last(), uR"(trade.ready {"ready":true,"trade_id":"t-1"})"_s);

        // Ready with the offers emptied: "合意を解除" stays pressable.
        s.serverTrade(
            Json::array({participant("p-1", "ミナ", 0, true), participant("p-2", "ミラ")}));
        QCOMPARE(ready->text(), u"合意を解除"_s);
        s.press(u"trade-ready"_s);
        QCOMPARE(sent(s.f.client()).last(), uR"(trade.ready {"ready":false,"trade_id":"t-1"})"_s);
    }

    // The server's view of the own offer replaces the fields only when it changed.
    void serverEchoReplacesTheFieldsOnlyWhenItChanged()
    {
        Screen s;
        showTradeDialog(s.f.dialogs(), kMira);
        s.serverTrade(Json::array({participant("p-1", "ミナ", 20), participant("p-2", "ミラ")}),
                      "active", u"trade.opened"_s);
        // Opened on the server's offer.
        QCOMPARE(s.tradeDialog()->silverField()->text(), u"20"_s);
        s.type(u"trade-gold-input"_s, u"25"_s);
        // An echo equal to the offer the server had: the typed text stays.
        s.serverTrade(Json::array({participant("p-1", "ミナ", 20), participant("p-2", "ミラ", 3)}));
        QCOMPARE(s.tradeDialog()->silverField()->text(), u"25"_s);
        // A changed own offer replaces the fields, the chosen stack included.
        s.serverTrade(Json::array(
            {participant("p-1", "ミナ", 30, false, herb(2)), participant("p-2", "ミラ", 3)}));
        QCOMPARE(s.tradeDialog()->silverField()->text(), u"30"_s);
        QCOMPARE(s.tradeDialog()->quantityField()->text(), u"2"_s);
        QCOMPARE(s.tradeDialog()->fields().selectedInstanceId, u"herb-1"_s);
        QCOMPARE(s.text(u"trade-offer-item-p-1"_s), u"薬草 ×2"_s);

        // The chosen stack leaves the tradable list: shown as no item, the id remembered.
        s.f.feedInventory(Json::array());
        s.f.flushFrame();
        QVERIFY(s.find<ListCard>(u"trade-item-option-none"_s)->listTile()->parts().selected);
        QVERIFY(!s.shows(u"trade-item-option-herb-1"_s));
        QCOMPARE(s.tradeDialog()->fields().selectedInstanceId, u"herb-1"_s);
    }

    // A completed trade stays shown without controls; "閉じる" lets it go and closes.
    void completedTradeStaysUntilClosed()
    {
        Screen s;
        showTradeDialog(s.f.dialogs(), kMira);
        s.serverTrade(Json::array({participant("p-1", "ミナ"), participant("p-2", "ミラ")}),
                      "active", u"trade.opened"_s);
        s.f.feed(u"trade.completed"_s,
                 {{"trade_id", "t-1"},
                  {"status", "completed"},
                  {"message", "取り引きが成立しました"},
                  {"participants", Json::array({participant("p-1", "ミナ", 0, true),
                                                participant("p-2", "ミラ", 50, true, herb(2))})}});
        s.f.flushFrame();
        QVERIFY(s.tradeDialog());
        QCOMPARE(s.text(u"trade-message"_s), u"取り引きが成立しました"_s);
        QCOMPARE(s.text(u"trade-offer-item-p-2"_s), u"薬草 ×2"_s);
        QCOMPARE(s.text(u"trade-offer-readiness-p-2"_s), u"合意済み"_s);
        QVERIFY(!s.shows(u"trade-offer-controls"_s));
        QVERIFY(!s.shows(u"trade-ready"_s));
        const int before = int(sent(s.f.client()).size());
        s.tradeDialog()->closeButton()->click();
        s.settle();
        QVERIFY(!s.tradeDialog());
        QVERIFY(!s.f.client().ownTrade());
        QCOMPARE(sent(s.f.client()).size(), before);
    }

    // Closing a running trade asks the server to cancel it.
    void closingARunningTradeCancelsIt()
    {
        Screen s;
        showTradeDialog(s.f.dialogs(), kMira);
        s.serverTrade(Json::array({participant("p-1", "ミナ"), participant("p-2", "ミラ")}),
                      "active", u"trade.opened"_s);
        s.tradeDialog()->closeButton()->click();
        s.settle();
        QVERIFY(!s.tradeDialog());
        QCOMPARE(sent(s.f.client()).last(), uR"(trade.cancel {"trade_id":"t-1"})"_s);
    }

    // One friend request without a profile and a waiting trade: their blocks, the default
    // face, the shortened name, the answers sent.
    void requestsShowTheirBlocksAndAnswer()
    {
        Screen s;
        s.f.feedSocial(
            {{"friend_requests", Json::array({{{"id", "fr-1"},
                                               {"requester_player_id", "p-3"},
                                               {"requester_display_name", "アレクサンドラ"}}})}});
        s.f.feed(
            u"trade.opened"_s,
            tradeSession(Json::array({participant("p-2", "ミラ"), participant("p-1", "ミナ")})));
        showFriendRequestDialog(s.f.dialogs());
        s.f.flushFrame();
        QVERIFY(s.find(u"friend-request-dialog"_s));
        QVERIFY(!s.shows(u"friend-request-empty"_s));
        QVERIFY(s.shows(u"friend-request-title"_s));
        QVERIFY(s.shows(u"friend-request-fr-1"_s));
        QVERIFY(!s.shows(u"link-stone-request-title"_s));
        QVERIFY(!s.shows(u"link-stone-request-divider"_s));
        QVERIFY(s.shows(u"trade-request-divider"_s));
        QVERIFY(s.shows(u"trade-request-title"_s));
        QVERIFY(s.shows(u"trade-request-t-1"_s));
        QCOMPARE(s.find(u"friend-request-fr-1"_s)->accessibleName(), u"アレクサ"_s);
        auto *face = s.find<CharacterFaceIcon>(u"friend-request-icon-fr-1"_s);
        QCOMPARE(face->iconId(), u"male-starter-warrior"_s);
        QCOMPARE(face->background(), QColor(0x26, 0x32, 0x38));

        // "詳細" shows the placeholder profile above the requests.
        s.press(u"friend-request-detail-fr-1"_s);
        auto *profile = qobject_cast<social::ChatCharacterProfileDialog *>(s.f.topContent());
        QVERIFY(profile);
        removeGameDialogRoute(profile);
        s.settle();

        s.press(u"friend-request-accept-fr-1"_s);
        s.press(u"friend-request-ignore-fr-1"_s);
        QCOMPARE(sent(s.f.client()),
                 (QStringList{uR"(friend.request.accept {"request_id":"fr-1"})"_s,
                              uR"(friend.request.ignore {"request_id":"fr-1"})"_s}));

        // Starting the trade closes the requests and opens the trade without a new request.
        s.press(u"trade-request-start-t-1"_s);
        s.settle();
        QVERIFY(!s.find(u"friend-request-dialog"_s));
        QVERIFY(s.tradeDialog());
        QCOMPARE(s.tradeDialog()->heading()->titleText(), u"取り引き：ミラ"_s);
        QVERIFY(!s.f.client().incomingTrade());
        QCOMPARE(s.f.client().ownTrade()->tradeId, u"t-1"_s);
        QCOMPARE(sent(s.f.client()).size(), 2);
        QVERIFY(s.shows(u"trade-offer-controls"_s));
    }

    // The other side cancelled before the player pressed "取り引きを開始": nothing opens.
    void startingACancelledTradeOpensNothing()
    {
        Screen s;
        s.f.feed(
            u"trade.opened"_s,
            tradeSession(Json::array({participant("p-2", "ミラ"), participant("p-1", "ミナ")})));
        showFriendRequestDialog(s.f.dialogs());
        s.f.flushFrame();
        s.f.feed(u"trade.cancelled"_s, {{"trade_id", "t-1"}});
        // Pressed within the same frame, before the dialog dropped the card.
        s.find<QAbstractButton>(u"trade-request-start-t-1"_s)->click();
        s.settle();
        QVERIFY(!s.find(u"friend-request-dialog"_s));
        QVERIFY(!s.tradeDialog());
        QVERIFY(!s.f.client().ownTrade());
    }

    void noRequestsSaysSo()
    {
        Screen s;
        showFriendRequestDialog(s.f.dialogs());
        s.f.flushFrame();
        QVERIFY(s.shows(u"friend-request-empty"_s));
        QCOMPARE(s.text(u"friend-request-empty"_s), u"新しい申請はありません。"_s);
        QVERIFY(!s.shows(u"friend-request-title"_s));
        QVERIFY(!s.shows(u"trade-request-title"_s));
    }
};

QTEST_MAIN(tst_TradeDialogs)
#include "tst_trade_dialogs.moc"
