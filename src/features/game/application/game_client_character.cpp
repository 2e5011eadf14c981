// GameClient: the character and the inventory, the item and equipment commands, equipment
// repair and the character's profile (appearance, comment, stat points, creation options).

#include "features/game/application/game_client.h"

#include "core/text/text_utils.h"
#include "features/game/application/game_api_client.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString kLinkStoneRawFromDialog = u"リンクストーン原石は作成画面から使ってください"_s;
const QString kNotUsable = u"使用できる指南書、魔法書、またはレシピを選択してください"_s;
const QString kCpFull = u"CPが満タンです"_s;
const QString kRecipeKnown = u"このレシピはすでに習得しています"_s;
const QString kRecipeRequirements =
    u"能力値またはレベルが不足しているため、このレシピは使えません"_s;
const QString kCollectionLevelKnown = u"この収集技能レベルはすでに習得しています"_s;
const QString kUnlockingLevelKnown = u"この開錠技能レベルはすでに習得しています"_s;
const QString kGuidebookRequirements =
    u"能力値またはレベルが不足しているため、この指南書は使えません"_s;
const QString kAbilityKnown = u"この能力はすでに習得しています"_s;
const QString kBookRequirements = u"能力値またはレベルが不足しているため、この書物は使えません"_s;
const QString kNotDeletable = u"このアイテムは削除できません"_s;
const QString kPoisonCureUsed = u"解毒アイテムを使いました"_s;
// A suffix, not a whole sentence: handleItemUsed puts the learned thing's name in front, for a
// skill with its level as well, so a skill "X" at level 3 is shown as "XLv.3を習得しました".
const QString kLearned = u"を習得しました"_s;

// The longest profile comment, in code points after trimming.
constexpr qsizetype kMaxCommentLength = 200;

// The default inventory size when the server does not name one.
constexpr qint64 kDefaultInventoryCapacity = 30;

// Every statistic and level reaches the requirement of the same name.
bool meetsRequirements(const CharacterModel &character,
                       const EquipmentRequirementsModel &requirements)
{
    // All six minimums must hold together, and equality is enough: strength 10 meets a requirement
    // of 10. useItem applies the same test to recipes, guidebooks and ability books.
    return character.strength >= requirements.strength && character.agility >= requirements.agility
           && character.intelligence >= requirements.intelligence
           && character.dexterity >= requirements.dexterity
           && character.battleLevel >= requirements.battleLevel
           && character.craftLevel >= requirements.craftLevel;
}

// a + b, held at the bounds of qint64 instead of overflowing (server counts are unbounded).
qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // Signed overflow is undefined in C++, so the builtin reports it instead of letting the sum
    // wrap. A sum can only overflow when both operands have the same sign, so the sign of b alone
    // picks the bound: the maximum plus 1 stays the maximum.
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// The highest level among the learned skills with `id`, 0 when none has it.
template <typename Skill>
qint64 knownSkillLevel(const QList<Skill> &skills, const QString &id)
{
    // Starting from 0 lets an unlearned skill compare as level 0, so a level 1 guidebook is not
    // taken for known. If an id occurs twice, with levels 2 and 5, the result is 5.
    qint64 level = 0;
    for (const Skill &skill : skills) {
        if (skill.id == id)
            level = std::max(level, skill.level);
    }
    return level;
}

// Why a guidebook cannot teach its skill level: the level is already learned (`known`), or
// the character misses a requirement; none when it can.
template <typename Skill, typename Learning>
std::optional<QString> skillLearningRefusal(const CharacterModel &character,
                                            const QList<Skill> &skills, const Learning &learning,
                                            const QString &known)
{
    // A higher learned level covers the lower ones: with level 3 learned, a level 2 or level 3
    // book is refused and a level 4 book goes on to the requirements. This test comes first, so a
    // learned level is reported as such even when a requirement is missing too.
    if (knownSkillLevel(skills, learning.id) >= learning.level)
        return known;
    if (!meetsRequirements(character, learning.requirements))
        return kGuidebookRequirements;
    return std::nullopt;
}

