#pragma once

// Internal to the data model: the rules that turn a character's base statistics into
// bonuses, shared by the equipment and character records. Not for use outside
// src/features/game/data.

#include <QtGlobal>

namespace statRules {

// A statistic's tenth rounded up for a statistic above 0 (1 to 10 give 1, 11 gives 2);
// 0 for 0 or less.
qint64 characterStatPowerBonus(qint64 statistic);

// A delay below 1 gives 0; with an agility above 0 the delay shortened by 100 ms per
// agility point, not below 0; with an agility of 0 or less the delay unchanged.
qint64 characterStatAdjustedDelay(qint64 delayMs, qint64 agility);

// Sums and differences of derived statistics: 64-bit arithmetic that wraps around instead
// of overflowing, whatever values the server sent.
inline qint64 add(qint64 a, qint64 b)
{
    return qint64(quint64(a) + quint64(b));
}
inline qint64 subtract(qint64 a, qint64 b)
{
    return qint64(quint64(a) - quint64(b));
}

}  // namespace statRules
