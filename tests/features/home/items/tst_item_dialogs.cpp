// The item dialogs on the game screen: the inventory following the session (counts, worn
// pieces, tabs, the exchange offer), the item dialog following its item and sending what its
// actions ask, the equipment selection and the repair at an equipment shop.

#include "features/home/items/equipment_selection_dialog.h"
#include "features/home/items/inventory_dialog.h"
#include "features/home/items/item_action_dialog.h"
#include "features/home/items/repair_dialog.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

// QFETCH and addColumn can only carry types known to Qt's meta-type system. itemActionsSend has a
// Json column, so Json is registered here, at global scope, as the macro requires.
Q_DECLARE_METATYPE(Json)

namespace {

// Builds a weapon at 80% durability whose id, instance id and name are all the same string, so a
// test can look up widgets and expect labels by that one word. Entries in `fields` replace the
// defaults, for example a durability_percent of 100 in place of 80, or add new keys such as
// two_handed.
Json weapon(const char *instanceId, const char *slot = "right_hand", const Json &fields = {})
{
    Json e = {{"instance_id", instanceId}, {"id", instanceId},
              {"name", instanceId},        {"slot", slot},
              {"category", "weapon"},      {"durability_percent", 80},
              {"repair_count", 2},         {"max_repair_count", 3}};
    // The default argument `{}` makes a JSON null, not an empty object, and update() throws on
    // anything but an object.
    if (fields.is_object()) {
        e.update(fields);
    }
    return e;
}

// Wraps a weapon as an inventory entry. An empty `equippedSlot` stands for a piece lying in the
// bag, a slot name for one being worn; the item dialog offers equip or unequip accordingly.
Json equipmentItem(const char *instanceId, const Json &equipment, const char *equippedSlot = "")
{
    return GameScreenFixture::sampleItem(
        QString::fromUtf8(instanceId), QString::fromUtf8(instanceId), u"equipment"_s,
        {{"equipment", equipment}, {"equipped_slot", equippedSlot}});
}

// The name passed here is the one the inventory card shows, while the widgets are still found by
// the id "potion".
Json potion(qint64 quantity = 3)
{
    return GameScreenFixture::sampleItem(
        u"potion"_s, u"potion"_s, u"consumable"_s,
        {{"quantity", quantity}, {"cp_recovery", 20}, {"name", "回復薬"}});
}

Json linkStone()
{
    return GameScreenFixture::sampleItem(u"stone"_s, u"stone"_s, u"link_stone"_s);
}

// Gives null when the topmost content is some other dialog or none at all, so the tests use it
// both to fetch an open dialog and to prove that one is closed.
template <typename Dialog>
Dialog *top(GameScreenFixture &f)
{
    return qobject_cast<Dialog *>(f.topContent());
}

// Whether a label below `root` shows exactly `text`.
bool showsText(QWidget *root, const QString &text)
{
    for (const toolkit::TextLabel *label : root->findChildren<toolkit::TextLabel *>()) {
        // isVisibleTo asks whether the label would show if `root` were shown. A label on an
        // unselected, hidden tab therefore does not match, even though findChildren returns it.
        if (label->text() == text && label->isVisibleTo(root)) {
            return true;
        }
    }
    return false;
}

QString textOf(QWidget *root, const QString &key)
{
    auto *label = root->findChild<toolkit::TextLabel *>(key);
    return label != nullptr ? label->text() : u"<none>"_s;
}

// Null when no card has that name. Tests that tap the result directly depend on the card being
// there.
ListTile *tileOf(QWidget *root, const QString &key)
{
    auto *card = root->findChild<ListCard *>(key);
    return card != nullptr ? card->listTile() : nullptr;
}

// A session over the fake servers and the game screen on its client.
struct Session
{
    // Declared before the screen on purpose: members are destroyed in reverse order, so the screen
    // goes first and its raw client pointer never outlives the harness.
    GameSessionHarness h;
    std::unique_ptr<GameScreenFixture> f;

