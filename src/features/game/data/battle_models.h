#pragma once

// What the server says about a battle: its state with participants, enemies and action log,
// the effects on a fighter and the reward of a won battle; and the two battle texts that the
// client composes itself (the sentence of an action and the badge label of an effect).
//
// Times of these records never fail: a text that does not parse, and any value that is not a
// text, read as the epoch.

#include "features/game/data/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// An effect on a fighter, such as "damage_over_time" (poison) or "paralysis".
struct BattleEffectModel
{
    QString id;                                // the effect kind
    QString name;                              // the server's display name
    QString element = QStringLiteral("none");  // normalised
    qint64 remainingTurns = 0;
    qint64 remainingUses = 0;

    static BattleEffectModel fromJson(const Json &object);

    // "毒" for poison whatever its name; else the name; else "マヒ" for paralysis; else the id.
    QString displayName() const;
};

// The badge of an effect: the display name, followed by the turns left ("（2ターン）") or,
// when no turn is left, the uses left ("（1回）").
QString battleEffectLabel(const BattleEffectModel &effect);

// A player in the battle.
struct BattleParticipantModel
{
    QString playerId;
    QString displayName;
    qint64 currentCp = 0;
    qint64 maxCp = 0;
    QString status = QStringLiteral("active");  // "defeated" once beaten
    QString logicSetName;
    QList<BattleEffectModel> effects;

    static BattleParticipantModel fromJson(const Json &object);
};

// An enemy; only its name and effects are kept, its other keys are validated ("enemy_id"
// is required).
struct BattleEnemyModel
{
    QString name;
    QList<BattleEffectModel> effects;

    static BattleEnemyModel fromJson(const Json &object);
};

// One entry of the action log.
struct BattleActionModel
{
    QString battleId;
    QString actorType;  // "character" (a player) or "monster"
    QString actorId;
    QString actorName;
    QString actionId;  // empty for a server narration
    QString actionName;
    QString message;  // the server's own sentence
    QString targetType;
    QString targetId;
    QString targetName;
    QStringList targetIds;
    QStringList targetNames;
    QList<qint64> damages;                     // per target, by position
    QString element = QStringLiteral("none");  // normalised
    qint64 damage = 0;  // to the single target, and to targets without their own entry
    qint64 recovery = 0;
    qint64 selfFatigue = 0;  // damage the actor did to itself
    QDateTime occurredAt = reader::epoch();

    static BattleActionModel fromJson(const Json &object);

    // The sentence of the action for the battle log: the server's message when it has one,
    // else a sentence composed from the fields, with the actor's self-fatigue after it.
    QString displayMessage() const;
};

// The reward of a won battle.
struct BattleRewardItemModel
{
    QString itemId;
    QString name;
    qint64 quantity = 0;

    static BattleRewardItemModel fromJson(const Json &object);
};

struct BattleRewardModel
{
    qint64 experience = 0;
    // The one money amount, always silver: read from "silver", or from "gold" only when
    // "silver" is missing.
    qint64 silver = 0;
    QList<BattleRewardItemModel> items;

    static BattleRewardModel fromJson(const Json &object);
};

struct BattleModel
{
    QString battleId;
    QString subLocationId;
    QString targetId;  // the target of the location that the battle is fought against
    QString enemyName;
    qint64 enemyCp = 0;
    qint64 enemyMaxCp = 0;
    qint64 maxDurationMs = 300000;  // five minutes
    // The client acts on "active" and "victory" and sets "defeated" or "left" itself.
    QString status = QStringLiteral("active");
    QDateTime startedAt = reader::epoch();
    QDateTime lastActionAt = reader::epoch();
    QString lastAction;  // the server's text of the latest action
    QList<BattleParticipantModel> participants;
    QList<BattleEnemyModel> enemies;
    QList<BattleActionModel> actionLog;  // oldest first
    QString enemyImageId;
    QString enemyRarity;
    bool enemyIsBoss = false;
    bool enemyIsHuge = false;
    QString battleBackgroundId;
    double enemyDisplayScale = 1.0;
    double enemyDisplayDepth = 0.0;
    double enemyDisplayOffsetX = 0.0;
    double enemyDisplayOffsetY = 0.0;
    double enemyDisplayAura = 0.0;

    static BattleModel fromJson(const Json &object);

    // This battle with its status and latest action time replaced.
    BattleModel copyWith(const QString &status, const QDateTime &lastActionAt) const;
};
