// The game session's battles: a battle from its state through actions to victory or to the
// held defeat and its room leave, the battle events of other rooms, abilities used outside
// battle, and the battle-logic sets with their commands.

#include "features/game/application/game_client.h"

#include "character_session_fixtures.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace fixtures;

using ClientCommand = std::function<void(GameClient &)>;
// The data tables below carry these three types as columns. QTest keeps a column value with its
// meta type, and QFETCH must name exactly the type that addColumn was given.
Q_DECLARE_METATYPE(ClientCommand)
Q_DECLARE_METATYPE(AbilityModel)
Q_DECLARE_METATYPE(NonCombatAbilityUseStatus)

namespace {

// The same id stands in battleJson() as sub_location_id, so the place entered, the scope of the
// events and the battle itself agree. Change them together, or the client will take the events for
// those of another room.
const QString kWolf = u"sl-wolf"_s;
// Expected when the defeat event brings no message of its own; battleToDefeat() covers both cases.
const QString kDefeatMessage = u"CPが0になったため、戦闘から離脱した"_s;

// The actor is p-1 whatever name is passed; just the shown name and the damage vary. The tests
// tell entries apart by damage, so give entries that must be distinguished different values.
Json action(const char *actor, qint64 damage)
{
    return {{"battle_id", "b-1"},       {"actor_type", "character"},     {"actor_id", "p-1"},
            {"actor_name", actor},      {"action_id", "slash"},          {"action_name", "斬撃"},
            {"target_type", "monster"}, {"target_name", "灰色オオカミ"}, {"damage", damage}};
}

// The battle of the wolves with the player in it; `fields` are added or replace.
Json battleJson(const Json &fields = Json::object())
{
    // The log starts with one entry of damage 3, which is the value the tests expect from
    // lastBattleAction() before any action event arrives. The participant has no status here;
    // roomLeftEndsTheBattle() supplies one.
    Json battle = {{"battle_id", "b-1"},
                   {"sub_location_id", "sl-wolf"},
                   {"target_id", "t-wolf"},
                   {"enemy_name", "灰色オオカミ"},
                   {"enemy_cp", 60},
                   {"enemy_max_cp", 60},
                   {"status", "active"},
                   {"participants", {{{"player_id", "p-1"}, {"display_name", "ミナ"}}}},
                   {"action_log", {action("ミナ", 3)}}};
    // The update works on top-level keys: a given action_log or participants list takes the place
    // of the default one whole, nothing inside is merged.
    battle.update(fields);
    return battle;
}

// Connected as `characterFields`, fighting the wolves.
bool inBattle(GameSessionHarness &h, const Json &characterFields = Json::object(),
              const Json &battleFields = Json::object())
{
    // The order matters, since a battle.state that arrives before the sub-location is entered is
    // ignored. The chain stops at the first step that fails, and callers wrap it in QVERIFY so
    // that a failed setup ends the test.
    return connectAs(h, characterFields) && enterSubLocation(h, kWolf)
           && h.deliver(u"battle.state"_s, battleJson(battleFields), subLocationScope(kWolf));
}

// The id is "heal" for any effect, so the commands expected for the curing spell name "heal" as
// well.
AbilityModel recoverySpell(const QString &effectType, qint64 cpCost)
{
    return AbilityModel{.id = u"heal"_s,
                        .name = u"ヒール"_s,
                        .kind = u"magic"_s,
                        .effectType = effectType,
                        .forcePower = 1.5,
                        .cpCost = cpCost,
                        .magicSchool = u"recovery"_s};
}

// The id doubles as the name, and the version is what the tests use to tell which copy of a set
// the client holds or sends.
BattleLogicModel logicSet(const QString &id, qint64 version = 1)
{
    return BattleLogicModel{.logicId = id, .name = id, .version = version};
}

// The sample character with `count` logic sets "l-1" ... (the first active), or with an
// empty list and only its active set "l-1" for 0.
CharacterModel withLogicSets(int count, qint64 cp = 50)
{
    // Set i gets version 10 + i, so a count of 3 gives l-1@11, l-2@12 and l-3@13. Distinct
    // versions reveal whose version ends up in a command.
    QList<BattleLogicModel> sets;
    for (int i = 1; i <= count; ++i)
        sets.append(logicSet(u"l-%1"_s.arg(i), 10 + i));
    CharacterModel character = fixtures::character({{"cp", cp}});
    // The active set is passed separately from the list, so its id and version 11 must repeat
    // those of the first list entry. With a count of 0 the character has an active set that its
    // list does not contain.
    return character.withBattleLogicState(logicSet(u"l-1"_s, 11), sets);
}

// Comparing the serialized text lets a failing QCOMPARE print both JSON values.
QString dumped(const Json &value)
{
    return QString::fromStdString(value.dump());
}

// Writes each set as id@version, such as "l-2@12", so that one comparison covers the order, the
// ids and the versions of a list.
QStringList logicIds(const QList<BattleLogicModel> &sets)
{
    QStringList ids;
    for (const BattleLogicModel &set : sets)
        ids.append(set.logicId + u'@' + QString::number(set.version));
    return ids;
}

}  // namespace

