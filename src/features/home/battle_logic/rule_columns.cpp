/*
 * Turns a rule or a fallback action into choosers and value inputs, and turns each choice back
 * into a changed copy of the model. A present() call stores the model, derives a list of Control
 * records from it and passes that list to ControlColumn::sync(), which matches it by role with the
 * widgets already there. The handlers capture `this`, read the stored model when they run and pass
 * the copy to the on-change action. They leave m_rule and m_action alone, so the columns follow a
 * choice only once the owner calls present() again. The sources are kept as a bare pointer read on
 * every refresh and in some handlers, so they must outlive the widgets.
 */
#include "features/home/battle_logic/rule_columns.h"

#include "features/home/battle_logic/battle_logic_theme.h"
#include "features/home/battle_logic/rule_choices.h"
#include "features/home/battle_logic/rule_chooser.h"
#include "features/home/battle_logic/value_inputs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home::battleLogic {

namespace rl = theme::home::battleLogic::rule;

namespace {

// The action id that calls for an item chooser instead of an ability chooser, tested by both the
// rule's action column and the fallback card.
const QString kUseItem = u"use_item"_s;

using Control = ControlColumn::Control;

// A chooser kept under `role`: made once with its handler, then given its key, label and
// choice on every refresh.
Control chooserControl(const QString &role, const QString &key, const QString &label,
                       const Choice &choice, RuleChooser::Chosen onChosen)
{
    // Both closures copy what they capture, because they run after the builder's locals are gone.
    // The handler goes in only here: the update below renews key, label and choice but not
    // onChosen. A kept chooser therefore goes on using the handler of its first refresh, which is
    // why handlers must read m_rule or m_action when called and never capture a value of the rule.
    return {role, [=] { return new RuleChooser(label, choice, onChosen, key); },
            [=](QWidget &widget) {
                // The cast is unchecked, so a role made here must stand for a RuleChooser on every
                // refresh of the same column.
                auto &chooser = static_cast<RuleChooser &>(widget);
                chooser.setObjectName(key);
                chooser.setLabel(label);
                chooser.setChoice(choice);
            }};
}

// A value input kept under `role` (its kind is part of the role).
template <typename Input>
Control valueControl(const QString &role, const QString &key, qint64 value, ValueChanged onChange)
{
    // As with the choosers, onChange is bound once at creation; later refreshes change only the
    // name and the value.
    return {role, [=] { return new Input(value, onChange, key); },
            [=](QWidget &widget) {
                // Valid only while one role means one Input type. "value:count", "value:cp" and
                // "value:percent" are separate roles for this reason: with a shared "value" role,
                // going from a percentage to a CP condition would cast a PercentStepper to a
                // CPValueInput.
                auto &input = static_cast<Input &>(widget);
                input.setObjectName(key);
                input.setValue(value);
            }};
}

}  // namespace

// ---- A column kept by role -------------------------------------------------------------------

ControlColumn::ControlColumn(int spacing, QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_rows(m_layout)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
    // The stretch takes the spare height, so a column with fewer controls than its neighbours does
    // not spread them apart.
    m_layout->addStretch(1);
}

// The role alone identifies a control, both here and in control(), so the roles within one list
// must differ. Two columns may use the same role, since each has its own m_rows.
void ControlColumn::sync(const QList<Control> &controls)
{
    m_rows.sync(
        controls, [](const Control &control) { return control.role; },
        [](const Control &control) { return control.make(); },
        [](QWidget &widget, const Control &control) { control.update(widget); });
}

// ---- The rule's three columns ----------------------------------------------------------------

RuleColumns::RuleColumns(const RuleSources *sources, RuleChanged onChange, QWidget *parent)
    : QWidget(parent),
      m_sources(sources),
      m_onChange(std::move(onChange)),
      m_condition(new ControlColumn(rl::kControlGap, this)),
      m_action(new ControlColumn(rl::kControlGap, this)),
      m_target(new ControlColumn(rl::kControlGap, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rl::kColumnGap);
    // Equal stretch factors share the width evenly, whatever number of controls a column holds.
    row->addWidget(m_condition, 1);
    row->addWidget(m_action, 1);
    row->addWidget(m_target, 1);
}

// Builds the object name of a column or control from the current position: with m_index 2,
// "-condition-item" gives "battle-logic-rule-2-condition-item". Names thus change when a rule
// moves, while the roles that keep the widgets do not.
QString RuleColumns::key(const QString &ending) const
{
    return u"battle-logic-rule-"_s + QString::number(m_index) + ending;
}

void RuleColumns::present(int index, const BattleLogicRuleModel &rule)
{
    // Index and rule are stored before anything else, because key() reads m_index and the three
    // builders read m_rule. Set later, they would give the controls the names and values of the
    // previous rule.
    m_index = index;
    m_rule = rule;
    m_condition->setObjectName(key(u"-condition-column"_s));
    m_action->setObjectName(key(u"-action-column"_s));
    m_target->setObjectName(key(u"-target-column"_s));
    m_condition->sync(conditionControls());
    m_action->sync(actionControls());
    m_target->sync(targetControls());
}

