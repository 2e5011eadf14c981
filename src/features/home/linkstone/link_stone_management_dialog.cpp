/*
 * Lists the held stones as cards and lets the player create a stone, set one for chat or open its
 * details. showLinkStoneDialog binds the view to the client: on a run of the binding,
 * managementRows turns the stones and the chat target into rows, and ManagementView::present
 * brings the cards in line with them. Going the other way, a tap hands a stone id to one of the
 * view's actions, which looks the stone up in the client before acting. The view itself changes no
 * game data; a card shows a new state only when new rows arrive.
 */
#include "features/home/linkstone/link_stone_management_dialog.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/session_binding.h"
#include "features/home/linkstone/link_stone_creation_dialog.h"
#include "features/home/linkstone/link_stone_detail_dialog.h"
#include "features/home/linkstone/link_stone_theme.h"
#include "features/home/linkstone/link_stone_widgets.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace home::linkstone {

namespace {

namespace ls = theme::home::linkstone;

// The title of a card: the name in one line and, on the stone set for chat, the badge.
class CardTitle final : public QWidget
{
public:
    explicit CardTitle(const ManagementRow &row)
        : m_name(label(row.name, theme::TextRole::titleMedium, onSurface())),
          m_badge(new SetBadge(QStringLiteral("link-stone-management-selected-badge-") + row.id))
    {
        m_name->setMaxLines(1);
        m_name->setEllipsis(true);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        // Name and badge have no stretch and the spacer after them takes the rest, so the badge
        // sits right behind the name instead of at the card's edge.
        layout->addWidget(m_name, 0);
        layout->addWidget(m_badge, 0, Qt::AlignVCenter);
        layout->addStretch(1);
        set(row);
    }

