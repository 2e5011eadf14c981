/*
 * Turns the client's session state and the remembered conversation into one NPC message window
 * with its line, buttons and tap behaviour. npcWindowViewFor computes a plain view value, and
 * refresh shows it through show when it differs from the last one. A tap acts on that stored view:
 * it turns a line, acknowledges the server's dialogue or opens a quest interaction. Progress
 * through the talk lives in the context's DialogueMemory, not in the widget, so tap code changes
 * the memory first and then refreshes.
 */
#include "features/home/quests/npc_message_window.h"

#include "features/game/application/game_client.h"
#include "features/game/presentation/haptics.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/quests/npc_dialogue.h"
#include "features/home/quests/quest_dialogs.h"
#include "features/home/quests/quests_theme.h"
#include "toolkit/accessibility.h"

#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace q = theme::home::quests;

namespace {

// The fixed look of one button. The fields are views that own no text, so they must point at
// storage that lasts, such as the literals below; toString makes the copies handed out.
struct ButtonFace
{
    NpcWindowButton kind;
    QStringView label;
    QStringView icon;
    QStringView key;
};

// Each kind passed to faceOf needs a row here, because the search result is dereferenced directly.
// Row order has no effect on the screen; npcWindowViewFor decides the order of the buttons.
constexpr ButtonFace kButtonFaces[] = {
    {NpcWindowButton::bazaarPurchase, u"購入", q::kItemsAsset, u"bazaar-open-purchase"},
    {NpcWindowButton::bazaarListing, u"出品", q::kItemsAsset, u"bazaar-open-list"},
    {NpcWindowButton::bankTransfer, u"銀行", q::kItemsAsset, u"store-open-bank-transfer"},
    {NpcWindowButton::bankStorage, u"預り所", q::kItemsAsset, u"store-open-bank-storage"},
    {NpcWindowButton::shop, u"商品を見る", q::kItemsAsset, u"store-open-shop"},
    {NpcWindowButton::buyback, u"買い取り", q::kItemsAsset, u"store-open-buyback"},
    {NpcWindowButton::repair, u"装備を直す", q::kCraftAsset, u"store-open-repair"},
};

const ButtonFace &faceOf(NpcWindowButton kind)
{
    return *std::find_if(std::begin(kButtonFaces), std::end(kButtonFaces),
                         [kind](const ButtonFace &face) { return face.kind == kind; });
}

}  // namespace

QString npcWindowButtonLabel(NpcWindowButton button)
{
    return faceOf(button).label.toString();
}

QString npcWindowButtonKey(NpcWindowButton button)
{
    return faceOf(button).key.toString();
}

