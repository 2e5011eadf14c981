/*
 * Puts off removing a dialog's route until the frame is done, holding a QPointer because the
 * dialog may be deleted before then.
 */
#include "features/home/kit/followed_record.h"

#include "features/home/kit/dialog_kit.h"
#include "toolkit/ticker.h"

namespace home {

void removeGameDialogRouteAfterFrame(QWidget *dialog, toolkit::Ticker &ticker)
{
    if (dialog == nullptr) {
        return;
    }
    const QPointer<QWidget> guard(dialog);
    ticker.addPostFrameCallback(dialog, [guard] {
        if (guard) {
            removeGameDialogRoute(guard);
        }
    });
}

}  // namespace home