    void set(const ManagementRow &row)
    {
        m_name->setText(row.name);
        // The badge exists on each card and is only shown or hidden, so setting another stone for
        // chat needs no new title widget.
        m_badge->setVisible(row.selected);
    }

private:
    toolkit::TextLabel *m_name;
    SetBadge *m_badge;
};

// The lines under the title: the description in at most 2 lines when it has one, and the
// member count.
class CardLines final : public QWidget
{
public:
    explicit CardLines(const ManagementRow &row)
        : m_description(label(QString(), theme::TextRole::bodySmall,
                              theme::rgba(theme::kAppColors.onSurfaceVariant))),
          m_count(label(QString(), theme::TextRole::bodySmall, onSurface()))
    {
        m_description->setMaxLines(ls::kCardDescriptionLines);
        m_description->setEllipsis(true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(2);
        layout->addWidget(m_description);
        layout->addWidget(m_count);
        set(row);
    }

    void set(const ManagementRow &row)
    {
        m_description->setText(row.description);
        // A hidden label takes no room in the layout, so a stone without a description shows the
        // count directly under its title.
        m_description->setVisible(!row.description.isEmpty());
        m_count->setText(row.countText);
    }

private:
    toolkit::TextLabel *m_description;
    toolkit::TextLabel *m_count;
};

}  // namespace

ManagementView::ManagementView(Actions actions, QWidget *parent)
    : QWidget(parent),
      m_actions(std::move(actions)),
      m_create(new RichImageButton(
          ls::kFriendLinkAsset.toString(), QStringLiteral("原石から作成"),
          [this] {
              // The actions are read at the click, not when the button is built, and one left
              // empty makes the click do nothing.
              if (m_actions.create) {
                  m_actions.create();
              }
          },
          QStringLiteral("link-stone-management-create-button"))),
      m_empty(label(QStringLiteral("所持しているリンクストーンはありません"),
                    theme::TextRole::bodyMedium, onSurface())),
      m_cards(new CardColumn)
{
    setObjectName(QStringLiteral("link-stone-management-dialog-content"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ls::kSectionGap);

    auto *createRow = new QHBoxLayout;
    createRow->setSpacing(ls::kSectionGap);
    auto *createTexts = new QVBoxLayout;
    createTexts->setSpacing(2);
    createTexts->addWidget(
        label(QStringLiteral("リンクストーンを作成"), theme::TextRole::titleMedium, onSurface()));
    createTexts->addWidget(
        label(QStringLiteral("所持しているリンクストーン原石を使って作成します。"),
              theme::TextRole::bodySmall, theme::rgba(theme::kAppColors.onSurfaceVariant)));
    // The texts take the spare width, while the button keeps its own size at the right.
    createRow->addLayout(createTexts, 1);
    createRow->addWidget(m_create, 0, Qt::AlignVCenter | Qt::AlignRight);
    column->addLayout(createRow);

    column->addWidget(new Divider);
    column->addWidget(
        label(QStringLiteral("所持中のリンクストーン"), theme::TextRole::titleMedium, onSurface()));
    column->addWidget(m_empty);
    column->addWidget(m_cards);
    column->addStretch(1);
}

void ManagementView::present(const QList<ManagementRow> &rows)
{
    // The flag matters for the first call with no rows: m_rows is empty too, so comparing alone
    // would return here and leave the visibility of the notice and the cards unset.
    if (m_presented && rows == m_rows) {
        return;
    }
    m_presented = true;
    m_rows = rows;
    m_empty->setVisible(rows.isEmpty());
    m_cards->setVisible(!rows.isEmpty());
    // Cards are matched by stone id: an unknown id gets a card from makeCard, and a known one is
    // refreshed in place by updateCard.
    m_cards->sync(
        rows, [](const ManagementRow &row) { return row.id; },
        [this](const ManagementRow &row) { return makeCard(row); },
        [this](QWidget &card, const ManagementRow &row) { updateCard(card, row); });
}

QWidget *ManagementView::makeCard(const ManagementRow &row)
{
    // Copied for the tap callback, which runs long after the row reference has gone.
    const QString id = row.id;
    auto *tile = new ListTile(ListTileParts{
        .leading = buildDialogCardIcon(ls::kFriendLinkAsset.toString()),
        .title = new CardTitle(row),
        .subtitle = new CardLines(row),
        .onTap =
            [this, id] {
                if (m_actions.openDetail) {
                    m_actions.openDetail(id);
                }
            },
        .key = QStringLiteral("link-stone-management-") + id,
    });
    tile->setAccessibleName(row.name);
    auto *card = buildInteractiveListCard(
        tile, true, {.key = QStringLiteral("link-stone-management-card-") + id});
    // The tile is made without a trailing widget; this call adds the toggle button, so the choice
    // of its label and icon lives in one place.
    updateCard(*card, row);
    return card;
}

void ManagementView::updateCard(QWidget &card, const ManagementRow &row)
{
    // These casts rely on makeCard, which gives each card a CardTitle as title and a CardLines as
    // subtitle. Neither class has Q_OBJECT, so qobject_cast could not check them; change the types
    // in both methods together.
    ListTile *tile = static_cast<ListCard &>(card).listTile();
    static_cast<CardTitle *>(tile->parts().title)->set(row);
    static_cast<CardLines *>(tile->parts().subtitle)->set(row);
    tile->setAccessibleName(row.name);
    auto *toggle = qobject_cast<RichImageButton *>(tile->parts().trailing);
    // A new card has no button yet, and the cast of a null pointer gives null. Later the button is
    // replaced only when its label changes, for example from "セットする" to "セット解除" once the stone is
    // set for chat. The label is enough to compare, because managementRows picks label and icon by
    // the same flag.
    if (toggle == nullptr || toggle->text() != row.toggleLabel) {
        const QString id = row.id;
        tile->setTrailing(new RichImageButton(
            row.toggleIconAsset, row.toggleLabel,
            [this, id] {
                if (m_actions.toggle) {
                    m_actions.toggle(id);
                }
            },
            QStringLiteral("link-stone-management-toggle-") + id));
    }
}

void showLinkStoneDialog(DialogContext &context)
{
    GameClient &client = context.client();
    client.syncSocial();
    const QPointer<DialogContext> screen(&context);
    // Finds the stone as the client holds it at the tap, since the card may be older than the
    // list. The result is empty when the screen is gone or not shown, or when the stone is no
    // longer held, and the tap then has no effect.
    const auto heldStone = [screen](const QString &id) -> std::optional<LinkStoneModel> {
        if (!screen || !screen->isShown()) {
            return std::nullopt;
        }
        for (const LinkStoneModel &stone : screen->client().linkStones()) {
            if (stone.id == id) {
                return stone;
            }
        }
        return std::nullopt;
    };
    auto *view = new ManagementView({
        .create =
            [screen] {
                if (screen && screen->isShown()) {
                    showLinkStoneRawCreationDialog(*screen);
                }
            },
        .toggle =
            [screen, heldStone](const QString &id) {
                // A found stone also means that the screen is alive, so the pointer needs no check
                // of its own here or in openDetail.
                if (const auto stone = heldStone(id)) {
                    screen->client().toggleLinkStoneSelection(*stone);
                }
            },
        .openDetail =
            [screen, heldStone](const QString &id) {
                if (const auto stone = heldStone(id)) {
                    showLinkStoneDetailDialog(*screen, *stone);
                }
            },
    });
    auto *dialog = new FramedDialog(
        new DialogHeading(QStringLiteral("リンクストーン管理"), ls::kFriendLinkAsset.toString()),
        new ScrolledContent(view), {},
        FramedDialogOptions{.width = ls::kManagementWidth,
                            .maxWidth = ls::kManagementWidth,
                            .maxHeightFactor = ls::kMaxHeightFactor,
                            .key = QStringLiteral("link-stone-management-dialog")});
    dialog->setObjectName(QStringLiteral("link-stone-management-dialog"));
    // Both domains are needed: the rows come from the link stones, while the badge and the toggle
    // label depend on the chat target.
    SessionBinding::bind(
        dialog, context, {GameDomain::linkStones, GameDomain::chat}, [screen, view] {
            if (screen) {
                const GameClient &client = screen->client();
                view->present(managementRows(client.linkStones(), client.selectedLinkStoneId()));
            }
        });
    context.showDialog(dialog);
}

}  // namespace home::linkstone
