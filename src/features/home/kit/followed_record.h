#pragma once

// A dialog that shows one record of the session (an item, a listing, a quest, a resource
// point), found again by its id on every refresh of its binding. `find` gives the record as
// the client holds it now, or none once it is gone; `show` shows it. When the record is gone:
// - WhenGone::close: `onGone` runs once, and after the frame the dialog closes itself (its
//   route is removed; the opener's wait ends without a value);
// - WhenGone::showOpened: the dialog shows the record it was opened with, and stays.
//
//     followRecord<InventoryItemModel>(
//         dialog, context, {GameDomain::inventory, GameDomain::character}, item,
//         [id](GameClient &client) { return inventoryItemByInstanceId(client, id); },
//         [dialog](const InventoryItemModel &now) { dialog->setItem(now); });

#include "features/game/application/game_client.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/session_binding.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace home {

enum class WhenGone
{
    close,
    showOpened,
};

// Removes the route of `dialog` after the next frame of `ticker`, when it lies on one then (a
// dialog that is opened right after it was built is on its route by then).
void removeGameDialogRouteAfterFrame(QWidget *dialog, toolkit::Ticker &ticker);

template <typename Record>
SessionBinding *followRecord(QWidget *dialog, DialogContext &context,
                             std::initializer_list<GameDomain> domains, Record opened,
                             std::function<std::optional<Record>(GameClient &)> find,
                             std::function<void(const Record &)> show,
                             WhenGone whenGone = WhenGone::close, std::function<void()> onGone = {})
{
    const QPointer<DialogContext> screen(&context);
    const auto gone = std::make_shared<bool>(false);
    return SessionBinding::bind(
        dialog, context, domains,
        [screen, dialog, gone, whenGone, opened = std::move(opened), find = std::move(find),
         show = std::move(show), onGone = std::move(onGone)] {
            if (*gone || !screen || !screen->isShown()) {
                return;
            }
            if (const std::optional<Record> now = find(screen->client())) {
                show(*now);
                return;
            }
            if (whenGone == WhenGone::showOpened) {
                show(opened);
                return;
            }
            *gone = true;
            if (onGone) {
                onGone();
            }
            removeGameDialogRouteAfterFrame(dialog, screen->ticker());
        });
}

}  // namespace home
