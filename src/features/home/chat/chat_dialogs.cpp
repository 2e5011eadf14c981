/*
 * Shows the chat pickers for past direct chats, link stones and stamps. The first two share one
 * path: bindPicker reads cards from the client and syncs them into the dialog by id, and a tap
 * goes through closeThen, which closes the picker before acting on the client. The stamp picker
 * instead pops its route with the stamp's id as the result, and the result callback sends the
 * message. Taps carry only ids, which are looked up again at the moment of use, so a card kept
 * across refreshes doesn't act on an old copy of its model.
 */
#include "features/home/chat/chat_dialogs.h"

#include "features/home/chat/chat_rules.h"
#include "features/home/chat/chat_theme.h"
#include "features/home/kit/chat_stamp_artwork.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/button.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace home {

namespace {

namespace c = theme::home::chat;
namespace p = theme::home::chat::pickers;
namespace sp = theme::home::chat::stampPicker;

toolkit::TextLabel *cardTitle(const QString &text)
{
    toolkit::TextLabel *label = ListTile::titleText(text);
    label->setPixelSize(p::kTitleSize);
    return label;
}

toolkit::TextLabel *cardSubtitle(const QString &text, int maxLines = 0)
{
    toolkit::TextLabel *label = ListTile::subtitleText(text);
    label->setPixelSize(p::kSubtitleSize);
    // Zero means that no limit is set here and the label keeps the one that ListTile gave it.
    if (maxLines > 0) {
        label->setMaxLines(maxLines);
    }
    return label;
}

// One card of a picker: an icon, a title and a subtitle, marked with a chevron when it is the
// selection. Updated in place on every refresh.
struct PickerCard
{
    // An empty id is reserved for the entry that bindPicker adds when there are no cards, so real
    // cards need a non-empty one.
    QString id;
    QString title;
    QString subtitle;
    bool selected = false;
};

QWidget *makePickerCard(const PickerCard &card, const QString &cardKey, const QString &tileKey,
                        const QString &iconAsset, int subtitleLines, std::function<void()> onTap)
{
    ListTileParts parts;
    parts.leading = buildDialogCardIcon(iconAsset);
    parts.title = cardTitle(card.title);
    parts.subtitle = cardSubtitle(card.subtitle, subtitleLines);
    parts.selected = card.selected;
    parts.onTap = std::move(onTap);
    parts.key = tileKey;
    auto *tile = new ListTile(parts);
    tile->setAccessibleName(card.title);
    // updatePickerCard casts this widget back to ListCard, so whatever is returned here has to be
    // one.
    return buildInteractiveListCard(tile, true,
                                    {.key = cardKey, .centerTrailingChevron = card.selected});
}

// Changes only the texts and the selection. The icon, the keys and the tap stay as makePickerCard
// set them, which is why a tap may capture the id but nothing that can change between refreshes.
void updatePickerCard(QWidget &widget, const PickerCard &card)
{
    auto &listCard = static_cast<ListCard &>(widget);
    if (ListTile *tile = listCard.listTile()) {
        tile->setTitle(card.title);
        tile->setSubtitle(card.subtitle);
        tile->setFlags(true, card.selected);
        tile->setAccessibleName(card.title);
    }
    // The options are built anew on each update, so the object name is handed back as the key;
    // otherwise the key would fall back to its default.
    listCard.setState(true, {.key = listCard.objectName(), .centerTrailingChevron = card.selected});
}

// Shows the cards of `read` in `dialog`, kept by id, or the text that there are none.
void bindPicker(DialogContext &context, SelectionDialog *dialog, const QString &emptyText,
                std::initializer_list<GameDomain> domains,
                std::function<QList<PickerCard>(const GameClient &)> read,
                std::function<QWidget *(const PickerCard &)> make)
{
    // The callback holds the screen weakly and does nothing once the screen is gone.
    const QPointer<DialogContext> screen(&context);
    SessionBinding::bind(dialog, context, domains, [screen, dialog, emptyText, read, make] {
        if (!screen) {
            return;
        }
        QList<PickerCard> cards = read(screen->client());
        // Taken before the placeholder is added, since the list is never empty after that.
        const bool none = cards.isEmpty();
        if (none) {
            // The one entry without an id: the text.
            cards << PickerCard{QString(), emptyText, QString(), false};
        }
        dialog->sync(
            cards, [](const PickerCard &card) { return card.id; },
            [make](const PickerCard &card) -> QWidget * {
                // The placeholder is a bare label instead of a card, so it has no tap and no
                // selection mark.
                if (card.id.isEmpty()) {
                    auto *text = new toolkit::TextLabel(card.title);
                    text->setStyle(theme::textStyleAt(theme::TextRole::bodyMedium, p::kSubtitleSize,
                                                      QColor(theme::kAppColors.onSurface)));
                    text->setObjectName(QStringLiteral("chat-picker-empty"));
                    return text;
                }
                return make(card);
            },
            [](QWidget &widget, const PickerCard &card) {
                // The placeholder's widget is a TextLabel, and the ListCard cast in
                // updatePickerCard would be invalid for it. Its text is fixed for the life of the
                // dialog, so there is nothing to update.
                if (!card.id.isEmpty()) {
                    updatePickerCard(widget, card);
                }
            });
    });
}

// Closes the picker that holds `widget` and then runs `then` while the screen is shown.
void closeThen(const QPointer<QWidget> &dialog, DialogContext *context,
               const std::function<void(GameClient &)> &then)
{
    // Made before the route is removed, so that a screen destroyed during the removal is noticed
    // below.
    const QPointer<DialogContext> screen(context);
    // Removing the route may destroy the card whose tap is running, so the dialog isn't used after
    // this. The callers pass a temporary function with its own copy of the id, which outlives the
    // card's captures.
    removeGameDialogRoute(dialog);
    // If the screen is no longer shown, the picker still closes but the choice is dropped.
    if (screen && screen->isShown()) {
        then(screen->client());
    }
}

// One stamp of the picker: a framed tile with the stamp's picture.
class StampCell final : public QAbstractButton
{
public:
    explicit StampCell(const ChatStampDefinition &stamp)
    {
        setObjectName(QStringLiteral("chat-stamp-option-") + stamp.id);
        // The label is never painted, as paintEvent draws only the frame; it is there as the
        // button's text, accessible name and tooltip.
        setText(stamp.label);
        setAccessibleName(stamp.label);
        setToolTip(stamp.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(sp::kCellHeight);
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        auto *art = new ChatStampArtwork(stamp, sp::kArtworkHeight);
        // Lets clicks on the picture reach the cell.
        art->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->addWidget(art, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inward puts the one-pixel border on pixel centres, so it stays sharp and
        // inside the widget. A cell 100 wide gets a frame from 0.5 to 99.5.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setBrush(QColor(theme::kAppColors.card));
        painter.setPen(
            QPen(theme::withOpacity(theme::kAppColors.primary, underMouse() ? 0.9 : 0.45), 1.0));
        painter.drawRoundedRect(box, theme::home::cards::kCardRadius,
                                theme::home::cards::kCardRadius);
        if (hasFocus()) {
            toolkit::paintFocusRing(painter, box, theme::home::cards::kCardRadius,
                                    QColor(theme::kAppColors.primary));
        }
    }
    // The border's opacity depends on underMouse(), so entering and leaving both have to ask for a
    // repaint.
    void enterEvent(QEnterEvent *event) override
    {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override
    {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

}  // namespace

// ---- The direct-chat picker ----------------------------------------------------------------

void showDirectChatSelectionDialog(DialogContext &context)
{
    auto *dialog =
        new SelectionDialog(QStringLiteral("個別チャットを切り替え"), c::kChatAsset.toString());
    dialog->setObjectName(QStringLiteral("chat-direct-selection-dialog"));
    const QPointer<QWidget> guard(dialog);
    DialogContext *screen = &context;
    bindPicker(
        context, dialog, QStringLiteral("過去に話した個別チャットはありません"), {GameDomain::chat},
        [](const GameClient &client) {
            QList<PickerCard> cards;
            for (const DirectChatConversationModel &chat : client.directChatConversations()) {
                // Conversations without history are left out, so the empty text can appear even
                // when the client has conversations.
                if (!client.hasChatHistoryForDirectChat(chat)) {
                    continue;
                }
                // The subtitle is one more than the length of the member list: two members read as
                // 3人.
                cards << PickerCard{chat.id(), chat.title(),
                                    QString::number(chat.members.size() + 1) + u'人',
                                    client.selectedDirectChatId() == chat.id()};
            }
            return cards;
        },
        [guard, screen](const PickerCard &card) {
            // Copied because the tap runs long after the card reference has ended.
            const QString id = card.id;
            return makePickerCard(card, QStringLiteral("chat-direct-card-") + id,
                                  QStringLiteral("chat-direct-selection-") + id,
                                  c::kChatAsset.toString(), 0, [guard, screen, id] {
                                      closeThen(guard, screen, [id](GameClient &client) {
                                          // The conversation is searched for again by id at the
                                          // time of the tap. If it has gone since the card was
                                          // made, the picker just closes and the selection stays
                                          // as it was.
                                          for (const DirectChatConversationModel &chat :
                                               client.directChatConversations()) {
                                              if (chat.id() == id) {
                                                  client.selectDirectChat(chat);
                                                  // Returns straight after selecting, so the loop
                                                  // doesn't go on over a list that the selection may
                                                  // have changed.
                                                  return;
                                              }
                                          }
                                      });
                                  });
        });
    context.showDialog(dialog);
}

// ---- The link-stone picker -----------------------------------------------------------------

void showLinkStoneChatSelectionDialog(DialogContext &context)
{
    auto *dialog =
        new SelectionDialog(QStringLiteral("リンクストーンを選択"), c::kFriendLinkAsset.toString());
    dialog->setObjectName(QStringLiteral("chat-link-stone-selection-dialog"));
    const QPointer<QWidget> guard(dialog);
    DialogContext *screen = &context;
    // Built like the direct-chat picker, but every stone is listed without a filter, the binding
    // covers two domains, and the subtitle is the stone's description, cut to a set number of
    // lines.
    bindPicker(
        context, dialog, QStringLiteral("所持しているリンクストーンはありません"),
        {GameDomain::chat, GameDomain::linkStones},
        [](const GameClient &client) {
            QList<PickerCard> cards;
            for (const LinkStoneModel &stone : client.linkStones()) {
                cards << PickerCard{stone.id, stone.name, stone.description,
                                    client.selectedLinkStoneId() == stone.id};
            }
            return cards;
        },
        [guard, screen](const PickerCard &card) {
            const QString id = card.id;
            return makePickerCard(card, QStringLiteral("chat-link-stone-card-") + id,
                                  QStringLiteral("chat-link-stone-selection-") + id,
                                  c::kFriendLinkAsset.toString(), p::kDescriptionLines,
                                  [guard, screen, id] {
                                      closeThen(guard, screen, [id](GameClient &client) {
                                          // As with direct chats, a stone that is no longer in the
                                          // list by the time of the tap selects nothing.
                                          for (const LinkStoneModel &stone : client.linkStones()) {
                                              if (stone.id == id) {
                                                  client.selectLinkStone(stone);
                                                  return;
                                              }
                                          }
                                      });
                                  });
        });
    context.showDialog(dialog);
}

// ---- The stamp picker ----------------------------------------------------------------------

ChatStampGrid::ChatStampGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chat-stamp-grid"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(sp::kColumnGap);
    grid->setVerticalSpacing(sp::kRowGap);
}

void ChatStampGrid::setStamps(const QList<ChatStampDefinition> &stamps)
{
    QStringList ids;
    for (const ChatStampDefinition &stamp : stamps) {
        ids << stamp.id;
    }
    // Only the ids and their order are compared. The same ids in the same order keep the present
    // cells, so a refresh that changes nothing doesn't disturb hover or focus; a different order
    // rebuilds the whole grid.
    if (ids == m_ids) {
        return;
    }
    m_ids = ids;
    auto *grid = static_cast<QGridLayout *>(layout());
    // takeAt hands over the layout item but not its widget, so both are deleted here. The cells go
    // at once and not through the event loop, so a slot on chosen must not call setStamps
    // directly: the clicked cell would be deleted inside its own signal.
    while (QLayoutItem *item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < stamps.size(); ++i) {
        auto *cell = new StampCell(stamps[i]);
        const QString id = stamps[i].id;
        connect(cell, &QAbstractButton::clicked, this, [this, id] { Q_EMIT chosen(id); });
        // Fills row by row. With 4 columns, for example, index 6 lands in row 6 / 4 = 1 and column
        // 6 % 4 = 2.
        grid->addWidget(cell, int(i / sp::kColumns), int(i % sp::kColumns));
    }
    // Columns without a cell get the same stretch, so a short list keeps its cells at column width
    // and doesn't spread them over the whole row.
    for (int column = 0; column < sp::kColumns; ++column) {
        grid->setColumnStretch(column, 1);
    }
    updateGeometry();
}

void showChatStampDialog(DialogContext &context)
{
    GameClient &client = context.client();
    // When chat can't be sent, no picker opens at all. The same check is made again once a stamp
    // has been chosen.
    if (!canSendChat(chatSendFacts(client))) {
        return;
    }
    // Takes the focus away from the chat input only; a focused widget with another name keeps it.
    if (QWidget *focused = context.navigator().focusWidget()) {
        if (focused->objectName() == QStringLiteral("chat-input")) {
            toolkit::unfocus(focused);
        }
    }
    // Asked for before the dialog is built; the inventory binding below refills the grid when it
    // runs.
    client.syncInventory();

    auto *grid = new ChatStampGrid;
    auto *dialog = new FramedDialog(
        new DialogHeading(QStringLiteral("スタンプ"), c::kChatAsset.toString()), grid, {},
        FramedDialogOptions{.width = sp::kWidth,
                            .maxWidth = sp::kWidth,
                            .maxHeightFactor = sp::kMaxHeightFactor,
                            .scroll = true,
                            .key = QStringLiteral("chat-stamp-dialog")});
    dialog->setObjectName(QStringLiteral("chat-stamp-dialog"));
    const QPointer<FramedDialog> guard(dialog);
    // With the dialog as context object, the connection ends when the dialog is destroyed.
    QObject::connect(grid, &ChatStampGrid::chosen, dialog, [guard](const QString &id) {
        if (!guard) {
            return;
        }
        toolkit::Route *route = toolkit::Route::of(guard);
        // pop acts on the top route, so it is called only while this dialog is that route. A
        // second click after the dialog has been popped, or one made while another route lies
        // above it, then can't close the wrong one.
        if (route != nullptr && route->navigator() != nullptr
            && route->navigator()->topRoute() == route) {
            // The id becomes the route's result and reaches the callback given to showDialog
            // below.
            route->navigator()->pop(id);
        }
    });
    const QPointer<DialogContext> screen(&context);
    // The grid is captured as a plain pointer because it sits inside the dialog that the binding
    // is made on.
    SessionBinding::bind(dialog, context, {GameDomain::inventory}, [screen, grid] {
        if (screen) {
            grid->setStamps(chatStampsAvailableForInventory(screen->client().inventory()));
        }
    });
    context.showDialog<QString>(dialog, [screen](const std::optional<QString> &id) {
        // No id means that the dialog closed without a choice.
        if (!id || !screen || !screen->isShown()) {
            return;
        }
        GameClient &client = screen->client();
        // Checked again because the chat state may have changed while the picker was open.
        if (!canSendChat(chatSendFacts(client))) {
            return;
        }
        // Searches all stamp definitions, not just those the inventory allows; the limit by
        // inventory was applied when the grid was filled. An unknown id sends nothing.
        for (const ChatStampDefinition &stamp : chatStampDefinitions()) {
            if (stamp.id == *id) {
                client.sendChat(stamp.messageText());
                return;
            }
        }
    });
}

}  // namespace home
