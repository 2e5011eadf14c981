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
// The social menu and the reputation dialog.
inline constexpr int kSocialMenuWidth = 520;
inline constexpr int kReputationDialogWidth = 640;
// The social lists.
inline constexpr int kListDialogWidth = 900;
inline constexpr qreal kListMaxHeightFactor = 0.8;
inline constexpr int kListLineGap = 8;
// Between the rank and the fame above a ranking row.
inline constexpr int kRankingHeaderGap = 12;

}  // namespace theme::home::social
