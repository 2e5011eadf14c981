// The quest progress rules and the NPC's dialogue choice over plain quest states: counts with
// the items held, what an objective's items leave of the holdings, report prerequisites and
// completability; the lines per quest phase, the choice between the server's dialogue, the
// quests and the NPC's own lines, the dialogue sets, the phase key, quest interactions, the
// board's entries, and the dialogue memory kept in step with the session.

#include "features/home/quests/npc_dialogue.h"
#include "features/home/quests/quest_rules.h"
#include "support/game_screen_fixture.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

const QString kHere = u"sl-inn"_s;
// The rules have only this id to recognise a guide room by: no test passes a separate marker, yet
// several expect quests to be treated differently here than at kHere.
const QString kGuide = u"sande-town-guide-room"_s;

// One spoken entry. With an npcId only that NPC says the lines; left out, the entry fits whichever
// NPC is asked, which is how most rows use it.
Json lineEntry(const QStringList &lines, const QString &npcId = QString())
{
    // Starting from an explicit array keeps an entry without lines as an empty list. A default
    // Json is null and would stay null when the loop adds nothing.
    Json texts = Json::array();
    for (const QString &line : lines) {
        texts.push_back(line.toStdString());
    }
    return {{"npc_id", npcId.toStdString()}, {"lines", texts}};
}

// Plain dialogues: "lines" and "after_lines" entries.
Json plainDialogues(const Json &lines, const Json &after = Json::array())
{
    return {{"lines", lines}, {"after_lines", after}};
}

Json objective(const QString &id, const QString &type, const Json &fields = Json::object())
{
    Json o = {{"id", id.toStdString()}, {"type", type.toStdString()}};
    // The merge comes last, so a row can add fields or replace the ones set above. It works on
    // top-level keys: a nested value is replaced whole.
    o.update(fields);
    return o;
}

Json quest(const QString &id, const Json &objectives, const Json &fields = Json::object())
{
    Json q = {{"id", id.toStdString()},
              {"name", QString(u"名前"_s + id).toStdString()},
              {"objectives", objectives}};
    // Same rule as in objective(): the caller's fields win over the defaults, including
    // "objectives" if it were passed.
    q.update(fields);
    return q;
}

// A list of objectives in braces, also a single one (which plain braces would not make a list).
Json quest(const QString &id, std::initializer_list<Json> objectives,
           const Json &fields = Json::object())
{
    Json list = Json::array();
    for (const Json &objective : objectives) {
        list.push_back(objective);
    }
    // The argument is now a Json value, so this picks the overload above and does not call itself.
    return quest(id, list, fields);
}

// Progress of one quest. Counts, completed ids and completion_count are absent unless a row passes
// them, so a bare call means a status with nothing done yet.
Json progress(const QString &questId, const QString &status, const Json &fields = Json::object())
{
    Json p = {{"quest_id", questId.toStdString()}, {"status", status.toStdString()}};
    p.update(fields);
    return p;
}

// The result is optional because parsing can yield nothing. Tests that read through it with -> or
// * do so unchecked, so their JSON has to be a state the model accepts.
std::optional<QuestStateModel> stateOf(const Json &json)
{
    return QuestStateModel::fromJson(json);
}

// A single inventory row. Several rows may carry the same itemId, and the rules are expected to
// add them up.
InventoryItemModel held(const QString &itemId, qint64 quantity)
{
    InventoryItemModel item;
    item.itemId = itemId;
    item.quantity = quantity;
    return item;
}

// The default greeting is the marker for "nothing else spoke": a test that gets it back knows that
// neither the server nor a quest supplied lines. The empty questIds leaves the NPC open to the
// quests at its place.
NPCModel npcOf(const QString &id = u"npc-1"_s, const QStringList &own = {u"こんにちは"_s},
               const QStringList &questIds = {})
{
    NPCModel npc;
    npc.id = id;
    npc.name = u"宿の主人"_s;
    npc.dialogue = own;
    npc.questIds = questIds;
    return npc;
}

// A quest offered here whose accept step speaks, and whose report here speaks before and after.
Json innQuest(const QString &id = u"q1"_s, const Json &fields = Json::object())
{
    // The report names only o-kill as its prerequisite, so listing "o-kill" as completed makes the
    // report due, whatever the accept step's count is. Its "lines" are for the due report and its
    // "after_lines" for the time after completion.
    return quest(
        id,
        Json::array({objective(u"o-accept"_s, u"accept"_s,
                               {{"npc_sub_location_id", kHere.toStdString()},
                                {"dialogues",
                                 plainDialogues(Json::array({lineEntry({u"頼みがある"_s})}))}}),
                     objective(u"o-kill"_s, u"kill_monster"_s, {{"required_count", 3}}),
                     objective(u"o-report"_s, u"report"_s,
                               {{"npc_sub_location_id", kHere.toStdString()},
                                {"required_objective_ids", Json::array({"o-kill"})},
                                {"dialogues",
                                 plainDialogues(Json::array({lineEntry({u"よくやった"_s})}),
                                                Json::array({lineEntry({u"また来てね"_s})}))}})}),
        [&] {
            // Called on the spot, because quest() takes one fields object and update() works in
            // place. The caller's fields go in second, so a row can move the quest away from
            // kHere.
            Json merged = {{"npc_sub_location_id", kHere.toStdString()}};
            merged.update(fields);
            return merged;
        }());
}

}  // namespace

// Qt Test runs the private slots as test functions. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row; slots without such a partner run once.
class TestQuestRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void objectiveCompletion_data();
    void objectiveCompletion();
    void availableCount_data();
    void availableCount();
    void canProgress_data();
    void canProgress();
    void reportPrerequisitesAndCompletable_data();
    void reportPrerequisitesAndCompletable();
    void unresolvedObjectiveAtNpc();

    void questLinesPerPhase_data();
    void questLinesPerPhase();
    void npcDialogueChoice_data();
    void npcDialogueChoice();
    void dialogueSetChoice_data();
    void dialogueSetChoice();
    void phaseKey();
    void questInteraction_data();
    void questInteraction();
    void boardEntries();
    void resolveDialogueLine();
    void dialogueMemoryFollowsTheSession();
};