// A slot with a _data partner runs once per row of that table. The slots share no fixture member:
// they build their own harness or client, so nothing carries over from one row or test to the
// next.
class tst_GameClientBattle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void battleToVictory();
    void battleToDefeat();
    void roomLeftEndsTheBattle_data();
    void roomLeftEndsTheBattle();
    void battleEventsOfOtherRooms();
    void battleCompleted_data();
    void battleCompleted();
    void abilityCPCost();
    void useNonCombatAbility_data();
    void useNonCombatAbility();
    void abilityUsed();
    void logicCommands_data();
    void logicCommands();
    void updateBattleLogic();
    void logicEvents_data();
    void logicEvents();
};

// --- Battles -------------------------------------------------------------------------------

void tst_GameClientBattle::battleToVictory()
{
    GameSessionHarness h;
    QVERIFY(inBattle(h));
    QVERIFY(h.client->isBattleActive());
    QCOMPARE(h.client->battle()->enemyName, u"灰色オオカミ"_s);
    // The newest entry of the log is the last action; no action was counted yet.
    QCOMPARE(h.client->lastBattleAction()->damage, 3);
    // The counter follows battle.action events; the entry that came inside the state's log sets
    // the last action without being counted.
    QCOMPARE(h.client->battleActionCounter(), 0);

    // Each action counts, equal payloads too.
    QVERIFY(h.deliver(u"battle.action"_s, action("ミナ", 12), subLocationScope(kWolf)));
    QVERIFY(h.deliver(u"battle.action"_s, action("ミナ", 12), subLocationScope(kWolf)));
    // Two identical payloads have to give 2. Were equal actions merged, an observer could not tell
    // a second hit of 12 from the first.
    QCOMPARE(h.client->battleActionCounter(), 2);
    QCOMPARE(h.client->lastBattleAction()->damage, 12);

    // A running battle cannot be dismissed.
    int changes = h.changeCount();
    // Dismissing is a no-op while the battle is active: the battle stays and no change is
    // signalled, which is why the change count is taken just before.
    h.client->dismissBattleResult();
    QVERIFY(h.client->battle());
    QCOMPARE(h.changeCount(), changes);

    Json inventory = {{"capacity", 40}, {"items", {itemJson("it-1", "fang", "material")}}};
    // One event brings the final battle, the reward, the new character and the new inventory, and
    // the checks below expect all four to be applied. The battle carries a log of its own with
    // damages 9 and 40.
    QVERIFY(h.deliver(
        u"battle.completed"_s,
        {{"battle", battleJson({{"status", "victory"},
                                {"action_log", {action("ミナ", 9), action("ミナ", 40)}}})},
         {"reward",
          {{"experience", 30},
           {"silver", 120},
           {"items", {{{"item_id", "fang"}, {"name", "牙"}, {"quantity", 1}}}}}},
         {"character", characterJson({{"battle_level", 2}, {"silver", 120}})},
         {"inventory", inventory}},
        subLocationScope(kWolf)));
    QCOMPARE(h.client->battle()->status, u"victory"_s);
    QVERIFY(!h.client->isBattleActive());
    // The log runs from oldest to newest, so of 9 and 40 the last one counts.
    QCOMPARE(h.client->lastBattleAction()->damage, 40);
    QCOMPARE(h.client->battleCompletedCounter(), 1);
    // Still 2 from the action events: the two log entries of the completed battle replace the last
    // action but do not raise the counter.
    QCOMPARE(h.client->battleActionCounter(), 2);
    QCOMPARE(h.client->battleReward()->experience, 30);
    QCOMPARE(h.client->battleReward()->silver, 120);
    QCOMPARE(h.client->battleReward()->items.size(), 1);
    // The character in the payload already includes the reward. Adding the reward's 120 silver on
    // top of it would give 240.
    QCOMPARE(h.client->character()->silver, 120);
    // The payload holds no message; the client makes this notice itself on receiving the character
    // with battle_level 2.
    QCOMPARE(textOrNone(h.client->lastError()),
             u"レベルが上がりました。能力値ポイントを1点獲得しました"_s);
    QCOMPARE(h.client->inventory().size(), 1);
    QCOMPARE(h.client->inventoryCapacity(), 40);

    // The result stays until it is dismissed.
    changes = h.changeCount();
    h.client->dismissBattleResult();
    // Battle, reward and last action are cleared together and signalled as a single change.
    QCOMPARE(h.changeCount(), changes + 1);
    QVERIFY(!h.client->battle());
    QVERIFY(!h.client->battleReward());
    QVERIFY(!h.client->lastBattleAction());
}

