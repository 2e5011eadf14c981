/*
 * Lets a dialog context read displayable inventory and open dialogs through the accessors its
 * screen implements.
 */
#include "features/home/kit/dialog_context.h"

#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"

namespace home {

QList<InventoryItemModel> DialogContext::inventoryItemsForDisplay() const
{
    const GameClient &session = client();
    // The qualified name is needed: inside the class, the member of the same name hides the free
    // function.
    return home::inventoryItemsForDisplay(session.inventory(), session.character());
}

toolkit::Route *DialogContext::showDialog(QWidget *dialog,
                                          std::function<void(const QVariant &)> onResult)
{
    return showGameDialog(navigator(), dialog, this, std::move(onResult));
}

}  // namespace home
