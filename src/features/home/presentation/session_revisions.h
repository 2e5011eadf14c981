#pragma once

// What of the game state a screen has already shown. A screen refreshes once per frame turn
// and skips the domains whose revision it has shown. The session counts a revision per domain
// of its state; until every build of it does, a client without those counts is read through
// its change notifications, so that every domain counts as changed on each of them.

#include <QObject>

#include <array>
#include <initializer_list>

class GameClient;

namespace home {

// The domains of the game state, as the session counts them.
enum class SessionDomain
{
    connection,
    message,
    world,
    members,
    quests,
    character,
    inventory,
    battle,
    crafting,
    market,
    trade,
    support,
    chat,
    social,
    linkStones,
};
inline constexpr int kSessionDomainCount = int(SessionDomain::linkStones) + 1;

// The revisions of one client.
class SessionRevisions : public QObject
{
    Q_OBJECT

public:
    explicit SessionRevisions(const GameClient &client, QObject *parent = nullptr);

    quint64 revision(SessionDomain domain) const;

private:
    // Notifications seen so far: the revision of every domain.
    quint64 m_notifications = 1;
};

// The revisions a screen has shown.
class ShownRevisions
{
public:
    // Whether any of `domains` moved since it was last marked shown; marks them shown.
    bool takeChanged(const SessionRevisions &revisions,
                     std::initializer_list<SessionDomain> domains);
    // Forgets everything: the next take reports every domain.
    void reset() { m_shown.fill(0); }

private:
    std::array<quint64, kSessionDomainCount> m_shown{};
};

}  // namespace home
