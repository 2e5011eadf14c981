/*
 * Checks how battles, their log entries, effects and rewards are read from JSON, and the Japanese
 * texts that are built from them for display. Most of the checks are tables of JSON texts that go
 * through readRecord, which gives an empty result when a record cannot be read. The rows mark out
 * where reading is strict and where it is lenient: required keys and integer fields fail the whole
 * battle, while bad dates and stray list elements do not. A shared head with the four required
 * keys lets each battle row state just the keys it is about.
 */
#include "features/game/data/battle_models.h"

#include "support/read_record.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Left without its closing brace on purpose, so that battle() can add more keys before closing the
// object.
const QByteArray kBattleHead =
    R"({"battle_id":"b1","sub_location_id":"s1","target_id":"t1","enemy_name":"スライム")";

// A battle with its required keys, followed by `extra` keys.
QByteArray battle(const QByteArray &extra = {})
{
    // The comma goes in just when something follows it, because JSON allows none before a closing
    // brace.
    if (extra.isEmpty())
        return kBattleHead + '}';
    return kBattleHead + ',' + extra + '}';
}

}  // namespace

class TestBattleModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the order in which the sentence is chosen: a server message first, then recovery, then
    // several targets, then a single target or damage, and last the plain sentence. The actor's
    // own fatigue is added after a composed sentence, never after a server message.
    void displayMessage_data()
    {
        QTest::addColumn<QByteArray>("action");
        QTest::addColumn<QString>("expected");

        // Closes the object in each row, so the row's own keys must end with a comma.
        const QByteArray who = R"("actor_name":"リオ","action_name":"斬撃")";
        // The ideographic space and the byte order mark are trimmed as well as plain spaces. The
        // escapes sit in a raw string, so it is the JSON parser that decodes them. The fatigue of
        // 5 is ignored.
        QTest::newRow("server message is trimmed and stands alone")
            << R"({"message":"\u3000 会心の一撃！ \ufeff","self_fatigue":5,)" + who + "}"
            << u"会心の一撃！"_s;
        // A message made up of nothing but spaces, wide ones included, counts as missing.
        QTest::newRow("blank message is composed")
            << R"({"message":"  \u3000","target_name":"スライム","damage":12,)" + who + "}"
            << u"リオの斬撃 → スライムが 12疲弊した！"_s;
        QTest::newRow("recovery wins over several targets")
            << R"({"recovery":30,"target_name":"ミナ","target_names":["ミナ","カイ"],"damage":4,)"
                   + who + "}"
            << u"リオの斬撃 → ミナのCPが30回復した"_s;
        // A takes damages[0], which is 7. B has no entry at its position and falls back to the
        // single damage of 3.
        QTest::newRow("several targets, damages by position, then damage")
            << R"({"target_names":["A","B"],"damages":[7],"damage":3,)" + who + "}"
            << u"リオの斬撃 → Aが 7疲弊した、Bが 3疲弊した！"_s;
        // The text is removed before the amounts are matched to the targets, so B gets 20.9 and
        // not the gap left by "x". The fraction is then cut off, giving 20.
        QTest::newRow("damages skip what is not a number")
            << R"({"target_names":["A","B"],"damages":[10,"x",20.9],)" + who + "}"
            << u"リオの斬撃 → Aが 10疲弊した、Bが 20疲弊した！"_s;
        QTest::newRow("single target") << R"({"target_name":"スライム",)" + who + "}"
                                       << u"リオの斬撃 → スライムが 0疲弊した！"_s;
        // Damage other than zero is enough for the damage sentence, even without a target; the
        // name before "が" is then empty.
        QTest::newRow("negative damage without a target")
            << R"({"damage":-3,)" + who + "}" << u"リオの斬撃 → が -3疲弊した！"_s;
        QTest::newRow("plain") << "{" + who + "}" << u"リオが斬撃した"_s;
        // The damage sentence ends with "！", so the fatigue follows on the same line. Sentences
        // without that ending, for recovery or a plain action, get a line break first.
        QTest::newRow("self fatigue after a single target stays on the line")
            << R"({"target_name":"スライム","damage":9,"self_fatigue":4,)" + who + "}"
            << u"リオの斬撃 → スライムが 9疲弊した！リオも 4疲弊した"_s;
        QTest::newRow("self fatigue after several targets stays on the line")
            << R"({"target_names":["A"],"damages":[1],"self_fatigue":4,)" + who + "}"
            << u"リオの斬撃 → Aが 1疲弊した！リオも 4疲弊した"_s;
        QTest::newRow("self fatigue after recovery on a new line")
            << R"({"recovery":5,"target_name":"ミナ","self_fatigue":2,)" + who + "}"
            << u"リオの斬撃 → ミナのCPが5回復した\nリオも 2疲弊した"_s;
        QTest::newRow("self fatigue after a plain sentence on a new line")
            << R"({"self_fatigue":1,)" + who + "}" << u"リオが斬撃した\nリオも 1疲弊した"_s;
        QTest::newRow("zero self fatigue adds nothing")
            << R"({"self_fatigue":0,)" + who + "}" << u"リオが斬撃した"_s;
    }

    void displayMessage()
    {
        QFETCH(QByteArray, action);
        QFETCH(QString, expected);
        const auto read = readRecord<BattleActionModel>(action);
        // QVERIFY returns from the slot when it fails, so the dereference below is not reached
        // with an empty result.
        QVERIFY(read);
        QCOMPARE(read->displayMessage(), expected);
    }

    // A label is a name, followed in brackets by the turns left or else the uses left. The rows
    // cover the choice of the name first and then that of the counter.
    void effectLabel_data()
    {
        QTest::addColumn<QByteArray>("effect");
        QTest::addColumn<QString>("expected");
        // The name sent along is ignored for this id. Paralysis, by contrast, uses its fixed text
        // just when no name is given.
        QTest::newRow("poison whatever its name")
            << QByteArray(R"({"id":"damage_over_time","name":"猛毒"})") << u"毒"_s;
        QTest::newRow("paralysis without a name")
            << QByteArray(R"({"id":"paralysis"})") << u"マヒ"_s;
        QTest::newRow("paralysis with a name")
            << QByteArray(R"({"id":"paralysis","name":"しびれ"})") << u"しびれ"_s;
        QTest::newRow("other id without a name")
            << QByteArray(R"({"id":"defense_up"})") << u"defense_up"_s;
        QTest::newRow("turns win over uses")
            << QByteArray(R"({"id":"x","name":"加護","remaining_turns":2,"remaining_uses":3})")
            << u"加護（2ターン）"_s;
        // Zero turns count as none left, so the uses are shown instead.
        QTest::newRow("uses when no turn is left")
            << QByteArray(R"({"id":"x","name":"障壁","remaining_turns":0,"remaining_uses":1})")
            << u"障壁（1回）"_s;
        // Turns accept a real number and drop its fraction, 2.7 becoming 2, unlike fields such as
        // enemy_cp, which refuse one.
        QTest::newRow("turns read as numbers")
            << QByteArray(R"({"id":"damage_over_time","remaining_turns":2.7})")
            << u"毒（2ターン）"_s;
        QTest::newRow("nothing left") << QByteArray(R"({"id":"x","name":"障壁"})") << u"障壁"_s;
    }

    void effectLabel()
    {
        QFETCH(QByteArray, effect);
        QFETCH(QString, expected);
        const auto read = readRecord<BattleEffectModel>(effect);
        QVERIFY(read);
        QCOMPARE(battleEffectLabel(*read), expected);
    }

    // Reads one battle that mixes good values, bad values and missing keys, to show that the
    // tolerated faults do not disturb their neighbours.
    void fullBattle()
    {
        const auto read = readRecord<BattleModel>(battle(R"(
            "enemy_cp": 40, "enemy_max_cp": 50, "status": "victory",
            "started_at": "2025-01-02T03:04:05Z", "last_action_at": 12345, "last_action": "…",
            "participants": [7, {"player_id": "p1", "display_name": "リオ", "current_cp": 30,
                                 "max_cp": 35, "logic_set_name": "基本", "next_action_at": 5,
                                 "effects": [{"id": "paralysis", "element": " WIND "}]}],
            "enemies": [{"enemy_id": "e1", "name": "スライム", "display_scale": 1.5,
                         "effects": [{"id": "damage_over_time"}]}],
            "action_log": [{"actor_name": "リオ", "action_name": "斬撃", "element": "Fire",
                            "occurred_at": "nope", "target_ids": ["e1"]}],
            "enemy_image_id": "slime", "enemy_rarity": "rare", "enemy_is_boss": true,
            "battle_background_id": "cave", "enemy_display_depth": 2, "enemy_display_aura": 0.5)"));
        QVERIFY(read);
        QCOMPARE(read->enemyCp, qint64(40));
        QCOMPARE(read->status, u"victory"_s);
        // The key is not in the input, so this is the default, five minutes in milliseconds.
        QCOMPARE(read->maxDurationMs, qint64(300000));
        QCOMPARE(read->startedAt, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
        // A number is not accepted as a date and becomes the epoch instead of failing the battle.
        // The unreadable text in the action log ends up the same way.
        QCOMPARE(read->lastActionAt, reader::epoch());
        // The 7 in front of the participant is skipped, so the object that follows it gets index
        // 0.
        QCOMPARE(read->participants.size(), 1);
        QCOMPARE(read->participants.at(0).playerId, u"p1"_s);
        QCOMPARE(read->participants.at(0).status, u"active"_s);
        // Elements are trimmed and put in lower case, " WIND " becoming "wind"; the enemy's effect
        // below has none and gets "none".
        QCOMPARE(read->participants.at(0).effects.at(0).element, u"wind"_s);
        QCOMPARE(read->enemies.at(0).name, u"スライム"_s);
        QCOMPARE(read->enemies.at(0).effects.at(0).element, u"none"_s);
        QCOMPARE(read->actionLog.at(0).element, u"fire"_s);
        QCOMPARE(read->actionLog.at(0).occurredAt, reader::epoch());
        QCOMPARE(read->actionLog.at(0).targetIds, QStringList{u"e1"_s});
        QVERIFY(read->enemyIsBoss);
        QVERIFY(!read->enemyIsHuge);
        // The scale of 1.5 belongs to the entry in the enemies list and is not carried over to the
        // battle's own field, which keeps its default of 1.0.
        QCOMPARE(read->enemyDisplayScale, 1.0);
        // The input has the integer 2, which a real-valued field accepts, although the reverse is
        // refused.
        QCOMPARE(read->enemyDisplayDepth, 2.0);
        QCOMPARE(read->enemyDisplayAura, 0.5);
        QCOMPARE(read->enemyDisplayOffsetX, 0.0);

        const QDateTime left(QDate(2025, 1, 2), QTime(3, 9), QTimeZone::utc());
        // The copy replaces the status and the time of the last action and keeps the rest; the
        // battle it was made from still says "victory" afterwards.
        const BattleModel copy = read->copyWith(u"left"_s, left);
        QCOMPARE(copy.status, u"left"_s);
        QCOMPARE(copy.lastActionAt, left);
        QCOMPARE(copy.battleId, read->battleId);
        QCOMPARE(copy.actionLog.size(), 1);
        QCOMPARE(read->status, u"victory"_s);
    }

    // Required and validated keys fail the whole battle; scalar lists skip stray elements.
    void battleReadability_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");

        QTest::newRow("minimal") << battle() << true;
        // Null and missing must fail alike for each required key. The object is parsed anew on
        // each turn, so a key erased in one turn is back in the next and exactly one key is at
        // fault per row.
        for (const char *key : {"battle_id", "sub_location_id", "target_id", "enemy_name"}) {
            auto json = *parseJson(battle().toStdString());
            json[key] = nullptr;
            QTest::addRow("null %s", key) << QByteArray::fromStdString(json.dump()) << false;
            json.erase(key);
            QTest::addRow("without %s", key) << QByteArray::fromStdString(json.dump()) << false;
        }
        // Integer fields refuse 10.0 because it is parsed as a real number, whole or not.
        QTest::newRow("enemy cp with a fraction") << battle(R"("enemy_cp":10.0)") << false;
        QTest::newRow("scale is a text") << battle(R"("enemy_display_scale":"1")") << false;
        // Dates are the lenient case: a wrong type or an unreadable text still leaves the battle
        // readable, here and for a participant's next action.
        QTest::newRow("started_at is a number") << battle(R"("started_at":5)") << true;
        QTest::newRow("participant without display name")
            << battle(R"("participants":[{"player_id":"p"}])") << false;
        QTest::newRow("participant logic version with a fraction") << battle(
            R"("participants":[{"player_id":"p","display_name":"d","logic_set_version":1.5}])")
                                                                   << false;
        QTest::newRow("participant next action is no date") << battle(
            R"("participants":[{"player_id":"p","display_name":"d","next_action_at":"?"}])")
                                                            << true;
        // A fault in a nested record is not confined to that record: one enemy without its id
        // makes the whole battle unreadable.
        QTest::newRow("enemy without enemy_id") << battle(R"("enemies":[{"name":"n"}])") << false;
        QTest::newRow("enemy without name") << battle(R"("enemies":[{"enemy_id":"e"}])") << false;
        QTest::newRow("enemy aura is a text")
            << battle(R"("enemies":[{"enemy_id":"e","name":"n","display_aura":"x"}])") << false;
        QTest::newRow("enemy attack element is a number")
            << battle(R"("enemies":[{"enemy_id":"e","name":"n","attack_element":1}])") << false;
        QTest::newRow("effect power is a text")
            << battle(R"("enemies":[{"enemy_id":"e","name":"n","effects":[{"power":"3"}]}])")
            << false;
        QTest::newRow("action remaining cp with a fraction")
            << battle(R"("action_log":[{"remaining_cp":1.5}])") << false;
        QTest::newRow("damages is a number") << battle(R"("action_log":[{"damages":5}])") << false;
        // Elements that are not objects are skipped, whereas an object with a bad value, as in the
        // rows above, fails the battle.
        QTest::newRow("action log entry that is not an object")
            << battle(R"("action_log":[1,"x"])") << true;
    }

    void battleReadability()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        QCOMPARE(bool(readRecord<BattleModel>(text)), expected);
    }

    void rewardMoney_data()
    {
        QTest::addColumn<QByteArray>("text");
        // -1 works as a marker because no readable row expects a negative amount.
        QTest::addColumn<qint64>("silver");  // -1: the reward cannot be read
        // Presence decides, not size: a silver of 0 is a given value and hides the gold of 50,
        // while a null silver counts as missing and lets it through.
        QTest::newRow("silver 0 wins over gold")
            << QByteArray(R"({"silver":0,"gold":50})") << qint64(0);
        QTest::newRow("null silver falls back to gold")
            << QByteArray(R"({"silver":null,"gold":50})") << qint64(50);
        QTest::newRow("gold alone") << QByteArray(R"({"gold":50})") << qint64(50);
        QTest::newRow("neither") << QByteArray("{}") << qint64(0);
        QTest::newRow("silver with a fraction") << QByteArray(R"({"silver":1.5})") << qint64(-1);
        // The fallback value is held to the same rule as silver and must be an integer.
        QTest::newRow("fallback gold with a fraction")
            << QByteArray(R"({"gold":1.5})") << qint64(-1);
    }

    void rewardMoney()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, silver);
        const auto reward = readRecord<BattleRewardModel>(text);
        QCOMPARE(reward ? reward->silver : qint64(-1), silver);
    }

    void rewardItems()
    {
        // The text among the items is skipped and leaves one item, while an item with a fractional
        // quantity, checked at the end, makes the whole reward unreadable.
        const auto reward = readRecord<BattleRewardModel>(
            R"({"experience":120,"items":[{"item_id":"herb","name":"薬草","quantity":2},"x"]})");
        QVERIFY(reward);
        QCOMPARE(reward->experience, qint64(120));
        QCOMPARE(reward->items.size(), 1);
        QCOMPARE(reward->items.at(0).name, u"薬草"_s);
        QCOMPARE(reward->items.at(0).quantity, qint64(2));
        QVERIFY(!readRecord<BattleRewardModel>(R"({"items":[{"quantity":2.5}]})"));
    }
};

QTEST_GUILESS_MAIN(TestBattleModels)
#include "tst_battle_models.moc"
