#pragma once

// The friend and link-stone hand-over requests that the social events add and remove. Both
// kinds are known by their id and name their requester and their target. The lists are
// replaced whole, never changed in place.

#include <QList>
#include <QString>

#include <algorithm>
#include <utility>

namespace gameclient {

// A request addressed to the player joins `requests` unless one with its id is held already.
// True when it was one that the player sent (and so joins nothing).
template <typename Request>
bool receiveRequest(QList<Request> &requests, const Request &request, const QString &ownPlayerId)
{
    if (request.targetPlayerId == ownPlayerId) {
        if (std::none_of(requests.cbegin(), requests.cend(),
                         [&](const Request &held) { return held.id == request.id; })) {
            QList<Request> changed = requests;
            changed.append(request);
            requests = std::move(changed);
        }
        return false;
    }
    return request.requesterPlayerId == ownPlayerId;
}

// Every request with that id leaves `requests`.
template <typename Request>
void dropRequests(QList<Request> &requests, const QString &id)
{
    QList<Request> kept;
    for (const Request &request : requests) {
        if (request.id != id)
            kept.append(request);
    }
    if (kept.size() != requests.size())
        requests = std::move(kept);
}

}  // namespace gameclient
