// The trade's rules as tables: what the offer fields send, how the fields follow the server's
// view of the own offer, what the trade dialog shows for each state of a session, and the
// blocks, faces, names and placeholder profile of the requests dialog.

#include "features/home/trade/trade_rules.h"

#include <QTest>

using namespace home::trade;
using namespace Qt::StringLiterals;

namespace {

// The default leaves the stack tradable, so a test must pass false to get one that tradableItems
// drops. Each stack has the same item_id and name, so two stacks differ only in instance id,
// quantity and tradability, and labels built from them read 薬草.
InventoryItemModel stack(const QString &instanceId, qint64 quantity, bool tradable = true)
{
    return InventoryItemModel::fromJson({{"instance_id", toJsonText(instanceId)},
                                         {"item_id", "herb"},
                                         {"name", "薬草"},
                                         {"kind", "material"},
                                         {"quantity", quantity},
                                         {"tradable", tradable}});
}

// The display name follows from the id: "p-1" is ミナ and any other id, a null one included, is ミラ.
// With the defaults the side offers nothing and is not ready.
TradeParticipantModel side(const QString &playerId, std::optional<InventoryItemModel> item = {},
                           qint64 silver = 0, bool ready = false)
{
    return TradeParticipantModel{.playerId = playerId,
                                 .displayName = playerId == u"p-1"_s ? u"ミナ"_s : u"ミラ"_s,
                                 .item = std::move(item),
                                 .silver = silver,
                                 .ready = ready};
}

// The participants keep the order given here, which fieldsFromTheSession and incomingPartner rely
// on to show that sides are found by id and not by position.
TradeSessionModel session(const QString &status, const QList<TradeParticipantModel> &participants,
                          const QString &message = {})
{
    return TradeSessionModel{
        .tradeId = u"t-1"_s, .participants = participants, .status = status, .message = message};
}

// An offer as one line: "herb-1 ×2 + 15 S", "− + 0 S", or "<not sent>".
QString describe(const std::optional<GameClient::TradeOffer> &offer)
{
    if (!offer) {
        return u"<not sent>"_s;
    }
    // The quantity is written only beside an item, so a row expecting "−" says nothing about the
    // quantity the offer carries.
    const QString item =
        offer->item ? offer->item->instanceId + u" ×"_s + QString::number(offer->quantity) : u"−"_s;
    return item + u" + "_s + QString::number(offer->silver) + u" S"_s;
}

// Stands for the member the dialog was opened with. Its name equals the one side() gives "p-2", so
// a dialogView row reads the same whether the partner comes from the session or from here.
const MemberModel kPartner{.playerId = u"p-2"_s, .displayName = u"ミラ"_s};

}  // namespace

// The macro specialises a Qt template, so it has to stand outside the anonymous namespace and
// before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::optional<TradeParticipantModel>)
Q_DECLARE_METATYPE(std::optional<TradeSessionModel>)

