/*
 * Checks how friend, member, link stone, trade and exchange records are read from JSON: which
 * texts are refused, and which values come out of those that are accepted. One large table pairs a
 * record word and a text with the expected verdict; the test looks the word up in a map of reader
 * functions and calls the one it finds. The other tests read a fixture or an inline text and
 * compare fields, covering money fallback, number cutting, skipped list entries and the active
 * state of a trade.
 */
#include "features/game/data/social_models.h"

#include "support/read_record.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Whether each record reads from a text; the table below names the record.
const QMap<QString, std::function<bool(const QByteArray &)>> &readers()
{
    // Each lambda reduces a differently typed result to bool, which lets all record types share
    // one function signature and one table. The static map is built on the first call, so the
    // reference returned stays valid for the rest of the run.
    static const QMap<QString, std::function<bool(const QByteArray &)>> table = {
        {u"profile"_s,
         [](const QByteArray &t) { return bool(readRecord<ChatCharacterProfileModel>(t)); }},
        {u"socialPlayer"_s,
         [](const QByteArray &t) { return bool(readRecord<SocialPlayerModel>(t)); }},
        {u"friendRequest"_s,
         [](const QByteArray &t) { return bool(readRecord<FriendRequestModel>(t)); }},
        {u"member"_s, [](const QByteArray &t) { return bool(readRecord<MemberModel>(t)); }},
        {u"linkStone"_s, [](const QByteArray &t) { return bool(readRecord<LinkStoneModel>(t)); }},
        {u"linkStoneRequest"_s,
         [](const QByteArray &t) { return bool(readRecord<LinkStoneRequestModel>(t)); }},
        {u"trade"_s, [](const QByteArray &t) { return bool(readRecord<TradeSessionModel>(t)); }},
        {u"exchange"_s,
         [](const QByteArray &t) { return bool(readRecord<ExchangeOfferModel>(t)); }},
    };
    return table;
}

}  // namespace

class TestSocialModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the record word, the JSON text and whether it should read. The word must be a
    // key of readers().
    void readable_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");

        // A member needs both its player id and its display name; this row and the next each leave
        // out one of them.
        QTest::newRow("member without player id")
            << u"member"_s << QByteArray(R"({"display_name":"カイ"})") << false;
        QTest::newRow("member without display name")
            << u"member"_s << QByteArray(R"({"player_id":"p2"})") << false;
        // CP accepts a number written as a real, unlike the member count of a link stone further
        // down.
        QTest::newRow("member with real CP")
            << u"member"_s
            << QByteArray(R"({"player_id":"p2","display_name":"カイ","current_cp":2.0})") << true;
        // A friend has no required keys, so even an empty object reads.
        QTest::newRow("friend without ids") << u"socialPlayer"_s << QByteArray("{}") << true;
        // A profile that is no object does not fail the friend. If it is an object it is read in
        // full, and in the next row its text level fails the friend as well.
        QTest::newRow("friend profile of another type")
            << u"socialPlayer"_s << QByteArray(R"({"character_profile":"x"})") << true;
        QTest::newRow("friend profile with text level")
            << u"socialPlayer"_s << QByteArray(R"({"character_profile":{"battle_level":"1"}})")
            << false;
        // Fame has to be a list, and the entries in it are checked too, as the numeric region name
        // in the next row shows.
        QTest::newRow("profile fame of another type")
            << u"profile"_s << QByteArray(R"({"fame":{}})") << false;
        QTest::newRow("profile fame region name number")
            << u"profile"_s << QByteArray(R"({"fame":[{"region_name":5}]})") << false;
        QTest::newRow("link stone without id")
            << u"linkStone"_s << QByteArray(R"({"name":"冒険団"})") << false;
        // The way the number is written matters, not its value: 2.0 is whole but is a real in
        // JSON, and the stone is refused.
        QTest::newRow("link stone real member count")
            << u"linkStone"_s << QByteArray(R"({"id":"a","name":"b","member_count":2.0})") << false;
        // A holder that is an object but lacks its name fails the whole stone. A holder that is no
        // object is skipped instead, as the fixture test below shows.
        QTest::newRow("link stone holder without name")
            << u"linkStone"_s
            << QByteArray(R"({"id":"a","name":"b","holders":[{"player_id":"p"}]})") << false;
        QTest::newRow("link stone holders of another type")
            << u"linkStone"_s << QByteArray(R"({"id":"a","name":"b","holders":"p"})") << false;
        // A text that is no date is accepted, but a number is refused even when its digits look
        // like one, as in the next row.
        QTest::newRow("friend request with unparsable date")
            << u"friendRequest"_s << QByteArray(R"({"created_at":"someday"})") << true;
        QTest::newRow("friend request with numeric date")
            << u"friendRequest"_s << QByteArray(R"({"created_at":20250102})") << false;
        QTest::newRow("link stone request, numeric stone id")
            << u"linkStoneRequest"_s << QByteArray(R"({"link_stone_id":1})") << false;
        QTest::newRow("link stone request, numeric description")
            << u"linkStoneRequest"_s << QByteArray(R"({"link_stone_description":1})") << false;
        QTest::newRow("trade with numeric expiry")
            << u"trade"_s << QByteArray(R"({"expires_at":1})") << false;
        QTest::newRow("trade with numeric location")
            << u"trade"_s << QByteArray(R"({"location_id":1})") << false;
        // The bad value lies two levels down: the text "5" fails the participant, and the
        // participant fails the trade.
        QTest::newRow("trade with text silver")
            << u"trade"_s << QByteArray(R"({"participants":[{"silver":"5"}]})") << false;
        // An item that is present must carry its ids; a name alone fails the item, its participant
        // and the trade.
        QTest::newRow("trade item missing its ids")
            << u"trade"_s << QByteArray(R"({"participants":[{"item":{"name":"x"}}]})") << false;

        // The closing brace is left off on purpose, so that each row can append its own expiry,
        // with a leading comma, and then close the object.
        const QByteArray offer = R"({"id":"x1","offered_items":[],"requested_items":[])";
        QTest::newRow("exchange with date")
            << u"exchange"_s << offer + R"(,"expires_at":"2025-01-02"})" << true;
        QTest::newRow("exchange with date and time")
            << u"exchange"_s << offer + R"(,"expires_at":"2025-01-02T03:04:05Z"})" << true;
        // An offer cannot do without an expiry that parses: missing, null and "tomorrow" all fail,
        // whereas a friend request tolerates an unparsable date. A date alone is enough; the time
        // may be left out.
        QTest::newRow("exchange without expiry") << u"exchange"_s << offer + "}" << false;
        QTest::newRow("exchange with null expiry")
            << u"exchange"_s << offer + R"(,"expires_at":null})" << false;
        QTest::newRow("exchange with word expiry")
            << u"exchange"_s << offer + R"(,"expires_at":"tomorrow"})" << false;
        // The expiry is a good one here, so it is not what makes the record fail.
        QTest::newRow("exchange without id")
            << u"exchange"_s << QByteArray(R"({"expires_at":"2025-01-02"})") << false;
    }

    void readable()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        // For a word missing from the table, value() returns an empty function, and calling that
        // throws std::bad_function_call. A new record word therefore needs an entry in readers()
        // first.
        QCOMPARE(readers().value(record)(text), readable);
    }

    void linkStoneWithHoldersAndProfile()
    {
        const auto stone = LinkStoneModel::fromJson(testDataJson(u"link_stone.json"_s));
        QCOMPARE(stone.id, u"ls-1"_s);
        QCOMPARE(stone.memberCount, qint64(2));
        // The flags are independent of each other: here a member who is not the creator can still
        // manage the stone.
        QVERIFY(stone.isMember && !stone.isCreator && stone.canManage);
        QCOMPARE(stone.holders.size(), 2);  // the text among the holders is skipped
        const auto &first = stone.holders.at(0);
        QVERIFY(first.canManage && first.isOnline);
        // The profile may be unset, as it is for the second holder, so it is verified before being
        // dereferenced.
        QVERIFY(first.characterProfile);
        const auto &profile = *first.characterProfile;
        QCOMPARE(profile.battleLevel, qint64(12));  // 12.9 cut toward zero
        QCOMPARE(profile.craftLevel, qint64(1));    // missing levels are 1
        QCOMPARE(profile.iconBackgroundColor, u"#263238"_s);
        QCOMPARE(profile.fame.size(), 1);
        QCOMPARE(profile.fame.first().regionId, u"elte-region"_s);
        QCOMPARE(profile.fame.first().fame, qint64(120));
        // Index 1 is the second readable holder, since the skipped text takes up no place in the
        // list.
        const auto &second = stone.holders.at(1);
        QCOMPARE(second.displayName, u"カイ"_s);
        QVERIFY(!second.canManage && !second.isOnline && !second.characterProfile);
    }

    void memberValues()
    {
        // One positive and one negative real show that the fraction is dropped rather than rounded
        // down: 2.9 gives 2, and -3.5 gives -3 where rounding down would give -4.
        const auto member = readRecord<MemberModel>(
            R"({"player_id":"p2","display_name":"カイ","current_cp":2.9,"max_cp":-3.5})");
        QVERIFY(member);
        QCOMPARE(member->currentCp, qint64(2));
        QCOMPARE(member->maxCp, qint64(-3));
        // Missing optional texts come out empty and do not fail the member.
        QVERIFY(member->title.isEmpty() && member->iconImageId.isEmpty());
    }

    // Silver falls back to gold when it is absent or null, but not when it is 0: null with gold
    // 500 gives 500, 0 with gold 500 gives 0.
    void participantSilver_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("silver");
        QTest::newRow("silver 0 over gold")
            << QByteArray(R"({"silver":0,"gold":500})") << qint64(0);
        QTest::newRow("only gold") << QByteArray(R"({"gold":500})") << qint64(500);
        QTest::newRow("null silver, gold")
            << QByteArray(R"({"silver":null,"gold":500})") << qint64(500);
        // A real silver is still present, so it wins over the gold and is cut to 2.
        QTest::newRow("real silver") << QByteArray(R"({"silver":2.9,"gold":500})") << qint64(2);
        QTest::newRow("neither") << QByteArray("{}") << qint64(0);
    }

    void participantSilver()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, silver);
        const auto participant = readRecord<TradeParticipantModel>(text);
        QVERIFY(participant);
        QCOMPARE(participant->silver, silver);
    }

    void tradeSession()
    {
        const auto trade = TradeSessionModel::fromJson(testDataJson(u"trade_session.json"_s));
        QVERIFY(trade.isActive());  // no status is active
        QCOMPARE(trade.participants.size(), 3);
        // Participants are searched in list order, and the first entry with the id wins. The
        // fixture lists p1 twice to prove it, so the order of its entries matters.
        const auto own = trade.participantFor(u"p1"_s);
        QVERIFY(own);
        QCOMPARE(own->displayName, u"アオイ"_s);  // the first of two entries
        QCOMPARE(own->silver, qint64(0));
        QVERIFY(own->ready);
        QVERIFY(own->item);
        QCOMPARE(own->item->quantity, qint64(3));
        QCOMPARE(trade.participantFor(u"p2"_s)->silver, qint64(250));
        // Player ids are compared with case, so P2 does not find p2.
        QVERIFY(!trade.participantFor(u"P2"_s));

        // Any status tried other than the exact word active ends the trade: completed does, and so
        // does Active with a capital letter. A null status is treated like a missing one and
        // counts as active.
        QVERIFY(!TradeSessionModel::fromJson(*parseJson(R"({"status":"completed"})")).isActive());
        QVERIFY(!TradeSessionModel::fromJson(*parseJson(R"({"status":"Active"})")).isActive());
        QVERIFY(TradeSessionModel::fromJson(*parseJson(R"({"status":null})")).isActive());
    }

    // The list of offered items holds one object and the stray number 7. The number is skipped
    // without failing the offer, which leaves one item.
    void exchangeOfferItems()
    {
        const auto offer = readRecord<ExchangeOfferModel>(R"({
            "id": "x1", "sender_player_id": "p2", "sender_name": "カイ", "target_player_id": "p1",
            "offered_items": [{"instance_id": "i1", "item_id": "herb", "name": "薬草", "quantity": 2}, 7],
            "requested_items": [],
            "expires_at": "2025-01-02T03:04:05Z"})");
        QVERIFY(offer);
        QCOMPARE(offer->senderName, u"カイ"_s);
        QCOMPARE(offer->offeredItems.size(), 1);
        QCOMPARE(offer->offeredItems.first().quantity, qint64(2));
        // An empty list is a valid value for the requested items, so an offer may ask for nothing
        // in return.
        QVERIFY(offer->requestedItems.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSocialModels)
#include "tst_social_models.moc"
