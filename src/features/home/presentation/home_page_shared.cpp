// The toast of the game screen and the readers of the session that several dialogs share.

#include "features/home/presentation/display_helpers.h"
#include "features/home/presentation/home_page_state.h"

namespace home {

void HomePageState::showClientToast(const QString &message, GameMessageSeverity severity)
{
    m_clientToast.show(message, severity);
}

void HomePageState::clearClientToast()
{
    m_clientToast.clear();
}

QList<InventoryItemModel> HomePageState::inventoryItemsForDisplay() const
{
    return home::inventoryItemsForDisplay(m_client->inventory(), m_client->character());
}

bool HomePageState::isBazaarScene() const
{
    return m_client->subLocation() && m_client->subLocation()->activityType == u"market";
}

QString HomePageState::shopItemName(const QString &itemId) const
{
    return home::shopItemName(itemId);
}

}  // namespace home
