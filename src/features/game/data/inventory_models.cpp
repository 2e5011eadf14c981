/*
 * Reads inventory items from JSON and answers what can be done with each one: use, trade, or use
 * in battle. An item carries a kind text and several optional parts, such as equipment, a recipe
 * or an ability, and most of the questions are settled by kind and part together. The battle
 * questions build on resolvedBattleAutoTarget, which settles whom a consumable is aimed at.
 * Nothing is cached, so the answers follow the current field values.
 */
#include "features/game/data/inventory_models.h"

using namespace Qt::StringLiterals;

namespace {

bool is(const QString &value, const char16_t *name)
{
    return value == QStringView(name);
}

// Shared by the collection and unlocking learnings, which are separate types with the same four
// fields. A type used here must have id, name, level and requirements.
template <typename Learning>
Learning readLearning(const Json &object)
{
    Learning l;
    l.id = reader::text(object, "id");
    l.name = reader::text(object, "name");
    l.level = reader::numberAsInteger(object, "level");
    l.requirements = reader::nestedOrEmpty<EquipmentRequirementsModel>(object, "requirements");
    return l;
}

template <typename Skill>
Skill readSkill(const Json &object)
{
    Skill s;
    s.id = reader::text(object, "id");
    s.name = reader::text(object, "name");
    s.level = reader::numberAsInteger(object, "level");
    return s;
}

// The two targets that resolvedBattleAutoTarget can give besides the empty text. A target sent by
// the server must equal one of them exactly.
const auto kSelf = u"self"_s;
const auto kEnemy = u"enemy"_s;

// Effects of a triggered ability that a consumable aims at its user.
constexpr const char16_t *kSelfEffects[] = {u"cp_recovery",     u"cure_poison",
                                            u"cp_regeneration", u"weapon_enchant",
                                            u"damage_barrier",  u"defense_up"};

}  // namespace

FashionAppearanceModel FashionAppearanceModel::fromJson(const Json &object)
{
    FashionAppearanceModel a;
    a.characterImageId = reader::text(object, "character_image_id");
    a.iconImageId = reader::text(object, "icon_image_id");
    a.gender = reader::text(object, "gender");
    return a;
}

FashionModel FashionModel::fromJson(const Json &object)
{
    FashionModel f;
    f.appearances = reader::list<FashionAppearanceModel>(object, "appearances");
    f.role = reader::text(object, "role");
    f.ageGroup = reader::text(object, "age_group", u"adult"_s);
    f.armorClass = reader::text(object, "armor_class");
    return f;
}

std::optional<FashionAppearanceModel> FashionModel::appearanceForGender(const QString &gender) const
{
    // The first match wins if a gender appears twice, and the comparison is exact. The caller gets
    // a copy, not a reference into the list.
    for (const FashionAppearanceModel &appearance : appearances) {
        if (appearance.gender == gender)
            return appearance;
    }
    return std::nullopt;
}

CollectionLearningModel CollectionLearningModel::fromJson(const Json &object)
{
    return readLearning<CollectionLearningModel>(object);
}

UnlockingLearningModel UnlockingLearningModel::fromJson(const Json &object)
{
    return readLearning<UnlockingLearningModel>(object);
}

CollectionSkillModel CollectionSkillModel::fromJson(const Json &object)
{
    return readSkill<CollectionSkillModel>(object);
}

UnlockingSkillModel UnlockingSkillModel::fromJson(const Json &object)
{
    return readSkill<UnlockingSkillModel>(object);
}

InventoryItemModel InventoryItemModel::fromJson(const Json &object)
{
    InventoryItemModel i;
    i.instanceId = reader::requiredText(object, "instance_id");
    i.itemId = reader::requiredText(object, "item_id");
    i.kind = reader::text(object, "kind");
    i.name = reader::text(object, "name");
    i.description = reader::text(object, "description");
    i.quantity = reader::integer(object, "quantity");
    i.stackable = reader::flag(object, "stackable");
    i.tradable = reader::flag(object, "tradable");
    i.bazaarTradable = reader::flag(object, "bazaar_tradable");
    i.deletable = reader::flag(object, "deletable", true);
    i.ownershipType = reader::text(object, "ownership_type", u"exclusive"_s);
    // Older slot names are resolved here too, so this text can be compared with the slot of an
    // EquipmentModel.
    i.equippedSlot = normalizeEquipmentSlot(reader::text(object, "equipped_slot"));
    i.capacityIncrease = reader::integer(object, "capacity_increase");
    i.cpRecovery = reader::integer(object, "cp_recovery");
    i.curePoison = reader::flag(object, "cure_poison");
    i.battleAutoTarget = reader::text(object, "battle_auto_target");
    i.paralysisProbabilityPercent = reader::integer(object, "paralysis_probability_percent");
    i.paralysisDurationTurns = reader::integer(object, "paralysis_duration_turns");
    i.equipment = reader::nested<EquipmentModel>(object, "equipment");
    i.learning = reader::nested<AbilityModel>(object, "learning");
    i.ability = reader::nested<AbilityModel>(object, "ability");
    i.collectionLearning = reader::nested<CollectionLearningModel>(object, "collection_learning");
    i.unlockingLearning = reader::nested<UnlockingLearningModel>(object, "unlocking_learning");
    i.recipe = reader::nested<CraftRecipeModel>(object, "recipe");
    i.fashion = reader::nested<FashionModel>(object, "fashion");
    i.chatStampIds = reader::textList(object, "chat_stamp_ids");
    i.linkStoneId = reader::text(object, "link_stone_id");
    i.canManage = reader::flag(object, "can_manage");
    i.memberCount = reader::integer(object, "member_count");
    return i;
}

