/*
 * Turns character, inventory, quest, recipe and battle records into label/value rows, option lists
 * and small state structs that are ready to show. The functions read their arguments and return
 * fresh values; what they share is constant: the colour palette, the stat names and a separator.
 * The larger ones build on the smaller ones: the status rows on the experience formula, the
 * appearance draft on the palette, the target list on the own player id, and the status panel on
 * the selected title's name. There is no required order of calls. Much of the logic is fallback: a
 * missing record, empty text or number below its minimum is replaced by a default or its row is
 * left out.
 */
#include "features/home/character/character_rules.h"

#include "features/game/data/equipment_requirements.h"
#include "features/home/kit/display_helpers.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace home::character {

// ---------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------

qint64 experienceForNextLevel(qint64 level)
{
    // The level is raised to at least 1 before the subtraction, so level 0 or a negative one gives
    // exponent 0 and the result 10. Level 4 gives 1.5^3 = 3.375, times 10 and floored: 33.
    const double power = std::pow(1.5, double(std::max<qint64>(level, 1) - 1));
    const double value = std::floor(10.0 * power);
    // 2^63 is exactly representable; anything at or above it (or not a number) is the top.
    constexpr double kLimit = 9223372036854775808.0;
    // Written as a negated "less than" because every comparison with NaN is false, so NaN also
    // takes this branch. The check has to come before the cast: converting a double outside the
    // qint64 range is undefined behaviour.
    if (!(value < kLimit)) {
        return std::numeric_limits<qint64>::max();
    }
    return qint64(value);
}

namespace {

// Gives "current/needed", where the needed part is computed from the level. At level 4 with 12
// points the text is "12/33".
QString experienceText(qint64 experience, qint64 level)
{
    return QString::number(experience) + u'/' + QString::number(experienceForNextLevel(level));
}

}  // namespace

QList<DetailLine> baseStatusLines(const CharacterModel &character)
{
    // The unallocated points come first, then the four statistics in the order of
    // allocatableStats(). A statistic at index i there is at row i + 1 here, so the two lists must
    // be reordered together.
    return {
        {u"未配分ポイント"_s, QString::number(character.availableStatPoints)},
        {u"力"_s, QString::number(character.strength)},
        {u"素早さ"_s, QString::number(character.agility)},
        {u"知力"_s, QString::number(character.intelligence)},
        {u"器用さ"_s, QString::number(character.dexterity)},
    };
}

QList<DetailLine> combatStatusLines(const CharacterModel &character)
{
    // A reference into the character, which outlives this call; the returned rows hold their own
    // strings.
    const BattleStatsModel &stats = character.battleStats;
    return {
        {u"戦闘レベル"_s, QString::number(character.battleLevel)},
        {u"戦闘経験値"_s, experienceText(character.battleExperience, character.battleLevel)},
        {u"継戦能力 (CP)"_s,
         QString::number(character.cp) + u'/' + QString::number(character.maxCp)},
        {u"攻撃力"_s, QString::number(stats.attackPower)},
        {u"防御力"_s, QString::number(stats.defensePower)},
        {u"理力"_s, QString::number(stats.forcePower)},
        {u"重さ"_s, QString::number(stats.weight)},
        {u"遅延"_s, QString::number(stats.delayMs) + u"ms"_s},
    };
}

QList<DetailLine> artisanStatusLines(const CharacterModel &character)
{
    // Technique and stability fall back independently, so one may show the work value while the
    // other shows the general artisan value. A work technique of 0 with an artisan technique of 12
    // shows 12; a work technique of 1 is kept.
    const qint64 technique =
        character.workTechnique < 1 ? character.artisanTechnique : character.workTechnique;
    const qint64 stability =
        character.workStability < 1 ? character.artisanStability : character.workStability;
    return {
        {u"職人Lv"_s, QString::number(character.craftLevel)},
        {u"職人経験値"_s, experienceText(character.craftExperience, character.craftLevel)},
        {u"工作技術力"_s, QString::number(technique)},
        {u"工作安定性"_s, QString::number(stability)},
        {u"錬金技術力"_s, QString::number(character.alchemyTechnique)},
        {u"錬金安定性"_s, QString::number(character.alchemyStability)},
        {u"調理技術力"_s, QString::number(character.cookingTechnique)},
        {u"調理安定性"_s, QString::number(character.cookingStability)},
    };
}

