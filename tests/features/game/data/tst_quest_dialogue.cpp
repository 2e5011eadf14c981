/*
 * Checks which dialogue set is chosen for a player from held titles, fame per region and the
 * quest's start region, and how such sets are read from JSON. The selection rows send JSON text
 * through dialogues() and compare the id that selectFor returns. Together they fix an order of
 * preference, with the smaller id deciding between equals. The other tests look at the parsed
 * values directly, or use readRecord to tell readable from unreadable JSON.
 */
#include "features/game/data/quest_dialogue.h"

#include "support/read_record.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "north=15,south=3" as a fame map.
QMap<QString, qint64> fameMap(const QString &text)
{
    // Each entry needs a "=", as both halves are taken by index. A half that is no number would
    // count as 0.
    QMap<QString, qint64> fame;
    // Skipping empty parts makes an empty text give an empty map. Without it the split would yield
    // one empty entry, which has no second half to read.
    for (const QString &entry : text.split(u',', Qt::SkipEmptyParts)) {
        const QStringList pair = entry.split(u'=');
        fame.insert(pair.at(0), pair.at(1).toLongLong());
    }
    return fame;
}

// The parse result is dereferenced unchecked, so pass only well-formed JSON. Tests that expect a
// failed read use readRecord instead.
QuestObjectiveDialoguesModel dialogues(const QByteArray &text)
{
    return QuestObjectiveDialoguesModel::fromJson(*parseJson(text.toStdString()));
}

}  // namespace

