// The rules of the craft dialogs without widgets: the recipes listed and their entries, the
// default choice of material pieces, the quantity steps, the check of a choice, the abilities
// that apply, and the dialog's flow from step to step across crafts.

#include "features/home/crafting/craft_flow.h"
#include "features/home/crafting/craft_rules.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// An item stack as the server would list it. An empty slot means that it is not worn; naming a
// slot makes it unusable as a material.
InventoryItemModel piece(const QString &instanceId, const QString &itemId, qint64 quantity,
                         const QString &equippedSlot = QString())
{
    InventoryItemModel item;
    item.instanceId = instanceId;
    item.itemId = itemId;
    item.kind = u"material"_s;
    // Only ore gets a name that differs from its id, which lets materialLabel() tell a label made
    // of names from one made of ids.
    item.name = itemId == u"ore" ? u"鉄鉱石"_s : itemId;
    item.quantity = quantity;
    item.equippedSlot = equippedSlot;
    return item;
}

// Equipment built on piece(), so the kind and name set there are overwritten. A non-empty artisan
// slot marks a tool, which alchemyTargets() leaves out.
InventoryItemModel gear(const QString &instanceId, const QString &artisanSlot = QString())
{
    InventoryItemModel item = piece(instanceId, u"sword"_s, 1);
    item.kind = u"equipment"_s;
    item.name = u"鉄の剣"_s;
    EquipmentModel equipment;
    equipment.id = u"sword"_s;
    equipment.artisanSlot = artisanSlot;
    item.equipment = equipment;
    return item;
}

// The ids are alternatives: pieces of any of them count towards the one quantity.
CraftMaterialModel material(const QStringList &itemIds, qint64 quantity)
{
    CraftMaterialModel m;
    m.itemIds = itemIds;
    m.quantity = quantity;
    return m;
}

// Item id and name are derived from the option's id, so the entry of option "1" can be recognised
// by its title "品1". The materials may be empty.
CraftOptionModel option(const QString &id, const QList<CraftMaterialModel> &materials,
                        qint64 quantity = 1)
{
    CraftOptionModel o;
    o.id = id;
    o.itemId = u"item-"_s + id;
    o.itemName = u"品"_s + id;
    o.quantity = quantity;
    o.materials = materials;
    return o;
}

CraftRecipeModel recipe(const QString &id, const QList<CraftOptionModel> &options)
{
    CraftRecipeModel r;
    r.id = id;
    r.name = u"レシピ"_s + id;
    r.category = u"work"_s;
    r.craftOptions = options;
    return r;
}

// Unlike recipe(), it has no options: the materials sit on the recipe itself, and the effect takes
// the place of a result item.
CraftRecipeModel alchemyRecipe(const QString &id, const QList<CraftMaterialModel> &materials)
{
    CraftRecipeModel r;
    r.id = id;
    r.name = u"錬金"_s + id;
    r.category = u"alchemy"_s;
    r.discipline = u"equipment_effect"_s;
    r.alchemyEffect = CraftAlchemyEffectModel{u"炎の加護"_s, 5, 3};
    r.materials = materials;
    return r;
}

// The order of the ids matters: the one learned last stands last, and the list shows it first.
CharacterModel learner(const QStringList &recipeIds)
{
    CharacterModel character;
    character.learnedRecipeIds = recipeIds;
    character.cp = 50;
    return character;
}

// Writes a choice as one comparable string: three of a and two of b for material 0 and nothing for
// material 1 give "0=a:3,b:2 1=". A material with an empty list still shows its key, so it can be
// told from one without an entry.
QString describe(const MaterialSelections &selections)
{
    QStringList parts;
    for (auto it = selections.cbegin(); it != selections.cend(); ++it) {
        QStringList pieces;
        for (const ItemQuantityModel &p : it.value()) {
            pieces << p.instanceId + u':' + QString::number(p.quantity);
        }
        parts << QString::number(it.key()) + u'=' + pieces.join(u',');
    }
    return parts.join(u' ');
}

