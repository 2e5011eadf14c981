#pragma once

// The social group's numbers and asset paths (the player menu, the profile dialog, the social
// lists).

#include "toolkit/theme.h"

#include <QRgb>
#include <QStringView>

namespace theme::home::social {

inline constexpr QStringView kCharacterImageAsset = u"assets/images/actions/characterImage.png";
inline constexpr QStringView kFriendLinkAsset = u"assets/images/actions/friendLink.png";
inline constexpr QStringView kChatAsset = u"assets/images/actions/chat.png";
inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kDialogCancelAsset = u"assets/images/actions/dialogCancel.png";
inline constexpr QStringView kSubLocationMoveAsset = u"assets/images/actions/subLocationMove.png";
inline constexpr QStringView kReputationAsset = u"assets/images/actions/reputation.png";

// The face shown for a player without one, and its background.
inline constexpr QStringView kDefaultCharacterImageId = u"male-starter-warrior";
inline constexpr QStringView kDefaultIconBackground = u"#263238";

// The friend list's displayed cap.
inline constexpr int kFriendCap = 100;
// The wait before the menu hands over a friend chat, and the friend list's own wait after.
inline constexpr int kFriendChatCloseDelayMs = 180;

// The player menu and the blocked-player menu.
inline constexpr int kMenuWidth = 360;
inline constexpr int kMenuButtonGap = 8;
// The profile dialog.
inline constexpr int kProfileCardHeight = 408;
inline constexpr int kProfileDialogWidth = 720;
// The social lists.
inline constexpr int kListDialogWidth = 900;
inline constexpr qreal kListMaxHeightFactor = 0.8;
inline constexpr qreal kRowIconSize = 56.0;
inline constexpr int kPresenceDotSize = 8;
// The presence dot and word: bright green online, dim white offline (0xAARRGGBB).
inline constexpr QRgb kOnlineColor = 0xFF69F0AE;
inline constexpr QRgb kOfflineColor = 0x8CFFFFFF;

}  // namespace theme::home::social