// The _data slots fill the tables, and the slots of the same name without that ending run once per
// row.
class TestQuestDialogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The chosen set's id for a player; "" when nothing is chosen.
    void selectFor_data()
    {
        QTest::addColumn<QByteArray>("sets");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("fame");
        QTest::addColumn<QString>("startRegion");
        QTest::addColumn<QString>("expected");

        const QStringList none;
        // An empty object still yields a set, the one with the id "legacy"; so does the bare
        // number in the next row.
        QTest::newRow("no sets and no lines: legacy")
            << QByteArray("{}") << none << QString() << QString() << u"legacy"_s;
        QTest::newRow("neither list nor object: legacy")
            << QByteArray("7") << none << QString() << QString() << u"legacy"_s;
        // Set b wins on its matching region although a has the smaller id, so rank is settled
        // before ids are compared.
        QTest::newRow("start region before no condition")
            << QByteArray(R"([{"id":"b","condition":{"start_region_id":"north"}},{"id":"a"}])")
            << none << QString() << u"north"_s << u"b"_s;
        QTest::newRow("unmatched start region falls to no condition")
            << QByteArray(R"([{"id":"b","condition":{"start_region_id":"north"}},{"id":"a"}])")
            << none << QString() << u"south"_s << u"a"_s;

        // Shared by the rows below. Starting in north with fame 15, both sets match and the fame
        // set a is chosen; at 25 the fame is above 20, which leaves b. The boundary rows start in
        // "x" so that only the fame set can match.
        const QByteArray fameOrRegion =
            R"([{"id":"b","condition":{"start_region_id":"north"}},
                {"id":"a","condition":{"fame_condition":{"region_id":"north","minimum_fame":10,"maximum_fame":20}}}])";
        QTest::newRow("fame in range before start region")
            << fameOrRegion << none << u"north=15"_s << u"north"_s << u"a"_s;
        QTest::newRow("fame above range gives start region")
            << fameOrRegion << none << u"north=25"_s << u"north"_s << u"b"_s;
        QTest::newRow("maximum is inclusive")
            << fameOrRegion << none << u"north=20"_s << u"x"_s << u"a"_s;
        QTest::newRow("minimum is inclusive")
            << fameOrRegion << none << u"north=10"_s << u"x"_s << u"a"_s;
        // Fame is looked up for north only, so the 15 in south does not help, and region "x" rules
        // out b.
        QTest::newRow("fame in another region does not count")
            << fameOrRegion << none << u"south=15"_s << u"x"_s << QString();

        // With no entry for north the fame is 0, which is below the minimum of 1.
        QTest::newRow("missing region counts as zero") << QByteArray(
            R"([{"id":"a","condition":{"fame_condition":{"region_id":"north","minimum_fame":1}}}])")
                                                       << none << QString() << QString()
                                                       << QString();
        // A fame condition without limits holds even with an empty fame map, so both sets match.
        // The one with the extra region condition wins, although z sorts after a.
        QTest::newRow("fame and region beat fame only, whatever the ids")
            << QByteArray(R"([{"id":"a","condition":{"fame_condition":{"region_id":"r"}}},
                             {"id":"z","condition":{"start_region_id":"r","fame_condition":{"region_id":"r"}}}])")
            << none << QString() << u"r"_s << u"z"_s;
        // Ids are compared as text, not as numbers: "1" sorts before "9", so "10" comes before
        // "9".
        QTest::newRow("smaller id by code units wins") << QByteArray(R"([{"id":"9"},{"id":"10"}])")
                                                       << none << QString() << QString() << u"10"_s;
        QTest::newRow("none set is the fallback") << QByteArray(
            R"([{"id":"b","condition":{"start_region_id":"north"}},{"id":"a","condition":"none"}])")
                                                  << none << QString() << u"south"_s << u"a"_s;
        // The smaller id a does not help here: a set marked "none" is used only when no other set
        // matches.
        QTest::newRow("none set is passed over while another matches") << QByteArray(
            R"([{"id":"a","condition":"none"},{"id":"b","condition":{"start_region_id":"north"}}])")
                                                                       << none << QString()
                                                                       << u"north"_s << u"b"_s;
        QTest::newRow("without a fallback nothing is chosen")
            << QByteArray(R"([{"id":"b","condition":{"start_region_id":"north"}}])") << none
            << QString() << u"south"_s << QString();
        // A JSON null is not the same as a missing key: b counts as having a fame condition that
        // holds, and so outranks the matching region of a.
        QTest::newRow("null fame condition always holds and ranks first")
            << QByteArray(R"([{"id":"a","condition":{"start_region_id":"r"}},
                             {"id":"b","condition":{"fame_condition":null}}])")
            << none << QString() << u"r"_s << u"b"_s;
        // Compare the row above: the text "none" takes the fame condition away, so b no longer
        // outranks the region match.
        QTest::newRow("none fame condition counts as no fame condition")
            << QByteArray(R"([{"id":"a","condition":{"start_region_id":"r"}},
                             {"id":"b","condition":{"fame_condition":"none"}}])")
            << none << QString() << u"r"_s << u"a"_s;
        // Starting in the excluded region rules the set out, and because its condition is not
        // empty it cannot step in as the fallback either.
        QTest::newRow("excluded region neither matches nor is empty")
            << QByteArray(R"([{"id":"a","condition":{"excluded_start_region_id":"north"}}])")
            << none << QString() << u"north"_s << QString();
        QTest::newRow("excluded region matches another region")
            << QByteArray(R"([{"id":"a","condition":{"excluded_start_region_id":"north"}}])")
            << none << QString() << u"south"_s << u"a"_s;
        QTest::newRow("required title not held")
            << QByteArray(R"([{"id":"a","condition":{"required_title_id":"hero"}},{"id":"b"}])")
            << none << QString() << QString() << u"b"_s;
        // The same sets as in the row before; holding the title lifts a above the set without a
        // condition.
        QTest::newRow("required title held")
            << QByteArray(R"([{"id":"a","condition":{"required_title_id":"hero"}},{"id":"b"}])")
            << QStringList{u"hero"_s} << QString() << QString() << u"a"_s;
        // An empty start region and no titles stand for a player without quest state, and neither
        // set may then serve as a fallback.
        QTest::newRow("no quest state: region and title sets never match")
            << QByteArray(R"([{"id":"a","condition":{"start_region_id":"r"}},
                             {"id":"b","condition":{"required_title_id":"t"}}])")
            << none << QString() << QString() << QString();
        // The number 5 is read as an empty condition, so a is chosen for any region, and the stray
        // text among the sets is skipped.
        QTest::newRow("condition of another kind is empty")
            << QByteArray(R"([{"id":"a","condition":5},"stray"])") << none << QString() << u"r"_s
            << u"a"_s;
    }

    void selectFor()
    {
        QFETCH(QByteArray, sets);
        QFETCH(QStringList, titles);
        QFETCH(QString, fame);
        QFETCH(QString, startRegion);
        QFETCH(QString, expected);
        // The titles become a set and the fame text a map, the forms selectFor takes.
        const auto chosen = dialogues(sets).selectFor(QSet<QString>(titles.begin(), titles.end()),
                                                      fameMap(fame), startRegion);
        // Nothing chosen shows as an empty id, so sets in the rows need non-empty ids to be told
        // apart from it.
        QCOMPARE(chosen ? chosen->id : QString(), expected);
    }

    void legacySetCarriesThePlainLines()
    {
        const auto model = dialogues(R"({
            "lines": [{"npc_id": "gord", "lines": ["よく来たな", 1, "頼みがある"]}, "stray"],
            "after_lines": [{"lines": ["頼んだぞ"]}],
            "accept_lines": [{"npc_id": "gord", "lines": ["助かる"]}],
            "decline_lines": [{"lines": ["そうか"]}]})");
        // The plain lines add nothing to the sets; the legacy set appears only through selectFor.
        QVERIFY(model.sets.isEmpty());
        const auto chosen = model.selectFor({}, {}, QString());
        QVERIFY(chosen);
        QCOMPARE(chosen->id, u"legacy"_s);
        QVERIFY(chosen->condition.isEmpty());
        QCOMPARE(chosen->lines.size(), 1);
        QCOMPARE(chosen->lines.at(0).npcId, u"gord"_s);
        // The number between the two texts is skipped, and the order of the rest is kept.
        QCOMPARE(chosen->lines.at(0).lines, QStringList({u"よく来たな"_s, u"頼みがある"_s}));
        QCOMPARE(chosen->afterLines.at(0).lines, QStringList{u"頼んだぞ"_s});
        QCOMPARE(chosen->acceptLines.at(0).lines, QStringList{u"助かる"_s});
        QCOMPARE(chosen->declineLines.at(0).lines, QStringList{u"そうか"_s});
    }

    void readingConditions()
    {
        const auto model = dialogues(R"([{"id": "a", "condition": {"start_region_id": "north",
            "fame_condition": {"region_id": "north", "minimum_fame": 2.9}},
            "accept_lines": [{"lines": ["よし"]}]}])");
        QCOMPARE(model.sets.size(), 1);
        const QuestDialogueConditionModel &condition = model.sets.at(0).condition;
        QCOMPARE(condition.startRegionId, u"north"_s);
        QVERIFY(condition.fameCondition);
        // The fraction is cut, so 2.9 gives 2. The missing maximum stays unset instead of becoming
        // 0, which would be a real limit.
        QCOMPARE(condition.fameCondition->minimumFame, std::optional<qint64>(2));
        QVERIFY(!condition.fameCondition->maximumFame);
        QVERIFY(!condition.isEmpty());
        QCOMPARE(model.sets.at(0).acceptLines.at(0).lines, QStringList{u"よし"_s});

        const auto none = QuestDialogueConditionModel::fromJson(Json("none"));
        QVERIFY(none.isNone);
        QVERIFY(none.isEmpty());
        // A "none" condition is empty and yet never matches by itself here, which fits its role as
        // a mere fallback in the selection rows.
        QVERIFY(!none.matches({}, {}, QString()));
        QVERIFY(QuestDialogueFameConditionModel::fromJson(Json("none")).isNone);
        // Only the text "none" sets the mark; another text does not.
        QVERIFY(!QuestDialogueConditionModel::fromJson(Json("other")).isNone);
    }

    // Inside an object, a key of the wrong kind fails the whole dialogue.
    void readability_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("set id is a number") << QByteArray(R"([{"id":1}])") << false;
        QTest::newRow("region is a number")
            << QByteArray(R"([{"condition":{"start_region_id":1}}])") << false;
        QTest::newRow("minimum fame is a text")
            << QByteArray(R"([{"condition":{"fame_condition":{"minimum_fame":"1"}}}])") << false;
        QTest::newRow("plain lines are an object") << QByteArray(R"({"lines":{}})") << false;
        QTest::newRow("npc lines are a text")
            << QByteArray(R"({"lines":[{"lines":"x"}]})") << false;
        // A fame condition of the wrong kind as a whole is tolerated, while a wrong value inside a
        // proper one, like the minimum above, fails the dialogue.
        QTest::newRow("fame condition is a list")
            << QByteArray(R"([{"condition":{"fame_condition":[]}}])") << true;
    }

    void readability()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, expected);
        // Compares only whether the read succeeded, not what was read.
        QCOMPARE(bool(readRecord<QuestObjectiveDialoguesModel>(text)), expected);
    }
};

// Runs with a QCoreApplication and no display. The moc include below belongs to the Q_OBJECT class
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestQuestDialogue)
#include "tst_quest_dialogue.moc"
