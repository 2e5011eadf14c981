/*
 * Lets the player pick one of the held stones to give to another player. GrantView keeps one card
 * per candidate stone, matched by id, and reports a tap with nothing but that id.
 * showLinkStoneGrantDialog puts the view in a framed dialog, feeds it the candidates through a
 * session binding and turns a tapped id back into a stone from the client's current list. The
 * dialog is then removed and the stone offered to the target.
 */
#include "features/home/linkstone/link_stone_grant_dialog.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/session_binding.h"
#include "features/home/linkstone/link_stone_rules.h"
#include "features/home/linkstone/link_stone_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QPointer>
#include <QVBoxLayout>

namespace home::linkstone {

namespace {

namespace ls = theme::home::linkstone;

struct GrantRow
{
    QString id;
    QString name;
    QString description;
};

// The text starts empty; the card that uses the label fills it and hides it while the stone has no
// description.
toolkit::TextLabel *descriptionLabel()
{
    auto *label = ListTile::subtitleText(QString());
    label->setMaxLines(ls::kCardDescriptionLines);
    label->setEllipsis(true);
    return label;
}

}  // namespace

GrantView::GrantView(std::function<void(const QString &id)> choose, QWidget *parent)
    : QWidget(parent),
      m_choose(std::move(choose)),
      m_empty(new toolkit::TextLabel(QStringLiteral("渡せるリンクストーンはありません"))),
      m_cards(new CardColumn)
{
    m_empty->setStyle(
        theme::textStyle(theme::TextRole::bodyMedium, theme::rgba(theme::kAppColors.onSurface)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_empty);
    column->addWidget(m_cards);
    column->addStretch(1);
}

void GrantView::present(const QList<LinkStoneModel> &candidates)
{
    m_empty->setVisible(candidates.isEmpty());
    m_cards->setVisible(!candidates.isEmpty());
    m_cards->sync(
        candidates, [](const LinkStoneModel &stone) { return stone.id; },
        [this](const LinkStoneModel &stone) -> QWidget * {
            // The tap callback outlives this call, so it keeps a copy of the id and not the
            // reference to the stone.
            const QString id = stone.id;
            auto *description = descriptionLabel();
            description->setText(stone.description);
            // The label is built even for an empty description and only hidden, so the update
            // below can show it when a text arrives.
            description->setVisible(!stone.description.isEmpty());
            auto *tile = new ListTile(ListTileParts{
                .leading = buildDialogCardIcon(ls::kFriendLinkAsset.toString()),
                .title = ListTile::titleText(stone.name),
                .subtitle = description,
                .onTap =
                    [this, id] {
                        if (m_choose) {
                            m_choose(id);
                        }
                    },
                .key = QStringLiteral("link-stone-grant-") + id,
            });
            tile->setAccessibleName(stone.name);
            return buildInteractiveListCard(tile, true,
                                            {.key = QStringLiteral("link-stone-grant-card-") + id,
                                             .centerTrailingChevron = true});
        },
        [](QWidget &card, const LinkStoneModel &stone) {
            // The cast relies on the cards of this column coming from the factory above.
            ListTile *tile = static_cast<ListCard &>(card).listTile();
            tile->setTitle(stone.name);
            tile->setSubtitle(stone.description);
            tile->parts().subtitle->setVisible(!stone.description.isEmpty());
            tile->setAccessibleName(stone.name);
        });
}

void showLinkStoneGrantDialog(DialogContext &context, const MemberModel &target)
{
    const QPointer<DialogContext> screen(&context);
    const QString targetId = target.playerId;
    // The view needs its tap callback before the dialog around it exists, so the callback shares
    // this pointer, which is filled in once the dialog is made. As a QPointer it turns null when
    // the dialog is destroyed.
    const auto made = std::make_shared<QPointer<QWidget>>();
    auto *view = new GrantView([screen, targetId, made](const QString &id) {
        if (!screen || !screen->isShown()) {
            return;
        }
        // The id is looked up again at the tap, as the stone may have left the list since its card
        // was drawn; then nothing is offered, though the dialog still closes.
        std::optional<LinkStoneModel> chosen;
        for (const LinkStoneModel &stone : screen->client().linkStones()) {
            if (stone.id == id) {
                chosen = stone;
            }
        }
        // The dialog closes first, then the offer goes out.
        if (*made) {
            removeGameDialogRoute(*made);
        }
        if (chosen) {
            screen->client().grantLinkStone(*chosen, targetId);
        }
    });
    auto *dialog = new FramedDialog(
        new DialogHeading(grantHeading(target.displayName), ls::kFriendLinkAsset.toString()),
        new ScrolledContent(view), {},
        FramedDialogOptions{.width = ls::kGrantWidth,
                            .maxWidth = ls::kGrantWidth,
                            .maxHeightFactor = ls::kMaxHeightFactor,
                            .key = QStringLiteral("link-stone-grant-dialog")});
    dialog->setObjectName(QStringLiteral("link-stone-grant-dialog"));
    *made = dialog;
    // The candidates are worked out anew on each run, so a stone drops out once the target holds
    // it or the player's manage right ends.
    SessionBinding::bind(dialog, context, {GameDomain::linkStones}, [screen, view, targetId] {
        if (screen) {
            view->present(grantCandidates(screen->client().linkStones(), targetId));
        }
    });
    context.showDialog(dialog);
}

}  // namespace home::linkstone