QString describe(const std::optional<QList<ItemQuantityModel>> &choice)
{
    if (!choice) {
        return u"<none>"_s;
    }
    QStringList pieces;
    for (const ItemQuantityModel &p : *choice) {
        pieces << p.instanceId + u':' + QString::number(p.quantity);
    }
    return pieces.join(u',');
}

// The position in the outer list becomes the material's index. A list shorter than the recipe's
// materials leaves the later ones without an entry, which the "material left empty" row uses.
MaterialSelections selectionsOf(const QList<QList<ItemQuantityModel>> &perMaterial)
{
    MaterialSelections selections;
    for (int i = 0; i < perMaterial.size(); ++i) {
        selections.insert(i, perMaterial.at(i));
    }
    return selections;
}

// The recipes go in as the finished list. The character has learned none of them, so the flow has
// to take the list as given and not filter it again. The event version and the inventory revision
// keep their defaults until a test changes them.
CraftDialogInputs inputsWith(const QList<CraftRecipeModel> &recipes,
                             const QList<InventoryItemModel> &inventory)
{
    CraftDialogInputs inputs;
    inputs.recipes = recipes;
    inputs.inventory = inventory;
    inputs.character = learner({});
    return inputs;
}

}  // namespace

// The first tests call the rules as plain functions; the flow tests then drive CraftFlow through
// update(), with one inputs object that they change step by step as the session would.
class TestCraftRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void learnedRecipesNewestFirst_data();
    void learnedRecipesNewestFirst();
    void recipeItemPayloadWins();
    void entriesPerRecipe();
    void alchemyTargetsLeaveToolsOut();
    void defaultFill_data();
    void defaultFill();
    void quantityClamps_data();
    void quantityClamps();
    void check_data();
    void check();
    void abilityValues_data();
    void abilityValues();
    void materialLabel();
    void flowRefillsAfterCraftAndAgainOnInventory();
    void flowFallsBackWhenChoiceIsGone();
    void flowAlchemyTargetThenMaterials();
    void submitCarriesChoiceAndLeavesWhenDropped();
};

void TestCraftRules::learnedRecipesNewestFirst_data()
{
    QTest::addColumn<QStringList>("learned");
    QTest::addColumn<QStringList>("expected");
    // Read from the end, a, b, a, c gives c, a, b, a. The older a is dropped, so a recipe learned
    // twice stands at its latest place.
    QTest::newRow("repeats once, newest first")
        << QStringList{u"a"_s, u"b"_s, u"a"_s, u"c"_s} << QStringList{u"c"_s, u"a"_s, u"b"_s};
    QTest::newRow("unknown ids dropped")
        << QStringList{u"a"_s, u"zz"_s, u"b"_s} << QStringList{u"b"_s, u"a"_s};
    QTest::newRow("nothing learned") << QStringList{} << QStringList{};
}

void TestCraftRules::learnedRecipesNewestFirst()
{
    QFETCH(QStringList, learned);
    QFETCH(QStringList, expected);
    // The session lists a, b, c in an order that no expected row with several ids repeats, so the
    // result must come from the learned ids.
    const QList<CraftRecipeModel> session{recipe(u"a"_s, {}), recipe(u"b"_s, {}),
                                          recipe(u"c"_s, {})};
    QStringList ids;
    for (const CraftRecipeModel &r : availableCraftRecipes(session, {}, learner(learned))) {
        ids << r.id;
    }
    QCOMPARE(ids, expected);
    // Without a character there are no learned ids, so nothing is listed, not the whole session.
    QVERIFY(availableCraftRecipes(session, {}, std::nullopt).isEmpty());
}

