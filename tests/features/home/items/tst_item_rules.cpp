// What the item dialogs show, without widgets: the inventory's rows, counts, slot cards and
// exchange offer; the details and action rows of one item; the repair costs and rows.

#include "features/home/items/equipment_selection_dialog.h"
#include "features/home/items/item_texts.h"
#include "features/home/items/repair_dialog.h"

#include <QTest>

using namespace home;

// QTest::addColumn and QFETCH carry the item through QVariant, so the type is declared to Qt's
// meta-type system. The macro specialises a Qt template and therefore stands at global scope,
// before the anonymous namespace.
Q_DECLARE_METATYPE(InventoryItemModel)
using namespace Qt::StringLiterals;

namespace {

// Sets instanceId, id and name to the same string, so an expectation can name the piece by any of
// the three. Fields not listed keep the defaults of EquipmentModel, and the tests below rely on
// some of these, such as full durability.
EquipmentModel piece(const QString &id, const QString &category, const QString &slot)
{
    return EquipmentModel{
        .instanceId = id, .id = id, .name = id, .slot = slot, .category = category};
}

// Like piece(), it uses one string as instance id, item id and name. Texts built from names can
// thus be read straight off the first argument.
InventoryItemModel entry(const QString &id, const QString &kind, qint64 quantity = 1)
{
    return InventoryItemModel{
        .instanceId = id, .itemId = id, .kind = kind, .name = id, .quantity = quantity};
}

// Wraps a piece as an inventory row. An empty equippedSlot means the piece is not worn.
InventoryItemModel equipmentEntry(const EquipmentModel &e, const QString &equippedSlot = {})
{
    InventoryItemModel item = entry(e.instanceId, u"equipment"_s);
    // entry() has just set the name to the instance id, so it is replaced here; for greatSword()
    // "great" becomes 大剣.
    item.name = e.name;
    item.equippedSlot = equippedSlot;
    item.equipment = e;
    return item;
}

// The worn piece shared by most equipment tests, and its numbers return in their expectations:
// 87.5 prints as 87.50%, and the missing 12.5% at a fee of 4 costs 50 S. repairCount is the number
// of repairs left, not used: repairRows() below still expects a repair for a tool at 1/1.
EquipmentModel greatSword()
{
    EquipmentModel e = piece(u"great"_s, u"weapon"_s, u"right_hand"_s);
    e.name = u"大剣"_s;
    e.twoHanded = true;
    e.durabilityPercent = 87.5;
    e.repairCount = 2;
    e.maxRepairCount = 3;
    return e;
}

// Flattens rows to "key:title|subtitle (disabled)", leaving out the "|" for an empty subtitle and
// the suffix for an enabled row. One list comparison then covers order, texts and state together.
QStringList describe(const QList<ItemActionRow> &rows)
{
    QStringList out;
    for (const ItemActionRow &row : rows) {
        // The key's common prefix is cut by length, so "inventory-item-action-equip" comes out as
        // "equip".
        out << row.key.mid(QStringLiteral("inventory-item-action-").size()) + u":"_s + row.title
                   + (row.subtitle.isEmpty() ? QString() : u"|"_s + row.subtitle)
                   + (row.enabled ? QString() : u" (disabled)"_s);
    }
    return out;
}

}  // namespace

