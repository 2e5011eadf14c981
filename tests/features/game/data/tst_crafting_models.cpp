/*
 * Checks how crafting recipes, their materials and their effects are read from JSON, and what the
 * recipe then answers about its result and kind. Reading has three outcomes that the slots keep
 * apart: unusable craft options are dropped silently, wrongly typed keys throw ReadFailure, and an
 * alchemy effect that is not an object counts as absent. The first usable option supplies the
 * result fields, and the recipe's own result keys serve only when no option is left.
 * availableCraftOptions() builds on that outcome and on the alchemy classification.
 */
#include "features/game/data/crafting_models.h"

#include "support/read_record.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shortens the slots that pass a JSON literal. Slots that fetch a column named recipe hide this
// function behind the local variable and call fromJson directly.
CraftRecipeModel recipe(const char *text)
{
    return CraftRecipeModel::fromJson(jsonOf(text));
}

}  // namespace

class TestCraftingModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resultFromKeysWithoutOptions()
    {
        const auto r = recipe(R"({"id":"r1","result_item_id":"sword","result_item_name":"剣",
            "result_item_description":"d","result_quantity":3,
            "materials":[{"item_id":"iron","quantity":2},{"item_id":"wood","quantity":1}]})");
        QVERIFY(r.craftOptions.isEmpty());
        QCOMPARE(r.resultItemId, u"sword"_s);
        QCOMPARE(r.resultQuantity, qint64(3));

        // With no options sent, one is built from the result keys and the recipe's materials. Its
        // id is the result item id "sword", not the recipe id "r1".
        const auto options = r.availableCraftOptions();
        QCOMPARE(options.size(), 1);
        QCOMPARE(options[0].id, u"sword"_s);
        QCOMPARE(options[0].itemId, u"sword"_s);
        QCOMPARE(options[0].itemName, u"剣"_s);
        QCOMPARE(options[0].itemDescription, u"d"_s);
        QCOMPARE(options[0].quantity, qint64(3));
        QCOMPARE(options[0].materials.size(), 2);
        QCOMPARE(options[0].materials[1].itemId, u"wood"_s);
    }

    // Each row breaks one condition an option must meet: a positive quantity, at least one
    // material object, a non-empty id and an item id. A material may lack its quantity, as the
    // other rows and the usable options below show.
    void unusableOptionsAreDropped_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("quantity 0")
            << u"{\"id\":\"o\",\"item_id\":\"x\",\"quantity\":0,\"materials\":[{\"item_id\":\"m\"}]}"_s;
        QTest::newRow("no materials") << u"{\"id\":\"o\",\"item_id\":\"x\",\"quantity\":1}"_s;
        // Entries that are not objects are skipped without a failure. That leaves the list empty,
        // so the option falls under the same rule as one with no materials.
        QTest::newRow("only non-object materials")
            << u"{\"id\":\"o\",\"item_id\":\"x\",\"quantity\":1,\"materials\":[1,\"m\"]}"_s;
        QTest::newRow("empty id")
            << u"{\"id\":\"\",\"item_id\":\"x\",\"quantity\":1,\"materials\":[{\"item_id\":\"m\"}]}"_s;
        QTest::newRow("no item id")
            << u"{\"id\":\"o\",\"quantity\":1,\"materials\":[{\"item_id\":\"m\"}]}"_s;
    }

    void unusableOptionsAreDropped()
    {
        QFETCH(QString, option);
        // The bytes behind constData() belong to a temporary that lives until the end of this full
        // statement, so the pointer must not be stored for later use.
        const auto r = CraftRecipeModel::fromJson(
            jsonOf((u"{\"result_item_id\":\"key\",\"result_quantity\":4,\"craft_options\":["_s
                    + option + u"]}"_s)
                       .toUtf8()
                       .constData()));
        // Once its only option is dropped, the recipe must behave as if none had been sent and
        // take the result from its own keys.
        QVERIFY(r.craftOptions.isEmpty());
        QCOMPARE(r.resultItemId, u"key"_s);
        QCOMPARE(r.resultQuantity, qint64(4));
    }

    void firstUsableOptionNamesTheResult()
    {
        // "bad" has no materials and is dropped, so "a" becomes the first usable option and
        // overrides the item id "other" and the quantity 9.
        const auto r = recipe(R"({"result_item_id":"other","result_item_name":"他",
            "result_quantity":9,"craft_options":[
              {"id":"bad","item_id":"x","quantity":1},
              {"id":"a","item_id":"ia","item_name":"","item_description":"da","quantity":2.5,
               "materials":[{"item_id":"m"}]},
              {"id":"b","item_id":"ib","item_name":"B","quantity":1,"materials":[{"item_id":"m"}]}]})");
        QCOMPARE(r.craftOptions.size(), 2);
        QCOMPARE(r.craftOptions[0].id, u"a"_s);
        QCOMPARE(r.resultItemId, u"ia"_s);
        // An empty text in the option stays empty rather than falling back to the key.
        QCOMPARE(r.resultItemName, QString());
        QCOMPARE(r.resultItemDescription, u"da"_s);
        // An option's quantity may be fractional and loses its fraction: 2.5 becomes 2. A
        // material's quantity is stricter, as readFailures shows.
        QCOMPARE(r.resultQuantity, qint64(2));
        QCOMPARE(r.availableCraftOptions().size(), 2);
    }

    void resultKeysAreNotReadWhenAnOptionNamesTheResult()
    {
        // Both result keys have a wrong type here. The same result_item_id throws in readFailures
        // when no option exists, so this passes only if the keys are left unread.
        const auto r = recipe(R"({"result_item_id":5,"result_quantity":"x","craft_options":[
              {"id":"a","item_id":"ia","quantity":1,"materials":[{"item_id":"m"}]}]})");
        QCOMPARE(r.resultItemId, u"ia"_s);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("recipe");
        QTest::newRow("material quantity 2.5")
            << u"{\"materials\":[{\"item_id\":\"m\",\"quantity\":2.5}]}"_s;
        // Integer keys are judged by how the number is written, not by its value: 2.0 is whole but
        // still a real number in JSON, so it fails.
        QTest::newRow("material quantity 2.0")
            << u"{\"materials\":[{\"item_id\":\"m\",\"quantity\":2.0}]}"_s;
        QTest::newRow("requirements text") << u"{\"requirements\":\"none\"}"_s;
        QTest::newRow("materials object") << u"{\"materials\":{}}"_s;
        QTest::newRow("craft_time_ms real") << u"{\"craft_time_ms\":1000.0}"_s;
        QTest::newRow("base_success_rate text") << u"{\"base_success_rate\":\"50\"}"_s;
        QTest::newRow("effect option power real")
            << u"{\"effect_options\":[{\"id\":\"e\",\"power\":2.0}]}"_s;
        QTest::newRow("alchemy effect power text") << u"{\"alchemy_effect\":{\"power\":\"3\"}}"_s;
        QTest::newRow("alchemy effect id number") << u"{\"alchemy_effect\":{\"id\":3}}"_s;
        QTest::newRow("result key wrong type without options") << u"{\"result_item_id\":5}"_s;
    }

    void readFailures()
    {
        QFETCH(QString, recipe);
        QVERIFY_THROWS_EXCEPTION(ReadFailure, CraftRecipeModel::fromJson(jsonOf(recipe.toUtf8())));
    }

    // Strictness depends on the key and the type that holds it. The power of an alchemy effect
    // takes a real number and truncates 2.9 to 2, while the power of a crafted effect must be an
    // integer. Durations accept real numbers in both.
    void numberKindsOfEffects()
    {
        const auto r = recipe(
            R"({"alchemy_effect":{"name":"炎","power":2.9,"duration_turns":3.5},
                "material_preservation_rate":12.5,"effect_options":[{"duration_turns":1.5}]})");
        QVERIFY(r.alchemyEffect);
        QCOMPARE(r.alchemyEffect->power, qint64(2));
        QCOMPARE(r.alchemyEffect->durationTurns, qint64(3));
        // A crafted effect's power is an integer key.
        QVERIFY_THROWS_EXCEPTION(ReadFailure,
                                 CraftedEffectModel::fromJson(jsonOf(R"({"power":2.0})")));
        QCOMPARE(CraftedEffectModel::fromJson(jsonOf(R"({"power":2,"duration_turns":1.9})"))
                     .durationTurns,
                 qint64(1));
    }

    // Only the type of the whole value is forgiven. An object with a wrongly typed field inside it
    // still throws, as the alchemy rows of readFailures show.
    void alchemyEffectOfAnotherTypeIsAbsent_data()
    {
        QTest::addColumn<QString>("recipe");
        QTest::newRow("list") << u"{\"alchemy_effect\":[]}"_s;
        QTest::newRow("text") << u"{\"alchemy_effect\":\"fire\"}"_s;
    }

    void alchemyEffectOfAnotherTypeIsAbsent()
    {
        QFETCH(QString, recipe);
        QVERIFY(!CraftRecipeModel::fromJson(jsonOf(recipe.toUtf8())).alchemyEffect);
    }

    void alchemyClassification_data()
    {
        QTest::addColumn<QString>("recipe");
        QTest::addColumn<bool>("alchemy");
        QTest::addColumn<bool>("alchemyEffect");
        QTest::addColumn<int>("availableOptions");
        // Either the category or the recipe type can make a recipe alchemy. An effect recipe must
        // be alchemy and also carry the equipment_effect discipline or an effect record, and it
        // then offers no craft options. The other recipes here still offer the one built from
        // their result keys, even though those are missing.
        QTest::newRow("work type alchemy, no effect")
            << u"{\"category\":\"work\",\"recipe_type\":\"alchemy\"}"_s << true << false << 1;
        QTest::newRow("work type alchemy, equipment effect")
            << u"{\"category\":\"work\",\"recipe_type\":\"alchemy\",\"discipline\":\"equipment_effect\"}"_s
            << true << true << 0;
        QTest::newRow("alchemy category with effect record")
            << u"{\"category\":\"alchemy\",\"alchemy_effect\":{}}"_s << true << true << 0;
        QTest::newRow("effect discipline outside alchemy")
            << u"{\"category\":\"work\",\"discipline\":\"equipment_effect\"}"_s << false << false
            << 1;
        QTest::newRow("capitalised category")
            << u"{\"category\":\"Alchemy\"}"_s << false << false << 1;
    }

    void alchemyClassification()
    {
        QFETCH(QString, recipe);
        QFETCH(bool, alchemy);
        QFETCH(bool, alchemyEffect);
        QFETCH(int, availableOptions);
        const auto r = CraftRecipeModel::fromJson(jsonOf(recipe.toUtf8()));
        QCOMPARE(r.isAlchemy(), alchemy);
        QCOMPARE(r.isAlchemyEffect(), alchemyEffect);
        QCOMPARE(r.availableCraftOptions().size(), availableOptions);
    }

    void materialAcceptance()
    {
        // A list with entries takes precedence over the single key, so "ignored" is not accepted.
        // The number 3 is skipped without a failure, leaving a and b.
        const auto several = CraftMaterialModel::fromJson(jsonOf(
            R"({"item_id":"ignored","item_ids":["a",3,"b"],"item_name":"x","item_names":["A"]})"));
        QCOMPARE(several.acceptedItemIds(), (QStringList{u"a"_s, u"b"_s}));
        QVERIFY(several.accepts(u"b"_s));
        QVERIFY(!several.accepts(u"ignored"_s));
        QCOMPARE(several.acceptedItemNames(), QStringList{u"A"_s});

        // With no keys at all the two lists differ: the ids hold one empty string, while the names
        // are empty. Callers cannot take a non-empty id list as a sign that an item is named.
        const auto bare = CraftMaterialModel::fromJson(Json::object());
        QCOMPARE(bare.acceptedItemIds(), QStringList{QString()});
        QVERIFY(bare.acceptedItemNames().isEmpty());

        // An empty item_names list counts as not given, so the single name is used.
        const auto single = CraftMaterialModel::fromJson(
            jsonOf(R"({"item_id":"a","item_names":[],"item_name":"名"})"));
        QCOMPARE(single.acceptedItemIds(), QStringList{u"a"_s});
        QCOMPARE(single.acceptedItemNames(), QStringList{u"名"_s});
    }

    void itemQuantityJson()
    {
        // The dumped text is compared as a whole, which fixes the key names, the order and the
        // compact form without spaces.
        const ItemQuantityModel chosen{u"inst-1"_s, 2};
        QCOMPARE(QString::fromStdString(chosen.toJson().dump()),
                 u"{\"instance_id\":\"inst-1\",\"quantity\":2}"_s);
    }
};

QTEST_GUILESS_MAIN(TestCraftingModels)
#include "tst_crafting_models.moc"
