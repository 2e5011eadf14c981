// The items group over the game screen: the inventory on each tab (with an exchange offer on
// the items tab), the item dialog of a weapon, a consumable and a fashion the character
// wears, the equipment selection of a hand, and the repair at an equipment shop.

#include "features/home/items/equipment_selection_dialog.h"
#include "features/home/items/inventory_dialog.h"
#include "features/home/items/item_action_dialog.h"
#include "features/home/items/repair_dialog.h"
#include "features/home/kit/dialog_context.h"
#include "gallery/gallery.h"
#include "support/game_events.h"
#include "support/game_session_harness.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// Builds the JSON of one piece of equipment from fixed defaults: 87.5 percent durability, 2 of 3
// repairs used, and modest stats. The one `id` serves as both instance id and item id, so two
// pieces built with the same id can't be told apart by it.
Json piece(const char *id, const char *name, const char *slot, const char *category,
           Json extra = Json::object())
{
    Json e = {{"instance_id", id},
              {"id", id},
              {"name", name},
              {"slot", slot},
              {"category", category},
              {"durability_percent", 87.5},
              {"repair_count", 2},
              {"max_repair_count", 3},
              {"cp", 12},
              {"attack_power", 18},
              {"defense_power", 4},
              {"weight", 6},
              {"delay_ms", 300},
              {"requirements", {{"strength", 5}, {"battle_level", 3}}}};
    // Merged last, so a key in `extra` replaces the default and a new key is added: the leather
    // cap passes 40 and ends with durability 40, not 87.5. The merge is shallow, so passing
    // "requirements" would replace the whole nested object, strength and battle level together.
    e.update(extra);
    return e;
}

// Wraps a piece in an inventory item, with `id` again as both instance and item id. The name is
// read from the piece, which must therefore have a "name" key: a const lookup can't create a
// missing one. `worn` becomes "equipped_slot", and in the sample only the sword passes it.
Json equipmentItem(const char *id, const Json &equipment, const char *worn = "")
{
    return GameScreenFixture::sampleItem(
        QString::fromUtf8(id), QString::fromUtf8(id), u"equipment"_s,
        {{"name", equipment["name"]}, {"equipment", equipment}, {"equipped_slot", worn}});
}

// The inventory that the item screens share. The instance ids are looked up by the registrations
// at the end, so renaming "iron-sword", "short-bow", "potion" or "traveler-coat" here must be done
// there too. The values differ on purpose of display: durability is 87.5, 100 and 40 among the
// pieces, and the bow's repair asks for 2 iron ore while the stack below holds 12.
Json sampleInventory()
{
    // The elements are objects, so the braces make a JSON array. They would make an object only if
    // each element were a pair that starts with a string.
    return {
        equipmentItem("iron-sword", piece("iron-sword", "鉄の長剣", "right_hand", "weapon"),
                      "right_hand"),
        equipmentItem("oak-shield", piece("oak-shield", "樫の盾", "left_hand", "shield",
                                          {{"durability_percent", 100}})),
        equipmentItem("short-bow",
                      piece("short-bow", "狩人の短弓", "right_hand", "weapon",
                            {{"ammunition_type", "arrow"},
                             {"repair_materials", Json::array({{{"item_id", "iron-ore"},
                                                                {"item_name", "鉄鉱石"},
                                                                {"quantity", 2}}})}})),
        equipmentItem("leather-cap", piece("leather-cap", "革の帽子", "head", "armor",
                                           {{"durability_percent", 40}, {"repair_count", 0}})),
        GameScreenFixture::sampleItem(u"potion"_s, u"potion"_s, u"consumable"_s,
                                      {{"name", "回復薬"},
                                       {"quantity", 5},
                                       {"cp_recovery", 30},
                                       {"description", "CPを30回復する薬。"}}),
        GameScreenFixture::sampleItem(
            u"antidote"_s, u"antidote"_s, u"consumable"_s,
            {{"name", "毒消し草"}, {"quantity", 2}, {"cure_poison", true}}),
        GameScreenFixture::sampleItem(u"iron-ore"_s, u"iron-ore"_s, u"material"_s,
                                      {{"name", "鉄鉱石"}, {"quantity", 12}}),
        GameScreenFixture::sampleItem(u"raw-stone"_s, u"raw-stone"_s, u"link_stone_raw"_s,
                                      {{"name", "リンクストーン原石"}}),
        GameScreenFixture::sampleItem(
            u"traveler-coat"_s, u"traveler-coat"_s, u"fashion"_s,
            {{"name", "旅人のコート"},
             {"description", "長旅に向いた丈夫なコート。"},
             {"fashion",
              {{"armor_class", "light"},
               {"appearances", Json::array({{{"gender", "female"},
                                             {"character_image_id", "female-traveler"},
                                             {"icon_image_id", "female-traveler"}}})}}}}),
        GameScreenFixture::sampleItem(u"my-stone"_s, u"my-stone"_s, u"link_stone"_s,
                                      {{"name", "仲間の石"}}),
    };
}