const QStringList &allocatableStats()
{
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QStringList stats{u"strength"_s, u"agility"_s, u"intelligence"_s, u"dexterity"_s};
    return stats;
}

// ---------------------------------------------------------------------------------------------
// Appearance
// ---------------------------------------------------------------------------------------------

namespace {

// Must stay an entry of iconBackgroundPalette(), since initialAppearance() uses it to replace
// colours that are not in the palette.
const QString kDefaultIconBackground = u"#263238"_s;
// The index of the first light colour in the palette. Adding or removing a dark colour there means
// changing this number too, or isLightPaletteColor() misjudges the colours at the border.
constexpr qsizetype kDarkPaletteColors = 7;

}  // namespace

const QStringList &iconBackgroundPalette()
{
    static const QStringList palette{
        u"#263238"_s, u"#455A64"_s, u"#1565C0"_s, u"#2E7D32"_s, u"#6A1B9A"_s,
        u"#AD1457"_s, u"#8D6E63"_s, u"#B0BEC5"_s, u"#90CAF9"_s, u"#A5D6A7"_s,
        u"#CE93D8"_s, u"#F48FB1"_s, u"#D7CCC8"_s, u"#FFE082"_s,
    };
    return palette;
}

bool isLightPaletteColor(const QString &color)
{
    // An unknown colour gives index -1 and so counts as not light. The comparison is
    // case-sensitive: "#b0bec5" is not found, while "#B0BEC5" is at index 7 and is light.
    return iconBackgroundPalette().indexOf(color) >= kDarkPaletteColors;
}

AppearanceDraft initialAppearance(const CharacterModel &character)
{
    AppearanceDraft draft;
    draft.characterImageId = character.characterImageId;
    // An icon the character already has is kept as it is, without checking it against the gender
    // or the available icons. Only an empty id is derived from the character image.
    draft.iconImageId = character.iconImageId.isEmpty()
                            ? characterIconImageIdFor(character.gender, character.characterImageId)
                            : character.iconImageId;
    // The match is by exact text, so the same colour in lower case, such as "#1565c0", also
    // becomes the default. This way the draft's colour is one that the palette contains.
    draft.iconBackgroundColor = iconBackgroundPalette().contains(character.iconBackgroundColor)
                                    ? character.iconBackgroundColor
                                    : kDefaultIconBackground;
    return draft;
}

// Works on its own copy of the draft, so the caller's draft changes only if the result is assigned
// back. The background colour passes through untouched.
AppearanceDraft withAppearanceSet(AppearanceDraft draft, const QString &id)
{
    draft.characterImageId = id;
    draft.iconImageId = id;
    return draft;
}

namespace {

// The candidates of the options (or the starter rows), then those of the owned fashion
// appearances, kept for the character's gender, once per id.
template <typename Option, typename FromFashion>
QList<Option> availableAppearances(const CharacterModel &character,
                                   const QList<Option> &fromOptions, const QList<Option> &starter,
                                   const QList<InventoryItemModel> &inventory,
                                   FromFashion fromFashion)
{
    QList<Option> result;
    QSet<QString> ids;
    // An id is recorded only when its candidate is accepted. A candidate of another gender
    // therefore doesn't block a later one with the same id and the right gender. Among matching
    // ones the first wins, so the options take precedence over fashion items.
    const auto add = [&](const Option &candidate) {
        if (candidate.gender == character.gender && !ids.contains(candidate.id)) {
            ids.insert(candidate.id);
            result.append(candidate);
        }
    };
    // The starter rows replace the options only when the option list itself is empty. Options that
    // are all dropped by the gender filter don't bring the starters back.
    for (const Option &option : fromOptions.isEmpty() ? starter : fromOptions) {
        add(option);
    }
    for (const InventoryItemModel &item : inventory) {
        // The check of the optional fashion record must stay ahead of the loop below, which
        // dereferences it.
        if (item.kind != u"fashion" || !item.fashion || item.quantity <= 0) {
            continue;
        }
        // One item can offer several appearances. Each is converted by the caller's function and
        // then passes the same gender and duplicate filter as the options.
        for (const FashionAppearanceModel &appearance : item.fashion->appearances) {
            add(fromFashion(item, *item.fashion, appearance));
        }
    }
    return result;
}

}  // namespace

