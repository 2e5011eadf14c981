/*
 * Turns the stored values of a battle-logic rule into what a chooser lists and shows, and turns a
 * pick back into a changed condition or action. Fixed tables pair stored values with labels;
 * labelOf and contains search them, and the functions ending in OrDefault map a value outside its
 * table to one inside. The chooser builders join a table, or the character's abilities or
 * inventory, with the stored value. conditionWithType and actionFor also clear the fields that the
 * new type or action does not use. No mutable state is shared, so the functions can be called in
 * any order.
 */
#include "features/home/battle_logic/rule_choices.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home::battleLogic {

namespace {

// These are the values kept in the models, not text for display. If a spelling changes, sets
// stored with the old one no longer match the tables below and show a default instead. kAlways
// serves both as a condition type and as an activation.
const QString kAlways = u"always"_s;
const QString kSelfCp = u"self_cp"_s;
const QString kEnemyCp = u"enemy_cp"_s;
const QString kEnemyMaxCp = u"enemy_max_cp"_s;
const QString kParticipantCp = u"participant_cp"_s;
const QString kDefenseElement = u"enemy_defense_element"_s;
const QString kItemCount = u"item_count"_s;
const QString kSelfEffect = u"self_effect"_s;
const QString kEnemyEffect = u"enemy_effect"_s;
const QString kParticipantEffect = u"participant_effect"_s;

const QString kBasicAttack = u"basic_attack"_s;
const QString kSkill = u"skill"_s;
const QString kMagic = u"magic"_s;
const QString kUseItem = u"use_item"_s;

const QString kCurrentTarget = u"current_target"_s;
const QString kPresent = u"present"_s;
const QString kAbsent = u"absent"_s;

// Before the id of a stored value that no entry offers.
const QString kCurrentSetting = u"現在の設定："_s;

// The empty value lets contains and labelOf find this entry for a field that is not set, just like
// any other entry.
ChoiceEntry unsetEntry()
{
    return {QString(), unsetLabel()};
}

// "name（quantity）"
QString heldItemLabel(const InventoryItemModel &item)
{
    return item.name + u"（"_s + QString::number(item.quantity) + u"）"_s;
}

// The entries of a chooser that may stay unset: "選択してください", the vocabulary, and the
// stored value at the end when the vocabulary lacks it.
Choice vocabularyChoice(const ChoiceEntries &vocabulary, const QString &stored)
{
    Choice choice{{unsetEntry()}, stored};
    choice.entries += vocabulary;
    // An empty stored value is already covered by the unset entry. A stored element "ice" is in no
    // entry, so the list becomes unset, fire, water, earth, wind and then "ice" behind the prefix;
    // without that last entry the shown value would have no label.
    if (!stored.isEmpty() && !contains(vocabulary, stored)) {
        choice.entries.append({stored, kCurrentSetting + stored});
    }
    return choice;
}

// Shows `stored` when an entry has it, else the first entry.
Choice showingStoredOrFirst(ChoiceEntries entries, const QString &stored)
{
    // The list must not be empty, because first() needs an element; both callers put the unset
    // entry in front. The shown value is settled before the list is moved from. A stored id that
    // is no longer listed shows as unset here, while vocabularyChoice keeps it visible.
    const QString shown = contains(entries, stored) ? stored : entries.first().value;
    return {std::move(entries), shown};
}

}  // namespace

// ---- Vocabularies ------------------------------------------------------------------------------

const ChoiceEntries &conditionTypeEntries()
{
    // Built on the first call and shared by later ones, so the returned reference outlives the
    // call.
    static const ChoiceEntries entries{
        {kAlways, u"常に"_s},
        {kSelfCp, u"自分のCP"_s},
        {kEnemyCp, u"敵のCP"_s},
        {kEnemyMaxCp, u"敵の最大CP"_s},
        {kParticipantCp, u"戦闘参加者のCP"_s},
        {kDefenseElement, u"敵の防御属性"_s},
        {kItemCount, u"アイテムの所持数"_s},
        {kSelfEffect, u"自分の効果"_s},
        {kEnemyEffect, u"敵の効果"_s},
        {kParticipantEffect, u"戦闘参加者の効果"_s},
    };
    return entries;
}

