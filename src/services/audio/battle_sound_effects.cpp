/*
 * Chooses a sound for a battle action and hands it to an injected player, turning a failed future
 * into a normally finished one on the way. Sounds asked for while inactive or after disposal
 * return a finished future without reaching the player. A magic hit is the one case with two
 * sounds: its second waits in a timer map that the controller owns and that disposal empties.
 */
#include "services/audio/battle_sound_effects.h"

#include "core/timing/timer_source.h"
#include "services/audio/background_music.h"

using namespace Qt::StringLiterals;

namespace BattleSound {

QString assetPath(BattleSoundEffect effect)
{
    switch (effect) {
    case BattleSoundEffect::attack:
        return u"sound/effect-attack.mp3"_s;
    case BattleSoundEffect::spell:
        return u"sound/effect-spell.mp3"_s;
    case BattleSoundEffect::fanfare:
        return u"sound/effect-fanfare.mp3"_s;
    }
    return {};
}

QString toString(BattleSoundEffect effect)
{
    switch (effect) {
    case BattleSoundEffect::attack:
        return u"BattleSoundEffect.attack"_s;
    case BattleSoundEffect::spell:
        return u"BattleSoundEffect.spell"_s;
    case BattleSoundEffect::fanfare:
        return u"BattleSoundEffect.fanfare"_s;
    }
    return {};
}

}  // namespace BattleSound

std::optional<BattleSoundEffect> battleSoundEffectForAction(const QString &actionKind,
                                                            qint64 amount)
{
    if (actionKind == u"magic"_s)
        return BattleSoundEffect::spell;
    if (actionKind == u"basic_attack"_s || actionKind == u"skill"_s || amount >= 1)
        return BattleSoundEffect::attack;
    return std::nullopt;
}

namespace {

// The player's own futures may fail; the controller never does.
QFuture<void> quietly(QFuture<void> work, QObject *context)
{
    auto promise = startedPromise();
    whenFinished(work, context, [promise](bool) { promise->finish(); });
    return promise->future();
}

}  // namespace

BattleSoundEffectsController::BattleSoundEffectsController(
    std::unique_ptr<BattleSoundEffectsPlayer> player, TimerSource &timers, QObject *parent)
    : QObject(parent), m_player(std::move(player)), m_timers(timers)
{
}

BattleSoundEffectsController::~BattleSoundEffectsController() = default;

QFuture<void> BattleSoundEffectsController::prepare(bool refresh)
{
    if (m_disposed)
        return finishedFuture();
    return quietly(m_player->prepare(refresh), this);
}

QFuture<void> BattleSoundEffectsController::play(BattleSoundEffect effect)
{
    if (m_disposed || !m_active)
        return finishedFuture();
    return quietly(m_player->playAsset(BattleSound::assetPath(effect)), this);
}

QFuture<void> BattleSoundEffectsController::playAction(const QString &actionKind, qint64 amount)
{
    const std::optional<BattleSoundEffect> effect = battleSoundEffectForAction(actionKind, amount);
    if (!effect)
        return finishedFuture();
    // Magic that does nothing gets the spell alone: ("magic", 0) plays one sound, while ("magic",
    // 12) goes on to play the spell now and the attack 500 ms later. The future returned for the
    // pair follows the attack only.
    if (actionKind != u"magic"_s || amount <= 0)
        return play(*effect);
    play(BattleSoundEffect::spell);
    auto promise = startedPromise();
    const quint64 id = m_nextTimer++;
    m_pendingTimers[id] = m_timers.start(kSpellToAttackDelay, [this, promise, id] {
        // Erasing the entry destroys the timer whose callback is running here, so the erase waits
        // for a later turn of the event loop.
        QMetaObject::invokeMethod(
            this, [this, id] { m_pendingTimers.erase(id); }, Qt::QueuedConnection);
        // play() checks the flags again at this moment, so an attack that falls due while inactive
        // is skipped and its future still finishes.
        whenFinished(play(BattleSoundEffect::attack), this, [promise](bool) { promise->finish(); });
    });
    return promise->future();
}

QFuture<void> BattleSoundEffectsController::playVictory()
{
    return play(BattleSoundEffect::fanfare);
}

QFuture<void> BattleSoundEffectsController::playDamageTaken()
{
    return play(BattleSoundEffect::attack);
}

QFuture<void> BattleSoundEffectsController::setVolume(double volume)
{
    // Normalizing first keeps the comparison below sound: a NaN becomes 0.5, whereas NaN itself
    // never equals the stored volume.
    const double normalized = normalizedAudioVolume(volume);
    if (m_disposed || normalized == m_volume)
        return finishedFuture();
    m_volume = normalized;
    return quietly(m_player->setVolume(m_volume), this);
}

QFuture<void> BattleSoundEffectsController::setActive(bool active)
{
    if (m_disposed || active == m_active)
        return finishedFuture();
    m_active = active;
    return active ? prepare() : quietly(m_player->stopAll(), this);
}

QFuture<void> BattleSoundEffectsController::dispose()
{
    if (m_disposed)
        return finishedFuture();
    // Set before the timers are dropped, so that play() and prepare() refuse from here on.
    m_disposed = true;
    m_pendingTimers.clear();
    return quietly(m_player->dispose(), this);
}
