#include "features/home/social/social_lists.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "features/home/social/player_list_view.h"
#include "features/home/social/player_menu.h"
#include "features/home/social/social_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"
#include "toolkit/ticker.h"

#include <QPointer>
#include <QVBoxLayout>

#include <array>

namespace home::social {

namespace {

namespace so = theme::home::social;

PlayerListKeys keysWithPrefix(const QString &dialogKey, const QString &card, const QString &row)
{
    return PlayerListKeys{
        .content = dialogKey + QStringLiteral("-content"),
        .card = card,
        .row = row,
        .icon = row.isEmpty() ? QString() : row.chopped(1) + QStringLiteral("-icon-"),
    };
}

// A list dialog: the heading, the list in a scrolled content at most 80 % of the window high,
// and the close button.
FramedDialog *listDialog(const QString &title, const QString &icon, QWidget *content,
                         const QString &key)
{
    auto *dialog =
        new FramedDialog(new DialogHeading(title, icon), new ScrolledContent(content), {},
                         FramedDialogOptions{.width = so::kListDialogWidth,
                                             .maxWidth = so::kListDialogWidth,
                                             .maxHeightFactor = so::kListMaxHeightFactor,
                                             .key = key});
    dialog->setObjectName(key);
    return dialog;
}

// After the player menu of a row ended with `closing`, the list removes itself (after `delay`
// milliseconds) while it is still there.
ChatCharacterMenuDone closeListAfter(DialogContext &context, QWidget *list,
                                     ChatCharacterAction closing, int delay)
{
    const QPointer<DialogContext> screen(&context);
    const QPointer<QWidget> view(list);
    return [screen, view, closing, delay](std::optional<ChatCharacterAction> action) {
        if (!screen || !view || action != closing) {
            return;
        }
        if (delay <= 0) {
            removeGameDialogRoute(view);
            return;
        }
        screen->ticker().startTimer(delay, view, [view] { removeGameDialogRoute(view); });
    };
}

}  // namespace

QList<PlayerListEntry> friendEntries(const QList<SocialPlayerModel> &friends)
{
    QList<PlayerListEntry> entries;
    for (const SocialPlayerModel &player : friends) {
        entries.append({.playerId = player.playerId, .fields = socialRowFields(player)});
    }
    return entries;
}

QList<PlayerListEntry> memberEntries(const QList<MemberModel> &members,
                                     const QString &currentLocationName)
{
    QList<PlayerListEntry> entries;
    for (const MemberModel &member : members) {
        entries.append({.playerId = member.playerId,
                        .fields = socialRowFields(member, currentLocationName),
                        .cp = memberCp(member)});
    }
    return entries;
}

QList<PlayerListEntry> rankingEntries(const QList<FameRankingModel> &rankings)
{
    QList<PlayerListEntry> entries;
    for (const FameRankingModel &row : rankings) {
        entries.append({.playerId = row.playerId,
                        .fields = socialRowFields(row),
                        .ranking = rankingHeader(row)});
    }
    return entries;
}

// ---- Friends ------------------------------------------------------------------------------------

void showFriendDialog(DialogContext &context)
{
    context.client().syncSocial();
    const QString key = QStringLiteral("friend-list-dialog");
    PlayerListKeys keys =
        keysWithPrefix(key, QStringLiteral("friend-list-card-"), QStringLiteral("friend-list-"));
    keys.icon = QStringLiteral("friend-list-icon-");
    auto *view = new PlayerListView(keys, QStringLiteral("フレンドはまだ登録されていません"),
                                    PlayerListView::Layout::twoColumns, true);
    FramedDialog *dialog =
        listDialog(QStringLiteral("フレンド一覧"), so::kFriendLinkAsset.toString(), view, key);
    const QPointer<DialogContext> screen(&context);
    SessionBinding::bind(dialog, context, {GameDomain::social}, [screen, view, dialog] {
        if (!screen) {
            return;
        }
        const QList<SocialPlayerModel> &friends = screen->client().friends();
        QList<PlayerListEntry> entries = friendEntries(friends);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // A friend chat from the menu closes the list 180 ms after the menu.
            entries[i].tap = [screen, dialog, player = friends.at(i)] {
                if (screen && screen->isShown()) {
                    showFriendCharacterMenu(
                        *screen, player,
                        closeListAfter(*screen, dialog, ChatCharacterAction::openFriendChat,
                                       so::kFriendChatCloseDelayMs));
                }
            };
        }
        view->present(entries, friendCountText(friends.size()));
    });
    context.showDialog(dialog);
}

