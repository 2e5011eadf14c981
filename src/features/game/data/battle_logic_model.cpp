/*
 * Converts battle logic sets between JSON and records, and makes edited copies of them. A set
 * reads and writes its rules and its fallback action, and a rule its condition and action, so one
 * call on the set walks the whole tree. Reading fills absent keys with defaults and brings two
 * older condition kinds into the form with target and comparison; writing uses the newer form and
 * leaves out several empty or default values. The copyWith methods leave the original untouched
 * and do not check that the new values fit together.
 */
#include "features/game/data/battle_logic_model.h"

using namespace Qt::StringLiterals;

namespace {

// The two condition kinds that older sets send without target and comparison.
constexpr auto kSelfCpRatioAtMost = u"self_cp_ratio_at_most";
constexpr auto kAllyCpRatioAtMost = u"ally_cp_ratio_at_most";

bool isLegacyKind(const QString &type)
{
    return type == QStringView(kSelfCpRatioAtMost) || type == QStringView(kAllyCpRatioAtMost);
}

// Answers an empty text for any other kind, which fromJson takes as a sign to keep the type it
// read.
QString legacyConditionTarget(const QString &type)
{
    if (type == QStringView(kSelfCpRatioAtMost))
        return u"self_cp"_s;
    if (type == QStringView(kAllyCpRatioAtMost))
        return u"participant_cp"_s;
    return {};
}

// Both older kinds map to the same comparison; what tells them apart is the target.
QString legacyConditionComparison(const QString &type)
{
    return isLegacyKind(type) ? u"below"_s : QString();
}

// Leaves the key out for an empty value, so a reader sees an absent key instead of an empty text.
void putTextIfAny(Json &object, const char *key, const QString &value)
{
    if (!value.isEmpty())
        object[key] = toJsonText(value);
}

// No value in `change` means keep the field. An empty text is a value: passing one as the ability
// id clears that id, and toJson then omits its key.
template <typename T>
void replace(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}

}  // namespace

// --- Action ------------------------------------------------------------------------------

BattleLogicActionModel BattleLogicActionModel::fromJson(const Json &object)
{
    // The new record already holds the defaults, and its own fields are passed as fallbacks below,
    // so the default values are defined in the struct alone.
    BattleLogicActionModel a;
    a.actionId = reader::text(object, "action_id", a.actionId);
    a.actionName = reader::text(object, "action_name", a.actionName);
    a.abilityId = reader::text(object, "ability_id");
    a.itemId = reader::text(object, "item_id");
    a.targetPolicy = reader::text(object, "target_policy", a.targetPolicy);
    a.powerRate = reader::integer(object, "power_rate", a.powerRate);
    a.intervalMs = reader::integer(object, "interval_ms");
    a.cpCost = reader::integer(object, "cp_cost");
    return a;
}

Json BattleLogicActionModel::toJson() const
{
    Json object = Json::object();
    object["action_id"] = toJsonText(actionId);
    object["action_name"] = toJsonText(actionName);
    putTextIfAny(object, "ability_id", abilityId);
    putTextIfAny(object, "item_id", itemId);
    object["target_policy"] = toJsonText(targetPolicy);
    object["power_rate"] = powerRate;
    // Interval and cost are written only above 0; a negative value is dropped in the same way as
    // 0.
    if (intervalMs > 0)
        object["interval_ms"] = intervalMs;
    if (cpCost > 0)
        object["cp_cost"] = cpCost;
    return object;
}

// Changes covers these three fields only. Name, action id, power rate, interval and cost are
// carried over, so choosing another ability here does not update them.
BattleLogicActionModel BattleLogicActionModel::copyWith(const Changes &changes) const
{
    BattleLogicActionModel copy = *this;
    replace(copy.abilityId, changes.abilityId);
    replace(copy.itemId, changes.itemId);
    replace(copy.targetPolicy, changes.targetPolicy);
    return copy;
}

// --- Condition ---------------------------------------------------------------------------

BattleLogicConditionModel BattleLogicConditionModel::fromJson(const Json &object)
{
    BattleLogicConditionModel c;
    const QString type = reader::text(object, "type", c.type);
    // The older meaning is used only when the key yields no value, so an explicit target or
    // comparison takes precedence. For example, type "self_cp_ratio_at_most" with value 30 and
    // neither key becomes target "self_cp" and comparison "below", with the value still 30.
    c.target = reader::optionalText(object, "target").value_or(legacyConditionTarget(type));
    c.comparison =
        reader::optionalText(object, "comparison").value_or(legacyConditionComparison(type));
    c.value = reader::integer(object, "value");
    c.status = reader::text(object, "status");
    c.effect = reader::text(object, "effect");
    c.itemId = reader::text(object, "item_id");
    c.element = reader::text(object, "element");
    c.negate = reader::flag(object, "negate");
    // The type follows the target when there is one, which replaces an older kind by its new name:
    // "ally_cp_ratio_at_most" becomes "participant_cp". This has to come after the target is
    // settled; toJson then writes the new name, and the older one does not return.
    c.type = c.target.isEmpty() ? type : c.target;
    return c;
}

