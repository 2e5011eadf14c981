#pragma once

// The numbers of the quests group: the NPC message window, the quest board, the quest offer
// and the quest status dialog.

#include "toolkit/theme.h"

#include <QMargins>
#include <QStringView>

namespace theme::home {

namespace quests {
inline constexpr QStringView kQuestAsset = u"assets/images/actions/quest.png";
inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kCraftAsset = u"assets/images/actions/craft.png";

// The texts of the offer and the status cards: the small body style at this size, and the
// reward line in the primary colour at the same size.
inline constexpr qreal kBodyTextSize = 24;
// A serial number before a quest's name is drawn at this fraction of the name's size.
inline constexpr qreal kSerialSizeFactor = 0.75;
// The quest board.
inline constexpr int kBoardMaxWidth = 1040;
inline constexpr int kBoardContentWidth = 960;
inline constexpr int kBoardContentHeight = 380;
inline constexpr qreal kBoardTitleSize = 28;
inline constexpr qreal kBoardSubtitleSize = 20;
inline constexpr int kBoardSubtitleLines = 2;
inline constexpr qreal kBoardEmptySize = 22;
// The offer dialog's content.
inline constexpr int kOfferContentWidth = 600;
inline constexpr int kOfferContentHeight = 360;
inline constexpr int kOfferLineGap = 4;
// The quest status dialog.
inline constexpr int kStatusMaxWidth = 900;
inline constexpr qreal kStatusContentHeightFactor = 0.72;
inline constexpr int kStatusTabGap = 8;
inline constexpr QMargins kProgressCardPadding{16, 10, 16, 12};
inline constexpr int kProgressLineGap = 4;
inline constexpr int kFoldIconSize = 24;
inline constexpr qreal kFoldIconStroke = 2;
}  // namespace quests

}  // namespace theme::home
