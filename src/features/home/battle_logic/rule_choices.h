#pragma once

// The choices of the battle-logic editor, without widgets: the vocabularies of a rule's
// condition, action and target with their labels, how a stored value that is not in a
// vocabulary is shown, the entries each chooser offers, and how each choice rewrites the
// condition or the action. Every rewrite returns a copy; the stored value of a choice the
// player did not touch stays as it came from the server.

#include "features/game/data/ability_model.h"
#include "features/game/data/battle_logic_model.h"
#include "features/game/data/inventory_models.h"

#include <QList>
#include <QString>

namespace home::battleLogic {

// One entry of a chooser: the stored value and the label shown for it.
struct ChoiceEntry
{
    QString value;
    QString label;

    friend bool operator==(const ChoiceEntry &, const ChoiceEntry &) = default;
};
using ChoiceEntries = QList<ChoiceEntry>;

// What a chooser offers and which value it shows.
struct Choice
{
    ChoiceEntries entries;
    QString shown;

    friend bool operator==(const Choice &, const Choice &) = default;
};

// ---- Vocabularies, in the order they are offered ---------------------------------------------

const ChoiceEntries &conditionTypeEntries();
// The comparisons of item_count, enemy_max_cp and the CP-percentage types; none for the others.
ChoiceEntries comparisonEntries(const QString &conditionType);
// The effects an effect type can name; none for the other types.
ChoiceEntries effectEntries(const QString &conditionType);
const ChoiceEntries &effectPresenceEntries();
const ChoiceEntries &elementEntries();
const ChoiceEntries &elementPresenceEntries();
const ChoiceEntries &activationEntries();
const ChoiceEntries &actionEntries();
const ChoiceEntries &targetPolicyEntries();

// The label of `value` among `entries`; empty when none has it.
QString labelOf(const ChoiceEntries &entries, const QString &value);
bool contains(const ChoiceEntries &entries, const QString &value);

// self_cp, enemy_cp, participant_cp.
bool isCpPercentType(const QString &type);
// self_effect, enemy_effect, participant_effect.
bool isEffectType(const QString &type);
// enemy_defense_element.
bool isElementType(const QString &type);
// Whether the action names an ability (skill, magic).
bool usesAbility(const QString &actionId);

// ---- Stored values as shown ------------------------------------------------------------------

// The two legacy types show as self_cp and participant_cp; a type outside the table as always.
QString conditionTypeOrDefault(const QString &type);
// The comparison when the type offers it, else the type's default.
QString comparisonOrDefault(const QString &comparison, const QString &type);
QString targetPolicyOrDefault(const QString &policy);
QString actionIdOrDefault(const QString &actionId);
QString activationOrDefault(const QString &timing);
// The target a rule shows: its own policy, or its action's when its own is empty.
QString shownTargetOf(const BattleLogicRuleModel &rule);

// ---- How a choice rewrites the condition (`shownType` is the type the column shows) ----------

BattleLogicConditionModel conditionWithType(const BattleLogicConditionModel &condition,
                                            const QString &shownType, const QString &type);
BattleLogicConditionModel conditionWithComparison(const BattleLogicConditionModel &condition,
                                                  const QString &shownType,
                                                  const QString &comparison);
// A value from the percentage stepper keeps the shown type as the target.
BattleLogicConditionModel conditionWithPercent(const BattleLogicConditionModel &condition,
                                               const QString &shownType, qint64 value);
// A value from the item count stepper or the CP field.
BattleLogicConditionModel conditionWithAmount(const BattleLogicConditionModel &condition,
                                              const QString &shownType, qint64 value);
BattleLogicConditionModel conditionWithItem(const BattleLogicConditionModel &condition,
                                            const QString &shownType, const QString &itemId);
// Effect or element presence: absent sets the negate flag.
BattleLogicConditionModel conditionWithPresence(const BattleLogicConditionModel &condition,
                                                const QString &shownType, bool present);
BattleLogicConditionModel conditionWithEffect(const BattleLogicConditionModel &condition,
                                              const QString &shownType, const QString &effect);
BattleLogicConditionModel conditionWithElement(const BattleLogicConditionModel &condition,
                                               const QString &shownType, const QString &element);

// ---- Actions and targets ---------------------------------------------------------------------

// The action a new choice of action makes from the previous one.
BattleLogicActionModel actionFor(const QString &actionId, const BattleLogicActionModel &previous);

// The target policies offered for an action: for use_item, those of the item's resolved
// battle target when the inventory holds it as a battle-usable consumable; else all five.
ChoiceEntries targetEntriesForAction(const QString &actionId, const QString &itemId,
                                     const QList<InventoryItemModel> &inventory);
// The target chooser: the entries for the action and its item, showing `target` when it is
// among them, else current_target.
Choice targetChoice(const QString &actionId, const QString &itemId, const QString &target,
                    const QList<InventoryItemModel> &inventory);
// `target` when the entries for the action and the item hold it, else current_target.
QString keptTarget(const QString &actionId, const QString &itemId, const QString &target,
                   const QList<InventoryItemModel> &inventory);

// ---- The choosers of abilities and items -----------------------------------------------------

// The ability chooser of a skill or magic action ("必殺技", "魔法").
Choice abilityChoice(const QString &actionId, const QString &abilityId,
                     const QList<AbilityModel> &abilities);
QString abilityChooserLabel(const QString &actionId);
// The item chooser of use_item: the held battle-usable consumables.
Choice itemChoice(const QString &itemId, const QList<InventoryItemModel> &inventory);
// The item chooser of item_count: one entry per held item id.
Choice conditionItemChoice(const QString &itemId, const QList<InventoryItemModel> &inventory);
// The effect chooser of an effect type and the element chooser: the vocabulary after
// "選択してください", and the stored value that the vocabulary lacks at the end.
Choice effectChoice(const QString &conditionType, const QString &effect);
Choice elementChoice(const QString &element);

// The first entry of the choosers that may stay unset.
QString unsetLabel();

}  // namespace home::battleLogic
