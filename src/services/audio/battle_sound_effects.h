#pragma once

// Battle sound effects: an attack, a spell and a victory fanfare, each kept ready in a small
// pool of prepared players so that it starts at once and may overlap itself.

#include "core/timing/step_chain.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

class OneShotTimer;
class TimerSource;

enum class BattleSoundEffect
{
    attack,
    spell,
    fanfare
};

namespace BattleSound {
// The audio path relative to "assets/" ("sound/effect-attack.mp3").
QString assetPath(BattleSoundEffect effect);
// "BattleSoundEffect.attack".
QString toString(BattleSoundEffect effect);
}  // namespace BattleSound

// "magic" gives the spell; "basic_attack" and "skill" the attack; any other kind the attack
// when the amount is at least 1, and nothing otherwise.
std::optional<BattleSoundEffect> battleSoundEffectForAction(const QString &actionKind,
                                                            qint64 amount);

// What the controller plays through; each operation finishes when done, or fails.
class BattleSoundEffectsPlayer
{
public:
    virtual ~BattleSoundEffectsPlayer() = default;

    // Makes the pools (with `refresh`, makes them anew from the current sources).
    virtual QFuture<void> prepare(bool refresh) = 0;
    virtual QFuture<void> playAsset(const QString &path) = 0;
    virtual QFuture<void> setVolume(double volume) = 0;
    // Stops every sound and releases every pool.
    virtual QFuture<void> stopAll() = 0;
    virtual QFuture<void> dispose() = 0;
};

// The effects the rest of the client plays. Nothing fails or reports.
class BattleSoundEffectsController : public QObject
{
public:
    // The spell of a magic action that hits is followed by the attack after this long.
    static constexpr std::chrono::milliseconds kSpellToAttackDelay{500};

    BattleSoundEffectsController(std::unique_ptr<BattleSoundEffectsPlayer> player,
                                 TimerSource &timers, QObject *parent = nullptr);
    ~BattleSoundEffectsController() override;

    QFuture<void> prepare(bool refresh = false);
    QFuture<void> play(BattleSoundEffect effect);
    QFuture<void> playAction(const QString &actionKind, qint64 amount);
    QFuture<void> playVictory();
    QFuture<void> playDamageTaken();
    QFuture<void> setVolume(double volume);
    // False while the application is not in the foreground: stops every sound and releases
    // the pools; true prepares them again.
    QFuture<void> setActive(bool active);
    QFuture<void> dispose();

    double volume() const { return m_volume; }

private:
    std::unique_ptr<BattleSoundEffectsPlayer> m_player;
    TimerSource &m_timers;
    // Attack sounds waiting for their spell, by number.
    std::map<quint64, std::unique_ptr<OneShotTimer>> m_pendingTimers;
    quint64 m_nextTimer = 0;
    double m_volume = 0.5;
    bool m_active = true;
    bool m_disposed = false;
};
