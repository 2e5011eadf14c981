/*
 * Pins how a character is read from JSON and how its copying updates behave. Helpers wrap a
 * fragment of JSON members in a record with the required keys, so a test spells out just the keys
 * it is about; one test reads a full record from the test data instead. The reading tests cover
 * defaults, derived values, fallback keys and input that must be refused. The update tests call a
 * `with...` method and check the returned copy, some of them also that the source kept its values.
 * The last tests check the free functions that validate and shorten names.
 */
#include "features/game/data/character_model.h"

#include "support/read_record.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A character object with its three required keys and `fields`.
Json characterJson(const QString &fields = {})
{
    // The comma is added only when `fields` has text, since a trailing comma is not valid JSON.
    // `fields` is therefore a run of members without braces or a leading comma, such as
    // `"cp":0,"gold":9`.
    const QString text = u"{\"id\":\"c\",\"player_id\":\"p\",\"name\":\"n\""_s
                         + (fields.isEmpty() ? u""_s : u","_s) + fields + u"}"_s;
    // The parse result is dereferenced straight away, so the fragment has to be well-formed JSON.
    // Records that must be refused go through readRecord in readFailures instead.
    return *parseJson(text.toStdString());
}

// For records that are expected to be readable: the model comes back directly, with no result to
// test for absence.
CharacterModel character(const QString &fields = {})
{
    return CharacterModel::fromJson(characterJson(fields));
}

// Members not set here keep the defaults of BattleLogicModel, so two sets made by this helper
// differ in id and name alone.
BattleLogicModel logic(const QString &id, const QString &name = {})
{
    BattleLogicModel l;
    l.logicId = id;
    l.name = name;
    return l;
}

// Keeps order and repeats, so comparing the result also shows where an entry was inserted and
// whether one was doubled.
QStringList logicIds(const QList<BattleLogicModel> &logics)
{
    QStringList ids;
    for (const BattleLogicModel &l : logics)
        ids.append(l.logicId);
    return ids;
}

// Comparing the dumped text instead of the object makes key order and number format part of the
// expectation.
QString dump(const Json &json)
{
    return QString::fromStdString(json.dump());
}

}  // namespace