QList<CharacterImageOptionModel> availableCharacterImages(
    const CharacterModel &character, const std::optional<CharacterCreationOptionsModel> &options,
    const QList<InventoryItemModel> &inventory)
{
    // Missing creation options are passed as an empty list, so they lead to the starter rows just
    // as present options without images do.
    return availableAppearances(
        character, options ? options->characterImages : QList<CharacterImageOptionModel>(),
        starterCharacterImageOptions(), inventory,
        [](const InventoryItemModel &item, const FashionModel &fashion,
           const FashionAppearanceModel &appearance) {
            // The values are given by position and must follow the order of the model's members.
            // The item's name serves as the label of each of its appearances.
            return CharacterImageOptionModel{appearance.characterImageId, item.name,
                                             appearance.gender, fashion.role, fashion.ageGroup};
        });
}

QList<CharacterIconOptionModel> availableCharacterIcons(
    const CharacterModel &character, const std::optional<CharacterCreationOptionsModel> &options,
    const QList<InventoryItemModel> &inventory)
{
    return availableAppearances(
        character, options ? options->iconImages : QList<CharacterIconOptionModel>(),
        starterCharacterIconOptions(), inventory,
        [](const InventoryItemModel &item, const FashionModel &fashion,
           const FashionAppearanceModel &appearance) {
            // Unlike the image option, the icon option takes no role, so the age group directly
            // follows the gender.
            return CharacterIconOptionModel{appearance.iconImageId, item.name, appearance.gender,
                                            fashion.ageGroup};
        });
}

// ---------------------------------------------------------------------------------------------
// Title
// ---------------------------------------------------------------------------------------------

TitleSelectorState titleSelectorState(const std::optional<QuestStateModel> &questState)
{
    TitleSelectorState state;
    // The empty value is added before the quest state is looked at, so the selector has at least
    // this one choice. Without a quest state it is also the shown value, and the selector stays
    // disabled.
    state.choices.append({QString(), u"称号なし"_s});
    if (!questState) {
        return state;
    }
    // An empty selection counts as owned from the start, since it stands for the "no title"
    // choice.
    bool selectedOwned = questState->selectedTitleId.isEmpty();
    for (const TitleDefinitionModel &title : questState->titles) {
        state.choices.append({title.id, title.name});
        selectedOwned = selectedOwned || title.id == questState->selectedTitleId;
    }
    // Keeps the shown value among the choices. If the selected id is "t9" but the titles hold only
    // "t1" and "t2", the value becomes "" and the selector shows "称号なし".
    state.shownValue = selectedOwned ? questState->selectedTitleId : QString();
    state.enabled = !questState->titles.isEmpty();
    return state;
}

QString selectedTitleName(const std::optional<QuestStateModel> &questState)
{
    return questState ? questState->selectedTitleName() : QString();
}

// ---------------------------------------------------------------------------------------------
// Fame
// ---------------------------------------------------------------------------------------------

