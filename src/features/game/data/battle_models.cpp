/*
 * Builds battle records from the server's JSON and words the two Japanese texts that the client
 * composes itself. BattleModel::fromJson is the outermost reader: its participants, enemies and
 * log entries are read by their own fromJson, and fighters read their effects the same way.
 * Several keys are read with the result dropped, so that their values are checked although no
 * record keeps them. The text functions work from a filled record alone and share only small
 * helpers and one punctuation constant.
 */
#include "features/game/data/battle_models.h"

#include "core/text/text_utils.h"
#include "features/game/data/equipment_requirements.h"

using namespace Qt::StringLiterals;

namespace {

// The elements that are numbers, in order, each cut toward zero; other elements (and numbers
// beyond 64 bits) are skipped. Missing gives an empty list, another type is a read failure.
QList<qint64> numberList(const Json &object, const reader::Key &key)
{
    // Skipped elements leave no gap, so positions count only the numbers kept: [10, null, 2.9]
    // gives {10, 2}.
    QList<qint64> result;
    const Json *value = reader::find(object, key);
    if (!value)
        return result;
    // A wrong type must not pass for an empty list, because multiTargetMessage would then show
    // `damage` for every target.
    if (!value->is_array())
        reader::fail(key, "is not a list");
    for (const Json &element : *value) {
        if (const auto number = reader::truncatedInteger(element))
            result.append(*number);
    }
    return result;
}

// Ends the damage sentences and is also what displayMessage looks for at the end of a sentence, so
// both uses must keep the same character.
const QString kExclamation = u"！"_s;

// "<actor>の<action> → "
QString actionHead(const BattleActionModel &action)
{
    return action.actorName + u"の" + action.actionName + u" → ";
}

// The names drive the loop, so surplus amounts are ignored. Names A, B, C with damages {10, 20}
// and damage 5 give "Aが 10疲弊した、Bが 20疲弊した、Cが 5疲弊した！" after the head.
QString multiTargetMessage(const BattleActionModel &action)
{
    QStringList parts;
    parts.reserve(action.targetNames.size());
    for (qsizetype i = 0; i < action.targetNames.size(); ++i) {
        const qint64 amount = i < action.damages.size() ? action.damages.at(i) : action.damage;
        parts.append(action.targetNames.at(i) + u"が " + QString::number(amount) + u"疲弊した");
    }
    return actionHead(action) + parts.join(u"、"_s) + kExclamation;
}

}  // namespace

// --- Effects -------------------------------------------------------------------------------

BattleEffectModel BattleEffectModel::fromJson(const Json &object)
{
    BattleEffectModel effect;
    effect.id = reader::text(object, "id");
    effect.name = reader::text(object, "name");
    effect.element = normalizeElement(reader::text(object, "element"));
    effect.remainingTurns = reader::numberAsInteger(object, "remaining_turns");
    effect.remainingUses = reader::numberAsInteger(object, "remaining_uses");
    reader::numberAsInteger(object, "power");  // validated only
    return effect;
}

QString BattleEffectModel::displayName() const
{
    // Tested before the name, so a name sent for this kind is not shown. Paralysis below works the
    // other way round: its word only stands in for a missing name.
    if (id == u"damage_over_time")
        return u"毒"_s;
    if (!name.isEmpty())
        return name;
    if (id == u"paralysis")
        return u"マヒ"_s;
    // A kind without a name and without a word of its own shows its raw id.
    return id;
}

QString battleEffectLabel(const BattleEffectModel &effect)
{
    // Turns win over uses: 2 turns and 3 uses give "（2ターン）", 0 turns and 1 use give "（1回）". With
    // both at 0 or below the count stays empty and the label has no brackets.
    QString count;
    if (effect.remainingTurns >= 1)
        count = QString::number(effect.remainingTurns) + u"ターン";
    else if (effect.remainingUses >= 1)
        count = QString::number(effect.remainingUses) + u"回";
    if (count.isEmpty())
        return effect.displayName();
    return effect.displayName() + u"（" + count + u"）";
}

// --- Fighters ------------------------------------------------------------------------------