// ---- The players present ------------------------------------------------------------------------

void showLocationMemberDialog(DialogContext &context)
{
    const QString key = QStringLiteral("location-member-list-dialog");
    PlayerListKeys keys = keysWithPrefix(key, QStringLiteral("location-member-card-"),
                                         QStringLiteral("location-member-"));
    keys.icon = QStringLiteral("location-member-icon-");
    keys.cpMeter = QStringLiteral("location-member-cp-meter-");
    auto *view = new PlayerListView(keys, QStringLiteral("このLocationにいるプレイヤーはいません"),
                                    PlayerListView::Layout::twoColumns, false);
    FramedDialog *dialog =
        listDialog(QStringLiteral("在室者一覧"), so::kFriendLinkAsset.toString(), view, key);
    const QPointer<DialogContext> screen(&context);
    SessionBinding::bind(
        dialog, context, {GameDomain::members, GameDomain::world}, [screen, view, dialog] {
            if (!screen) {
                return;
            }
            const GameClient &client = screen->client();
            const QList<MemberModel> &members = client.locationMembers();
            QList<PlayerListEntry> entries =
                memberEntries(members, client.location() ? client.location()->name : QString());
            for (qsizetype i = 0; i < entries.size(); ++i) {
                // A direct chat from the menu closes the list at once.
                entries[i].tap = [screen, dialog, member = members.at(i)] {
                    if (screen && screen->isShown()) {
                        showLocationMemberMenu(
                            *screen, member,
                            closeListAfter(*screen, dialog, ChatCharacterAction::openDirectChat,
                                           0));
                    }
                };
            }
            view->present(entries);
        });
    context.showDialog(dialog);
}

// ---- Blocked players ----------------------------------------------------------------------------

void showBlockListDialog(DialogContext &context)
{
    context.client().syncSocial();
    const QString key = QStringLiteral("block-list-dialog");
    PlayerListKeys keys = keysWithPrefix(key, QStringLiteral("blocked-player-card-"),
                                         QStringLiteral("blocked-player-"));
    keys.icon = QStringLiteral("blocked-player-icon-");
    auto *view = new PlayerListView(keys, QStringLiteral("ブロックしたキャラクターはいません"),
                                    PlayerListView::Layout::twoColumns, false);
    FramedDialog *dialog =
        listDialog(QStringLiteral("ブロックリスト"), so::kFriendLinkAsset.toString(), view, key);
    const QPointer<DialogContext> screen(&context);
    SessionBinding::bind(dialog, context, {GameDomain::social}, [screen, view] {
        if (!screen) {
            return;
        }
        const QList<SocialPlayerModel> &blocked = screen->client().blockedPlayers();
        QList<PlayerListEntry> entries = friendEntries(blocked);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            entries[i].tap = [screen, player = blocked.at(i)] {
                if (screen && screen->isShown()) {
                    showBlockedPlayerMenu(*screen, player);
                }
            };
        }
        view->present(entries);
    });
    context.showDialog(dialog);
}

// ---- The social menu ----------------------------------------------------------------------------

void showSocialDialog(DialogContext &context)
{
    struct Card
    {
        QString title;
        QString subtitle;
        QStringView icon;
        QString key;
        std::function<void(DialogContext &)> open;
    };
    const QList<Card> cards = {
        {QStringLiteral("フレンド一覧"), QStringLiteral("フレンドチャット"), so::kFriendLinkAsset,
         QStringLiteral("social-menu-friend-card"), showFriendDialog},
        {QStringLiteral("リンクストーン管理"), QStringLiteral("リンクストーンの所持と権限管理"),
         so::kSubLocationMoveAsset, QStringLiteral("social-menu-link-stone-card"),
         [](DialogContext &screen) { screen.openers().showLinkStoneDialog(); }},
        {QStringLiteral("ブロックリスト"), QStringLiteral("ブロックしたキャラクター"),
         so::kFriendLinkAsset, QStringLiteral("social-menu-block-list-card"), showBlockListDialog},
    };
    const QPointer<DialogContext> screen(&context);
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(theme::home::cards::kSpacing);
    for (const Card &card : cards) {
        auto *tile = new ListTile(ListTileParts{
            .leading = buildDialogCardIcon(card.icon.toString()),
            .title = ListTile::titleText(card.title),
            .subtitle = ListTile::subtitleText(card.subtitle),
            .onTap =
                [screen, open = card.open] {
                    if (screen && screen->isShown()) {
                        open(*screen);
                    }
                },
        });
        tile->setAccessibleName(card.title);
        layout->addWidget(
            buildInteractiveListCard(tile, true, {.key = card.key, .centerTrailingChevron = true}));
    }
    const QString key = QStringLiteral("social-menu-dialog");
    auto *dialog = new FramedDialog(
        new DialogHeading(QStringLiteral("交流"), so::kFriendLinkAsset.toString()), column, {},
        FramedDialogOptions{.width = so::kSocialMenuWidth, .key = key});
    dialog->setObjectName(key);
    context.showDialog(dialog);
}