void TestCraftRules::recipeItemPayloadWins()
{
    // A recipe item's payload replaces the session's recipe of that id; a held recipe that was
    // never learned is not listed.
    CraftRecipeModel held = recipe(u"a"_s, {});
    // The same id under another name: the name in the result tells which of the two sources was
    // used.
    held.name = u"持っているレシピ"_s;
    InventoryItemModel item = piece(u"r-1"_s, u"a"_s, 1);
    item.kind = u"recipe"_s;
    item.recipe = held;
    InventoryItemModel unlearned = item;
    // Holding a recipe item is not enough; x is missing from the learned ids and must not appear.
    unlearned.instanceId = u"r-2"_s;
    unlearned.recipe = recipe(u"x"_s, {});
    const QList<CraftRecipeModel> listed =
        availableCraftRecipes({recipe(u"a"_s, {})}, {item, unlearned}, learner({u"a"_s}));
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().name, u"持っているレシピ"_s);

    // Wraps a recipe as an inventory item with the recipe as its payload. The instance id is made
    // from the recipe's id, so it does not depend on any item really held.
    const InventoryItemModel carrier = craftRecipeItem(listed.first());
    QCOMPARE(carrier.instanceId, u"learned-recipe-a"_s);
    QVERIFY(carrier.isRecipe());
    QCOMPARE(carrier.recipe->id, u"a"_s);
}

// A recipe without options gives one entry from its result fields, one with options gives an entry
// per option, and an alchemy recipe gives one named after its effect.
void TestCraftRules::entriesPerRecipe()
{
    CraftRecipeModel plain = recipe(u"p"_s, {});
    plain.resultItemId = u"bread"_s;
    plain.resultItemName = u"パン"_s;
    plain.resultQuantity = 2;
    plain.materials = {material({u"wheat"_s}, 1)};
    const CraftRecipeModel three =
        recipe(u"t"_s, {option(u"1"_s, {}), option(u"2"_s, {}), option(u"3"_s, {})});
    const QList<CraftableSelection> entries =
        craftableSelections({plain, three, alchemyRecipe(u"e"_s, {material({u"ore"_s}, 1)})});
    QStringList seen;
    for (const CraftableSelection &entry : entries) {
        seen << entry.key() + u" | "_s + entry.title() + u" | "_s + entry.subtitle();
    }
    // The order of the recipes and of their options is kept. With no option id to use, the plain
    // recipe's key takes the result item, p-bread. The subtitle counts the materials as kinds, not
    // as pieces.
    QCOMPARE(seen, (QStringList{
                       u"craftable-item-p-bread | パン | 数量 2 · 必要素材 1種"_s,
                       u"craftable-item-t-1 | 品1 | 数量 1 · 必要素材 0種"_s,
                       u"craftable-item-t-2 | 品2 | 数量 1 · 必要素材 0種"_s,
                       u"craftable-item-t-3 | 品3 | 数量 1 · 必要素材 0種"_s,
                       u"craftable-alchemy-e | 炎の加護 | 付与効果 · 必要素材 1種"_s,
                   }));
}

// Worn gear may be a target although worn pieces may not be used up as materials. Tools, items
// that are not equipment and stacks of zero are left out, and the inventory's order is kept.
void TestCraftRules::alchemyTargetsLeaveToolsOut()
{
    InventoryItemModel worn = gear(u"g-worn"_s);
    worn.equippedSlot = u"right_hand"_s;
    InventoryItemModel none = gear(u"g-none"_s);
    none.quantity = 0;
    const QList<InventoryItemModel> targets =
        alchemyTargets({gear(u"g-1"_s), gear(u"tool"_s, u"artisan_pickaxe"_s),
                        piece(u"o"_s, u"ore"_s, 3), worn, none});
    QStringList ids;
    for (const InventoryItemModel &item : targets) {
        ids << item.instanceId;
    }
    QCOMPARE(ids, (QStringList{u"g-1"_s, u"g-worn"_s}));
}