// ---- Progress rules ---------------------------------------------------------------------------

void TestQuestRules::objectiveCompletion_data()
{
    // The names and types here must match the QFETCH calls in the test, and each row must stream
    // its values in this order. Qt checks both at run time, not when compiling.
    QTest::addColumn<Json>("objective");
    QTest::addColumn<Json>("progress");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("prerequisitesMet");

    const Json plain = objective(u"o"_s, u"kill_monster"_s, {{"required_count", 2}});
    // 1 of 2 is short. The prerequisites still hold, because an objective that lists none has
    // nothing to wait for.
    QTest::newRow("counted short")
        << plain << progress(u"q"_s, u"accepted"_s, {{"objective_counts", {{"o", 1}}}}) << false
        << true;
    QTest::newRow("counted up") << plain
                                << progress(u"q"_s, u"accepted"_s,
                                            {{"objective_counts", {{"o", 2}}}})
                                << true << true;
    // No count is given at all here: an id in the completed list is enough, even though 0 is below
    // the required 2.
    QTest::newRow("listed as completed")
        << plain << progress(u"q"_s, u"accepted"_s, {{"completed_objective_ids", {"o"}}}) << true
        << true;
    // The progress has no count for the objective, which reads as 0, and 0 of 0 is already done.
    QTest::newRow("required 0 is done at 0")
        << objective(u"o"_s, u"step"_s, {{"required_count", 0}}) << progress(u"q"_s, u"accepted"_s)
        << true << true;
    // Needs both a and b, and at least one of c and d. It has no required_count, and the rows
    // below expect it not completed with no count of its own, so a missing value must not be read
    // as 0.
    const Json gated = objective(
        u"o"_s, u"report"_s,
        {{"required_objective_ids", {"a", "b"}}, {"any_required_objective_ids", {"c", "d"}}});
    // a and b cover the first list and d alone covers the second; c may stay open.
    QTest::newRow("all and one of any")
        << gated << progress(u"q"_s, u"accepted"_s, {{"completed_objective_ids", {"a", "b", "d"}}})
        << false << true;
    QTest::newRow("none of any") << gated
                                 << progress(u"q"_s, u"accepted"_s,
                                             {{"completed_objective_ids", {"a", "b"}}})
                                 << false << false;
    // Here c satisfies the "any" list, so the result depends on a and b. Their counts of 9 do not
    // help, since prerequisites look at the completed ids.
    QTest::newRow("counts do not meet prerequisites")
        << gated
        << progress(
               u"q"_s, u"accepted"_s,
               {{"objective_counts", {{"a", 9}, {"b", 9}}}, {"completed_objective_ids", {"c"}}})
        << false << false;
}

void TestQuestRules::objectiveCompletion()
{
    // The fetched locals named objective and progress hide the helper functions of the same names,
    // so the helpers cannot be called in the rest of this body.
    QFETCH(Json, objective);
    QFETCH(Json, progress);
    const QuestObjectiveModel o = QuestObjectiveModel::fromJson(objective);
    const QuestProgressModel p = QuestProgressModel::fromJson(progress);
    QFETCH(bool, completed);
    QFETCH(bool, prerequisitesMet);
    QCOMPARE(isQuestObjectiveCompleted(p, o), completed);
    // With progress present the phase variant has to agree with the plain check in every row.
    QCOMPARE(isQuestObjectiveCompletedForPhase(p, o), completed);
    // Without progress nothing is done, not even the row that requires 0.
    QVERIFY(!isQuestObjectiveCompletedForPhase(std::nullopt, o));
    QCOMPARE(questObjectivePrerequisitesMet(p, o), prerequisitesMet);
}

void TestQuestRules::availableCount_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<InventoryItemModel>>("holdings");
    QTest::addColumn<qint64>("expected");

    // One of the three herbs stands for a worn piece, as the dialogs list the inventory.
    const QList<InventoryItemModel> three{held(u"herb"_s, 2), held(u"herb"_s, 1),
                                          held(u"ore"_s, 7)};
    // The recorded count 1 plus 2 and 1 herbs gives 4, below the required 5. The 7 ore are another
    // item and add nothing.
    QTest::newRow("count and held") << u"accepted"_s << three << qint64(4);
    // 1 + 10 would be 11, which is cut to the required 5.
    QTest::newRow("capped at required")
        << u"accepted"_s << QList<InventoryItemModel>{held(u"herb"_s, 10)} << qint64(5);
    // The same three herbs are held, but the quest is no longer accepted, so only the recorded 1
    // remains.
    QTest::newRow("not accepted: count only") << u"completed"_s << three << qint64(1);
}

void TestQuestRules::availableCount()
{
    QFETCH(QString, status);
    QFETCH(QList<InventoryItemModel>, holdings);
    const Json deliver =
        objective(u"o"_s, u"deliver_item"_s, {{"target_id", "herb"}, {"required_count", 5}});
    // Every row records a count of 1 for the delivery; only the status and the holdings vary.
    const auto state =
        stateOf({{"definitions", {quest(u"q"_s, {deliver})}},
                 {"progress", {progress(u"q"_s, status, {{"objective_counts", {{"o", 1}}}})}}});
    const QuestProgressRules rules(state, holdings);
    const QuestDefinitionModel q = *state->definitionFor(u"q"_s);
    // The recorded count must stay 1 whatever is held. Adding the held items is the job of
    // availableCount alone.
    QCOMPARE(rules.objectiveCount(q, q.objectives.first()), 1);
    QFETCH(qint64, expected);
    QCOMPARE(rules.availableCount(q, q.objectives.first()), expected);
}