void tst_GameClientBattle::battleToDefeat()
{
    GameSessionHarness h;
    // The character starts poisoned so that the later check for 0 shows the defeat clearing the
    // poison; without this the check could pass with nothing done.
    QVERIFY(inBattle(h, {{"poison_damage", 4}}));

    // The player_id is the player's own and no message is given, so the client falls back to its
    // default text.
    QVERIFY(h.deliver(u"battle.participant_defeated"_s, {{"player_id", "p-1"}},
                      subLocationScope(kWolf, u"harbor"_s)));
    // The defeat works in two stages. CP and poison drop to 0 at once, while the sub-location and
    // the battle stay until completeDefeatTransition() is called.
    QVERIFY(h.client->pendingDefeat());
    QCOMPARE(h.client->character()->cp, 0);
    QCOMPARE(h.client->character()->poisonDamage, 0);
    QCOMPARE(textOrNone(h.client->lastError()), kDefeatMessage);

    // The server's leave of the sub-location waits for the defeat to be shown.
    QVERIFY(h.deliver(u"room.left"_s, {}, subLocationScope(kWolf, u"harbor"_s)));
    // The leave has arrived but is held back: the player is still shown at the wolves and the
    // battle still reads "active".
    QCOMPARE(h.client->subLocation()->id, kWolf);
    QCOMPARE(h.client->battle()->status, u"active"_s);
    QVERIFY(h.client->pendingDefeat());

    const int changes = h.changeCount();
    // Carries out the held leave: the player is out of the sub-location and in the harbor named by
    // the scope, and the battle becomes "defeated". All of it is one change.
    h.client->completeDefeatTransition();
    QCOMPARE(h.changeCount(), changes + 1);
    QVERIFY(!h.client->pendingDefeat());
    QVERIFY(!h.client->subLocation());
    QCOMPARE(h.client->location()->id, u"harbor"_s);
    // The battle is kept to show how it ended.
    QCOMPARE(h.client->battle()->status, u"defeated"_s);
    QVERIFY(h.client->battle()->lastActionAt > defaultEventTime());

    // Nothing held any more: nothing happens.
    h.client->completeDefeatTransition();
    QCOMPARE(h.changeCount(), changes + 1);

    // A defeat message of the server's own.
    QVERIFY(h.deliver(u"battle.participant_defeated"_s, {{"message", "力尽きた"}}));
    // The client is outside any sub-location by now and the event has neither a player_id nor an
    // explicit scope, yet its message is shown in place of the default one.
    QCOMPARE(textOrNone(h.client->lastError()), u"力尽きた"_s);
}

void tst_GameClientBattle::roomLeftEndsTheBattle_data()
{
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("participantStatus");
    QTest::addColumn<QString>("leftRoom");
    QTest::addColumn<QString>("battleStatus");  // "<none>" when no battle is kept

    // On leaving the battle's own sub-location the client has to decide how the fight ended. With
    // CP left and an undefeated participant it is "left"; either CP 0 or a defeated participant
    // makes it "defeated".
    QTest::newRow("left") << 50LL << u"active"_s << kWolf << u"left"_s;
    QTest::newRow("no CP") << 0LL << u"active"_s << kWolf << u"defeated"_s;
    // CP is 50 here, so the participant's status alone brings about the defeat.
    QTest::newRow("own participant defeated") << 50LL << u"defeated"_s << kWolf << u"defeated"_s;
    // Leaving another sub-location leaves this one too, but ends no battle.
    QTest::newRow("another sub-location") << 50LL << u"active"_s << u"sl-bear"_s << u"active"_s;
}

void tst_GameClientBattle::roomLeftEndsTheBattle()
{
    QFETCH(qint64, cp);
    QFETCH(QString, participantStatus);
    QFETCH(QString, leftRoom);
    QFETCH(QString, battleStatus);

    GameSessionHarness h;
    // Takes the place of the default participants, which have no status. The player_id must stay
    // p-1, as the client looks for the player's own entry.
    const Json participants = {{{"player_id", "p-1"},
                                {"display_name", "ミナ"},
                                {"status", participantStatus.toStdString()}}};
    QVERIFY(inBattle(h, {{"cp", cp}}, {{"participants", participants}}));
    QVERIFY(h.deliver(u"room.left"_s, {}, subLocationScope(leftRoom, u"harbor"_s)));
    // No battle.participant_defeated came first, so the leave is not held back as in
    // battleToDefeat() but takes effect at once, also in the rows that end as "defeated".
    QVERIFY(!h.client->subLocation());
    QCOMPARE(h.client->battle()->status, battleStatus);
    // In the last row the battle's status is still "active", yet the player is in no sub-location,
    // so isBattleActive() has to look at more than the status.
    QVERIFY(!h.client->isBattleActive());
}

