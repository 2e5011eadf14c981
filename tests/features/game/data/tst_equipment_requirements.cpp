/*
 * Checks two things about equipment requirements: how an element word is brought to a normal form,
 * and how the six numeric requirements are read from JSON. The element test is driven by rows,
 * while the reading tests parse literals and compare the resulting fields. A small local type
 * stands in for a larger record that holds the requirements as a nested object.
 */
#include "features/game/data/equipment_requirements.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestEquipmentRequirements : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalizeElement_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("capitals and spaces") << u"  FIRE "_s << u"fire"_s;
        QTest::newRow("capital W") << u"Water"_s << u"water"_s;
        QTest::newRow("earth") << u"earth"_s << u"earth"_s;
        // U+3000 is not an ASCII space, so trimming has to know Unicode white space for this row
        // to pass.
        QTest::newRow("wind after ideographic space") << u"\u3000wind"_s << u"wind"_s;
        QTest::newRow("other word") << u"light"_s << u"none"_s;
        QTest::newRow("empty") << QString() << u"none"_s;
        QTest::newRow("none stays") << u"NONE"_s << u"none"_s;
    }

    void normalizeElement()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // The leading :: is needed: inside the class the plain name finds this test method and not
        // the free function.
        QCOMPARE(::normalizeElement(input), expected);
    }

    void readsEveryRequirement()
    {
        const auto r = EquipmentRequirementsModel::fromJson(*parseJson(
            R"({"strength":1,"agility":2,"intelligence":3,"dexterity":4,"battle_level":5,"craft_level":6})"));
        // Six different numbers are used so that two swapped keys would change the list and fail.
        QCOMPARE((QList<qint64>{r.strength, r.agility, r.intelligence, r.dexterity, r.battleLevel,
                                r.craftLevel}),
                 (QList<qint64>{1, 2, 3, 4, 5, 6}));
    }

    void missingRequirementsAreZeroAndRealsFail()
    {
        struct Holder
        {
            EquipmentRequirementsModel requirements;
            static Holder fromJson(const Json &o)
            {
                return {reader::nestedOrEmpty<EquipmentRequirementsModel>(o, "requirements")};
            }
        };
        const Holder empty = Holder::fromJson(Json::object());
        // With no "requirements" key the nested read still gives a model, its numbers at zero.
        QCOMPARE(empty.requirements.strength + empty.requirements.craftLevel, qint64(0));
        // 3.0 is a real in JSON, and the failure inside the nested object must pass out through
        // nestedOrEmpty.
        QVERIFY_THROWS_EXCEPTION(
            ReadFailure, Holder::fromJson(*parseJson(R"({"requirements":{"strength":3.0}})")));
    }
};

QTEST_GUILESS_MAIN(TestEquipmentRequirements)
#include "tst_equipment_requirements.moc"
