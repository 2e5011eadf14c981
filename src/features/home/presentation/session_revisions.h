#pragma once

// What of the game state a screen has already shown. A screen refreshes once per frame turn
// and skips the domains whose revision (GameClient::revision) it has shown.

#include "features/game/application/game_client.h"

#include <array>
#include <initializer_list>
#include <limits>

namespace home {

class ShownRevisions
{
public:
    // Whether any of `domains` moved since it was last marked shown (always, the first time);
    // marks them shown.
    bool takeChanged(const GameClient &client, std::initializer_list<GameDomain> domains);
    // Forgets everything: the next take reports every domain.
    void reset() { m_shown.fill(kNothingShown); }

private:
    static constexpr quint64 kNothingShown = std::numeric_limits<quint64>::max();
    std::array<quint64, kGameDomainCount> m_shown = [] {
        std::array<quint64, kGameDomainCount> shown{};
        shown.fill(kNothingShown);
        return shown;
    }();
};

}  // namespace home