// The fill goes through the stacks in inventory order and takes as much as is still needed. The
// last column tells whether that fill would also pass the check before a craft.
void TestCraftRules::defaultFill_data()
{
    QTest::addColumn<QList<InventoryItemModel>>("inventory");
    QTest::addColumn<QList<CraftMaterialModel>>("materials");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("passes");

    // All 3 of a, then 2 of the 4 in b, make the 5 that are needed.
    QTest::newRow("across stacks") << QList{piece(u"a"_s, u"ore"_s, 3), piece(u"b"_s, u"ore"_s, 4)}
                                   << QList{material({u"ore"_s}, 5)} << u"0=a:3,b:2"_s << true;
    // What is held is still filled in, so the player sees 3 of 5; it is the check that refuses it.
    QTest::newRow("too few held") << QList{piece(u"a"_s, u"ore"_s, 3)}
                                  << QList{material({u"ore"_s}, 5)} << u"0=a:3"_s << false;
    // Nine worn ore and nine wood come first in the inventory, yet neither may be taken.
    QTest::newRow("worn and other items skipped")
        << QList{piece(u"w"_s, u"ore"_s, 9, u"body"_s), piece(u"x"_s, u"wood"_s, 9),
                 piece(u"a"_s, u"ore"_s, 2)}
        << QList{material({u"ore"_s}, 2)} << u"0=a:2"_s << true;
    // The material keeps an empty entry; it does not vanish from the choice.
    QTest::newRow("none held") << QList<InventoryItemModel>{} << QList{material({u"ore"_s}, 1)}
                               << u"0="_s << false;
    // A later material passes over the pieces that an earlier one took: with one stack the
    // second material is left empty, with a second stack it takes that one.
    QTest::newRow("shared item, one stack")
        << QList{piece(u"a"_s, u"ore"_s, 2)}
        << QList{material({u"ore"_s}, 1), material({u"ore"_s, u"gem"_s}, 1)} << u"0=a:1 1="_s
        << false;
    // The first material takes 1 of the 2 in a. The piece left over there is not offered to the
    // second material, which goes on to b.
    QTest::newRow("shared item, two stacks")
        << QList{piece(u"a"_s, u"ore"_s, 2), piece(u"b"_s, u"ore"_s, 1)}
        << QList{material({u"ore"_s}, 1), material({u"ore"_s}, 1)} << u"0=a:1 1=b:1"_s << true;
    // The second material accepts ore as well, and a still has 1 of 3 left. It must take the gem
    // all the same, because the check refuses one stack used for two materials.
    QTest::newRow("partly used stack stays with its material")
        << QList{piece(u"a"_s, u"ore"_s, 3), piece(u"g"_s, u"gem"_s, 1)}
        << QList{material({u"ore"_s}, 2), material({u"ore"_s, u"gem"_s}, 1)} << u"0=a:2 1=g:1"_s
        << true;
}

void TestCraftRules::defaultFill()
{
    QFETCH(QList<InventoryItemModel>, inventory);
    QFETCH(QList<CraftMaterialModel>, materials);
    QFETCH(QString, expected);
    QFETCH(bool, passes);
    const MaterialSelections selections = defaultMaterialSelections(inventory, materials);
    QCOMPARE(describe(selections), expected);
    // The fill is run through the check with the same inventory and materials, so the two rules
    // are tested against each other.
    QCOMPARE(selectedMaterialsFor(inventory, materials, selections).has_value(), passes);
}

// A step of plus or minus one has three limits: what the stack holds, what the material still
// needs, and zero.
void TestCraftRules::quantityClamps_data()
{
    QTest::addColumn<QString>("start");  // the material's pieces before the step
    QTest::addColumn<QString>("instance");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("expected");
    // Material needs 3; stack a holds 2, stack b holds 5.
    QTest::newRow("up from nothing") << u""_s << u"a"_s << 1 << u"0=a:1"_s;
    // Two of three are chosen, so the material has room; the stack is what is used up.
    QTest::newRow("not past the stack") << u"a:2"_s << u"a"_s << 1 << u"0=a:2"_s;
    // Stack b has four more pieces, but 2 + 1 already make the 3 needed.
    QTest::newRow("not past the material") << u"a:2,b:1"_s << u"b"_s << 1 << u"0=a:2,b:1"_s;
    // The piece disappears instead of staying as "a:0". An entry of zero would make the check
    // refuse the whole choice.
    QTest::newRow("down removes at zero") << u"a:1,b:2"_s << u"a"_s << -1 << u"0=b:2"_s;
    // Stack a is not part of the choice; a step down must not create an entry for it.
    QTest::newRow("not below zero") << u"b:1"_s << u"a"_s << -1 << u"0=b:1"_s;
}