// Reads the client and the memory without changing either. Without a sub-location or an NPC it
// returns early, so present and keyPrefix keep their defaults and show has to cope with both.
NpcWindowView npcWindowViewFor(DialogContext &context)
{
    const GameClient &client = context.client();
    const DialogueMemory &memory = context.memory().dialogue;
    const std::optional<SubLocationModel> &subLocation = client.subLocation();
    NpcWindowView view;
    if (!subLocation || !subLocation->npc) {
        return view;
    }
    const NPCModel &npc = *subLocation->npc;
    const QString &id = subLocation->id;
    view.present = true;
    view.subLocationId = id;
    view.speaker = npc.name;

    const QuestProgressRules rules(client.questState(), context.inventoryItemsForDisplay());
    const ServerDialogue server = ServerDialogue::of(client);
    // NpcDialogue stores references to rules and npc, so both must outlive it; the id and the
    // handled offers are held by value.
    const NpcDialogue dialogue(rules, npc, id, memory.handledOfferIds, server);
    view.serverDialogue = dialogue.hasServerDialogue();
    if (const std::optional<QuestDefinitionModel> due = dialogue.inProgressQuestDialogue()) {
        view.reportDueQuestId = due->id;
    }
    // Once the player has talked here, quest interaction stays off until the quest of that talk
    // has been completed once. With no remembered quest or no quest state the second flag is
    // false, so it stays off as well.
    const bool talkedHere = memory.lastTalkSubLocationId == id;
    const bool talkedQuestDone =
        memory.lastTalkQuestId && client.questState()
        && isQuestCompletedOnce(client.questState()->progressFor(*memory.lastTalkQuestId));
    view.lines = dialogue.dialogue();
    QStringList shown = view.lines;
    // After a talk the window holds the single remembered line, or nothing, instead of starting
    // the NPC's lines again. A pending server dialogue takes precedence. view.lines keeps the full
    // list for canTalk and for openQuestInteraction.
    if (talkedHere && !view.serverDialogue) {
        shown = memory.rememberedLine ? QStringList{*memory.rememberedLine} : QStringList{};
    }
    // The stored index may be larger than a list that has since shrunk, so it is clamped: index 5
    // with 3 lines gives 2, and moreLines is then false because 3 < 3 fails. An empty list gives
    // 0, which also means no more lines.
    const qint64 index = shown.isEmpty() ? 0 : std::min<qint64>(memory.lineIndex, shown.size() - 1);
    // An NPC without a menu can talk if it has lines; with a menu, an enabled "talk" item decides
    // and the lines are not consulted.
    const bool canTalk =
        npc.menu.isEmpty()
            ? !view.lines.isEmpty()
            : std::any_of(npc.menu.begin(), npc.menu.end(), [](const NPCMenuItemModel &item) {
                  return item.enabled && item.id == u"talk";
              });
    view.questInteraction =
        dialogue.hasQuestInteraction() && !(talkedHere && !talkedQuestDone) && !view.serverDialogue;
    view.unresolvedHere = dialogue.hasUnresolvedObjectiveHere();
    view.store = context.isStoreScene();
    view.bazaar = context.isBazaarScene();
    const bool shopButtons = view.store && client.shop().has_value();
    const bool bazaarButtons = view.bazaar && client.bazaar().has_value();
    view.moreLines = index + 1 < shown.size();
    // In a store a tap does nothing but turn lines, whatever canTalk says. Elsewhere the NPC must
    // be able to talk and there must be a line, a server dialogue or a quest interaction left to
    // act on.
    view.tappable =
        view.store ? view.moreLines
                   : canTalk && (view.moreLines || view.serverDialogue || view.questInteraction);
    view.nextLineIndicator = view.moreLines || view.questInteraction;

    if (shown.isEmpty()) {
        // The stock sentence is for an NPC with nothing to say before any talk. After a talk that
        // left no line the text stays empty.
        view.text = talkedHere ? QString() : u"NPCは静かにこちらを見ています。"_s;
    } else {
        const std::optional<QString> name =
            client.character() ? std::optional<QString>(client.character()->name) : std::nullopt;
        view.text = u"「"_s + resolveDialogueLine(shown.at(index), name) + u"」"_s;
    }

    // Bazaar buttons win if both scenes apply. A bank gets its two buttons alone; another shop
    // starts with the shop button, so an equipment shop that has buyProducts shows shop, buyback,
    // repair in that order.
    if (bazaarButtons) {
        view.buttons = {NpcWindowButton::bazaarPurchase, NpcWindowButton::bazaarListing};
    } else if (shopButtons) {
        const ShopModel &shop = *client.shop();
        if (shop.kind == shopKind::kBank) {
            view.buttons = {NpcWindowButton::bankTransfer, NpcWindowButton::bankStorage};
        } else {
            view.buttons = {NpcWindowButton::shop};
            if (!shop.buyProducts.isEmpty()) {
                view.buttons << NpcWindowButton::buyback;
            }
            if (shop.kind == shopKind::kEquipment) {
                view.buttons << NpcWindowButton::repair;
            }
        }
    }
    view.keyPrefix = view.store ? u"store"_s : view.bazaar ? u"bazaar"_s : u"npc"_s;
    return view;
}

// ---------------------------------------------------------------------------------------------

