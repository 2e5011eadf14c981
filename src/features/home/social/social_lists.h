#pragma once

// The social lists: the social menu ("交流"), the friend list ("フレンド一覧"), the players
// present at the location ("在室者一覧"), the block list ("ブロックリスト") and the regional fame
// ranking ("評判"). Every row is a player row whose tap opens the player menu (the blocked-
// player menu for blocked players). A list follows the client's state while it is open; its
// rows are kept by player id.

#include "features/home/social/social_rules.h"

#include <QList>

namespace home {

class DialogContext;

namespace social {

struct PlayerListEntry;

// The social menu: three cards that open the friend list, the link-stone management and the
// block list above it.
void showSocialDialog(DialogContext &context);
// Sends a social sync and shows the friend list.
void showFriendDialog(DialogContext &context);
// Shows the players present at the current location (no sync).
void showLocationMemberDialog(DialogContext &context);
// Sends a social sync and shows the block list.
void showBlockListDialog(DialogContext &context);
// Sends a quest sync and shows the fame ranking of the current region.
void showReputationDialog(DialogContext &context);

// The rows of the lists as the client's state gives them, without their taps.
QList<PlayerListEntry> friendEntries(const QList<SocialPlayerModel> &friends);
QList<PlayerListEntry> memberEntries(const QList<MemberModel> &members,
                                     const QString &currentLocationName);
QList<PlayerListEntry> rankingEntries(const QList<FameRankingModel> &rankings);

}  // namespace social
}  // namespace home