void TestCraftRules::quantityClamps()
{
    QFETCH(QString, start);
    QFETCH(QString, instance);
    QFETCH(int, delta);
    QFETCH(QString, expected);
    const QList<InventoryItemModel> inventory{piece(u"a"_s, u"ore"_s, 2),
                                              piece(u"b"_s, u"ore"_s, 5)};
    QList<ItemQuantityModel> pieces;
    // Reads "a:2,b:1" into pieces. Skipping empty parts matters for the first row: an empty start
    // would otherwise give one piece with no id.
    for (const QString &entry : start.split(u',', Qt::SkipEmptyParts)) {
        pieces.append({entry.section(u':', 0, 0), entry.section(u':', 1).toLongLong()});
    }
    MaterialSelections selections = selectionsOf({pieces});
    const InventoryItemModel &item = instance == u"a" ? inventory.at(0) : inventory.at(1);
    // Changes the selections in place, for material 0 only.
    changeMaterialQuantity(selections, 0, material({u"ore"_s}, 3), item, delta);
    QCOMPARE(describe(selections), expected);
}

void TestCraftRules::check_data()
{
    QTest::addColumn<QList<QList<ItemQuantityModel>>>("chosen");
    QTest::addColumn<QString>("expected");
    // Materials: 2 ore; 1 gem or ore. Held: a (ore 3), b (ore 1), g (gem 1), w (ore 5, worn),
    // x (wood 4).
    using P = ItemQuantityModel;
    // The accepted choice comes back as one flat list in the order of the materials.
    QTest::newRow("valid") << QList<QList<P>>{{{u"a"_s, 2}}, {{u"g"_s, 1}}} << u"a:2,g:1"_s;
    QTest::newRow("two stacks for one material")
        << QList<QList<P>>{{{u"a"_s, 1}, {u"b"_s, 1}}, {{u"g"_s, 1}}} << u"a:1,b:1,g:1"_s;
    QTest::newRow("too few") << QList<QList<P>>{{{u"a"_s, 1}}, {{u"g"_s, 1}}} << u"<none>"_s;
    // Stack a does hold three, but the quantity must be met exactly; a surplus is refused and not
    // trimmed.
    QTest::newRow("too many") << QList<QList<P>>{{{u"a"_s, 3}}, {{u"g"_s, 1}}} << u"<none>"_s;
    // The count would work out, as a holds 3 and 2 + 1 are asked for. It is refused because one
    // instance may serve a single material only.
    QTest::newRow("one stack for two materials")
        << QList<QList<P>>{{{u"a"_s, 2}}, {{u"a"_s, 1}}} << u"<none>"_s;
    QTest::newRow("not held") << QList<QList<P>>{{{u"zz"_s, 2}}, {{u"g"_s, 1}}} << u"<none>"_s;
    QTest::newRow("not accepted") << QList<QList<P>>{{{u"x"_s, 2}}, {{u"g"_s, 1}}} << u"<none>"_s;
    QTest::newRow("worn") << QList<QList<P>>{{{u"w"_s, 2}}, {{u"g"_s, 1}}} << u"<none>"_s;
    // The quantity is right for the material, but b holds a single piece.
    QTest::newRow("more than held") << QList<QList<P>>{{{u"b"_s, 2}}, {{u"g"_s, 1}}} << u"<none>"_s;
    // The two pieces of a would be enough by themselves; the piece of zero spoils the choice.
    QTest::newRow("zero piece") << QList<QList<P>>{{{u"a"_s, 2}, {u"b"_s, 0}}, {{u"g"_s, 1}}}
                                << u"<none>"_s;
    // Only material 0 has an entry here. A missing entry counts like an empty one.
    QTest::newRow("material left empty") << QList<QList<P>>{{{u"a"_s, 2}}} << u"<none>"_s;
}

