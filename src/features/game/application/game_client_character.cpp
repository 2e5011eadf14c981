// GameClient: the character and inventory, battles, abilities and battle logic, crafting,
// equipment repair and the character's profile.

#include "features/game/application/game_client.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// =============================================================================================
// Character, inventory and equipment
// =============================================================================================

qint64 GameClient::inventoryItemCount() const
{
    return std::count_if(m_inventory.cbegin(), m_inventory.cend(),
                         [](const InventoryItemModel &item) { return !item.isLinkStone(); });
}

void GameClient::equipItem(const InventoryItemModel & /*item*/,
                           const std::optional<QString> & /*slot*/)
{
    // Sends equipment.equip with the item and its chosen or default slot.
}

void GameClient::unequipItem(const InventoryItemModel & /*item*/)
{
    // Sends equipment.unequip for a worn piece.
}

void GameClient::useItem(const InventoryItemModel & /*item*/)
{
    // Checks a usable item locally and sends item.use.
}

void GameClient::deleteItem(const InventoryItemModel & /*item*/)
{
    // Refuses an item that cannot be deleted, else sends item.delete for one unit.
}

void GameClient::syncInventory()
{
    // Sends inventory.sync.
}

void GameClient::handleCharacterUpdated(const Json & /*object*/)
{
    // Replaces the character, keeping learned abilities; sets the level-up message.
}

void GameClient::handleInventoryState(const Json * /*value*/)
{
    // Replaces the inventory (and the capacity of an inventory object).
}

void GameClient::handleItemDeleted(const Json & /*payload*/)
{
    // Takes the deleted quantity from the item, then applies the payload's inventory.
}

void GameClient::handleCharacterUpdatedEvent(const GameEventModel & /*event*/)
{
    // character.updated: the character application of the payload.
}

void GameClient::handleInventoryStateEvent(const GameEventModel & /*event*/)
{
    // inventory.state: the inventory reading of the payload; drops an owed inventory sync.
}

void GameClient::handleItemReceived(const GameEventModel & /*event*/)
{
    // item.received, item.transferred: the inventory reading of the payload's inventory.
}

void GameClient::handleItemUsed(const GameEventModel & /*event*/)
{
    // item.used: character, inventory, learned ability, skill or recipe, with their messages.
}

void GameClient::handleEquipmentChanged(const GameEventModel & /*event*/)
{
    // equipment.equipped, .unequipped, .repaired: a non-empty payload is the new character.
}

bool GameClient::meetsAbilityRequirements(const CharacterModel & /*character*/,
                                          const AbilityModel & /*ability*/)
{
    // Compares the six statistics and levels with the ability's requirements.
    return false;
}

// =============================================================================================
// Battle, abilities and battle logic
// =============================================================================================

bool GameClient::isBattleActive() const
{
    // An active battle of the current battle sub-location.
    return false;
}

void GameClient::dismissBattleResult()
{
    // Drops a finished battle with its reward and last action.
}

void GameClient::completeDefeatTransition()
{
    // Applies the held defeat as the leave of the sub-location.
}

NonCombatAbilityUseStatus GameClient::nonCombatAbilityUseStatus(
    const AbilityModel & /*ability*/, const std::optional<QString> & /*targetPlayerId*/) const
{
    // Whether an ability can heal or cure outside battle, and why not.
    return NonCombatAbilityUseStatus::unavailable;
}

qint64 GameClient::abilityCPCost(const AbilityModel &ability) const
{
    return ability.cpCost < 1 ? 1 : ability.cpCost;
}

void GameClient::useNonCombatAbility(const AbilityModel & /*ability*/,
                                     const QString & /*targetPlayerId*/)
{
    // Sends ability.use when available, else sets the reason as the message.
}

void GameClient::createBattleLogic()
{
    // Sends logic.create below the limit of logic sets.
}

void GameClient::duplicateBattleLogic(const QString & /*logicId*/)
{
    // Sends logic.create with the source set.
}

void GameClient::updateBattleLogic(const BattleLogicModel & /*logic*/)
{
    // Sends logic.update with the stored set's version.
}

void GameClient::selectBattleLogic(const QString & /*logicId*/)
{
    // Sends logic.select outside battle.
}

void GameClient::deleteBattleLogic(const QString & /*logicId*/)
{
    // Sends logic.delete while another set remains.
}

void GameClient::handleBattleState(const GameEventModel & /*event*/)
{
    // battle.state, battle.updated: the battle of the current sub-location.
}

void GameClient::handleBattleAction(const GameEventModel & /*event*/)
{
    // battle.action: the last action and its counter.
}

void GameClient::handleBattleCompleted(const GameEventModel & /*event*/)
{
    // battle.completed: final battle, reward, character, inventory and the counter.
}

void GameClient::handleParticipantDefeated(const GameEventModel & /*event*/)
{
    // battle.participant_defeated: holds the defeat, CP to 0, message.
}

