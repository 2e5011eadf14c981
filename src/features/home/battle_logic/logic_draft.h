#pragma once

// The working copy of one logic set while the rule editor is open: the name, the rules in
// their order (a rule's position is its priority), one identity per rule that moves with it,
// each identity's expanded flag, and the fallback action. Nothing reaches the session before
// the editor saves; edited() is the set that a save sends.

#include "features/game/data/battle_logic_model.h"
#include "features/game/data/character_model.h"

#include <QHash>
#include <QList>
#include <QString>

namespace home::battleLogic {

// The character's sets: its list, or its active set alone while the list is empty.
QList<BattleLogicModel> battleLogicsFor(const CharacterModel &character);
// The set with `logicId` among them, else the character's active set.
BattleLogicModel battleLogicOrActive(const CharacterModel &character, const QString &logicId);

// The rule the editor appends: always applies, and attacks the current target.
BattleLogicRuleModel newRule();

class LogicDraft
{
public:
    explicit LogicDraft(const BattleLogicModel &logic);

    const BattleLogicModel &original() const { return m_original; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QList<BattleLogicRuleModel> &rules() const { return m_rules; }
    const QList<quint64> &ruleKeys() const { return m_keys; }
    const BattleLogicActionModel &fallbackAction() const { return m_fallback; }
    void setFallbackAction(const BattleLogicActionModel &action) { m_fallback = action; }

    // The position of the rule with this identity; -1 when none has it.
    int indexOf(quint64 key) const { return int(m_keys.indexOf(key)); }
    bool isExpanded(quint64 key) const { return m_expanded.value(key, false); }
    void setExpanded(quint64 key, bool expanded) { m_expanded.insert(key, expanded); }

    // Whether a rule may be added (fewer than the limit).
    bool canAddRule() const;
    // Appends newRule() under a new identity, expanded.
    void addRule();
    // Removes the rule with its identity and its expanded flag.
    void removeRule(int index);
    // Moves the rule and its identity by `step` (-1 up, +1 down); nothing past either end.
    void moveRule(int index, int step);
    void replaceRule(int index, const BattleLogicRuleModel &rule);

    // The name without the white space around it.
    QString trimmedName() const { return m_name.trimmed(); }
    // The set as edited: trimmed name, the rules in their order and the fallback; the set's
    // id, version and update time stay.
    BattleLogicModel edited() const;

private:
    quint64 nextKey() { return ++m_lastKey; }

    BattleLogicModel m_original;
    QString m_name;
    QList<BattleLogicRuleModel> m_rules;
    QList<quint64> m_keys;
    QHash<quint64, bool> m_expanded;
    BattleLogicActionModel m_fallback;
    quint64 m_lastKey = 0;
};

}  // namespace home::battleLogic
