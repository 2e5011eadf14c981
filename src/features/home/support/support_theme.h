#pragma once

// The numbers of the support group: the settings, the account changes, the reports, the
// contact inquiries and the announcements.

#include "toolkit/theme.h"

#include <QStringView>

namespace theme::home::support {

inline constexpr QStringView kSettingsAsset = u"assets/images/actions/settings.png";
inline constexpr QStringView kAnnouncementAsset = u"assets/images/actions/announcement.png";
inline constexpr QStringView kChatAsset = u"assets/images/actions/chat.png";
inline constexpr QStringView kCharacterSelectAsset = u"assets/images/actions/characterImage.png";
inline constexpr QStringView kLogoutAsset = u"assets/images/actions/logout.png";

// The settings dialog: the volumes' column and the buttons' column beside it.
inline constexpr int kSettingsWidth = 880;
inline constexpr int kSettingsColumnGap = 24;
inline constexpr int kSettingsLeftColumnWidth = 400;
inline constexpr int kSettingsButtonGap = 8;
inline constexpr int kSettingsButtonHeight = 42;
inline constexpr int kSettingsRowIconSize = 24;
inline constexpr int kSettingsRowGap = 8;
inline constexpr int kSettingsSectionGap = 18;
inline constexpr qreal kSettingsLabelSize = 20;
inline constexpr qreal kSettingsValueSize = 18;

// The licence notice.
inline constexpr int kLicensesMaxWidth = ::theme::dialog::kMaxWidth;
inline constexpr int kLicenseEntryGap = 10;
inline constexpr QMargins kLicenseEntryPadding{14, 10, 14, 10};
inline constexpr qreal kLicenseEntryRadius = 10;
inline constexpr qreal kLicenseFontNameSize = 20;
inline constexpr qreal kLicenseNameSize = 15;

// The forms (account changes, reports, inquiries, replies).
inline constexpr int kFormWidth = ::theme::dialog::kFormWidth;
// The account forms' dialog: the form, the frame's padding and the scroll indicator's room.
inline constexpr int kFormDialogWidth = kFormWidth + 24 + 24 + 16;
inline constexpr int kFieldGap = 12;
inline constexpr qreal kFieldLabelSize = 22;
inline constexpr qreal kFieldTextSize = 22;
inline constexpr qreal kFieldCounterSize = 20;
inline constexpr qreal kFieldRadius = 8;
inline constexpr int kFieldLineHeight = 26;
inline constexpr QMargins kFieldPadding{10, 6, 10, 6};
inline constexpr qreal kErrorTextSize = 20;

// The reports' and inquiries' lists and threads.
inline constexpr int kWideDialogMaxWidth = ::theme::dialog::kWideWidth;
inline constexpr int kInquiryFormWidth = 760;
inline constexpr int kListHeight = 460;
inline constexpr int kDetailWidth = 960;
inline constexpr int kDetailHeight = 540;
// From this width on the summary and the thread stand side by side.
inline constexpr int kDetailSideBySideWidth = 768;
inline constexpr int kDetailCardGap = 12;
inline constexpr QMargins kDetailCardPadding{16, 12, 16, 12};
inline constexpr qreal kListTitleSize = 22;
inline constexpr qreal kListSubtitleSize = 16;
inline constexpr qreal kDetailTextSize = 17;
inline constexpr qreal kMessageMetaSize = 14;
inline constexpr int kMessageGap = 8;
inline constexpr int kReplyMaxWidth = ::theme::dialog::kMaxWidth;
inline constexpr int kReplyLines = 4;
inline constexpr qreal kEmptyTextSize = 18;

// The text limits, in user-perceived characters.
inline constexpr qsizetype kShortTextMax = 200;
inline constexpr qsizetype kLongTextMax = 1000;
inline constexpr qsizetype kMessageTextMax = 2000;

// The status badge: the label in its colour over a fill and an outline of the same colour.
inline constexpr QRgb kStatusSecondary = 0xFFE1C1A4;
inline constexpr QRgb kStatusTertiary = 0xFFC0CB8E;
inline constexpr qreal kStatusFillOpacity = 0.18;
inline constexpr qreal kStatusOutlineOpacity = 0.68;
inline constexpr qreal kStatusRadius = 999;
inline constexpr QMargins kStatusPadding{10, 3, 10, 3};
inline constexpr qreal kStatusTextSize = 14;

// The announcements.
inline constexpr int kAnnouncementListWidth = 620;
inline constexpr int kAnnouncementListHeight = 460;
inline constexpr int kAnnouncementDetailHeight = 420;
inline constexpr qreal kAnnouncementTitleSize = 22;
inline constexpr qreal kAnnouncementBodySize = 16;

// The refreshes: an open inquiry list and detail, every 5 s.
inline constexpr qint64 kInquiryRefreshMs = 5000;

}  // namespace theme::home::support