Json BattleLogicConditionModel::toJson() const
{
    Json object = Json::object();
    object["type"] = toJsonText(type);
    putTextIfAny(object, "target", target);
    putTextIfAny(object, "comparison", comparison);
    // Written even when it is 0, unlike the optional texts around it.
    object["value"] = value;
    putTextIfAny(object, "status", status);
    putTextIfAny(object, "effect", effect);
    putTextIfAny(object, "item_id", itemId);
    putTextIfAny(object, "element", element);
    if (negate)
        object["negate"] = true;
    return object;
}

// Target and type are plain parameters and are always overwritten. The type is not derived from
// the target here as it is in fromJson, so the caller has to pass a pair that belongs together.
BattleLogicConditionModel BattleLogicConditionModel::copyWith(const QString &target,
                                                              const QString &type,
                                                              const Changes &changes) const
{
    BattleLogicConditionModel copy = *this;
    copy.target = target;
    copy.type = type;
    replace(copy.comparison, changes.comparison);
    replace(copy.effect, changes.effect);
    replace(copy.element, changes.element);
    replace(copy.itemId, changes.itemId);
    replace(copy.negate, changes.negate);
    replace(copy.status, changes.status);
    replace(copy.value, changes.value);
    return copy;
}

// --- Rule --------------------------------------------------------------------------------

BattleLogicRuleModel BattleLogicRuleModel::fromJson(const Json &object)
{
    BattleLogicRuleModel r;
    r.enabled = reader::flag(object, "enabled", true);
    // The action comes first: a rule without a target policy takes its action's.
    r.action = reader::nestedOrEmpty<BattleLogicActionModel>(object, "action");
    r.targetPolicy = reader::text(object, "target_policy", r.action.targetPolicy);
    r.activationTiming = reader::text(object, "activation_timing", r.activationTiming);
    r.condition = reader::nestedOrEmpty<BattleLogicConditionModel>(object, "condition");
    return r;
}

Json BattleLogicRuleModel::toJson() const
{
    Json object = Json::object();
    object["enabled"] = enabled;
    // When this key is left out, fromJson takes the action's target policy, so an empty policy on
    // the rule does not survive writing and reading if the action has one.
    putTextIfAny(object, "target_policy", targetPolicy);
    // The timing "always" is expressed by the absent key; fromJson then keeps the field's default.
    if (activationTiming != u"always")
        object["activation_timing"] = toJsonText(activationTiming);
    object["condition"] = condition.toJson();
    object["action"] = action.toJson();
    return object;
}

BattleLogicRuleModel BattleLogicRuleModel::copyWith(const Changes &changes) const
{
    BattleLogicRuleModel copy = *this;
    // Replacing the action does not touch the rule's own target policy, even if that was taken
    // from the former action on reading. To change both, set `targetPolicy` in the changes as
    // well.
    replace(copy.action, changes.action);
    replace(copy.activationTiming, changes.activationTiming);
    replace(copy.condition, changes.condition);
    replace(copy.enabled, changes.enabled);
    replace(copy.targetPolicy, changes.targetPolicy);
    return copy;
}

// --- Set ---------------------------------------------------------------------------------

BattleLogicModel BattleLogicModel::fromJson(const Json &object)
{
    BattleLogicModel s;
    s.logicId = reader::text(object, "logic_id", s.logicId);
    s.name = reader::text(object, "name", s.name);
    s.version = reader::integer(object, "version", s.version);
    s.rules = reader::list<BattleLogicRuleModel>(object, "rules");
    s.fallbackAction = reader::nestedOrEmpty<BattleLogicActionModel>(object, "fallback_action");
    s.updatedAt = reader::optionalTime(object, "updated_at");
    return s;
}

// The update time is read but not written, so a set that is written and read back has none. The
// other fields are written even when empty.
Json BattleLogicModel::toJson() const
{
    Json ruleList = Json::array();
    // Keeps the order of the rules. Disabled rules are written too, with their flag, so switching
    // a rule off does not lose it.
    for (const BattleLogicRuleModel &rule : rules)
        ruleList.push_back(rule.toJson());

    Json object = Json::object();
    object["logic_id"] = toJsonText(logicId);
    object["name"] = toJsonText(name);
    object["version"] = version;
    // Moves the finished array, which avoids copying the whole rule tree; `ruleList` must not be
    // used after this.
    object["rules"] = std::move(ruleList);
    object["fallback_action"] = fallbackAction.toJson();
    return object;
}

// Replaces all three parts at once, so a caller that changes one passes the present values for the
// others. The id, version and update time are carried over; the version is not raised here.
BattleLogicModel BattleLogicModel::copyWith(const BattleLogicActionModel &fallbackAction,
                                            const QString &name,
                                            const QList<BattleLogicRuleModel> &rules) const
{
    BattleLogicModel copy = *this;
    copy.fallbackAction = fallbackAction;
    copy.name = name;
    copy.rules = rules;
    return copy;
}
