// The shared labels, icons and sort order of the game dialogs, and the inventory as they list
// it.

#include "features/home/kit/display_helpers.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// An empty item id falls back to the instance id, so item("s", "link_stone") has "s" for both.
// Fields not named here keep the defaults of the model.
InventoryItemModel item(const QString &instanceId, const QString &kind, const QString &itemId = {},
                        std::optional<EquipmentModel> equipment = std::nullopt)
{
    return InventoryItemModel{.instanceId = instanceId,
                              .itemId = itemId.isEmpty() ? instanceId : itemId,
                              .kind = kind,
                              .equipment = std::move(equipment)};
}

// The id doubles as the name. The instance id stays unset, which matters in
// displayListAddsWornPiecesOnce: a test that needs one has to assign it afterwards.
EquipmentModel piece(const QString &id, const QString &category, const QString &slot,
                     qint64 attack = 0, const QString &artisanSlot = {})
{
    return EquipmentModel{.id = id,
                          .name = id,
                          .slot = slot,
                          .category = category,
                          .artisanSlot = artisanSlot,
                          .attackPower = attack};
}

// Keeps the list order, so the sorting tests can compare the whole sequence at once.
QStringList idsOf(const QList<InventoryItemModel> &items)
{
    QStringList ids;
    for (const InventoryItemModel &i : items) {
        ids << i.instanceId;
    }
    return ids;
}

}  // namespace

