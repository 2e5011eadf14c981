#pragma once

// Who a chat line may open the player menu for: a known player other than the administrator
// whose line carries a character picture or face icon.

#include "features/game/data/chat_models.h"

namespace home {

bool canOpenChatCharacterMenu(const ChatMessageModel &message);

}  // namespace home