void TestCraftRules::check()
{
    QFETCH(QList<QList<ItemQuantityModel>>, chosen);
    QFETCH(QString, expected);
    const QList<InventoryItemModel> inventory{
        piece(u"a"_s, u"ore"_s, 3), piece(u"b"_s, u"ore"_s, 1), piece(u"g"_s, u"gem"_s, 1),
        piece(u"w"_s, u"ore"_s, 5, u"body"_s), piece(u"x"_s, u"wood"_s, 4)};
    const QList<CraftMaterialModel> materials{material({u"ore"_s}, 2),
                                              material({u"gem"_s, u"ore"_s}, 1)};
    // A single fault in any material gives no result at all, never the part that was fine.
    QCOMPARE(describe(selectedMaterialsFor(inventory, materials, selectionsOf(chosen))), expected);
    // A recipe without materials can never start.
    QCOMPARE(describe(selectedMaterialsFor(inventory, {}, {})), u"<none>"_s);
}

// The category picks the pair of abilities, and an empty category is treated as work.
void TestCraftRules::abilityValues_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<qint64>("workTechnique");
    QTest::addColumn<qint64>("technique");
    QTest::addColumn<qint64>("stability");
    QTest::newRow("alchemy") << u"alchemy"_s << qint64(9) << qint64(11) << qint64(12);
    QTest::newRow("cooking") << u"cooking"_s << qint64(9) << qint64(21) << qint64(22);
    QTest::newRow("work") << u"work"_s << qint64(9) << qint64(9) << qint64(7);
    // A work technique of 0 is replaced by the artisan technique, 3. The stability has its own
    // value and stays at 7.
    QTest::newRow("work falls back below 1") << u"work"_s << qint64(0) << qint64(3) << qint64(7);
    QTest::newRow("no category is work") << u""_s << qint64(9) << qint64(9) << qint64(7);
}

// The eight abilities are given values that differ within a row, apart from what the row itself
// sets, so a result taken from the wrong field shows up as a wrong number.
void TestCraftRules::abilityValues()
{
    QFETCH(QString, category);
    QFETCH(qint64, workTechnique);
    QFETCH(qint64, technique);
    QFETCH(qint64, stability);
    CharacterModel character;
    character.artisanTechnique = 3;
    character.artisanStability = 4;
    character.workTechnique = workTechnique;
    character.workStability = 7;
    character.alchemyTechnique = 11;
    character.alchemyStability = 12;
    character.cookingTechnique = 21;
    character.cookingStability = 22;
    CraftRecipeModel r = recipe(u"r"_s, {});
    r.category = category;
    const CraftAbilityValues values = craftAbilityValues(character, r);
    QCOMPARE(values.technique, technique);
    QCOMPARE(values.stability, stability);
}

// Three sources in turn: the names of held items that the material accepts, then the material's
// own item names, then the bare ids.
void TestCraftRules::materialLabel()
{
    CraftMaterialModel m = material({u"ore"_s, u"gem"_s}, 1);
    InventoryItemModel blank = piece(u"b"_s, u"gem"_s, 1);
    blank.name = u"  "_s;
    // Both ore stacks have the same name, which is shown once, and the gem's name is only blanks
    // and is passed over.
    QCOMPARE(craftMaterialLabel({piece(u"a"_s, u"ore"_s, 1), piece(u"c"_s, u"ore"_s, 1), blank}, m),
             u"鉄鉱石"_s);
    m.itemNames = {u"鉱石"_s, u" "_s, u"宝石"_s};
    // With nothing held the material's names are used. The blank one in the middle is left out
    // together with its separator.
    QCOMPARE(craftMaterialLabel({}, m), u"鉱石 / 宝石"_s);
    m.itemNames.clear();
    // The last resort, so a label is never empty while the material has ids.
    QCOMPARE(craftMaterialLabel({}, m), u"ore / gem"_s);
}

