#pragma once

#include "features/game/data/ability_model.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/equipment_model.h"
#include "features/game/data/equipment_requirements.h"
#include "features/game/data/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The kinds of inventory items. Any other kind is kept as sent and is none of these.
namespace itemKind {
inline constexpr auto kEquipment = u"equipment";
inline constexpr auto kConsumable = u"consumable";
inline constexpr auto kMaterial = u"material";
inline constexpr auto kBag = u"bag";
inline constexpr auto kGuidebook = u"guidebook";
inline constexpr auto kSpellbook = u"spellbook";
inline constexpr auto kRecipe = u"recipe";
inline constexpr auto kLinkStone = u"link_stone";
inline constexpr auto kLinkStoneRaw = u"link_stone_raw";  // the stone a new link stone is made from
inline constexpr auto kFashion = u"fashion";
inline constexpr auto kChatStampSet = u"chat_stamp_set";
}  // namespace itemKind

// The character image and face icon that a fashion item gives to a character of a gender.
struct FashionAppearanceModel
{
    QString characterImageId{};
    QString iconImageId{};
    QString gender{};

    static FashionAppearanceModel fromJson(const Json &object);
};

// The payload of a fashion item: its appearances per gender.
struct FashionModel
{
    QList<FashionAppearanceModel> appearances{};
    QString role{};
    QString ageGroup = QStringLiteral("adult");
    QString armorClass{};  // "light", "heavy"

    static FashionModel fromJson(const Json &object);

    // The first appearance whose gender equals `gender` exactly.
    std::optional<FashionAppearanceModel> appearanceForGender(const QString &gender) const;
};

// A collection skill (gathering, mining, logging, fishing) that a guidebook or spellbook
// teaches.
struct CollectionLearningModel
{
    QString id{};
    QString name{};
    qint64 level = 0;
    EquipmentRequirementsModel requirements{};

    static CollectionLearningModel fromJson(const Json &object);
};

// An unlocking skill (for opening chests) that a guidebook or spellbook teaches.
struct UnlockingLearningModel
{
    QString id{};
    QString name{};
    qint64 level = 0;
    EquipmentRequirementsModel requirements{};

    static UnlockingLearningModel fromJson(const Json &object);
};

// A collection skill the character has learned.
struct CollectionSkillModel
{
    QString id{};
    QString name{};
    qint64 level = 0;

    static CollectionSkillModel fromJson(const Json &object);
};

// An unlocking skill the character has learned.
struct UnlockingSkillModel
{
    QString id{};
    QString name{};
    qint64 level = 0;

    static UnlockingSkillModel fromJson(const Json &object);
};

// One stack of items that the character holds. Built by `fromJson`, or directly with every
// field (designated initialisers) where the client shows items of its own making.
struct InventoryItemModel
{
    QString instanceId{};  // this stack
    QString itemId{};      // the catalogue item
    QString kind{};        // one of itemKind, or anything else
    QString name{};
    QString description{};
    qint64 quantity = 0;
    bool stackable = false;
    bool tradable = false;
    bool bazaarTradable = false;
    bool deletable = true;
    QString ownershipType = QStringLiteral("exclusive");  // carried, not interpreted
    QString equippedSlot{};       // "" when not worn; older slot names already read
    qint64 capacityIncrease = 0;  // places a bag adds
    qint64 cpRecovery = 0;
    bool curePoison = false;
    QString battleAutoTarget{};  // "self" or "enemy" when the battle logic uses the item
    qint64 paralysisProbabilityPercent = 0;
    qint64 paralysisDurationTurns = 0;
    std::optional<EquipmentModel> equipment{};
    std::optional<AbilityModel> learning{};  // the ability a guidebook or spellbook teaches
    std::optional<AbilityModel> ability{};   // the ability a consumable triggers
    std::optional<CollectionLearningModel> collectionLearning{};
    std::optional<UnlockingLearningModel> unlockingLearning{};
    std::optional<CraftRecipeModel> recipe{};
    std::optional<FashionModel> fashion{};
    QStringList chatStampIds{};  // the stamps a stamp set grants
    // The link-stone group of a link-stone item.
    QString linkStoneId{};
    bool canManage = false;
    qint64 memberCount = 0;

    static InventoryItemModel fromJson(const Json &object);

    // A copy with another quantity; nothing keeps the old one.
    InventoryItemModel copyWith(std::optional<qint64> newQuantity = std::nullopt) const;

    bool isEquipment() const;
    bool isFashion() const;
    bool isRecipe() const;
    // A guidebook or spellbook with something to learn.
    bool isLearningItem() const;
    bool isLinkStone() const;
    bool isLinkStoneRaw() const;
    bool isConsumableRecovery() const;
    bool isConsumablePoisonCure() const;
    // The inventory offers to use it: a raw link stone, a learning item, a recipe, or a
    // recovery or poison-cure consumable, with a quantity of 1 or more.
    bool canUse() const;
    // Tradable, not worn and not a link stone.
    bool canTrade() const;
    // A consumable the battle-logic editor offers in its item actions.
    bool isBattleUsableConsumable() const;
    // Whom a consumable targets when a battle logic uses it: "self", "enemy", or "" when it
    // is not usable that way.
    QString resolvedBattleAutoTarget() const;
};
