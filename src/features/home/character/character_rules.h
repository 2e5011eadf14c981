#pragma once

// The rules of the character group as plain functions of the session's records: the
// experience a level needs, the icon background palette and the appearance working copy, the
// selectable appearances, the title choices, the fame per region, the texts of the learned
// entries and their details, the skills dialog's cards and use states, the target list of a
// non-combat ability, and the values of the scene's status panel. The views show what these
// give and decide nothing themselves.

#include "features/game/data/ability_model.h"
#include "features/game/data/battle_models.h"
#include "features/game/data/character_creation.h"
#include "features/game/data/character_model.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/quest_models.h"
#include "features/game/data/social_models.h"
#include "features/game/data/world_models.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace home::character {

// ---------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------

// The experience shown as needed for the next level: floor(10 x 1.5^(level - 1)), a level
// below 1 counting as 1. The power is clamped to the 64-bit range before it becomes an
// integer (from about level 108 it leaves it; the level comes from the server).
qint64 experienceForNextLevel(qint64 level);

struct DetailLine
{
    QString label;
    QString value;

    friend bool operator==(const DetailLine &, const DetailLine &) = default;
};

// The three columns of the ability tab: the unallocated points and the four base statistics;
// the battle level, experience, CP and derived battle values; the craft level, experience and
// the artisan values (the work values falling back to the general artisan ones below 1).
QList<DetailLine> baseStatusLines(const CharacterModel &character);
QList<DetailLine> combatStatusLines(const CharacterModel &character);
QList<DetailLine> artisanStatusLines(const CharacterModel &character);
// The stat each of the four base rows allocates to, in row order.
const QStringList &allocatableStats();

// ---------------------------------------------------------------------------------------------
// Appearance
// ---------------------------------------------------------------------------------------------

// The fourteen icon background colours in their order: seven dark, then seven light.
const QStringList &iconBackgroundPalette();
// One of the seven light colours (its selection mark is drawn dark).
bool isLightPaletteColor(const QString &color);

// The appearance being edited in the status dialog.
struct AppearanceDraft
{
    QString characterImageId;
    QString iconImageId;
    QString iconBackgroundColor;

    friend bool operator==(const AppearanceDraft &, const AppearanceDraft &) = default;
};

// The working copy at opening: the character's image; its icon, or the icon derived from the
// image when it has none; its colour when it is a palette colour (exactly), else "#263238".
AppearanceDraft initialAppearance(const CharacterModel &character);
// A choice in either carousel selects the same id in both (image and icon are one set).
AppearanceDraft withAppearanceSet(AppearanceDraft draft, const QString &id);

// The images and icons the character may choose: the options' (the six starter rows when
// there are none), then the appearances of the owned fashion items (quantity above 0), each
// only for the character's gender and only once per id (the first wins).
QList<CharacterImageOptionModel> availableCharacterImages(
    const CharacterModel &character, const std::optional<CharacterCreationOptionsModel> &options,
    const QList<InventoryItemModel> &inventory);
QList<CharacterIconOptionModel> availableCharacterIcons(
    const CharacterModel &character, const std::optional<CharacterCreationOptionsModel> &options,
    const QList<InventoryItemModel> &inventory);

// ---------------------------------------------------------------------------------------------
// Title
// ---------------------------------------------------------------------------------------------

struct TitleChoice
{
    QString value;  // "" for no title
    QString label;

    friend bool operator==(const TitleChoice &, const TitleChoice &) = default;
};

struct TitleSelectorState
{
    // "称号なし" first, then the owned titles in the server's order.
    QList<TitleChoice> choices;
    // The selected title when it is owned, else "".
    QString shownValue;
    // A quest state that owns at least one title.
    bool enabled = false;

    friend bool operator==(const TitleSelectorState &, const TitleSelectorState &) = default;
};

TitleSelectorState titleSelectorState(const std::optional<QuestStateModel> &questState);