// ---- Reputation ---------------------------------------------------------------------------------

namespace {

// The lines over the ranking, and the ranking in one scrolled column.
class ReputationView final : public QWidget
{
public:
    ReputationView()
        : m_lines{new toolkit::TextLabel, new toolkit::TextLabel, new toolkit::TextLabel},
          m_list(new PlayerListView(
              PlayerListKeys{
                  .content = QStringLiteral("reputation-ranking-content"),
                  .list = QStringLiteral("reputation-ranking-list"),
                  .card = QStringLiteral("reputation-ranking-card-"),
                  .row = QStringLiteral("reputation-ranking-"),
                  .icon = QStringLiteral("reputation-ranking-icon-"),
                  .rank = QStringLiteral("reputation-ranking-rank-"),
                  .rankFame = QStringLiteral("reputation-ranking-rank-fame-"),
              },
              QString(), PlayerListView::Layout::oneColumn, false))
    {
        setObjectName(QStringLiteral("reputation-dialog-content"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(so::kListLineGap);
        const toolkit::TextStyle style =
            theme::textStyle(theme::TextRole::bodyMedium, theme::rgba(theme::kAppColors.onSurface));
        auto *intro = new toolkit::TextLabel(QStringLiteral("現在いる地方の名声ランキングです。"));
        intro->setStyle(style);
        column->addWidget(intro);
        for (toolkit::TextLabel *line : m_lines) {
            line->setStyle(style);
            column->addWidget(line);
        }
        // The empty text stands centred outside the scrolled list.
        m_empty->setStyle(style);
        m_empty->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_empty);
        column->addWidget(m_scroll, 1);
    }

    void present(const ReputationLines &lines, const QList<PlayerListEntry> &entries)
    {
        m_lines[0]->setText(lines.region);
        m_lines[1]->setText(lines.fame);
        m_lines[2]->setText(lines.rank);
        m_list->present(entries);
        m_list->emptyLabel()->hide();
        m_empty->setVisible(entries.isEmpty());
        m_scroll->setVisible(!entries.isEmpty());
    }

private:
    std::array<toolkit::TextLabel *, 3> m_lines;
    PlayerListView *m_list;
    toolkit::TextLabel *m_empty =
        new toolkit::TextLabel(QStringLiteral("この地方の名声ランキングはまだありません。"));
    ScrolledContent *m_scroll = new ScrolledContent(m_list);
};

}  // namespace

void showReputationDialog(DialogContext &context)
{
    context.client().syncQuests();
    auto *view = new ReputationView;
    const QString key = QStringLiteral("reputation-dialog");
    auto *dialog = new FramedDialog(
        new DialogHeading(QStringLiteral("評判"), so::kReputationAsset.toString()), view, {},
        FramedDialogOptions{.width = so::kReputationDialogWidth,
                            .maxHeightFactor = so::kListMaxHeightFactor,
                            .key = key});
    dialog->setObjectName(key);
    const QPointer<DialogContext> screen(&context);
    SessionBinding::bind(dialog, context, {GameDomain::quests, GameDomain::world}, [screen, view] {
        if (!screen) {
            return;
        }
        const GameClient &client = screen->client();
        const QuestStateModel state = client.questState().value_or(QuestStateModel{});
        const QString regionName = client.location() ? client.location()->regionName : QString();
        QList<PlayerListEntry> entries = rankingEntries(state.rankings);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            entries[i].tap = [screen, row = state.rankings.at(i)] {
                if (screen && screen->isShown()) {
                    showReputationCharacterMenu(*screen, row);
                }
            };
        }
        view->present(reputationLines(regionName, state), entries);
    });
    context.showDialog(dialog);
}

}  // namespace home::social
