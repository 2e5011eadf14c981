/*
 * Builds the quest board and the quest offer dialog, and carries the player's choice from one to
 * the other and on to the client. The board turns a fixed list of entries into cards; a tapped
 * card closes it and opens the offer, whose shown values are computed again when the bound parts
 * of the session change. An answer first updates the screen's dialogue memory, then signals that
 * change, then goes to the client. Accepting in a guide room leaves a quest id in that memory,
 * which maybeReturnToQuestBoardAfterAccept later uses up to open a new board.
 */
#include "features/home/quests/quest_dialogs.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "features/home/quests/npc_dialogue.h"
#include "features/home/quests/quest_texts.h"
#include "features/home/quests/quests_theme.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace home {

namespace q = theme::home::quests;

namespace {

// A scrolled content as high as it needs for its width, up to its maximum height.
class BoundedScroll final : public QWidget
{
public:
    BoundedScroll(QWidget *content, int maxWidth, int maxHeight)
        : m_scroll(new toolkit::ScrollView(Qt::Vertical, this)), m_content(content)
    {
        m_scroll->setContent(content);
        // The size calculations below read both limits back through maximumWidth and
        // maximumHeight, so setting another maximum size later also changes the computed height.
        setMaximumSize(maxWidth, maxHeight);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Measures the content at the width it can really get, since wrapped text grows taller as
        // it gets narrower. With a maximum of 400 by 300, an offered width of 500 is measured at
        // 400; content that needs 220 there gives 220, and content that needs 900 gives 300 and
        // scrolls.
        const int w = std::min(width, maximumWidth());
        const int needed = m_content->hasHeightForWidth() ? m_content->heightForWidth(w)
                                                          : m_content->sizeHint().height();
        return std::min(maximumHeight(), needed);
    }
    QSize sizeHint() const override
    {
        // A widget without a preferred size reports a width of -1, hence the lower bound of 1. The
        // height is derived from the chosen width so that both halves of the hint agree.
        const int width = std::min(maximumWidth(), std::max(m_content->sizeHint().width(), 1));
        return {width, heightForWidth(width)};
    }
    // Lets a layout squeeze the widget below the height of its content; the scroll view then takes
    // up the difference.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    // The scroll view is a plain child without a layout, so it gets its size here and nowhere
    // else.
    void resizeEvent(QResizeEvent *) override { m_scroll->setGeometry(rect()); }

private:
    // The scroll view shows the same widget that m_content points to; the second pointer is kept
    // to measure it, so the content must live as long as this widget.
    toolkit::ScrollView *m_scroll;
    QWidget *m_content;
};

DialogImageButton *makeCloseButton(std::function<void()> onPressed, const QString &key = QString())
{
    return new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                                 std::move(onPressed), key);
}