QList<FameRow> fameRows(const QList<LocationModel> &locations,
                        const std::optional<QuestStateModel> &questState)
{
    // Ordered by region id in code units, as QString compares.
    QMap<QString, QString> names;
    for (const LocationModel &location : locations) {
        if (!location.regionId.isEmpty()) {
            // Inserting into a QMap replaces the value of an existing key, so among several
            // locations of one region the last decides the name.
            names.insert(location.regionId,
                         location.regionName.isEmpty() ? location.regionId : location.regionName);
        }
    }
    const bool hasCurrentRegion = questState && !questState->currentRegionId.isEmpty();
    // The current region gets a row even if no location mentions it, with its id as the name. A
    // name already taken from a location is kept.
    if (hasCurrentRegion && !names.contains(questState->currentRegionId)) {
        names.insert(questState->currentRegionId, questState->currentRegionId);
    }
    QMap<QString, qint64> fame;
    if (questState) {
        for (const RegionalFameModel &entry : questState->fame) {
            if (entry.regionId.isEmpty()) {
                continue;
            }
            // Each region that gets a fame value is also given a name entry. The final loop walks
            // only the names, so a region without one would lose its row.
            if (!names.contains(entry.regionId)) {
                names.insert(entry.regionId, entry.regionId);
            }
            fame.insert(entry.regionId, entry.fame);
        }
    }
    // The current fame only fills a gap: a regional entry for the same region prevails, even when
    // its value is 0. Testing hasCurrentRegion first also guarantees that the quest state exists.
    if (hasCurrentRegion && !fame.contains(questState->currentRegionId)) {
        fame.insert(questState->currentRegionId, questState->currentFame);
    }
    QList<FameRow> rows;
    // With a location in "r1", the current region "r2" at fame 5 and a regional entry "r3" at 7,
    // the rows are r1 with 0, r2 with 5 and r3 with 7.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        rows.append({it.key(), it.value(), fame.value(it.key(), 0)});
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------
// Learned entries
// ---------------------------------------------------------------------------------------------

namespace {

const QString kDot = u" · "_s;

QString number(qint64 value)
{
    return QString::number(value);
}

QString materialLine(const CraftMaterialModel &material)
{
    return craftMaterialDisplayName(material) + u" ×"_s + number(material.quantity);
}

QString optionName(const CraftOptionModel &option)
{
    // Falls back to the item id, so an option without a name still gives readable text.
    return option.itemName.isEmpty() ? option.itemId : option.itemName;
}

}  // namespace

QString abilityKindLabel(const AbilityModel &ability)
{
    // Magic is tested before passive, so an ability that is both is labelled as magic.
    // abilityCardSubtitle() tests in the opposite order.
    if (ability.isMagic()) {
        return u"魔法"_s;
    }
    return ability.isPassive() ? u"パッシブスキル"_s : u"スキル"_s;
}

QString magicRankLabel(const QString &rank)
{
    if (rank == u"basic") {
        return u"無印"_s;
    }
    if (rank == u"na") {
        return u"ナ"_s;
    }
    if (rank == u"ra") {
        return u"ラ"_s;
    }
    if (rank == u"za") {
        return u"ザ"_s;
    }
    // The empty result signals an unknown rank; learnedAbilityDetails() then leaves the rank row
    // out.
    return {};
}

QString learnedAbilityKindPart(const AbilityModel &ability)
{
    if (ability.isMagic()) {
        const QString school = magicSchoolLabel(ability.magicSchool);
        return school.isEmpty() ? u"魔法"_s : school;
    }
    return abilityKindLabel(ability);
}

QString learnedAbilitySubtitle(const AbilityModel &ability)
{
    // The element is part of the text for every ability, while the description is added with its
    // separator only when there is one, so no separator is left dangling.
    QString text = learnedAbilityKindPart(ability) + u" · 属性 "_s + elementLabel(ability.element);
    if (!ability.description.isEmpty()) {
        text += kDot + ability.description;
    }
    return text;
}

QString collectionSkillSubtitle(const CollectionSkillModel &skill)
{
    return u"収集スキル · Lv."_s + number(skill.level);
}

QString unlockingSkillSubtitle(const UnlockingSkillModel &skill)
{
    return u"開錠スキル · Lv."_s + number(skill.level);
}

QList<DetailLine> learnedAbilityDetails(const AbilityModel &ability)
{
    QList<DetailLine> lines;
    lines.append({u"種別"_s, abilityKindLabel(ability)});
    if (!ability.description.isEmpty()) {
        lines.append({u"説明"_s, ability.description});
    }
    // School and rank are looked up for magic only, and each row is dropped separately when its
    // label is empty.
    if (ability.isMagic()) {
        const QString school = magicSchoolLabel(ability.magicSchool);
        if (!school.isEmpty()) {
            lines.append({u"魔法体系"_s, school});
        }
        const QString rank = magicRankLabel(ability.magicRank);
        if (!rank.isEmpty()) {
            lines.append({u"ランク"_s, rank});
        }
    }
    lines.append({u"属性"_s, elementLabel(ability.element)});
    if (!ability.effectType.isEmpty()) {
        lines.append({u"効果"_s, abilityEffectLabel(ability.effectType)});
    }
    // From here to the power rate, a value of 0 or less means that the row doesn't apply and is
    // omitted.
    if (abilityPowerValue(ability) > 0) {
        lines.append({abilityPowerLabel(ability), formatAbilityPowerValue(ability)});
    }
    if (ability.durationTurns > 0) {
        lines.append({u"効果ターン"_s, number(ability.durationTurns) + u"ターン"_s});
    }
    if (ability.effectCount > 0) {
        lines.append({u"無効化回数"_s, number(ability.effectCount) + u"回"_s});
    }
    if (ability.intervalMs > 0) {
        lines.append({u"間隔"_s, number(ability.intervalMs) + u"ms"_s});
    }
    if (ability.powerRate > 0) {
        lines.append({u"威力"_s, number(ability.powerRate) + u"%"_s});
    }
    // The last three rows are unconditional: a cost of 0 is shown as "0", and an ability that
    // can't be used in battle says so.
    lines.append({u"CP消費"_s, number(ability.cpCost)});
    lines.append({u"戦闘使用"_s, ability.battleUsable ? u"使用可能"_s : u"使用不可"_s});
    lines.append({u"使用条件"_s, abilityRequirementText(ability)});
    return lines;
}

QList<DetailLine> collectionSkillDetails(const CollectionSkillModel &skill)
{
    return {{u"種別"_s, u"収集スキル"_s}, {u"レベル"_s, number(skill.level)}};
}

QList<DetailLine> unlockingSkillDetails(const UnlockingSkillModel &skill)
{
    return {{u"種別"_s, u"開錠スキル"_s}, {u"レベル"_s, number(skill.level)}};
}

QList<DetailLine> learnedRecipeDetails(const CraftRecipeModel &recipe)
{
    QList<DetailLine> lines;
    if (!recipe.description.isEmpty()) {
        lines.append({u"説明"_s, recipe.description});
    }
    QStringList kind;
    // Empty labels are skipped before joining, so "・" appears only between two real parts. With
    // both empty the row is left out.
    for (const QString &part : {craftSkillLabel(recipe), craftDisciplineLabel(recipe.discipline)}) {
        if (!part.isEmpty()) {
            kind << part;
        }
    }
    if (!kind.isEmpty()) {
        lines.append({u"分類"_s, kind.join(u"・"_s)});
    }
    const QList<CraftOptionModel> options = recipe.availableCraftOptions();
    QStringList products;
    QStringList materials;
    // A recipe without options is described by its own fields: one product, named after the
    // alchemy effect if there is one, and shown without a quantity, with one material per line.
    if (options.isEmpty()) {
        products << (recipe.alchemyEffect ? recipe.alchemyEffect->name : recipe.name);
        for (const CraftMaterialModel &material : recipe.materials) {
            materials << materialLine(material);
        }
    } else {
        for (const CraftOptionModel &option : options) {
            products << optionName(option) + u" ×"_s + number(option.quantity);
            QStringList parts;
            for (const CraftMaterialModel &material : option.materials) {
                parts << materialLine(material);
            }
            // With options, each block starts with the product's name, followed by its materials
            // on one line, so the reader can tell which materials belong to which product. Two
            // materials read "A ×2、B ×1" under the name.
            materials << optionName(option) + u'\n' + parts.join(u"、"_s);
        }
    }
    lines.append({u"完成品"_s, products.join(u'\n')});
    const QString materialText = materials.join(u'\n');
    // The text is empty only for a recipe with neither options nor materials; an option adds at
    // least its name and a line break.
    if (!materialText.isEmpty()) {
        lines.append({u"必要素材"_s, materialText});
    }
    if (recipe.alchemyEffect) {
        const CraftAlchemyEffectModel &effect = *recipe.alchemyEffect;
        lines.append({u"付与効果"_s, effect.name + u"（効果量 "_s + number(effect.power) + u"・"_s
                                         + number(effect.durationTurns) + u"ターン）"_s});
    }
    lines.append({u"難易度"_s, number(recipe.difficulty)});
    lines.append({u"クラフト経験値"_s, number(recipe.craftExperience)});
    lines.append({u"使用条件"_s, equipmentRequirementText(recipe.requirements)});
    return lines;
}

std::optional<CraftRecipeModel> knownRecipe(const QList<CraftRecipeModel> &recipes,
                                            const QString &recipeId)
{
    // Searching from the back makes the last recipe with the id win without scanning the rest. The
    // result is a copy, independent of the list.
    for (auto it = recipes.crbegin(); it != recipes.crend(); ++it) {
        if (it->id == recipeId) {
            return *it;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// Skills and non-combat abilities
// ---------------------------------------------------------------------------------------------

bool isNonCombatAbility(const AbilityModel &ability)
{
    return ability.canUseOutsideBattle();
}

QString abilityCardSubtitle(const AbilityModel &ability, qint64 cpCost)
{
    QStringList parts;
    // Passive is tested first here, so passive magic is shown as a passive skill and its school is
    // not mentioned.
    if (ability.isPassive()) {
        parts << u"パッシブスキル"_s;
    } else if (ability.isMagic()) {
        const QString school = magicSchoolLabel(ability.magicSchool);
        parts << (school.isEmpty() ? u"魔法"_s : school);
    } else {
        parts << u"スキル"_s;
    }
    if (abilityPowerValue(ability) > 0) {
        parts << (usesForcePower(ability) ? u"理力倍率"_s : u"回復量"_s) + u' '
                     + formatAbilityPowerValue(ability);
    }
    // The cost is left out only for a passive ability that is not magic; passive magic still shows
    // it. The number is the caller's cpCost, not the ability's own field, so the two may differ.
    if (ability.isMagic() || !ability.isPassive()) {
        parts << u"CP消費 "_s + number(cpCost);
    }
    if (!ability.description.isEmpty()) {
        parts << ability.description;
    }
    return parts.join(kDot);
}

SkillUseState skillUseState(NonCombatAbilityUseStatus status, bool otherMembersPresent)
{
    switch (status) {
    case NonCombatAbilityUseStatus::available:
        return {true, std::nullopt};
    case NonCombatAbilityUseStatus::cpFull:
        // Full CP, like the missing poison below, rules out only the user as a target. With
        // somebody else present the button stays enabled and no reason is given.
        return otherMembersPresent ? SkillUseState{true, std::nullopt}
                                   : SkillUseState{false, u"CPが満タンです"_s};
    case NonCombatAbilityUseStatus::poisonAbsent:
        return otherMembersPresent ? SkillUseState{true, std::nullopt}
                                   : SkillUseState{false, u"解毒する毒がありません"_s};
    case NonCombatAbilityUseStatus::cpInsufficient:
        return {false, u"CPが不足しています"_s};
    case NonCombatAbilityUseStatus::unavailable:
        break;
    }
    // Reached for the unavailable status: the button is disabled and, unlike in the other disabled
    // cases, no reason is given.
    return {false, std::nullopt};
}

QString ownPlayerId(const std::optional<CharacterModel> &character)
{
    return character ? character->playerId : u"preview"_s;
}

QList<MemberModel> nonCombatTargetEntries(const std::optional<CharacterModel> &character,
                                          const QList<MemberModel> &members)
{
    QList<MemberModel> entries;
    // Looks through the entries as they are at the moment of the call, because the list is
    // captured by reference. The -1 is cast to qsizetype since both returns of the lambda must
    // have the same type.
    const auto indexOf = [&entries](const QString &playerId) {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).playerId == playerId) {
                return i;
            }
        }
        return qsizetype(-1);
    };
    for (const MemberModel &member : members) {
        const qsizetype at = indexOf(member.playerId);
        if (at >= 0) {
            // A repeated player id overwrites the earlier entry in place, so each id occurs once.
            // The search for the own entry and the sort below rely on that.
            entries[at] = member;
        } else {
            entries.append(member);
        }
    }

    const QString ownId = ownPlayerId(character);
    const qsizetype ownAt = indexOf(ownId);
    // A copy of the own entry as the member list gave it, or none if it isn't listed. It is the
    // source for the fields that the character doesn't decide.
    const std::optional<MemberModel> listed =
        ownAt >= 0 ? std::optional<MemberModel>(entries.at(ownAt)) : std::nullopt;
    // The own entry is built anew rather than patched, so a member field not assigned below keeps
    // its default even if the listed entry had a value. A field added to the model that matters
    // here must be copied explicitly.
    MemberModel own;
    own.playerId = ownId;
    if (listed && !listed->displayName.isEmpty()) {
        own.displayName = listed->displayName;
    } else if (character && !character->name.isEmpty()) {
        own.displayName = character->name;
    } else {
        own.displayName = u"自分"_s;
    }
    // Being listed decides the icon and colour, not whether they are filled in: a listed entry
    // with an empty icon stays empty and doesn't fall back to the character's. The name above
    // differs, as an empty one moves on to the next source.
    own.iconImageId =
        listed ? listed->iconImageId : (character ? character->iconImageId : QString());
    own.iconBackgroundColor = listed ? listed->iconBackgroundColor
                                     : (character ? character->iconBackgroundColor : QString());
    own.title = listed ? listed->title : QString();
    own.currentLocationName = listed ? listed->currentLocationName : QString();
    // For CP the order is reversed and the character record goes first. If the list says 40 of 100
    // and the character 55 of 120, the entry shows 55 of 120.
    own.currentCp = character ? character->cp : (listed ? listed->currentCp : 0);
    own.maxCp = character ? character->maxCp : (listed ? listed->maxCp : 0);
    if (ownAt >= 0) {
        entries[ownAt] = own;
    } else {
        entries.append(own);
    }

    // Ids compare as text, so "p10" comes before "p2". The ids are unique by now, so the result
    // doesn't depend on the order in which the members arrived.
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const MemberModel &a, const MemberModel &b) { return a.playerId < b.playerId; });
    return entries;
}

