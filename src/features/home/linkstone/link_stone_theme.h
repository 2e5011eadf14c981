#pragma once

// The link-stone group's numbers and asset paths (the management, detail, grant and creation
// dialogs).

#include "toolkit/theme.h"

#include <QRgb>
#include <QStringView>

namespace theme::home::linkstone {

inline constexpr QStringView kFriendLinkAsset = u"assets/images/actions/friendLink.png";
inline constexpr QStringView kDialogCancelAsset = u"assets/images/actions/dialogCancel.png";
inline constexpr QStringView kDialogRefreshAsset = u"assets/images/actions/dialogRefresh.png";
inline constexpr QStringView kDeleteAsset = u"assets/images/actions/delete.png";

// The face shown for a member without one, and its background.
inline constexpr QStringView kDefaultCharacterImageId = u"male-starter-warrior";
inline constexpr QStringView kDefaultIconBackground = u"#263238";

// The members a stone may have, as the dialogs show it.
inline constexpr int kMemberCap = 100;
// Lengths in code points, as the session counts what it sends.
inline constexpr int kNameMaxLength = 32;
inline constexpr int kDescriptionMaxLength = 200;

inline constexpr int kDividerThickness = 1;

// The management dialog.
inline constexpr int kManagementWidth = 720;
inline constexpr qreal kMaxHeightFactor = 0.8;
inline constexpr int kCardDescriptionLines = 2;
inline constexpr int kSectionGap = 12;
// The badge of the stone set for chat.
inline constexpr int kBadgeRadius = 6;
inline constexpr QMargins kBadgePadding{8, 2, 8, 2};

// The detail dialog: the details and the members, 4 : 5, side by side from 820 wide; the
// discard button beside the lines from a details pane of 768.
inline constexpr int kDetailWidth = 1000;
inline constexpr int kDetailContentMaxHeight = 480;
inline constexpr int kDetailPaneRatioDetails = 4;
inline constexpr int kDetailPaneRatioMembers = 5;
inline constexpr int kDetailSideBySideMinWidth = 820;
inline constexpr int kDetailDiscardBesideMinWidth = 768;
inline constexpr int kDetailPaneGap = 16;
inline constexpr int kDescriptionMinLines = 3;
inline constexpr int kDescriptionMaxLines = 5;
inline constexpr int kMemberRowGap = 8;

// The grant dialog.
inline constexpr int kGrantWidth = 560;

// The creation dialog.
inline constexpr int kCreationWidth = 640;
inline constexpr int kCreationDescriptionLines = 3;
inline constexpr int kFormGap = 8;

// The text areas: text size, line height and padding inside their outline.
inline constexpr qreal kFieldTextSize = 16.0;
inline constexpr int kFieldLineHeight = 22;
inline constexpr QMargins kFieldPadding{10, 6, 10, 6};
inline constexpr qreal kFieldRadius = 4.0;

}  // namespace theme::home::linkstone