// The defaults are filled when a craft ends and once more for the inventory that follows it. At
// other times an update must leave the player's choice alone.
void TestCraftRules::flowRefillsAfterCraftAndAgainOnInventory()
{
    const CraftRecipeModel r = recipe(u"r"_s, {option(u"o"_s, {material({u"ore"_s}, 2)})});
    CraftDialogInputs inputs =
        inputsWith({r}, {piece(u"a"_s, u"ore"_s, 1), piece(u"b"_s, u"ore"_s, 5)});
    // Starting with a chosen option goes straight to the materials, with the defaults filled by
    // the constructor.
    CraftFlow flow(inputs, CraftableSelection{r, r.craftOptions.first()});
    QCOMPARE(flow.step(), CraftDialogStep::materials);
    QCOMPARE(describe(flow.selections()), u"0=a:1,b:1"_s);

    // The player changes the choice; a refresh of the same session keeps it.
    flow.changeMaterialQuantity(0, inputs.inventory.at(0), -1);
    // The step down has to come first: with both pieces chosen the material is full, and this step
    // up would do nothing.
    flow.changeMaterialQuantity(0, inputs.inventory.at(1), +1);
    flow.update(inputs);
    QCOMPARE(describe(flow.selections()), u"0=b:2"_s);

    // A craft ends: the defaults are filled at once ...
    QVERIFY(flow.submit());
    QVERIFY(flow.isSubmitting());
    // A changed event version is how the flow learns that a craft has ended. The inventory is
    // still the old one here, so the first refill gives a:1,b:1 again.
    inputs.craftEventVersion = 1;
    flow.update(inputs);
    QVERIFY(!flow.isSubmitting());
    QCOMPARE(describe(flow.selections()), u"0=a:1,b:1"_s);

    // ... and again from the inventory that the server sends after it, but only once.
    inputs.inventory = {piece(u"b"_s, u"ore"_s, 3)};
    // The new revision marks the inventory as sent anew. Stack a is used up, and the refill has to
    // move on to two pieces of b.
    inputs.inventoryRevision = 7;
    flow.update(inputs);
    QCOMPARE(describe(flow.selections()), u"0=b:2"_s);
    // Leaves b at 1 of 2 on purpose: a refill that runs a second time would show as b:2.
    flow.changeMaterialQuantity(0, inputs.inventory.at(0), -1);
    inputs.inventory = {piece(u"b"_s, u"ore"_s, 3), piece(u"c"_s, u"ore"_s, 1)};
    inputs.inventoryRevision = 8;
    flow.update(inputs);
    // Revision 8 is the second inventory after the craft. The one owed refill is spent, so the
    // choice stands although more ore is there.
    QCOMPARE(describe(flow.selections()), u"0=b:1"_s);
}

// The flow goes back only as far as it must: a lost option returns to the options of the same
// recipe, and a lost recipe returns to the list.
void TestCraftRules::flowFallsBackWhenChoiceIsGone()
{
    const CraftRecipeModel r = recipe(u"r"_s, {option(u"o"_s, {material({u"ore"_s}, 1)}),
                                               option(u"p"_s, {material({u"ore"_s}, 1)})});
    CraftDialogInputs inputs = inputsWith({r}, {piece(u"a"_s, u"ore"_s, 1)});
    CraftFlow flow(inputs, CraftableSelection{r, r.craftOptions.first()});

    // The option leaves the recipe.
    CraftRecipeModel fewer = r;
    // Takes out the chosen option o. Option p is left and is not picked in its place; the player
    // has to choose again.
    fewer.craftOptions.removeFirst();
    inputs.recipes = {fewer};
    flow.update(inputs);
    QCOMPARE(flow.step(), CraftDialogStep::option);
    QVERIFY(!flow.chosenOptionId());
    QVERIFY(flow.selections().isEmpty());
    // The recipe itself is still there, so it stays chosen.
    QCOMPARE(flow.chosenRecipeId(), u"r"_s);

    // The recipe leaves the list; a craft that ends then keeps the list showing.
    inputs.recipes = {};
    flow.update(inputs);
    QVERIFY(!flow.chosenRecipeId());
    // The end of a craft normally refills the materials. With no recipe chosen there is nothing to
    // fill, and the step must not jump to them.
    inputs.craftEventVersion = 1;
    flow.update(inputs);
    QCOMPARE(flow.step(), CraftDialogStep::option);
}