class tst_TradeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The fields as typed become the whole offer, or nothing is sent.
    void offerFromFields_data()
    {
        // Each row streams its values in the order of these columns, and Qt Test checks the type
        // of each value at run time. The literals carry _s for that reason: they must be QString.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("silver");
        QTest::addColumn<QString>("sent");

        QTest::newRow("silver only") << u""_s << u"0"_s << u"15"_s << u"− + 15 S"_s;
        QTest::newRow("silver with spaces") << u""_s << u"0"_s << u" 15 "_s << u"− + 15 S"_s;
        QTest::newRow("letters in silver") << u""_s << u"0"_s << u"abc"_s << u"<not sent>"_s;
        QTest::newRow("empty silver") << u""_s << u"0"_s << u""_s << u"<not sent>"_s;
        QTest::newRow("negative silver") << u""_s << u"0"_s << u"-1"_s << u"<not sent>"_s;
        // The limit is the 300 own silver passed by offerFromFields. 301 is refused as a whole,
        // not lowered to 300, while exactly 300 passes in the next row.
        QTest::newRow("silver above own") << u""_s << u"0"_s << u"301"_s << u"<not sent>"_s;
        QTest::newRow("all own silver") << u""_s << u"0"_s << u"300"_s << u"− + 300 S"_s;
        // Not rounded or cut to 1: text that is no whole number stops the offer.
        QTest::newRow("a fraction") << u""_s << u"0"_s << u"1.5"_s << u"<not sent>"_s;
        QTest::newRow("part of a stack") << u"herb-1"_s << u"2"_s << u"0"_s << u"herb-1 ×2 + 0 S"_s;
        // The spaces around the 5 are ignored, and the full stack of 5 is still within the limit.
        QTest::newRow("whole stack") << u"herb-1"_s << u" 5 "_s << u"7"_s << u"herb-1 ×5 + 7 S"_s;
        // 6 of a stack of 5 withholds the whole offer; it is not reduced to 5.
        QTest::newRow("quantity above the stack")
            << u"herb-1"_s << u"6"_s << u"0"_s << u"<not sent>"_s;
        // For a held stack 0 is not read as "no item". This is why chooseTradeItem turns a "0"
        // into "1" when a stack is picked.
        QTest::newRow("quantity 0") << u"herb-1"_s << u"0"_s << u"0"_s << u"<not sent>"_s;
        QTest::newRow("letters in quantity") << u"herb-1"_s << u"x"_s << u"0"_s << u"<not sent>"_s;
        // A stack that left the tradable list is not offered; the silver still goes.
        QTest::newRow("stack no longer held") << u"gone"_s << u"2"_s << u"4"_s << u"− + 4 S"_s;
        // bound-1 is filtered out before the fields are read, so it counts as not held. The result
        // is an offer of nothing, which is sent, and not a refusal.
        QTest::newRow("untradable stack") << u"bound-1"_s << u"1"_s << u"0"_s << u"− + 0 S"_s;
    }
    void offerFromFields()
    {
        QFETCH(QString, selected);
        QFETCH(QString, quantity);
        QFETCH(QString, silver);
        QFETCH(QString, sent);
        const QList<InventoryItemModel> tradable =
            tradableItems({stack(u"herb-1"_s, 5), stack(u"bound-1"_s, 1, false)});
        // Proves that bound-1 was dropped by tradableItems; otherwise the "untradable stack" row
        // would not test what its name says.
        QCOMPARE(tradable.size(), 1);
        const TradeOfferFields fields{selected, quantity, silver};
        QCOMPARE(describe(tradeOfferFromFields(fields, tradable, 300)), sent);
    }

    void chooseItem_data()
    {
        QTest::addColumn<QString>("quantityBefore");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("quantityAfter");

        QTest::newRow("a stack while 0") << u"0"_s << u"herb-1"_s << u"1"_s;
        // Only "0" is replaced; a quantity the player has typed survives the change of stack, even
        // if it may not fit the new one.
        QTest::newRow("a stack while typed") << u"3"_s << u"herb-1"_s << u"3"_s;
        QTest::newRow("a stack while empty") << u""_s << u"herb-1"_s << u""_s;
        QTest::newRow("no item") << u"3"_s << u""_s << u"0"_s;
    }
    void chooseItem()
    {
        QFETCH(QString, quantityBefore);
        QFETCH(QString, chosen);
        QFETCH(QString, quantityAfter);
        // Starts from another chosen stack and silver "12", so the comparison also shows that the
        // id is replaced and the silver is left alone.
        const TradeOfferFields after =
            chooseTradeItem({u"other"_s, quantityBefore, u"12"_s}, chosen);
        // The extra parentheses are needed because braces do not protect commas in a macro
        // argument.
        QCOMPARE(after, (TradeOfferFields{chosen, quantityAfter, u"12"_s}));
    }

    // Whether the server's view of the own offer changed, which replaces the fields.
    void sameOffer_data()
    {
        QTest::addColumn<std::optional<TradeParticipantModel>>("before");
        QTest::addColumn<std::optional<TradeParticipantModel>>("after");
        QTest::addColumn<bool>("same");

        // Wraps the side in an optional so that the streamed type is exactly the column's type.
        // The absent cases spell out the empty optional for the same reason, as std::nullopt has a
        // type of its own.
        const auto p = [](std::optional<InventoryItemModel> item, qint64 silver,
                          bool ready = false) {
            return std::optional(side(u"p-1"_s, std::move(item), silver, ready));
        };
        QTest::newRow("both absent") << std::optional<TradeParticipantModel>()
                                     << std::optional<TradeParticipantModel>() << true;
        // A side that offers nothing is not the same as no side at all, so this counts as a
        // change.
        QTest::newRow("nothing offered, then absent")
            << p({}, 0) << std::optional<TradeParticipantModel>() << false;
        QTest::newRow("same echo") << p(stack(u"a"_s, 2), 5) << p(stack(u"a"_s, 2), 5) << true;
        // Readiness is no part of the offer. If it counted, pressing the agree button would come
        // back as a change and overwrite what the player is typing.
        QTest::newRow("readiness alone") << p({}, 5) << p({}, 5, true) << true;
        QTest::newRow("other silver") << p({}, 5) << p({}, 6) << false;
        // Both stacks have the same item_id, quantity and silver; the instance id alone makes them
        // differ.
        QTest::newRow("other stack") << p(stack(u"a"_s, 2), 5) << p(stack(u"b"_s, 2), 5) << false;
        QTest::newRow("other quantity")
            << p(stack(u"a"_s, 2), 5) << p(stack(u"a"_s, 3), 5) << false;
        QTest::newRow("item withdrawn") << p(stack(u"a"_s, 2), 5) << p({}, 5) << false;
    }
    void sameOffer()
    {
        QFETCH(std::optional<TradeParticipantModel>, before);
        QFETCH(std::optional<TradeParticipantModel>, after);
        QFETCH(bool, same);
        QCOMPARE(sameTradeOffer(before, after), same);
        // The comparison must not depend on which side is older, so a row such as "item withdrawn"
        // also covers an item being added.
        QCOMPARE(sameTradeOffer(after, before), same);
    }

    void fieldsFromTheSession()
    {
        // The partner comes first and has other values (9 pieces, 1 silver), so taking the first
        // participant instead of the own one would fail.
        const TradeSessionModel s = session(
            u"active"_s,
            {side(u"p-2"_s, stack(u"x"_s, 9), 1), side(u"p-1"_s, stack(u"herb-1"_s, 2), 40)});
        QCOMPARE(tradeFieldsFor(s, u"p-1"_s), (TradeOfferFields{u"herb-1"_s, u"2"_s, u"40"_s}));
        const TradeSessionModel silverOnly = session(u"active"_s, {side(u"p-1"_s, {}, 40)});
        QCOMPARE(tradeFieldsFor(silverOnly, u"p-1"_s), (TradeOfferFields{{}, u"0"_s, u"40"_s}));
        // No own participant, or no session: the fields of a fresh dialog.
        QCOMPARE(tradeFieldsFor(s, u"p-9"_s), TradeOfferFields{});
        QCOMPARE(tradeFieldsFor(std::nullopt, u"p-1"_s), TradeOfferFields{});
    }

    // What the dialog shows for each state of the session.
    void dialogView_data()
    {
        QTest::addColumn<std::optional<TradeSessionModel>>("trade");
        // waiting | cards | readiness | controls | hint | message | agree button
        QTest::addColumn<QString>("shown");

        // The parameter type turns both std::nullopt and a plain session into the optional that
        // the column expects.
        const auto row = [](const char *name, std::optional<TradeSessionModel> s,
                            const QString &shown) { QTest::newRow(name) << s << shown; };
        row("no session", std::nullopt, u"waiting"_s);
        // Both sides are already listed here, so it is the status that keeps the dialog waiting.
        row("opening", session(u"opening"_s, {side(u"p-1"_s), side(u"p-2"_s)}), u"waiting"_s);
        row("nothing offered", session(u"active"_s, {side(u"p-1"_s), side(u"p-2"_s)}),
            u"own+ミラ | controls | hint | 合意する off"_s);
        // A single silver from either side is enough: the hint gives way to the readiness lines
        // and the button is enabled, although the own offer is empty.
        row("partner offers 1 silver",
            session(u"active"_s, {side(u"p-1"_s), side(u"p-2"_s, {}, 1)}),
            u"own+ミラ | readiness | controls | 合意する on"_s);
        row("own stack offered",
            session(u"active"_s, {side(u"p-1"_s, stack(u"h"_s, 1)), side(u"p-2"_s)}),
            u"own+ミラ | readiness | controls | 合意する on"_s);
        // With both offers empty the readiness lines are hidden and the hint is back, but a player
        // who is ready must still be able to withdraw, so the button stays enabled.
        row("ready with empty offers",
            session(u"active"_s, {side(u"p-1"_s, {}, 0, true), side(u"p-2"_s)}),
            u"own+ミラ | controls | hint | 合意を解除 on"_s);
        // The partner's 3 silver would allow agreeing, yet there is no button, because there is no
        // own side whose readiness it could change.
        row("without the own side", session(u"active"_s, {side(u"p-2"_s, {}, 3)}),
            u"ミラ | readiness | controls"_s);
        // The card for ミラ is filled from kPartner, since the session has no second side to take it
        // from.
        row("partner not listed", session(u"active"_s, {side(u"p-1"_s, {}, 3)}),
            u"own+ミラ | readiness | controls | 合意する on"_s);
        row("completed",
            session(u"completed"_s, {side(u"p-1"_s, {}, 3, true), side(u"p-2"_s, {}, 0, true)},
                    u"取り引きが成立しました"_s),
            u"own+ミラ | readiness | 取り引きが成立しました"_s);
    }
    void dialogView()
    {
        QFETCH(std::optional<TradeSessionModel>, trade);
        QFETCH(QString, shown);
        const TradeDialogView view = tradeDialogView(trade, u"p-1"_s, kPartner);
        QStringList parts;
        if (view.waiting) {
            parts << u"waiting"_s;
        } else {
            parts << (view.own ? u"own+"_s : QString()) + view.other.displayName;
            QCOMPARE(view.other.playerId, u"p-2"_s);
        }
        // The flags below are read even while waiting, so a row expecting just "waiting" also
        // proves that none of the other parts is set.
        if (view.showReadiness) {
            parts << u"readiness"_s;
        }
        if (view.showControls) {
            parts << u"controls"_s;
        }
        if (view.showHint) {
            parts << u"hint"_s;
        }
        if (!view.message.isEmpty()) {
            parts << view.message;
        }
        if (view.ready) {
            parts << view.ready->label + (view.ready->enabled ? u" on"_s : u" off"_s);
            // The button sends the opposite of the present state: "合意する" asks for true and "合意を解除"
            // for false.
            QCOMPARE(view.ready->nextReady, view.ready->label == u"合意する"_s);
        }
        QCOMPARE(parts.join(u" | "_s), shown);
    }

    void participantLines()
    {
        // The first flag marks the own side and adds "自分：" to the title; the second decides
        // whether there is a readiness line.
        const TradeParticipantLines own =
            tradeParticipantLines(side(u"p-1"_s, stack(u"h"_s, 2), 1500, true), true, true);
        QCOMPARE(own.title, u"自分：ミナ"_s);
        QCOMPARE(own.item, u"薬草 ×2"_s);
        // Silver is grouped by thousands, so 1500 is written 1,500.
        QCOMPARE(own.silver, u"シルバー：1,500 S"_s);
        QCOMPARE(own.readiness, std::optional(u"合意済み"_s));
        const TradeParticipantLines other = tradeParticipantLines(side(u"p-2"_s), false, true);
        QCOMPARE(other.title, u"ミラ"_s);
        QCOMPARE(other.item, u"アイテムを提示しない"_s);
        QCOMPARE(other.readiness, std::optional(u"未合意"_s));
        // With the flag off the line is absent, not an empty text, so the caller can tell that
        // there is nothing to show.
        QVERIFY(!tradeParticipantLines(side(u"p-2"_s), false, false).readiness);
    }

    void itemSelector()
    {
        // A stack of none is not offered.
        const QList<InventoryItemModel> tradable =
            tradableItems({stack(u"herb-1"_s, 5), stack(u"empty"_s, 0), stack(u"herb-2"_s, 1)});
        const QList<TradeItemEntry> entries = tradeItemEntries(tradable);
        // The "no item" entry comes first and has a null id; the stacks follow in list order, with
        // their quantity in the label to tell equal names apart.
        QCOMPARE(entries, (QList<TradeItemEntry>{{{}, u"アイテムを提示しない"_s},
                                                 {u"herb-1"_s, u"薬草（5個）"_s},
                                                 {u"herb-2"_s, u"薬草（1個）"_s}}));
        QCOMPARE(shownTradeItem(u"herb-2"_s, tradable), u"herb-2"_s);
        // A remembered stack that left the list shows as no item.
        QCOMPARE(shownTradeItem(u"gone"_s, tradable), QString());
    }

    void incomingPartner()
    {
        const TradeSessionModel s = session(u"active"_s, {side(u"p-1"_s), side(u"p-2"_s)});
        const std::optional<MemberModel> partner = incomingTradePartner(s, u"p-1"_s);
        QVERIFY(partner);
        QCOMPARE(partner->playerId, u"p-2"_s);
        QCOMPARE(partner->displayName, u"ミラ"_s);
        QCOMPARE(partner->currentCp, 0);
        QVERIFY(!incomingTradePartner(session(u"active"_s, {side(u"p-1"_s)}), u"p-1"_s));
        // This side's id differs from "p-1" and it has a name, but without an id it cannot be a
        // partner.
        QVERIFY(!incomingTradePartner(session(u"active"_s, {side(QString())}), u"p-1"_s));
        // Without a character the own id is "preview": the first participant is the partner.
        QCOMPARE(incomingTradePartner(s, u"preview"_s)->playerId, u"p-1"_s);
    }

    void requestSections_data()
    {
        QTest::addColumn<int>("friends");
        QTest::addColumn<int>("linkStones");
        QTest::addColumn<bool>("trade");
        QTest::addColumn<QString>("sections");

        // No requests gives one "none" section and not an empty list, so there is something to
        // show the empty message for.
        QTest::newRow("nothing") << 0 << 0 << false << u"none"_s;
        // Dividers stand only between sections that are shown: skipping the link stones leaves one
        // divider here, not two.
        QTest::newRow("friend and trade") << 1 << 0 << true << u"friends - trade"_s;
        QTest::newRow("link stones alone") << 0 << 2 << false << u"linkStones"_s;
        QTest::newRow("trade alone") << 0 << 0 << true << u"trade"_s;
        QTest::newRow("all") << 2 << 1 << true << u"friends - linkStones - trade"_s;
    }
    void requestSections()
    {
        QFETCH(int, friends);
        QFETCH(int, linkStones);
        QFETCH(bool, trade);
        QFETCH(QString, sections);
        QStringList names;
        // The full qualification is required: inside this slot the plain name finds the slot
        // itself, which hides the function under test.
        for (RequestSection section : home::trade::requestSections(friends, linkStones, trade)) {
            switch (section) {
            case RequestSection::none:
                names << u"none"_s;
                break;
            case RequestSection::friends:
                names << u"friends"_s;
                break;
            case RequestSection::linkStones:
                names << u"linkStones"_s;
                break;
            case RequestSection::trade:
                names << u"trade"_s;
                break;
            case RequestSection::divider:
                names << u"-"_s;
                break;
            }
        }
        QCOMPARE(names.join(u' '), sections);
    }

    void requestFacesNamesAndProfiles()
    {
        QCOMPARE(requestFace(std::nullopt), (RequestFace{u"male-starter-warrior"_s, u"#263238"_s}));
        ChatCharacterProfileModel profile{
            .name = u"  シルヴィアナ  "_s, .iconImageId = u"female-mage"_s, .battleLevel = 12};
        // The icon is taken from the profile, while the background is the same as without one, as
        // this profile sets no colour.
        QCOMPARE(requestFace(profile), (RequestFace{u"female-mage"_s, u"#263238"_s}));
        // The spaces around the profile's name are removed; in the next check a name of spaces
        // alone counts as missing and the display name is used.
        QCOMPARE(requesterName(profile, u"表示名"_s), u"シルヴィアナ"_s);
        QCOMPARE(requesterName(ChatCharacterProfileModel{.name = u"  "_s}, u"表示名"_s),
                 u"表示名"_s);
        // The name comes back in full, so any shortening for display has to happen after this
        // function.
        QCOMPARE(requesterName(std::nullopt, u"アレクサンドラ"_s), u"アレクサンドラ"_s);

        FriendRequestModel request{.id = u"fr-1"_s, .requesterDisplayName = u"アレクサンドラ"_s};
        const ChatCharacterProfileModel placeholder = friendRequestProfile(request);
        QCOMPARE(placeholder.name, u"アレクサンドラ"_s);
        QCOMPARE(placeholder.characterImageId, u"male-starter-warrior"_s);
        QCOMPARE(placeholder.iconImageId, u"male-starter-warrior"_s);
        QCOMPARE(placeholder.iconBackgroundColor, u"#263238"_s);
        QCOMPARE(placeholder.battleLevel, 1);
        QCOMPARE(placeholder.craftLevel, 1);
        QVERIFY(placeholder.title.isEmpty() && placeholder.fame.isEmpty());
        // Once the request has a profile, that one is used instead of the placeholder: battle
        // level 12, not 1.
        request.requesterProfile = profile;
        QCOMPARE(friendRequestProfile(request).battleLevel, 12);
    }
};

// Runs on a QCoreApplication without a display, which suits rules that work on plain values. A
// test that creates widgets would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(tst_TradeRules)
#include "tst_trade_rules.moc"
