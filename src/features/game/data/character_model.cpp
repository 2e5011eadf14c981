/*
 * Turns the server's JSON into character records and derives changed copies of them, leaving the
 * original record untouched. The order of the reads in CharacterModel::fromJson matters: the icon
 * falls back on the gender and image already read, the poison depends on the CP, and the battle
 * weight falls back on the equipment weight. The copying methods start from *this, change a few
 * fields and set isActive; battle-logic updates all end in withBattleLogicState. The free
 * functions at the end shorten and check names and choose the default icon.
 */
#include "features/game/data/character_model.h"

#include "core/text/text_utils.h"
#include "features/game/data/artisan_values.h"
#include "features/game/data/character_stat_rules.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fills either statistics record from the same six keys, so Stats must have members with exactly
// these names. The two record types share no base class; the template keeps their reading
// identical.
template <typename Stats>
Stats readStats(const Json &object, qint64 defaultWeight)
{
    Stats s;
    s.cp = reader::integer(object, "cp");
    s.attackPower = reader::integer(object, "attack_power");
    s.forcePower = reader::integer(object, "force_power");
    s.defensePower = reader::integer(object, "defense_power");
    // Only the weight has a default chosen by the caller: 0 for equipment statistics, the
    // equipment's weight for a character's battle statistics.
    s.weight = reader::integer(object, "weight", defaultWeight);
    s.delayMs = reader::integer(object, "delay_ms");
    return s;
}

// Serves defaultBattleLogic twice, as the action of its single rule and as its fallback. Fields
// not set here keep the defaults of BattleLogicActionModel.
BattleLogicActionModel basicAttack()
{
    // Aimed at the current target with power 100, no interval and no CP cost.
    BattleLogicActionModel action;
    action.actionId = u"basic_attack"_s;
    action.actionName = u"通常攻撃"_s;
    return action;
}

// The logic a character fights with when the server sends none: always attack.
BattleLogicModel defaultBattleLogic()
{
    // Enabled, always active, with the empty condition "always" and no target policy of its
    // own.
    BattleLogicRuleModel rule;
    rule.targetPolicy = QString();
    rule.action = basicAttack();

    // Logic id "character", named "基本ロジック", version 1, no update time.
    BattleLogicModel logic;
    logic.rules = {rule};
    logic.fallbackAction = basicAttack();
    return logic;
}

// Tests a single UTF-16 code unit. Hiragana, Latin letters, digits, spaces and half-width katakana
// are refused, and so is the iteration mark ヽ (U+30FD), which lies just past ー.
bool isNameCharacter(char16_t c)
{
    return (c >= u'\u30A1' && c <= u'\u30FA')  // ァ to ヺ
           || c == u'\u30FC'                   // ー
           || c == u'\u30FB'                   // ・
           || c == u'\uFF1D';                  // ＝
}

// The longest name a player may choose, in code points.
constexpr qsizetype kMaxCharacterNameLength = 8;
// The length in which names are shown, in code points.
constexpr qsizetype kDisplayedNameLength = 4;

}  // namespace

EquipmentStatsModel EquipmentStatsModel::fromJson(const Json &object)
{
    return readStats<EquipmentStatsModel>(object, 0);
}

BattleStatsModel BattleStatsModel::fromJson(const Json &object, qint64 defaultWeight)
{
    return readStats<BattleStatsModel>(object, defaultWeight);
}