// The values form two pairs: at_least and at_most for absolute amounts, above and below for
// percentages. item_count and enemy_max_cp differ only in labels, so a comparison stored for one
// is also accepted for the other; conditionWithType has to allow for that.
ChoiceEntries comparisonEntries(const QString &conditionType)
{
    if (conditionType == kItemCount) {
        return {{u"at_least"_s, u"指定数以上"_s}, {u"at_most"_s, u"指定数以下"_s}};
    }
    if (conditionType == kEnemyMaxCp) {
        return {{u"at_least"_s, u"指定CP以上"_s}, {u"at_most"_s, u"指定CP以下"_s}};
    }
    if (isCpPercentType(conditionType)) {
        return {{u"above"_s, u"指定％以上"_s}, {u"below"_s, u"指定%以下"_s}};
    }
    return {};
}

ChoiceEntries effectEntries(const QString &conditionType)
{
    // Without this guard a type such as item_count would pass both tests further down and be
    // offered every effect.
    if (!isEffectType(conditionType)) {
        return {};
    }
    // self_effect ends with six entries, these four plus wall and block. enemy_effect ends with
    // five, and participant_effect passes both tests and gets all seven.
    ChoiceEntries entries{{u"cure"_s, u"キュア"_s},
                          {u"poison"_s, u"毒"_s},
                          {u"attack_up"_s, u"攻撃強化"_s},
                          {u"defense_up"_s, u"防御強化"_s}};
    // Wall and block are effects on one's own side, paralysis one on the enemy's.
    if (conditionType != kEnemyEffect) {
        entries.append({u"wall"_s, u"ウォール"_s});
        entries.append({u"block"_s, u"ブロック"_s});
    }
    if (conditionType != kSelfEffect) {
        entries.append({u"paralysis"_s, u"マヒ"_s});
    }
    return entries;
}

// This table and elementPresenceEntries share their values and differ only in labels. In the
// condition itself the choice is held by the negate flag, see conditionWithPresence.
const ChoiceEntries &effectPresenceEntries()
{
    static const ChoiceEntries entries{{kPresent, u"効果あり"_s}, {kAbsent, u"効果なし"_s}};
    return entries;
}

const ChoiceEntries &elementEntries()
{
    static const ChoiceEntries entries{
        {u"fire"_s, u"火"_s}, {u"water"_s, u"水"_s}, {u"earth"_s, u"土"_s}, {u"wind"_s, u"風"_s}};
    return entries;
}

const ChoiceEntries &elementPresenceEntries()
{
    static const ChoiceEntries entries{{kPresent, u"一致する"_s}, {kAbsent, u"一致しない"_s}};
    return entries;
}

const ChoiceEntries &activationEntries()
{
    static const ChoiceEntries entries{{kAlways, u"常に"_s},
                                       {u"probability_80"_s, u"8割の確率"_s},
                                       {u"probability_50"_s, u"5割の確率"_s},
                                       {u"probability_20"_s, u"2割の確率"_s}};
    return entries;
}

// actionFor copies these labels into the action's name, so a changed label also changes what later
// picks store.
const ChoiceEntries &actionEntries()
{
    static const ChoiceEntries entries{{kBasicAttack, u"通常攻撃"_s},
                                       {kSkill, u"必殺技"_s},
                                       {kMagic, u"魔法"_s},
                                       {u"wait"_s, u"待機"_s},
                                       {kUseItem, u"アイテムを使う"_s},
                                       {u"leave"_s, u"離脱する"_s}};
    return entries;
}

// targetEntriesForAction filters this table, so its order is also the order of the shorter lists
// offered for items.
const ChoiceEntries &targetPolicyEntries()
{
    static const ChoiceEntries entries{{kCurrentTarget, u"自動選択"_s},
                                       {u"self"_s, u"自分"_s},
                                       {u"lowest_cp_ally"_s, u"CPが低い味方"_s},
                                       {u"enemy"_s, u"敵"_s},
                                       {u"condition_target"_s, u"条件合致対象"_s}};
    return entries;
}

QString labelOf(const ChoiceEntries &entries, const QString &value)
{
    for (const ChoiceEntry &entry : entries) {
        if (entry.value == value) {
            return entry.label;
        }
    }
    return QString();
}

// The match is exact and case-sensitive. The plain vocabularies hold no empty value, so the
// OrDefault functions replace an empty field in the same way as an unknown one.
bool contains(const ChoiceEntries &entries, const QString &value)
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&value](const ChoiceEntry &entry) { return entry.value == value; });
}