// The selected title's name, "" without a quest state.
QString selectedTitleName(const std::optional<QuestStateModel> &questState);

// ---------------------------------------------------------------------------------------------
// Fame
// ---------------------------------------------------------------------------------------------

struct FameRow
{
    QString regionId;
    QString name;
    qint64 fame = 0;

    friend bool operator==(const FameRow &, const FameRow &) = default;
};

// The regions of the locations, the current region and the regional fame entries, with the
// fame of each (the regional entries, else the current fame for the current region, else 0),
// ordered by region id.
QList<FameRow> fameRows(const QList<LocationModel> &locations,
                        const std::optional<QuestStateModel> &questState);

// ---------------------------------------------------------------------------------------------
// Learned entries
// ---------------------------------------------------------------------------------------------

// "魔法", "パッシブスキル" or "スキル".
QString abilityKindLabel(const AbilityModel &ability);
// "無印", "ナ", "ラ", "ザ"; "" for any other rank.
QString magicRankLabel(const QString &rank);
// For magic the school's label ("魔法" without one); else the kind.
QString learnedAbilityKindPart(const AbilityModel &ability);
QString learnedAbilitySubtitle(const AbilityModel &ability);
QString collectionSkillSubtitle(const CollectionSkillModel &skill);
QString unlockingSkillSubtitle(const UnlockingSkillModel &skill);

QList<DetailLine> learnedAbilityDetails(const AbilityModel &ability);
QList<DetailLine> collectionSkillDetails(const CollectionSkillModel &skill);
QList<DetailLine> unlockingSkillDetails(const UnlockingSkillModel &skill);
QList<DetailLine> learnedRecipeDetails(const CraftRecipeModel &recipe);

// The known recipe of an id (a later recipe with the same id wins); none when unknown.
std::optional<CraftRecipeModel> knownRecipe(const QList<CraftRecipeModel> &recipes,
                                            const QString &recipeId);

// ---------------------------------------------------------------------------------------------
// Skills and non-combat abilities
// ---------------------------------------------------------------------------------------------

// Magic of the recovery school, not passive, restoring CP with a force power or curing poison.
bool isNonCombatAbility(const AbilityModel &ability);

// The card's subtitle: kind, power, CP cost and description joined by " · ".
QString abilityCardSubtitle(const AbilityModel &ability, qint64 cpCost);

struct SkillUseState
{
    bool enabled = false;
    // Why the button is disabled; none when enabled or unavailable.
    std::optional<QString> reason;

    friend bool operator==(const SkillUseState &, const SkillUseState &) = default;
};

// "使う" is enabled when available, or at full CP or without poison while somebody else is
// present (another character may still need it).
SkillUseState skillUseState(NonCombatAbilityUseStatus status, bool otherMembersPresent);

// The characters an ability can be used on: the location's members by player id (a later
// entry replacing an earlier one), the own entry put under the own id (named and measured
// after the character), sorted by player id. `ownId` is the character's player id, "preview"
// without one.
QList<MemberModel> nonCombatTargetEntries(const std::optional<CharacterModel> &character,
                                          const QList<MemberModel> &members);
QString ownPlayerId(const std::optional<CharacterModel> &character);

// ---------------------------------------------------------------------------------------------
// The status panel
// ---------------------------------------------------------------------------------------------

struct StatusPanelValues
{
    qint64 shownCp = 0;
    qint64 shownMaxCp = 0;
    qreal fraction = 0;
    QString title;
    QList<BattleEffectModel> effects;
};

// The CP meter, the title and the effects of the panel: in a battle scene the own participant's
// CP and effects; outside, the character's CP and the poison badge while poisoned with CP left.
StatusPanelValues statusPanelValues(const CharacterModel &character,
                                    const std::optional<QuestStateModel> &questState,
                                    bool battleScene,
                                    const std::optional<BattleParticipantModel> &participant);

}  // namespace home::character