// Qt Test calls the private slots in order of declaration. A slot with a `_data` partner runs once
// per row of that partner, and QFETCH finds a column by its name, so a renamed column has to be
// renamed in both slots.
class TestCharacterModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Reads a record with nothing but the required keys, so the values checked are what the reader
    // fills in for missing ones.
    void minimalCharacterDefaults()
    {
        const CharacterModel c = character();
        QCOMPARE(c.gender, u"male"_s);
        QCOMPARE(c.characterImageId, u"male-starter-warrior"_s);
        // The default image is a starter image, and such an image serves as its own icon instead
        // of having one derived from it; see iconDerivation_data.
        QCOMPARE(c.iconImageId, u"male-starter-warrior"_s);
        QCOMPARE(c.iconBackgroundColor, u"#263238"_s);
        QCOMPARE(c.comment, QString());
        // Levels start at 1, while the counters gathered in the next list start at 0.
        QCOMPARE(c.battleLevel, qint64(1));
        QCOMPARE(c.craftLevel, qint64(1));
        // One list gives one comparison for the whole group. A failure names the index of the
        // first difference, which is the position of the field in this list.
        const QList<qint64> zeros{c.battleExperience,
                                  c.craftExperience,
                                  c.availableStatPoints,
                                  c.silver,
                                  c.gold,
                                  c.poisonDamage,
                                  c.cp,
                                  c.maxCp,
                                  c.strength,
                                  c.agility,
                                  c.intelligence,
                                  c.dexterity,
                                  c.artisanTechnique,
                                  c.artisanStability,
                                  c.alchemyTechnique,
                                  c.workTechnique,
                                  c.workStability,
                                  c.alchemyStability,
                                  c.cookingTechnique,
                                  c.cookingStability,
                                  c.equipmentStats.cp,
                                  c.equipmentStats.weight,
                                  c.battleStats.cp,
                                  c.battleStats.weight,
                                  c.battleStats.delayMs};
        // The expected list takes its length from `zeros`, so a field added above needs no change
        // here.
        QCOMPARE(zeros, QList<qint64>(zeros.size(), 0));
        QVERIFY(c.equipment.isEmpty() && c.artisanEquipment.isEmpty()
                && c.learnedAbilities.isEmpty() && c.learnedRecipeIds.isEmpty()
                && c.collectionSkills.isEmpty() && c.unlockingSkills.isEmpty());
        QCOMPARE(c.locationId, QString());
        QVERIFY(c.isActive);

        // The default logic: always attack the current target.
        QCOMPARE(dump(c.battleLogic.toJson()),
                 u"{\"logic_id\":\"character\",\"name\":\"基本ロジック\",\"version\":1,\"rules\":["
                 "{\"enabled\":true,\"condition\":{\"type\":\"always\",\"value\":0},"
                 "\"action\":{\"action_id\":\"basic_attack\",\"action_name\":\"通常攻撃\","
                 "\"target_policy\":\"current_target\",\"power_rate\":100}}],"
                 "\"fallback_action\":{\"action_id\":\"basic_attack\",\"action_name\":\"通常攻撃\","
                 "\"target_policy\":\"current_target\",\"power_rate\":100}}"_s);
        // The rule has a target policy of its own, which stays empty. The `current_target` in the
        // text above stands inside the action.
        QCOMPARE(c.battleLogic.rules.constFirst().targetPolicy, QString());
        // An unset time is also left out of the dumped text above, which has no key for it.
        QVERIFY(!c.battleLogic.updatedAt);
        // Without a list in the record, the active set becomes the single listed entry, by the
        // same merge that logicMerge_data covers.
        QCOMPARE(logicIds(c.battleLogics), QStringList{u"character"_s});
    }

    // The expected values mirror character_full.json, so that record and this test have to change
    // together. The statistics tests read the same record.
    void fullCharacter()
    {
        const auto c = CharacterModel::fromJson(testDataJson(u"character_full.json"_s));
        QCOMPARE(c.name, u"アルト"_s);
        QCOMPARE(c.iconImageId, u"female-elder"_s);
        QCOMPARE(c.poisonDamage, qint64(3));
        QCOMPARE(c.equipment.size(), 3);
        QCOMPARE(c.equipment[0].slot, u"right_hand"_s);
        QCOMPARE(c.equipment[0].element, u"fire"_s);
        QCOMPARE(c.equipment[0].repairCount, qint64(2));
        QCOMPARE(c.artisanEquipment[2].artisanSlot, u"artisan_fishing_tool"_s);
        QCOMPARE(c.battleStats.weight, qint64(16));  // from the equipment statistics
        QCOMPARE(c.learnedAbilities.size(), 3);
        // The outer parentheses keep the macro from splitting the braced list at its comma.
        QCOMPARE(c.learnedRecipeIds, (QStringList{u"iron-sword"_s, u"potion"_s}));
        QCOMPARE(c.collectionSkills[0].level, qint64(2));
        // Technique 6 beside a work technique of 0 shows that the two fields are filled
        // separately; artisanFallbackKeys states which key fills which.
        QCOMPARE(c.artisanTechnique, qint64(6));
        QCOMPARE(c.artisanStability, qint64(2));
        QCOMPARE(c.workTechnique, qint64(0));
        QCOMPARE(c.workStability, qint64(2));
        QCOMPARE(c.locationId, u"elte-town"_s);

        QCOMPARE(c.battleLogic.logicId, u"aggressive"_s);
        QCOMPARE(c.battleLogic.rules[0].condition.type, u"self_cp"_s);
        // The listed entry with the active id stays as read.
        QCOMPARE(logicIds(c.battleLogics), (QStringList{u"character"_s, u"aggressive"_s}));
        QCOMPARE(c.battleLogics[1].name, u"攻撃重視（旧）"_s);

        // The rod at 10 % keeps 30 % of 40, plus the bonuses of dexterity 8 and intelligence 12.
        QCOMPARE(c.effectiveCollectionPowerFor(c.artisanEquipment[2]), qint64(12 + 1 + 2));
    }

    // A row spoils one member and leaves the rest readable, so a failing row points at the rule
    // for that member. Null counts as missing for a required key, as the `name null` row shows.
    void readFailures_data()
    {
        QTest::addColumn<QString>("object");
        QTest::newRow("no id") << u"{\"player_id\":\"p\",\"name\":\"n\"}"_s;
        QTest::newRow("no player id") << u"{\"id\":\"c\",\"name\":\"n\"}"_s;
        QTest::newRow("name null") << u"{\"id\":\"c\",\"player_id\":\"p\",\"name\":null}"_s;
        // Left open on purpose: a row adds its one member and the closing brace.
        const QString base = u"{\"id\":\"c\",\"player_id\":\"p\",\"name\":\"n\","_s;
        // An integer field refuses a real number even when it has no fraction. The poison damage
        // is more lenient and takes 2.9 as 2, see poisonOnlyWithCp_data.
        QTest::newRow("cp real") << base + u"\"cp\":3.0}"_s;
        QTest::newRow("is_active text") << base + u"\"is_active\":\"yes\"}"_s;
        QTest::newRow("equipment_stats list") << base + u"\"equipment_stats\":[]}"_s;
        QTest::newRow("battle_stats text") << base + u"\"battle_stats\":\"x\"}"_s;
        QTest::newRow("current_room text") << base + u"\"current_room\":\"town\"}"_s;
        // The list itself must be a list, but an entry in it that is not an object is skipped, as
        // `default active appended` in logicMerge_data shows.
        QTest::newRow("battle_logics text") << base + u"\"battle_logics\":\"x\"}"_s;
        QTest::newRow("equipment object") << base + u"\"equipment\":{}}"_s;
        // One unreadable piece makes the whole character unreadable; it is not dropped from the
        // list.
        QTest::newRow("piece without id") << base + u"\"equipment\":[{\"name\":\"x\"}]}"_s;
        // An active logic that is an object must be readable, here failing on a real version. One
        // that is text is replaced by the default, see `active as text is the default` in
        // logicMerge_data.
        QTest::newRow("unreadable active logic") << base + u"\"battle_logic\":{\"version\":2.0}}"_s;
        // The cp of 1 is what makes this fail: with cp 0 or no cp the poison text is not looked at
        // and the record is accepted.
        QTest::newRow("poison text with cp") << base + u"\"cp\":1,\"poison_damage\":\"2\"}"_s;
        // A number is refused, whereas null is treated like a missing icon and derived.
        QTest::newRow("icon number") << base + u"\"icon_image_id\":3}"_s;
    }

    void readFailures()
    {
        QFETCH(QString, object);
        // Reads from the raw text, so rows have to be well-formed JSON for the named member to be
        // the cause of the refusal.
        QVERIFY(!readRecord<CharacterModel>(object.toUtf8()));
    }

    // A missing icon is built as the gender, a hyphen and an age part found in the image id, with
    // `adult` when none is found. A starter image is used whole.
    void iconDerivation_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("icon");
        QTest::newRow("elder")
            << u"\"gender\":\"female\",\"character_image_id\":\"female-elder-mage\""_s
            << u"female-elder"_s;
        // Both age parts are present and `prime` wins, so the order of the checks matters. The
        // result starts with `male`, the default gender, although the image id starts with `x`:
        // the gender field decides, not the image id.
        QTest::newRow("prime before elder")
            << u"\"character_image_id\":\"x-prime-elder-y\""_s << u"male-prime"_s;
        QTest::newRow("middle") << u"\"character_image_id\":\"male-middle-knight\""_s
                                << u"male-middle"_s;
        QTest::newRow("starter is its own icon")
            << u"\"gender\":\"female\",\"character_image_id\":\"female-starter-mage\""_s
            << u"female-starter-mage"_s;
        QTest::newRow("no age part")
            << u"\"character_image_id\":\"male-knight\""_s << u"male-adult"_s;
        QTest::newRow("icon null is derived")
            << u"\"character_image_id\":\"male-knight\",\"icon_image_id\":null"_s
            << u"male-adult"_s;
        QTest::newRow("icon given") << u"\"icon_image_id\":\"face-9\""_s << u"face-9"_s;
        // An icon that is present as text is kept even when empty. Only a missing or null one is
        // derived.
        QTest::newRow("empty icon stays empty") << u"\"icon_image_id\":\"\""_s << QString();
    }

    void iconDerivation()
    {
        QFETCH(QString, fields);
        QFETCH(QString, icon);
        QCOMPARE(character(fields).iconImageId, icon);
    }

    // Poison is read when the cp of the same record is above 0 and is 0 otherwise, so cp has to be
    // read first.
    void poisonOnlyWithCp_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<qint64>("poison");
        QTest::newRow("cp 0") << u"\"cp\":0,\"poison_damage\":5"_s << qint64(0);
        QTest::newRow("cp negative") << u"\"cp\":-1,\"poison_damage\":5"_s << qint64(0);
        // The fraction is dropped, not rounded: 2.9 gives 2.
        QTest::newRow("cp 3, poison 2.9") << u"\"cp\":3,\"poison_damage\":2.9"_s << qint64(2);
        // Not examined at all without CP.
        QTest::newRow("cp 0, poison text") << u"\"cp\":0,\"poison_damage\":\"x\""_s << qint64(0);
        // A missing cp counts as 0, so even a list in place of the number does no harm to the
        // read.
        QTest::newRow("cp missing, poison text") << u"\"poison_damage\":[]"_s << qint64(0);
    }

    void poisonOnlyWithCp()
    {
        QFETCH(QString, fields);
        QFETCH(qint64, poison);
        QCOMPARE(character(fields).poisonDamage, poison);
    }

    // The artisan keys fill the artisan fields when the work keys are missing. The fallback runs
    // one way: `workTechnique` stays 0 although the artisan value is 7.
    void artisanFallbackKeys()
    {
        const CharacterModel onlyArtisan =
            character(u"\"artisan_technique\":7,\"artisan_stability\":4"_s);
        QCOMPARE(onlyArtisan.artisanTechnique, qint64(7));
        QCOMPARE(onlyArtisan.workTechnique, qint64(0));
        QCOMPARE(onlyArtisan.artisanStability, qint64(4));
        // Presence of the work key decides, not its value: a 0 given there wins over the artisan
        // value 7. Falling back on zero would give 7 here.
        const CharacterModel workZero =
            character(u"\"work_technique\":0,\"artisan_technique\":7"_s);
        QCOMPARE(workZero.artisanTechnique, qint64(0));
        QCOMPARE(workZero.workTechnique, qint64(0));
    }

    // Three cases: battle statistics without a weight take 12 from the equipment, their own weight
    // 3 wins over that 12, and a record with no battle statistics at all takes the 12 too.
    void battleWeightDefaultsToEquipmentWeight()
    {
        QCOMPARE(character(u"\"equipment_stats\":{\"weight\":12},\"battle_stats\":{\"cp\":5}"_s)
                     .battleStats.weight,
                 qint64(12));
        QCOMPARE(character(u"\"equipment_stats\":{\"weight\":12},\"battle_stats\":{\"weight\":3}"_s)
                     .battleStats.weight,
                 qint64(3));
        QCOMPARE(character(u"\"equipment_stats\":{\"weight\":12}"_s).battleStats.weight,
                 qint64(12));
    }

    // The active set must be findable in the list after reading. It is appended when no listed
    // entry has its id, and a listed entry with the id is left in its place.
    void logicMerge_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("active appended")
            << u"\"battle_logic\":{\"logic_id\":\"C\"},\"battle_logics\":[{\"logic_id\":\"A\"},{\"logic_id\":\"B\"}]"_s
            << u"C"_s << QStringList{u"A"_s, u"B"_s, u"C"_s};
        QTest::newRow("active already listed")
            << u"\"battle_logic\":{\"logic_id\":\"B\"},\"battle_logics\":[{\"logic_id\":\"A\"},{\"logic_id\":\"B\"}]"_s
            << u"B"_s << QStringList{u"A"_s, u"B"_s};
        QTest::newRow("empty list")
            << u"\"battle_logic\":{\"logic_id\":\"B\"},\"battle_logics\":[]"_s << u"B"_s
            << QStringList{u"B"_s};
        // Two rules in one row: the text entry `x` is skipped, and the missing active set becomes
        // the default `character`, which then goes to the end.
        QTest::newRow("default active appended")
            << u"\"battle_logics\":[{\"logic_id\":\"A\"}, \"x\"]"_s << u"character"_s
            << QStringList{u"A"_s, u"character"_s};
        // The listed `B` does not become active, because the text is not taken as an id. The
        // default is active and is appended behind it.
        QTest::newRow("active as text is the default")
            << u"\"battle_logic\":\"B\",\"battle_logics\":[{\"logic_id\":\"B\"}]"_s
            << u"character"_s << QStringList{u"B"_s, u"character"_s};
        // The entry without an id gets `character`, the id of the default active set, so nothing
        // is appended. Comparing ids before filling in the default would list it twice.
        QTest::newRow("listed entry without id is the default id")
            << u"\"battle_logics\":[{\"name\":\"x\"}]"_s << u"character"_s
            << QStringList{u"character"_s};
    }

    void logicMerge()
    {
        QFETCH(QString, fields);
        QFETCH(QString, active);
        QFETCH(QStringList, listed);
        const CharacterModel c = character(fields);
        QCOMPARE(c.battleLogic.logicId, active);
        QCOMPARE(logicIds(c.battleLogics), listed);
    }

    // The new cp is the value held between 0 and the maximum, with a maximum below 0 counted as 0.
    // The poison of 4 survives unless the resulting cp is 0: value 500 with maximum 120 gives 120
    // and keeps it, value -3 gives 0 and clears it.
    void withCurrentCP_data()
    {
        QTest::addColumn<qint64>("maxCp");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("cp");
        QTest::addColumn<qint64>("poison");
        // The casts are needed because a value must have exactly the type of its column; a plain
        // int does not match qint64.
        QTest::newRow("defeated clears the poison")
            << qint64(120) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("above the maximum")
            << qint64(120) << qint64(500) << qint64(120) << qint64(4);
        QTest::newRow("within range") << qint64(120) << qint64(50) << qint64(50) << qint64(4);
        QTest::newRow("negative value") << qint64(120) << qint64(-3) << qint64(0) << qint64(0);
        QTest::newRow("maximum 0") << qint64(0) << qint64(10) << qint64(0) << qint64(0);
        // A maximum below 0 must not turn into the clamp's lower limit above its upper one.
        QTest::newRow("maximum below 0") << qint64(-5) << qint64(10) << qint64(0) << qint64(0);
        QTest::newRow("maximum below 0, negative value")
            << qint64(-5) << qint64(-10) << qint64(0) << qint64(0);
    }

    void withCurrentCP()
    {
        QFETCH(qint64, maxCp);
        QFETCH(qint64, value);
        QFETCH(qint64, cp);
        QFETCH(qint64, poison);
        // The starting cp is above 0 for any maximum in the rows, for example 6 for -5, because
        // the reader drops the poison otherwise. The inactive flag is there to show that the copy
        // turns active again, and the gold that unrelated fields are carried over.
        const CharacterModel c = character(
            u"\"cp\":%1,\"max_cp\":%2,\"poison_damage\":4,\"is_active\":false,\"gold\":9"_s
                .arg(qAbs(maxCp) + 1)
                .arg(maxCp));
        const CharacterModel copy = c.withCurrentCP(value);
        QCOMPARE(copy.cp, cp);
        QCOMPARE(copy.poisonDamage, poison);
        // The maximum is copied as it is, even when below 0; it is corrected only for the clamp.
        QCOMPARE(copy.maxCp, maxCp);
        QCOMPARE(copy.gold, qint64(9));
        QVERIFY(copy.isActive);
        // The source keeps its poison, so the change is confined to the copy.
        QCOMPARE(c.poisonDamage, qint64(4));
    }

    // Learning a known recipe again adds nothing. Ids are compared with regard to case, so `A` is
    // new beside `a` and goes to the end.
    void learnedRecipes()
    {
        const CharacterModel c = character(u"\"learned_recipe_ids\":[\"a\"]"_s);
        QCOMPARE(c.withLearnedRecipe(u"a"_s).learnedRecipeIds, QStringList{u"a"_s});
        QCOMPARE(c.withLearnedRecipe(u"A"_s).learnedRecipeIds, (QStringList{u"a"_s, u"A"_s}));
        QCOMPARE(c.learnedRecipeIds, QStringList{u"a"_s});
    }

    // An entry with the same id is removed and the new one appended, so `a` moves from first to
    // last and its level goes from 1 to 3. An unknown id makes the list longer.
    void unlockingSkillMovesToTheEnd()
    {
        const CharacterModel c = character(
            u"\"unlocking_skills\":[{\"id\":\"a\",\"level\":1},{\"id\":\"b\",\"level\":1}]"_s);
        const CharacterModel copy = c.withUnlockingSkill({u"a"_s, u"解錠"_s, 3});
        QCOMPARE(copy.unlockingSkills.size(), 2);
        QCOMPARE(copy.unlockingSkills[0].id, u"b"_s);
        QCOMPARE(copy.unlockingSkills[1].id, u"a"_s);
        QCOMPARE(copy.unlockingSkills[1].level, qint64(3));
        QCOMPARE(c.withUnlockingSkill({u"c"_s, {}, 1}).unlockingSkills.size(), 3);
    }

    void updatedBattleLogic()
    {
        // `A` is listed twice so that an update stopping at the first match would be noticed.
        const CharacterModel c = character(
            u"\"battle_logic\":{\"logic_id\":\"A\",\"name\":\"old\"},"
            "\"battle_logics\":[{\"logic_id\":\"A\"},{\"logic_id\":\"B\"},{\"logic_id\":\"A\"}]"_s);

        // Every entry with the id is replaced, and the active set follows when it has the id.
        const CharacterModel activeChanged = c.withUpdatedBattleLogic(logic(u"A"_s, u"new"_s));
        QCOMPARE(activeChanged.battleLogic.name, u"new"_s);
        QCOMPARE(logicIds(activeChanged.battleLogics), (QStringList{u"A"_s, u"B"_s, u"A"_s}));
        QCOMPARE(activeChanged.battleLogics[0].name, u"new"_s);
        QCOMPARE(activeChanged.battleLogics[2].name, u"new"_s);

        // The active set is `A`, so changing `B` touches the list alone and the active name stays
        // `old`.
        const CharacterModel otherChanged = c.withUpdatedBattleLogic(logic(u"B"_s, u"b2"_s));
        QCOMPARE(otherChanged.battleLogic.name, u"old"_s);
        QCOMPARE(otherChanged.battleLogics[1].name, u"b2"_s);

        // An unknown id is appended to the list, but it does not become active.
        const CharacterModel added = c.withUpdatedBattleLogic(logic(u"D"_s));
        QCOMPARE(logicIds(added.battleLogics), (QStringList{u"A"_s, u"B"_s, u"A"_s, u"D"_s}));
        QCOMPARE(added.battleLogic.logicId, u"A"_s);
    }

    // No merge happens here, unlike on reading: the list stays empty although the active set `X`
    // is missing from it. The caller is responsible for passing a list that fits.
    void battleLogicStateIsTakenAsGiven()
    {
        const CharacterModel c = character().withBattleLogicState(logic(u"X"_s), {});
        QCOMPARE(c.battleLogic.logicId, u"X"_s);
        QVERIFY(c.battleLogics.isEmpty());
    }

    // A tool is found when both its collection skill and its slot belong to the requested skill.
    // Either one alone is not enough, as the gathering slot and mining rows show.
    void wornCollectionTool_data()
    {
        QTest::addColumn<QString>("artisan");
        QTest::addColumn<QString>("skill");
        QTest::addColumn<QString>("tool");
        const QString rod =
            u"{\"id\":\"rod\",\"name\":\"竿\",\"collection_skill_id\":\"fishing\","_s;
        QTest::newRow("in its slot")
            << rod + u"\"artisan_slot\":\"artisan_fishing_tool\"}"_s << u"fishing"_s << u"rod"_s;
        // The general collection slot stands for the slot of the tool's own skill, so the rod is
        // found for fishing as if it had been sent in the fishing slot.
        QTest::newRow("sent as the collection tool slot")
            << rod + u"\"artisan_slot\":\"artisan_collection_tool\"}"_s << u"fishing"_s << u"rod"_s;
        QTest::newRow("in another skill's slot")
            << rod + u"\"artisan_slot\":\"artisan_gathering_tool\"}"_s << u"fishing"_s << QString();
        QTest::newRow("another skill's tool")
            << rod + u"\"artisan_slot\":\"artisan_fishing_tool\"}"_s << u"mining"_s << QString();
        // Cooking has no slot to resolve to, so the general slot does not help and a matching
        // skill id finds nothing.
        QTest::newRow("a skill without a tool slot")
            << u"{\"id\":\"pan\",\"name\":\"鍋\",\"collection_skill_id\":\"cooking\","
               "\"artisan_slot\":\"artisan_collection_tool\"}"_s
            << u"cooking"_s << QString();
        QTest::newRow("no skill") << rod + u"\"artisan_slot\":\"artisan_fishing_tool\"}"_s
                                  << QString() << QString();
        QTest::newRow("the first of two")
            << rod + u"\"artisan_slot\":\"artisan_fishing_tool\"},"
                     "{\"id\":\"net\",\"name\":\"網\",\"collection_skill_id\":\"fishing\","
                     "\"artisan_slot\":\"artisan_fishing_tool\"}"_s
            << u"fishing"_s << u"rod"_s;
    }

    void wornCollectionTool()
    {
        QFETCH(QString, artisan);
        QFETCH(QString, skill);
        QFETCH(QString, tool);
        const CharacterModel c = character(u"\"artisan_equipment\":["_s + artisan + u"]"_s);
        const std::optional<EquipmentModel> worn = c.wornCollectionTool(skill);
        // An absent tool is turned into an empty id, which lets one text column cover both
        // outcomes.
        QCOMPARE(worn ? worn->id : QString(), tool);
        // The skills in the rows that have a slot follow the pattern `artisan_<skill>_tool`, so
        // fishing gives `artisan_fishing_tool`. Cooking and the empty skill give an empty slot
        // name.
        if (!skill.isEmpty() && skill != u"cooking") {
            QCOMPARE(artisanSlotForCollectionSkill(skill), u"artisan_"_s + skill + u"_tool"_s);
        } else {
            QCOMPARE(artisanSlotForCollectionSkill(skill), QString());
        }
    }

    // The name is trimmed first, then needs one to eight characters, full-width katakana or the
    // joining signs.
    void validCharacterNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("five katakana") << u"アイウエオ"_s << true;
        QTest::newRow("eight katakana") << u"アイウエオカキク"_s << true;
        QTest::newRow("nine katakana") << u"アイウエオカキクケ"_s << false;
        // The long vowel mark is accepted while the iteration marks that follow it directly in
        // Unicode are refused below. Together these rows fix the upper end of the accepted range.
        QTest::newRow("small and long vowel") << u"ァヺー"_s << true;
        QTest::newRow("joined by dot and equals") << u"アル・ナ＝ミ"_s << true;
        // The ideographic space U+3000 is trimmed like the plain ones. A space between letters is
        // refused, as the next row shows.
        QTest::newRow("surrounding spaces trimmed") << u"  アルト\u3000"_s << true;
        QTest::newRow("space inside") << u"アル ト"_s << false;
        QTest::newRow("half-width katakana") << u"ｱﾙﾄ"_s << false;
        QTest::newRow("hiragana") << u"あると"_s << false;
        QTest::newRow("iteration marks") << u"アヽ"_s << false;
        QTest::newRow("voiced iteration mark") << u"アヾ"_s << false;
        QTest::newRow("latin") << u"Alto"_s << false;
        QTest::newRow("half-width equals") << u"ア=イ"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces alone") << u"   "_s << false;
        QTest::newRow("outside the BMP") << u"ア\U00020B9F"_s << false;
        QTest::newRow("trailing newline trimmed") << u"アルト\n"_s << true;
    }

    void validCharacterNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isValidCharacterName(name), valid);
    }

    // The display name is the first four characters, counted as code points and not as UTF-16
    // units. Five emoji take ten units; the result has four emoji in eight units.
    void namesForDisplay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("five characters") << u"アイウエオ"_s << u"アイウエ"_s;
        QTest::newRow("shorter") << u"アル"_s << u"アル"_s;
        QTest::newRow("empty") << QString() << QString();
        // A character outside the BMP counts once and is never split.
        QTest::newRow("outside the BMP") << u"\U00020B9Fアイウエ"_s << u"\U00020B9Fアイウ"_s;
        QTest::newRow("four of them") << u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"_s
                                      << u"\U0001F600\U0001F600\U0001F600\U0001F600"_s;
    }

    void namesForDisplay()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(characterNameForDisplay(name), shown);
    }
};

// Runs without a GUI application, as nothing here needs one. The moc include that follows is
// required because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestCharacterModel)
#include "tst_character_model.moc"