// enemy_max_cp is left out because it is an absolute amount: it has its own comparisons, and
// conditionWithType gives it no target.
bool isCpPercentType(const QString &type)
{
    return type == kSelfCp || type == kEnemyCp || type == kParticipantCp;
}

bool isEffectType(const QString &type)
{
    return type == kSelfEffect || type == kEnemyEffect || type == kParticipantEffect;
}

bool isElementType(const QString &type)
{
    return type == kDefenseElement;
}

bool usesAbility(const QString &actionId)
{
    return actionId == kSkill || actionId == kMagic;
}

QString unsetLabel()
{
    return u"選択してください"_s;
}

// ---- Stored values as shown --------------------------------------------------------------------

QString conditionTypeOrDefault(const QString &type)
{
    // The legacy values are tested first because the table does not hold them; otherwise both
    // would show as always and their limit would disappear from view.
    if (type == u"self_cp_ratio_at_most"_s) {
        return kSelfCp;
    }
    if (type == u"ally_cp_ratio_at_most"_s) {
        return kParticipantCp;
    }
    return contains(conditionTypeEntries(), type) ? type : kAlways;
}

QString comparisonOrDefault(const QString &comparison, const QString &type)
{
    // The check runs against the type's own list. "below" comes back unchanged for self_cp, but
    // becomes at_most for item_count and at_least for enemy_max_cp.
    const ChoiceEntries entries = comparisonEntries(type);
    if (contains(entries, comparison)) {
        return comparison;
    }
    if (type == kItemCount) {
        return u"at_most"_s;
    }
    if (type == kEnemyMaxCp) {
        return u"at_least"_s;
    }
    if (isCpPercentType(type)) {
        return u"below"_s;
    }
    return QString();
}

QString targetPolicyOrDefault(const QString &policy)
{
    return contains(targetPolicyEntries(), policy) ? policy : kCurrentTarget;
}

QString actionIdOrDefault(const QString &actionId)
{
    return contains(actionEntries(), actionId) ? actionId : kBasicAttack;
}

QString activationOrDefault(const QString &timing)
{
    return contains(activationEntries(), timing) ? timing : kAlways;
}

QString shownTargetOf(const BattleLogicRuleModel &rule)
{
    // The action's policy is read only when the rule's own is empty. A rule policy outside the
    // table becomes current_target at once, without a look at the action.
    return targetPolicyOrDefault(rule.targetPolicy.isEmpty() ? rule.action.targetPolicy
                                                             : rule.targetPolicy);
}

// ---- Condition rewrites ------------------------------------------------------------------------

BattleLogicConditionModel conditionWithType(const BattleLogicConditionModel &condition,
                                            const QString &shownType, const QString &type)
{
    // The comparison is with the type shown, not with condition.type. A condition stored as
    // self_cp_ratio_at_most shows as self_cp, so picking self_cp counts as the same type: the
    // number is kept while the stored type becomes self_cp.
    const bool same = type == shownType;
    const bool effect = isEffectType(type);
    const bool element = isElementType(type);
    BattleLogicConditionModel next = condition;
    next.type = type;
    // For the CP percentages the target repeats the type; other types carry none.
    next.target = isCpPercentType(type) ? type : QString();
    if (type == kAlways || element || effect) {
        next.comparison.clear();
    } else {
        // A switch to the absolute CP type starts from its own default.
        const QString old = type == kEnemyMaxCp && !same ? QString() : condition.comparison;
        // From item_count with at_most, the old comparison would pass as valid for enemy_max_cp;
        // emptied first, it becomes at_least. From self_cp to enemy_cp, "below" is kept.
        next.comparison = comparisonOrDefault(old, type);
    }
    // A number changes its meaning with the type, as 30 percent is not 30 items, so it restarts at
    // 0. Types without a number are reset even when picked again.
    if (!same || type == kAlways || effect || element) {
        next.value = 0;
    }
    next.status.clear();
    // An effect survives only a repeated pick of the same type, because the lists differ:
    // paralysis from enemy_effect is not offered for self_effect.
    if (!(same && effect)) {
        next.effect.clear();
    }
    if (type != kItemCount) {
        next.itemId.clear();
    }
    if (!(same && element)) {
        next.element.clear();
    }
    // The flag belongs to one presence choice. Going from an absent self_effect to enemy_effect
    // therefore starts again as present.
    if (!(same && (effect || element))) {
        next.negate = false;
    }
    return next;
}