void tst_GameClientBattle::battleEventsOfOtherRooms()
{
    GameSessionHarness h;
    QVERIFY(connectAs(h));

    // Outside any sub-location every battle event is ignored.
    QVERIFY(h.deliver(u"battle.state"_s, battleJson(), subLocationScope(kWolf)));
    // deliver() returns true although the client ignores the event, so its result says nothing
    // about the effect. That has to be checked on the client, as the next lines do.
    QVERIFY(h.deliver(u"battle.action"_s, action("ミナ", 5), subLocationScope(kWolf)));
    QVERIFY(!h.client->battle());
    QVERIFY(!h.client->lastBattleAction());
    QCOMPARE(h.client->battleActionCounter(), 0);

    // Inside: only those of this sub-location.
    QVERIFY(enterSubLocation(h, kWolf));
    // The battle JSON still names sl-wolf here; the scope of the event names sl-bear, and that is
    // enough for it to be ignored.
    QVERIFY(h.deliver(u"battle.state"_s, battleJson(), subLocationScope(u"sl-bear"_s)));
    QVERIFY(h.deliver(u"battle.action"_s, action("ミナ", 5), subLocationScope(u"sl-bear"_s)));
    QVERIFY(!h.client->battle());
    QCOMPARE(h.client->battleActionCounter(), 0);

    QVERIFY(h.deliver(u"battle.state"_s, battleJson(), subLocationScope(kWolf)));
    QCOMPARE(h.client->lastBattleAction()->damage, 3);
    // A state with an empty log keeps the last action.
    QVERIFY(h.deliver(u"battle.updated"_s,
                      battleJson({{"enemy_cp", 20}, {"action_log", Json::array()}}),
                      subLocationScope(kWolf)));
    // The rest of the state is applied even though its log is empty: the enemy goes from 60 to 20
    // CP while the last action remains the one of damage 3.
    QCOMPARE(h.client->battle()->enemyCp, 20);
    QCOMPARE(h.client->lastBattleAction()->damage, 3);
}

void tst_GameClientBattle::battleCompleted_data()
{
    QTest::addColumn<bool>("battleHeld");
    QTest::addColumn<bool>("inSubLocation");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("itemIds");  // the inventory afterwards

    // Has the id b-1 of the battle that battleJson() puts in place, so it counts as the end of the
    // held battle.
    const QByteArray ownBattle =
        R"({"battle":{"battle_id":"b-1","sub_location_id":"sl-wolf",)"
        R"("target_id":"t-wolf","enemy_name":"灰色オオカミ","status":"victory"},)"
        R"("reward":{"experience":5}})";
    // Same sub-location and target as the held battle but the id b-9, so whether it is accepted
    // turns on the id alone when a battle is held.
    const QByteArray otherBattle = R"({"battle":{"battle_id":"b-9","sub_location_id":"sl-wolf",)"
                                   R"("target_id":"t-wolf","enemy_name":"灰色オオカミ"},)"
                                   R"("reward":{"experience":5}})";
    // The item "held" is put into the inventory before the event. It stays first unless the
    // event's own inventory is taken over.
    QTest::newRow("held battle") << true << true << ownBattle << true << u"held"_s;
    QTest::newRow("another battle") << true << true << otherBattle << false << u"held"_s;
    QTest::newRow("no battle held, in the sub-location")
        << false << true << otherBattle << true << u"held"_s;
    // With no battle held, being in the sub-location decides: inside, the result of the unknown
    // battle b-9 is accepted; outside, it is dropped.
    QTest::newRow("no battle held, outside") << false << false << otherBattle << false << u"held"_s;
    // A result that names no battle cannot contradict the held one, so it is applied and its
    // reward kept.
    QTest::newRow("without a battle")
        << true << true << QByteArray(R"({"reward":{"experience":5}})") << true << u"held"_s;
    // The completion counts, but a bare list is not accepted as an inventory and the held item
    // stays. The next row wraps the same item in an object with "items", and there it replaces the
    // inventory.
    QTest::newRow("inventory as a list")
        << true << true << QByteArray(R"({"inventory":[{"instance_id":"n","item_id":"n"}]})")
        << true << u"held"_s;
    QTest::newRow("inventory as an object")
        << true << true
        << QByteArray(R"({"inventory":{"items":[{"instance_id":"n","item_id":"n"}]}})") << true
        << u"n"_s;
}

void tst_GameClientBattle::battleCompleted()
{
    QFETCH(bool, battleHeld);
    QFETCH(bool, inSubLocation);
    QFETCH(QByteArray, payload);
    QFETCH(bool, applied);
    QFETCH(QString, itemIds);

    GameSessionHarness h;
    QVERIFY(connectAs(h));
    // Fills the inventory first, so that an inventory that was left alone can be told from one
    // that was replaced, and the constFirst() below has an element to return.
    QVERIFY(h.deliver(u"inventory.state"_s, {{"items", {itemJson("held", "held", "material")}}}));
    if (inSubLocation)
        QVERIFY(enterSubLocation(h, kWolf));
    if (battleHeld)
        QVERIFY(h.deliver(u"battle.state"_s, battleJson(), subLocationScope(kWolf)));

    // The scope is the wolves' sub-location in every row, also in the one where the player never
    // entered it.
    QVERIFY(h.deliver(u"battle.completed"_s, jsonOf(payload), subLocationScope(kWolf)));
    QCOMPARE(h.client->battleCompletedCounter(), applied ? 1 : 0);
    // Searches the raw payload text for the word, which works because no row has "reward" in it
    // except as that key. Keep this in mind when adding rows; the search for "battle" below works
    // the same way.
    QCOMPARE(h.client->battleReward().has_value(), applied && payload.contains("reward"));
    if (applied && payload.contains("battle"))
        QCOMPARE(h.client->battle()->battleId, u"b-%1"_s.arg(battleHeld ? 1 : 9));
    // Compares just the first item: "held" if the inventory was left alone, "n" if it was
    // replaced.
    QCOMPARE(h.client->inventory().constFirst().instanceId, itemIds);
}