BattleParticipantModel BattleParticipantModel::fromJson(const Json &object)
{
    BattleParticipantModel participant;
    participant.playerId = reader::requiredText(object, "player_id");
    participant.displayName = reader::requiredText(object, "display_name");
    participant.currentCp = reader::integer(object, "current_cp");
    participant.maxCp = reader::integer(object, "max_cp");
    // Passing the member's own value as the fallback keeps the default in one place, the struct.
    participant.status = reader::text(object, "status", participant.status);
    participant.logicSetName = reader::text(object, "logic_set_name");
    participant.effects = reader::list<BattleEffectModel>(object, "effects");
    // Validated only ("next_action_at" is a time of the kind that never fails).
    reader::text(object, "current_action");
    reader::text(object, "logic_set_id");
    reader::integer(object, "logic_set_version");
    return participant;
}

BattleEnemyModel BattleEnemyModel::fromJson(const Json &object)
{
    BattleEnemyModel enemy;
    enemy.name = reader::requiredText(object, "name");
    enemy.effects = reader::list<BattleEffectModel>(object, "effects");
    // Validated only ("next_action_at" is a time of the kind that never fails).
    reader::requiredText(object, "enemy_id");
    // The enemy's CP is not kept here; BattleModel has its own enemyCp and enemyMaxCp, read from
    // the battle object.
    reader::integer(object, "current_cp");
    reader::integer(object, "max_cp");
    for (const char *key : {"status", "current_action", "image_id", "attack_element",
                            "defense_element", "logic_set_id", "logic_set_name"})
        reader::text(object, key);
    for (const char *key :
         {"display_scale", "display_depth", "display_offset_x", "display_offset_y", "display_aura"})
        reader::numberAsReal(object, key);
    reader::integer(object, "logic_set_version");
    return enemy;
}

// --- Actions -------------------------------------------------------------------------------

BattleActionModel BattleActionModel::fromJson(const Json &object)
{
    BattleActionModel action;
    action.battleId = reader::text(object, "battle_id");
    action.actorType = reader::text(object, "actor_type");
    action.actorId = reader::text(object, "actor_id");
    action.actorName = reader::text(object, "actor_name");
    action.actionId = reader::text(object, "action_id");
    action.actionName = reader::text(object, "action_name");
    action.message = reader::text(object, "message");
    action.targetType = reader::text(object, "target_type");
    action.targetId = reader::text(object, "target_id");
    action.targetName = reader::text(object, "target_name");
    // These three lists run in parallel by position, but their lengths are not compared here;
    // multiTargetMessage copes with missing amounts.
    action.targetIds = reader::textList(object, "target_ids");
    action.targetNames = reader::textList(object, "target_names");
    action.damages = numberList(object, "damages");
    action.element = normalizeElement(reader::text(object, "element"));
    action.damage = reader::integer(object, "damage");
    action.recovery = reader::integer(object, "recovery");
    action.selfFatigue = reader::integer(object, "self_fatigue");
    action.occurredAt = reader::lenientTimeOrEpoch(object, "occurred_at");
    reader::integer(object, "remaining_cp");  // validated only
    return action;
}

// Picks the first form that fits: server message, recovery, several targets, single target, then a
// bare "did it" sentence. Self-fatigue is added only to a composed sentence, so a server message
// is expected to mention it itself.
QString BattleActionModel::displayMessage() const
{
    // The server's own sentence stands alone.
    const QString trimmed = text::trim(message);
    // Trimming first makes a message of nothing but blanks count as missing, so a sentence is
    // still composed.
    if (!trimmed.isEmpty())
        return trimmed;

    QString sentence;
    if (recovery >= 1) {
        // Tested before several targets: healing reads as recovery of the single target.
        sentence =
            actionHead(*this) + targetName + u"のCPが" + QString::number(recovery) + u"回復した";
    } else if (!targetNames.isEmpty()) {
        // The list wins over the single target, even when it holds one name; `targetName` is then
        // not used.
        sentence = multiTargetMessage(*this);
    } else if (!targetName.isEmpty() || damage != 0) {
        // A name or a non-zero amount is enough, so a named target with damage 0 still reads "…
        // 0疲弊した！".
        sentence = actionHead(*this) + targetName + u"が " + QString::number(damage) + u"疲弊した"
                   + kExclamation;
    } else {
        sentence = actorName + u"が" + actionName + u"した";
    }

    if (selfFatigue >= 1) {
        // Damage sentences end with the mark and take the addition on the same line. The recovery
        // and bare sentences have no closing mark, so a line break separates them: "…のCPが30回復した",
        // then "…も 5疲弊した" on the next line.
        if (!sentence.endsWith(kExclamation))
            sentence += u'\n';
        sentence += actorName + u"も " + QString::number(selfFatigue) + u"疲弊した";
    }
    return sentence;
}