// The slot sent when the player equips a piece without choosing one: ammunition goes into
// the hand opposite the worn weapon that shoots it; anything else into its own slot, a
// two-handed "hand" piece into the right hand.
QString defaultEquipmentSlotForCharacter(const CharacterModel &character,
                                         const EquipmentModel &equipment)
{
    // An ammunition piece without a type skips the search, since its empty type would otherwise
    // equal that of a worn weapon that names none. It then takes its own slot, like other pieces.
    if (equipment.category == QStringView(equipmentCategory::kAmmunition)
        && !equipment.ammunitionType.isEmpty()) {
        for (const EquipmentModel &worn : character.equipment) {
            if (worn.category != QStringView(equipmentCategory::kWeapon)
                || worn.ammunitionType != equipment.ammunitionType)
                continue;
            // The worn slot is normalized before it is compared with the hands. A matching weapon
            // in the left hand sends the ammunition to the right and the reverse; one that is in
            // neither hand decides nothing, and the search goes on to the next worn piece.
            const QString slot = normalizeEquipmentSlot(worn.slot);
            if (slot == QStringView(equipmentSlot::kLeftHand))
                return QString::fromUtf16(equipmentSlot::kRightHand);
            if (slot == QStringView(equipmentSlot::kRightHand))
                return QString::fromUtf16(equipmentSlot::kLeftHand);
        }
    }
    // Reached by ammunition too, when no worn weapon settled the hand.
    const QString slot = normalizeEquipmentSlot(equipment.slot);
    return slot == QStringView(equipmentSlot::kHand) ? QString::fromUtf16(equipmentSlot::kRightHand)
                                                     : slot;
}

// Whether an image or icon option with the id is offered for the gender.
template <typename Option>
bool offers(const QList<Option> &options, const QString &id, const QString &gender)
{
    // Id and gender must match in the same option: an id offered only for the other gender does
    // not count.
    return std::any_of(options.cbegin(), options.cend(), [&](const Option &option) {
        return option.id == id && option.gender == gender;
    });
}

// Whether an entry's equipment is the worn piece: by instance id when both have one, else by
// catalogue id.
bool isSamePiece(const EquipmentModel &listed, const EquipmentModel &worn)
{
    // Two copies of one catalogue item stay distinct as long as both carry an instance id. If
    // either lacks it, the catalogue id decides, and two copies then count as the same piece.
    if (!listed.instanceId.isEmpty() && !worn.instanceId.isEmpty())
        return listed.instanceId == worn.instanceId;
    return listed.id == worn.id;
}

// A worn piece that the inventory does not list, as an inventory entry of its own.
InventoryItemModel syntheticEntryFor(const EquipmentModel &piece)
{
    // The catalogue id stands in for a missing instance id. Filling equippedSlot marks the entry
    // as worn: deleteItem refuses an entry with a slot even though deletable is true here, and the
    // repair material search passes it over.
    return InventoryItemModel{
        .instanceId = piece.instanceId.isEmpty() ? piece.id : piece.instanceId,
        .itemId = piece.id,
        .kind = QString::fromUtf16(itemKind::kEquipment),
        .name = piece.name,
        .quantity = 1,
        .deletable = true,
        .equippedSlot =
            piece.artisanSlot.isEmpty() ? normalizeEquipmentSlot(piece.slot) : piece.artisanSlot,
        .equipment = piece,
    };
}

}  // namespace

// =============================================================================================
// Character, inventory and equipment
// =============================================================================================

qint64 GameClient::inventoryItemCount() const
{
    // Counts entries, not units: a stack of 20 adds 1.
    return std::count_if(m_inventory.cbegin(), m_inventory.cend(),
                         [](const InventoryItemModel &item) { return !item.isLinkStone(); });
}

