/*
 * Shows the friend list in a scrolled dialog and keeps it in step with the client.
 * showFriendDialog requests a social sync, builds the view and binds it to the social domain; the
 * binding hands the client's current friends to present, which updates the rows by player id. A
 * tap on a row opens the player menu for that friend, and when the menu reports a friend chat, the
 * list closes itself after a short delay.
 */
#include "features/home/social/social_lists.h"

#include "features/game/presentation/character_visual.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/player_row.h"
#include "features/home/kit/session_binding.h"
#include "features/home/social/player_menu.h"
#include "features/home/social/social_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"
#include "toolkit/ticker.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace home::social {

namespace {

namespace so = theme::home::social;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

toolkit::TextStyle secondaryTextStyle(const QColor &color)
{
    return theme::textStyle(theme::TextRole::bodySmall, color);
}

}  // namespace

namespace {

// The friend list's content: the count line over the rows in two columns, or the empty text.
class FriendListView final : public QWidget
{
public:
    explicit FriendListView(DialogContext &context)
        : m_context(&context),
          m_count(new toolkit::TextLabel),
          m_empty(new toolkit::TextLabel(QStringLiteral("フレンドはまだ登録されていません"))),
          m_list(new TwoColumnList({}, true))
    {
        setObjectName(QStringLiteral("friend-list-dialog-content"));
        m_count->setStyle(secondaryTextStyle(onSurface()));
        m_empty->setStyle(secondaryTextStyle(onSurface()));
        // The layout makes the three widgets children of this view, which then owns them. They
        // have no friends to show until the first present.
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_count);
        column->addWidget(m_empty);
        column->addWidget(m_list);
    }

    void present(const QList<SocialPlayerModel> &friends)
    {
        m_count->setText(friendCountText(friends.size()));
        // The empty text and the list swap places: exactly one of them is set visible, while the
        // count line stays in both cases.
        m_empty->setVisible(friends.isEmpty());
        m_list->setVisible(!friends.isEmpty());
        // The first function gives the key that ties a row to its player, the second builds the
        // card for a new key, and the third refreshes a card that is kept.
        m_list->sync(
            friends, [](const SocialPlayerModel &player) { return player.playerId; },
            [this](const SocialPlayerModel &player) { return makeCard(player); },
            [this](QWidget &card, const SocialPlayerModel &player) {
                playerRowOf(&card)->setFields(socialRowFields(player));
                // The tap holds a copy of the player, so it has to be replaced with the fields;
                // otherwise a kept row would open the menu with old data.
                setPlayerRowCardTap(&card, tapFor(player));
            });
    }

private:
    QWidget *makeCard(const SocialPlayerModel &player)
    {
        auto *row = new PlayerRow(socialRowFields(player),
                                  QStringLiteral("friend-list-icon-") + player.playerId);
        return buildPlayerRowCard(row,
                                  {.card = QStringLiteral("friend-list-card-") + player.playerId,
                                   .row = QStringLiteral("friend-list-") + player.playerId},
                                  tapFor(player));
    }

    // The player menu with friend chat; after a friend chat the list closes 180 ms later.
    std::function<void()> tapFor(const SocialPlayerModel &player)
    {
        // Guarded pointers, because the menu and the timer can outlast both the screen and this
        // list.
        const QPointer<DialogContext> screen(m_context);
        const QPointer<QWidget> view(this);
        return [screen, view, player] {
            if (!screen || !screen->isShown()) {
                return;
            }
            showFriendCharacterMenu(
                *screen, player, [screen, view](std::optional<ChatCharacterAction> action) {
                    // An empty action differs from every value of the enum, so a menu closed
                    // without a choice also returns here.
                    if (!screen || !view || action != ChatCharacterAction::openFriendChat) {
                        return;
                    }
                    // The view stands in for its dialog, as the code here holds no pointer to the
                    // frame itself.
                    screen->ticker().startTimer(so::kFriendChatCloseDelayMs, view,
                                                [view] { removeGameDialogRoute(view); });
                });
        };
    }

    QPointer<DialogContext> m_context;
    toolkit::TextLabel *m_count;
    toolkit::TextLabel *m_empty;
    TwoColumnList *m_list;
};

}  // namespace

void showFriendDialog(DialogContext &context)
{
    context.client().syncSocial();
    auto *view = new FriendListView(context);
    auto *dialog = new FramedDialog(
        new DialogHeading(QStringLiteral("フレンド一覧"), so::kFriendLinkAsset.toString()),
        new ScrolledContent(view), {},
        FramedDialogOptions{.width = so::kListDialogWidth,
                            .maxWidth = so::kListDialogWidth,
                            .maxHeightFactor = so::kListMaxHeightFactor,
                            .key = QStringLiteral("friend-list-dialog")});
    dialog->setObjectName(QStringLiteral("friend-list-dialog"));
    const QPointer<DialogContext> screen(&context);
    // Nothing else calls present, so the first fill comes through this binding as well. `view` is
    // a plain pointer: the binding must not run after the dialog that holds the view is gone.
    SessionBinding::bind(dialog, context, {GameDomain::social}, [screen, view] {
        if (screen) {
            view->present(screen->client().friends());
        }
    });
    context.showDialog(dialog);
}

}  // namespace home::social