void TestQuestRules::canProgress_data()
{
    QTest::addColumn<Json>("objective");
    QTest::addColumn<QList<InventoryItemModel>>("holdings");
    QTest::addColumn<bool>("expected");

    // Without a deliver list, target_id and required_count say what is handed over: two herbs.
    const Json deliverTwo =
        objective(u"o"_s, u"deliver_item"_s, {{"target_id", "herb"}, {"required_count", 2}});
    QTest::newRow("deliver target, 1 of 2 held")
        << deliverTwo << QList<InventoryItemModel>{held(u"herb"_s, 1)} << false;
    QTest::newRow("deliver target, 2 held")
        << deliverTwo << QList<InventoryItemModel>{held(u"herb"_s, 2)} << true;
    // The receipt is applied before the delivery: 0 + 2 - 2 leaves 0 letters, so empty holdings
    // are enough. In the other order the step would be short by 2.
    QTest::newRow("receive before deliver")
        << objective(u"o"_s, u"step"_s,
                     {{"receive_items", {{{"item_id", "letter"}, {"quantity", 2}}}},
                      {"deliver_items", {{{"item", "letter"}, {"quantity", 2}}}}})
        << QList<InventoryItemModel>{} << true;
    // Were the target still counted, 9 herbs would be missing. The deliver list takes its place,
    // so the one ore held is all that is needed.
    QTest::newRow("deliver list replaces the target")
        << objective(u"o"_s, u"deliver_item"_s,
                     {{"target_id", "herb"},
                      {"required_count", 9},
                      {"deliver_items", {{{"item_id", "ore"}, {"quantity", 1}}}}})
        << QList<InventoryItemModel>{held(u"ore"_s, 1)} << true;
    QTest::newRow("consume what is not held") << objective(
        u"o"_s, u"step"_s,
        {{"actions", {{{"type", "consume_item"}, {"item_id", "key"}, {"quantity", 1}}}}})
                                              << QList<InventoryItemModel>{} << false;
    // Actions are worked through in order: 0 + 1 - 1 keys never falls below zero. The teleport
    // entry also has an item and a quantity, but its type moves no items, so it must not ask for 5
    // keys.
    QTest::newRow("grant, then consume")
        << objective(u"o"_s, u"step"_s,
                     {{"actions",
                       {{{"type", "grant_item"}, {"item_id", "key"}, {"quantity", 1}},
                        {{"type", "consume_item"}, {"item_id", "key"}, {"quantity", 1}},
                        {{"type", "teleport"}, {"item_id", "key"}, {"quantity", 5}}}}})
        << QList<InventoryItemModel>{} << true;
    // A step that takes nothing cannot be short of anything, whatever is held.
    QTest::newRow("no items at all") << objective(u"o"_s, u"talk_npc"_s)
                                     << QList<InventoryItemModel>{held(u"herb"_s, 1)} << true;
}

void TestQuestRules::canProgress()
{
    QFETCH(Json, objective);
    QFETCH(QList<InventoryItemModel>, holdings);
    // No quest state is needed: the answer depends on the objective and the holdings alone.
    const std::optional<QuestStateModel> none;
    const QuestProgressRules rules(none, holdings);
    QFETCH(bool, expected);
    QCOMPARE(rules.canProgress(QuestObjectiveModel::fromJson(objective)), expected);
}

void TestQuestRules::reportPrerequisitesAndCompletable_data()
{
    QTest::addColumn<Json>("deliverFields");
    QTest::addColumn<Json>("progress");
    QTest::addColumn<qint64>("herbsHeld");
    QTest::addColumn<bool>("prerequisitesMet");
    QTest::addColumn<bool>("completable");

    // The accept step and all 3 kills are done, and o-deliver has no count, so in rows using this
    // progress the result turns on the herbs and on how the delivery is set up.
    const Json accepted =
        progress(u"q"_s, u"accepted"_s, {{"objective_counts", {{"o-accept", 1}, {"o-kill", 3}}}});
    // Two herbs held meet the required 2, so the delivery counts as met although the progress does
    // not list it as completed.
    QTest::newRow("plain delivery held") << Json::object() << accepted << qint64(2) << true << true;
    QTest::newRow("plain delivery short")
        << Json::object() << accepted << qint64(1) << false << false;
    // With a trigger the held herbs no longer stand in for the delivery. It stays open until the
    // progress lists it, even with enough in hand.
    QTest::newRow("triggered delivery waits for the server")
        << Json{{"trigger", "on_talk_npc"}} << accepted << qint64(2) << false << false;
    QTest::newRow("delivery at an NPC waits for the server")
        << Json{{"npc_sub_location_id", "sl-shop"}} << accepted << qint64(2) << false << false;
    // The herbs are gone, as after a real hand-over, and the listed id carries the delivery alone.
    // Counting holdings again here would wrongly reopen it.
    QTest::newRow("delivery listed as completed")
        << Json{{"trigger", "on_talk_npc"}}
        << progress(u"q"_s, u"accepted"_s,
                    {{"objective_counts", {{"o-accept", 1}, {"o-kill", 3}, {"o-deliver", 2}}},
                     {"completed_objective_ids", {"o-deliver"}}})
        << qint64(0) << true << true;
    // The two results part here: the report asks only for o-deliver, which 2 herbs cover, while
    // completing the quest also needs the third kill.
    QTest::newRow("kills short") << Json::object()
                                 << progress(
                                        u"q"_s, u"accepted"_s,
                                        {{"objective_counts", {{"o-accept", 1}, {"o-kill", 2}}}})
                                 << qint64(2) << true << false;
    // Held items count toward a delivery of an accepted quest only.
    QTest::newRow("not accepted") << Json::object()
                                  << progress(
                                         u"q"_s, u"completed"_s,
                                         {{"objective_counts", {{"o-accept", 1}, {"o-kill", 3}}}})
                                  << qint64(2) << false << false;
}