CharacterModel CharacterModel::fromJson(const Json &object)
{
    CharacterModel c;
    c.id = reader::requiredText(object, "id");
    c.playerId = reader::requiredText(object, "player_id");
    c.name = reader::requiredText(object, "name");
    c.gender = reader::text(object, "gender", u"male"_s);
    c.characterImageId = reader::text(object, "character_image_id", u"male-starter-warrior"_s);
    // Needs gender and characterImageId from the lines above. When all three keys are absent, the
    // default image "male-starter-warrior" contains "-starter-" and so becomes its own icon.
    c.iconImageId = reader::optionalText(object, "icon_image_id")
                        .value_or(characterIconImageIdFor(c.gender, c.characterImageId));
    c.iconBackgroundColor = reader::text(object, "icon_background_color", u"#263238"_s);
    c.comment = reader::text(object, "comment");
    c.battleLevel = reader::integer(object, "battle_level", 1);
    c.battleExperience = reader::integer(object, "battle_experience");
    c.craftLevel = reader::integer(object, "craft_level", 1);
    c.craftExperience = reader::integer(object, "craft_experience");
    c.availableStatPoints = reader::integer(object, "available_stat_points");
    c.silver = reader::integer(object, "silver");
    c.gold = reader::integer(object, "gold");
    // Taken as sent, without clamping to 0..maxCp; withCurrentCP is where that range is applied.
    c.cp = reader::integer(object, "cp");
    // Without CP there is no poison, and the key is not even examined.
    c.poisonDamage = c.cp > 0 ? reader::numberAsInteger(object, "poison_damage") : 0;
    c.maxCp = reader::integer(object, "max_cp");
    c.strength = reader::integer(object, "strength");
    c.agility = reader::integer(object, "agility");
    c.intelligence = reader::integer(object, "intelligence");
    c.dexterity = reader::integer(object, "dexterity");
    c.equipment = reader::list<EquipmentModel>(object, "equipment");
    c.artisanEquipment = reader::list<EquipmentModel>(object, "artisan_equipment");
    c.equipmentStats = reader::nestedOrEmpty<EquipmentStatsModel>(object, "equipment_stats");
    // The lambda reads c.equipmentStats, so that field must be filled first. With an equipment
    // weight of 12 and a "battle_stats" object that has no "weight", the battle weight is 12.
    c.battleStats =
        reader::nestedOrEmpty<BattleStatsModel>(object, "battle_stats", [&c](const Json &stats) {
            return BattleStatsModel::fromJson(stats, c.equipmentStats.weight);
        });
    c.learnedAbilities = reader::list<AbilityModel>(object, "learned_abilities");
    c.learnedRecipeIds = reader::textList(object, "learned_recipe_ids");
    c.collectionSkills = reader::list<CollectionSkillModel>(object, "collection_skills");
    c.unlockingSkills = reader::list<UnlockingSkillModel>(object, "unlocking_skills");
    readArtisanValues(object, c);

    c.battleLogic =
        reader::nested<BattleLogicModel>(object, "battle_logic").value_or(defaultBattleLogic());
    c.battleLogics = reader::list<BattleLogicModel>(object, "battle_logics");
    // The list always holds the active set: compared by logic id only, an entry with that id
    // stays as read even when it differs from the active set.
    const bool listed = std::any_of(
        c.battleLogics.cbegin(), c.battleLogics.cend(),
        [&c](const BattleLogicModel &logic) { return logic.logicId == c.battleLogic.logicId; });
    // Goes to the end, so the sets that were read keep their order. With an empty list the result
    // holds just the active set, which may be the default logic.
    if (!listed)
        c.battleLogics.append(c.battleLogic);

    c.locationId = reader::text(reader::object(object, "current_room"), "location_id");
    c.isActive = reader::flag(object, "is_active", true);
    return c;
}

CharacterModel CharacterModel::withCurrentCP(qint64 value) const
{
    CharacterModel copy = *this;
    // A maximum below 0 leaves no room above 0: the CP is then 0, never the negative maximum.
    const qint64 upper = std::max<qint64>(maxCp, 0);
    // std::clamp has undefined behaviour when its lower bound exceeds its upper one, which the
    // raised upper bound rules out. With maxCp 120, a value of 150 gives 120 and -5 gives 0.
    copy.cp = std::clamp<qint64>(value, 0, upper);
    // Tests the clamped CP, not the argument: with maxCp 0 even a positive value ends the poison.
    // The copy has then lost the amount, so raising its CP later does not bring the poison back.
    copy.poisonDamage = copy.cp > 0 ? poisonDamage : 0;
    copy.isActive = true;
    return copy;
}

CharacterModel CharacterModel::withLearnedRecipe(const QString &recipeId) const
{
    // This path returns isActive as it was; only the appending path below sets it.
    if (learnedRecipeIds.contains(recipeId))
        return *this;
    CharacterModel copy = *this;
    copy.learnedRecipeIds.append(recipeId);
    copy.isActive = true;
    return copy;
}

CharacterModel CharacterModel::withUnlockingSkill(const UnlockingSkillModel &skill) const
{
    CharacterModel copy = *this;
    // The list is rebuilt without any entry of this id, so duplicates collapse into one at the
    // end: ids a, b, a updated with a new a become b, a.
    copy.unlockingSkills.clear();
    for (const UnlockingSkillModel &existing : unlockingSkills) {
        if (existing.id != skill.id)
            copy.unlockingSkills.append(existing);
    }
    copy.unlockingSkills.append(skill);
    copy.isActive = true;
    return copy;
}

