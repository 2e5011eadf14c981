// What each dialog group lends the game screen: the entries of the opener table (openers,
// the scene's windows of the groups, the groups' steps of the change listener). One section
// per group, each already in place, so that groups that land side by side touch lines of
// their own; a group fills its entries in its section and nowhere else, and includes its
// headers above.

#include "features/home/crafting/craft_dialog.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/world/travel_dialogs.h"

namespace home {

void HomePageState::fillOpenerTable()
{
    OpenerTable &table = m_openers;
    DialogContext &context = *this;

    // ---- World: travel and resource points (features/home/world) ----------------------------
    table.showLocationSelector.set([&context] { showLocationSelector(context); });
    table.showSubLocationSelector.set([&context] { showSubLocationSelector(context); });

    // ---- Character (features/home/character) ------------------------------------------------

    // ---- Quests (features/home/quests) --------------------------------------------------------

    // ---- Items (features/home/items) ----------------------------------------------------------

    // ---- Crafting (features/home/crafting) ----------------------------------------------------
    table.showCraftDialog.set([&context] { showCraftDialog(context); });

    // ---- Battle logic (features/home/battle_logic) -------------------------------------------

    // ---- Market (features/home/market) --------------------------------------------------------

    // ---- Trade and bazaar (features/home/trade) -----------------------------------------------

    // ---- Social (features/home/social) --------------------------------------------------------

    // ---- Chat and the NPC window (features/home/chat) -----------------------------------------

    // ---- Support (features/home/support) ------------------------------------------------------
}

}  // namespace home