void TestQuestRules::reportPrerequisitesAndCompletable()
{
    QFETCH(Json, deliverFields);
    QFETCH(Json, progress);
    QFETCH(qint64, herbsHeld);
    Json deliver = objective(u"o-deliver"_s, u"deliver_item"_s,
                             {{"target_id", "herb"}, {"required_count", 2}});
    // The row's fields go over the plain delivery, so one definition serves the plain, the
    // triggered and the NPC-bound case.
    deliver.update(deliverFields);
    const Json report =
        objective(u"o-report"_s, u"report"_s, {{"required_objective_ids", {"o-deliver"}}});
    // The report has to stay the last objective, because the check below fetches it with
    // objectives.last().
    const auto state = stateOf(
        {{"definitions",
          {quest(u"q"_s, {objective(u"o-accept"_s, u"accept"_s),
                          objective(u"o-kill"_s, u"kill_monster"_s, {{"required_count", 3}}),
                          deliver, report})}},
         {"progress", {progress}}});
    const QuestProgressRules rules(state, {held(u"herb"_s, herbsHeld)});
    const QuestDefinitionModel q = *state->definitionFor(u"q"_s);
    QFETCH(bool, prerequisitesMet);
    QFETCH(bool, completable);
    QCOMPARE(rules.reportPrerequisitesMet(q, state->progress.first(), q.objectives.last()),
             prerequisitesMet);
    // No row has a count for o-report, yet some expect true: the report is the act of completing,
    // so it is not among the steps that must be done first.
    QCOMPARE(rules.isCompletable(q), completable);
}

void TestQuestRules::unresolvedObjectiveAtNpc()
{
    const auto state =
        stateOf({{"definitions", {innQuest()}}, {"progress", {progress(u"q1"_s, u"accepted"_s)}}});
    const QuestProgressRules rules(state, {});
    // The inn quest's accept and report steps both lie at kHere and neither has a count, so
    // something is still open at this place.
    QVERIFY(rules.hasUnresolvedObjectiveAtNpc(npcOf(), kHere));
    QVERIFY(!rules.hasUnresolvedObjectiveAtNpc(npcOf(), u"sl-elsewhere"_s));
    // An NPC with a list of its own deals with those quests only.
    QVERIFY(!rules.hasUnresolvedObjectiveAtNpc(npcOf(u"npc-1"_s, {}, {u"q9"_s}), kHere));
    // A guide room never has one, even with an accepted quest's objective there.
    const auto guide =
        stateOf({{"definitions",
                  {quest(u"g"_s, {objective(u"o"_s, u"report"_s,
                                            {{"npc_sub_location_id", kGuide.toStdString()}})})}},
                 {"progress", {progress(u"g"_s, u"accepted"_s)}}});
    QVERIFY(!QuestProgressRules(guide, {}).hasUnresolvedObjectiveAtNpc(npcOf(), kGuide));
}

// ---- Dialogue ---------------------------------------------------------------------------------

void TestQuestRules::questLinesPerPhase_data()
{
    // "offer" is passed to the function directly, so a row can combine it freely with a progress,
    // as the last inn quest row does.
    QTest::addColumn<Json>("quest");
    QTest::addColumn<Json>("progress");  // null: none
    QTest::addColumn<bool>("offer");
    QTest::addColumn<QList<InventoryItemModel>>("holdings");
    QTest::addColumn<QStringList>("expected");

    const QList<InventoryItemModel> none;
    QTest::newRow("offer: the accept step")
        << innQuest() << Json() << true << none << QStringList{u"頼みがある"_s};
    QTest::newRow("no progress, no offer")
        << innQuest() << Json() << false << none << QStringList{};
    // o-kill is not completed, so the report's prerequisites fail. The quest then says nothing
    // rather than repeating its accept line.
    QTest::newRow("accepted, report not yet due")
        << innQuest() << progress(u"q1"_s, u"accepted"_s) << false << none << QStringList{};
    // Listing o-kill meets the report's one prerequisite, which moves the quest on to the report's
    // "lines".
    QTest::newRow("accepted, report due")
        << innQuest() << progress(u"q1"_s, u"accepted"_s, {{"completed_objective_ids", {"o-kill"}}})
        << false << none << QStringList{u"よくやった"_s};
    // The quest is running again and its report is not due, since o-kill is open. The earlier
    // completion is what brings up the after lines.
    QTest::newRow("completed once: after lines")
        << innQuest() << progress(u"q1"_s, u"accepted"_s, {{"completion_count", 1}}) << false
        << none << QStringList{u"また来てね"_s};
    QTest::newRow("completed and offered again: the offer wins")
        << innQuest() << progress(u"q1"_s, u"completed"_s) << true << none
        << QStringList{u"頼みがある"_s};

    // Two accept steps, the first silent for this NPC; two reports, the second done.
    const Json twoOfEach = quest(
        u"q2"_s,
        Json::array(
            {objective(u"a1"_s, u"accept"_s,
                       {{"dialogues",
                         plainDialogues(Json::array(
                             {lineEntry({}, u"npc-1"_s), lineEntry({u"別の人"_s}, u"npc-2"_s)}))}}),
             objective(u"a2"_s, u"accept"_s,
                       {{"dialogues", plainDialogues(Json::array({lineEntry({u"二つ目"_s})}))}}),
             objective(u"r1"_s, u"report"_s,
                       {{"dialogues", plainDialogues(Json::array({lineEntry({u"報告一"_s})}))}}),
             objective(u"r2"_s, u"report"_s,
                       {{"dialogues", plainDialogues(Json::array({lineEntry({u"報告二"_s})}))}})}));
    // a1 has an entry for npc-1 without lines, and its other entry belongs to npc-2. The search
    // must not stop at a1 but go on to a2.
    QTest::newRow("second accept step speaks")
        << twoOfEach << Json() << true << none << QStringList{u"二つ目"_s};
    // r1 has no prerequisites and is open, so it could speak too; the report already done is
    // preferred, although it comes later in the list.
    QTest::newRow("the later completed report wins")
        << twoOfEach << progress(u"q2"_s, u"accepted"_s, {{"completed_objective_ids", {"r2"}}})
        << false << none << QStringList{u"報告二"_s};

    // A delivery that is due but cannot be made silences the quest.
    const Json delivering = quest(
        u"q3"_s,
        Json::array(
            {objective(u"d"_s, u"deliver_item"_s,
                       {{"target_id", "herb"},
                        {"required_count", 2},
                        {"dialogues", plainDialogues(Json::array({lineEntry({u"薬草は？"_s})}))}}),
             objective(u"r"_s, u"report"_s,
                       {{"dialogues", plainDialogues(Json::array({lineEntry({u"報告"_s})}))}})}));
    // Neither the delivery's own line nor the report's is expected: with 0 of 2 herbs the search
    // ends at the delivery instead of skipping it.
    QTest::newRow("delivery not held")
        << delivering << progress(u"q3"_s, u"accepted"_s) << false << none << QStringList{};
    // With both herbs in hand the delivery no longer holds things up, and the line comes from the
    // report, not from the delivery.
    QTest::newRow("delivery held")
        << delivering << progress(u"q3"_s, u"accepted"_s) << false
        << QList<InventoryItemModel>{held(u"herb"_s, 2)} << QStringList{u"報告"_s};
}

