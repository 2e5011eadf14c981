#pragma once

// The player menu ("メニュー"): the one place where the player acts on another player, from a
// chat line, a row of the social lists or a member of a link stone. It offers only what the
// rules allow for that player when it opens, and runs the chosen action after it has closed,
// while the game screen is still shown. Also the character profile dialog ("キャラクター情報")
// and the blocked-player menu.

#include "features/game/data/chat_models.h"
#include "features/game/data/quest_models.h"
#include "features/game/data/social_models.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/opener_table.h"
#include "features/home/social/social_rules.h"

#include <functional>
#include <optional>

namespace home {

class DialogContext;

namespace social {

// Called once the menu has ended: with the chosen action after it has run, or none when the
// menu was closed with "閉じる" (or not shown at all).
using ChatCharacterMenuDone = std::function<void(std::optional<ChatCharacterAction>)>;

// Shows nothing (and ends at once with none) when canOpenChatCharacterMenu fails.
void showChatCharacterMenu(DialogContext &context, const ChatMessageModel &message,
                           const ChatCharacterMenuOptions &options = {},
                           ChatCharacterMenuDone done = {});

// The menu for an entry of a list, turned into the message that stands for it.
void showLocationMemberMenu(DialogContext &context, const MemberModel &member,
                            ChatCharacterMenuDone done = {});
void showFriendCharacterMenu(DialogContext &context, const SocialPlayerModel &player,
                             ChatCharacterMenuDone done = {});
void showReputationCharacterMenu(DialogContext &context, const FameRankingModel &row,
                                 ChatCharacterMenuDone done = {});

// The profile of the message's author as it stands now; the player's own one is editable.
void showChatCharacterProfileDialog(DialogContext &context, const ChatMessageModel &message,
                                    std::function<void()> done = {});

// The blocked-player menu: the profile, or unblocking.
void showBlockedPlayerMenu(DialogContext &context, const SocialPlayerModel &player);

// The profile dialog itself (the requests dialog builds it too, not editable).
class ChatCharacterProfileDialog : public FramedDialog
{
    Q_OBJECT

public:
    ChatCharacterProfileDialog(const ChatCharacterProfileModel &profile, bool editable,
                               std::function<void(const QString &)> saveComment,
                               QWidget *parent = nullptr);
};

}  // namespace social
}  // namespace home