void RuleColumns::changeCondition(const BattleLogicConditionModel &condition)
{
    // Every condition handler ends here. Without an on-change action the choice has no effect, as
    // nothing is stored locally.
    if (m_onChange) {
        m_onChange(m_rule.copyWith({.condition = condition}));
    }
}

// Lists the condition's controls from top to bottom, the type first and then what that type needs.
// For "item_count" these are type, item, comparison and count; for "enemy_max_cp" they are type,
// comparison and CP value. The order of the appends is the order on screen.
QList<Control> RuleColumns::conditionControls()
{
    const BattleLogicConditionModel &condition = m_rule.condition;
    // The stored type may be one that conditionTypeOrDefault() replaces. The branches below and
    // the handlers all use the replaced type, so the controls shown and the edits they make agree
    // on it.
    const QString shown = conditionTypeOrDefault(condition.type);
    // The handlers read the rule as it stands when the player chooses.
    const auto shownType = [this] { return conditionTypeOrDefault(m_rule.condition.type); };

    QList<Control> controls;
    controls << chooserControl(
        u"type"_s, key(u"-condition"_s), u"条件"_s, {conditionTypeEntries(), shown},
        [this, shownType](const QString &t) {
            changeCondition(conditionWithType(m_rule.condition, shownType(), t));
        });
    if (shown == u"item_count"_s) {
        controls << chooserControl(
            u"item"_s, key(u"-condition-item"_s), u"対象アイテム"_s,
            conditionItemChoice(condition.itemId, m_sources->inventory),
            [this, shownType](const QString &itemId) {
                changeCondition(conditionWithItem(m_rule.condition, shownType(), itemId));
            });
    }
    // Shared by the element and effect choosers. The helper receives true for "present" and false
    // for "absent", the reverse of the `negate` flag read below.
    const auto presence = [this, shownType](const QString &value) {
        changeCondition(conditionWithPresence(m_rule.condition, shownType(), value != u"absent"_s));
    };
    const QString shownPresence = condition.negate ? u"absent"_s : u"present"_s;
    // The two presence choosers have separate roles because their labels and entries differ,
    // though they share the handler and the stored flag.
    if (isElementType(shown)) {
        controls << chooserControl(u"element-presence"_s, key(u"-condition-element-presence"_s),
                                   u"属性の一致条件"_s, {elementPresenceEntries(), shownPresence},
                                   presence);
        controls << chooserControl(
            u"element"_s, key(u"-condition-element"_s), u"防御属性"_s,
            elementChoice(condition.element), [this, shownType](const QString &element) {
                changeCondition(conditionWithElement(m_rule.condition, shownType(), element));
            });
    } else if (isEffectType(shown)) {
        controls << chooserControl(u"effect-presence"_s, key(u"-condition-effect-presence"_s),
                                   u"効果状態"_s, {effectPresenceEntries(), shownPresence},
                                   presence);
        // The type is part of the role, so going from one effect type to another makes a new
        // chooser instead of refilling the old one, whose entries belong to the former type.
        controls << chooserControl(
            u"effect:"_s + shown, key(u"-condition-effect"_s), u"対象効果"_s,
            effectChoice(shown, condition.effect), [this, shownType](const QString &effect) {
                changeCondition(conditionWithEffect(m_rule.condition, shownType(), effect));
            });
    } else if (shown != u"always"_s) {
        // The comparison entries depend on the type, so the stored comparison is resolved against
        // the same type before it is shown.
        controls << chooserControl(
            u"comparison"_s, key(u"-condition-comparison"_s), u"比較"_s,
            {comparisonEntries(shown), comparisonOrDefault(condition.comparison, shown)},
            [this, shownType](const QString &comparison) {
                changeCondition(conditionWithComparison(m_rule.condition, shownType(), comparison));
            });
        const auto amount = [this, shownType](qint64 value) {
            changeCondition(conditionWithAmount(m_rule.condition, shownType(), value));
        };
        const QString valueKey = key(u"-condition-value"_s);
        if (shown == u"item_count"_s) {
            controls << valueControl<ItemCountStepper>(u"value:count"_s, valueKey, condition.value,
                                                       amount);
        } else if (shown == u"enemy_max_cp"_s) {
            controls << valueControl<CPValueInput>(u"value:cp"_s, valueKey, condition.value,
                                                   amount);
        } else {
            // Every remaining type is treated as a percentage and reports through
            // conditionWithPercent() rather than `amount`. A new type that compares an absolute
            // number needs its own branch above, or its value would be shown clamped to 100.
            controls << valueControl<PercentStepper>(
                u"value:percent"_s, valueKey, condition.value, [this, shownType](qint64 value) {
                    changeCondition(conditionWithPercent(m_rule.condition, shownType(), value));
                });
        }
    }
    return controls;
}