void TestQuestRules::questLinesPerPhase()
{
    QFETCH(Json, quest);
    QFETCH(Json, progress);
    QFETCH(QList<InventoryItemModel>, holdings);
    const QuestDefinitionModel q = QuestDefinitionModel::fromJson(quest);
    Json stateJson = {{"definitions", {quest}}};
    // The "progress" key is added only when the row has one. Otherwise progressFor finds nothing,
    // which is the case the two rows with a null progress are about.
    if (!progress.is_null()) {
        stateJson["progress"] = Json::array({progress});
    }
    const auto state = stateOf(stateJson);
    const QuestProgressRules rules(state, holdings);
    QFETCH(bool, offer);
    QFETCH(QStringList, expected);
    // The NPC is npc-1 in every row, so entries for npc-2 must never show up in the result.
    QCOMPARE(questDialogueLinesFor(rules, q, rules.progressFor(q.id), u"npc-1"_s, offer), expected);
}

void TestQuestRules::npcDialogueChoice_data()
{
    QTest::addColumn<QString>("subLocation");
    QTest::addColumn<Json>("state");  // null: no quest state
    QTest::addColumn<QStringList>("handled");
    QTest::addColumn<QString>("serverSubLocation");
    QTest::addColumn<QStringList>("expected");

    // The top-level place says where the offers apply; the quest inside names the same place for
    // itself.
    const Json offered = {{"npc_sub_location_id", kHere.toStdString()},
                          {"available", {innQuest()}}};
    QTest::newRow("no quest state: own lines")
        << kHere << Json() << QStringList{} << QString() << QStringList{u"こんにちは"_s};
    QTest::newRow("offer here") << kHere << offered << QStringList{} << QString()
                                << QStringList{u"頼みがある"_s};
    // An answered offer leaves the offers, yet the quest still speaks as one offered.
    QTest::newRow("answered offer")
        << kHere << offered << QStringList{u"q1"_s} << QString() << QStringList{u"頼みがある"_s};
    // A quest whose only entry is for npc-2 must not leave npc-1 silent: the choice falls through
    // to the NPC's own greeting.
    QTest::newRow("quest speaking to another NPC only")
        << kHere
        << Json{{"definitions",
                 {quest(u"q9"_s, {objective(u"o"_s, u"accept"_s,
                                            {{"dialogues", plainDialogues(Json::array({lineEntry(
                                                               {u"他"_s}, u"npc-2"_s)}))}})})}}}
        << QStringList{} << QString() << QStringList{u"こんにちは"_s};
    // The offer would speak here as well, so this row fixes the order: server lines first, then
    // quests, then the NPC's own.
    QTest::newRow("server dialogue here wins")
        << kHere << offered << QStringList{} << kHere << QStringList{u"一"_s, u"二"_s};
    // The same server lines belong to another place, so the choice goes on to the offer as if they
    // were not there.
    QTest::newRow("server dialogue elsewhere is ignored")
        << kHere << offered << QStringList{} << u"sl-other"_s << QStringList{u"頼みがある"_s};
    QTest::newRow("report due") << kHere
                                << Json{{"definitions", {innQuest()}},
                                        {"progress",
                                         {progress(u"q1"_s, u"accepted"_s,
                                                   {{"completed_objective_ids", {"o-kill"}}})}}}
                                << QStringList{} << QString() << QStringList{u"よくやった"_s};
    // The quest has an open step here but no line for this moment. An empty answer from the quests
    // must lead to the greeting and not to silence.
    QTest::newRow("unresolved here, nothing to say: own lines")
        << kHere
        << Json{{"definitions", {innQuest()}}, {"progress", {progress(u"q1"_s, u"accepted"_s)}}}
        << QStringList{} << QString() << QStringList{u"こんにちは"_s};
    // The completed status alone is enough for the after lines; no completion_count is given.
    QTest::newRow("completed quest speaks its after lines")
        << kHere
        << Json{{"definitions", {innQuest()}}, {"progress", {progress(u"q1"_s, u"completed"_s)}}}
        << QStringList{} << QString() << QStringList{u"また来てね"_s};
    // The report has no prerequisites, so it is due and would speak elsewhere. In a guide room the
    // quests do not take over the NPC's talk.
    QTest::newRow("guide room: own lines even with a report due")
        << kGuide
        << Json{{"definitions",
                 {quest(u"g"_s, {objective(u"r"_s, u"report"_s,
                                           {{"npc_sub_location_id", kGuide.toStdString()},
                                            {"dialogues", plainDialogues(Json::array(
                                                              {lineEntry({u"報告"_s})}))}})})}},
                {"progress", {progress(u"g"_s, u"accepted"_s)}}}
        << QStringList{} << QString() << QStringList{u"こんにちは"_s};
}

