/*
 * Derives a direct conversation's id, title and membership test from its member list on each call
 * and stores nothing, so a changed list shows at once.
 */
#include "features/game/data/chat_models.h"

#include "core/text/text_utils.h"

#include <QStringList>

#include <algorithm>

QString DirectChatConversationModel::id() const
{
    QStringList ids;
    ids.reserve(members.size());
    for (const MemberModel &member : members)
        ids.append(member.playerId);
    // Sorts the collected ids, not the members, so title() keeps member order. Members b, a and a,
    // b both give "a|b".
    std::sort(ids.begin(), ids.end(),
              [](const QString &a, const QString &b) { return text::compareCodeUnits(a, b) < 0; });
    return ids.join(u'|');
}

QString DirectChatConversationModel::title() const
{
    QStringList names;
    names.reserve(members.size());
    for (const MemberModel &member : members)
        names.append(member.displayName);
    return names.join(u'、');
}

bool DirectChatConversationModel::containsPlayer(const QString &playerId) const
{
    return std::any_of(members.cbegin(), members.cend(),
                       [&](const MemberModel &member) { return member.playerId == playerId; });
}
