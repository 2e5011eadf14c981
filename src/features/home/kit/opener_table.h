#pragma once

// The opener table: how the game screen and one dialog group reach the dialogs of another
// group without including it. Each entry is a slot that the home page fills, in its file
// features/home/presentation/home_page_groups.cpp, with an opener of the group that owns the
// dialog; a dialog calls the entry through its context:
//
//     context.openers().showShopDialog();
//     context.openers().showQuestBoardDialog(npc, subLocationId);
//
// An entry that no group has filled yet does nothing. A dialog opened through the table
// opens above the one that called it, which stays open. A group adds the entries that other
// groups call in the section of its own below, and fills them in its own section of
// home_page_groups.cpp.

#include "features/game/data/chat_models.h"
#include "features/game/data/quest_models.h"
#include "features/game/data/social_models.h"
#include "features/game/data/world_models.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace home {

class SceneWindow;

// One entry: empty until a group fills it; calling it empty does nothing.
template <typename... Args>
class Opener
{
public:
    using Function = std::function<void(Args...)>;

    void set(Function function) { m_function = std::move(function); }
    bool isSet() const { return bool(m_function); }
    void operator()(Args... args) const
    {
        if (m_function) {
            m_function(std::forward<Args>(args)...);
        }
    }

private:
    Function m_function;
};

// A window of the scene pane that a group builds into its slot; none leaves the slot empty.
using SceneWindowBuilder = std::function<SceneWindow *(QWidget *parent)>;

// The player menu's options (the friend list opens a friend chat instead of a direct chat;
// the members of a link stone can have the stone taken away).
struct ChatCharacterMenuOptions
{
    bool openFriendChat = false;
    std::optional<LinkStoneModel> revokeLinkStone{};
};

struct OpenerTable
{
    // ---- World: travel (features/home/world) ------------------------------------------------
    Opener<> showLocationSelector;
    Opener<> showSubLocationSelector;

    // ---- Character: status, skills (the action bar; the status panel) ----------------------
    Opener<> showStatusDetails;
    Opener<> showSkillsDialog;

    // ---- Quests: the quest status (the action bar); the board and offers (the NPC window) --
    Opener<> showQuestDialog;
    Opener<const NPCModel &, const QString &> showQuestBoardDialog;
    // (quest, accepted)
    Opener<const QuestDefinitionModel &, bool> showQuestOfferDialog;

    // ---- Items: the inventory (the action bar, the chat pane); repair (the NPC window) -----
    Opener<> showInventoryDialog;
    Opener<> showRepairDialog;

    // ---- Crafting and battle logic (the action bar) -----------------------------------------
    Opener<> showCraftDialog;
    Opener<> showBattleLogicEditor;

    // ---- Market: shop, buyback, bank (the NPC window); gold (the quick actions) ------------
    Opener<> showShopDialog;
    Opener<> showBuybackDialog;
    Opener<> showBankTransferDialog;
    Opener<> showBankStorageDialog;
    Opener<> showGoldPurchaseDialog;

    // ---- Trade and bazaar: requests (the scene's button), trade (the player menu), bazaar
    // purchase and listing (the NPC window) ---------------------------------------------------
    Opener<> showFriendRequestDialog;
    // (partner, startTrade)
    Opener<const MemberModel &, bool> showTradeDialog;
    // A requester's profile from the requests dialog: the social group's profile dialog, not
    // editable.
    Opener<const ChatCharacterProfileModel &> showCharacterProfile;
    Opener<> showBazaarPurchaseDialog;
    Opener<> showBazaarListingSelectionDialog;

    // ---- Social: the social menu and ranking (the quick actions), the lists (the chat
    // pane), the player menu (chat lines, lists, requests), link-stone creation (a raw link
    // stone's item action) ---------------------------------------------------------------------
    Opener<> showSocialDialog;
    Opener<> showReputationDialog;
    Opener<> showFriendDialog;
    Opener<> showLocationMemberDialog;
    Opener<const ChatMessageModel &, const ChatCharacterMenuOptions &> showChatCharacterMenu;
    Opener<> showLinkStoneRawCreationDialog;
    // The held link stones and their management (the social menu's card).
    Opener<> showLinkStoneDialog;
    // Offers one of the player's link stones to a player present at the location.
    Opener<const MemberModel &> showLinkStoneGrantDialog;

    // ---- Support: the settings (the quick actions) ------------------------------------------
    Opener<> showSettings;

    // ---- The scene pane's windows of the groups ---------------------------------------------
    SceneWindowBuilder buildStatusPanel;
    SceneWindowBuilder buildNpcMessageWindow;
    SceneWindowBuilder buildChatPane;

    // ---- Steps of the groups in the screen's change listener, each in its place of the
    // fixed order (the screen's own steps run between them) ----------------------------------
    Opener<> scheduleBazaarProceedsDialog;
    Opener<> maybeReturnToQuestBoardAfterAccept;
    Opener<> syncNonCombatAbilityFeedback;
    // Also on every connection and every 30 s while the screen is shown.
    Opener<> refreshMessageNotifications;
    // Also once after the first frame.
    Opener<> maybeShowStartupAnnouncementToast;
};

}  // namespace home
