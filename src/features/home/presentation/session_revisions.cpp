/*
 * Records the current revision of each domain asked about while looking for a difference, never
 * stopping at the first, so one take settles the whole list.
 */
#include "features/home/presentation/session_revisions.h"

namespace home {

bool ShownRevisions::takeChanged(const GameClient &client,
                                 std::initializer_list<GameDomain> domains)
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

}  // namespace home
