// What each dialog group lends the game screen: the entries of the opener table (openers,
// the scene's windows of the groups, the groups' steps of the change listener). One section
// per group, in the order of the groups' folders under features/home; a group fills its
// entries in its own section and nowhere else.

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

    // ---- Battle logic (features/home/battle_logic) -------------------------------------------

    // ---- Market (features/home/market) --------------------------------------------------------

    // ---- Trade and bazaar (features/home/trade) -----------------------------------------------

    // ---- Social (features/home/social) --------------------------------------------------------

    // ---- Chat and the NPC window (features/home/chat) -----------------------------------------

    // ---- Support (features/home/support) ------------------------------------------------------
}

}  // namespace home
