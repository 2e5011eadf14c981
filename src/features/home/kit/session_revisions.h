#pragma once

// What of the game state a screen has already shown. A screen refreshes once per frame turn
// and skips the domains whose revision (GameClient::revision) it has shown.

#include "features/game/application/game_client.h"

#include <QList>

#include <array>
#include <initializer_list>
#include <limits>

namespace home {

class ShownRevisions
{
public:
    // Whether any of `domains` moved since it was last marked shown (always, the first time);
    // marks them shown.
    bool takeChanged(const GameClient &client, std::initializer_list<GameDomain> domains)
    {
        return take(client, domains);
    }
    bool takeChanged(const GameClient &client, const QList<GameDomain> &domains)
    {
        return take(client, domains);
    }
    // Whether any of `domains` moved, without marking them shown.
    bool anyMoved(const GameClient &client, const QList<GameDomain> &domains) const;
    // Forgets everything: the next take reports every domain.
    void reset() { m_shown.fill(kNothingShown); }

private:
    template <typename Domains>
    bool take(const GameClient &client, const Domains &domains)
    {
        bool changed = false;
        for (const GameDomain domain : domains) {
            const quint64 now = client.revision(domain);
            quint64 &shown = m_shown[std::size_t(domain)];
            if (shown != now) {
                shown = now;
                changed = true;
            }
        }
        return changed;
    }

    static constexpr quint64 kNothingShown = std::numeric_limits<quint64>::max();
    std::array<quint64, kGameDomainCount> m_shown = [] {
        std::array<quint64, kGameDomainCount> shown{};
        shown.fill(kNothingShown);
        return shown;
    }();
};

}  // namespace home