// Sends the request and changes nothing locally; the worn state follows when a character payload
// reaches applyCharacter. A slot chosen by the caller goes before the default one.
void GameClient::equipItem(const InventoryItemModel &item, const std::optional<QString> &slot)
{
    // The item test also protects the dereferences of item.equipment below, so it has to stay
    // ahead of them.
    if (!item.isEquipment() || !passesCpGuard() || !passesSendGuard())
        return;
    std::optional<QString> chosen = slot;
    // An artisan piece with no chosen slot gets no default, and the payload then has no "slot" key
    // at all. For other pieces the default depends on what the character wears; with no character
    // loaded it is the right hand.
    if (!chosen && item.equipment->artisanSlot.isEmpty()) {
        chosen = m_character ? defaultEquipmentSlotForCharacter(*m_character, *item.equipment)
                             : QString::fromUtf16(equipmentSlot::kRightHand);
    }
    Json payload = Json::object();
    payload["item_instance_id"] = toJsonText(item.instanceId);
    if (chosen)
        payload["slot"] = toJsonText(normalizeEquipmentSlot(*chosen));
    send(u"equipment.equip"_s, std::move(payload));
}

void GameClient::unequipItem(const InventoryItemModel &item)
{
    if (!item.isEquipment() || item.equippedSlot.isEmpty())
        return;
    if (!passesCpGuard() || !passesSendGuard() || !m_character)
        return;
    // The id of the piece itself is preferred; the id of the inventory entry serves only when the
    // piece has none.
    const QString &pieceId = item.equipment->instanceId;
    send(u"equipment.unequip"_s,
         {{"item_instance_id", toJsonText(pieceId.isEmpty() ? item.instanceId : pieceId)}});
}

// Checks the item against the character before anything is sent. The kinds are tried in a fixed
// order and the first that fits decides: its branch either shows its own refusal or falls through
// to the one send at the end. The effects are applied later, by handleItemUsed.
void GameClient::useItem(const InventoryItemModel &item)
{
    if (!passesCpGuard())
        return;
    // Tested before canUse() so that the player is pointed to the creation screen instead of
    // getting the general message for unusable items.
    if (item.isLinkStoneRaw())
        return showError(kLinkStoneRawFromDialog);
    if (!item.canUse())
        return showError(kNotUsable);
    if (!m_character)
        return;
    const CharacterModel &character = *m_character;

    if (item.isConsumableRecovery()) {
        // An item that both restores CP and cures poison is still useful at full CP. At 100 of 100
        // CP it is refused with poisonDamage 0 but sent with poisonDamage 3.
        const bool curesPresentPoison =
            item.isConsumablePoisonCure() && character.poisonDamage >= 1;
        if (character.cp >= character.maxCp && !curesPresentPoison)
            return showError(kCpFull);
    } else if (item.isConsumablePoisonCure()) {
        // Sent as it is: the server knows whether there is poison to cure.
    } else if (item.isRecipe()) {
        // The learned test goes before the requirements, so a player who knows the recipe is told
        // so whatever the current statistics are.
        if (character.learnedRecipeIds.contains(item.recipe->id))
            return showError(kRecipeKnown);
        if (!meetsRequirements(character, item.recipe->requirements))
            return showError(kRecipeRequirements);
    } else if (item.collectionLearning) {
        if (const auto refusal =
                skillLearningRefusal(character, character.collectionSkills,
                                     *item.collectionLearning, kCollectionLevelKnown))
            return showError(*refusal);
    } else if (item.unlockingLearning) {
        if (const auto refusal =
                skillLearningRefusal(character, character.unlockingSkills, *item.unlockingLearning,
                                     kUnlockingLevelKnown))
            return showError(*refusal);
    } else if (item.learning) {
        // Abilities are compared by id alone; unlike the two skill kinds above, no level takes
        // part.
        const AbilityModel &ability = *item.learning;
        const bool known =
            std::any_of(character.learnedAbilities.cbegin(), character.learnedAbilities.cend(),
                        [&](const AbilityModel &learned) { return learned.id == ability.id; });
        if (known)
            return showError(kAbilityKnown);
        if (!meetsRequirements(character, ability.requirements))
            return showError(kBookRequirements);
    } else {
        // An item that passed canUse() but fits none of the kinds above is left alone, with
        // neither a message nor a command.
        return;
    }
    if (!passesSendGuard())
        return;
    send(u"item.use"_s, {{"item_instance_id", toJsonText(item.instanceId)}});
}