// Timing and action are shown for every rule; the third control depends on the action. An action
// that neither uses an ability nor is "use_item" gets no third control.
QList<Control> RuleColumns::actionControls()
{
    const BattleLogicActionModel &action = m_rule.action;
    const QString shown = actionIdOrDefault(action.actionId);
    QList<Control> controls;
    controls << chooserControl(u"activation"_s, key(u"-activation"_s), u"発動タイミング"_s,
                               {activationEntries(), activationOrDefault(m_rule.activationTiming)},
                               [this](const QString &timing) {
                                   m_onChange(m_rule.copyWith({.activationTiming = timing}));
                               });
    controls << chooserControl(
        u"action"_s, key(u"-action"_s), u"行動"_s, {actionEntries(), shown},
        [this](const QString &actionId) {
            m_onChange(m_rule.copyWith({.action = actionFor(actionId, m_rule.action)}));
        });
    // One role serves all ability actions, so changing between them keeps the chooser and the
    // refresh replaces its label and entries.
    if (usesAbility(shown)) {
        controls << chooserControl(
            u"ability"_s, key(u"-ability"_s), abilityChooserLabel(shown),
            abilityChoice(shown, action.abilityId, m_sources->abilities),
            [this](const QString &abilityId) {
                m_onChange(
                    m_rule.copyWith({.action = m_rule.action.copyWith({.abilityId = abilityId})}));
            });
    } else if (shown == kUseItem) {
        controls << chooserControl(
            u"item"_s, key(u"-item"_s), u"使用アイテム"_s,
            itemChoice(action.itemId, m_sources->inventory), [this](const QString &itemId) {
                // The targets on offer depend on the item, so the shown target is checked against
                // the new item before the rule is rewritten. The result goes into both the action
                // and the rule, which each hold a target policy; writing one alone would let them
                // disagree.
                const QString target = keptTarget(actionIdOrDefault(m_rule.action.actionId), itemId,
                                                  shownTargetOf(m_rule), m_sources->inventory);
                m_onChange(m_rule.copyWith(
                    {.action = m_rule.action.copyWith({.itemId = itemId, .targetPolicy = target}),
                     .targetPolicy = target}));
            });
    }
    return controls;
}

// The entries depend on both the action and its item, so this column has to be refreshed after a
// change in the action column too; present() does so by syncing all three.
QList<Control> RuleColumns::targetControls()
{
    const QString shown = actionIdOrDefault(m_rule.action.actionId);
    return {chooserControl(
        u"target"_s, key(u"-target"_s), u"対象"_s,
        targetChoice(shown, m_rule.action.itemId, shownTargetOf(m_rule), m_sources->inventory),
        [this](const QString &policy) {
            // Written to the action and the rule together, as when an item is chosen.
            m_onChange(m_rule.copyWith({.action = m_rule.action.copyWith({.targetPolicy = policy}),
                                        .targetPolicy = policy}));
        })};
}

// ---- The fallback card's controls -------------------------------------------------------------

FallbackControls::FallbackControls(const RuleSources *sources, Changed onChange, QWidget *parent)
    : ControlColumn(rl::kControlGap, parent), m_sources(sources), m_onChange(std::move(onChange))
{
}

// Follows the same path as the rule's action and target columns, but in a single column, with
// fixed object names and no activation timing. The action is stored first because the handlers
// start from m_action, not from the argument, which may be gone when the player chooses.
void FallbackControls::present(const BattleLogicActionModel &action)
{
    m_action = action;
    const QString shown = actionIdOrDefault(action.actionId);
    QList<Control> controls;
    controls << chooserControl(
        u"action"_s, u"battle-logic-fallback-action"_s, u"一致しない場合の行動"_s,
        {actionEntries(), shown},
        [this](const QString &actionId) { m_onChange(actionFor(actionId, m_action)); });
    if (usesAbility(shown)) {
        controls << chooserControl(u"ability"_s, u"battle-logic-fallback-ability"_s,
                                   abilityChooserLabel(shown),
                                   abilityChoice(shown, action.abilityId, m_sources->abilities),
                                   [this](const QString &abilityId) {
                                       m_onChange(m_action.copyWith({.abilityId = abilityId}));
                                   });
    } else if (shown == kUseItem) {
        controls << chooserControl(
            u"item"_s, u"battle-logic-fallback-item"_s, u"使用アイテム"_s,
            itemChoice(action.itemId, m_sources->inventory), [this](const QString &itemId) {
                // A fallback action has no rule around it, so the target kept for the new item is
                // written in one place only.
                const QString target = keptTarget(actionIdOrDefault(m_action.actionId), itemId,
                                                  m_action.targetPolicy, m_sources->inventory);
                m_onChange(m_action.copyWith({.itemId = itemId, .targetPolicy = target}));
            });
    }
    controls << chooserControl(
        u"target"_s, u"battle-logic-fallback-target"_s, u"対象"_s,
        targetChoice(shown, action.itemId, targetPolicyOrDefault(action.targetPolicy),
                     m_sources->inventory),
        [this](const QString &policy) { m_onChange(m_action.copyWith({.targetPolicy = policy})); });
    // The target is appended last and the list synced once, so it stays below the ability or item
    // chooser when one appears or goes.
    sync(controls);
}

}  // namespace home::battleLogic