// ---------------------------------------------------------------------------------------------
// The status panel
// ---------------------------------------------------------------------------------------------

StatusPanelValues statusPanelValues(const CharacterModel &character,
                                    const std::optional<QuestStateModel> &questState,
                                    bool battleScene,
                                    const std::optional<BattleParticipantModel> &participant)
{
    StatusPanelValues values;
    // A battle scene whose participant is absent takes its CP from the character, but its effects
    // stay empty, because the poison badge belongs to the branch outside battle.
    const bool fromParticipant = battleScene && participant.has_value();
    values.shownCp = fromParticipant ? participant->currentCp : character.cp;
    if (fromParticipant) {
        values.shownMaxCp = participant->maxCp;
    } else {
        // A character's maximum of 0 or less is shown as 1. The participant's maximum is shown
        // unchanged, which is why the divisor below has its own guard.
        values.shownMaxCp = character.maxCp > 0 ? character.maxCp : 1;
    }
    const qint64 divisor = values.shownMaxCp > 0 ? values.shownMaxCp : 1;
    // Only the fraction is limited, not the shown numbers. 30 of 120 gives 0.25, while 150 of 120
    // fills the meter at 1.0 and still reads 150.
    values.fraction = std::clamp(qreal(values.shownCp) / qreal(divisor), 0.0, 1.0);
    values.title = selectedTitleName(questState);
    if (battleScene) {
        if (participant) {
            values.effects = participant->effects;
        }
    } else if (character.poisonDamage >= 1 && character.cp >= 1) {
        // Outside battle the character carries only a poison damage number, so an effect record is
        // made up here to let the panel show poison in the same list as battle effects. Fields not
        // set here keep the model's defaults.
        BattleEffectModel poison;
        poison.id = u"damage_over_time"_s;
        poison.name = u"毒"_s;
        poison.element = u"none"_s;
        values.effects.append(poison);
    }
    return values;
}

}  // namespace home::character