// The slots call the free functions behind the dialogs and compare the plain values they return.
// Qt Test pairs a slot with the one of the same name plus "_data" and runs it once per row. The
// class has no fields, so no slot depends on another having run.
class tst_ItemRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected status is the worn part with its place in brackets, then ・ and the category. An
    // unworn piece keeps just the category, and other items show the label of their kind.
    void itemStatus_data()
    {
        QTest::addColumn<InventoryItemModel>("item");
        QTest::addColumn<QString>("status");
        // A two-hander names itself 両手武器 in the brackets, although the slot it is worn in is
        // right_hand.
        QTest::newRow("worn two-hander")
            << equipmentEntry(greatSword(), u"right_hand"_s) << u"装備中（両手武器）・武器"_s;
        QTest::newRow("worn helmet")
            << equipmentEntry(piece(u"h"_s, u"armor"_s, u"head"_s), u"head"_s)
            << u"装備中（頭）・防具"_s;
        // The worn slot is recorded as "armor" while the piece belongs to "body"; the status has
        // to read 胴体 all the same.
        QTest::newRow("worn under an older name")
            << equipmentEntry(piece(u"a"_s, u"armor"_s, u"body"_s), u"armor"_s)
            << u"装備中（胴体）・防具"_s;
        QTest::newRow("unworn shield")
            << equipmentEntry(piece(u"s"_s, u"shield"_s, u"left_hand"_s)) << u"盾"_s;
        QTest::newRow("consumable") << entry(u"c"_s, u"consumable"_s) << u"消耗品"_s;
        QTest::newRow("raw link stone")
            << entry(u"r"_s, u"link_stone_raw"_s) << u"リンクストーン原石"_s;
        // A kind without a label is shown as its raw string, so a new kind never leaves the status
        // blank.
        QTest::newRow("unknown kind") << entry(u"x"_s, u"relic"_s) << u"relic"_s;
    }

    void itemStatus()
    {
        QFETCH(InventoryItemModel, item);
        QFETCH(QString, status);
        QCOMPARE(inventoryItemStatus(item), status);
    }

    // The sword is given last but must come first, and the link stone must drop out of the rows.
    // Three entries therefore leave two rows: sword, then potion.
    void inventoryListsNoLinkStonesInCatalogueOrder()
    {
        const QList<InventoryItemModel> items{
            entry(u"potion"_s, u"consumable"_s, 3), entry(u"stone"_s, u"link_stone"_s),
            equipmentEntry(piece(u"sword"_s, u"weapon"_s, u"right_hand"_s))};
        const InventoryView view = inventoryView(items, 30, 2, std::nullopt, std::nullopt);
        QCOMPARE(view.itemsTabTitle, u"所持品 2/30"_s);
        QCOMPARE(view.items.size(), 2);
        QCOMPARE(view.items.at(0).instanceId, u"sword"_s);
        // The row holds finished display text, so the quantity 3 is compared as "×3".
        QCOMPARE(view.items.at(1).quantity, u"×3"_s);
        // Without a character the slot tabs have nothing to show.
        QVERIFY(!view.hasCharacter);
        QVERIFY(view.combatSlots.isEmpty());
    }

    // A card is due when the offer's target is the player and its sender is not. Without a
    // character the player counts as "preview".
    void exchangeOffer_data()
    {
        QTest::addColumn<bool>("withCharacter");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("shown");
        QTest::newRow("to the player") << true << u"p-2"_s << u"p-1"_s << true;
        QTest::newRow("to another player") << true << u"p-2"_s << u"p-3"_s << false;
        // The target matches here as well, so it is the sender that hides the offer: nobody is
        // asked to answer their own.
        QTest::newRow("sent by the player") << true << u"p-1"_s << u"p-1"_s << false;
        QTest::newRow("no character: preview") << false << u"p-2"_s << u"preview"_s << true;
        // p-1 is the player in the rows with a character. Without one that id means nothing
        // special, and the offer stays hidden.
        QTest::newRow("no character, to p-1") << false << u"p-2"_s << u"p-1"_s << false;
    }

    void exchangeOffer()
    {
        QFETCH(bool, withCharacter);
        QFETCH(QString, sender);
        QFETCH(QString, target);
        QFETCH(bool, shown);
        // entry() uses its first argument as the name, so the card's texts can be written out
        // directly. Items are joined with 、 and a quantity of 1 is still printed, as in 鉄×1.
        const ExchangeOfferModel offer{
            .id = u"o"_s,
            .senderPlayerId = sender,
            .senderName = u"ユウ"_s,
            .targetPlayerId = target,
            .offeredItems = {entry(u"薬草"_s, u"material"_s, 2), entry(u"鉄"_s, u"material"_s, 1)},
            .requestedItems = {entry(u"銀貨袋"_s, u"material"_s, 5)}};
        // The model is wrapped in std::optional so that the conditional can yield an optional from
        // either branch; a bare CharacterModel and std::nullopt have no common type.
        const std::optional<CharacterModel> character =
            withCharacter ? std::optional(CharacterModel{.playerId = u"p-1"_s}) : std::nullopt;
        const std::optional<ExchangeOfferCard> card = exchangeOfferCardFor(offer, character);
        // A failed QCOMPARE returns from the slot, so the block below never dereferences an empty
        // card.
        QCOMPARE(card.has_value(), shown);
        if (shown) {
            QCOMPARE(card->heading, u"ユウから交換提案"_s);
            QCOMPARE(card->offered, u"提示：薬草×2、鉄×1"_s);
            QCOMPARE(card->requested, u"希望：銀貨袋×5"_s);
        }
        // Without an offer there is no card, with or without a character.
        QVERIFY(!exchangeOfferCardFor(std::nullopt, character));
    }

    // The inventory is passed in empty, so what the cards show of the sword comes from the
    // character's own equipment.
    void slotCards()
    {
        CharacterModel character;
        character.equipment << greatSword();
        const InventoryView view = inventoryView({}, 30, 0, character, std::nullopt);
        // Empty slots get a card too: one worn sword still gives 7 combat and 10 artisan cards.
        QCOMPARE(view.combatSlots.size(), 7);
        QCOMPARE(view.artisanSlots.size(), 10);
        const InventorySlotCard &right = view.combatSlots.at(0);
        QCOMPARE(right.title, u"右手：大剣（両手武器）"_s);
        // Just the start of the description is fixed here. QVERIFY2 prints the whole text on a
        // failure, which a bare startsWith check would not.
        QVERIFY2(right.description.startsWith(u"耐久 87.50% · 修繕 2/3\n品質 ノーマル"_s),
                 qPrintable(right.description));
        QVERIFY(right.changeEnabled);
        const InventorySlotCard &left = view.combatSlots.at(1);
        QCOMPARE(left.title, u"左手：未装備"_s);
        QCOMPARE(left.description, u"未装備"_s);
        // The two-handed sword occupies both hands. The left card still reads 未装備, but its change
        // button is off; with a one-handed weapon in the fixture this check would lose its point.
        QVERIFY(!left.changeEnabled);
        for (const InventorySlotCard &card : view.artisanSlots) {
            QVERIFY(card.changeEnabled);
            // The collection tool's slot must not be among the artisan cards, whereas all those
            // listed can be changed even though nothing is worn there.
            QVERIFY(card.slot != u"artisan_collection_tool");
        }
    }

    // The expected rows use the format of describe(). Their order is part of the check: equip, use
    // or fashion first, then repair, then delete.
    void actionRows_data()
    {
        QTest::addColumn<InventoryItemModel>("item");
        QTest::addColumn<bool>("canRepair");
        QTest::addColumn<QStringList>("rows");

        EquipmentModel withMaterials = piece(u"w"_s, u"weapon"_s, u"right_hand"_s);
        // The material has an id but no name. The 鉄 in the expected subtitles thus cannot come
        // from the piece; it comes from the text that actionRows() passes in.
        withMaterials.repairMaterials << CraftMaterialModel{.itemId = u"iron"_s, .quantity = 2};
        QTest::newRow("worn: take off, no delete")
            << equipmentEntry(piece(u"w"_s, u"weapon"_s, u"right_hand"_s), u"right_hand"_s) << false
            << QStringList{u"equip:装備を外す"_s};
        QTest::newRow("unworn, repairable with materials")
            << equipmentEntry(withMaterials) << true
            << QStringList{u"equip:装備する"_s, u"repair:素材で修復|鉄 ×2"_s, u"delete:1個削除"_s};
        // canRepair does not decide whether the row exists, just whether it can be pressed. The
        // player still sees which materials are needed.
        QTest::newRow("materials missing: repair shown disabled")
            << equipmentEntry(withMaterials) << false
            << QStringList{u"equip:装備する"_s, u"repair:素材で修復|鉄 ×2 (disabled)"_s,
                           u"delete:1個削除"_s};
        // The stack holds 2, yet the delete row offers to remove one: its title does not follow
        // the quantity.
        InventoryItemModel potion = entry(u"p"_s, u"consumable"_s, 2);
        potion.cpRecovery = 30;
        QTest::newRow("recovery") << potion << false
                                  << QStringList{u"use:使う|CP回復：30"_s, u"delete:1個削除"_s};
        // Curing poison is enough to make an item usable, but it brings no subtitle, so describe()
        // prints no "|".
        InventoryItemModel cure = entry(u"c"_s, u"consumable"_s);
        cure.curePoison = true;
        QTest::newRow("poison cure: empty subtitle")
            << cure << false << QStringList{u"use:使う"_s, u"delete:1個削除"_s};
        QTest::newRow("raw link stone")
            << entry(u"r"_s, u"link_stone_raw"_s) << false
            << QStringList{u"use:使う|使うと新しいリンクストーンを作成します"_s,
                           u"delete:1個削除"_s};
        QTest::newRow("link stone: nothing")
            << entry(u"l"_s, u"link_stone"_s) << false << QStringList();
        InventoryItemModel fashion = entry(u"f"_s, u"fashion"_s);
        // A default FashionModel is enough, as the row's texts are fixed and take nothing from it.
        // With deletable set to false the delete row disappears and is not merely disabled.
        fashion.fashion = FashionModel{};
        fashion.deletable = false;
        QTest::newRow("fashion, not deletable")
            << fashion << false
            << QStringList{u"fashion:このファッションを着用|画像と顔アイコンをセットで変更"_s};
        // The lambda is called on the spot to build the item inside the row. A quantity of 0
        // removes the use row despite the CP recovery, while the delete row stays.
        QTest::newRow("empty stack: no use") << [] {
            InventoryItemModel none = entry(u"p0"_s, u"consumable"_s, 0);
            none.cpRecovery = 30;
            return none;
        }() << false << QStringList{u"delete:1個削除"_s};
    }

    // The materials text is supplied ready-made by the caller and becomes the subtitle of the
    // repair row. It is passed for every item, including those whose expected rows have no place
    // for it.
    void actionRows()
    {
        QFETCH(InventoryItemModel, item);
        QFETCH(bool, canRepair);
        QFETCH(QStringList, rows);
        QCOMPARE(describe(itemActionRows(item, canRepair, u"鉄 ×2"_s)), rows);
    }

    // Covers the lines from top to bottom: kind, quantity, description, worn place and the
    // equipment detail. A line with nothing to say is left out instead of being shown empty.
    void detailLines()
    {
        EquipmentModel e = greatSword();
        // Strength is the one requirement set, and 力5 is the one listed. The combat values behave
        // differently: those left unset are printed as 0.
        e.requirements.strength = 5;
        e.attackPower = 40;
        e.weight = 8;
        e.delayMs = 300;
        e.quality = 2;
        e.additionalEffects << CraftedEffectModel{.name = u"火炎"_s}
                            << CraftedEffectModel{.name = u"鋭利"_s};
        InventoryItemModel sword = equipmentEntry(e, u"right_hand"_s);
        sword.description = u"重い剣"_s;
        // The list stands in round brackets because the preprocessor would split the macro's
        // arguments at commas that are protected by braces alone. The last entry is a single
        // string with line breaks, so the sword has five lines, not eight.
        QCOMPARE(itemDetailLines(sword),
                 QStringList({u"種類：装備"_s, u"数量：1"_s, u"重い剣"_s, u"装備中：両手武器"_s,
                              u"分類：武器\n必須能力値：力5\n耐久 87.50% · 修繕 2/3 · 品質 +2\n"
                              u"分類 武器 · 継戦能力 0 · 攻撃力 40 · 防御力 0 · 理力 0 · 重さ 8"
                              u" · 遅延 300ms\n追加効果：火炎・鋭利"_s}));
        // An unworn artisan tool names its slot in the detail, not in a line of its own.
        EquipmentModel tool = piece(u"t"_s, QString(), QString());
        // Category and slot are empty, which leaves the artisan slot as the one thing that can
        // name the tool's place.
        tool.artisanSlot = u"artisan_mining_tool"_s;
        const QStringList toolLines = itemDetailLines(equipmentEntry(tool));
        // Kind, quantity and detail make three: there is no description, and an unworn piece gets
        // no 装備中 line.
        QCOMPARE(toolLines.size(), 3);
        QVERIFY(toolLines.at(2).startsWith(u"部位：採掘道具\n必須能力値：なし\n"_s));

        InventoryItemModel cure = entry(u"c"_s, u"consumable"_s);
        cure.curePoison = true;
        // The cure adds no line either, which matches the empty subtitle of its action row.
        QCOMPARE(itemDetailLines(cure), QStringList({u"種類：消耗品"_s, u"数量：1"_s}));
    }

    // When a recipe has options, their materials are listed one option after the other and the
    // recipe's own list is ignored. The entry "unused" must therefore not turn up in the lines.
    void recipeListsTheMaterialsOfEveryOption()
    {
        // The result has an id but no name, so its line falls back to "iron-sword".
        CraftRecipeModel recipe{.id = u"r"_s, .resultItemId = u"iron-sword"_s};
        recipe.materials << CraftMaterialModel{.itemId = u"unused"_s, .quantity = 9};
        // The two options cover both ways to write a material: by its name when there is one (鉄,
        // not iron), and as alternatives joined with " / " when several ids will do.
        recipe.craftOptions
            << CraftOptionModel{.id = u"a"_s,
                                .materials = {CraftMaterialModel{
                                    .itemId = u"iron"_s, .itemName = u"鉄"_s, .quantity = 2}}}
            << CraftOptionModel{.id = u"b"_s,
                                .materials = {CraftMaterialModel{.itemIds = {u"oak"_s, u"pine"_s},
                                                                 .quantity = 1}}};
        InventoryItemModel item = entry(u"book"_s, u"recipe"_s);
        item.recipe = recipe;
        const QStringList lines = itemDetailLines(item);
        // mid(2) skips the kind and quantity lines, which the detail test already covers.
        QCOMPARE(lines.mid(2), QStringList({u"完成品：iron-sword"_s, u"素材：鉄 ×2"_s,
                                            u"素材：oak / pine ×1"_s}));
        // With the options gone, the recipe's own materials count again, and the single "unused"
        // entry is returned.
        recipe.craftOptions.clear();
        QCOMPARE(inventoryRecipeMaterials(recipe).size(), 1);
    }

    // The cost is the missing percentage times the fee, rounded up to whole silver. From 87.5 at a
    // fee of 4 this is 12.5 × 4 = 50, and from 0 at 3 it is 100 × 3 = 300.
    void repairCost_data()
    {
        QTest::addColumn<double>("durability");
        QTest::addColumn<qint64>("repairsLeft");
        QTest::addColumn<qint64>("fee");
        QTest::addColumn<qint64>("cost");  // -1: none
        QTest::newRow("87.5 at 4") << 87.5 << qint64(2) << qint64(4) << qint64(50);
        // 0.1 × 1 would be a tenth of a silver piece; rounding up makes the smallest repair cost
        // 1.
        QTest::newRow("99.9 at 1: rounded up") << 99.9 << qint64(1) << qint64(1) << qint64(1);
        QTest::newRow("0 at 3") << 0.0 << qint64(1) << qint64(3) << qint64(300);
        // This row and the next two each fail one condition and meet the others: something to
        // repair, a repair left, and a fee above zero.
        QTest::newRow("full") << 100.0 << qint64(2) << qint64(4) << qint64(-1);
        QTest::newRow("no repairs left") << 50.0 << qint64(0) << qint64(4) << qint64(-1);
        QTest::newRow("no fee") << 50.0 << qint64(2) << qint64(0) << qint64(-1);
    }

    void repairCost()
    {
        QFETCH(double, durability);
        QFETCH(qint64, repairsLeft);
        QFETCH(qint64, fee);
        QFETCH(qint64, cost);
        // The namespace is spelled out because the slot of the same name hides the free function
        // inside the class. value_or(-1) turns "no cost" into the marker used in the table.
        QCOMPARE(home::repairCost(durability, repairsLeft, fee).value_or(-1), cost);
    }

    // Checks the text, order, id and repairable flag of the rows, then the money and fee lines
    // around them.
    void repairRows()
    {
        EquipmentModel worn = greatSword();
        // The empty string leaves instanceId, id and name empty. Id and name are filled in below,
        // so the instance id is the one that stays missing.
        EquipmentModel full = piece(u""_s, u"armor"_s, u"body"_s);
        full.id = u"leather"_s;
        full.name = u"革鎧"_s;
        full.repairCount = 0;
        full.maxRepairCount = 3;
        // An artisan tool, told apart by its artisan slot, with category and slot empty. It has
        // one repair left of one, so it can still be repaired.
        EquipmentModel tool = piece(u"pick"_s, QString(), QString());
        tool.artisanSlot = u"artisan_mining_tool"_s;
        tool.durabilityPercent = 60;
        tool.repairCount = 1;
        tool.maxRepairCount = 1;
        InventoryItemModel leather = equipmentEntry(full);
        leather.instanceId.clear();
        // The entries go in as tool, armour, weapon, the reverse of the expected order, so the
        // checks below would fail if the rows kept the order given. The 4 is the fee per percent.
        const QList<RepairRow> rows = home::repairRows(
            {equipmentEntry(tool), leather, equipmentEntry(worn, u"right_hand"_s)}, 4);
        QCOMPARE(rows.size(), 3);
        // Catalogue order: weapon, armour, artisan tool.
        QCOMPARE(rows.at(0).text, u"分類：武器\n耐久 87.50%・修繕 2/3\n修繕費 50 S"_s);
        QVERIFY(rows.at(0).repairable);
        QCOMPARE(rows.at(0).equipmentId, u"great"_s);
        // Full durability leaves nothing to pay for, so the text ends after the repair count and
        // has no cost line.
        QCOMPARE(rows.at(1).text, u"分類：防具\n耐久 100.00%・修繕 0/3"_s);
        QVERIFY(!rows.at(1).repairable);
        // Neither the entry nor the piece has an instance id: the piece's id.
        QCOMPARE(rows.at(1).equipmentId, u"leather"_s);
        // 40 missing percent at a fee of 4 make 160 S. As with the detail lines, the tool is
        // described by its place, 部位, and not by a category.
        QCOMPARE(rows.at(2).text, u"部位：採掘道具\n耐久 60.00%・修繕 1/1\n修繕費 160 S"_s);
        QCOMPARE(rows.at(2).iconAsset, u"assets/images/itemIcons/artisanTool.png"_s);

        // The item list is empty, since just the texts around the rows matter here. Silver is
        // printed with a thousands separator.
        const RepairView view =
            repairView(ShopModel{.kind = u"equipment"_s, .repairFeePerPercent = 4}, {},
                       CharacterModel{.silver = 1200, .gold = 3});
        QCOMPARE(view.money, u"3 G / 1,200 S"_s);
        QCOMPARE(view.footer, u"修繕費 4 S / 耐久1%"_s);
        // Without a character there is no purse to show, and the money text is empty rather than
        // zero.
        QVERIFY(repairView(ShopModel{}, {}, std::nullopt).money.isEmpty());
    }

    // The great sword is given twice, as the character's equipment and as a worn inventory entry,
    // the way a real worn piece appears in both.
    void selectionView()
    {
        CharacterModel character;
        character.equipment << greatSword();
        const QList<InventoryItemModel> items{
            equipmentEntry(piece(u"dagger"_s, u"weapon"_s, u"right_hand"_s)),
            equipmentEntry(greatSword(), u"right_hand"_s)};
        const EquipmentSelectionView right =
            equipmentSelectionView(items, character, u"right_hand"_s);
        // The expected name is wrapped in std::optional because QCOMPARE needs the same type on
        // both sides.
        QCOMPARE(right.wornName, std::optional(u"大剣"_s));
        QCOMPARE(right.options.size(), 2);
        // The worn piece stays in the list, marked in its title and by its flag, and is not moved
        // ahead of the dagger.
        QCOMPARE(right.options.at(1).title, u"大剣（装備中）"_s);
        QVERIFY(right.options.at(1).worn);
        QVERIFY(right.options.at(1).subtitle.endsWith(u"\n必須能力値：なし"_s));
        QCOMPARE(right.headingIcon, u"assets/images/itemIcons/weapon.png"_s);
        // Neither weapon belongs to the left hand, so there is nothing to choose. The two-handed
        // sword does not count as worn there either, and the heading shows the general items
        // picture.
        const EquipmentSelectionView left =
            equipmentSelectionView(items, character, u"left_hand"_s);
        QVERIFY(!left.wornName);
        QVERIFY(left.options.isEmpty());
        QCOMPARE(left.headingIcon, u"assets/images/actions/items.png"_s);
    }
};

// Q_OBJECT is used in a .cpp file, so the moc output has to be included after the class; without
// it the class's meta-object would be missing at link time.
QTEST_MAIN(tst_ItemRules)
#include "tst_item_rules.moc"