void TestQuestRules::npcDialogueChoice()
{
    QFETCH(QString, subLocation);
    QFETCH(Json, state);
    QFETCH(QStringList, handled);
    QFETCH(QString, serverSubLocation);
    // A null row stands for having no quest state at all, which is different from a state with
    // empty lists.
    const std::optional<QuestStateModel> quests = state.is_null() ? std::nullopt : stateOf(state);
    const QuestProgressRules rules(quests, {});
    const NPCModel npc = npcOf();
    // Lines are filled in only when the row names a place, so an empty place means no server
    // dialogue. The quest id is the same throughout.
    const ServerDialogue server{
        serverSubLocation.isEmpty() ? QStringList{} : QStringList{u"一"_s, u"二"_s}, u"q1"_s,
        serverSubLocation};
    const NpcDialogue dialogue(rules, npc, subLocation,
                               QSet<QString>(handled.begin(), handled.end()), server);
    QFETCH(QStringList, expected);
    QCOMPARE(dialogue.dialogue(), expected);

    // An NPC with nothing of its own and nothing to say says nothing.
    const NPCModel silent = npcOf(u"npc-1"_s, {});
    // Only rows that fell back to the greeting are checked again, because there the NPC's own
    // lines are the last source. Without them the result must be an empty list, not a made-up
    // line.
    if (!dialogue.hasServerDialogue() && expected == QStringList{u"こんにちは"_s}) {
        QCOMPARE(NpcDialogue(rules, silent, subLocation, {}, server).dialogue(), QStringList{});
    }
}

void TestQuestRules::dialogueSetChoice_data()
{
    QTest::addColumn<Json>("sets");
    QTest::addColumn<qint64>("fame");
    QTest::addColumn<QString>("expected");  // the set id, "" for none

    // The id doubles as the spoken line. No npc_id is set, so whichever set is chosen has
    // something to say to every NPC.
    const auto set = [](const QString &id, const Json &condition) {
        return Json{
            {"id", id.toStdString()}, {"condition", condition}, {"lines", {lineEntry({id})}}};
    };
    const Json fameWindow = {{"fame_condition", {{"region_id", "west"}, {"minimum_fame", 100}}}};
    const Json region = {{"start_region_id", "west"}};
    // Fame 100 meets the minimum of 100, so the bound is inclusive. Both sets match, and the kind
    // of condition decides before list position or id, which would both favour a-region.
    QTest::newRow("fame shape before start region")
        << Json::array({set(u"a-region"_s, region), set(u"b-fame"_s, fameWindow)}) << qint64(100)
        << u"b-fame"_s;
    // One below the minimum drops the fame set, and the region set, which matches "west", takes
    // over.
    QTest::newRow("fame 99 misses the window")
        << Json::array({set(u"a-region"_s, region), set(u"b-fame"_s, fameWindow)}) << qint64(99)
        << u"a-region"_s;
    // Both match with the same kind of condition, so the id breaks the tie: m comes before z
    // although z is listed first.
    QTest::newRow("same shape: smaller id")
        << Json::array({set(u"z"_s, region), set(u"m"_s, region)}) << qint64(0) << u"m"_s;
    // a-none has the smaller id and the first position, but a set without a condition is used only
    // if no conditional set matches.
    QTest::newRow("none only as fallback")
        << Json::array({set(u"a-none"_s, "none"), set(u"b-region"_s, region)}) << qint64(0)
        << u"b-region"_s;
    QTest::newRow("fallback to none")
        << Json::array({set(u"a-none"_s, "none"), set(u"b-fame"_s, fameWindow)}) << qint64(0)
        << u"a-none"_s;
    // Fame 0 misses the window and "east" is not the state's start region. With no unconditional
    // set there is nothing to fall back on.
    QTest::newRow("nothing matches")
        << Json::array({set(u"b-fame"_s, fameWindow), set(u"c"_s, {{"start_region_id", "east"}})})
        << qint64(0) << QString();
}

void TestQuestRules::dialogueSetChoice()
{
    QFETCH(Json, sets);
    QFETCH(qint64, fame);
    // The state always starts in "west", and the row's fame is recorded for that region, the one
    // the fame window asks about.
    const auto state =
        stateOf({{"start_region_id", "west"}, {"fame", {{{"region_id", "west"}, {"fame", fame}}}}});
    // The dialogues come as an array of sets here, while plainDialogues() builds an object; the
    // same parser has to take both shapes.
    const std::optional<QuestObjectiveDialoguesModel> dialogues =
        QuestObjectiveDialoguesModel::fromJson(sets);
    const std::optional<QuestDialogueSetModel> chosen = selectedQuestDialogueSet(dialogues, state);
    QFETCH(QString, expected);
    QCOMPARE(chosen ? chosen->id : QString(), expected);
    // Every set speaks to any NPC, so having dialogue for npc-1 must coincide with a set being
    // chosen at all.
    QCOMPARE(hasQuestDialogueForNpc(dialogues, state, u"npc-1"_s), !expected.isEmpty());
    QVERIFY(!selectedQuestDialogueSet(std::nullopt, state));
}

