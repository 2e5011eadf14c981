/*
 * Shows one link stone in two panes, its details and its members, and hands the player's actions
 * to the Actions callbacks. The constructor builds the lasting widgets and ends in present(),
 * which also takes each later version of the record: it stores the stone, updates the texts,
 * rebuilds the description part when the manage right changes and syncs the member cards. Handlers
 * read m_stone when they fire, so they act on the version presented last. arrange() picks the
 * layout directions from the current widths. The openers connect the actions to the client and let
 * the dialog follow its record.
 */
#include "features/home/linkstone/link_stone_detail_dialog.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/followed_record.h"
#include "features/home/kit/player_row.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/linkstone/link_stone_theme.h"
#include "features/home/linkstone/link_stone_widgets.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QBoxLayout>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <memory>

namespace home::linkstone {

namespace {

namespace ls = theme::home::linkstone;

// Copies what a PlayerRow takes as its fields. The right text and the trailing button are not
// among them, so syncMembers() sets those separately.
PlayerRowFields playerFields(const MemberRow &row)
{
    return PlayerRowFields{.iconImageId = row.iconImageId,
                           .iconBackgroundColor = row.iconBackgroundColor,
                           .name = row.name,
                           .title = row.title,
                           .locationName = row.locationName,
                           .isOnline = row.isOnline};
}

// A widget that reports its new width, so its owner can arrange what lies inside.
class WidthWatched final : public QWidget
{
public:
    // Runs after every resize, also one that changes only the height, so a handler must cope with
    // being called at an unchanged width.
    std::function<void()> onResize;
    std::function<QSize()> hint;

