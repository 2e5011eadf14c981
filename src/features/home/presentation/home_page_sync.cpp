// The reaction of the game screen to every change of the session: the steps in their fixed
// order, connection tracking, the message toast, and the scene transition with the keys and
// predicates it reads.

#include "features/home/presentation/home_page_state.h"

#include "features/home/presentation/home_page.h"

namespace home {

void HomePageState::runStep(QStringView name, void (HomePageState::*step)())
{
    if (m_stepObserver) {
        m_stepObserver(name);
    }
    (this->*step)();
}

void HomePageState::onClientChanged()
{
    if (m_disposed) {
        return;
    }
    runStep(u"syncBattleActionEffect", &HomePageState::syncBattleActionEffect);
    runStep(u"syncBattleMusicPresentation", &HomePageState::syncBattleMusicPresentation);
    runStep(u"syncBattleDurationTimer", &HomePageState::syncBattleDurationTimer);
    runStep(u"syncSceneTransition", &HomePageState::syncSceneTransition);
    runStep(u"syncSceneMessageState", &HomePageState::syncSceneMessageState);
    runStep(u"scheduleBazaarProceedsDialog", &HomePageState::scheduleBazaarProceedsDialog);
    runStep(u"maybeReturnToQuestBoardAfterAccept",
            &HomePageState::maybeReturnToQuestBoardAfterAccept);
    runStep(u"syncBattleFlash", &HomePageState::syncBattleFlash);
    runStep(u"syncBattleSoundEffects", &HomePageState::syncBattleSoundEffects);
    runStep(u"syncChestTrapFeedback", &HomePageState::syncChestTrapFeedback);
    runStep(u"syncNonCombatAbilityFeedback", &HomePageState::syncNonCombatAbilityFeedback);
    runStep(u"syncDeathFlash", &HomePageState::syncDeathFlash);
    runStep(u"trackConnection", &HomePageState::trackConnection);
    runStep(u"handleMessage", &HomePageState::handleMessage);
    runStep(u"maybeShowStartupAnnouncementToast",
            &HomePageState::maybeShowStartupAnnouncementToast);
    if (m_mounted) {
        if (m_stepObserver) {
            m_stepObserver(u"requestRebuild");
        }
        m_refresh->markDirty();
    }
}

void HomePageState::trackConnection()
{
    if (m_client->connectionStatus() != ConnectionStatus::connected) {
        m_wasConnected = false;
        return;
    }
    if (!m_wasConnected) {
        m_wasConnected = true;
        // Reports and inquiries are reloaded on every connection and reconnection.
        refreshMessageNotifications();
    }
}

void HomePageState::handleMessage()
{
    const qint64 counter = m_client->messageCounter();
    if (counter == m_lastShownMessageCounter) {
        return;
    }
    m_lastShownMessageCounter = counter;
    const std::optional<QString> &message = m_client->lastError();
    const GameMessageSeverity severity = m_client->messageSeverity();
    // No message, or the chest's own status line (the chest dialog shows it): clear.
    if (!message || message->isEmpty() || message == m_client->chestResult()) {
        m_deferredMessage.reset();
        m_deferredMessageSeverity.reset();
        clearClientToast();
        return;
    }
    if (!m_mounted) {
        return;
    }
    if (m_isLocationTravelling) {
        // Only the newest is kept; the end of the travel shows it.
        m_deferredMessage = *message;
        m_deferredMessageSeverity = severity;
        return;
    }
    showClientToast(*message, severity);
}

// ---------------------------------------------------------------------------------------------
// Scene transition
// ---------------------------------------------------------------------------------------------

QString HomePageState::currentSceneTransitionKey() const
{
    const GameClient &client = *m_client;
    const QString location = client.location() ? client.location()->id : QString();
    const QString subLocation = client.subLocation() ? client.subLocation()->id : QString();
    const QString battleId = client.battle() ? client.battle()->battleId : QString();
    const QString status = client.battle() ? battlePresentationStatus(*client.battle()) : QString();
    return QStringList{location, subLocation, battleId, status}.join(u'|');
}

void HomePageState::syncSceneTransition()
{
    const QString next = currentSceneTransitionKey();
    if (next == m_lastSceneTransitionKey) {
        return;
    }
    const QString previous = std::exchange(m_lastSceneTransitionKey, next);
    if (isSubLocationExitTransition(previous, next) || isSameBattleTransition(previous, next)) {
        m_sceneTransitionController->stop();
        m_sceneTransitionController->setValue(0.0);
        return;
    }
    m_sceneTransitionController->setValue(1.0);
    m_sceneTransitionController->reverse(1.0);
}

bool HomePageState::isSubLocationExitTransition(const QString &previous, const QString &next)
{
    const QStringList before = previous.split(u'|');
    const QStringList after = next.split(u'|');
    if (before.size() != 4 || after.size() != 4) {
        return false;
    }
    return before.at(0) == after.at(0) && !before.at(1).isEmpty() && after.at(1).isEmpty()
           && after.at(2).isEmpty() && after.at(3).isEmpty();
}

bool HomePageState::isSameBattleTransition(const QString &previous, const QString &next)
{
    const QStringList before = previous.split(u'|');
    const QStringList after = next.split(u'|');
    if (before.size() != 4 || after.size() != 4) {
        return false;
    }
    return before.at(0) == after.at(0) && !before.at(2).isEmpty() && before.at(2) == after.at(2);
}

// ---------------------------------------------------------------------------------------------
// Battle keys and scene predicates
// ---------------------------------------------------------------------------------------------

std::optional<QString> HomePageState::battleActionKey(
    const std::optional<BattleActionModel> &action)
{
    if (!action) {
        return std::nullopt;
    }
    const qint64 micros = action->occurredAt.toMSecsSinceEpoch() * 1000;
    return QStringList{action->battleId,
                       action->actorType,
                       action->actorId,
                       action->actionId,
                       action->targetType,
                       action->targetId,
                       QString::number(action->damage),
                       action->element,
                       QString::number(micros)}
        .join(u'|');
}

std::optional<QString> HomePageState::battleVictorySoundKey(
    const std::optional<BattleModel> &battle) const
{
    if (!battle || battlePresentationStatus(*battle) != u"victory") {
        return std::nullopt;
    }
    return battle->battleId + u'|' + battle->status;
}

QString HomePageState::battlePresentationStatus(const BattleModel &battle) const
{
    const QString active = QStringLiteral("active");
    if (battle.status == active) {
        return active;
    }
    const bool effectRunning = m_battleActionVisual.has_value()
                               && m_battleActionEffectController != nullptr
                               && m_battleActionEffectController->isAnimating();
    const bool monsterShaking = m_monsterShakeBattleId == battle.battleId
                                && m_battleMonsterShakeController != nullptr
                                && m_battleMonsterShakeController->isAnimating();
    if ((battle.status == u"victory" && battle.enemyCp > 0) || isBattleEnemyHitPending(battle)
        || effectRunning || monsterShaking || hasPendingBattleDamageLogs(battle)) {
        return active;
    }
    return battle.status;
}

bool HomePageState::isBattleEnemyHitPending(const BattleModel &battle) const
{
    return m_pendingEnemyHitBattleId == battle.battleId && m_pendingEnemyHitSequence.has_value();
}

bool HomePageState::hasPendingBattleDamageLogs(const BattleModel &battle) const
{
    return m_heldBattleLogBattleId == battle.battleId && !m_heldBattleLogKeys.isEmpty();
}

bool HomePageState::isBattleScene() const
{
    if (m_client == nullptr || !m_client->battle()) {
        return false;
    }
    const BattleModel &battle = *m_client->battle();
    return (m_client->subLocation() && m_client->subLocation()->activityType == u"battle")
           || isBattleEnemyHitPending(battle) || hasPendingBattleDamageLogs(battle);
}

bool HomePageState::isBattleDisplayScene() const
{
    return m_client != nullptr && m_client->battle().has_value();
}

}  // namespace home