void GameClient::deleteItem(const InventoryItemModel &item)
{
    // A worn piece is refused whatever its deletable flag says, so it has to be taken off first.
    if (!passesCpGuard() || !item.deletable || !item.equippedSlot.isEmpty() || item.quantity < 1)
        return showError(kNotDeletable);
    if (!passesSendGuard())
        return;
    // One unit per command, whatever the stack holds.
    send(u"item.delete"_s, {{"item_instance_id", toJsonText(item.instanceId)}, {"quantity", 1}});
}

void GameClient::syncInventory()
{
    if (passesSendGuard())
        send(u"inventory.sync"_s);
}

// The common path for a new character state, whether it came as a whole payload or nested in
// another event. It carries learned abilities over from the old state, stores the result and then
// announces a level gain.
void GameClient::applyCharacter(CharacterModel character)
{
    // Copied before m_character is replaced, because both the ability merge and the level
    // comparison need the previous state.
    const std::optional<CharacterModel> old = m_character;
    // An ability once seen learned is never forgotten, even when an update omits it.
    if (old) {
        for (const AbilityModel &ability : old->learnedAbilities)
            character = character.withLearnedAbility(ability);
    }
    m_character = std::move(character);
    touch(GameDomain::character);
    // Called after the store, since it is passed no character and has to find the new one in the
    // member.
    syncCurrentCharacterAppearanceToLists();
    // The first character has nothing to be compared with, so its levels are not announced as a
    // gain.
    if (!old)
        return;
    // Levels are the server's integers, so the gain is summed exactly, wider than they are.
    const __int128 gain = (__int128(m_character->battleLevel) - old->battleLevel)
                          + (__int128(m_character->craftLevel) - old->craftLevel);
    // Battle and craft levels count together, one point each: battle 4 to 5 and craft 2 to 4
    // announce 3 points. A rise in one that is offset by a fall in the other gives 0 and no
    // message.
    if (gain > 0) {
        // QString::number has no overload for __int128, so the gain is narrowed here, held at the
        // qint64 maximum.
        const qint64 shown = gain > std::numeric_limits<qint64>::max()
                                 ? std::numeric_limits<qint64>::max()
                                 : qint64(gain);
        setLastError(u"レベルが上がりました。能力値ポイントを"_s + QString::number(shown)
                     + u"点獲得しました"_s);
    }
}

void GameClient::applyPayloadCharacter(const Json &payload)
{
    if (std::optional<CharacterModel> character =
            reader::nested<CharacterModel>(payload, "character"))
        applyCharacter(std::move(*character));
}

// Accepts two shapes: an object with the capacity and an "items" list, or the bare list, which
// leaves the capacity as it was. Null does nothing, so callers can pass the result of a lookup
// straight in.
void GameClient::applyInventory(const Json *value)
{
    if (!value)
        return;
    const Json *items = value;
    if (value->is_object()) {
        m_inventoryCapacity =
            reader::numberAsInteger(*value, "capacity", kDefaultInventoryCapacity);
        // Marked here and not only at the end, because an object without a usable "items" list
        // returns below with the capacity already changed.
        touch(GameDomain::inventory);
        reader::numberAsInteger(*value, "used_slots");  // validated, not kept
        items = reader::find(*value, "items");
    }
    // A missing or malformed list keeps the current entries, while an empty array goes on and
    // empties the inventory.
    if (!items || !items->is_array())
        return;
    // Built aside and then swapped in whole: entries the payload does not list disappear, and
    // nothing is merged with the old list. The reserved size is an upper bound, since some
    // elements may be skipped.
    QList<InventoryItemModel> inventory;
    inventory.reserve(qsizetype(items->size()));
    for (const Json &element : *items) {
        if (!element.is_object())
            continue;
        InventoryItemModel item = InventoryItemModel::fromJson(element);
        // Link stones are held by the social state, never in the inventory.
        if (!item.isLinkStone())
            inventory.append(std::move(item));
    }
    m_inventory = std::move(inventory);
    touch(GameDomain::inventory);
}

