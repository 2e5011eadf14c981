/*
 * Checks how a game event is read from its JSON envelope: type, id, time, an optional scope and a
 * free-form payload. One test follows a full envelope field by field, another moves the parsed
 * JSON into the model, and a table covers absent, null and wrongly typed parts. The table is run
 * through both the copying and the moving read, which must accept and refuse the same texts.
 */
#include "features/game/data/game_event_model.h"

#include "support/read_record.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

class TestGameEventModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullEnvelope()
    {
        // The player list mixes texts with a number and a null, and the payload holds a real and
        // non-ASCII text, so this one literal also covers filtering and exact payload keeping.
        const auto event = readRecord<GameEventModel>(R"({
            "type": "chat.message", "event_id": "e1", "occurred_at": "2025-01-02T03:04:05Z",
            "scope": {"type": "sublocation", "location_id": "town", "sub_location_id": "inn",
                      "player_id": "p1", "target_player_id": "p2", "link_stone_id": "ls",
                      "player_ids": ["a", 3, null, "b"]},
            "payload": {"text": "こんにちは", "n": 5.0}})");
        QVERIFY(event);
        QCOMPARE(event->type, u"chat.message"_s);
        QCOMPARE(event->eventId, u"e1"_s);
        QCOMPARE(event->occurredAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
        // QDateTime equality compares moments, whatever the time spec, so UTC needs a check of its
        // own.
        QCOMPARE(event->occurredAt.timeSpec(), Qt::UTC);
        QCOMPARE(event->scopeType, u"sublocation"_s);
        QCOMPARE(event->locationId, u"town"_s);
        QCOMPARE(event->subLocationId, u"inn"_s);
        QCOMPARE(event->playerId, u"p1"_s);
        QCOMPARE(event->targetPlayerId, u"p2"_s);
        QCOMPARE(event->linkStoneId, u"ls"_s);
        // Of "a", 3, null and "b" the two texts stay in order; the other entries are skipped
        // without failing the event.
        QCOMPARE(event->playerIds, QStringList({u"a"_s, u"b"_s}));
        QVERIFY(event->payload.at("n").is_number_float());
        // 5.0 must not turn into 5, and the Japanese text must come out unescaped with its keys in
        // the written order.
        QCOMPARE(event->payload.dump(), std::string(R"({"text":"こんにちは","n":5.0})"));
    }

    void movedPayloadIsKept()
    {
        auto parsed = parseJson(R"({"type":"t","event_id":"e","occurred_at":"2025-01-02T03:04:05Z",
                                    "payload":{"a":[1,2]}})");
        QVERIFY(parsed);
        // The payload is compared after the parsed value has been given away, so the event has to
        // hold the contents itself.
        const GameEventModel event = GameEventModel::fromJson(std::move(*parsed));
        QCOMPARE(event.payload.dump(), std::string(R"({"a":[1,2]})"));
    }

    void envelopeCases_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("payload");

        // The three required fields without braces, so that a row can append a scope or payload
        // before closing the object.
        const QByteArray head = R"("type":"t","event_id":"e","occurred_at":"2025-01-02T03:04:05Z")";
        QTest::newRow("no scope") << "{" + head + "}" << true << u"{}"_s;
        QTest::newRow("scope is a list") << "{" + head + R"(,"scope":[]})" << false << QString();
        // A null scope counts as absent, while the list in the row above is a wrong type and
        // fails.
        QTest::newRow("scope is null") << "{" + head + R"(,"scope":null})" << true << u"{}"_s;
        QTest::newRow("scope field wrong type")
            << "{" + head + R"(,"scope":{"location_id":1}})" << false << QString();
        // A null or absent payload becomes an empty object, shown as {}; a text or a list is
        // refused.
        QTest::newRow("null payload") << "{" + head + R"(,"payload":null})" << true << u"{}"_s;
        QTest::newRow("text payload") << "{" + head + R"(,"payload":"x"})" << false << QString();
        QTest::newRow("list payload") << "{" + head + R"(,"payload":[]})" << false << QString();
        QTest::newRow("missing time")
            << QByteArray(R"({"type":"t","event_id":"e"})") << false << QString();
        // An event time that is text but no date fails the whole event; no default time takes its
        // place.
        QTest::newRow("time is a word")
            << QByteArray(R"({"type":"t","event_id":"e","occurred_at":"now"})") << false
            << QString();
        QTest::newRow("numeric event id")
            << QByteArray(R"({"type":"t","event_id":1,"occurred_at":"2025-01-02T03:04:05Z"})")
            << false << QString();
        QTest::newRow("missing type")
            << QByteArray(R"({"event_id":"e","occurred_at":"2025-01-02T03:04:05Z"})") << false
            << QString();
    }

    void envelopeCases()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(QString, payload);
        const auto event = readRecord<GameEventModel>(text);
        QCOMPARE(bool(event), readable);
        if (event) {
            QCOMPARE(QString::fromStdString(event->payload.dump()), payload);
            // None of the readable rows has a scope object, so the scope fields must be at their
            // empty defaults.
            QVERIFY(event->scopeType.isEmpty());
            QVERIFY(event->playerIds.isEmpty());
        }
        // The moving form agrees with the copying one.
        auto parsed = parseJson(text.toStdString());
        // Even the unreadable rows are well-formed JSON: parsing must succeed, so that a failure
        // comes from reading the model.
        QVERIFY(parsed);
        bool movedReadable = true;
        try {
            // The result is dropped, as this part asks just whether the read throws.
            GameEventModel::fromJson(std::move(*parsed));
        } catch (const ReadFailure &) {
            movedReadable = false;
        }
        QCOMPARE(movedReadable, readable);
    }
};

QTEST_GUILESS_MAIN(TestGameEventModel)
#include "tst_game_event_model.moc"