BattleLogicConditionModel conditionWithComparison(const BattleLogicConditionModel &condition,
                                                  const QString &shownType,
                                                  const QString &comparison)
{
    BattleLogicConditionModel next = condition;
    next.comparison = comparison;
    // Writing the shown type back replaces a legacy type as soon as a comparison is picked; the
    // number stays.
    next.type = shownType;
    if (isCpPercentType(shownType)) {
        next.target = shownType;
    } else if (shownType == kItemCount || shownType == kEnemyMaxCp) {
        next.target.clear();
    }
    return next;
}

BattleLogicConditionModel conditionWithPercent(const BattleLogicConditionModel &condition,
                                               const QString &shownType, qint64 value)
{
    // The shown type is passed twice, as the target and as the type. The other rewrites built on
    // copyWith pass an empty string first instead.
    return condition.copyWith(shownType, shownType, {.value = value});
}

BattleLogicConditionModel conditionWithAmount(const BattleLogicConditionModel &condition,
                                              const QString &shownType, qint64 value)
{
    return condition.copyWith(QString(), shownType, {.value = value});
}

BattleLogicConditionModel conditionWithItem(const BattleLogicConditionModel &condition,
                                            const QString &shownType, const QString &itemId)
{
    return condition.copyWith(QString(), shownType, {.itemId = itemId});
}

BattleLogicConditionModel conditionWithPresence(const BattleLogicConditionModel &condition,
                                                const QString &shownType, bool present)
{
    // The flag is the inverse of the choice: present gives false, absent gives true.
    return condition.copyWith(QString(), shownType, {.negate = !present});
}

BattleLogicConditionModel conditionWithEffect(const BattleLogicConditionModel &condition,
                                              const QString &shownType, const QString &effect)
{
    // An effect condition has neither a comparison nor a number, so both are reset along with the
    // new effect.
    return condition.copyWith(QString(), shownType,
                              {.comparison = QString(), .effect = effect, .value = 0});
}

BattleLogicConditionModel conditionWithElement(const BattleLogicConditionModel &condition,
                                               const QString &shownType, const QString &element)
{
    // The fields that belong to other condition types are reset together with the new element, so
    // an earlier effect or item does not travel with it.
    return condition.copyWith(QString(), shownType,
                              {.comparison = QString(),
                               .effect = QString(),
                               .element = element,
                               .itemId = QString(),
                               .status = QString(),
                               .value = 0});
}

// ---- Actions and targets -----------------------------------------------------------------------

BattleLogicActionModel actionFor(const QString &actionId, const BattleLogicActionModel &previous)
{
    const bool same = actionId == previous.actionId;
    BattleLogicActionModel next = previous;
    next.actionId = actionId;
    const QString label = labelOf(actionEntries(), actionId);
    // A value outside the table has no label; the previous name then stays instead of becoming
    // empty.
    if (!label.isEmpty()) {
        next.actionName = label;
    }
    // From skill to magic, usesAbility holds but same is false, so the ability is cleared: a
    // skill's id must not stand as a spell. Picking skill again keeps it.
    if (!(same && usesAbility(actionId))) {
        next.abilityId.clear();
    }
    if (!(same && actionId == kUseItem)) {
        next.itemId.clear();
    }
    // Only a policy outside the vocabulary is replaced here. Whether it suits the chosen item is
    // settled by keptTarget, which is given the inventory.
    next.targetPolicy = targetPolicyOrDefault(previous.targetPolicy);
    if (actionId == kBasicAttack) {
        next.cpCost = 0;
    }
    return next;
}

ChoiceEntries targetEntriesForAction(const QString &actionId, const QString &itemId,
                                     const QList<InventoryItemModel> &inventory)
{
    if (actionId == kUseItem) {
        const auto item =
            std::find_if(inventory.cbegin(), inventory.cend(), [&itemId](const auto &entry) {
                // An entry with the right id that is not usable in battle is passed over and the
                // search goes on. The held quantity plays no part.
                return entry.itemId == itemId && entry.isBattleUsableConsumable();
            });
        if (item != inventory.cend()) {
            const QString resolved = item->resolvedBattleAutoTarget();
            QStringList offered;
            if (resolved == u"self"_s) {
                offered = {kCurrentTarget, u"self"_s, u"lowest_cp_ally"_s, u"condition_target"_s};
            } else if (resolved == u"enemy"_s) {
                offered = {kCurrentTarget, u"enemy"_s, u"condition_target"_s};
            }
            // The list is empty when the resolved target is neither self nor enemy; control then
            // falls to the full table below, as for an item that is not found.
            if (!offered.isEmpty()) {
                ChoiceEntries entries;
                // Filtering the table keeps labels and order in one place. An item resolved to
                // enemy gives three entries: current_target, enemy and condition_target.
                for (const ChoiceEntry &entry : targetPolicyEntries()) {
                    if (offered.contains(entry.value)) {
                        entries.append(entry);
                    }
                }
                return entries;
            }
        }
    }
    return targetPolicyEntries();
}