// Takes the deleted units off the local list first, then lets an inventory in the payload, if
// there is one, replace the result.
void GameClient::handleItemDeleted(const Json &payload)
{
    const QString id = reader::text(payload, "instance_id");
    const qint64 count = reader::numberAsInteger(payload, "quantity");
    // Without an id there is no entry to name, and a negative count would make the stack grow in
    // the subtraction below. In either case only the payload's inventory is used.
    if (!id.isEmpty() && count > 0) {
        QList<InventoryItemModel> inventory;
        inventory.reserve(m_inventory.size());
        for (const InventoryItemModel &item : std::as_const(m_inventory)) {
            // What the stack keeps; an emptied stack goes below, whatever it held before.
            const qint64 left = item.instanceId != id   ? item.quantity
                                : item.quantity > count ? item.quantity - count
                                                        : 0;
            // Deleting 2 from a stack of 5 leaves 3 and keeps the entry; deleting 2 from a stack
            // of 2 leaves 0 and drops it. The quantity is compared with the count before
            // subtracting, so a count larger than the stack gives 0, not a negative number.
            if (left < 1)
                continue;
            inventory.append(left == item.quantity ? item : item.copyWith(left));
        }
        m_inventory = std::move(inventory);
        touch(GameDomain::inventory);
    }
    applyInventory(reader::find(payload, "inventory"));
}

void GameClient::handleCharacterUpdated(const GameEventModel &event)
{
    applyCharacter(CharacterModel::fromJson(event.payload));
}

void GameClient::handleInventoryState(const GameEventModel &event)
{
    applyInventory(&event.payload);
    // Reads and clears the flag in one step. The crafting domain is touched only for the state
    // that ends a pending sync; a later one that nobody waited for touches the inventory alone.
    if (std::exchange(m_inventorySyncPending, false))
        touch(GameDomain::crafting);
}

void GameClient::handleItemReceived(const GameEventModel &event)
{
    applyInventory(reader::find(event.payload, "inventory"));
}

void GameClient::handleItemUsed(const GameEventModel &event)
{
    const Json &payload = event.payload;
    // Each step that sets a message replaces the one before: the last one set is shown.
    const QString usedId = reader::text(payload, "item_instance_id");
    // Looked up before applyInventory runs: if the last unit was used, the new inventory no longer
    // lists the item and its kind could not be told.
    const bool curedPoison =
        std::any_of(m_inventory.cbegin(), m_inventory.cend(), [&](const InventoryItemModel &item) {
            return item.instanceId == usedId && item.isConsumablePoisonCure();
        });
    if (curedPoison)
        setLastError(kPoisonCureUsed);

    applyPayloadCharacter(payload);
    applyInventory(reader::find(payload, "inventory"));

    // A blank name is refused along with a missing id, because the message is built from the name.
    // Such an ability is not added to the character either.
    if (const Json *abilityJson = reader::lenientObject(payload, "ability");
        abilityJson && !reader::text(*abilityJson, "id").isEmpty()
        && !text::trim(reader::text(*abilityJson, "name")).isEmpty()) {
        const AbilityModel ability = AbilityModel::fromJson(*abilityJson);
        if (m_character) {
            m_character = m_character->withLearnedAbility(ability);
            touch(GameDomain::character);
        }
        setLastError(ability.name + kLearned);
    }
    // The character's collection skills change only with a character object.
    if (const auto skill = reader::nested<CollectionSkillModel>(payload, "collection_skill"))
        setLastError(skill->name + u"Lv."_s + QString::number(skill->level) + kLearned);
    // Merged after applyPayloadCharacter on purpose: applyCharacter carries over learned abilities
    // but not unlocking skills, so a merge made earlier would be lost when the payload's character
    // replaced the old one. The recipe below depends on the same order.
    if (const auto skill = reader::nested<UnlockingSkillModel>(payload, "unlocking_skill")) {
        if (m_character) {
            m_character = m_character->withUnlockingSkill(*skill);
            touch(GameDomain::character);
        }
        setLastError(skill->name + u"Lv."_s + QString::number(skill->level) + kLearned);
    }
    if (const auto recipe = reader::nested<CraftRecipeModel>(payload, "recipe")) {
        // The recipe itself is added even when no character is loaded; the character records only
        // its id.
        addCraftRecipe(*recipe);
        if (m_character) {
            m_character = m_character->withLearnedRecipe(recipe->id);
            touch(GameDomain::character);
        }
        setLastError(recipe->name + u"のレシピを習得しました"_s);
    }
}