    // Brings the session up in order: connection, character, inventory, then a shop if one is
    // given, and only then the screen, which thus opens on complete state. It returns false at the
    // first step that fails and leaves `f` null, so callers wrap it in QVERIFY before touching the
    // screen.
    bool start(const Json &character, const Json &items, const Json &shop = nullptr)
    {
        if (!h.setUp() || !h.connect() || !h.deliver(u"character.updated"_s, character)
            || !h.deliver(u"inventory.state"_s, {{"items", items}})) {
            return false;
        }
        // The default `nullptr` becomes a JSON null, which means the player is not in a shop.
        if (!shop.is_null()) {
            // The same room id goes into the state and into its scope, so that the message
            // describes the place it is addressed to.
            const QString room = u"sl-smith"_s;
            if (!h.deliver(u"sublocation.state"_s,
                           {{"sub_location", GameSessionHarness::subLocationJson(room, u"shop"_s)},
                            {"shop", shop}},
                           subLocationScope(room, u"harbor"_s))) {
                return false;
            }
        }
        f = std::make_unique<GameScreenFixture>();
        f->screen.gameClient = h.client.get();
        f->open();
        // Emptying the list here means the next commandsBeforeFence() in a test reports only what
        // that test caused.
        h.commandsBeforeFence();  // what opening the screen sent
        return true;
    }
};

}  // namespace