InventoryItemModel InventoryItemModel::copyWith(std::optional<qint64> newQuantity) const
{
    InventoryItemModel copy = *this;
    // Tests whether a quantity was passed, not whether it is nonzero: passing 0 sets the copy's
    // quantity to 0, passing nothing keeps the old one.
    if (newQuantity)
        copy.quantity = *newQuantity;
    return copy;
}

bool InventoryItemModel::isEquipment() const
{
    // The kind alone is not enough. Requiring the part as well means a caller may read equipment
    // after a true answer; isFashion and isRecipe give the same assurance for theirs.
    return is(kind, itemKind::kEquipment) && equipment.has_value();
}

bool InventoryItemModel::isFashion() const
{
    return is(kind, itemKind::kFashion) && fashion.has_value();
}

bool InventoryItemModel::isRecipe() const
{
    return is(kind, itemKind::kRecipe) && recipe.has_value();
}

bool InventoryItemModel::isLearningItem() const
{
    // Any one of the three learnings is enough, so a true answer does not tell which is present;
    // test each before reading it.
    return (is(kind, itemKind::kGuidebook) || is(kind, itemKind::kSpellbook))
           && (learning || collectionLearning || unlockingLearning);
}

bool InventoryItemModel::isLinkStone() const
{
    return is(kind, itemKind::kLinkStone);
}

bool InventoryItemModel::isLinkStoneRaw() const
{
    return is(kind, itemKind::kLinkStoneRaw);
}

bool InventoryItemModel::isConsumableRecovery() const
{
    return is(kind, itemKind::kConsumable) && cpRecovery >= 1;
}

bool InventoryItemModel::isConsumablePoisonCure() const
{
    return is(kind, itemKind::kConsumable) && curePoison;
}

bool InventoryItemModel::canUse() const
{
    // Covers use outside the battle rules. A consumable whose only effect is an ability is not
    // usable by this test, though isBattleUsableConsumable may accept it. Equipment and fashion
    // are not covered either.
    const bool usableKind = isLinkStoneRaw() || isLearningItem() || isRecipe()
                            || isConsumableRecovery() || isConsumablePoisonCure();
    return usableKind && quantity >= 1;
}

bool InventoryItemModel::canTrade() const
{
    // An item that is being worn cannot be traded, and a link stone is refused even when flagged
    // tradable. The bazaar flag plays no part here.
    return tradable && equippedSlot.isEmpty() && !isLinkStone();
}

QString InventoryItemModel::resolvedBattleAutoTarget() const
{
    // A target that was sent takes precedence over everything derived below. An unknown one gives
    // the empty text instead of falling through, which also makes the item unusable in battle.
    if (!battleAutoTarget.isEmpty()) {
        if (battleAutoTarget == kSelf || battleAutoTarget == kEnemy)
            return battleAutoTarget;
        return {};
    }
    // Recovery and poison cure are checked before the ability, so an item with both a recovery
    // value and an ability for enemies is aimed at its user.
    if (cpRecovery > 0 || curePoison)
        return kSelf;
    if (!ability)
        return {};
    // An effect not listed is aimed at the enemy, so a new effect meant for the user has to be
    // added to kSelfEffects. With no target sent, "defense_up" gives self.
    for (const char16_t *effect : kSelfEffects) {
        if (is(ability->effectType, effect))
            return kSelf;
    }
    return kEnemy;
}

bool InventoryItemModel::isBattleUsableConsumable() const
{
    // The kind is checked here because resolvedBattleAutoTarget does not look at it. An empty
    // target rules the item out before its effects are considered.
    if (!is(kind, itemKind::kConsumable) || resolvedBattleAutoTarget().isEmpty())
        return false;
    // Recovery and cure items need no ability, and if they have one, its flags are not consulted.
    if (cpRecovery > 0 || curePoison)
        return true;
    // A passive ability never makes an item usable; for any other, its own battle flag decides.
    if (ability && !ability->isPassive())
        return ability->battleUsable;
    return false;
}