void TestQuestRules::phaseKey()
{
    const Json q1 = quest(
        u"q1"_s, {objective(u"o1"_s, u"kill_monster"_s),
                  objective(u"o2"_s, u"report"_s,
                            {{"dialogues",
                              Json::array({{{"id", "s1"},
                                            {"condition", Json::object()},
                                            {"lines", {lineEntry({u"報告"_s}, u"npc-1"_s)}}}})}})});
    // Speaks to npc-9 only. It must leave no trace in the key, or the dialogue of npc-1 would
    // count as changed through a quest it has no part in.
    const Json other = quest(
        u"q2"_s, {objective(u"o"_s, u"report"_s,
                            {{"dialogues",
                              plainDialogues(Json::array({lineEntry({u"他"_s}, u"npc-9"_s)}))}})});
    auto state =
        stateOf({{"definitions", {q1, other}}, {"progress", {progress(u"q1"_s, u"accepted"_s)}}});
    const NPCModel npc = npcOf();
    {
        // The inner block ends these rules before state is replaced below, so the later checks
        // need rules built on the new state.
        const QuestProgressRules rules(state, {});
        // The key joins the quest id, the phase, the objective, the dialogue set, the phase again
        // and a number. o2 is named although o1 is open, since o2 has no prerequisites.
        QCOMPARE(NpcDialogue(rules, npc, kHere).phaseKey(), u"q1:before:o2:s1:before:0"_s);
        // Without a place there is no phase to follow, so the key is empty.
        QCOMPARE(NpcDialogue(rules, npc, QString()).phaseKey(), QString());
    }
    state = stateOf(
        {{"definitions", {q1, other}},
         {"progress", {progress(u"q1"_s, u"completed"_s, {{"objective_counts", {{"o2", 1}}}})}}});
    const QuestProgressRules rules(state, {});
    // Completing the quest and counting o2 once changes both phase parts to "after" and the last
    // number from 0 to 1. Code that compares keys can therefore see the step from report to after
    // lines.
    QCOMPARE(NpcDialogue(rules, npc, kHere).phaseKey(), u"q1:after:o2:s1:after:1"_s);
    const std::optional<QuestStateModel> none;
    QCOMPARE(NpcDialogue(QuestProgressRules(none, {}), npc, kHere).phaseKey(), QString());
}

void TestQuestRules::questInteraction_data()
{
    QTest::addColumn<QString>("subLocation");
    QTest::addColumn<Json>("state");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("reportQuest");  // acceptedQuestToReport
    QTest::addColumn<QString>("offer");        // firstOffer

    const Json offered = {{"npc_sub_location_id", kHere.toStdString()},
                          {"available", {innQuest()}}};
    QTest::newRow("offer here") << kHere << offered << true << QString() << u"q1"_s;
    QTest::newRow("offer elsewhere") << u"sl-other"_s << offered << false << QString() << QString();
    // None of the 3 kills is done, yet the quest is returned: acceptedQuestToReport finds the
    // quest that reports at this place, not one that is ready to complete.
    QTest::newRow("accepted, reported here")
        << kHere
        << Json{{"definitions", {innQuest()}}, {"progress", {progress(u"q1"_s, u"accepted"_s)}}}
        << true << u"q1"_s << QString();
    QTest::newRow("completed, not repeatable")
        << kHere
        << Json{{"definitions", {innQuest()}}, {"progress", {progress(u"q1"_s, u"completed"_s)}}}
        << false << QString() << QString();
    // The quest is given and reported at sl-far, so its only tie to kHere is the talk step.
    const Json talk =
        quest(u"t"_s,
              {objective(u"talk"_s, u"talk_npc"_s,
                         {{"npc_sub_location_id", kHere.toStdString()}, {"set_flags", {"met"}}})},
              {{"npc_sub_location_id", "sl-far"}, {"report_npc_sub_location_id", "sl-far"}});
    // q2 alone would be returned as the quest to report, as in the row for an accepted quest
    // above. The pending talk goes first, so there is an interaction but neither a report nor an
    // offer.
    QTest::newRow("pending talk here")
        << kHere
        << Json{{"definitions", {talk, innQuest(u"q2"_s)}},
                {"progress", {progress(u"t"_s, u"accepted"_s), progress(u"q2"_s, u"accepted"_s)}}}
        << true << QString() << QString();
    // q1 is offered at the same place, but firstOffer stays empty as long as q0 has its report
    // here, so the two results never compete.
    QTest::newRow("report here beats an offer here")
        << kHere
        << Json{{"npc_sub_location_id", kHere.toStdString()},
                {"definitions", {innQuest(u"q0"_s)}},
                {"available", {innQuest()}},
                {"progress", {progress(u"q0"_s, u"accepted"_s)}}}
        << true << u"q0"_s << QString();
}

void TestQuestRules::questInteraction()
{
    QFETCH(QString, subLocation);
    QFETCH(Json, state);
    const auto quests = stateOf(state);
    const QuestProgressRules rules(quests, {});
    const NPCModel npc = npcOf();
    const NpcDialogue dialogue(rules, npc, subLocation);
    QFETCH(bool, expected);
    QFETCH(QString, reportQuest);
    QFETCH(QString, offer);
    QCOMPARE(dialogue.hasQuestInteraction(), expected);
    const std::optional<QuestDefinitionModel> report = dialogue.acceptedQuestToReport();
    QCOMPARE(report ? report->id : QString(), reportQuest);
    const std::optional<QuestDefinitionModel> first = dialogue.firstOffer();
    QCOMPARE(first ? first->id : QString(), offer);
}

