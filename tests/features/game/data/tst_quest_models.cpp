/*
 * Checks how quest records are read from JSON and what the lookups on a read state answer. Two
 * tests read the quest_state.json fixture through fromJson and compare its values. The others are
 * table-driven: a slot ending in _data fills rows of inline JSON, and the slot of the same name
 * runs once per row and hands the text to readRecord, whose result is tested before use or
 * dereferenced directly. Column names and types must agree between the two slots of a pair. No
 * state is carried from one test to the next, since each parses its own input.
 */
#include "features/game/data/quest_models.h"

#include "support/read_record.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestQuestModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected values mirror the fixture, so the two must be changed together. A failed
    // QCOMPARE or QVERIFY returns from the slot at once, which is why the size checks on available
    // and objectives stand before the at() calls: at() must not be given an index outside the
    // list.
    void fullState()
    {
        const auto state = QuestStateModel::fromJson(testDataJson(u"quest_state.json"_s));
        QCOMPARE(state.available.size(), 1);
        // The reference points into state, which has to outlive it; the same holds for collect and
        // definition below.
        const QuestDefinitionModel &offer = state.available.at(0);
        QCOMPARE(offer.serialNumber, qint64(3));
        QCOMPARE(offer.npcSubLocationId, u"sl-smith"_s);
        QCOMPARE(offer.reportNpcSubLocationId, u"sl-guild"_s);
        QVERIFY(offer.canDecline);
        QVERIFY(!offer.repeatable);
        QCOMPARE(offer.reward.silver, qint64(120));
        QCOMPARE(offer.reward.battleExperience, qint64(50));
        QCOMPARE(offer.reward.items.at(0).quantity, qint64(2));
        QCOMPARE(offer.reward.titleIds, QStringList{u"miner"_s});

        // Objectives are picked by position from here on, so reordering them in the fixture breaks
        // the checks on entries 0, 3 and 4.
        QCOMPARE(offer.objectives.size(), 5);
        const QuestObjectiveModel &collect = offer.objectives.at(3);
        QCOMPARE(collect.requiredCount, qint64(2));
        QCOMPARE(collect.deliverItems.at(0).itemId, u"iron-ore"_s);
        QCOMPARE(collect.deliverItems.at(1).itemId, u"coal"_s);
        QCOMPARE(collect.actions.at(0).type, u"grant_item"_s);
        // dialogues may be unset, as entry 4 shows, so it is verified before the next line reaches
        // through it.
        QVERIFY(collect.dialogues);
        // The name lines occurs twice because each set holds line entries, and each of those holds
        // its own list of texts.
        QCOMPARE(collect.dialogues->sets.at(0).lines.at(0).lines, QStringList{u"頼んだぞ"_s});
        QVERIFY(!offer.objectives.at(4).dialogues);
        QCOMPARE(offer.objectives.at(0).requiredCount, qint64(1));

        // This entry has the opposite flags from the offer, repeatable but not declinable, so
        // between them the two records cover both values of each flag.
        const QuestDefinitionModel &definition = state.definitions.at(0);
        QVERIFY(definition.npcSubLocationId.isEmpty());
        QVERIFY(definition.repeatable);
        QVERIFY(!definition.canDecline);
        QCOMPARE(definition.requiredFame, qint64(10));
        QCOMPARE(definition.reward.silver, qint64(0));

        QCOMPARE(state.currentFame, qint64(42));
        QCOMPARE(state.currentRank, qint64(3));
        QCOMPARE(state.fame.size(), 1);
        QCOMPARE(state.rankings.size(), 1);
        QCOMPARE(state.rankings.at(0).displayName, u"ミナ"_s);
        QVERIFY(state.rankings.at(0).isOnline);
        QVERIFY(!state.rankings.at(0).characterProfile);
        // The state has a place id of its own beside the one in each quest; here both happen to be
        // sl-smith.
        QCOMPARE(state.npcSubLocationId, u"sl-smith"_s);
        QCOMPARE(state.startRegionId, u"elte-region"_s);
    }

    // Looks records up by id, for ids that match and ids that do not. A miss gives an unset result
    // from definitionFor and progressFor, but a text from titleNameFor.
    void lookups()
    {
        const auto state = QuestStateModel::fromJson(testDataJson(u"quest_state.json"_s));
        // definitions are searched before available.
        QCOMPARE(state.definitionFor(u"q-ore"_s)->name, u"鉱石集め（定義）"_s);
        // An unknown id gives nothing rather than a default record, so callers have to test the
        // result before using it.
        QVERIFY(!state.definitionFor(u"q-none"_s));

        const auto progress = state.progressFor(u"q-ore"_s);
        QVERIFY(progress);
        QCOMPARE(progress->countFor(u"o4"_s), qint64(1));
        // countFor gives a plain number and no unset state: o1 and o9 both answer 0, while o4 in
        // the same record answers 1.
        QCOMPARE(progress->countFor(u"o1"_s), qint64(0));
        QCOMPARE(progress->countFor(u"o9"_s), qint64(0));
        QVERIFY(!state.progressFor(u"q-none"_s));

        QCOMPARE(state.titleNameFor(u"hero"_s), u"真の勇者"_s);
        QCOMPARE(state.titleNameFor(u"miner"_s), u"鉱夫"_s);
        // An id without a known title comes back as it is, so the caller still has a text to show.
        QCOMPARE(state.titleNameFor(u"unknown"_s), u"unknown"_s);
        // The shown title is named from the held titles only.
        QCOMPARE(state.selectedTitleName(), u"勇者"_s);
    }

    // The rows use the same title, id a and name A, and change just where it is listed and whether
    // it is selected.
    void selectedTitleName_data()
    {
        // Columns have to be declared before the first row, and each row must stream its values in
        // this order with exactly these types; hence the _s literals and QString() instead of
        // plain character strings.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("held") << QByteArray(
            R"({"titles":[{"id":"a","name":"A"}],"selected_title_id":"a"})")
                              << u"A"_s;
        // The selected id matches a definition but no held title. The answer is empty: neither the
        // name A nor the id a is used in its place, unlike titleNameFor.
        QTest::newRow("only in definitions") << QByteArray(
            R"({"title_definitions":[{"id":"a","name":"A"}],"selected_title_id":"a"})")
                                             << QString();
        // Holding a title is not enough: with no selected id the held title is not picked as a
        // fallback.
        QTest::newRow("none selected")
            << QByteArray(R"({"titles":[{"id":"a","name":"A"}]})") << QString();
    }

    void selectedTitleName()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        // The result is dereferenced without a check, so each row added above must hold a text
        // that reads as a state.
        QCOMPARE(readRecord<QuestStateModel>(text)->selectedTitleName(), expected);
    }

    // Where a quest is given and reported, when the definition does not say.
    void npcSubLocations_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("npc");
        QTest::addColumn<QString>("report");

        // The type decides, not the position: the talk_npc objective comes first with inn, yet
        // smith is taken from the accept one. No objective has type report, so that place stays
        // empty.
        QTest::newRow("accept objective, not talk")
            << QByteArray(R"({"objectives":[{"type":"talk_npc","npc_sub_location_id":"inn"},
                                             {"type":"accept","npc_sub_location_id":"smith"}]})")
            << u"smith"_s << QString();
        // An accept objective with an empty or missing place does not end the search. The first
        // two are skipped and the third gives guild, while the report place is derived separately
        // and gives hall.
        QTest::newRow("empty accept objective passed over")
            << QByteArray(R"({"objectives":[{"type":"accept","npc_sub_location_id":""},
                                             {"type":"accept"},
                                             {"type":"accept","npc_sub_location_id":"guild"},
                                             {"type":"report","npc_sub_location_id":"hall"}]})")
            << u"guild"_s << u"hall"_s;
        // A key that is present with an empty text counts as said, so smith and hall are ignored
        // and both places stay empty.
        QTest::newRow("explicit empty stays empty")
            << QByteArray(R"({"npc_sub_location_id":"","report_npc_sub_location_id":"",
                              "objectives":[{"type":"accept","npc_sub_location_id":"smith"},
                                            {"type":"report","npc_sub_location_id":"hall"}]})")
            << QString() << QString();
        // Null counts as absent, in contrast to the empty text above, so the place is derived and
        // becomes smith.
        QTest::newRow("null is derived") << QByteArray(R"({"npc_sub_location_id":null,
                              "objectives":[{"type":"accept","npc_sub_location_id":"smith"}]})")
                                         << u"smith"_s << QString();
        // A given place beats the objectives: inn is kept although the accept objective says
        // smith.
        QTest::newRow("explicit wins")
            << QByteArray(R"({"npc_sub_location_id":"inn","report_npc_sub_location_id":"gate",
                              "objectives":[{"type":"accept","npc_sub_location_id":"smith"}]})")
            << u"inn"_s << u"gate"_s;
    }

    void npcSubLocations()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, npc);
        QFETCH(QString, report);
        const auto quest = readRecord<QuestDefinitionModel>(text);
        QVERIFY(quest);
        QCOMPARE(quest->npcSubLocationId, npc);
        QCOMPARE(quest->reportNpcSubLocationId, report);
    }

    // Silver is taken from the silver key, and from gold when silver is absent.
    void rewardMoney_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("silver");
        // Gold is carried over one to one, without conversion: 120 stays 120.
        QTest::newRow("gold only") << QByteArray(R"({"gold":120})") << qint64(120);
        // The fallback depends on silver being present, not on its being nonzero, so 0 is kept and
        // the gold of 120 is ignored.
        QTest::newRow("silver 0 wins") << QByteArray(R"({"silver":0,"gold":120})") << qint64(0);
        QTest::newRow("silver cut toward zero") << QByteArray(R"({"silver":9.9})") << qint64(9);
        QTest::newRow("neither") << QByteArray("{}") << qint64(0);
    }

    void rewardMoney()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, silver);
        QCOMPARE(readRecord<QuestRewardModel>(text)->silver, silver);
    }

    // One bad entry fails the whole state; stray elements and values of the kinds read
    // leniently do not.
    void stateReadability_data()
    {
        // Rows come in contrasting pairs where they can, so that a row expecting true marks how
        // far the leniency goes and its neighbour marks where it stops.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("empty") << QByteArray("{}") << true;
        QTest::newRow("stray list elements")
            << QByteArray(R"({"available":[1],"progress":["x"],"titles":[null],"rankings":[true]})")
            << true;
        // A null count is tolerated, but the text "2" in the next row is not converted to a number
        // and fails the state.
        QTest::newRow("objective count null")
            << QByteArray(R"({"progress":[{"objective_counts":{"o1":null}}]})") << true;
        QTest::newRow("objective count is a text")
            << QByteArray(R"({"progress":[{"objective_counts":{"o1":"2"}}]})") << false;
        QTest::newRow("objective counts is a list")
            << QByteArray(R"({"progress":[{"objective_counts":[]}]})") << false;
        // For dates the type is checked and not the content: a number fails here, while the text
        // "soon" in the next row reads although it is no date.
        QTest::newRow("accepted_at is a number")
            << QByteArray(R"({"progress":[{"accepted_at":5}]})") << false;
        QTest::newRow("completed_at is no date")
            << QByteArray(R"({"progress":[{"completed_at":"soon"}]})") << true;
        QTest::newRow("definition region is a number")
            << QByteArray(R"({"definitions":[{"region_id":1}]})") << false;
        // The bad flag sits under available instead of definitions; both lists hold the same
        // record type, so the same checks apply.
        QTest::newRow("definition enabled is a text")
            << QByteArray(R"({"available":[{"enabled":"yes"}]})") << false;
        QTest::newRow("reward is a text")
            << QByteArray(R"({"definitions":[{"reward":"none"}]})") << false;
        // A value that is no list is tolerated for dialogues. Once it is a list its entries are
        // checked, so in the next row the numeric id fails the set, and with it the objective, the
        // definition and the state.
        QTest::newRow("objective dialogues is a number")
            << QByteArray(R"({"definitions":[{"objectives":[{"dialogues":5}]}]})") << true;
        QTest::newRow("objective dialogue set id is a number")
            << QByteArray(R"({"definitions":[{"objectives":[{"dialogues":[{"id":5}]}]}]})")
            << false;
        QTest::newRow("action flag key is a number")
            << QByteArray(R"({"definitions":[{"objectives":[{"actions":[{"flag_key":1}]}]}]})")
            << false;
        QTest::newRow("title required fame is a text")
            << QByteArray(R"({"titles":[{"required_fame":"1"}]})") << false;
        // A profile of the wrong type does not fail the ranking, whereas the number 1 for
        // is_online does: it is not taken as true.
        QTest::newRow("ranking profile is a text")
            << QByteArray(R"({"rankings":[{"character_profile":"x"}]})") << true;
        QTest::newRow("ranking online is a number")
            << QByteArray(R"({"rankings":[{"is_online":1}]})") << false;
        QTest::newRow("fame is an object") << QByteArray(R"({"fame":{}})") << false;
        QTest::newRow("current fame is a text") << QByteArray(R"({"current_fame":"3"})") << false;
    }

    void stateReadability()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        // The cast gives both sides the type bool, as QCOMPARE needs. Just readability is judged
        // here; the values read are left to the tests above.
        QCOMPARE(bool(readRecord<QuestStateModel>(text)), expected);
    }
};

// Runs the tests on a core application, so no display is needed. The moc include after it is
// required because the class with Q_OBJECT is defined in a source file rather than a header.
QTEST_GUILESS_MAIN(TestQuestModels)
#include "tst_quest_models.moc"