// --- Abilities -----------------------------------------------------------------------------

void tst_GameClientBattle::abilityCPCost()
{
    // The cost depends on the ability passed in, so a client without a connection is enough.
    GameClient client([] {});
    QCOMPARE(client.abilityCPCost(AbilityModel{.cpCost = 7}), 7);
    // Nothing is free: a cost below 1 counts as 1.
    QCOMPARE(client.abilityCPCost(AbilityModel{.cpCost = 0}), 1);
    QCOMPARE(client.abilityCPCost(AbilityModel{.cpCost = -4}), 1);
}

void tst_GameClientBattle::useNonCombatAbility_data()
{
    QTest::addColumn<AbilityModel>("ability");
    QTest::addColumn<QByteArray>("character");  // fields of the sample character
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("room");  // "" for the location, or a sub-location's activity
    QTest::addColumn<NonCombatAbilityUseStatus>("status");
    QTest::addColumn<QString>("outcome");

    using S = NonCombatAbilityUseStatus;
    // The cost of 10 goes with the CP of 9 in `low`: one short of being able to pay.
    const AbilityModel heal = recoverySpell(u"cp_recovery"_s, 10);
    // The stated cost of 0 still counts as 1, see abilityCPCost(); this is what makes the row at
    // CP 0 fail.
    const AbilityModel cure = recoverySpell(u"cure_poison"_s, 0);
    const AbilityModel attack{
        .id = u"fire"_s, .kind = u"magic"_s, .effectType = u"attack"_s, .magicSchool = u"attack"_s};
    const QString cpFull = u"継戦能力が満タンです"_s;
    const QString cpShort = u"継戦能力が不足しています"_s;
    const QString noPoison = u"解毒する毒がありません"_s;
    const QString unavailable = u"この能力は非戦闘中の回復には使えません"_s;
    const QByteArray full = R"({"cp":100})";
    const QByteArray low = R"({"cp":9})";
    const QByteArray poisoned = R"({"poison_damage":3})";

    // The outcome is either the command with its JSON or the message shown to the player. Without
    // a target the command has no target_player_id key at all.
    QTest::newRow("heal") << heal << QByteArray("{}") << QString() << QString() << S::available
                          << uR"(ability.use {"ability_id":"heal"})"_s;
    QTest::newRow("heal at full CP")
        << heal << full << QString() << QString() << S::cpFull << cpFull;
    // The player's own full CP is no obstacle to healing someone else. Giving one's own id, as in
    // the next row, is the same as giving no target.
    QTest::newRow("heal another at full CP")
        << heal << full << u"p-2"_s << QString() << S::available
        << uR"(ability.use {"ability_id":"heal","target_player_id":"p-2"})"_s;
    QTest::newRow("heal oneself by id at full CP")
        << heal << full << u"p-1"_s << QString() << S::cpFull << cpFull;
    QTest::newRow("heal below its cost")
        << heal << low << QString() << QString() << S::cpInsufficient << cpShort;
    // The caster pays, so choosing another target does not lift the cost: 9 CP against 10.
    QTest::newRow("heal another below its cost")
        << heal << low << u"p-2"_s << QString() << S::cpInsufficient << cpShort;
    // This character has no poison either, yet the lack of CP is reported: the cost is tested
    // before the poison. The cost of 0 counts as 1, and 0 CP is less than that.
    QTest::newRow("free cure at CP 0") << cure << QByteArray(R"({"cp":0})") << QString()
                                       << QString() << S::cpInsufficient << cpShort;
    QTest::newRow("cure without poison")
        << cure << QByteArray("{}") << QString() << QString() << S::poisonAbsent << noPoison;
    QTest::newRow("cure oneself by id without poison")
        << cure << QByteArray("{}") << u"p-1"_s << QString() << S::poisonAbsent << noPoison;
    // Full CP blocks the recovery of CP but not the cure.
    QTest::newRow("cure at full CP while poisoned")
        << cure << QByteArray(R"({"cp":100,"poison_damage":3})") << QString() << QString()
        << S::available << uR"(ability.use {"ability_id":"heal"})"_s;
    // Whether the other player is poisoned is not tested here; the command goes out even though
    // the player has no poison.
    QTest::newRow("cure another without own poison")
        << cure << QByteArray("{}") << u"p-2"_s << QString() << S::available
        << uR"(ability.use {"ability_id":"heal","target_player_id":"p-2"})"_s;
    QTest::newRow("cure") << cure << poisoned << QString() << QString() << S::available
                          << uR"(ability.use {"ability_id":"heal"})"_s;
    QTest::newRow("battle ability")
        << attack << QByteArray("{}") << QString() << QString() << S::unavailable << unavailable;
    // No battle has been delivered in this row: the "battle" activity of the sub-location is
    // enough to rule the ability out, while "resource" in the next row is not.
    QTest::newRow("in a battle sub-location")
        << heal << QByteArray("{}") << QString() << u"battle"_s << S::unavailable << unavailable;
    QTest::newRow("in a resource sub-location")
        << heal << QByteArray("{}") << QString() << u"resource"_s << S::available
        << uR"(ability.use {"ability_id":"heal"})"_s;
}