void TestQuestRules::boardEntries()
{
    // A quest given in one room, with no objectives. It names no report place of its own, unlike
    // reported-far below.
    const auto at = [](const QString &id, qint64 serial, const QString &room) {
        return quest(id, Json::array(),
                     {{"serial_number", serial}, {"npc_sub_location_id", room.toStdString()}});
    };
    // Each quest tests one rule. Left out are offer-b (already answered), elsewhere-offer and
    // reported-far (other rooms), finished (no longer accepted) and "unknown", which has progress
    // but no definition and must be skipped without harm.
    const auto state = stateOf(
        {{"npc_sub_location_id", kGuide.toStdString()},
         {"available",
          {at(u"offer-b"_s, 0, kGuide), at(u"serial-2"_s, 2, kGuide), at(u"offer-a"_s, 0, kGuide),
           at(u"both"_s, 0, kGuide), at(u"elsewhere-offer"_s, 0, u"sl-x"_s)}},
         {"definitions",
          {at(u"serial-1"_s, 1, kGuide), at(u"both"_s, 0, kGuide),
           quest(u"reported-far"_s, Json::array(),
                 {{"npc_sub_location_id", kGuide.toStdString()},
                  {"report_npc_sub_location_id", "sl-x"}}),
           at(u"finished"_s, 3, kGuide)}},
         {"progress",
          {progress(u"serial-1"_s, u"accepted"_s), progress(u"both"_s, u"accepted"_s),
           progress(u"reported-far"_s, u"accepted"_s), progress(u"finished"_s, u"completed"_s),
           progress(u"unknown"_s, u"accepted"_s)}}});
    const QuestProgressRules rules(state, {});
    const NPCModel npc = npcOf();
    QStringList order;
    QList<bool> accepted;
    for (const QuestBoardEntry &entry :
         NpcDialogue(rules, npc, kGuide, {u"offer-b"_s}).boardEntries()) {
        order << entry.quest.id;
        accepted << entry.accepted;
    }
    // Positive serial numbers come first in rising order, 1 then 2, whether accepted or offered.
    // Quests with serial 0 follow, sorted by id, so "both" stands before "offer-a" although it is
    // listed after it.
    QCOMPARE(order, (QStringList{u"serial-1"_s, u"serial-2"_s, u"both"_s, u"offer-a"_s}));
    // "both" is offered and accepted at once. It gets a single entry, and that entry is the offer,
    // hence false in third place.
    QCOMPARE(accepted, (QList<bool>{true, false, false, false}));
    // No quest state: an empty board.
    const std::optional<QuestStateModel> none;
    QVERIFY(NpcDialogue(QuestProgressRules(none, {}), npc, kGuide).boardEntries().isEmpty());
}

void TestQuestRules::resolveDialogueLine()
{
    // The placeholder occurs twice, so replacing only the first would fail.
    const QString line = u"{{character_name}}さん、{{character_name}}！"_s;
    // The home:: prefix is needed: inside this class the plain name means the test slot, which
    // hides the free function.
    QCOMPARE(home::resolveDialogueLine(line, u"ミナ"_s), u"ミナさん、ミナ！"_s);
    // Without a name the placeholders are removed, not left visible, and the text around them
    // stays.
    QCOMPARE(home::resolveDialogueLine(line, std::nullopt), u"さん、！"_s);
}

void TestQuestRules::dialogueMemoryFollowsTheSession()
{
    GameScreenFixture f;
    f.feedLocation();
    const Json npc = {{"id", "npc-1"}, {"name", "宿の主人"}, {"dialogue", {"こんにちは"}}};
    f.enterSubLocation(kHere, u"inn"_s, {{"npc", npc}});
    DialogueMemory memory;
    // A fresh memory has not seen this place yet, so the first sync reports a change. The second
    // finds the session as it was left and must report none, or callers would keep resetting the
    // dialogue.
    QVERIFY(syncDialogueMemory(memory, f.client()));
    QVERIFY(!syncDialogueMemory(memory, f.client()));

    // A phase change (a quest offered) resets the line and the answered offers.
    memory.lineIndex = 3;
    // The fields are filled by hand as if a conversation had taken place, so that each reset below
    // has something to clear.
    memory.handledOfferIds = {u"q1"_s};
    memory.lastTalkSubLocationId = kHere;
    memory.lastTalkQuestId = u"q1"_s;
    memory.rememberedLine = u"またね"_s;
    memory.boardReturnQuestId = u"q1"_s;
    f.feedQuests({{"npc_sub_location_id", kHere.toStdString()}, {"available", {innQuest()}}});
    QVERIFY(syncDialogueMemory(memory, f.client()));
    QCOMPARE(memory.lineIndex, 0);
    QVERIFY(memory.handledOfferIds.isEmpty());
    // Outside a guide room the board-return quest is forgotten; the last talk stays here.
    QVERIFY(!memory.boardReturnQuestId);
    // Lines from the last talk at this place outlive a mere phase change; it takes new server
    // lines or another place to drop them.
    QCOMPARE(memory.rememberedLine, u"またね"_s);

    // A server dialogue forgets the remembered line and moves the key with its counter.
    f.feed(u"quest.updated"_s, {{"dialogue", {"ありがとう"}},
                                {"quest_id", "q1"},
                                {"sub_location_id", kHere.toStdString()}});
    // Moved off 0 again, since the previous sync had already reset it and the check below would
    // otherwise prove nothing.
    memory.lineIndex = 1;
    QVERIFY(syncDialogueMemory(memory, f.client()));
    QVERIFY(!memory.rememberedLine);
    QCOMPARE(memory.lineIndex, 0);

    // Leaving forgets the last interaction.
    f.enterSubLocation(u"sl-other"_s, u"inn"_s, {{"npc", npc}});
    // The same NPC is fed for the new place, so the reset can come only from the place itself,
    // which no longer matches the last talk at kHere.
    QVERIFY(syncDialogueMemory(memory, f.client()));
    QVERIFY(!memory.lastTalkSubLocationId);
    QVERIFY(!memory.lastTalkQuestId);
}

// Provides main() and runs the slots. The .moc include after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestQuestRules)
#include "tst_quest_rules.moc"
