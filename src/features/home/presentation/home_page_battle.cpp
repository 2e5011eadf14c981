// The battle presentation: the action effect, the hit life cycle, flashes, shakes, sounds, the
// battle clock and the death flash.
//
// A hit on the monster goes through: none -> pending (remembered, the enemy's CP held) ->
// landing (the held CP released, the monster shaking) -> none (the shake ended, the battle
// changed, or a newer hit replaced it). While a hit is pending or landing, or log lines of
// damage are held back, the battle is presented as "active" whatever the server says, so
// the windows, the music and the fanfare follow what the player has seen.

#include "features/game/presentation/haptics.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/page_theme.h"
#include "services/audio/battle_sound_effects.h"
#include "toolkit/cover.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace home {

namespace {

namespace b = theme::home::battle;
namespace p = theme::home::page;

constexpr QStringView kActive = u"active";
constexpr QStringView kVictory = u"victory";
constexpr QStringView kMonster = u"monster";
constexpr QStringView kCharacter = u"character";
constexpr QStringView kMagic = u"magic";
constexpr QStringView kBasicAttack = u"basic_attack";
constexpr QStringView kSkill = u"skill";

bool isMagic(const BattleActionModel &action)
{
    return action.actionId == kMagic;
}

// Damage to the monster by anyone but the monster.
bool hitsEnemy(const BattleActionModel &action)
{
    return action.actorType != kMonster && action.targetType == kMonster && action.damage >= 1;
}

bool animating(const toolkit::Animator *controller)
{
    return controller != nullptr && controller->isAnimating();
}

const QList<ShakeStep> &monsterShakeSequence()
{
    static const QList<ShakeStep> sequence = battleShakeSequence(kMonsterShakeAmplitude);
    return sequence;
}

const QList<ShakeStep> &screenShakeSequence()
{
    static const QList<ShakeStep> sequence = battleShakeSequence(kScreenShakeAmplitude);
    return sequence;
}

// A colour over the whole page whose opacity follows an animation; repainted on its ticks.
class FlashOverlay : public QWidget
{
public:
    // `colour` gives the colour at the controller's value, or none to draw nothing.
    FlashOverlay(toolkit::Animator *controller, std::function<std::optional<QColor>(qreal)> colour,
                 QWidget *parent)
        : QWidget(parent), m_controller(controller), m_colour(std::move(colour))
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setVisible(false);
        QObject::connect(controller, &toolkit::Animator::valueChanged, this, [this] {
            if (isVisible()) {
                update();
            }
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_controller == nullptr) {
            return;
        }
        const std::optional<QColor> colour = m_colour(m_controller->value());
        if (colour && colour->alpha() > 0) {
            QPainter(this).fillRect(rect(), *colour);
        }
    }

private:
    QPointer<toolkit::Animator> m_controller;
    std::function<std::optional<QColor>(qreal)> m_colour;
};

// The element flash lets every press through to the screen under it.
class BattleFlashOverlay final : public FlashOverlay
{
public:
    using FlashOverlay::FlashOverlay;
};

// The death flash takes every press, wheel turn and key while it runs: the player is being
// moved out of the battle.
class DeathFlashOverlay final : public FlashOverlay
{
public:
    using FlashOverlay::FlashOverlay;

protected:
    bool event(QEvent *event) override
    {
        return toolkit::absorbsInput(event,
                                     toolkit::AbsorbedInput::pointer | toolkit::AbsorbedInput::keys)
               || FlashOverlay::event(event);
    }