void TestCraftRules::flowAlchemyTargetThenMaterials()
{
    const CraftRecipeModel r = alchemyRecipe(u"e"_s, {material({u"ore"_s}, 1)});
    CraftDialogInputs inputs = inputsWith({r}, {gear(u"g-1"_s), piece(u"a"_s, u"ore"_s, 2)});
    // An alchemy recipe has no option to pass. The flow therefore begins with the choice of the
    // equipment.
    CraftFlow flow(inputs, CraftableSelection{r, std::nullopt});
    QCOMPARE(flow.step(), CraftDialogStep::alchemyEquipment);
    // Enough ore is held, so the missing target is what holds the craft back.
    QVERIFY(!flow.canCraft());

    flow.selectAlchemyTarget(inputs.inventory.first());
    QCOMPARE(flow.step(), CraftDialogStep::materials);
    // The fill happens when the target is selected; the ore is taken from a, and the gear is not
    // counted as a material.
    QCOMPARE(describe(flow.selections()), u"0=a:1"_s);
    QVERIFY(flow.canCraft());
    const std::optional<CraftRequest> request = flow.submit();
    QVERIFY(request);
    // The request names the target in place of an option, the reverse of what a recipe with
    // options sends.
    QCOMPARE(request->targetEquipmentInstanceId, u"g-1"_s);
    QVERIFY(!request->optionId);

    // The target leaves the inventory: back to choosing it, with nothing chosen.
    inputs.inventory.removeFirst();
    // No end of a craft was reported since submit(), so the step back is caused by the missing
    // target alone.
    inputs.inventoryRevision = 2;
    flow.update(inputs);
    QCOMPARE(flow.step(), CraftDialogStep::alchemyEquipment);
    QVERIFY(!flow.alchemyTargetId());
    // The old materials must not wait under the next target; selecting one fills them afresh.
    QVERIFY(flow.selections().isEmpty());
}

// Follows the busy state: submit() sets it at once, submitted() tells whether the client took the
// craft up, and an update with a new event version ends it.
void TestCraftRules::submitCarriesChoiceAndLeavesWhenDropped()
{
    const CraftRecipeModel r =
        recipe(u"r"_s, {option(u"o"_s, {material({u"ore"_s}, 2), material({u"gem"_s}, 1)})});
    CraftDialogInputs inputs = inputsWith(
        {r}, {piece(u"a"_s, u"ore"_s, 1), piece(u"b"_s, u"ore"_s, 1), piece(u"g"_s, u"gem"_s, 1)});
    CraftFlow flow(inputs, CraftableSelection{r, r.craftOptions.first()});
    std::optional<CraftRequest> request = flow.submit();
    QVERIFY(request);
    QCOMPARE(request->recipe.id, u"r"_s);
    QCOMPARE(request->optionId, u"o"_s);
    QVERIFY(!request->targetEquipmentInstanceId);
    // The pieces of both materials are sent as one list, in the recipe's order: two ore from two
    // stacks, then the gem.
    QCOMPARE(describe(request->materialItems), u"a:1,b:1,g:1"_s);
    QVERIFY(flow.isBusy());
    QVERIFY(!flow.canCraft());
    // A second tap before the client has answered gives no request, so one choice is not sent
    // twice.
    QVERIFY(!flow.submit());

    // The client did not take the command up: no craft runs, so the dialog is free again.
    flow.submitted(false);
    QVERIFY(!flow.isBusy());
    // The choice survives a dropped craft, and the player can try again at once.
    QVERIFY(flow.canCraft());

    // Taken up: busy until the craft ends, also while the client says it crafts.
    QVERIFY(flow.submit());
    flow.submitted(true);
    // Busy before the client's own flag is up: the flow remembers the submission, which closes the
    // gap until the first update.
    QVERIFY(flow.isBusy());
    inputs.crafting = true;
    flow.update(inputs);
    QVERIFY(flow.isBusy());
    inputs.crafting = false;
    // The flag falls and the event version rises in the same update, and that frees the dialog.
    inputs.craftEventVersion = 1;
    flow.update(inputs);
    QVERIFY(!flow.isBusy());
}

// The rules and the flow use no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestCraftRules)
#include "tst_craft_rules.moc"
