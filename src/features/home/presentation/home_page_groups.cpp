// What each dialog group lends the game screen: the entries of the opener table (openers,
// the scene's windows of the groups, the groups' steps of the change listener). One section
// per group, each already in place, so that groups that land side by side touch lines of
// their own; a group fills its entries in its section and nowhere else, and includes its
// headers above.

#include "features/home/battle_logic/battle_logic_list_dialog.h"
#include "features/home/bazaar/bazaar_listing_dialogs.h"
#include "features/home/bazaar/bazaar_purchase_dialogs.h"
#include "features/home/character/skills_dialog.h"
#include "features/home/character/status_dialog.h"
#include "features/home/character/status_panel.h"
#include "features/home/chat/chat_pane.h"
#include "features/home/crafting/craft_dialog.h"
#include "features/home/economy/bank_dialogs.h"
#include "features/home/economy/buyback_dialog.h"
#include "features/home/economy/gold_purchase_dialog.h"
#include "features/home/economy/shop_dialog.h"
#include "features/home/items/inventory_dialog.h"
#include "features/home/items/repair_dialog.h"
#include "features/home/linkstone/link_stone_creation_dialog.h"
#include "features/home/linkstone/link_stone_grant_dialog.h"
#include "features/home/linkstone/link_stone_management_dialog.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/quests/npc_message_window.h"
#include "features/home/quests/quest_dialogs.h"
#include "features/home/quests/quest_status_dialog.h"
#include "features/home/social/player_menu.h"
#include "features/home/social/social_lists.h"
#include "features/home/support/announcement_dialogs.h"
#include "features/home/support/settings_dialog.h"
#include "features/home/trade/requests_dialog.h"
#include "features/home/trade/trade_dialog.h"
#include "features/home/world/travel_dialogs.h"