    void showEvent(QShowEvent *event) override
    {
        FlashOverlay::showEvent(event);
        // Keys meant for the screen under it go nowhere while the flash runs; a dialog open
        // over the screen keeps its focus.
        QWidget *focused = QApplication::focusWidget();
        if (focused == nullptr
            || (parentWidget() != nullptr && parentWidget()->isAncestorOf(focused))) {
            setFocus(Qt::OtherFocusReason);
        }
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The action effect and the hit life cycle
// ---------------------------------------------------------------------------------------------

void HomePageState::syncBattleActionEffect()
{
    const GameClient &client = *m_client;
    const std::optional<BattleModel> &battle = client.battle();
    const std::optional<QString> battleId =
        battle ? std::optional<QString>(battle->battleId) : std::nullopt;
    // 1. Held log lines belong to one battle.
    if (m_heldBattleLogBattleId != battleId) {
        m_heldBattleLogBattleId = battleId;
        if (!m_heldBattleLogKeys.isEmpty()) {
            m_heldBattleLogKeys.clear();
            requestRebuild();
        }
    }
    // 2. A hit of another battle never lands.
    if ((m_pendingEnemyHitBattleId || m_pendingEnemyHitSequence)
        && m_pendingEnemyHitBattleId != battleId) {
        clearPendingBattleEnemyHit();
        requestRebuild();
    }
    // 3.-5. Something new may have arrived; a final hit may come with the victory itself.
    const qint64 actionCounter = client.battleActionCounter();
    const qint64 completedCounter = client.battleCompletedCounter();
    const std::optional<BattleActionModel> &action = client.lastBattleAction();
    const std::optional<QString> key = battleActionKey(action);
    const bool lateFinalHit = battle && battle->status == kVictory
                              && key != m_lastEffectBattleActionKey && action
                              && action->targetType == kMonster && action->damage >= 1;
    if (actionCounter == m_lastEffectBattleActionCounter
        && completedCounter == m_lastEffectBattleCompletedCounter && !lateFinalHit) {
        return;
    }
    m_lastEffectBattleActionCounter = actionCounter;
    m_lastEffectBattleCompletedCounter = completedCounter;
    if (key == m_lastEffectBattleActionKey) {
        return;
    }
    // 6. A new action: it names the next hit.
    m_lastEffectBattleActionKey = key;
    const qint64 sequence = ++m_battleHitSequence;
    if (!action) {
        return;
    }
    requestRebuild();
    // 7. Its log line waits until its damage has been shown.
    if (battle && action->battleId == battle->battleId
        && (hitsEnemy(*action) || isBattleDamageTakenByPlayer(*action))
        && !m_heldBattleLogKeys.contains(*key)) {
        m_heldBattleLogKeys.append(*key);
    }
    // 8. The monster's actions draw no effect, and do not cut short the effect of a hit on
    // the monster that has not landed yet.
    if (action->actorType == kMonster) {
        if (battle && isBattleEnemyHitPending(*battle)
            && animating(m_battleActionEffectController)) {
            return;
        }
        m_battleActionEffectController->stop();
        m_battleActionVisual.reset();
        return;
    }
    // 9. A hit on the monster lands later; a spell's after its impact delay.
    if (battle && action->targetType == kMonster && action->damage >= 1) {
        rememberBattleEnemyHit(*action, *battle, sequence);
        if (isMagic(*action)) {
            shakeBattleMonsterAfterMagicImpactDelay(battle->battleId, sequence);
        }
    }
    if (std::optional<BattleActionVisual> visual = battleActionVisualFor(*action)) {
        m_battleActionVisual = visual;
        m_battleActionEffectController->setDuration(isMagic(*action) ? b::kMagicEffectMs
                                                                     : p::kBattleActionEffectMs);
        m_battleActionEffectController->forward(0.0);
    }
}

void HomePageState::rememberBattleEnemyHit(const BattleActionModel &action,
                                           const BattleModel &battle, qint64 sequence)
{
    // A newer hit replaces an older pending one, which then never lands.
    m_heldEnemyCpBattleId = battle.battleId;
    m_heldEnemyCp = battle.enemyCp;
    m_pendingEnemyHitBattleId = battle.battleId;
    m_pendingEnemyHitSequence = sequence;
    m_pendingEnemyHitIsMagic = isMagic(action);
}

void HomePageState::shakeBattleMonsterAfterMagicImpactDelay(const QString &battleId,
                                                            qint64 sequence)
{
    // Not cancelled: a landing that is no longer the pending hit is discarded.
    m_ticker.startTimer(b::kMagicImpactDelayMs, this,
                        [this, battleId, sequence] { completeBattleEnemyHit(battleId, sequence); });
}

void HomePageState::completeBattleEnemyHit(const QString &battleId, qint64 sequence)
{
    if (!m_mounted || m_client == nullptr || m_pendingEnemyHitBattleId != battleId
        || m_pendingEnemyHitSequence != sequence) {
        return;
    }
    const std::optional<BattleModel> &battle = m_client->battle();
    if (battle && battle->battleId == battleId) {
        // The status window shows the live enemy CP from now on, and the monster shakes.
        m_heldEnemyCpBattleId.reset();
        m_heldEnemyCp.reset();
        m_monsterShakeBattleId = battleId;
        m_monsterShakeSequence = sequence;
        battleMonsterShakeController()->forward(0.0);
    } else {
        clearPendingBattleEnemyHit();
    }
    requestRebuild();
}

void HomePageState::clearPendingBattleEnemyHit()
{
    m_heldEnemyCpBattleId.reset();
    m_heldEnemyCp.reset();
    m_pendingEnemyHitBattleId.reset();
    m_pendingEnemyHitSequence.reset();
    m_pendingEnemyHitIsMagic = false;
    m_monsterShakeBattleId.reset();
    m_monsterShakeSequence.reset();
}

void HomePageState::handleBattleActionEffectStatus(toolkit::Animator::Status status)
{
    if (status != toolkit::Animator::Status::Completed || !m_mounted || m_client == nullptr) {
        return;
    }
    // A hit lands at the end of its effect; a spell's lands after its own delay.
    if (m_pendingEnemyHitBattleId && m_pendingEnemyHitSequence && !m_pendingEnemyHitIsMagic) {
        completeBattleEnemyHit(*m_pendingEnemyHitBattleId, *m_pendingEnemyHitSequence);
    }
    m_battleActionVisual.reset();
    requestRebuild();
    syncBattlePresentationAfterAnimation();
}

void HomePageState::handleBattleMonsterShakeStatus(toolkit::Animator::Status status)
{
    if (status != toolkit::Animator::Status::Completed || !m_mounted || m_client == nullptr
        || !m_monsterShakeBattleId || !m_monsterShakeSequence) {
        return;
    }
    // A newer hit that is pending keeps the presentation going.
    if (m_pendingEnemyHitBattleId != m_monsterShakeBattleId
        || m_pendingEnemyHitSequence != m_monsterShakeSequence) {
        return;
    }
    clearPendingBattleEnemyHit();
    requestRebuild();
    syncBattlePresentationAfterAnimation();
}

void HomePageState::syncBattlePresentationAfterAnimation()
{
    // 1. The held log lines go once no hit is pending and nothing of the battle moves.
    const std::optional<BattleModel> &battle = m_client->battle();
    if (battle && hasPendingBattleDamageLogs(*battle) && !isBattleEnemyHitPending(*battle)
        && !animating(m_battleActionEffectController) && !animating(m_battleMonsterShakeController)
        && !animating(m_battleScreenShakeController) && !animating(m_battleFlashController)) {
        m_heldBattleLogKeys.clear();
        requestRebuild();
    }
    // 2. The presentation status may just have left "active".
    syncBattleMusicPresentation();
    syncBattleDurationTimer();
    syncSceneTransition();
    syncBattleSoundEffects();
}

// ---------------------------------------------------------------------------------------------
// Music and the battle clock
// ---------------------------------------------------------------------------------------------

void HomePageState::syncBattleMusicPresentation()
{
    const std::optional<BattleModel> &battle = m_client->battle();
    std::optional<QString> presented;
    if (battle && isBattleScene() && battlePresentationStatus(*battle) == kActive) {
        presented = battle->battleId;
    }
    // Every run reports; the receiver ignores repeats.
    if (const auto &changed = m_page.params().battlePresentationChanged) {
        changed(presented);
    }
}

bool HomePageState::battleClockWanted() const
{
    if (m_client == nullptr) {
        return false;
    }
    const std::optional<BattleModel> &battle = m_client->battle();
    return battle && battlePresentationStatus(*battle) == kActive && isBattleScene();
}

void HomePageState::syncBattleDurationTimer()
{
    if (!battleClockWanted()) {
        stopBattleDurationTimer();
        return;
    }
    if (m_battleDurationTimer) {
        return;
    }
    m_battleDurationTimer = std::make_unique<toolkit::OneShotTimer>(m_ticker);
    m_battleDurationStartMs = m_ticker.now();
    m_battleDurationTicks = 0;
    scheduleBattleDurationTick();
}

void HomePageState::scheduleBattleDurationTick()
{
    const qint64 due = m_battleDurationStartMs + (m_battleDurationTicks + 1) * b::kBattleClockMs;
    m_battleDurationTimer->start(qMax<qint64>(0, due - m_ticker.now()), this, [this] {
        ++m_battleDurationTicks;
        if (!m_mounted || !battleClockWanted()) {
            stopBattleDurationTimer();
            return;
        }
        // Nothing changes but the time: the elapsed battle time advances by a second.
        requestRebuild();
        scheduleBattleDurationTick();
    });
}

void HomePageState::stopBattleDurationTimer()
{
    m_battleDurationTimer.reset();
}

// ---------------------------------------------------------------------------------------------
// Flash, haptics and screen shake
// ---------------------------------------------------------------------------------------------

void HomePageState::syncBattleFlash()
{
    const std::optional<BattleActionModel> &action = m_client->lastBattleAction();
    const std::optional<QString> key = battleActionKey(action);
    if (!key || key == m_lastFlashedBattleActionKey) {
        return;
    }
    m_lastFlashedBattleActionKey = key;
    // Every newly seen action pulses, the monster's included.
    if (!action->actionId.isEmpty()) {
        emitStrongHaptic();
    }
    if (isBattleDamageTakenByPlayer(*action)) {
        battleScreenShakeController()->forward(0.0);
    }
    if (std::optional<QColor> colour = battleFlashColorForAction(*action)) {
        flashScreen(*colour);
    }
}

void HomePageState::flashScreen(const QColor &color)
{
    m_battleFlashColor = color;
    m_battleFlashController->forward(0.0);
    requestRebuild();
    layoutBody();
}

void HomePageState::handleBattleFlashStatus(toolkit::Animator::Status status)
{
    if (status != toolkit::Animator::Status::Completed || !m_mounted || m_client == nullptr) {
        return;
    }
    m_battleFlashColor.reset();
    requestRebuild();
    layoutBody();
    syncBattlePresentationAfterAnimation();
}

void HomePageState::handleBattleScreenShakeStatus(toolkit::Animator::Status status)
{
    if (status != toolkit::Animator::Status::Completed || !m_mounted || m_client == nullptr) {
        return;
    }
    if (m_chestTrapShakeActive) {
        m_chestTrapShakeActive = false;
        requestRebuild();
    }
    syncBattlePresentationAfterAnimation();
}

bool HomePageState::isBattleDamageTakenByPlayer(const BattleActionModel &action) const
{
    if (m_client == nullptr || !m_client->character()) {
        return false;
    }
    const QString &player = m_client->character()->playerId;
    if (player.isEmpty() || action.targetType != kCharacter) {
        return false;
    }
    if (action.targetId == player && action.damage > 0) {
        return true;
    }
    const qsizetype index = action.targetIds.indexOf(player);
    return index >= 0 && index < action.damages.size() && action.damages.at(index) >= 1;
}

std::optional<QColor> HomePageState::battleFlashColorForAction(
    const BattleActionModel &action) const
{
    if (m_client == nullptr || !m_client->character()
        || m_client->character()->playerId.isEmpty()) {
        return std::nullopt;
    }
    const QString &player = m_client->character()->playerId;
    const bool ownAttack =
        action.actorType == kCharacter && action.actorId == player
        && (action.actionId == kBasicAttack || action.actionId == kSkill || isMagic(action));
    if (ownAttack || isBattleDamageTakenByPlayer(action)) {
        return battleElementColor(action.element);
    }
    return std::nullopt;
}

QPointF HomePageState::screenShakeOffset() const
{
    if (m_battleScreenShakeController == nullptr) {
        return QPointF();
    }
    return battleShakeOffset(screenShakeSequence(), m_battleScreenShakeController->value());
}

QPointF HomePageState::monsterShakeOffset() const
{
    if (m_battleMonsterShakeController == nullptr) {
        return QPointF();
    }
    return battleShakeOffset(monsterShakeSequence(), m_battleMonsterShakeController->value());
}

// ---------------------------------------------------------------------------------------------
// Sounds
// ---------------------------------------------------------------------------------------------

void HomePageState::syncBattleSoundEffects()
{
    // 1. The sound of a new action, once per action.
    const qint64 counter = m_client->battleActionCounter();
    if (counter != m_lastSoundBattleActionCounter) {
        m_lastSoundBattleActionCounter = counter;
        const std::optional<BattleActionModel> &action = m_client->lastBattleAction();
        const std::optional<QString> key = battleActionKey(action);
        if (action && key != m_lastSoundedBattleActionKey) {
            m_lastSoundedBattleActionKey = key;
            if (m_battleSoundEffectsController != nullptr) {
                m_battleSoundEffectsController->playAction(action->actionId, action->damage);
            }
        }
    }
    // 2. The fanfare, once per battle, when the victory is presented.
    const std::optional<QString> victory = battleVictorySoundKey(m_client->battle());
    if (victory && victory != m_lastVictorySoundKey) {
        m_lastVictorySoundKey = victory;
        if (m_battleSoundEffectsController != nullptr) {
            m_battleSoundEffectsController->playVictory();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The death flash
// ---------------------------------------------------------------------------------------------

void HomePageState::syncDeathFlash()
{
    if (!m_client->pendingDefeat() || m_deathFlashActive) {
        return;
    }
    m_deathFlashActive = true;
    m_deathFlashCycles = 0;
    m_deathFlashController->forward(0.0);
    requestRebuild();
    layoutBody();
}

void HomePageState::handleDeathFlashStatus(toolkit::Animator::Status status)
{
    if (!m_mounted || m_client == nullptr || !m_deathFlashActive) {
        return;
    }
    if (status == toolkit::Animator::Status::Completed) {
        ++m_deathFlashCycles;
        m_deathFlashController->reverse();
        return;
    }
    if (status != toolkit::Animator::Status::Dismissed) {
        return;
    }
    if (m_deathFlashCycles < b::kDeathFlashPulses) {
        m_deathFlashController->forward(0.0);
        return;
    }
    m_deathFlashActive = false;
    requestRebuild();
    layoutBody();
    // Applies the held defeat as the leave of the sub-location; notifies at once.
    m_client->completeDefeatTransition();
}

// ---------------------------------------------------------------------------------------------
// The overlays
// ---------------------------------------------------------------------------------------------

QWidget *HomePageState::buildBattleFlashOverlay(QWidget *parent)
{
    auto *overlay = new BattleFlashOverlay(
        m_battleFlashController,
        [this](qreal t) -> std::optional<QColor> {
            if (!m_battleFlashColor) {
                return std::nullopt;
            }
            QColor colour = *m_battleFlashColor;
            colour.setAlphaF(colour.alphaF() * (1.0 - t) * b::kFlashOpacity);
            return colour;
        },
        parent);
    overlay->setObjectName(QStringLiteral("battle-flash-overlay"));
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    return overlay;
}

QWidget *HomePageState::buildDeathFlashOverlay(QWidget *parent)
{
    auto *overlay = new DeathFlashOverlay(
        m_deathFlashController,
        [](qreal t) -> std::optional<QColor> {
            QColor colour = QColor::fromRgba(b::kDeathFlashColor);
            colour.setAlphaF(t * b::kDeathFlashOpacity);
            return colour;
        },
        parent);
    overlay->setObjectName(QStringLiteral("death-flash-overlay"));
    toolkit::setCoversBeneath(overlay);
    return overlay;
}

// ---------------------------------------------------------------------------------------------
// Page-local changes
// ---------------------------------------------------------------------------------------------

void HomePageState::requestRebuild()
{
    ++m_presentationRevision;
    if (m_refresh) {
        m_refresh->markDirty();
    }
}

}  // namespace home