void GameClient::handleEquipmentChanged(const GameEventModel &event)
{
    // These payloads are the character object itself; an empty one changes nothing.
    if (!event.payload.empty())
        applyCharacter(CharacterModel::fromJson(event.payload));
}

// =============================================================================================
// Equipment repair and character profile
// =============================================================================================

QString GameClient::repairMaterialSummary(const InventoryItemModel &item) const
{
    if (!item.equipment || item.equipment->repairMaterials.isEmpty())
        return {};
    QStringList parts;
    // One part for each material, as name, needed amount and owned amount: 3 needed and 5 held
    // reads "×3（所持 5）". The materials are counted independently, so a stack of 5 that two of them
    // accept shows as 5 in both, whereas repairMaterialSelections divides it between them.
    for (const CraftMaterialModel &material : item.equipment->repairMaterials) {
        qint64 owned = 0;
        std::optional<QString> name;
        for (const InventoryItemModel &entry : m_inventory) {
            if (!material.accepts(entry.itemId))
                continue;
            // The name comes from any accepted entry; the count only from what may be used.
            if (!name)
                name = entry.name;
            // The piece under repair and worn pieces cannot be spent, so they may lend their name
            // above but add nothing to the count.
            if (entry.instanceId != item.instanceId && entry.equippedSlot.isEmpty())
                owned = saturatingAdd(owned, entry.quantity);
        }
        // With no accepted entry in the inventory, the material describes itself: its accepted
        // names joined by " / ", or the ids when it has no names.
        if (!name) {
            const QStringList names = material.acceptedItemNames();
            name = (names.isEmpty() ? material.acceptedItemIds() : names).join(u" / "_s);
        }
        parts.append(*name + u" ×"_s + QString::number(material.quantity) + u"（所持 "_s
                     + QString::number(owned) + u"）"_s);
    }
    return u"修復素材："_s + parts.join(u"、"_s);
}

// Picks the entries that would pay for a repair, in inventory order and one material after
// another. The result is empty both when the item has no repair materials and when the inventory
// cannot cover them.
std::optional<QList<ItemQuantityModel>> GameClient::repairMaterialSelections(
    const InventoryItemModel &item) const
{
    if (!item.equipment || item.equipment->repairMaterials.isEmpty())
        return std::nullopt;
    // What earlier materials already took from each inventory entry: a stack that two
    // materials accept covers them together only as far as its quantity goes.
    QList<qint64> taken(m_inventory.size(), 0);
    QList<ItemQuantityModel> selection;
    for (const CraftMaterialModel &material : item.equipment->repairMaterials) {
        qint64 need = material.quantity;
        for (qsizetype i = 0; i < m_inventory.size() && need > 0; ++i) {
            const InventoryItemModel &entry = m_inventory.at(i);
            if (entry.instanceId == item.instanceId || !material.accepts(entry.itemId)
                || !entry.equippedSlot.isEmpty())
                continue;
            // With 5 in the stack and 2 already taken, 3 are left. The comparison keeps the result
            // at 0 for a stack that is used up.
            const qint64 available =
                entry.quantity > taken.at(i) ? entry.quantity - taken.at(i) : 0;
            if (available <= 0)
                continue;
            const qint64 take = std::min(available, need);
            // An entry that serves two materials is appended once for each, so an instance id can
            // occur more than once in the selection. For a need of 3 and stacks of 2 and 4, this
            // takes 2 and then 1, and the next material may still draw 3 from the second stack.
            selection.append({.instanceId = entry.instanceId, .quantity = take});
            taken[i] += take;
            need -= take;
        }
        // One uncovered material fails the whole selection; what was picked for the others is
        // discarded.
        if (need >= 1)
            return std::nullopt;
    }
    return selection;
}