// --- Reward --------------------------------------------------------------------------------

BattleRewardItemModel BattleRewardItemModel::fromJson(const Json &object)
{
    // The values fill the struct by position, so they must follow the order of its members. Id and
    // name are both texts, and the compiler would not notice a swap.
    return {
        reader::text(object, "item_id"),
        reader::text(object, "name"),
        reader::integer(object, "quantity"),
    };
}

BattleRewardModel BattleRewardModel::fromJson(const Json &object)
{
    // Filled by position as well: experience and silver are both integers, so their order here
    // must match the struct.
    return {
        reader::integer(object, "experience"),
        reader::integer(object, {"silver", "gold"}),
        reader::list<BattleRewardItemModel>(object, "items"),
    };
}

// --- Battle --------------------------------------------------------------------------------

BattleModel BattleModel::fromJson(const Json &object)
{
    BattleModel battle;
    // These four texts must be present for the battle to be read; the other fields below have a
    // default to fall back on.
    battle.battleId = reader::requiredText(object, "battle_id");
    battle.subLocationId = reader::requiredText(object, "sub_location_id");
    battle.targetId = reader::requiredText(object, "target_id");
    battle.enemyName = reader::requiredText(object, "enemy_name");
    battle.enemyCp = reader::integer(object, "enemy_cp");
    battle.enemyMaxCp = reader::integer(object, "enemy_max_cp");
    // The struct's default goes in as the fallback, so a battle without this key lasts 300000 ms.
    // Status below and the display scale further down follow the same pattern.
    battle.maxDurationMs = reader::integer(object, "max_duration_ms", battle.maxDurationMs);
    battle.status = reader::text(object, "status", battle.status);
    battle.startedAt = reader::lenientTimeOrEpoch(object, "started_at");
    battle.lastActionAt = reader::lenientTimeOrEpoch(object, "last_action_at");
    battle.lastAction = reader::text(object, "last_action");
    battle.participants = reader::list<BattleParticipantModel>(object, "participants");
    battle.enemies = reader::list<BattleEnemyModel>(object, "enemies");
    battle.actionLog = reader::list<BattleActionModel>(object, "action_log");
    battle.enemyImageId = reader::text(object, "enemy_image_id");
    battle.enemyRarity = reader::text(object, "enemy_rarity");
    battle.enemyIsBoss = reader::flag(object, "enemy_is_boss");
    battle.enemyIsHuge = reader::flag(object, "enemy_is_huge");
    battle.battleBackgroundId = reader::text(object, "battle_background_id");
    // A missing scale has to stay at 1.0, the neutral factor, whereas the offsets have 0 as their
    // neutral value.
    battle.enemyDisplayScale =
        reader::numberAsReal(object, "enemy_display_scale", battle.enemyDisplayScale);
    battle.enemyDisplayDepth = reader::numberAsReal(object, "enemy_display_depth");
    battle.enemyDisplayOffsetX = reader::numberAsReal(object, "enemy_display_offset_x");
    battle.enemyDisplayOffsetY = reader::numberAsReal(object, "enemy_display_offset_y");
    battle.enemyDisplayAura = reader::numberAsReal(object, "enemy_display_aura");
    return battle;
}

// Copies the whole battle and leaves this one untouched. CP, participants, log and the
// `lastAction` text stay as they were, so only the status and the time move on. Qt's lists and
// strings share their data until changed, which keeps the copy cheap.
BattleModel BattleModel::copyWith(const QString &status, const QDateTime &lastActionAt) const
{
    BattleModel copy = *this;
    copy.status = status;
    copy.lastActionAt = lastActionAt;
    return copy;
}