    // An owner that sets `hint` replaces the size the layout would ask for; without it the usual
    // hint of QWidget applies.
    QSize sizeHint() const override { return hint ? hint() : QWidget::sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // Resizes that arrive before the owner has set a handler pass without effect.
        if (onResize) {
            onResize();
        }
    }
};

}  // namespace

LinkStoneDetailDialog::LinkStoneDetailDialog(const LinkStoneModel &stone, const QString &ownId,
                                             Actions actions, QWidget *parent)
    : LinkStoneDetailDialog(new WidthWatched, stone, ownId, std::move(actions), parent)
{
}

LinkStoneDetailDialog::LinkStoneDetailDialog(QWidget *body, const LinkStoneModel &stone,
                                             const QString &ownId, Actions actions, QWidget *parent)
    : FramedDialog(
        new DialogHeading(QStringLiteral("リンクストーン詳細"), ls::kFriendLinkAsset.toString()),
        body, {},
        FramedDialogOptions{.width = ls::kDetailWidth,
                            .maxWidth = ls::kDetailWidth,
                            .key = QStringLiteral("link-stone-detail-dialog")},
        parent),
      m_stone(stone),
      m_ownId(ownId),
      m_actions(std::move(actions)),
      m_panes(body),
      m_paneDivider(new Divider(Qt::Vertical)),
      m_details(new WidthWatched),
      m_name(label(stone.name, theme::TextRole::headlineSmall, onSurface())),
      m_descriptionBox(new QWidget),
      m_info(new QWidget),
      m_infoLines(new QWidget),
      m_count(label(QString(), theme::TextRole::bodyMedium, onSurface())),
      m_ownRight(label(QString(), theme::TextRole::bodyMedium, onSurface())),
      m_discard(new RichImageButton(ls::kDeleteAsset.toString(), QStringLiteral("捨てる"), {},
                                    QStringLiteral("link-stone-discard-") + stone.id)),
      m_membersScroll(new toolkit::ScrollView),
      m_noMembers(
          label(QStringLiteral("メンバーはいません"), theme::TextRole::bodyMedium, onSurface())),
      m_members(new CardColumn)
{
    setObjectName(QStringLiteral("link-stone-detail-dialog"));
    // The cast holds because the public constructor creates the body as a WidthWatched; any other
    // caller of this constructor must pass one too. The same goes for m_details, which the
    // initializer list creates.
    auto *panes = static_cast<WidthWatched *>(body);

    // The details.
    auto *details = static_cast<WidthWatched *>(m_details);
    auto *detailsColumn = new QVBoxLayout(details);
    detailsColumn->setContentsMargins(0, 0, 0, 0);
    detailsColumn->setSpacing(ls::kSectionGap);
    m_name->setObjectName(QStringLiteral("link-stone-detail-name"));
    detailsColumn->addWidget(m_name);
    auto *descriptionLayout = new QVBoxLayout(m_descriptionBox);
    descriptionLayout->setContentsMargins(0, 0, 0, 0);
    descriptionLayout->setSpacing(6);
    detailsColumn->addWidget(m_descriptionBox);
    m_info->setObjectName(QStringLiteral("link-stone-detail-info"));
    auto *infoOuter = new QVBoxLayout(m_info);
    infoOuter->setContentsMargins(0, 0, 0, 0);
    // The lines and the discard button lie in an inner widget, because arrange() renames that
    // widget after its direction while m_info keeps its own object name.
    auto *infoArrangement = new QWidget;
    infoOuter->addWidget(infoArrangement);
    m_infoLayout = new QBoxLayout(QBoxLayout::TopToBottom, infoArrangement);
    m_infoLayout->setContentsMargins(0, 0, 0, 0);
    m_infoLayout->setSpacing(ls::kMemberRowGap);
    auto *lines = new QVBoxLayout(m_infoLines);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    lines->addWidget(m_count);
    lines->addWidget(m_ownRight);
    // The stretch of 1 gives the lines the spare room, and the button beside them keeps its own
    // size.
    m_infoLayout->addWidget(m_infoLines, 1);
    m_infoLayout->addWidget(m_discard, 0, Qt::AlignRight | Qt::AlignTop);
    detailsColumn->addWidget(m_info);
    detailsColumn->addStretch(1);
    // The width of this pane decides where the discard button goes, and it can change only once
    // the outer layout has placed the panes, so the pane needs its own trigger besides the one on
    // the body.
    details->onResize = [this] { arrange(); };
    // The button was made with an empty handler in the initializer list and gets the real one
    // here. m_stone is read at the press, so the action receives the current record and not the
    // one the dialog opened with.
    m_discard->setOnPressed([this] {
        if (m_actions.discard) {
            m_actions.discard(m_stone);
        }
    });

    // The members.
    auto *members = new QWidget;
    members->setObjectName(QStringLiteral("link-stone-detail-members"));
    auto *membersColumn = new QVBoxLayout(members);
    membersColumn->setContentsMargins(0, 0, 0, 0);
    membersColumn->setSpacing(ls::kMemberRowGap);
    membersColumn->addWidget(
        label(QStringLiteral("メンバー一覧"), theme::TextRole::titleMedium, onSurface()));
    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    // The note and the cards share one column. syncMembers() shows one and hides the other, and
    // the stretch after them keeps a short list at the top.
    listColumn->addWidget(m_noMembers);
    listColumn->addWidget(m_members);
    listColumn->addStretch(1);
    m_membersScroll->setContent(list);
    membersColumn->addWidget(m_membersScroll, 1);

    // The panes, 4 : 5, side by side from 820 wide, else one above the other.
    m_panesLayout = new QBoxLayout(QBoxLayout::LeftToRight, panes);
    m_panesLayout->setContentsMargins(0, 0, 0, 0);
    m_panesLayout->setSpacing(ls::kDetailPaneGap);
    m_panesLayout->addWidget(details, ls::kDetailPaneRatioDetails);
    m_panesLayout->addWidget(m_paneDivider);
    m_panesLayout->addWidget(members, ls::kDetailPaneRatioMembers);
    panes->setMaximumHeight(ls::kDetailContentMaxHeight);
    panes->hint = [this, details, list] {
        const int width = std::max(m_panes->width(), ls::kDetailWidth);
        // The members side is measured by the list inside the scroll view, not by the scroll view
        // itself, so the dialog grows with the list until the cap and scrolls after that. With
        // details 300 high and a list of 500, the height asked for is 540, or
        // kDetailContentMaxHeight if that is smaller.
        const int height = std::max(details->sizeHint().height(), list->sizeHint().height() + 40);
        return QSize(width, std::min(height, ls::kDetailContentMaxHeight));
    };
    panes->onResize = [this] { arrange(); };

    // Must stay last: present() fills the labels made above and ends in arrange(), which uses
    // m_panesLayout and m_infoLayout.
    present(stone, ownId);
}

// Works from the current widths alone and keeps no state, so it can run after any resize and after
// each present().
void LinkStoneDetailDialog::arrange()
{
    const bool sideBySide = m_panes->width() >= ls::kDetailSideBySideMinWidth;
    m_panesLayout->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_paneDivider->setOrientation(sideBySide ? Qt::Vertical : Qt::Horizontal);
    // This choice is separate from the one above, as it looks at the details pane and not at the
    // whole body. When the panes are stacked the details get the full width, so the discard button
    // may stand beside the lines even in a narrow dialog.
    const bool beside = m_details->width() >= ls::kDetailDiscardBesideMinWidth;
    m_infoLayout->setDirection(beside ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The parent is the inner widget made in the constructor; its object name tells which
    // arrangement is in use.
    m_infoLayout->parentWidget()->setObjectName(
        beside ? QStringLiteral("link-stone-detail-info-row")
               : QStringLiteral("link-stone-detail-info-compact-layout"));
}

// Brings the dialog to another version of the stone; called by the constructor and then for each
// update of the followed record.
void LinkStoneDetailDialog::present(const LinkStoneModel &stone, const QString &ownId)
{
    // Copied before m_stone is overwritten. descriptionFieldUpdate() gets this old text, the new
    // one and what the field holds now; when it returns nothing, the field keeps what the player
    // has typed.
    const QString previousDescription = m_stone.description;
    m_stone = stone;
    m_ownId = ownId;
    m_name->setText(stone.name);
    // A change of the manage right swaps the editable field for plain text or back. The rebuild
    // takes the description from the new m_stone, so the text needs no further update, and
    // anything typed into the old field goes with it.
    if (m_builtForManage != stone.canManage) {
        buildDescription();
    } else if (m_field != nullptr) {
        if (const auto text =
                descriptionFieldUpdate(previousDescription, stone.description, m_field->text())) {
            m_field->setText(*text);
        }
    } else {
        m_descriptionText->setText(stone.description);
    }
    m_count->setText(memberCountText(stone.memberCount));
    m_ownRight->setText(rightText(stone.canManage));
    syncMembers();
    arrange();
}

void LinkStoneDetailDialog::buildDescription()
{
    // Records which variant the widgets below belong to; present() compares it with the right of
    // the next version.
    m_builtForManage = m_stone.canManage;
    auto *layout = static_cast<QVBoxLayout *>(m_descriptionBox->layout());
    // takeAt() only detaches the layout item, so the widget and the item are each deleted here.
    // The loop ends when the layout is empty and takeAt() returns null.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These pointed at the widgets just deleted. The ones not made again below have to stay null,
    // because present() tells the two variants apart by m_field.
    m_field = nullptr;
    m_save = nullptr;
    m_descriptionText = nullptr;
    if (m_stone.canManage) {
        m_field = new LimitedTextArea(
            {.label = QStringLiteral("説明"),
             .key = QStringLiteral("link-stone-description-field-") + m_stone.id,
             .maxLength = ls::kDescriptionMaxLength,
             .counter = true,
             .minLines = ls::kDescriptionMinLines,
             .maxLines = ls::kDescriptionMaxLines});
        m_field->setText(m_stone.description);
        layout->addWidget(m_field);
        m_save = new RichImageButton(
            ls::kFriendLinkAsset.toString(), QStringLiteral("説明を保存"),
            [this] {
                // Stone and text are both read at the press, so the action gets the record
                // presented last and the text as it stands in the field.
                if (m_actions.saveDescription && m_field != nullptr) {
                    m_actions.saveDescription(m_stone, m_field->text());
                }
            },
            QStringLiteral("link-stone-description-save-") + m_stone.id);
        layout->addWidget(m_save, 0, Qt::AlignRight);
    } else {
        m_descriptionText = label(m_stone.description, theme::TextRole::bodyMedium, onSurface());
        m_descriptionText->setObjectName(QStringLiteral("link-stone-description-text-")
                                         + m_stone.id);
        layout->addWidget(m_descriptionText);
    }
}

void LinkStoneDetailDialog::syncMembers()
{
    const QList<MemberRow> rows = memberRows(m_stone, m_ownId);
    m_noMembers->setVisible(rows.isEmpty());
    m_members->setVisible(!rows.isEmpty());
    const QString stoneId = m_stone.id;
    // The handler keeps only the player id and looks the holder up in m_stone when tapped. A card
    // that lives through several updates therefore passes on the current holder, and a tap does
    // nothing when holderOf() finds none.
    const auto holderTap = [this](const QString &playerId) {
        return [this, playerId] {
            if (const auto holder = holderOf(m_stone, playerId); holder && m_actions.memberTap) {
                m_actions.memberTap(m_stone, *holder);
            }
        };
    };
    // Uses the same late lookup; whether the right is to be granted or withdrawn comes from the
    // caller as `grant`.
    const auto rightChange = [this](const QString &playerId) {
        return [this, playerId](bool grant) {
            if (const auto holder = holderOf(m_stone, playerId); holder && m_actions.rightChange) {
                m_actions.rightChange(m_stone, *holder, grant);
            }
        };
    };
    // Which right button a row shows, so a change replaces it.
    static constexpr char kButtonProperty[] = "linkStoneMemberButton";
    // Rows are matched to cards by player id; the second function builds a card and the third
    // updates an existing one in place. Both capture locals of this method by reference, so they
    // may run only during this call. The tap and right handlers stay with the cards after it and
    // for that reason capture the id by value.
    m_members->sync(
        rows, [](const MemberRow &row) { return row.playerId; },
        [&](const MemberRow &row) -> QWidget * {
            auto *view = new PlayerRow(playerFields(row), QStringLiteral("link-stone-member-icon-")
                                                              + stoneId + u'-' + row.playerId);
            view->setAdditionalSubtitle(row.rightText);
            view->setTrailing(memberTrailing(stoneId, row, rightChange(row.playerId)));
            view->setProperty(kButtonProperty, int(row.button));
            // Object names join the stone and the player: stone "s1" and player "p2" give the card
            // "link-stone-member-card-s1-p2", so the same player has different names under two
            // stones.
            return buildPlayerRowCard(
                view,
                {.card = QStringLiteral("link-stone-member-card-") + stoneId + u'-' + row.playerId,
                 .row = QStringLiteral("link-stone-member-") + stoneId + u'-' + row.playerId},
                holderTap(row.playerId), false);
        },
        [&](QWidget &card, const MemberRow &row) {
            PlayerRow *view = playerRowOf(&card);
            view->setFields(playerFields(row));
            view->setAdditionalSubtitle(row.rightText);
            // While the kind of button is unchanged its widget stays in place. Its handler needs
            // no renewal, as it finds the holder by id when pressed.
            if (view->property(kButtonProperty).toInt() != int(row.button)) {
                view->setTrailing(memberTrailing(stoneId, row, rightChange(row.playerId)));
                view->setProperty(kButtonProperty, int(row.button));
            }
            setPlayerRowCardTap(&card, holderTap(row.playerId));
        });
}

// Takes the player id, the same key under which syncMembers() files the cards.
QWidget *LinkStoneDetailDialog::memberCard(const QString &playerId) const
{
    return m_members->card(playerId);
}

// ---- Openers -------------------------------------------------------------------------------

void showLinkStoneDetailDialog(DialogContext &context, const LinkStoneModel &stone)
{
    // Each action tests this pointer and isShown() before it acts, so a press after the screen has
    // gone away has no effect.
    const QPointer<DialogContext> screen(&context);
    // The discard closes the dialog once confirmed, so it reaches the dialog made below.
    const auto made = std::make_shared<QPointer<LinkStoneDetailDialog>>();
    auto *dialog = new LinkStoneDetailDialog(
        stone, ownPlayerId(context.client()),
        {
            .memberTap =
                [screen](const LinkStoneModel &s, const LinkStoneHolderModel &holder) {
                    if (screen && screen->isShown()) {
                        showLinkStoneMemberMenu(*screen, s, holder);
                    }
                },
            .rightChange =
                [screen](const LinkStoneModel &s, const LinkStoneHolderModel &holder, bool grant) {
                    if (screen && screen->isShown()) {
                        screen->client().updateLinkStonePermission(s, holder, grant);
                    }
                },
            .saveDescription =
                [screen](const LinkStoneModel &s, const QString &description) {
                    if (screen && screen->isShown()) {
                        screen->client().updateLinkStoneDescription(s, description);
                    }
                },
            .discard =
                [screen, made](const LinkStoneModel &s) {
                    if (!screen || !screen->isShown()) {
                        return;
                    }
                    // The slot is empty while the dialog is being constructed and is filled right
                    // after, so it is read here, at the press. It holds a QPointer and does not
                    // keep the dialog alive; if the dialog is gone when the answer arrives,
                    // `guard` is null and nothing is removed.
                    const QPointer<LinkStoneDetailDialog> guard = *made;
                    confirmLinkStoneDiscard(*screen, s, [guard](bool confirmed) {
                        if (confirmed && guard) {
                            removeGameDialogRoute(guard);
                        }
                    });
                },
        });
    *made = dialog;
    const QPointer<LinkStoneDetailDialog> guard(dialog);
    const QString id = stone.id;
    // Link stones bring the record itself; every update also fetches the player's own id again,
    // since the member rows are built from both.
    followRecord<LinkStoneModel>(
        dialog, context, {GameDomain::linkStones, GameDomain::character}, stone,
        [id](GameClient &client) -> std::optional<LinkStoneModel> {
            // The client's list is searched by id each time, and an empty result means that the
            // player no longer holds this stone.
            for (const LinkStoneModel &held : client.linkStones()) {
                if (held.id == id) {
                    return held;
                }
            }
            return std::nullopt;
        },
        [guard, screen](const LinkStoneModel &now) {
            if (guard && screen) {
                guard->present(now, ownPlayerId(screen->client()));
            }
        },
        WhenGone::showOpened);
    // Comes after the actions and the following are in place, so the dialog is complete when it
    // appears.
    context.showDialog(dialog);
}

// Asks first, then leaves the stone on a yes. `answered` may be empty; otherwise it gets true only
// for a yes given while the screen is still shown.
void confirmLinkStoneDiscard(DialogContext &context, const LinkStoneModel &stone,
                             std::function<void(bool)> answered)
{
    const QPointer<DialogContext> screen(&context);
    const QString id = stone.id;
    askQuestion(context,
                {.title = QStringLiteral("リンクストーンを捨てる"),
                 .iconAssetPath = ls::kFriendLinkAsset.toString(),
                 .message = QStringLiteral("このリンクストーンを捨ててもよろしいですか？"),
                 .confirmLabel = QStringLiteral("捨てる"),
                 .confirmIconAssetPath = ls::kDialogCancelAsset.toString(),
                 .key = QStringLiteral("link-stone-discard-dialog"),
                 .confirmKey = QStringLiteral("link-stone-discard-confirm"),
                 .cancelKey = QStringLiteral("link-stone-discard-cancel")},
                [screen, id, answered = std::move(answered)](std::optional<bool> yes) {
                    // An empty answer counts as a no.
                    const bool confirmed = yes.value_or(false) && screen && screen->isShown();
                    if (confirmed) {
                        // Only a stone the player still holds is left.
                        for (const LinkStoneModel &held : screen->client().linkStones()) {
                            if (held.id == id) {
                                // The loop ends right after this call, so it does not walk on
                                // through a list that leaving the stone may have changed.
                                screen->client().leaveLinkStone(held);
                                break;
                            }
                        }
                    }
                    // Called for a no as well. `confirmed` stays true when the stone had already
                    // left the list, so the detail dialog still closes in that case.
                    if (answered) {
                        answered(confirmed);
                    }
                });
}

void showLinkStoneMemberMenu(DialogContext &context, const LinkStoneModel &stone,
                             const LinkStoneHolderModel &holder)
{
    // Reuses the character menu of the chat: the holder is presented as a message made from the
    // stone and the holder, and the stone goes along as an option.
    context.openers().showChatCharacterMenu(memberMenuMessage(stone, holder),
                                            ChatCharacterMenuOptions{.revokeLinkStone = stone});
}

}  // namespace home::linkstone
