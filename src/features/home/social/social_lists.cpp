#include "features/home/social/social_lists.h"

#include "features/game/presentation/character_visual.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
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

CharacterIdentity::Inputs identityInputs(const SocialRowFields &fields, const QString &iconKey)
{
    CharacterIdentity::Inputs inputs;
    inputs.name = fields.name;
    inputs.title = fields.title;
    inputs.locationName = fields.locationName;
    inputs.iconImageId = fields.iconImageId;
    inputs.iconBackground = characterIconColor(fields.iconBackgroundColor);
    inputs.iconSize = so::kRowIconSize;
    inputs.iconKey = iconKey;
    inputs.titleStyle = characterTitleTextStyle();
    inputs.nameStyle = theme::textStyle(theme::TextRole::titleMedium, onSurface());
    inputs.locationStyle = secondaryTextStyle(onSurface());
    inputs.locationMaxLines = 1;
    inputs.locationEllipsis = true;
    return inputs;
}

}  // namespace

SocialPresenceLabel::SocialPresenceLabel(bool online, QWidget *parent)
    : QWidget(parent), m_online(!online), m_word(new toolkit::TextLabel)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(so::kPresenceDotSize + so::kPresenceDotSize / 2, 0, 0, 0);
    row->addWidget(m_word);
    row->addStretch();
    setOnline(online);
}

void SocialPresenceLabel::setOnline(bool online)
{
    if (online == m_online) {
        return;
    }
    m_online = online;
    const QColor color = theme::rgba(online ? so::kOnlineColor : so::kOfflineColor);
    m_word->setStyle(secondaryTextStyle(color));
    m_word->setText(text());
    update();
}

QString SocialPresenceLabel::text() const
{
    return m_online ? QStringLiteral("オンライン") : QStringLiteral("オフライン");
}

void SocialPresenceLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::rgba(m_online ? so::kOnlineColor : so::kOfflineColor));
    const qreal d = so::kPresenceDotSize;
    painter.drawEllipse(QRectF(0, (height() - d) / 2, d, d));
}

SocialCharacterRow::SocialCharacterRow(const SocialRowFields &fields, const QString &iconKey,
                                       QWidget *parent)
    : QWidget(parent),
      m_fields(fields),
      m_identity(new CharacterIdentity(identityInputs(fields, iconKey))),
      m_presence(new SocialPresenceLabel(fields.isOnline))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_identity);
    m_identity->setExtraContent(m_presence);
    setAccessibleName(fields.name);
}

void SocialCharacterRow::setFields(const SocialRowFields &fields)
{
    if (fields == m_fields) {
        return;
    }
    const QString iconKey = m_identity->inputs().iconKey;
    m_fields = fields;
    m_identity->setInputs(identityInputs(fields, iconKey));
    m_presence->setOnline(fields.isOnline);
    setAccessibleName(fields.name);
}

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
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(m_count);
        column->addWidget(m_empty);
        column->addWidget(m_list);
    }

    void present(const QList<SocialPlayerModel> &friends)
    {
        m_count->setText(friendCountText(friends.size()));
        m_empty->setVisible(friends.isEmpty());
        m_list->setVisible(!friends.isEmpty());
        m_list->sync(
            friends, [](const SocialPlayerModel &player) { return player.playerId; },
            [this](const SocialPlayerModel &player) { return makeCard(player); },
            [this](QWidget &card, const SocialPlayerModel &player) {
                auto *listCard = static_cast<ListCard *>(&card);
                static_cast<SocialCharacterRow *>(listCard->listTile()->parts().title)
                    ->setFields(socialRowFields(player));
                listCard->listTile()->setOnTap(tapFor(player));
            });
    }

private:
    QWidget *makeCard(const SocialPlayerModel &player)
    {
        auto *row = new SocialCharacterRow(socialRowFields(player),
                                           QStringLiteral("friend-list-icon-") + player.playerId);
        auto *tile = new ListTile(ListTileParts{
            .title = row,
            .onTap = tapFor(player),
            .key = QStringLiteral("friend-list-") + player.playerId,
        });
        tile->setAccessibleName(row->accessibleName());
        return buildInteractiveListCard(
            tile, true,
            {.key = QStringLiteral("friend-list-card-") + player.playerId,
             .centerTrailingChevron = true});
    }

    // The player menu with friend chat; after a friend chat the list closes 180 ms later.
    std::function<void()> tapFor(const SocialPlayerModel &player)
    {
        const QPointer<DialogContext> screen(m_context);
        const QPointer<QWidget> view(this);
        return [screen, view, player] {
            if (!screen || !screen->isShown()) {
                return;
            }
            showFriendCharacterMenu(
                *screen, player, [screen, view](std::optional<ChatCharacterAction> action) {
                    if (!screen || !view || action != ChatCharacterAction::openFriendChat) {
                        return;
                    }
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
    SessionBinding::bind(dialog, context, {GameDomain::social}, [screen, view] {
        if (screen) {
            view->present(screen->client().friends());
        }
    });
    context.showDialog(dialog);
}

}  // namespace home::social
