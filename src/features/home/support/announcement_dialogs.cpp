/*
 * Shows the location's announcements as a list with a detail dialog, raises a one-time notice
 * about unread ones, and reloads the support messages. Opening the list first refreshes the
 * locations, then marks the announcements read, and only then builds the dialog. The startup check
 * and the reload each keep a flag in the screen's memory that turns repeated calls away, the first
 * for good, the second while its loads run. Work that finishes later holds the context through a
 * QPointer.
 */
#include "features/home/support/announcement_dialogs.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/support/support_controls.h"
#include "features/home/support/support_theme.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"
#include "toolkit/ticker.h"

#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace home::support {

namespace {

namespace s = theme::home::support;

// The dialog around its 620 wide area.
constexpr int kAnnouncementDialogWidth = s::kAnnouncementListWidth
                                         + theme::home::dialog::kPadding.left()
                                         + theme::home::dialog::kPadding.right();

// The action is left empty because the button is made as a base class argument, before the dialog
// exists; each constructor body then sets it through closeButton().
DialogImageButton *cornerCloseButton(const QString &key)
{
    // The frame's own close removes the route.
    return new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s, {}, key);
}

QWidget *announcementListContent(const QList<AnnouncementModel> &announcements,
                                 const std::function<void(const AnnouncementModel &)> &onSelect)
{
    auto *area = new QWidget;
    area->setFixedSize(s::kAnnouncementListWidth, s::kAnnouncementListHeight);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    if (announcements.isEmpty()) {
        toolkit::TextLabel *empty = bodyText(u"現在、お知らせはありません。"_s, s::kEmptyTextSize);
        empty->setAlignment(Qt::AlignCenter);
        column->addWidget(empty);
        return area;
    }
    QList<QWidget *> cards;
    for (const AnnouncementModel &announcement : announcements) {
        toolkit::TextLabel *title = ListTile::titleText(announcement.title);
        title->setPixelSize(s::kAnnouncementTitleSize);
        toolkit::TextLabel *body = ListTile::subtitleText(announcement.body);
        body->setPixelSize(s::kAnnouncementBodySize);
        body->setMaxLines(2);
        // Both captures are copies: a tap comes long after the loop variable and the reference
        // parameters are gone.
        auto *tile =
            new ListTile({.title = title, .subtitle = body, .onTap = [onSelect, announcement] {
                              onSelect(announcement);
                          }});
        tile->setAccessibleName(announcement.title);
        cards << buildInteractiveListCard(
            tile, true,
            {.key = u"announcement-"_s + announcement.id, .centerTrailingChevron = true});
    }
    auto *scroll = new toolkit::ScrollView;
    scroll->setObjectName(u"announcement-list"_s);
    scroll->setContent(topAligned(new CardColumn(cards)));
    column->addWidget(scroll);
    return area;
}

QWidget *announcementDetailContent(const AnnouncementModel &announcement)
{
    auto *area = new QWidget;
    area->setFixedSize(s::kAnnouncementListWidth, s::kAnnouncementDetailHeight);
    auto *column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    // The title sits outside the scroll view and so stays in place while the body scrolls.
    column->addWidget(bodyText(announcement.title, s::kAnnouncementTitleSize, true));
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->addWidget(bodyText(announcement.body, s::kAnnouncementBodySize));
    // Takes the spare height, so that a short body stays at the top.
    bodyColumn->addStretch(1);
    auto *scroll = new toolkit::ScrollView;
    scroll->setObjectName(u"announcement-detail-scroll"_s);
    scroll->setContent(body);
    column->addWidget(scroll, 1);
    return area;
}

}  // namespace

const QString kStartupAnnouncementNotice = u"お知らせがあります。設定から確認してください"_s;

AnnouncementListDialog::AnnouncementListDialog(
    const QList<AnnouncementModel> &announcements,
    std::function<void(const AnnouncementModel &)> onSelect, QWidget *parent)
    : FramedDialog(new DialogHeading(u"お知らせ"_s, s::kAnnouncementAsset.toString()),
                   announcementListContent(announcements, onSelect),
                   {cornerCloseButton(u"announcement-list-close"_s)},
                   {.width = kAnnouncementDialogWidth,
                    .maxWidth = kAnnouncementDialogWidth,
                    .key = u"announcement-list-dialog"_s},
                   parent)
{
    closeButton()->setOnPressed([this] { removeGameDialogRoute(this); });
}