// Each private slot is run by QTest as a test, and a slot ending in _data supplies the rows for
// its namesake. Every test builds its own fixture or session, so none relies on state left by
// another.
class tst_ItemDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inventoryFollowsTheSession()
    {
        GameScreenFixture f;
        f.feedCharacter({{"equipment", Json::array({weapon("worn-sword")})}});
        // Two entries are fed and the sword exists only in the character's equipment. With the
        // link stone left out of the count, the potion alone gives 1/30.
        f.feedInventory({potion(), linkStone()});
        f.open();
        showInventoryDialog(f.dialogs());
        auto *dialog = top<InventoryDialog>(f);
        QVERIFY(dialog);
        QAbstractButton *itemsTab = dialog->tabBar()->tabButtons().at(0);
        // Neither the link stone nor the worn piece counts.
        QCOMPARE(itemsTab->text(), u"所持品 1/30"_s);
        QVERIFY(!dialog->findChild<ListCard *>(u"inventory-item-stone"_s));
        QCOMPARE(textOf(dialog, u"inventory-item-description-worn-sword"_s),
                 u"装備中（右手）・武器"_s);
        QCOMPARE(textOf(dialog, u"inventory-item-name-potion"_s), u"回復薬"_s);
        // Kept so that the check after the next feed can compare pointers: a rebuilt row would
        // have a different address even if it looked the same.
        QWidget *potionCard = dialog->findChild<ListCard *>(u"inventory-item-potion"_s);

        // Potion and herb count and the stone does not, giving 2; the last argument raises the
        // capacity to 40.
        f.feedInventory({potion(2), linkStone(),
                         GameScreenFixture::sampleItem(u"herb"_s, u"herb"_s, u"material"_s)},
                        40);
        // The dialog takes up new state with the next frame, so labels are read only after this
        // flush.
        f.flushFrame();
        QCOMPARE(itemsTab->text(), u"所持品 2/40"_s);
        // The row is the same, updated in place.
        QCOMPARE(dialog->findChild<ListCard *>(u"inventory-item-potion"_s), potionCard);
        auto *quantity = potionCard->findChild<toolkit::TextLabel *>(u"item-card-trailing"_s);
        QCOMPARE(quantity->text(), u"×2"_s);

        // The combat tab: the worn sword in the right hand.
        dialog->tabBar()->tabButtons().at(1)->click();
        QCOMPARE(dialog->tabIndex(), 1);
        QVERIFY(dialog->tabContent(1)->isVisible());
        QVERIFY(!dialog->tabContent(0)->isVisible());
        QCOMPARE(textOf(dialog, u"inventory-equipment-slot-label-right_hand"_s),
                 u"右手：worn-sword"_s);

        // Reopened, the dialog starts on the items tab again.
        removeGameDialogRoute(dialog);
        // Lets the removed route finish closing, so that top() then finds the newly opened dialog.
        f.advance(400);
        showInventoryDialog(f.dialogs());
        QCOMPARE(top<InventoryDialog>(f)->tabIndex(), 0);
    }

    // Nothing is fed before opening. The items tab falls back to 0/30 and its empty text, while
    // the artisan tab, which needs the character, says that it could not be loaded.
    void emptyInventoryWithoutCharacter()
    {
        GameScreenFixture f;
        f.open();
        showInventoryDialog(f.dialogs());
        auto *dialog = top<InventoryDialog>(f);
        QVERIFY(dialog);
        QCOMPARE(dialog->tabBar()->tabButtons().at(0)->text(), u"所持品 0/30"_s);
        QVERIFY(showsText(dialog, u"該当するアイテムはありません。"_s));
        dialog->selectTab(InventoryDialog::kArtisanTab);
        QVERIFY(showsText(dialog, u"キャラクター情報を読み込めませんでした"_s));
    }

    void twoHandedWeaponBlocksTheOtherHand()
    {
        GameScreenFixture f;
        f.feedCharacter(
            {{"equipment", Json::array({weapon("great", "right_hand", {{"two_handed", true}})})}});
        f.open();
        showInventoryDialog(f.dialogs());
        auto *dialog = top<InventoryDialog>(f);
        dialog->selectTab(InventoryDialog::kCombatTab);
        auto *right =
            dialog->findChild<RichImageButton *>(u"inventory-equipment-change-right_hand"_s);
        auto *left =
            dialog->findChild<RichImageButton *>(u"inventory-equipment-change-left_hand"_s);
        QVERIFY(right && left);
        QVERIFY(right->isEnabled());
        // The weapon sits only in the right hand's slot, yet being two-handed it also disables the
        // left hand's button. The left slot itself still reads as unequipped.
        QVERIFY(!left->isEnabled());
        QCOMPARE(textOf(dialog, u"inventory-equipment-slot-label-right_hand"_s),
                 u"右手：great（両手武器）"_s);
        QCOMPARE(textOf(dialog, u"inventory-equipment-slot-description-left_hand"_s), u"未装備"_s);

        // The right hand's button opens its selection above the inventory.
        right->click();
        auto *selection = top<EquipmentSelectionDialog>(f);
        QVERIFY(selection);
        QCOMPARE(selection->slot(), u"right_hand"_s);
        // Three routes: the game screen, the inventory and the selection above it.
        QCOMPARE(f.navigator.routes().size(), 3);
    }

    // Each row pairs a button of the offer with the one command it must send. Ignoring an offer is
    // not silent: it sends the cancel command.
    void exchangeOfferAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::newRow("承認") << u"inventory-exchange-accept"_s << u"item.exchange.accept"_s;
        QTest::newRow("無視する") << u"inventory-exchange-ignore"_s << u"item.exchange.cancel"_s;
    }

    void exchangeOfferAnswers()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        Session s;
        QVERIFY(s.start(GameScreenFixture::sampleCharacter(), Json::array({potion()})));
        showInventoryDialog(s.f->dialogs());
        // Opening the inventory asks for a sync. Reading the commands here also clears them, so
        // the later check sees only the answer to the offer.
        QCOMPARE(s.h.commandsBeforeFence(), QStringList{u"inventory.sync"_s});
        auto *dialog = top<InventoryDialog>(*s.f);
        // The offer widget exists from the start and is merely hidden, which is why it is found
        // before any offer arrives.
        QVERIFY(!dialog->findChild<QWidget *>(u"inventory-exchange-offer"_s)->isVisibleTo(dialog));
        QVERIFY(s.h.deliver(u"item.exchange.offer"_s, {{"id", "offer-1"},
                                                       {"sender_player_id", "p-2"},
                                                       {"sender_name", "ユウ"},
                                                       {"target_player_id", "p-1"},
                                                       {"offered_items", Json::array({potion(1)})},
                                                       {"requested_items", Json::array()},
                                                       {"expires_at", "2030-01-01T00:00:00Z"}}));
        s.f->flushFrame();
        QVERIFY(dialog->findChild<QWidget *>(u"inventory-exchange-offer"_s)->isVisibleTo(dialog));
        dialog->findChild<RichImageButton *>(button)->click();
        QCOMPARE(s.h.commandsBeforeFence(), QStringList{command});
        // The inventory stays open.
        QCOMPARE(top<InventoryDialog>(*s.f), dialog);
    }

    void itemDialogFollowsItsItem()
    {
        GameScreenFixture f;
        f.feedCharacter();
        // Json::array is spelled out because braces around a single Json value can be taken as
        // that value itself instead of a list of one.
        f.feedInventory(Json::array({potion(3)}));
        f.open();
        showInventoryItemMenu(f.dialogs(), f.client().inventory().first());
        auto *dialog = top<InventoryItemActionDialog>(f);
        QVERIFY(dialog);
        QVERIFY(textOf(dialog, u"inventory-item-details"_s).contains(u"数量：3"_s));
        f.feedInventory(Json::array({potion(2)}));
        f.flushFrame();
        QVERIFY(textOf(dialog, u"inventory-item-details"_s).contains(u"数量：2"_s));
        // Gone from the list: the dialog keeps showing what it last had.
        f.feedInventory(Json::array());
        f.flushFrame();
        QCOMPARE(top<InventoryItemActionDialog>(f), dialog);
        QCOMPARE(dialog->item().instanceId, u"potion"_s);
    }

    // `sent` is the text that outcome() gives for a command: its name, a space and its JSON
    // payload. Equip and unequip share one row key, since the dialog has a single row whose action
    // depends on whether the item is worn.
    void itemActionsSend_data()
    {
        QTest::addColumn<Json>("item");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("sent");
        QTest::newRow("装備する")
            << equipmentItem("dagger", weapon("dagger")) << u"inventory-item-action-equip"_s
            << uR"(equipment.equip {"item_instance_id":"dagger","slot":"right_hand"})"_s;
        QTest::newRow("装備を外す")
            << equipmentItem("worn-sword", weapon("worn-sword"), "right_hand")
            << u"inventory-item-action-equip"_s
            << uR"(equipment.unequip {"item_instance_id":"worn-sword"})"_s;
        QTest::newRow("使う") << potion() << u"inventory-item-action-use"_s
                              << uR"(item.use {"item_instance_id":"potion"})"_s;
        // The stack holds three potions, but this row deletes just one.
        QTest::newRow("1個削除") << potion() << u"inventory-item-action-delete"_s
                                 << uR"(item.delete {"item_instance_id":"potion","quantity":1})"_s;
        // The repair asks for one potion as material, which the test supplies by putting a potion
        // beside the item in every inventory.
        QTest::newRow("素材で修復") << equipmentItem(
            "dagger",
            weapon("dagger", "right_hand",
                   {{"repair_materials", Json::array({{{"item_id", "potion"}, {"quantity", 1}}})}}))
                                    << u"inventory-item-action-repair"_s
                                    << uR"(equipment.repair {"equipment_id":"dagger"})"_s;
        // The expected value is a marker, not a command: this action opens another dialog and
        // sends nothing.
        QTest::newRow("raw link stone: nothing sent")
            << GameScreenFixture::sampleItem(u"raw"_s, u"raw"_s, u"link_stone_raw"_s)
            << u"inventory-item-action-use"_s << u"<opened link-stone creation>"_s;
    }

    void itemActionsSend()
    {
        QFETCH(Json, item);
        QFETCH(QString, row);
        QFETCH(QString, sent);
        Session s;
        QVERIFY(s.start(GameScreenFixture::sampleCharacter(
                            {{"equipment", Json::array({weapon("worn-sword")})}}),
                        {item, potion()}));
        bool creationOpened = false;
        // The opener is replaced by one that only sets the flag, so the test sees the request
        // without a creation dialog appearing.
        s.f->dialogs().openers().showLinkStoneRawCreationDialog.set(
            [&creationOpened] { creationOpened = true; });
        const QString instanceId = QString::fromStdString(item["instance_id"].get<std::string>());
        // The lookup result is dereferenced at once, so the id has to be in the inventory that
        // start() delivered.
        showInventoryItemMenu(s.f->dialogs(),
                              *inventoryItemByInstanceId(s.f->dialogs(), instanceId));
        auto *dialog = top<InventoryItemActionDialog>(*s.f);
        QVERIFY(dialog);
        ListTile *tile = tileOf(dialog, row);
        QVERIFY(tile);
        const QString described = s.h.outcome([tile] { tile->tap(); });
        // If the creation dialog was asked for, the marker is compared in place of the command
        // text, and the check below then makes sure that no command went out as well.
        QCOMPARE(creationOpened ? u"<opened link-stone creation>"_s : described, sent);
        if (creationOpened) {
            QCOMPARE(described, u"<silent>"_s);
        }
        // The action closed the dialog first.
        s.f->advance(400);
        QVERIFY(!top<InventoryItemActionDialog>(*s.f));
    }

    void selectionSendsTheSlot()
    {
        Session s;
        // Three weapons: the worn sword, a bow that needs arrows, and a dagger whose own slot is
        // the general "hand" and not a particular side.
        QVERIFY(s.start(
            GameScreenFixture::sampleCharacter(
                {{"equipment", Json::array({weapon("worn-sword")})}}),
            {equipmentItem("worn-sword", weapon("worn-sword"), "right_hand"),
             equipmentItem("bow", weapon("bow", "right_hand", {{"ammunition_type", "arrow"}})),
             equipmentItem("dagger", weapon("dagger", "hand"))}));
        showEquipmentSelectionDialog(s.f->dialogs(), u"right_hand"_s);
        auto *dialog = top<EquipmentSelectionDialog>(*s.f);
        QVERIFY(dialog);
        // The worn piece is listed, marked and disabled.
        ListTile *worn = tileOf(dialog, u"inventory-equipment-option-worn-sword"_s);
        QVERIFY(worn && !worn->parts().enabled && worn->parts().selected);
        QVERIFY(dialog->findChild<QWidget *>(u"item-card-check"_s));
        // The dagger says "hand", but the command carries "right_hand": the slot sent is the one
        // the dialog was opened for.
        QCOMPARE(s.h.outcome(
                     [dialog] { tileOf(dialog, u"inventory-equipment-option-dagger"_s)->tap(); }),
                 uR"(equipment.equip {"item_instance_id":"dagger","slot":"right_hand"})"_s);

        // The left hand beside a sword offers neither the bow nor the dagger: both would clash.
        s.f->advance(400);
        showEquipmentSelectionDialog(s.f->dialogs(), u"left_hand"_s);
        dialog = top<EquipmentSelectionDialog>(*s.f);
        QVERIFY(dialog->view().options.isEmpty());
        QVERIFY(!dialog->view().wornName);
        QVERIFY(showsText(dialog, u"この部位に装備できるアイテムはありません。"_s));
        // Nothing was chosen here, so the dialog has to be closed by hand before the next one
        // opens.
        removeGameDialogRoute(dialog);
        s.f->advance(400);

        // The sword is still worn at this point, so the right hand's dialog offers to take it off.
        showEquipmentSelectionDialog(s.f->dialogs(), u"right_hand"_s);
        dialog = top<EquipmentSelectionDialog>(*s.f);
        QCOMPARE(s.h.outcome([dialog] {
            tileOf(dialog, u"inventory-equipment-unequip-right_hand"_s)->tap();
        }),
                 uR"(equipment.unequip {"item_instance_id":"worn-sword"})"_s);
    }

    // Tried twice: first with no shop at all, then inside a shop of kind "item". Neither may open
    // the dialog; the equipment shop that does is covered by the next test.
    void repairOpensOnlyAtAnEquipmentShop()
    {
        GameScreenFixture f;
        f.feedCharacter();
        f.open();
        showRepairDialog(f.dialogs());
        QVERIFY(!top<EquipmentRepairDialog>(f));
        f.feed(u"sublocation.state"_s,
               {{"sub_location", GameSessionHarness::subLocationJson(u"sl-tool"_s, u"shop"_s)},
                {"shop", {{"kind", "item"}, {"name", "道具屋"}}}},
               subLocationScope(u"sl-tool"_s, u"harbor"_s));
        showRepairDialog(f.dialogs());
        QVERIFY(!top<EquipmentRepairDialog>(f));
    }

    void repairSendsAndStaysOpen()
    {
        Session s;
        // The shield is only in the inventory and at 100%, the sword only in the character's
        // equipment and at 80%. Both must appear, so the dialog has to merge the two sources into
        // two rows.
        QVERIFY(s.start(
            GameScreenFixture::sampleCharacter(
                {{"silver", 500}, {"equipment", Json::array({weapon("worn-sword")})}}),
            Json::array({equipmentItem(
                "new", weapon("new", "left_hand",
                              {{"category", "shield"}, {"durability_percent", 100}}))}),
            {{"kind", "equipment"}, {"name", "鍛冶屋"}, {"repair_fee_per_percent_silver", 3}}));
        showRepairDialog(s.f->dialogs());
        auto *dialog = top<EquipmentRepairDialog>(*s.f);
        QVERIFY(dialog);
        // The worn piece the inventory lacks is listed once, with its cost.
        QCOMPARE(dialog->view().rows.size(), 2);
        // The missing 20% at 3 silver per percent makes 60 S, well within the 500 silver the
        // character has.
        QCOMPARE(textOf(dialog, u"shop-repair-text-worn-sword"_s),
                 u"分類：武器\n耐久 80.00%・修繕 2/3\n修繕費 60 S"_s);
        auto *full = dialog->findChild<RichImageButton *>(u"shop-repair-action-new"_s);
        // At full durability there is nothing to repair, so the shield is listed but its button is
        // disabled.
        QVERIFY(full && !full->isEnabled());
        auto *worn = dialog->findChild<RichImageButton *>(u"shop-repair-action-worn-sword"_s);
        QVERIFY(worn && worn->isEnabled());
        QCOMPARE(s.h.outcome([worn] { worn->click(); }),
                 uR"(shop.repair {"equipment_id":"worn-sword"})"_s);
        QCOMPARE(top<EquipmentRepairDialog>(*s.f), dialog);
        // The money shown comes from the character's state. Sending the repair does not deduct the
        // 60 S in advance, so 500 S remains.
        QCOMPARE(textOf(dialog, u"shop-repair-money"_s), u"0 G / 500 S"_s);
    }
};

// Because the Q_OBJECT class is defined in this .cpp, the moc output must be included below it, or
// its meta-object code would be missing at link time.
QTEST_MAIN(tst_ItemDialogs)
#include "tst_item_dialogs.moc"