toolkit::TextLabel *bodyLabel(const toolkit::TextStyle &style)
{
    auto *label = new toolkit::TextLabel;
    label->setStyle(style);
    return label;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The dialogue memory's signal
// ---------------------------------------------------------------------------------------------

DialogueMemorySignal &DialogueMemorySignal::of(DialogContext &context)
{
    // A new signal gets the context as its parent, so the next call finds it with this same
    // search, and those who emit and those who listen share one object. Searching direct children
    // only keeps a signal that belongs to a deeper context from being taken for this one.
    auto *signal = context.findChild<DialogueMemorySignal *>(QString(), Qt::FindDirectChildrenOnly);
    return signal != nullptr ? *signal : *new DialogueMemorySignal(&context);
}

// ---------------------------------------------------------------------------------------------
// The board
// ---------------------------------------------------------------------------------------------

QuestBoardDialog::QuestBoardDialog(const QList<QuestBoardEntry> &entries,
                                   std::function<void(const QuestBoardEntry &)> onSelect,
                                   QWidget *parent)
    : FramedDialog(new DialogHeading(u"討伐依頼を選ぶ"_s, q::kQuestAsset.toString()), nullptr, {},
                   {.maxWidth = q::kBoardMaxWidth,
                    .actionGap = theme::home::dialog::kDefaultActionGap,
                    .closable = true,
                    .scroll = false,
                    .key = u"quest-board-dialog"_s},
                   parent)
{
    setObjectName(u"quest-board-dialog"_s);
    // This branch creates no list widget, which is why cards() has to cope with a missing one.
    if (entries.isEmpty()) {
        auto *empty = bodyLabel(theme::textStyleAt(theme::TextRole::bodyMedium, q::kBoardEmptySize,
                                                   theme::rgba(theme::kAppColors.onSurface)));
        empty->setText(u"現在、選べる討伐依頼はありません。"_s);
        empty->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        setContent(empty, false);
    } else {
        QList<QWidget *> cards;
        for (const QuestBoardEntry &entry : entries) {
            const QString id = entry.quest.id;
            auto *title = new QuestTitleView(
                theme::textStyleAt(theme::TextRole::titleSmall, q::kBoardTitleSize,
                                   theme::rgba(theme::kAppColors.onSurface)),
                1);
            title->setQuest(entry.quest);
            title->nameLabel()->setObjectName(u"quest-board-title-"_s + id);
            auto *subtitle =
                bodyLabel(theme::textStyleAt(theme::TextRole::bodySmall, q::kBoardSubtitleSize,
                                             theme::rgba(theme::kAppColors.onSurface)));
            subtitle->setText(entry.quest.description);
            subtitle->setMaxLines(q::kBoardSubtitleLines);
            subtitle->setObjectName(u"quest-board-subtitle-"_s + id);
            subtitle->setVisible(!entry.quest.description.isEmpty());
            ListTileParts parts;
            parts.leading = buildDialogCardIcon(q::kQuestAsset.toString());
            parts.title = title;
            parts.subtitle = subtitle;
            // Captures copies of the entry and the callback, because the loop's reference ends
            // with the constructor while a tap comes later.
            parts.onTap = [onSelect, entry] { onSelect(entry); };
            parts.key = u"quest-board-entry-"_s + id;
            auto *tile = new ListTile(parts);
            tile->setAccessibleName(questTitleText(entry.quest));
            cards << buildInteractiveListCard(
                tile, true, {.key = u"quest-board-card-"_s + id, .centerTrailingChevron = true});
        }
        auto *list = new TwoColumnList(cards, true);
        // cards() finds the list by this name, so the two strings must stay the same.
        list->setObjectName(u"quest-board-list"_s);
        setContent(new BoundedScroll(list, q::kBoardContentWidth, q::kBoardContentHeight), false);
        // Two columns need the room for them.
        setMinimumWidth(std::min(q::kBoardMaxWidth, q::kBoardContentWidth
                                                        + theme::home::dialog::kPadding.left()
                                                        + theme::home::dialog::kPadding.right()));
    }
    setDialogActions(
        {makeCloseButton([this] { removeGameDialogRoute(this); }, u"quest-board-dialog-close"_s)});
}

QList<QWidget *> QuestBoardDialog::cards() const
{
    auto *list = findChild<TwoColumnList *>(u"quest-board-list"_s);
    return list != nullptr ? list->cards() : QList<QWidget *>{};
}

void showQuestBoardDialog(DialogContext &context, const NPCModel &npc, const QString &subLocationId)
{
    if (!context.isShown()) {
        return;
    }
    GameClient &client = context.client();
    // The rules live only for this call. The entries are computed once here and handed over by
    // value, so an open board does not follow later changes of the session.
    const QuestProgressRules rules(client.questState(), context.inventoryItemsForDisplay());
    const QList<QuestBoardEntry> entries =
        NpcDialogue(rules, npc, subLocationId, context.memory().dialogue.handledOfferIds)
            .boardEntries();
    // The callback has to exist before the board it closes, so it gets a shared holder that is
    // filled right after construction and before the dialog is shown. The QPointer inside does not
    // own the board and turns null when the board is deleted.
    auto boardRef = std::make_shared<QPointer<QuestBoardDialog>>();
    QPointer<DialogContext> screen(&context);
    // A card takes the board away and opens its quest in its place.
    auto *board = new QuestBoardDialog(entries, [boardRef, screen](const QuestBoardEntry &entry) {
        if (*boardRef) {
            removeGameDialogRoute(*boardRef);
        }
        // The screen can be destroyed while the callback still exists; the tap then opens nothing.
        if (screen) {
            showQuestOfferDialog(*screen, entry.quest, entry.accepted);
        }
    });
    *boardRef = board;
    context.showDialog(board);
}

// ---------------------------------------------------------------------------------------------
// The offer
// ---------------------------------------------------------------------------------------------

QuestOfferDialog::QuestOfferDialog(const QuestOfferInputs &inputs, bool accepted, Actions actions,
                                   QWidget *parent)
    : FramedDialog(new DialogHeading(u"クエスト"_s, q::kQuestAsset.toString()), nullptr, {},
                   {.actionGap = theme::home::dialog::kDefaultActionGap,
                    .closable = accepted || inputs.quest.canDecline,
                    .scroll = false,
                    .key = u"quest-offer-dialog"_s},
                   parent),
      m_actions(std::move(actions)),
      m_accepted(accepted),
      m_title(new QuestTitleView(questDialogBodyTextStyle())),
      m_lines(new QWidget)
{
    setObjectName(u"quest-offer-dialog"_s);
    auto *column = new QVBoxLayout(m_lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(q::kOfferLineGap);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(0);
    auto *prefix = bodyLabel(questDialogBodyTextStyle());
    prefix->setText(u"依頼: "_s);
    titleRow->addWidget(prefix, 0, Qt::AlignTop);
    titleRow->addWidget(m_title, 1);
    column->addLayout(titleRow);
    // The title row and the message labels scroll together, and their common widget m_lines sets
    // the height up to the limit.
    setContent(new BoundedScroll(m_lines, q::kOfferContentWidth, q::kOfferContentHeight), false);

    const QString id = inputs.quest.id;
    QList<QWidget *> buttons;
    const RichImageButtonOptions options{};
    if (accepted) {
        // Starts without a callback; setInputs, called at the end of this constructor and on later
        // refreshes, gives it one while the quest can be completed.
        m_resolve = new RichImageButton(q::kQuestAsset.toString(), u"解決する"_s, {},
                                        u"quest-offer-resolve-"_s + id, options);
        buttons << m_resolve;
    } else {
        buttons << new RichImageButton(
            q::kQuestAsset.toString(), u"引き受ける"_s,
            [this] {
                // Copies the callback out first, because removing the dialog may end the life of
                // this object and of m_actions with it. The dialog leaves before the callback
                // runs, so whatever that opens does not stack on top of it.
                const auto accept = m_actions.accept;
                removeGameDialogRoute(this);
                if (accept) {
                    accept();
                }
            },
            u"quest-offer-accept-"_s + id, options);
        if (inputs.quest.canDecline) {
            buttons << new RichImageButton(
                theme::home::kDialogCancelAsset.toString(), u"断る"_s,
                [this] {
                    // Copied before the removal for the same reason as the accept callback.
                    const auto decline = m_actions.decline;
                    removeGameDialogRoute(this);
                    if (decline) {
                        decline();
                    }
                },
                u"quest-offer-decline-"_s + id, options);
        }
    }
    // Dropped by the frame when the offer cannot be left but by accepting it.
    buttons << makeCloseButton([this] { removeGameDialogRoute(this); });
    setDialogActions(buttons);
    // Has to come last: it fills the title, the layout of m_lines and the resolve button made
    // above.
    setInputs(inputs);
}

// Brings the title, messages and resolve button in line with new inputs. The set of buttons is
// fixed by the constructor and does not change here.
void QuestOfferDialog::setInputs(const QuestOfferInputs &inputs)
{
    // Without labels the comparison is skipped, so the first call fills the dialog even if its
    // inputs equal the default ones. Equality covers the fields that QuestOfferInputs compares, so
    // a change of another quest field alone does not cause an update.
    if (!m_messageLabels.isEmpty() && inputs == m_inputs) {
        return;
    }
    m_inputs = inputs;
    m_title->setQuest(inputs.quest);
    m_title->setObjectName(u"quest-offer-title-"_s + inputs.quest.id);
    auto *column = static_cast<QVBoxLayout *>(m_lines->layout());
    // Labels are reused and only the difference is added or removed: going from 2 messages to 3
    // appends one label, going from 4 to 2 drops the last two.
    while (m_messageLabels.size() < inputs.messages.size()) {
        auto *label = bodyLabel(questDialogBodyTextStyle());
        column->addWidget(label);
        m_messageLabels << label;
    }
    while (m_messageLabels.size() > inputs.messages.size()) {
        toolkit::TextLabel *label = m_messageLabels.takeLast();
        // deleteLater waits for the event loop, and hiding takes the label out of the layout's
        // space until then.
        label->hide();
        label->deleteLater();
    }
    for (qsizetype i = 0; i < inputs.messages.size(); ++i) {
        const QString &message = inputs.messages.at(i);
        toolkit::TextLabel *label = m_messageLabels.at(i);
        const toolkit::TextStyle body = questDialogBodyTextStyle();
        // The style is set on each update, not just for rewards, because a reused label may have
        // held a reward line before and a plain one now.
        label->setStyle(message.startsWith(u"報酬: ") ? questRewardTextStyle(body) : body);
        label->setText(message);
    }
    // Null for an offer that is not yet accepted, as the constructor makes this button for
    // accepted quests alone.
    if (m_resolve) {
        if (inputs.completable) {
            m_resolve->setOnPressed([this] {
                const auto resolve = m_actions.resolve;
                removeGameDialogRoute(this);
                if (resolve) {
                    resolve();
                }
            });
        } else {
            // Takes the callback away again, for example when a needed item has left the inventory
            // while the dialog is open.
            m_resolve->setOnPressed({});
        }
    }
    // The number and wrapping of the lines may have changed, so the layouts must ask for the
    // heights again, first around the lines and then around the dialog.
    m_lines->updateGeometry();
    updateGeometry();
}

QStringList QuestOfferDialog::shownMessages() const
{
    QStringList shown;
    // Reads the labels rather than m_inputs, so it reports what is on display; the title row is
    // not part of it.
    for (const toolkit::TextLabel *label : m_messageLabels) {
        shown << label->text();
    }
    return shown;
}

namespace {

QuestOfferInputs offerInputs(DialogContext &context, const QuestDefinitionModel &opened)
{
    GameClient &client = context.client();
    const std::optional<QuestStateModel> &state = client.questState();
    // Prefers the session's present definition, so a changed name or text shows up in an open
    // dialog. If the state is missing or no longer holds the quest, the definition the dialog was
    // opened with stays in use.
    std::optional<QuestDefinitionModel> current =
        state ? state->definitionFor(opened.id) : std::nullopt;
    const QuestProgressRules rules(state, context.inventoryItemsForDisplay());
    QuestOfferInputs inputs;
    inputs.quest = current.value_or(opened);
    inputs.messages = questOfferMessages(inputs.quest, rules);
    inputs.completable = rules.isCompletable(inputs.quest);
    return inputs;
}

}  // namespace

void showQuestOfferDialog(DialogContext &context, const QuestDefinitionModel &quest, bool accepted)
{
    if (!context.isShown()) {
        return;
    }
    QPointer<DialogContext> screen(&context);
    QuestOfferDialog::Actions actions;
    // The quest is captured by value, so the answer concerns the definition the dialog was opened
    // with, even if the display has been refreshed since.
    actions.accept = [screen, quest] {
        if (screen) {
            handleQuestOffer(*screen, quest, true);
        }
    };
    actions.decline = [screen, quest] {
        if (screen) {
            handleQuestOffer(*screen, quest, false);
        }
    };
    // Completing goes straight to the client and leaves the dialogue memory as it is, unlike the
    // two answers above.
    actions.resolve = [screen, quest] {
        if (screen) {
            screen->client().completeQuest(quest);
        }
    };
    auto *dialog = new QuestOfferDialog(offerInputs(context, quest), accepted, std::move(actions));
    // Messages and completability depend on the progress and on the items held, so a change in one
    // of these domains computes the inputs anew. setInputs drops the ones that bring no
    // difference.
    SessionBinding::bind(
        dialog, context, {GameDomain::quests, GameDomain::inventory, GameDomain::character},
        [dialog, &context, quest] { dialog->setInputs(offerInputs(context, quest)); });
    context.showDialog(dialog);
}

void handleQuestOffer(DialogContext &context, const QuestDefinitionModel &quest, bool accept)
{
    GameClient &client = context.client();
    // A copy, so the values used below do not depend on the client's own record staying unchanged.
    const std::optional<SubLocationModel> subLocation = client.subLocation();
    DialogueMemory &memory = context.memory().dialogue;
    memory.handledOfferIds.insert(quest.id);
    memory.lastTalkSubLocationId =
        subLocation ? std::optional<QString>(subLocation->id) : std::nullopt;
    memory.lastTalkQuestId = quest.id;
    // A line remembered from before would otherwise still stand in for what the NPC says after
    // this answer.
    memory.rememberedLine.reset();
    // Set only by accepting in a guide room. Accepting in "sande-town-guide-room" stores the
    // quest's id; declining there, or answering anywhere else, clears an id left by an earlier
    // acceptance.
    memory.boardReturnQuestId = accept && subLocation && isTownGuideRoom(subLocation->id)
                                    ? std::optional<QString>(quest.id)
                                    : std::nullopt;
    // Emitted after the last write, so listeners see the complete new memory, and before the
    // request, so they need not wait for the session to change.
    Q_EMIT DialogueMemorySignal::of(context).changed();
    if (accept) {
        client.acceptQuest(quest);
    } else {
        client.declineQuest(quest);
    }
}

void maybeReturnToQuestBoardAfterAccept(DialogContext &context)
{
    DialogueMemory &memory = context.memory().dialogue;
    GameClient &client = context.client();
    const std::optional<SubLocationModel> &subLocation = client.subLocation();
    // Leaves the stored id alone, so a later call can still open the board once the screen, the
    // sub-location and its NPC are there.
    if (!context.isShown() || !memory.boardReturnQuestId || !subLocation || !subLocation->npc) {
        return;
    }
    if (!isTownGuideRoom(subLocation->id)) {
        memory.boardReturnQuestId.reset();
        return;
    }
    // Only lines that belong to this sub-location hold the board back; the id is kept meanwhile.
    if (!client.questDialogueLines().isEmpty()
        && client.questDialogueSubLocationId() == subLocation->id) {
        return;  // the board returns once the dialogue has been read
    }
    const std::optional<QuestProgressModel> progress =
        client.questState() ? client.questState()->progressFor(*memory.boardReturnQuestId)
                            : std::nullopt;
    // Until the session reports the acceptance nothing happens and the id stays for the next call.
    if (progress && progress->status == u"accepted") {
        // Cleared before the board opens, so one acceptance brings it back once, even if this
        // function is called again.
        memory.boardReturnQuestId.reset();
        const NPCModel npc = *subLocation->npc;
        const QString id = subLocation->id;
        showQuestBoardDialog(context, npc, id);
    }
}

}  // namespace home