bool GameClient::canRepairEquipmentWithMaterials(const InventoryItemModel &item) const
{
    if (!item.isEquipment())
        return false;
    const EquipmentModel &equipment = *item.equipment;
    // repairCount holds the repairs left.
    return equipment.durabilityPercent < 100 && equipment.repairCount > 0
           && !equipment.repairMaterials.isEmpty() && repairMaterialSelections(item).has_value();
}

void GameClient::repairEquipmentWithMaterials(const QString &equipmentId)
{
    sendRepair(u"equipment.repair"_s, equipmentId);
}

// Differs from the repair with materials only in the command type; the checks and the payload in
// sendRepair are shared.
void GameClient::repairEquipment(const QString &equipmentId)
{
    sendRepair(u"shop.repair"_s, equipmentId);
}

void GameClient::sendRepair(const QString &type, const QString &equipmentId)
{
    if (equipmentId.isEmpty() || !passesCpGuard() || !passesSendGuard())
        return;
    send(type, {{"equipment_id", toJsonText(equipmentId)}});
}

// Lists inventory equipment first, then the worn pieces the inventory lacks. Without a character
// only the first part is returned.
QList<InventoryItemModel> GameClient::equipmentItemsForRepair() const
{
    QList<InventoryItemModel> items;
    for (const InventoryItemModel &item : m_inventory) {
        if (item.isEquipment())
            items.append(item);
    }
    if (!m_character)
        return items;
    for (const QList<EquipmentModel> *worn :
         {&m_character->equipment, &m_character->artisanEquipment}) {
        for (const EquipmentModel &piece : *worn) {
            // The search runs over the growing result, not over m_inventory, so a piece found in
            // both worn lists is added once.
            const bool listed =
                std::any_of(items.cbegin(), items.cend(), [&piece](const InventoryItemModel &item) {
                    return item.equipment && isSamePiece(*item.equipment, piece);
                });
            if (!listed)
                items.append(syntheticEntryFor(piece));
        }
    }
    return items;
}

void GameClient::changeCharacterAppearance(const QString &characterImageId,
                                           const QString &iconImageId,
                                           const QString &iconBackgroundColor)
{
    // Image and icon have to be the same id, the same pairing ownsFashionAppearance demands of a
    // fashion item.
    if (!m_character || characterImageId != iconImageId)
        return;
    const CharacterModel &character = *m_character;
    if (!isSelectableCharacterImage(characterImageId, character.gender)
        || !isSelectableCharacterIcon(iconImageId, character.gender))
        return;
    // A choice equal to the current look sends nothing; a new background color alone is enough to
    // send.
    if (characterImageId == character.characterImageId && iconImageId == character.iconImageId
        && iconBackgroundColor == character.iconBackgroundColor)
        return;
    if (!passesSendGuard())
        return;
    send(u"character.appearance.update"_s,
         {{"character_image_id", toJsonText(characterImageId)},
          {"icon_image_id", toJsonText(iconImageId)},
          {"icon_background_color", toJsonText(iconBackgroundColor)}});
}