// current_target is in the full table and in both item lists, so the fallback here and in
// targetChoice is always an offered entry. A target of self, for example, gives way when the item
// is one that resolves to enemy.
QString keptTarget(const QString &actionId, const QString &itemId, const QString &target,
                   const QList<InventoryItemModel> &inventory)
{
    return contains(targetEntriesForAction(actionId, itemId, inventory), target) ? target
                                                                                 : kCurrentTarget;
}

Choice targetChoice(const QString &actionId, const QString &itemId, const QString &target,
                    const QList<InventoryItemModel> &inventory)
{
    ChoiceEntries entries = targetEntriesForAction(actionId, itemId, inventory);
    const QString shown = contains(entries, target) ? target : kCurrentTarget;
    return {std::move(entries), shown};
}

// ---- Ability and item choosers -----------------------------------------------------------------

QString abilityChooserLabel(const QString &actionId)
{
    // Any action other than magic counts as a skill; abilityChoice splits the same way.
    return actionId == kMagic ? u"魔法"_s : u"必殺技"_s;
}

Choice abilityChoice(const QString &actionId, const QString &abilityId,
                     const QList<AbilityModel> &abilities)
{
    const bool magic = actionId == kMagic;
    Choice choice{{unsetEntry()}, abilityId};
    // The newest learned first.
    for (auto it = abilities.crbegin(); it != abilities.crend(); ++it) {
        if (it->isPassive()) {
            continue;
        }
        // Magic lists only spells usable in battle. A skill action lists each active ability that
        // is not magic, without asking battleUsable.
        if (magic ? (it->isMagic() && it->battleUsable) : !it->isMagic()) {
            choice.entries.append({it->id, it->name});
        }
    }
    // A spell the character can no longer use in battle shows as unset.
    if (magic && std::any_of(abilities.cbegin(), abilities.cend(), [&abilityId](const auto &a) {
            return a.id == abilityId && !a.battleUsable;
        })) {
        choice.shown.clear();
    }
    // A spell cleared just above skips this step, so it does not return as a current setting. An
    // id that the abilities do not hold at all is appended, with the id itself as its label.
    if (!choice.shown.isEmpty() && !contains(choice.entries, choice.shown)) {
        choice.entries.append({choice.shown, kCurrentSetting + choice.shown});
    }
    return choice;
}

Choice itemChoice(const QString &itemId, const QList<InventoryItemModel> &inventory)
{
    ChoiceEntries entries{unsetEntry()};
    for (const InventoryItemModel &item : inventory) {
        // Entries with no quantity left are dropped, so a stored item that has run out shows as
        // unset.
        if (item.quantity >= 1 && item.isBattleUsableConsumable()) {
            entries.append({item.itemId, heldItemLabel(item)});
        }
    }
    return showingStoredOrFirst(std::move(entries), itemId);
}

Choice conditionItemChoice(const QString &itemId, const QList<InventoryItemModel> &inventory)
{
    ChoiceEntries entries{unsetEntry()};
    QSet<QString> seen;
    for (const InventoryItemModel &item : inventory) {
        // The first entry of an id wins, and its label gives that entry's quantity, not a sum:
        // quantities 3 and 5 under one id show as 3. Unlike in itemChoice, use in battle does not
        // matter here.
        if (item.itemId.isEmpty() || item.quantity <= 0 || seen.contains(item.itemId)) {
            continue;
        }
        seen.insert(item.itemId);
        entries.append({item.itemId, heldItemLabel(item)});
    }
    return showingStoredOrFirst(std::move(entries), itemId);
}

Choice effectChoice(const QString &conditionType, const QString &effect)
{
    // For a type that is not an effect type the vocabulary is empty, which leaves the unset entry
    // and, if there is one, the stored effect.
    return vocabularyChoice(effectEntries(conditionType), effect);
}

Choice elementChoice(const QString &element)
{
    return vocabularyChoice(elementEntries(), element);
}

}  // namespace home::battleLogic