// The game screen with a character that wears a sword and a pick, and the sample inventory.
GameScreenFixture &itemsScreen(Fixture &f)
{
    // The character's gender and image id equal those of the coat's single appearance in the
    // sample inventory. The coat is given no "equipped_slot", so these two values are what link it
    // to the character; change them together, or the worn-fashion state loses its link. The sword
    // listed here is also the inventory item marked as worn in the right hand.
    GameScreenFixture &game = f.game();
    game.feedCharacter(
        {{"gender", "female"},
         {"character_image_id", "female-traveler"},
         {"silver", 1250},
         {"gold", 30},
         {"equipment", Json::array({piece("iron-sword", "鉄の長剣", "right_hand", "weapon")})},
         {"artisan_equipment", Json::array({piece("old-pick", "古いつるはし", "", "",
                                                  {{"artisan_slot", "artisan_mining_tool"},
                                                   {"collection_skill_id", "mining"},
                                                   {"collection_power", 14}})})}});
    // Character and inventory are both fed before open(), so the screen starts with its full data.
    game.feedInventory(sampleInventory(), 40);
    game.open();
    return game;
}

// Opens the inventory dialog on one tab: 0 for items, 1 for combat equipment, 2 for artisan
// equipment, as the registrations below use them. The offer, if wanted, is fed once the screen is
// open but before the dialog is shown, so the dialog is built with the offer already in the
// session.
QWidget *inventory(Fixture &f, int tab, bool offer)
{
    GameScreenFixture &game = itemsScreen(f);
    if (offer) {
        // The offer gives 3 herbs for 1 potion. The requested potion uses the id of the sample
        // stack, which holds 5, so the character has enough to accept.
        game.feed(
            u"item.exchange.offer"_s,
            {{"id", "offer-1"},
             {"sender_player_id", "p-2"},
             {"sender_name", "ユウ"},
             {"target_player_id", "p-1"},
             {"offered_items",
              Json::array({GameScreenFixture::sampleItem(u"x-1"_s, u"herb"_s, u"material"_s,
                                                         {{"name", "薬草"}, {"quantity", 3}})})},
             {"requested_items",
              Json::array({GameScreenFixture::sampleItem(u"potion"_s, u"potion"_s, u"consumable"_s,
                                                         {{"name", "回復薬"}, {"quantity", 1}})})},
             {"expires_at", "2030-01-01T00:00:00Z"}});
    }
    showInventoryDialog(game.dialogs());
    // Showing the dialog hands nothing back here, so it is taken from the top of the screen. This
    // must follow the show call directly, before another dialog can cover it.
    auto *dialog = qobject_cast<InventoryDialog *>(game.topContent());
    dialog->selectTab(tab);
    return dialog;
}

// `instanceId` must name an item of sampleInventory(), because the lookup result is dereferenced
// at once. The lookup goes through the session's inventory, so it has to come after itemsScreen()
// has fed it.
QWidget *itemDialog(Fixture &f, const QString &instanceId)
{
    GameScreenFixture &game = itemsScreen(f);
    showInventoryItemMenu(game.dialogs(), *inventoryItemByInstanceId(game.dialogs(), instanceId));
    return game.topContent();
}