AnnouncementDetailDialog::AnnouncementDetailDialog(const AnnouncementModel &announcement,
                                                   QWidget *parent)
    : FramedDialog(new DialogHeading(u"お知らせ"_s, s::kAnnouncementAsset.toString()),
                   announcementDetailContent(announcement),
                   {cornerCloseButton(u"announcement-detail-close"_s)},
                   {.width = kAnnouncementDialogWidth,
                    .maxWidth = kAnnouncementDialogWidth,
                    .key = u"announcement-detail-dialog-"_s + announcement.id},
                   parent)
{
    closeButton()->setOnPressed([this] { removeGameDialogRoute(this); });
}

void showAnnouncementDetailDialog(DialogContext &context, const AnnouncementModel &announcement)
{
    context.showDialog(new AnnouncementDetailDialog(announcement));
}

void showAnnouncementsDialog(DialogContext &context)
{
    const QPointer<DialogContext> screen(&context);
    // The location's announcements as the server publishes them now.
    context.client().refreshLocations([screen] {
        // The refresh answers later, when the screen may already be destroyed or hidden; the
        // announcements then stay unread.
        if (!screen || !screen->isShown()) {
            return;
        }
        const std::optional<LocationModel> &location = screen->client().location();
        // A copy, so the dialog does not depend on the client's location staying as it is. Without
        // a location the list is empty and the dialog shows its line of text for that.
        const QList<AnnouncementModel> announcements =
            location ? location->announcements : QList<AnnouncementModel>();
        // Every announcement listed counts as read once the list is shown.
        screen->client().markAnnouncementsRead(announcements);
        // The call into the client may have changed what is shown, so the test is repeated right
        // before the dialog.
        if (!screen->isShown()) {
            return;
        }
        screen->showDialog(
            new AnnouncementListDialog(announcements, [screen](const AnnouncementModel &chosen) {
                if (screen && screen->isShown()) {
                    showAnnouncementDetailDialog(*screen, chosen);
                }
            }));
    });
}

void maybeShowStartupAnnouncementToast(DialogContext &context)
{
    ScreenMemory &memory = context.memory();
    if (memory.startupAnnouncementChecked) {
        return;
    }
    const GameClient &client = context.client();
    // Too early to tell: the flag stays unset, so a later call tries again.
    if (client.connectionStatus() != ConnectionStatus::connected || !client.location()) {
        return;
    }
    // Set before the unread test, so a start without unread announcements uses up the check as
    // well, and ones that arrive later bring no notice from here.
    memory.startupAnnouncementChecked = true;
    if (!client.hasUnreadAnnouncements()) {
        return;
    }
    if (context.isLocationTravelling()) {
        context.holdMessage(kStartupAnnouncementNotice, GameMessageSeverity::success);
        return;
    }
    const QPointer<DialogContext> screen(&context);
    context.ticker().addPostFrameCallback(&context, [screen] {
        // The state may have changed since the checks above: the announcements may have been read
        // meanwhile, or a journey begun, so both are tested again. The startup flag stays set even
        // if the notice is dropped here.
        if (!screen || !screen->isShown() || !screen->client().hasUnreadAnnouncements()) {
            return;
        }
        if (screen->isLocationTravelling()) {
            screen->holdMessage(kStartupAnnouncementNotice, GameMessageSeverity::success);
            return;
        }
        screen->showClientToast(kStartupAnnouncementNotice, GameMessageSeverity::success);
    });
}

void refreshMessageNotifications(DialogContext &context)
{
    ScreenMemory &memory = context.memory();
    // A call during a running refresh is dropped, not queued.
    if (!context.isShown() || memory.supportRefreshRunning
        || context.client().connectionStatus() != ConnectionStatus::connected) {
        return;
    }
    // Set before the loads start, so that loads which finish at once still clear it afterwards.
    memory.supportRefreshRunning = true;
    const QPointer<DialogContext> screen(&context);
    // Both loads run side by side; the flag clears once both have ended.
    auto pending = std::make_shared<int>(2);
    // Each load gets a copy of this lambda, but the copies share one count: 2 becomes 1 at the
    // first end and 0 at the second. The count relies on each load calling it once, on failure
    // too; otherwise the flag would stay set and later refreshes would be dropped.
    const auto finished = [screen, pending] {
        if (--*pending == 0 && screen) {
            screen->memory().supportRefreshRunning = false;
        }
    };
    context.client().loadReports(true, finished);
    context.client().loadContactInquiries(true, finished);
}

}  // namespace home::support
