/*
 * Keeps the working copy of one logic set and supplies the sets and the new rule it starts from.
 * m_rules and m_keys run in parallel: the same index means the same rule, so adding, removing and
 * moving must change both. A key stays with its rule while the index changes, which is why
 * m_expanded is looked up by key.
 */
#include "features/home/battle_logic/logic_draft.h"

#include "features/home/battle_logic/battle_logic_theme.h"

using namespace Qt::StringLiterals;

namespace home::battleLogic {

QList<BattleLogicModel> battleLogicsFor(const CharacterModel &character)
{
    return character.battleLogics.isEmpty() ? QList<BattleLogicModel>{character.battleLogic}
                                            : character.battleLogics;
}

// An unknown id yields the active set, so the caller gets a set in any case.
BattleLogicModel battleLogicOrActive(const CharacterModel &character, const QString &logicId)
{
    for (const BattleLogicModel &logic : battleLogicsFor(character)) {
        if (logic.logicId == logicId) {
            return logic;
        }
    }
    return character.battleLogic;
}

BattleLogicRuleModel newRule()
{
    BattleLogicRuleModel rule;
    rule.enabled = true;
    rule.targetPolicy.clear();
    rule.activationTiming = u"always"_s;
    rule.condition = BattleLogicConditionModel();
    rule.action.actionId = u"basic_attack"_s;
    rule.action.actionName = u"通常攻撃"_s;
    rule.action.abilityId.clear();
    rule.action.itemId.clear();
    rule.action.targetPolicy = u"current_target"_s;
    rule.action.powerRate = 100;
    rule.action.intervalMs = 0;
    rule.action.cpCost = 0;
    return rule;
}

LogicDraft::LogicDraft(const BattleLogicModel &logic)
    : m_original(logic), m_name(logic.name), m_rules(logic.rules), m_fallback(logic.fallbackAction)
{
    for (qsizetype i = 0; i < m_rules.size(); ++i) {
        m_keys.append(nextKey());
    }
}

// True at 15 rules, false at 16. addRule does not test this itself, so callers ask first.
bool LogicDraft::canAddRule() const
{
    return m_rules.size() < theme::home::battleLogic::kMaxRules;
}

void LogicDraft::addRule()
{
    m_rules.append(newRule());
    const quint64 key = nextKey();
    m_keys.append(key);
    m_expanded.insert(key, true);
}

void LogicDraft::removeRule(int index)
{
    if (index < 0 || index >= m_rules.size()) {
        return;
    }
    m_rules.removeAt(index);
    // takeAt removes the key and returns it, so the expanded entry goes with the rule.
    m_expanded.remove(m_keys.takeAt(index));
}

void LogicDraft::moveRule(int index, int step)
{
    // Index 2 with step -1 swaps with 1; index 0 with step -1 gives -1 and is ignored.
    const int target = index + step;
    if (index < 0 || index >= m_rules.size() || target < 0 || target >= m_rules.size()) {
        return;
    }
    m_rules.move(index, target);
    m_keys.move(index, target);
}

// The key is kept, so an edited rule stays expanded.
void LogicDraft::replaceRule(int index, const BattleLogicRuleModel &rule)
{
    if (index >= 0 && index < m_rules.size()) {
        m_rules[index] = rule;
    }
}

BattleLogicModel LogicDraft::edited() const
{
    return m_original.copyWith(m_fallback, trimmedName(), m_rules);
}

}  // namespace home::battleLogic
