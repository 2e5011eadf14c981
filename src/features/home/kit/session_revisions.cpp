/*
 * Compares the recorded revisions with the client's, stopping at the first difference; an empty
 * domain list never counts as moved.
 */
#include "features/home/kit/session_revisions.h"

namespace home {

bool ShownRevisions::anyMoved(const GameClient &client, const QList<GameDomain> &domains) const
{
    for (const GameDomain domain : domains) {
        if (m_shown[std::size_t(domain)] != client.revision(domain)) {
            return true;
        }
    }
    return false;
}

}  // namespace home