// The slot decides what there is to choose from: "right_hand" matches the worn sword and the short
// bow, while "foot" matches no piece of the sample and gives the empty state.
QWidget *selection(Fixture &f, const QString &slot)
{
    GameScreenFixture &game = itemsScreen(f);
    showEquipmentSelectionDialog(game.dialogs(), slot);
    return game.topContent();
}

// Feeds its own character instead of using itemsScreen(), because the empty case needs neither
// worn pieces nor inventory, and the shop has to be in the session before the dialog opens. With
// `empty` set, both lists are empty arrays, so no piece can come from either source.
QWidget *repair(Fixture &f, bool empty)
{
    GameScreenFixture &game = f.game();
    game.feedCharacter({{"silver", 1250},
                        {"gold", 30},
                        {"equipment", empty ? Json::array()
                                            : Json::array({piece("iron-sword", "鉄の長剣",
                                                                 "right_hand", "weapon")})}});
    game.feedInventory(empty ? Json::array() : sampleInventory());
    // The sub-location id appears in the payload and in the scope and must be the same in both. At
    // 4 silver per percent, the sword's missing 12.5 percent comes to 50 silver by plain
    // multiplication, and the character holds 1250.
    game.feed(u"sublocation.state"_s,
              {{"sub_location", GameSessionHarness::subLocationJson(u"sl-smith"_s, u"shop"_s)},
               {"shop",
                {{"kind", "equipment"}, {"name", "鍛冶屋"}, {"repair_fee_per_percent_silver", 4}}}},
              subLocationScope(u"sl-smith"_s, u"harbor"_s));
    game.open();
    showRepairDialog(game.dialogs());
    return game.topContent();
}

}  // namespace

// The first name is shared by the states of one dialog and the second tells them apart, so each
// pair has to stay unique. The functions capture nothing: whatever a state needs comes from the
// fixture it is handed.
void registerItemsScreens(Gallery &gallery)
{
    gallery.add(u"inventory-dialog"_s, u"items"_s,
                [](Fixture &f) { return inventory(f, 0, false); });
    gallery.add(u"inventory-dialog"_s, u"exchange-offer"_s,
                [](Fixture &f) { return inventory(f, 0, true); });
    gallery.add(u"inventory-dialog"_s, u"combat-equipment"_s,
                [](Fixture &f) { return inventory(f, 1, false); });
    gallery.add(u"inventory-dialog"_s, u"artisan-equipment"_s,
                [](Fixture &f) { return inventory(f, 2, false); });
    gallery.add(u"item-action-dialog"_s, u"worn-weapon"_s,
                [](Fixture &f) { return itemDialog(f, u"iron-sword"_s); });
    gallery.add(u"item-action-dialog"_s, u"weapon-with-materials"_s,
                [](Fixture &f) { return itemDialog(f, u"short-bow"_s); });
    gallery.add(u"item-action-dialog"_s, u"consumable"_s,
                [](Fixture &f) { return itemDialog(f, u"potion"_s); });
    gallery.add(u"item-action-dialog"_s, u"worn-fashion"_s,
                [](Fixture &f) { return itemDialog(f, u"traveler-coat"_s); });
    gallery.add(u"equipment-selection-dialog"_s, u"right-hand"_s,
                [](Fixture &f) { return selection(f, u"right_hand"_s); });
    // No sample piece has the slot "foot", which is what leaves this selection empty. Adding
    // footwear to sampleInventory() would change this state.
    gallery.add(u"equipment-selection-dialog"_s, u"empty-slot"_s,
                [](Fixture &f) { return selection(f, u"foot"_s); });
    gallery.add(u"repair-dialog"_s, u"pieces"_s, [](Fixture &f) { return repair(f, false); });
    gallery.add(u"repair-dialog"_s, u"no-pieces"_s, [](Fixture &f) { return repair(f, true); });
}

}  // namespace gallery