class tst_DisplayHelpers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characterIconColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("#RRGGBB") << u"#263238"_s << QRgb(0xFF263238);
        QTest::newRow("without the #") << u"4A90E2"_s << QRgb(0xFF4A90E2);
        // The Z makes the text unreadable as a number, and the result is the same colour as in the
        // first row.
        QTest::newRow("not hexadecimal: the fallback") << u"#26323Z"_s << QRgb(0xFF263238);
        // The expected value is FF followed by the given digits, read as one number. Six digits
        // fill all four channels, as in FF263238; three give FFABC, that is 000FFABC, whose alpha
        // is 0.
        QTest::newRow("three digits: transparent") << u"#abc"_s << QRgb(0x000FFABC);
    }

    void characterIconColor()
    {
        QFETCH(QString, text);
        QFETCH(QRgb, colour);
        // The qualification reaches the function that this slot's own name hides. Hexadecimal text
        // keeps the leading alpha readable in a failure.
        QCOMPARE(QString::number(home::characterIconColor(text).rgba(), 16),
                 QString::number(colour, 16));
    }

    // A magic ability shows its force and any other kind its effect power. Each row gives the
    // unused field a different value, so reading the wrong one would fail: 0 beside 1.5, and 3.0
    // beside 30.
    void abilityPower_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<double>("force");
        QTest::addColumn<qint64>("power");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("label");
        QTest::newRow("magic attack 1.5")
            << u"magic"_s << u"attack"_s << 1.5 << qint64(0) << u"1.5"_s << u"理力倍率"_s;
        // A whole force loses its decimals: 2.0 is shown as "2", while 1.5 above keeps its
        // fraction.
        QTest::newRow("magic recovery 2.0")
            << u"magic"_s << u"cp_recovery"_s << 2.0 << qint64(0) << u"2"_s << u"理力倍率"_s;
        QTest::newRow("another kind")
            << u"skill"_s << u"attack"_s << 3.0 << qint64(30) << u"30"_s << u"効果量"_s;
    }

    void abilityPower()
    {
        QFETCH(QString, kind);
        QFETCH(QString, effect);
        QFETCH(double, force);
        QFETCH(qint64, power);
        QFETCH(QString, text);
        QFETCH(QString, label);
        const AbilityModel ability{
            .kind = kind, .effectType = effect, .forcePower = force, .effectPower = power};
        QCOMPARE(formatAbilityPowerValue(ability), text);
        QCOMPARE(abilityPowerLabel(ability), label);
    }

    void texts()
    {
        // Default requirements still yield a sentence saying that nothing is needed, whereas an
        // ability without requirements, further down, yields an empty text.
        QCOMPARE(equipmentRequirementText({}), QStringLiteral("必要能力なし"));
        // Only the requirements that are set appear, joined by a middle dot; those left at their
        // defaults are skipped.
        QCOMPARE(equipmentRequirementText({.strength = 12, .craftLevel = 3}),
                 QStringLiteral("必要能力: 力12・職人Lv3"));
        QCOMPARE(abilityRequirementText(std::nullopt), QString());
        QCOMPARE(qualityDisplayText(0), QStringLiteral("ノーマル"));
        // A negative quality reads like 0, so no "+-1" can appear; only positive values get the
        // plus sign.
        QCOMPARE(qualityDisplayText(-1), QStringLiteral("ノーマル"));
        QCOMPARE(qualityDisplayText(2), QStringLiteral("+2"));
        QCOMPARE(shopItemName(QStringLiteral("additional-bag")), QStringLiteral("追加カバン"));
        // An id without a known name is shown as it is, and so is an unknown item kind on the next
        // line. New data therefore stays visible instead of turning into an empty label.
        QCOMPARE(shopItemName(QStringLiteral("unknown-id")), QStringLiteral("unknown-id"));
        QCOMPARE(inventoryItemKindLabel(QStringLiteral("mystery")), QStringLiteral("mystery"));
        QCOMPARE(shopProductIconAsset(QStringLiteral("link_stone"), {}, {}),
                 QStringLiteral("assets/images/actions/items.png"));
        // The same kind has a different icon here than in the shop check above, so the two lookups
        // cannot be merged.
        QCOMPARE(inventoryItemIconAsset(item(QStringLiteral("s"), QStringLiteral("link_stone"))),
                 QStringLiteral("assets/images/actions/friendLink.png"));
        // The artisan slot takes precedence over the category: the piece is given as a weapon but
        // gets the tool icon.
        QCOMPARE(equipmentIconAssetForCategory(QStringLiteral("weapon"),
                                               QStringLiteral("artisan_mining_tool")),
                 QStringLiteral("assets/images/itemIcons/artisanTool.png"));
        // A name of blanks counts as missing just like an empty one. With no usable name left, the
        // ids are joined instead, giving "ore / gem".
        const CraftMaterialModel blankNames{
            .itemIds = {QStringLiteral("ore"), QStringLiteral("gem")},
            .itemNames = {QStringLiteral(" "), QString()}};
        QCOMPARE(craftMaterialDisplayName(blankNames), QStringLiteral("ore / gem"));
        EquipmentModel sword = piece(QStringLiteral("sword"), QStringLiteral("weapon"),
                                     QStringLiteral("right_hand"), 10);
        // Quality, delay and attack are set and the rest is left at the defaults, which shows that
        // the summary prints zeros too and leaves no entry out.
        sword.quality = 1;
        sword.delayMs = 900;
        QCOMPARE(equipmentSummaryText(sword),
                 QStringLiteral(
                     "品質 +1 · 継戦能力 0 · 攻撃力 10 · 防御力 0 · 理力 0 · 属性 無 · 重さ 0 · "
                     "遅延 900ms"));
    }

    // The input is shuffled across kinds so that each rule has to move something. Equipment comes
    // first, then consumables and stamps, and a kind the order does not know goes last.
    void catalogueOrder()
    {
        const QList<InventoryItemModel> items{
            item(QStringLiteral("potion-b"), QStringLiteral("consumable")),
            item(QStringLiteral("mystery"), QStringLiteral("odd_kind")),
            item(QStringLiteral("tool"), QStringLiteral("equipment"), QStringLiteral("pick"),
                 piece(QStringLiteral("pick"), QStringLiteral("tool"), QString(), 0,
                       QStringLiteral("artisan_mining_tool"))),
            item(QStringLiteral("armor"), QStringLiteral("equipment"), QStringLiteral("mail"),
                 piece(QStringLiteral("mail"), QStringLiteral("armor"), QStringLiteral("body"))),
            item(QStringLiteral("potion-a"), QStringLiteral("consumable")),
            item(QStringLiteral("strong-sword"), QStringLiteral("equipment"),
                 QStringLiteral("iron_sword"),
                 piece(QStringLiteral("iron_sword"), QStringLiteral("weapon"),
                       QStringLiteral("right_hand"), 20)),
            item(QStringLiteral("spear"), QStringLiteral("equipment"), QStringLiteral("spear"),
                 piece(QStringLiteral("spear"), QStringLiteral("weapon"),
                       QStringLiteral("right_hand"), 1)),
            item(QStringLiteral("shield"), QStringLiteral("equipment"), QStringLiteral("buckler"),
                 piece(QStringLiteral("buckler"), QStringLiteral("shield"),
                       QStringLiteral("left_hand"))),
            item(QStringLiteral("weak-sword"), QStringLiteral("equipment"),
                 QStringLiteral("short_sword"),
                 piece(QStringLiteral("short_sword"), QStringLiteral("weapon"),
                       QStringLiteral("right_hand"), 5)),
            item(QStringLiteral("stamps"), QStringLiteral("chat_stamp_set")),
        };
        // Within the equipment the weapons lead, followed by shield, armour and tool. The swords
        // go from attack 5 to 20, yet the spear with attack 1 comes after both, so the type of
        // weapon outranks its attack. potion-b stays before potion-a as in the input: equal items
        // are not reordered by id.
        QCOMPARE(
            idsOf(sortInventoryItems(items)),
            (QStringList{u"weak-sword"_s, u"strong-sword"_s, u"spear"_s, u"shield"_s, u"armor"_s,
                         u"tool"_s, u"potion-b"_s, u"potion-a"_s, u"stamps"_s, u"mystery"_s}));
    }

    // Worn pieces the inventory lacks are appended after it, and each piece is listed once,
    // matched by its instance id.
    void displayListAddsWornPiecesOnce()
    {
        CharacterModel character;
        character.equipment = {
            piece(QStringLiteral("iron_sword"), QStringLiteral("weapon"), QStringLiteral("weapon")),
            piece(QStringLiteral("mail"), QStringLiteral("armor"), QStringLiteral("armor")),
        };
        // This id is also in the inventory, so the worn sword must not add a second entry.
        character.equipment[0].instanceId = QStringLiteral("inv-sword");
        EquipmentModel pick = piece(QStringLiteral("pick"), QStringLiteral("tool"), QString(), 0,
                                    QStringLiteral("artisan_mining_tool"));
        pick.instanceId = QStringLiteral("inv-pick");
        character.equipment.append(pick);
        // The pick is worn in both lists under one instance id and may still appear only once.
        character.artisanEquipment = {pick};
        const QList<InventoryItemModel> inventory{
            item(QStringLiteral("inv-sword"), QStringLiteral("equipment"),
                 QStringLiteral("iron_sword")),
            item(QStringLiteral("potion"), QStringLiteral("consumable")),
        };
        const QList<InventoryItemModel> shown = inventoryItemsForDisplay(inventory, character);
        // The mail has no instance id, so one is made up from its item id and slot,
        // "equipped-mail-body"; its slot "armor" is turned into "body" on the way. The pick keeps
        // the id it already has.
        QCOMPARE(idsOf(shown), (QStringList{u"inv-sword"_s, u"potion"_s, u"equipped-mail-body"_s,
                                            u"inv-pick"_s}));
        const InventoryItemModel &mail = shown.at(2);
        QCOMPARE(mail.kind, QStringLiteral("equipment"));
        QCOMPARE(mail.equippedSlot, QStringLiteral("body"));
        QCOMPARE(mail.quantity, qint64(1));
        // An entry built from a worn piece stands for a single object: it cannot be traded or
        // stacked, but it counts as deletable.
        QVERIFY(!mail.tradable && mail.deletable && !mail.stackable);
        // Without a character there is nothing worn to add, and the inventory comes back in its
        // own order.
        QCOMPARE(idsOf(inventoryItemsForDisplay(inventory, std::nullopt)),
                 (QStringList{u"inv-sword"_s, u"potion"_s}));
    }
};

QTEST_MAIN(tst_DisplayHelpers)
#include "tst_display_helpers.moc"
