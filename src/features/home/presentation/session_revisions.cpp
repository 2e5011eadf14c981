#include "features/home/presentation/session_revisions.h"

#include "features/game/application/game_client.h"

namespace home {

SessionRevisions::SessionRevisions(const GameClient &client, QObject *parent) : QObject(parent)
{
    connect(&client, &GameClient::changed, this, [this] { ++m_notifications; });
}

quint64 SessionRevisions::revision(SessionDomain) const
{
    return m_notifications;
}

bool ShownRevisions::takeChanged(const SessionRevisions &revisions,
                                 std::initializer_list<SessionDomain> domains)
{
    bool changed = false;
    for (const SessionDomain domain : domains) {
        const quint64 now = revisions.revision(domain);
        quint64 &shown = m_shown[std::size_t(domain)];
        if (shown != now) {
            shown = now;
            changed = true;
        }
    }
    return changed;
}

}  // namespace home
