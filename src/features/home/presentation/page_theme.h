#pragma once

// The numbers of the game screen itself: the page's animations, the battle windows, the
// scene and its travel screen, and the battle presentation. (The kit's numbers are in
// features/home/kit/home_theme.h, each group's in its own folder.)

#include "features/home/kit/home_theme.h"

#include <QMargins>
#include <QStringView>

namespace theme::home {

// The home page's animations and timers.
namespace page {
inline constexpr qint64 kConnectionRotationMs = 2000;
inline constexpr qint64 kSceneTransitionMs = 180;
inline constexpr qint64 kBattleFlashMs = 180;
inline constexpr qint64 kBattleActionEffectMs = 60;
inline constexpr qint64 kBattleShakeMs = 180;
inline constexpr qint64 kDeathFlashMs = 180;
// Reports and inquiries are reloaded this often while the game screen is shown.
inline constexpr qint64 kMessageRefreshMs = 30000;
}  // namespace page

// The battle windows of the scene pane.
namespace battleWindows {
// The status badge's look (its colours: battleDisplay).
inline constexpr qreal kStatusFillOpacity = 0.2;
inline constexpr qreal kStatusBorderOpacity = 0.68;
inline constexpr qreal kStatusRadius = 12;
inline constexpr QMargins kStatusPadding{8, 2, 8, 2};
inline constexpr qreal kStatusTextSize = 18;
// The close action row and its button.
inline constexpr int kCloseRowHeight = 42;
inline constexpr int kCloseBottom = 4;
inline constexpr int kCloseButtonHeight = 38;
inline constexpr int kCloseIconSize = 36;
// The return button of the message window.
inline constexpr int kReturnButtonHeight = 46;
inline constexpr int kReturnIconSize = 28;
inline constexpr QStringView kReturnAsset = u"assets/images/actions/subLocationMove.png";
// The status window.
inline constexpr QMargins kStatusWindowPadding{18, 12, 18, 12};
inline constexpr qreal kStatusWindowTextSize = 18;
inline constexpr QStringView kMonsterIconAsset = u"assets/images/actions/monster.png";
inline constexpr int kMonsterIconSize = 24;
inline constexpr int kMonsterIconGap = 8;
inline constexpr qreal kEnemyNameSize = 24;
inline constexpr int kMeterGap = 6;
inline constexpr int kEffectsGap = 4;
}  // namespace battleWindows

// The scene: the background and its veil, the split between scene and chat, the scene pane's
// layers, windows and menus, and the location travel screen.
namespace scene {
// Shown when no background picture can be had.
inline constexpr QRgb kBackgroundFallback = 0xFF1B263D;
// The veil over the background: #090D1A, alpha 0x25 at the top, none at 46 %, 0x30 at the
// bottom.
inline constexpr QRgb kVeilColor = 0xFF090D1A;
inline constexpr int kVeilTopAlpha = 0x25;
inline constexpr qreal kVeilClearAt = 0.46;
inline constexpr int kVeilBottomAlpha = 0x30;
// Wide screens show scene and chat side by side (7:4, 4 apart), narrow ones stacked (3:2).
inline constexpr int kWideBreakpoint = ::theme::canvas::kWideBreakpoint;
inline constexpr int kWideSceneFlex = 7;
inline constexpr int kWideChatFlex = 4;
inline constexpr int kWideGap = 4;
inline constexpr int kNarrowSceneFlex = 3;
inline constexpr int kNarrowChatFlex = 2;
// The chat pane's insets inside its wrapper: top, right, bottom.
inline constexpr int kChatInsetTop = 8;
inline constexpr int kChatInsetRight = 4;
inline constexpr int kChatInsetBottom = 8;
inline constexpr qreal kPaneRadius = 12;
// Message windows are this high, the taller one from this pane height on; store, bazaar and
// finished-battle windows are taller by the extra.
inline constexpr int kWindowHeightSmall = 160;
inline constexpr int kWindowHeightLarge = 190;
inline constexpr int kWindowHeightBreakpoint = 420;
inline constexpr int kWindowExtra = 50;
// The NPC picture's height is the pane height less these.
inline constexpr int kNpcPictureTopReserve = 126;
inline constexpr int kNpcPictureBottomReserve = 154;
// The player's character: a box from (91, 236) reaching 18 below the pane, 0.46 of its width;
// the picture scaled 1.5 about its bottom centre and moved 140 down.
inline constexpr int kCharacterLeft = 91;
inline constexpr int kCharacterTop = 236;
inline constexpr int kCharacterBelowBottom = 18;
inline constexpr qreal kCharacterWidthFactor = 0.46;
inline constexpr qreal kCharacterScale = 1.5;
inline constexpr int kCharacterDrop = 140;
// The NPC: 115 from the left, 5 from the right, standing on the bottom, scaled 1.35.
inline constexpr int kNpcLeft = 115;
inline constexpr int kNpcRight = 5;
inline constexpr qreal kNpcScale = 1.35;
// The monster layer's insets: left, top, right, bottom.
inline constexpr QMargins kMonsterInsets{8, 128, 8, 154};
// The monster stands lower by this fraction of the pane height.
inline constexpr qreal kMonsterBaseDrop = 0.1;
// Clamps of the enemy's display values.
inline constexpr qreal kEnemyScaleMin = 0.25;
inline constexpr qreal kEnemyScaleMax = 3.0;
inline constexpr qreal kEnemyOffsetLimit = 1.0;
inline constexpr qreal kEnemyAuraMax = 5.0;
// The status column: 8 from the top; 11 and 5 from the sides without a battle, 8 and 8 with.
inline constexpr int kStatusTop = 8;
inline constexpr int kStatusLeft = 11;
inline constexpr int kStatusRight = 5;
inline constexpr int kBattleInset = 8;
inline constexpr int kQuickActionsGap = 4;
inline constexpr int kQuickActionsWidth = 92;
inline constexpr int kQuickActionsSpacing = 8;
inline constexpr int kQuickActionsPadding = 8;
// The battle windows: 8 from the sides and the bottom, 4 apart.
inline constexpr int kBattleWindowGap = 4;
// The NPC message window: 115 from the left, 5 from the right, 112 above the bottom.
inline constexpr int kNpcWindowLeft = 115;
inline constexpr int kNpcWindowRight = 5;
inline constexpr int kNpcWindowBottom = 112;
// The menus: 11 from the left, 5 from the right, 6 above the bottom.
inline constexpr int kMenusLeft = 11;
inline constexpr int kMenusRight = 5;
inline constexpr int kMenusBottom = 6;
inline constexpr int kMenusSpacing = 4;
inline constexpr int kActionBarPadding = 8;
// The menu card: black at 72 % with a white border at 28 %, and a soft shadow.
inline constexpr qreal kCardRadius = 16;
inline constexpr qreal kCardOpacity = 0.72;
inline constexpr qreal kCardBorderOpacity = 0.28;
inline constexpr qreal kCardShadowOpacity = 0.28;
inline constexpr qreal kCardShadowDown = 6;
inline constexpr qreal kCardShadowBlur = 18;
// The request button.
inline constexpr int kRequestButtonHeight = 38;
inline constexpr int kRequestIconSize = 28;
// Icons of the action bar and the quick actions.
inline constexpr QStringView kLocationMoveAsset = u"assets/images/actions/locationMove.png";
inline constexpr QStringView kSubLocationMoveAsset = u"assets/images/actions/subLocationMove.png";
inline constexpr QStringView kItemsAsset = u"assets/images/actions/items.png";
inline constexpr QStringView kSkillsAsset = u"assets/images/actions/skills.png";
inline constexpr QStringView kLogicAsset = u"assets/images/actions/logic.png";
inline constexpr QStringView kCraftAsset = u"assets/images/actions/craft.png";
inline constexpr QStringView kQuestAsset = u"assets/images/actions/quest.png";
inline constexpr QStringView kStatusDetailsAsset = u"assets/images/actions/statusDetails.png";
inline constexpr QStringView kGoldPurchaseAsset = u"assets/images/actions/goldPurchase.png";
inline constexpr QStringView kFriendLinkAsset = u"assets/images/actions/friendLink.png";
inline constexpr QStringView kReputationAsset = u"assets/images/actions/reputation.png";
inline constexpr QStringView kSettingsAsset = u"assets/images/actions/settings.png";
}  // namespace scene

// The location travel screen: black, with a framed surface of the travel picture and label.
namespace travelScreen {
inline constexpr int kMargin = 24;
inline constexpr int kMaxWidth = 760;
inline constexpr qreal kMaxHeightFactor = 0.82;
inline constexpr int kPadding = 20;
inline constexpr int kImageMaxWidth = 720;
inline constexpr qreal kImageMaxHeightFactor = 0.54;
inline constexpr qreal kImageAspect = 1.5;  // 3:2
inline constexpr int kLabelGap = 12;
inline constexpr qreal kLabelSize = 28;
inline constexpr qreal kLabelLetterSpacing = 2;
}  // namespace travelScreen

// The location travel.
namespace travel {
// The travel screen stands this long before the location change is asked for.
inline constexpr qint64 kTravelMs = 10000;
}  // namespace travel
// The battle presentation: effects, the hit that lands, flashes and the battle clock.
namespace battle {
// A spell's effect runs longer than a hit's (page::kBattleActionEffectMs).
inline constexpr qint64 kMagicEffectMs = 240;
// A spell's hit lands this long after the action, after its effect has faded.
inline constexpr qint64 kMagicImpactDelayMs = 500;
// The battle clock ticks once a second, so the elapsed time shown advances.
inline constexpr qint64 kBattleClockMs = 1000;
// The element flash starts at this opacity and fades to nothing.
inline constexpr qreal kFlashOpacity = 0.24;
// The death flash: red pulses up to this opacity, three of them, then the defeat goes on.
inline constexpr QRgb kDeathFlashColor = 0xFFF44336;
inline constexpr qreal kDeathFlashOpacity = 0.82;
inline constexpr int kDeathFlashPulses = 3;
}  // namespace battle

}  // namespace theme::home