void tst_GameClientBattle::useNonCombatAbility()
{
    QFETCH(AbilityModel, ability);
    QFETCH(QByteArray, character);
    QFETCH(QString, target);
    QFETCH(QString, room);
    QFETCH(NonCombatAbilityUseStatus, status);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAs(h, jsonOf(character)));
    if (!room.isEmpty())
        QVERIFY(enterSubLocation(h, u"sl-here"_s, room));
    // The status query takes an optional target while useNonCombatAbility() takes a plain string,
    // in which empty means no target. The conversion keeps both calls on the same case, so the
    // predicted status and the real outcome are checked against each other.
    QCOMPARE(h.client->nonCombatAbilityUseStatus(
                 ability, target.isEmpty() ? std::nullopt : std::optional(target)),
             status);
    QCOMPARE(h.outcome([&] { h.client->useNonCombatAbility(ability, target); }), outcome);
}

void tst_GameClientBattle::abilityUsed()
{
    GameSessionHarness h;
    QVERIFY(connectAs(h));
    // A message set beforehand shows that the empty one leaves it standing rather than clearing
    // it.
    h.client->showError(u"前の知らせ"_s);

    // Without an ability nothing is counted; an empty message sets none.
    QVERIFY(h.deliver(u"ability.used"_s, {{"message", ""}}));
    QCOMPARE(h.client->abilityUsedCounter(), 0);
    QCOMPARE(textOrNone(h.client->lastError()), u"前の知らせ"_s);

    QVERIFY(h.deliver(u"ability.used"_s, {{"ability", {{"id", "heal"}, {"name", "ヒール"}}},
                                          {"character", characterJson({{"cp", 40}})},
                                          {"message", "ヒールを使った"}}));
    QCOMPARE(h.client->abilityUsedCounter(), 1);
    QCOMPARE(h.client->lastUsedAbility()->name, u"ヒール"_s);
    // The value comes from the character in the event.
    QCOMPARE(h.client->character()->cp, 40);
    QCOMPARE(textOrNone(h.client->lastError()), u"ヒールを使った"_s);
}

// --- Battle logic --------------------------------------------------------------------------