NpcMessageWindow::NpcMessageWindow(DialogContext &context, QWidget *parent)
    : SceneWindow(parent), m_context(context)
{
    setObjectName(u"npc-message-window-slot"_s);
    // The window must exist before the refresh at the end, since show writes its fields.
    m_window = new MessageWindow(context.ticker(), {});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_window);
    // A change of the dialogue memory that no change of the session brings (an answered
    // offer) shows at once.
    connect(&DialogueMemorySignal::of(context), &DialogueMemorySignal::changed, this,
            [this] { refresh(); });
    refresh();
}

// Builds the button of a kind on first use and reuses it on later calls. The cache is a QPointer,
// which turns null when the widget is destroyed, so a deleted button is built anew.
RichImageButton *NpcMessageWindow::button(NpcWindowButton kind)
{
    QPointer<RichImageButton> &button = m_buttons[int(kind)];
    if (button) {
        return button;
    }
    const ButtonFace &face = faceOf(kind);
    // The click handlers capture this table by reference, so it must outlive the buttons.
    OpenerTable &openers = m_context.openers();
    std::function<void()> open;
    switch (kind) {
    case NpcWindowButton::bazaarPurchase:
        open = [&openers] { openers.showBazaarPurchaseDialog(); };
        break;
    case NpcWindowButton::bazaarListing:
        open = [&openers] { openers.showBazaarListingSelectionDialog(); };
        break;
    case NpcWindowButton::bankTransfer:
        open = [&openers] { openers.showBankTransferDialog(); };
        break;
    case NpcWindowButton::bankStorage:
        open = [&openers] { openers.showBankStorageDialog(); };
        break;
    case NpcWindowButton::shop:
        open = [&openers] { openers.showShopDialog(); };
        break;
    case NpcWindowButton::buyback:
        open = [&openers] { openers.showBuybackDialog(); };
        break;
    case NpcWindowButton::repair:
        open = [&openers] { openers.showRepairDialog(); };
        break;
    }
    button = new RichImageButton(face.icon.toString(), face.label.toString(), std::move(open),
                                 face.key.toString());
    return button;
}

namespace {

// Compares the memory fields npcWindowViewFor reads. A further field used there must be added
// here, or refresh would skip a change that touches it alone.
bool sameDialogueMemory(const DialogueMemory &a, const DialogueMemory &b)
{
    return a.lineIndex == b.lineIndex && a.handledOfferIds == b.handledOfferIds
           && a.lastTalkSubLocationId == b.lastTalkSubLocationId
           && a.lastTalkQuestId == b.lastTalkQuestId && a.rememberedLine == b.rememberedLine;
}

}  // namespace

void NpcMessageWindow::refresh()
{
    // The parts of the session the window reads: the sub-location and the scene kind, the
    // quests and the server's dialogue, the shop and the bazaar, the holdings and the name.
    const bool moved = m_revisions.takeChanged(
        m_context.client(), {GameDomain::world, GameDomain::quests, GameDomain::market,
                             GameDomain::inventory, GameDomain::character});
    const DialogueMemory &memory = m_context.memory().dialogue;
    // The first gate avoids building a view when neither the session nor the memory moved. The
    // second, below, compares the built view and avoids touching the widgets when the change made
    // no visible difference. m_shown lets the very first call through both.
    if (m_shown && !moved && sameDialogueMemory(memory, m_memory)) {
        return;
    }
    m_memory = memory;
    const NpcWindowView view = npcWindowViewFor(m_context);
    if (m_shown && view == m_view) {
        return;
    }
    show(view);
}

void NpcMessageWindow::show(const NpcWindowView &view)
{
    m_view = view;
    m_shown = true;
    QList<QWidget *> actions;
    for (NpcWindowButton kind : view.buttons) {
        actions << button(kind);
    }
    // The three keys share the prefix, for example "store-message-window-tap" in a store. A view
    // without an NPC has no prefix set, hence the fallback.
    const QString prefix = view.keyPrefix.isEmpty() ? u"npc"_s : view.keyPrefix;
    MessageWindowFields fields{
        .speaker = view.present ? std::optional<QString>(view.speaker) : std::nullopt,
        .lines = view.present ? QStringList{view.text} : QStringList{},
        .actions = actions,
        .tapKey = prefix + u"-message-window-tap"_s,
        .onTap = view.tappable ? std::function<void()>([this] { tap(); }) : nullptr,
        .nextLineIndicator = view.nextLineIndicator,
        .listKey = prefix + u"-message-scroll"_s,
        .key = prefix + u"-message-window"_s,
    };
    m_window->setFields(std::move(fields));
    // The window is pressed as one control, named after the NPC.
    m_window->setAccessibleName(view.speaker);
    m_window->setAccessibleDescription(view.text);
    m_window->setProperty(toolkit::kButtonEnabledProperty, view.tappable);
}