void GameClient::handleAbilityUsed(const GameEventModel & /*event*/)
{
    // ability.used: the last used ability and its counter, character, message.
}

void GameClient::handleLogicUpdated(const Json & /*payload*/)
{
    // logic.created, logic.updated: the logic state when a character is loaded.
}

void GameClient::handleLogicState(const Json & /*payload*/)
{
    // logic.selected, logic.deleted: the active set and the list of sets.
}

// =============================================================================================
// Crafting
// =============================================================================================

void GameClient::syncCraftRecipes()
{
    // Sends craft.sync.
}

void GameClient::startCraft(const InventoryItemModel & /*recipeItem*/,
                            const QList<ItemQuantityModel> & /*materialItems*/,
                            const std::optional<QString> & /*optionId*/,
                            const std::optional<QString> & /*targetEquipmentInstanceId*/)
{
    // Marks the craft running, arms the response timer and sends craft.start.
}

void GameClient::clearCraftResult()
{
    // Forgets the last craft's text and failure.
}

void GameClient::handleCraftState(const Json & /*payload*/)
{
    // craft.state: replaces the recipes.
}

void GameClient::handleCraftStarted(const GameEventModel & /*event*/)
{
    // craft.started: the craft runs; the timer waits for its craft time plus 60 s.
}

void GameClient::handleCraftCompleted(const GameEventModel & /*event*/)
{
    // craft.completed: the result text, the counter and the inventory.
}

void GameClient::handleCraftFailed(const GameEventModel & /*event*/)
{
    // craft.failed: the failure text and the counter.
}

void GameClient::addCraftRecipe(const CraftRecipeModel & /*recipe*/)
{
    // Appends a recipe whose id is not yet known.
}

QString GameClient::craftResultMessage(const Json & /*payload*/, qint64 /*quality*/)
{
    // The text of a completed craft or alchemy.
    return {};
}

QString GameClient::craftCompletionMessage(qint64 /*quality*/, qint64 /*quantity*/,
                                           const QString & /*name*/, bool /*isEquipment*/)
{
    // "完成しました" with the product, its quantity and an equipment's quality.
    return {};
}

void GameClient::armCraftResponseTimer(std::chrono::milliseconds /*duration*/)
{
    // Ends a craft without result as failed when the time passes.
}

void GameClient::syncInventoryAfterCraftTimeout()
{
    // Owes an inventory sync and sends inventory.sync when it can.
}

// =============================================================================================
// Equipment repair and character profile
// =============================================================================================

QString GameClient::repairMaterialSummary(const InventoryItemModel & /*item*/) const
{
    // "修復素材：" with each material's name, needed and owned quantity.
    return {};
}

bool GameClient::canRepairEquipmentWithMaterials(const InventoryItemModel & /*item*/) const
{
    // Worn down, repairs left, and the inventory covers every material.
    return false;
}

void GameClient::repairEquipmentWithMaterials(const QString & /*equipmentId*/)
{
    // Sends equipment.repair.
}

void GameClient::repairEquipment(const QString & /*equipmentId*/)
{
    // Sends shop.repair.
}

QList<InventoryItemModel> GameClient::equipmentItemsForRepair() const
{
    // The inventory's equipment plus worn pieces that it does not list.
    return {};
}

void GameClient::changeCharacterAppearance(const QString & /*characterImageId*/,
                                           const QString & /*iconImageId*/,
                                           const QString & /*iconBackgroundColor*/)
{
    // Sends character.appearance.update for a selectable, changed appearance.
}

void GameClient::updateCharacterComment(const QString & /*comment*/)
{
    // Sends character.profile.update with a changed comment of at most 200 code points.
}

void GameClient::allocateStatPoint(const QString & /*stat*/)
{
    // Sends character.stat.allocate while points are available.
}

void GameClient::loadCharacterOptions(QObject * /*context*/,
                                      Answer<CharacterCreationOptionsModel> /*done*/)
{
    // Answers the cached options, fetching them once over REST.
}

std::optional<QList<ItemQuantityModel>> GameClient::repairMaterialSelections(
    const InventoryItemModel & /*item*/) const
{
    // The inventory entries that would cover each repair material, or none.
    return std::nullopt;
}

bool GameClient::isSelectableCharacterImage(const QString & /*imageId*/,
                                            const QString & /*gender*/) const
{
    // An option or starter image of the gender, or an owned fashion appearance.
    return false;
}

bool GameClient::isSelectableCharacterIcon(const QString & /*iconId*/,
                                           const QString & /*gender*/) const
{
    // An option or starter icon of the gender, or an owned fashion appearance.
    return false;
}

bool GameClient::ownsFashionAppearance(const QString & /*id*/, const QString & /*gender*/) const
{
    // A held fashion item with that appearance for the gender.
    return false;
}