void GameClient::updateCharacterComment(const QString &comment)
{
    if (!m_character)
        return;
    // The trimmed text is what gets measured, compared and sent, so added outer spaces are no
    // change. Exactly 200 code points pass, and a character outside the basic plane counts once,
    // though QString stores it as two units. An empty text can be sent to clear an existing
    // comment.
    const QString trimmed = text::trim(comment);
    if (text::codePointLength(trimmed) > kMaxCommentLength || trimmed == m_character->comment)
        return;
    if (passesSendGuard())
        send(u"character.profile.update"_s, {{"comment", toJsonText(trimmed)}});
}

void GameClient::allocateStatPoint(const QString &stat)
{
    // The point is not deducted here; the count changes when a new character state arrives.
    if (!m_character || m_character->availableStatPoints <= 0 || !passesCpGuard())
        return;
    if (passesSendGuard())
        send(u"character.stat.allocate"_s, {{"stat", toJsonText(stat)}});
}

// Answers from the kept options when there are any and fetches them otherwise. The result goes
// through answerLater on each path, so the kept options and a fresh fetch reach the caller the
// same way.
void GameClient::loadCharacterOptions(QObject *context, Answer<CharacterCreationOptionsModel> done)
{
    Answer<CharacterCreationOptionsModel> answer = guardedAnswer(context, std::move(done));
    if (m_disposed)
        return answerLater<CharacterCreationOptionsModel>(std::move(answer), std::nullopt);
    if (m_characterOptions)
        return answerLater(std::move(answer), m_characterOptions);
    // The client is the context of the fetch: the options are kept even when the caller has
    // gone meanwhile. A failure keeps nothing, so that a later call fetches again.
    m_api->fetchCharacterOptions(this, [this, answer = std::move(answer)](
                                           const ApiResult<CharacterCreationOptionsModel> &result) {
        // Tested again because the client may have been disposed between the request and its
        // reply; the caller then gets no options even if the fetch succeeded.
        if (result.ok() && !m_disposed) {
            m_characterOptions = result.value();
            touch(GameDomain::character);
        }
        answerLater(answer, result.ok() && !m_disposed ? m_characterOptions : std::nullopt);
    });
}

bool GameClient::isSelectableCharacterImage(const QString &imageId, const QString &gender) const
{
    // The built-in starter images apply until the server's options are loaded, and also when its
    // image list is empty. A non-empty server list replaces them and is not added to them; owned
    // fashion counts in both cases.
    const bool serverOffers = m_characterOptions && !m_characterOptions->characterImages.isEmpty();
    return offers(
               serverOffers ? m_characterOptions->characterImages : starterCharacterImageOptions(),
               imageId, gender)
           || ownsFashionAppearance(imageId, gender);
}

bool GameClient::isSelectableCharacterIcon(const QString &iconId, const QString &gender) const
{
    // Decided apart from the images: the server may supply those while its empty icon list leaves
    // the starter icons in use.
    const bool serverOffers = m_characterOptions && !m_characterOptions->iconImages.isEmpty();
    return offers(serverOffers ? m_characterOptions->iconImages : starterCharacterIconOptions(),
                  iconId, gender)
           || ownsFashionAppearance(iconId, gender);
}

// An appearance counts only if its image and its icon both carry the id, so one owned item
// satisfies the image check and the icon check together. Entries with no quantity left are
// ignored.
bool GameClient::ownsFashionAppearance(const QString &id, const QString &gender) const
{
    return std::any_of(
        m_inventory.cbegin(), m_inventory.cend(), [&](const InventoryItemModel &item) {
            if (item.quantity <= 0 || !item.isFashion())
                return false;
            const QList<FashionAppearanceModel> &appearances = item.fashion->appearances;
            return std::any_of(appearances.cbegin(), appearances.cend(),
                               [&](const FashionAppearanceModel &appearance) {
                                   return appearance.gender == gender
                                          && appearance.characterImageId == id
                                          && appearance.iconImageId == id;
                               });
        });
}