void tst_GameClientBattle::logicCommands_data()
{
    QTest::addColumn<int>("sets");  // 0: an empty list besides the active set
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<bool>("fighting");
    QTest::addColumn<ClientCommand>("command");
    QTest::addColumn<QString>("outcome");

    // A plain lambda, so the rows wrap it in ClientCommand: the value streamed into a row must
    // have the exact type of the column. The other three helpers return a ClientCommand already.
    const auto create = [](GameClient &c) { c.createBattleLogic(); };
    const auto duplicate = [](const QString &id) {
        // The id is captured by value because the command runs in logicCommands(), long after this
        // helper has returned; a reference would dangle.
        return ClientCommand([id](GameClient &c) { c.duplicateBattleLogic(id); });
    };
    const auto remove = [](const QString &id) {
        return ClientCommand([id](GameClient &c) { c.deleteBattleLogic(id); });
    };
    const auto select = [](const QString &id) {
        return ClientCommand([id](GameClient &c) { c.selectBattleLogic(id); });
    };
    const QString tooMany = u"ロジックセットは4つまで登録できます"_s;
    const QString lastOne = u"ロジックセットは1つ以上必要です"_s;
    // Within this function the name hides the helper inBattle().
    const QString inBattle = u"戦闘中はロジックセットを切り替えられません"_s;

    // With 3 sets a fourth still fits; the row with 4 sets is the first to be refused.
    QTest::newRow("create") << 3 << 50LL << false << ClientCommand(create) << u"logic.create {}"_s;
    QTest::newRow("create, only the active set")
        << 0 << 50LL << false << ClientCommand(create) << u"logic.create {}"_s;
    QTest::newRow("create a fifth") << 4 << 50LL << false << ClientCommand(create) << tooMany;
    // At CP 0 the commands do nothing and show no message either; delete and select have rows of
    // their own for this.
    QTest::newRow("create at CP 0") << 3 << 0LL << false << ClientCommand(create) << silent();
    QTest::newRow("duplicate") << 2 << 50LL << false << duplicate(u"l-2"_s)
                               << uR"(logic.create {"source_logic_id":"l-2"})"_s;
    // The list is empty, but the active set can still be found by its id and used as the source.
    QTest::newRow("duplicate the only set") << 0 << 50LL << false << duplicate(u"l-1"_s)
                                            << uR"(logic.create {"source_logic_id":"l-1"})"_s;
    QTest::newRow("duplicate an unknown set")
        << 2 << 50LL << false << duplicate(u"l-9"_s) << silent();
    // The limit is tested before the id.
    QTest::newRow("duplicate a fifth, unknown")
        << 4 << 50LL << false << duplicate(u"l-9"_s) << tooMany;
    QTest::newRow("delete") << 2 << 50LL << false << remove(u"l-2"_s)
                            << uR"(logic.delete {"logic_id":"l-2"})"_s;
    QTest::newRow("delete the active set")
        << 2 << 50LL << false << remove(u"l-1"_s) << uR"(logic.delete {"logic_id":"l-1"})"_s;
    QTest::newRow("delete the last set") << 1 << 50LL << false << remove(u"l-1"_s) << lastOne;
    // The number of sets is tested before the id: with one set the unknown id gets the message,
    // with three sets, below, it is silently ignored.
    QTest::newRow("delete the last set, unknown id")
        << 1 << 50LL << false << remove(u"l-9"_s) << lastOne;
    // An empty list counts as one set, the active one, so it cannot be deleted.
    QTest::newRow("delete, only the active set")
        << 0 << 50LL << false << remove(u"l-1"_s) << lastOne;
    QTest::newRow("delete an unknown set") << 3 << 50LL << false << remove(u"l-9"_s) << silent();
    QTest::newRow("delete at CP 0") << 3 << 0LL << false << remove(u"l-2"_s) << silent();
    QTest::newRow("select") << 3 << 50LL << false << select(u"l-3"_s)
                            << uR"(logic.select {"logic_id":"l-3"})"_s;
    QTest::newRow("select the active set") << 3 << 50LL << false << select(u"l-1"_s) << silent();
    QTest::newRow("select an unknown set") << 3 << 50LL << false << select(u"l-9"_s) << silent();
    // The set is known and not active, so the battle alone stops the switch, and unlike the cases
    // that are silently ignored this one tells the player why.
    QTest::newRow("select in battle") << 3 << 50LL << true << select(u"l-3"_s) << inBattle;
    QTest::newRow("select at CP 0") << 3 << 0LL << false << select(u"l-3"_s) << silent();
}

void tst_GameClientBattle::logicCommands()
{
    QFETCH(int, sets);
    QFETCH(qint64, cp);
    QFETCH(bool, fighting);
    QFETCH(ClientCommand, command);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAs(h, withLogicSets(sets, cp)));
    // The battle can only be delivered once the player is connected and inside its sub-location,
    // or it would be ignored and the row would test selecting outside battle.
    if (fighting) {
        QVERIFY(enterSubLocation(h, kWolf));
        QVERIFY(h.deliver(u"battle.state"_s, battleJson(), subLocationScope(kWolf)));
    }
    QCOMPARE(h.outcome([&] { command(*h.client); }), outcome);
}

void tst_GameClientBattle::updateBattleLogic()
{
    GameSessionHarness h;
    QVERIFY(connectAs(h, withLogicSets(3)));
    const BattleLogicRuleModel rule{.enabled = false, .activationTiming = u"battle_start"_s};
    const BattleLogicActionModel fallback{.actionId = u"basic_attack"_s,
                                          .actionName = u"通常攻撃"_s};

    // The version the player edited is the one stored for that set.
    const BattleLogicModel edited =
        logicSet(u"l-2"_s, 99).copyWith(fallback, u"守り"_s, {rule, rule});
    QVERIFY(h.client->updateBattleLogic(edited));
    auto sent = h.server.takeCommand(u"logic.update"_s);
    // QVERIFY leaves the test when no command was sent, so the dereferences below need this line
    // ahead of them.
    QVERIFY(sent);
    QStringList keys;
    for (const auto &[key, value] : sent->items())
        keys.append(QString::fromStdString(key));
    // Compares the whole list of keys in the order they are sent, so an added, missing or moved
    // key fails the test.
    QCOMPARE(keys, (QStringList{u"logic_id"_s, u"name"_s, u"expected_version"_s, u"rules"_s,
                                u"fallback_action"_s}));
    QCOMPARE(dumped((*sent)["logic_id"]), dumped(Json("l-2")));
    QCOMPARE(dumped((*sent)["name"]), dumped(Json("守り")));
    // The stored l-2 has version 10 + 2 = 12; the 99 in the edited copy must not be sent.
    QCOMPARE(dumped((*sent)["expected_version"]), dumped(Json(12)));
    // The same rule was put in twice and both must arrive: rules are a sequence, not a set.
    QCOMPARE(dumped((*sent)["rules"]), dumped(Json::array({rule.toJson(), rule.toJson()})));
    QCOMPARE(dumped((*sent)["fallback_action"]), dumped(fallback.toJson()));

    // A set the character does not have: the active set's version.
    h.client->updateBattleLogic(logicSet(u"l-new"_s, 5));
    sent = h.server.takeCommand(u"logic.update"_s);
    QVERIFY(sent);
    // Neither the 5 of the passed set nor a version of another stored set, but the 11 of the
    // active l-1.
    QCOMPARE(dumped((*sent)["expected_version"]), dumped(Json(11)));
    // Nothing changes locally.
    QCOMPARE(logicIds(h.client->character()->battleLogics),
             (QStringList{u"l-1@11"_s, u"l-2@12"_s, u"l-3@13"_s}));

    // Whether it went out is told to the caller: not with CP 0, nor while the session cannot
    // send.
    GameSessionHarness dead;
    QVERIFY(connectAs(dead, withLogicSets(3, 0)));
    // Starts as true, so that the false checked below can only come from the call.
    bool sentAtZero = true;
    QCOMPARE(dead.outcome([&] { sentAtZero = dead.client->updateBattleLogic(edited); }), silent());
    QVERIFY(!sentAtZero);
    // In the background the session sends nothing; back in front, the fence shows that
    // nothing was held back either.
    h.client->setAppBackgrounded(true);
    QVERIFY(!h.client->updateBattleLogic(edited));
    h.client->setAppBackgrounded(false);
    QCOMPARE(h.outcome([] {}), silent());
}

