#pragma once

// The columns of one battle-logic rule (condition; activation and action; target) and the
// fallback card's controls. Each column is a list of controls kept by role: a refresh
// updates the controls it already shows (a CP field keeps its caret and focus while the
// player types), makes the ones the rule now needs and drops the others. Every choice hands
// the rewritten rule to the column's owner.

#include "features/game/data/ability_model.h"
#include "features/game/data/battle_logic_model.h"
#include "features/game/data/inventory_models.h"
#include "toolkit/keyed_rows.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace home::battleLogic {

// What the choosers offer besides the rule: the character's abilities and the inventory.
struct RuleSources
{
    QList<AbilityModel> abilities;
    QList<InventoryItemModel> inventory;
};

// A column of controls kept by role.
class ControlColumn : public QWidget
{
    Q_OBJECT

public:
    struct Control
    {
        QString role;
        std::function<QWidget *()> make;
        std::function<void(QWidget &)> update;
    };

    explicit ControlColumn(int spacing, QWidget *parent = nullptr);

    // Brings the controls in line with `controls`, in their order.
    void sync(const QList<Control> &controls);
    QWidget *control(const QString &role) const { return m_rows.row(role); }

private:
    QVBoxLayout *m_layout;
    toolkit::KeyedRows<QWidget> m_rows;
};

using RuleChanged = std::function<void(const BattleLogicRuleModel &)>;

// The three columns of one rule, side by side and of equal width.
class RuleColumns : public QWidget
{
    Q_OBJECT

public:
    RuleColumns(const RuleSources *sources, RuleChanged onChange, QWidget *parent = nullptr);

    // Shows the rule at `index` (its position counted from 0, which the keys carry).
    void present(int index, const BattleLogicRuleModel &rule);

private:
    void changeCondition(const BattleLogicConditionModel &condition);

    QList<ControlColumn::Control> conditionControls();
    QList<ControlColumn::Control> actionControls();
    QList<ControlColumn::Control> targetControls();
    QString key(const QString &ending) const;

    const RuleSources *m_sources;
    RuleChanged m_onChange;
    int m_index = 0;
    BattleLogicRuleModel m_rule;
    ControlColumn *m_condition;
    ControlColumn *m_action;
    ControlColumn *m_target;
};

// The controls of the fallback card: the action, the ability or item it needs, the target.
class FallbackControls : public ControlColumn
{
    Q_OBJECT

public:
    using Changed = std::function<void(const BattleLogicActionModel &)>;

    FallbackControls(const RuleSources *sources, Changed onChange, QWidget *parent = nullptr);

    void present(const BattleLogicActionModel &action);

private:
    const RuleSources *m_sources;
    Changed m_onChange;
    BattleLogicActionModel m_action;
};

}  // namespace home::battleLogic