namespace home {

// Ties the dialog groups to this screen by filling m_openers with small lambdas that hand the
// screen on as a DialogContext. The scene menu, the message timer and the start-up check then run
// the groups through these entries. Entries given through set() are run later, on demand, while
// the three builder entries make windows for the scene. initState() calls this before buildBody(),
// and the order matters: buildSceneContent() asks the builders at once and leaves a slot without a
// window when its builder is still empty.
void HomePageState::fillOpenerTable()
{
    // The table is a member, so what is set here outlasts the call, and sceneMenuActions() later
    // reads the entries from this same object.
    OpenerTable &table = m_openers;
    // Typed as DialogContext so that the groups get the narrow view and not the whole state.
    // Capturing it by reference binds the lambdas to *this and not to this local name, so they
    // stay valid after the function returns, for as long as the state lives.
    DialogContext &context = *this;

    // ---- World: travel and resource points (features/home/world) ----------------------------
    table.showLocationSelector.set([&context] { showLocationSelector(context); });
    // The scene menu's subLocationMove action ends here: it calls the entry, and the entry adds
    // the screen as the argument.
    table.showSubLocationSelector.set([&context] { showSubLocationSelector(context); });

    // ---- Character (features/home/character) ------------------------------------------------
    table.showStatusDetails.set([&context] { showStatusDetails(context); });
    table.showSkillsDialog.set([&context] { showSkillsDialog(context); });
    table.syncNonCombatAbilityFeedback.set([&context] { syncNonCombatAbilityFeedback(context); });
    // A builder is assigned directly and returns its window. buildSceneContent() passes the scene
    // pane as the parent and puts the result in the statusPanel slot; a null result leaves the
    // slot empty, and the refresh loop skips it.
    table.buildStatusPanel = [&context](QWidget *parent) {
        return buildStatusPanel(context, parent);
    };

    // ---- Quests (features/home/quests) --------------------------------------------------------
    table.showQuestDialog.set([&context] { showQuestDialog(context); });
    // Only the screen is bound here; the NPC and the sub-location id come from the caller at each
    // call and are passed straight on by reference.
    table.showQuestBoardDialog.set([&context](const NPCModel &npc, const QString &subLocationId) {
        showQuestBoardDialog(context, npc, subLocationId);
    });
    table.showQuestOfferDialog.set([&context](const QuestDefinitionModel &quest, bool accepted) {
        showQuestOfferDialog(context, quest, accepted);
    });
    table.maybeReturnToQuestBoardAfterAccept.set(
        [&context] { maybeReturnToQuestBoardAfterAccept(context); });
    // This window is made in place. The written return type gives the lambda the base pointer,
    // where deduction would yield NpcMessageWindow *.
    table.buildNpcMessageWindow = [&context](QWidget *parent) -> SceneWindow * {
        return new NpcMessageWindow(context, parent);
    };

    // ---- Items (features/home/items) ----------------------------------------------------------
    table.showInventoryDialog.set([&context] { showInventoryDialog(context); });
    table.showRepairDialog.set([&context] { showRepairDialog(context); });

    // ---- Crafting (features/home/crafting) ----------------------------------------------------
    table.showCraftDialog.set([&context] { showCraftDialog(context); });

    // ---- Battle logic (features/home/battle_logic) -------------------------------------------
    table.showBattleLogicEditor.set([&context] { battleLogic::showBattleLogicEditor(context); });

    // ---- Market (features/home/economy) -------------------------------------------------------
    table.showShopDialog.set([&context] { showShopDialog(context); });
    table.showBuybackDialog.set([&context] { showBuybackDialog(context); });
    table.showBankTransferDialog.set([&context] { showBankTransferDialog(context); });
    table.showBankStorageDialog.set([&context] { showBankStorageDialog(context); });
    table.showGoldPurchaseDialog.set([&context] { showGoldPurchaseDialog(context); });

    // ---- Trade and bazaar (features/home/bazaar) ----------------------------------------------
    table.showBazaarPurchaseDialog.set([&context] { showBazaarPurchaseDialog(context); });
    table.showBazaarListingSelectionDialog.set(
        [&context] { showBazaarListingSelectionDialog(context); });
    table.scheduleBazaarProceedsDialog.set([&context] { scheduleBazaarProceedsDialog(context); });

    // ---- Trade and requests (features/home/trade) ----------------------------------------------
    table.showFriendRequestDialog.set([&context] { showFriendRequestDialog(context); });
    table.showTradeDialog.set([&context](const MemberModel &partner, bool startTrade) {
        showTradeDialog(context, partner, startTrade);
    });
    // This entry builds its dialog itself and gives it a callback that sends a comment on to the
    // session.
    table.showCharacterProfile.set([&context](const ChatCharacterProfileModel &profile) {
        // The callback goes with the dialog and may run after the screen has gone, so it holds the
        // screen through a QPointer. That reads as null once the screen is destroyed, where a
        // captured reference would dangle.
        const QPointer<DialogContext> screen(&context);
        context.showDialog(new social::ChatCharacterProfileDialog(
            profile, false, [screen](const QString &comment) {
                // The first test covers a destroyed screen, the second one that still exists but
                // is unmounted or has lost its session. client() dereferences the session pointer,
                // so it has to come after isShown(). When either test fails, the comment is
                // dropped.
                if (screen && screen->isShown()) {
                    screen->client().updateCharacterComment(comment);
                }
            }));
    });

    // ---- Social (features/home/social) --------------------------------------------------------
    table.showChatCharacterMenu.set(
        [&context](const ChatMessageModel &message, const ChatCharacterMenuOptions &options) {
            social::showChatCharacterMenu(context, message, options);
        });
    table.showSocialDialog.set([&context] { social::showSocialDialog(context); });
    table.showReputationDialog.set([&context] { social::showReputationDialog(context); });
    table.showFriendDialog.set([&context] { social::showFriendDialog(context); });
    table.showLocationMemberDialog.set([&context] { social::showLocationMemberDialog(context); });

    // ---- Link stones (features/home/linkstone) ------------------------------------------------
    table.showLinkStoneDialog.set([&context] { linkstone::showLinkStoneDialog(context); });
    table.showLinkStoneRawCreationDialog.set(
        [&context] { linkstone::showLinkStoneRawCreationDialog(context); });
    table.showLinkStoneGrantDialog.set([&context](const MemberModel &target) {
        linkstone::showLinkStoneGrantDialog(context, target);
    });

    // ---- Chat and the NPC window (features/home/chat) -----------------------------------------
    table.buildChatPane = [&context](QWidget *parent) { return buildChatPane(context, parent); };

    // ---- Support (features/home/support) ------------------------------------------------------
    table.showSettings.set([&context] { support::showSettings(context); });
    // startMessageRefreshTimer() runs this entry at each timeout and then starts the timer again,
    // so the group's function has to bear being called repeatedly while the screen is mounted.
    table.refreshMessageNotifications.set(
        [&context] { support::refreshMessageNotifications(context); });
    // initState() runs this entry from a callback after the first frame, and only if the screen is
    // still mounted by then.
    table.maybeShowStartupAnnouncementToast.set(
        [&context] { support::maybeShowStartupAnnouncementToast(context); });
}

}  // namespace home