void tst_GameClientBattle::logicEvents_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("active");
    QTest::addColumn<QStringList>("sets");

    // What withLogicSets(2) puts in place before the event; rows that leave the list alone must
    // end with it unchanged.
    const QStringList held{u"l-1@11"_s, u"l-2@12"_s};
    // Both the active set and the list are replaced. The 7 in the list is no object and is
    // skipped, and l-4, which states no version, gets version 1.
    QTest::newRow("state")
        << u"logic.selected"_s
        << QByteArray(R"({"battle_logic":{"logic_id":"l-3","version":2},)"
                      R"("battle_logics":[{"logic_id":"l-3","version":2},7,{"logic_id":"l-4"}]})")
        << u"l-3@2"_s << QStringList{u"l-3@2"_s, u"l-4@1"_s};
    // Taken as stated, also when the list does not hold the active set.
    QTest::newRow("state with an empty list")
        << u"logic.deleted"_s
        << QByteArray(R"({"battle_logic":{"logic_id":"l-2"},"battle_logics":[]})") << u"l-2@1"_s
        << QStringList();
    // Without a list the active set becomes the only entry; the held l-1 and l-2@12 are gone.
    QTest::newRow("state without a list")
        << u"logic.selected"_s << QByteArray(R"({"battle_logic":{"logic_id":"l-2","version":5}})")
        << u"l-2@5"_s << QStringList{u"l-2@5"_s};
    // A payload with a logic_id at its top level is a single set. It replaces the held set of that
    // id in its place, 12 becoming 13, and the active l-1 is not touched.
    QTest::newRow("one set replaced")
        << u"logic.updated"_s << QByteArray(R"({"logic_id":"l-2","version":13})") << u"l-1@11"_s
        << QStringList{u"l-1@11"_s, u"l-2@13"_s};
    // The active set is held twice, on its own and in the list, and both copies must move to
    // version 14.
    QTest::newRow("active set replaced")
        << u"logic.updated"_s << QByteArray(R"({"logic_id":"l-1","version":14})") << u"l-1@14"_s
        << QStringList{u"l-1@14"_s, u"l-2@12"_s};
    // An id not held yet is appended at the end, with version 1 as none is stated, and does not
    // become active.
    QTest::newRow("one set added")
        << u"logic.created"_s << QByteArray(R"({"logic_id":"l-5"})") << u"l-1@11"_s
        << QStringList{u"l-1@11"_s, u"l-2@12"_s, u"l-5@1"_s};
    // The key being present is what makes the payload a set. The null value is replaced by the id
    // "character", and the set is appended like any other new one.
    QTest::newRow("a null id is a set")
        << u"logic.created"_s << QByteArray(R"({"logic_id":null})") << u"l-1@11"_s
        << QStringList{u"l-1@11"_s, u"l-2@12"_s, u"character@1"_s};
    // With neither a battle_logic nor a logic_id there is nothing to apply the version to, so the
    // event changes nothing.
    QTest::newRow("neither") << u"logic.updated"_s << QByteArray(R"({"version":3})") << u"l-1@11"_s
                             << held;
}

void tst_GameClientBattle::logicEvents()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, active);
    QFETCH(QStringList, sets);

    GameSessionHarness h;
    // Two sets, matching `held` and the expected lists in the table.
    QVERIFY(connectAs(h, withLogicSets(2)));
    QVERIFY(h.deliver(type, jsonOf(payload)));
    const BattleLogicModel &activeSet = h.client->character()->battleLogic;
    QCOMPARE(activeSet.logicId + u'@' + QString::number(activeSet.version), active);
    QCOMPARE(logicIds(h.client->character()->battleLogics), sets);
}

// Runs the tests on a QCoreApplication, without a GUI. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_GameClientBattle)
#include "tst_game_client_battle.moc"
