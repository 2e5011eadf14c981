#pragma once

// The social lists: the friend list ("フレンド一覧"), whose rows open the player menu. A list
// follows the client's social state while it is open; its rows are kept by player id.

#include "features/home/social/social_rules.h"

namespace home {

class DialogContext;

namespace social {

// Sends a social sync and shows the friend list.
void showFriendDialog(DialogContext &context);

}  // namespace social
}  // namespace home
