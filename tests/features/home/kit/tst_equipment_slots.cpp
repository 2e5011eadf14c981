// The slot labels and the rules of what may be worn where: which piece fits a slot, the hand
// a two-handed weapon blocks, the clash of the two hands, and the pieces a slot offers.

#include "features/home/kit/display_helpers.h"
#include "features/home/kit/equipment_slots.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// Builds small equipment and inventory records by hand and checks the slot rules against them:
// labels, fit, hands blocked by a two-handed weapon, what counts as worn, and what a slot offers.
// piece() makes an EquipmentModel and entry() wraps one as an inventory item; pack(), worn() and
// wearing() combine them into a bag and a dressed character. The larger rules are tables: a _data
// method fills the rows and Qt Test runs the method of the same name once per row. The models are
// built afresh for each use, so no row depends on another.
EquipmentModel piece(const QString &id, const QString &category, const QString &slot,
                     bool twoHanded = false, const QString &ammunitionType = {},
                     const QString &artisanSlot = {})
{
    return EquipmentModel{.instanceId = id,
                          .id = id,
                          .name = id,
                          .slot = slot,
                          .category = category,
                          .twoHanded = twoHanded,
                          .ammunitionType = ammunitionType,
                          .artisanSlot = artisanSlot};
}

// The item takes its instanceId from the piece, so offers can be compared by the ids given to
// piece(). An empty equippedSlot means the piece lies in the pack unworn.
InventoryItemModel entry(const EquipmentModel &equipment, const QString &equippedSlot = {})
{
    return InventoryItemModel{.instanceId = equipment.instanceId,
                              .itemId = equipment.id,
                              .kind = u"equipment"_s,
                              .name = equipment.name,
                              .quantity = 1,
                              .equippedSlot = equippedSlot,
                              .equipment = equipment};
}

// What the pack holds, unworn, in this order.
QList<InventoryItemModel> pack()
{
    // The order matters: the lists expected in candidates_data() follow it, so adding or moving an
    // entry here means going through those lists too. The potion at the end carries no equipment
    // and appears in none of them.
    return {
        entry(piece(u"sword-r"_s, u"weapon"_s, u"right_hand"_s)),
        entry(piece(u"sword-h"_s, u"weapon"_s, u"hand"_s)),
        entry(piece(u"shield-l"_s, u"shield"_s, u"left_hand"_s)),
        entry(piece(u"shield-h"_s, u"shield"_s, u"hand"_s)),
        entry(piece(u"bow-r"_s, u"weapon"_s, u"right_hand"_s, false, u"arrow"_s)),
        entry(piece(u"arrows"_s, u"ammunition"_s, u"left_hand"_s, false, u"arrow"_s)),
        entry(piece(u"great-r"_s, u"weapon"_s, u"right_hand"_s, true)),
        entry(piece(u"helm"_s, u"armor"_s, u"head"_s)),
        entry(piece(u"old-weapon"_s, u"weapon"_s, u"weapon"_s)),
        entry(piece(u"old-armor"_s, u"armor"_s, u"armor"_s)),
        entry(piece(u"gather"_s, QString(), QString(), false, {}, u"artisan_gathering_tool"_s)),
        entry(piece(u"mine"_s, QString(), QString(), false, {}, u"artisan_mining_tool"_s)),
        InventoryItemModel{.instanceId = u"potion"_s, .kind = u"consumable"_s, .quantity = 3},
    };
}

// The pieces a character may wear at once, by name.
EquipmentModel worn(const QString &name)
{
    // Worn pieces have ids starting with "worn-", so an offer shows whether it came from the
    // character or from the pack.
    if (name == u"sword") {
        return piece(u"worn-sword"_s, u"weapon"_s, u"right_hand"_s);
    }
    if (name == u"shield") {
        return piece(u"worn-shield"_s, u"shield"_s, u"left_hand"_s);
    }
    if (name == u"great") {
        return piece(u"worn-great"_s, u"weapon"_s, u"right_hand"_s, true);
    }
    // Differs from "great" in its slot alone: it names hand rather than right_hand, which makes it
    // block both hands.
    if (name == u"great-hand") {
        return piece(u"worn-great-hand"_s, u"weapon"_s, u"hand"_s, true);
    }
    if (name == u"old-armor") {
        return piece(u"worn-old-armor"_s, u"armor"_s, u"armor"_s);
    }
    // Reached by "gather" and by any name not matched above, so a misspelt name in a table yields
    // a gathering tool and not an error.
    return piece(u"worn-gather"_s, QString(), QString(), false, {}, u"artisan_gathering_tool"_s);
}