void NpcMessageWindow::tap()
{
    // A copy is needed because the refresh calls below replace m_view.
    const NpcWindowView view = m_view;  // the values of the build the player saw
    if (!view.present || !view.tappable) {
        return;
    }
    DialogueMemory &memory = m_context.memory().dialogue;
    GameClient &client = m_context.client();
    if (view.moreLines || view.serverDialogue || view.questInteraction) {
        emitStrongHaptic();
    }
    if (view.moreLines) {
        // moreLines guarantees a following line, so the index cannot run past the end of the list
        // that was shown.
        ++memory.lineIndex;
        refresh();
        return;
    }
    if (view.serverDialogue) {
        // The memory is filled before the clear because the last line and the quest id are read
        // from the client's dialogue. Once that is cleared, the remembered line keeps the window
        // on the sentence the player just read.
        memory.lastTalkSubLocationId = view.subLocationId;
        const QStringList &lines = client.questDialogueLines();
        memory.rememberedLine =
            lines.isEmpty() ? std::nullopt : std::optional<QString>(lines.last());
        if (!client.questDialogueQuestId().isEmpty()) {
            memory.lastTalkQuestId = client.questDialogueQuestId();
        }
        refresh();
        client.clearQuestObjectiveDialogue();
        // The next list of lines must start at its first entry, not where the server's dialogue
        // ended.
        memory.lineIndex = 0;
        refresh();
        maybeReturnToQuestBoardAfterAccept(m_context);
        return;
    }
    if (!view.store && view.questInteraction) {
        openQuestInteraction();
    }
}

void NpcMessageWindow::openQuestInteraction()
{
    GameClient &client = m_context.client();
    // The sub-location and the NPC are copied, so they stay valid whatever talkToQuestNpc does to
    // the client's state. The rules below are built after that call and read the state it leaves.
    const std::optional<SubLocationModel> subLocation = client.subLocation();
    if (!subLocation || !subLocation->npc) {
        return;
    }
    const NPCModel npc = *subLocation->npc;
    const QString id = subLocation->id;
    client.talkToQuestNpc();
    if (isTownGuideRoom(id)) {
        showQuestBoardDialog(m_context, npc, id);
        return;
    }
    DialogueMemory &memory = m_context.memory().dialogue;
    const QuestProgressRules rules(client.questState(), m_context.inventoryItemsForDisplay());
    const NpcDialogue dialogue(rules, npc, id, memory.handledOfferIds, ServerDialogue::of(client));
    const std::optional<QuestDefinitionModel> accepted = dialogue.acceptedQuestToReport();
    // An offer is considered last: a quest to report, a report due in the shown view or an
    // unresolved objective here each hold it back.
    const std::optional<QuestDefinitionModel> offer =
        !accepted && !m_view.reportDueQuestId && !m_view.unresolvedHere ? dialogue.firstOffer()
                                                                        : std::nullopt;
    if (accepted) {
        showQuestOfferDialog(m_context, *accepted, true);
    } else if (m_view.reportDueQuestId) {
        // No dialog opens for a report due. The talk is recorded with the NPC's last line, so the
        // refreshed window rests on that line and quest interaction stays off until this quest is
        // completed.
        memory.lastTalkSubLocationId = id;
        memory.lastTalkQuestId = *m_view.reportDueQuestId;
        memory.rememberedLine =
            m_view.lines.isEmpty() ? std::nullopt : std::optional<QString>(m_view.lines.last());
        refresh();
    } else if (offer) {
        showQuestOfferDialog(m_context, *offer, false);
    }
}

}  // namespace home
