#pragma once

#include "features/game/data/ability_model.h"
#include "features/game/data/battle_logic_model.h"
#include "features/game/data/equipment_model.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

// The sum of the worn combat equipment's statistics.
struct EquipmentStatsModel
{
    qint64 cp = 0;
    qint64 attackPower = 0;
    qint64 forcePower = 0;
    qint64 defensePower = 0;
    qint64 weight = 0;
    qint64 delayMs = 0;

    static EquipmentStatsModel fromJson(const Json &object);
};

// The character's final battle values.
struct BattleStatsModel
{
    qint64 cp = 0;
    qint64 attackPower = 0;
    qint64 forcePower = 0;
    qint64 defensePower = 0;
    qint64 weight = 0;
    qint64 delayMs = 0;

    // A missing "weight" gives `defaultWeight` (the character reads it from its equipment
    // statistics).
    static BattleStatsModel fromJson(const Json &object, qint64 defaultWeight = 0);
};

// The player's character as the server describes it. Immutable: the game session replaces
// it as a whole, by a newly read record or by one of the `with...` copies. Every copy keeps
// what it does not name and is active.
struct CharacterModel
{
    QString id{};
    QString playerId{};
    QString name{};
    QString gender = QStringLiteral("male");
    QString characterImageId = QStringLiteral("male-starter-warrior");
    QString iconImageId = QStringLiteral("male-starter-warrior");
    QString iconBackgroundColor = QStringLiteral("#263238");  // "#" and six hex digits
    QString comment{};
    qint64 battleLevel = 1;
    qint64 battleExperience = 0;
    qint64 craftLevel = 1;
    qint64 craftExperience = 0;
    qint64 availableStatPoints = 0;
    qint64 silver = 0;        // the in-game currency
    qint64 gold = 0;          // the premium currency
    qint64 poisonDamage = 0;  // always 0 while cp is 0 or less
    qint64 cp = 0;
    qint64 maxCp = 0;
    qint64 strength = 0;
    qint64 agility = 0;
    qint64 intelligence = 0;
    qint64 dexterity = 0;
    QList<EquipmentModel> equipment{};         // worn combat pieces, in the server's order
    QList<EquipmentModel> artisanEquipment{};  // worn artisan tools and stabilizers
    EquipmentStatsModel equipmentStats{};
    BattleStatsModel battleStats{};
    QList<AbilityModel> learnedAbilities{};
    QStringList learnedRecipeIds{};
    QList<CollectionSkillModel> collectionSkills{};
    QList<UnlockingSkillModel> unlockingSkills{};
    // The general artisan values ("work_..." with "artisan_..." as the fallback key).
    qint64 artisanTechnique = 0;
    qint64 artisanStability = 0;
    qint64 alchemyTechnique = 0;
    qint64 workTechnique = 0;
    qint64 workStability = 0;
    qint64 alchemyStability = 0;
    qint64 cookingTechnique = 0;
    qint64 cookingStability = 0;
    // The active logic set, and every set; after reading, the list always holds a set with
    // the active set's logic id.
    BattleLogicModel battleLogic{};
    QList<BattleLogicModel> battleLogics{};
    QString locationId{};
    bool isActive = true;  // false: the account cannot play the character at present

    static CharacterModel fromJson(const Json &object);

    // A copy with the current CP clamped into 0..maxCp (0 when maxCp is below 0); the
    // poison goes when the CP is 0.
    CharacterModel withCurrentCP(qint64 value) const;
    // The record itself when the recipe is already learned, else a copy with it appended.
    CharacterModel withLearnedRecipe(const QString &recipeId) const;
    // A copy with the skill at the end of the list, replacing any entry with its id.
    CharacterModel withUnlockingSkill(const UnlockingSkillModel &skill) const;
    // A copy with every set of the logic's id replaced by it (or it appended), made active
    // when the active set has its id.
    CharacterModel withUpdatedBattleLogic(const BattleLogicModel &logic) const;
    // A copy with exactly this active set and list; nothing is merged or checked.
    CharacterModel withBattleLogicState(const BattleLogicModel &active,
                                        const QList<BattleLogicModel> &logics) const;

    // A copy wearing `pieces` (a later piece replaces the earlier ones whose slots it takes)
    // with every derived statistic recomputed: equipment and battle statistics, max CP,
    // current CP and poison, and the artisan values.
    CharacterModel withEquipment(const QList<EquipmentModel> &pieces) const;
    // The record itself when an ability with the id is learned; else a copy with the ability
    // appended and the derived statistics recomputed (withEquipment of the worn pieces).
    CharacterModel withLearnedAbility(const AbilityModel &ability) const;

    // The collection power of this character with `tool`: the tool's durability-scaled
    // power plus the stat bonuses of dexterity and intelligence.
    qint64 effectiveCollectionPowerFor(const EquipmentModel &tool) const;
    // The worn tool of a collection skill: the first artisan piece of that skill worn in the
    // skill's tool slot (artisanSlotForCollectionSkill); none for an empty or unknown skill.
    std::optional<EquipmentModel> wornCollectionTool(const QString &collectionSkillId) const;

private:
    CharacterModel withBattleLogics(const BattleLogicModel &active,
                                    const BattleLogicModel &logic) const;
};

// The first four code points of a name, the form in which names are shown in lists, chat
// lines and headings (a character outside the BMP counts once).
QString characterNameForDisplay(const QString &name);

// A trimmed name of 1 to 8 code points made only of full-width katakana (ァ to ヺ), the
// long-vowel mark ー, the middle dot ・ and the full-width equals sign ＝.
bool isValidCharacterName(const QString &name);

// The default face-icon id of a character image: a starter image is its own icon;
// otherwise the gender, "-" and the age word ("prime", "middle", "elder", else "adult").
QString characterIconImageIdFor(const QString &gender, const QString &characterImageId);

// The sum of the effect power (1 or more) of the passive abilities with this effect type.
qint64 passiveAbilityEffectPower(const QList<AbilityModel> &abilities, const QString &effectType);

// Whether the character has learned the passive ability that allows a weapon in each hand.
bool hasDualWieldAbility(const CharacterModel &character);

// Whether wearing `piece` in the hand `targetSlot` clashes with what the other hand holds:
// two weapons without dual wield, or two shields. Two-handed pieces and slots other than
// the hands never clash; a worn piece with the piece's instance id is the piece itself.
bool hasHandEquipmentConflict(const CharacterModel &character, const EquipmentModel &piece,
                              const QString &targetSlot);