CharacterModel wearing(const QStringList &names, bool dualWield = false)
{
    CharacterModel character;
    for (const QString &name : names) {
        // An artisan piece goes to its own list, the others to equipment. The conditional yields
        // the list itself and not a copy, so the append reaches the character.
        const EquipmentModel e = worn(name);
        (e.artisanSlot.isEmpty() ? character.equipment : character.artisanEquipment) << e;
    }
    if (dualWield) {
        // The passive ability with effect type dual_wield is all that sets a dual-wielding
        // character apart here.
        character.learnedAbilities << AbilityModel{
            .id = u"dual"_s, .skillType = u"passive"_s, .effectType = u"dual_wield"_s};
    }
    return character;
}

// Keeps the order and any duplicates, so comparing the result also checks the order in which items
// are offered.
QStringList idsOf(const QList<InventoryItemModel> &items)
{
    QStringList ids;
    for (const InventoryItemModel &item : items) {
        ids << item.instanceId;
    }
    return ids;
}

}  // namespace

class tst_EquipmentSlots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void slotLists()
    {
        // Compares the whole list, so the order of the slots is fixed as well as their names.
        QCOMPARE(combatEquipmentSlots(),
                 QStringList({u"right_hand"_s, u"left_hand"_s, u"head"_s, u"body"_s, u"arm"_s,
                              u"foot"_s, u"accessory"_s}));
        QCOMPARE(artisanEquipmentSlots().size(), 10);
        QCOMPARE(artisanEquipmentSlots().first(), u"artisan_work_tool"_s);
        QCOMPARE(artisanEquipmentSlots().last(), u"artisan_fishing_tool"_s);
        // This slot is not listed, yet it still has a label: slotLabel_data() expects one for it.
        QVERIFY(!artisanEquipmentSlots().contains(u"artisan_collection_tool"_s));
        // Every listed slot has a label of its own.
        for (const QString &slot : combatEquipmentSlots() + artisanEquipmentSlots()) {
            // An id without a label comes back unchanged, as the "tail" row of slotLabel_data()
            // shows, so a differing text proves that a label exists. The message names the slot
            // that failed.
            QVERIFY2(equipmentSlotLabel(slot) != slot, qPrintable(slot));
        }
    }

    void slotLabel_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("twoHanded");
        QTest::addColumn<QString>("label");
        QTest::newRow("right hand") << u"right_hand"_s << false << u"右手"_s;
        // The two-handed flag wins over the slot: left_hand is passed, but the label is the one
        // for a two-handed weapon.
        QTest::newRow("two-handed, whatever the slot") << u"left_hand"_s << true << u"両手武器"_s;
        QTest::newRow("hand") << u"hand"_s << false << u"手"_s;
        // The older ids weapon and armor share the labels of right_hand and body; the same reading
        // returns in the fit, worn and candidate tables.
        QTest::newRow("weapon read as right hand") << u"weapon"_s << false << u"右手"_s;
        QTest::newRow("armor read as body") << u"armor"_s << false << u"胴体"_s;
        QTest::newRow("accessory") << u"accessory"_s << false << u"アクセサリー"_s;
        QTest::newRow("work stabilizer")
            << u"artisan_work_stabilizer"_s << false << u"工作安定具"_s;
        QTest::newRow("collection tool") << u"artisan_collection_tool"_s << false << u"採集道具"_s;
        QTest::newRow("fishing tool") << u"artisan_fishing_tool"_s << false << u"釣り道具"_s;
        QTest::newRow("unknown: its id") << u"tail"_s << false << u"tail"_s;
    }

    void slotLabel()
    {
        QFETCH(QString, slot);
        QFETCH(bool, twoHanded);
        QFETCH(QString, label);
        QCOMPARE(equipmentSlotLabel(slot, twoHanded), label);
    }

    void canUseSlot_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("twoHanded");
        QTest::addColumn<QString>("ammunition");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("fits");
        // Short names keep the rows readable. A row gives the category, the piece's own slot,
        // two-handed, ammunition type, the slot asked about, and whether it fits.
        const QString w = u"weapon"_s, s = u"shield"_s, a = u"ammunition"_s, r = u"right_hand"_s,
                      l = u"left_hand"_s, h = u"hand"_s;
        QTest::newRow("one-handed weapon: its own hand")
            << w << r << false << QString() << r << true;
        QTest::newRow("one-handed weapon: not the other")
            << w << r << false << QString() << l << false;
        QTest::newRow("shield: not the other hand") << s << l << false << QString() << r << false;
        QTest::newRow("weapon for hand: right") << w << h << false << QString() << r << true;
        QTest::newRow("shield for hand: left") << s << h << false << QString() << l << true;
        // Naming hand is not enough to fit one: the category must suit it too, and armor does not.
        QTest::newRow("armour for hand: no hand")
            << u"armor"_s << h << false << QString() << r << false;
        // hand describes what a piece accepts. Asked about as a slot it is refused, even for a
        // piece whose own slot is hand.
        QTest::newRow("hand itself is no slot") << w << h << false << QString() << h << false;
        QTest::newRow("two-handed: the other hand") << w << r << true << QString() << l << true;
        // The bow is not flagged two-handed; its ammunition type alone opens the other hand.
        // Without it the same weapon is refused there, as in the second row.
        QTest::newRow("bow: the other hand") << w << r << false << u"arrow"_s << l << true;
        // Here the ammunition type is empty, so the category is what lets the piece into either
        // hand.
        QTest::newRow("ammunition: the other hand") << a << l << false << QString() << r << true;
        // The ammunition type widens the choice to the two hands and no further.
        QTest::newRow("bow: not the head") << w << r << false << u"arrow"_s << u"head"_s << false;
        QTest::newRow("helmet: its own slot")
            << u"armor"_s << u"head"_s << false << QString() << u"head"_s << true;
        QTest::newRow("helmet: not the body")
            << u"armor"_s << u"head"_s << false << QString() << u"body"_s << false;
        QTest::newRow("older weapon: right hand") << w << w << false << QString() << r << true;
        QTest::newRow("older armor: body")
            << u"armor"_s << u"armor"_s << false << QString() << u"body"_s << true;
    }

    void canUseSlot()
    {
        QFETCH(QString, category);
        QFETCH(QString, own);
        QFETCH(bool, twoHanded);
        QFETCH(QString, ammunition);
        QFETCH(QString, slot);
        QFETCH(bool, fits);
        QCOMPARE(equipmentCanUseSlot(piece(u"p"_s, category, own, twoHanded, ammunition), slot),
                 fits);
    }

    void twoHandedBlocks_data()
    {
        QTest::addColumn<QStringList>("wearing");
        QTest::addColumn<bool>("character");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("blocked");
        // The great sword sits in right_hand, so it blocks left_hand but not the slot it occupies
        // itself.
        QTest::newRow("right-hand two-hander: left")
            << QStringList{u"great"_s} << true << u"left_hand"_s << true;
        QTest::newRow("right-hand two-hander: right")
            << QStringList{u"great"_s} << true << u"right_hand"_s << false;
        // weapon is read as right_hand, the slot the sword occupies, so the answer matches the row
        // above.
        QTest::newRow("older name for right")
            << QStringList{u"great"_s} << true << u"weapon"_s << false;
        // A two-hander whose slot is hand occupies neither right_hand nor left_hand by name, so
        // both count as blocked.
        QTest::newRow("two-hander for hand: right")
            << QStringList{u"great-hand"_s} << true << u"right_hand"_s << true;
        QTest::newRow("two-hander for hand: left")
            << QStringList{u"great-hand"_s} << true << u"left_hand"_s << true;
        QTest::newRow("not a hand") << QStringList{u"great"_s} << true << u"head"_s << false;
        QTest::newRow("one-handed sword")
            << QStringList{u"sword"_s} << true << u"left_hand"_s << false;
        QTest::newRow("no character") << QStringList() << false << u"left_hand"_s << false;
    }

    void twoHandedBlocks()
    {
        QFETCH(QStringList, wearing);
        QFETCH(bool, character);
        QFETCH(QString, slot);
        QFETCH(bool, blocked);
        // The fetched variable wearing hides the helper of the same name, so the leading :: is
        // needed to call the function. Rows without a character pass an empty optional.
        const std::optional<CharacterModel> who =
            character ? std::optional(::wearing(wearing)) : std::nullopt;
        QCOMPARE(twoHandedWeaponBlocksEquipmentSlot(who, slot), blocked);
    }

    void equippedForSlot_data()
    {
        QTest::addColumn<QString>("equippedSlot");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<bool>("equipped");
        QTest::newRow("same slot") << u"left_hand"_s << u"left_hand"_s << true;
        QTest::newRow("other slot") << u"left_hand"_s << u"right_hand"_s << false;
        QTest::newRow("not worn") << QString() << u"right_hand"_s << false;
        QTest::newRow("older weapon") << u"weapon"_s << u"right_hand"_s << true;
        QTest::newRow("older armor") << u"armor"_s << u"body"_s << true;
        QTest::newRow("artisan slot")
            << u"artisan_mining_tool"_s << u"artisan_mining_tool"_s << true;
    }

    void equippedForSlot()
    {
        QFETCH(QString, equippedSlot);
        QFETCH(QString, slot);
        QFETCH(bool, equipped);
        // The piece is a right-hand weapon in every row, even those about armor or tools, so the
        // result rests on equippedSlot: left_hand against left_hand is true although the piece
        // names right_hand.
        QCOMPARE(isEquipmentEquippedForSlot(
                     entry(piece(u"p"_s, u"weapon"_s, u"right_hand"_s), equippedSlot), slot),
                 equipped);
        // Only equipment counts as worn.
        InventoryItemModel bare = entry(piece(u"p"_s, u"weapon"_s, u"right_hand"_s), equippedSlot);
        // equippedSlot stays set while the equipment is removed, so rows that matched just above
        // must now give false.
        bare.equipment.reset();
        QVERIFY(!isEquipmentEquippedForSlot(bare, slot));
    }

    void findEquipment()
    {
        const CharacterModel character = wearing({u"great"_s, u"old-armor"_s, u"gather"_s});
        QCOMPARE(findEquipmentForSlot(character, u"right_hand"_s)->instanceId, u"worn-great"_s);
        // The great sword blocks this hand but is not reported as worn in it: the result is empty,
        // not the two-hander.
        QVERIFY(!findEquipmentForSlot(character, u"left_hand"_s));
        // The worn piece names armor as its slot and is still found under body.
        QCOMPARE(findEquipmentForSlot(character, u"body"_s)->instanceId, u"worn-old-armor"_s);
        // Artisan slots are answered from the separate artisan list, which wearing() fills for
        // "gather".
        QCOMPARE(findEquipmentForSlot(character, u"artisan_gathering_tool"_s)->instanceId,
                 u"worn-gather"_s);
        QVERIFY(!findEquipmentForSlot(character, u"artisan_mining_tool"_s));
    }

    void candidates_data()
    {
        QTest::addColumn<QStringList>("wearing");
        QTest::addColumn<bool>("dualWield");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("offered");
        const QStringList nothing;
        // shield-l is absent because it names left_hand, while shield-h names hand and may go in
        // either. The arrows name left_hand but, as ammunition, fit here too.
        QTest::newRow("right hand, nothing worn")
            << nothing << false << u"right_hand"_s
            << QStringList{u"sword-r"_s, u"sword-h"_s, u"shield-h"_s,  u"bow-r"_s,
                           u"arrows"_s,  u"great-r"_s, u"old-weapon"_s};
        // sword-r and old-weapon drop out as one-handed right-hand weapons. bow-r and great-r name
        // the same hand but stay, one for its ammunition type and the other for being two-handed.
        QTest::newRow("left hand, nothing worn")
            << nothing << false << u"left_hand"_s
            << QStringList{u"sword-h"_s, u"shield-l"_s, u"shield-h"_s,
                           u"bow-r"_s,   u"arrows"_s,   u"great-r"_s};
        // Against the row with nothing worn, sword-h and bow-r are gone: a second weapon that is
        // not two-handed clashes with the sword. great-r is still offered.
        QTest::newRow("left hand beside a sword")
            << QStringList{u"sword"_s} << false << u"left_hand"_s
            << QStringList{u"shield-l"_s, u"shield-h"_s, u"arrows"_s, u"great-r"_s};
        // Dual wield brings back exactly the two weapons missing from the row above, sword-h and
        // bow-r.
        QTest::newRow("left hand beside a sword, dual wield")
            << QStringList{u"sword"_s} << true << u"left_hand"_s
            << QStringList{u"sword-h"_s, u"shield-l"_s, u"shield-h"_s,
                           u"bow-r"_s,   u"arrows"_s,   u"great-r"_s};
        // The clash works for shields too: shield-h, offered here with nothing worn, is left out
        // beside a worn shield.
        QTest::newRow("right hand beside a shield")
            << QStringList{u"shield"_s} << false << u"right_hand"_s
            << QStringList{u"sword-r"_s, u"sword-h"_s, u"bow-r"_s,
                           u"arrows"_s,  u"great-r"_s, u"old-weapon"_s};
        // The worn two-hander does not restrict its own slot: the offer equals that of an empty
        // right hand, followed by the worn piece itself.
        QTest::newRow("right hand holding a two-hander")
            << QStringList{u"great"_s} << false << u"right_hand"_s
            << QStringList{u"sword-r"_s, u"sword-h"_s, u"shield-h"_s,   u"bow-r"_s,
                           u"arrows"_s,  u"great-r"_s, u"old-weapon"_s, u"worn-great"_s};
        // Blocking comes before fit: shield-l and the arrows would fit this hand, yet nothing is
        // offered.
        QTest::newRow("left hand blocked by a two-hander")
            << QStringList{u"great"_s} << false << u"left_hand"_s << QStringList();
        QTest::newRow("head") << nothing << false << u"head"_s << QStringList{u"helm"_s};
        QTest::newRow("body: older armor, no helmet")
            << nothing << false << u"body"_s << QStringList{u"old-armor"_s};
        // The mining tool is left out, since artisan pieces match on their exact artisan slot.
        QTest::newRow("gathering tool")
            << QStringList{u"gather"_s} << false << u"artisan_gathering_tool"_s
            << QStringList{u"gather"_s, u"worn-gather"_s};
        QTest::newRow("arm: nothing") << nothing << false << u"arm"_s << QStringList();
    }

    void candidates()
    {
        QFETCH(QStringList, wearing);
        QFETCH(bool, dualWield);
        QFETCH(QString, slot);
        QFETCH(QStringList, offered);
        const CharacterModel character = ::wearing(wearing, dualWield);
        QList<InventoryItemModel> items = pack();
        for (const EquipmentModel &e : character.equipment + character.artisanEquipment) {
            // Worn pieces are listed after the pack, which is why they come last in the expected
            // offers. An artisan piece has an empty slot, so its artisanSlot has to stand in or it
            // would look unworn.
            items << entry(e, e.artisanSlot.isEmpty() ? e.slot : e.artisanSlot);
        }
        QCOMPARE(idsOf(equipmentCandidatesForSlot(items, character, slot)), offered);
    }

    void texts()
    {
        QCOMPARE(equipmentRequiredAttributesText({}), u"必須能力値：なし"_s);
        // Only the requirements that are set appear: strength 5 and battle level 3 give two parts
        // joined by a middle dot.
        QCOMPARE(equipmentRequiredAttributesText({.strength = 5, .battleLevel = 3}),
                 u"必須能力値：力5・戦闘Lv3"_s);
        EquipmentModel tool = worn(u"gather"_s);
        tool.requirements.craftLevel = 2;
        // For an artisan slot the text is the artisan summary, a line break, then the
        // requirements, here craft level 2.
        QCOMPARE(equipmentChangeSummaryText(tool, u"artisan_gathering_tool"_s),
                 artisanEquipmentSummaryText(tool) + u"\n必須能力値：職人Lv2"_s);
        // The slot asked about picks the kind of summary, not the piece: the same tool under
        // right_hand gets the general one.
        QCOMPARE(equipmentSlotSummaryText(tool, u"right_hand"_s), equipmentSummaryText(tool));
    }
};

QTEST_MAIN(tst_EquipmentSlots)
#include "tst_equipment_slots.moc"
