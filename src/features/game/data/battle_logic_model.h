#pragma once

// Battle-logic sets: the player's standing orders for the character in a server-run battle.
// A set is an ordered list of rules, each a condition and an action, and a fallback action
// for when no rule applies. The server keeps and evaluates the sets; the client reads them,
// lets the player edit working copies and sends them back (`toJson`). The records carry only
// words that the server interprets.

#include "features/game/data/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the character does: the action of a rule, or the fallback action of a set. The empty
// object reads as the action "wait" ("待機") aimed at "current_target" with power 100.
struct BattleLogicActionModel
{
    QString actionId = QStringLiteral("wait");
    QString actionName = QStringLiteral("待機");
    QString abilityId{};
    QString itemId{};
    QString targetPolicy = QStringLiteral("current_target");
    qint64 powerRate = 100;  // percent
    qint64 intervalMs = 0;   // pause before the action may repeat; 0 is none
    qint64 cpCost = 0;       // 0 is none

    // The fields a copy may replace; a field left out keeps its value.
    struct Changes
    {
        std::optional<QString> abilityId = std::nullopt;
        std::optional<QString> itemId = std::nullopt;
        std::optional<QString> targetPolicy = std::nullopt;
    };

    static BattleLogicActionModel fromJson(const Json &object);
    // "action_id", "action_name", then "ability_id" and "item_id" when not empty,
    // "target_policy", "power_rate", then "interval_ms" and "cp_cost" when above 0.
    Json toJson() const;
    BattleLogicActionModel copyWith(const Changes &changes) const;
};

// When a rule applies. A condition that names a target carries the target as its type too.
struct BattleLogicConditionModel
{
    QString type = QStringLiteral("always");
    QString target{};
    QString comparison{};
    qint64 value = 0;  // the threshold
    QString status{};
    QString effect{};
    QString itemId{};
    QString element{};  // as written, not normalised
    bool negate = false;

    struct Changes
    {
        std::optional<QString> comparison = std::nullopt;
        std::optional<QString> effect = std::nullopt;
        std::optional<QString> element = std::nullopt;
        std::optional<QString> itemId = std::nullopt;
        std::optional<bool> negate = std::nullopt;
        std::optional<QString> status = std::nullopt;
        std::optional<qint64> value = std::nullopt;
    };

    // A missing target or comparison of the two legacy kinds ("self_cp_ratio_at_most",
    // "ally_cp_ratio_at_most") is filled in; an explicit one, the empty text included, stays.
    static BattleLogicConditionModel fromJson(const Json &object);
    // "type", then "target" and "comparison" when not empty, "value", then "status",
    // "effect", "item_id" and "element" when not empty, and "negate": true when set.
    Json toJson() const;
    // `target` and `type` are always replaced as given (no legacy mapping happens here).
    BattleLogicConditionModel copyWith(const QString &target, const QString &type,
                                       const Changes &changes) const;
    BattleLogicConditionModel copyWith(const QString &target, const QString &type) const
    {
        return copyWith(target, type, Changes());
    }
};

// One rule of a set: when its condition holds, the character does its action.
struct BattleLogicRuleModel
{
    bool enabled = true;
    QString targetPolicy = QStringLiteral("current_target");  // read: the action's when missing
    QString activationTiming = QStringLiteral("always");
    BattleLogicConditionModel condition{};
    BattleLogicActionModel action{};

    struct Changes
    {
        std::optional<BattleLogicActionModel> action = std::nullopt;
        std::optional<QString> activationTiming = std::nullopt;
        std::optional<BattleLogicConditionModel> condition = std::nullopt;
        std::optional<bool> enabled = std::nullopt;
        std::optional<QString> targetPolicy = std::nullopt;
    };

    static BattleLogicRuleModel fromJson(const Json &object);
    // "enabled", then "target_policy" when not empty, "activation_timing" when not "always",
    // "condition" and "action".
    Json toJson() const;
    BattleLogicRuleModel copyWith(const Changes &changes) const;
};

// A logic set as the server keeps it.
struct BattleLogicModel
{
    QString logicId = QStringLiteral("character");
    QString name = QStringLiteral("基本ロジック");
    qint64 version = 1;  // sent back as the expected version when the set is updated
    QList<BattleLogicRuleModel> rules{};
    BattleLogicActionModel fallbackAction{};
    std::optional<QDateTime> updatedAt{};  // an unparsable time gives nothing

    static BattleLogicModel fromJson(const Json &object);
    // "logic_id", "name", "version", "rules", "fallback_action"; the update time is the
    // server's and is not written.
    Json toJson() const;
    // A working copy with the three editable parts replaced; id, version and update time stay.
    BattleLogicModel copyWith(const BattleLogicActionModel &fallbackAction, const QString &name,
                              const QList<BattleLogicRuleModel> &rules) const;
};
