/*
 * Settles eligibility from the message's ids alone; either one of the two image ids is enough.
 */
#include "features/home/kit/chat_player.h"

namespace home {

bool canOpenChatCharacterMenu(const ChatMessageModel &message)
{
    return !message.playerId.isEmpty() && message.playerId != QStringLiteral("admin")
           && (!message.characterImageId.isEmpty() || !message.iconImageId.isEmpty());
}

}  // namespace home
