#pragma once

// The announcements of the current location (the list and one announcement), the start-up
// notice of unread announcements, and the support refresh that keeps the reports and
// inquiries (and so their unread marks) fresh.

#include "features/game/data/world_models.h"
#include "features/home/kit/dialog_kit.h"

#include <functional>

namespace home {

class DialogContext;

namespace support {

// The list, as it was taken when it opened.
class AnnouncementListDialog final : public FramedDialog
{
    Q_OBJECT

public:
    AnnouncementListDialog(const QList<AnnouncementModel> &announcements,
                           std::function<void(const AnnouncementModel &)> onSelect,
                           QWidget *parent = nullptr);
};

class AnnouncementDetailDialog final : public FramedDialog
{
    Q_OBJECT

public:
    explicit AnnouncementDetailDialog(const AnnouncementModel &announcement,
                                      QWidget *parent = nullptr);
};

// The notice of unread announcements.
extern const QString kStartupAnnouncementNotice;

void showAnnouncementsDialog(DialogContext &context);
void showAnnouncementDetailDialog(DialogContext &context, const AnnouncementModel &announcement);
// Once per screen: once connected in a location, tells of unread announcements.
void maybeShowStartupAnnouncementToast(DialogContext &context);
// Reloads the reports and inquiries quietly, one refresh at a time.
void refreshMessageNotifications(DialogContext &context);

}  // namespace support
}  // namespace home