CharacterModel CharacterModel::withUpdatedBattleLogic(const BattleLogicModel &logic) const
{
    // Both operands are const lvalues of one type, so this binds a reference without copying a
    // logic. Editing the active set changes it here and in the list; editing another set leaves
    // the active one as it was.
    const BattleLogicModel &active = battleLogic.logicId == logic.logicId ? logic : battleLogic;
    return withBattleLogics(active, logic);
}

// Merges `logic` into the stored list by id and passes `active` through. `active` is not looked up
// in the list, so the caller must choose one that belongs there.
CharacterModel CharacterModel::withBattleLogics(const BattleLogicModel &active,
                                                const BattleLogicModel &logic) const
{
    QList<BattleLogicModel> logics;
    logics.reserve(battleLogics.size() + 1);
    bool replaced = false;
    for (const BattleLogicModel &existing : battleLogics) {
        if (existing.logicId == logic.logicId) {
            // The replacement takes the old entry's position, so the order of the sets does not
            // change. The loop goes on after a match because a later entry with the same id must
            // be replaced too.
            logics.append(logic);
            replaced = true;
        } else {
            logics.append(existing);
        }
    }
    if (!replaced)
        logics.append(logic);
    return withBattleLogicState(active, logics);
}

CharacterModel CharacterModel::withBattleLogicState(const BattleLogicModel &active,
                                                    const QList<BattleLogicModel> &logics) const
{
    CharacterModel copy = *this;
    copy.battleLogic = active;
    copy.battleLogics = logics;
    copy.isActive = true;
    return copy;
}

qint64 CharacterModel::effectiveCollectionPowerFor(const EquipmentModel &tool) const
{
    // Signed overflow would be undefined behaviour, hence the wrapping add. A tool power of 30
    // with dexterity 11 and intelligence 10 gives 30 + 2 + 1 = 33.
    return statRules::add(tool.effectiveCollectionPower(),
                          statRules::add(statRules::characterStatPowerBonus(dexterity),
                                         statRules::characterStatPowerBonus(intelligence)));
}

std::optional<EquipmentModel> CharacterModel::wornCollectionTool(
    const QString &collectionSkillId) const
{
    const QString slot = artisanSlotForCollectionSkill(collectionSkillId);
    // Stops before the search, so an empty slot is never compared with the slot of a piece.
    if (slot.isEmpty())
        return std::nullopt;
    for (const EquipmentModel &piece : artisanEquipment) {
        // Skill and slot must both match; a piece of the right skill in another slot is passed
        // over. The piece is returned as a copy, independent of this record.
        if (piece.collectionSkillId == collectionSkillId
            && normalizeArtisanEquipmentSlot(piece.artisanSlot, piece.collectionSkillId) == slot)
            return piece;
    }
    return std::nullopt;
}

QString characterNameForDisplay(const QString &name)
{
    return text::leftCodePoints(name, kDisplayedNameLength);
}

bool isValidCharacterName(const QString &name)
{
    // Outer whitespace does not count towards the length, while a space inside the name fails the
    // character test. The caller's string is not changed, so a name accepted here may still need
    // trimming before use.
    const QString trimmed = text::trim(name);
    // The empty case needs its own test because std::all_of returns true for an empty range.
    if (trimmed.isEmpty() || text::codePointLength(trimmed) > kMaxCharacterNameLength)
        return false;
    // Every allowed character is in the BMP, so a surrogate (a character outside it) fails
    // the test as well.
    return std::all_of(trimmed.cbegin(), trimmed.cend(),
                       [](QChar c) { return isNameCharacter(c.unicode()); });
}

QString characterIconImageIdFor(const QString &gender, const QString &characterImageId)
{
    // Comes before the age words, so a starter id wins over them and the gender is ignored.
    if (characterImageId.contains(u"-starter-"_s))
        return characterImageId;
    // The age word must stand between two dashes: "male" with "male-elder-mage" gives
    // "male-elder", but an id that merely ends in "-elder" gives "male-adult". If several words
    // occur, the first one tested wins.
    QString age = u"adult"_s;
    if (characterImageId.contains(u"-prime-"_s))
        age = u"prime"_s;
    else if (characterImageId.contains(u"-middle-"_s))
        age = u"middle"_s;
    else if (characterImageId.contains(u"-elder-"_s))
        age = u"elder"_s;
    return gender + u"-"_s + age;
}
