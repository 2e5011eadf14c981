#pragma once

// What a game dialog is built from: the narrow view of the game screen that every dialog
// group gets instead of the screen's whole state. The game screen's state implements it
// (HomePageState); a group's opener takes it by reference and a dialog that outlives a wait
// holds it through a QPointer or whileShown():
//
//     void showInventoryDialog(DialogContext &context)
//     {
//         auto *dialog = new InventoryDialog(context);
//         context.showDialog(dialog);
//     }
//
// It lends what the program lent the screen (the session, the navigator, the ticker, the
// audio controllers, the platform services, the account callbacks), what the screen keeps
// for its dialogs (the opener table, the shared memory), and the few readers and actions of
// the screen itself that dialogs use (the toast, the scene predicates, the battle
// presentation's status, the screen flash, the travel).

#include "features/game/application/game_client.h"
#include "features/home/kit/home_page_params.h"
#include "features/home/kit/opener_table.h"
#include "features/home/kit/screen_memory.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class BackgroundMusicController;
class BattleSoundEffectsController;

namespace platform {
class PlatformRegistry;
}

namespace toolkit {
class Animator;
class Navigator;
class Route;
class Ticker;
}  // namespace toolkit

class QWidget;

namespace home {

class BattleContextInfo;

class DialogContext : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // ---- What the program lends the screen ---------------------------------------------------
    virtual GameClient &client() const = 0;
    // The root navigator: game dialogs are routes on it.
    virtual toolkit::Navigator &navigator() const = 0;
    virtual toolkit::Ticker &ticker() const = 0;
    // None in tests and the gallery.
    virtual BackgroundMusicController *music() const = 0;
    virtual BattleSoundEffectsController *soundEffects() const = 0;
    virtual platform::PlatformRegistry *platform() const = 0;
    virtual const HomePageParams &params() const = 0;

    // ---- What the screen keeps for its dialogs -----------------------------------------------
    virtual OpenerTable &openers() = 0;
    virtual ScreenMemory &memory() = 0;

    // ---- The screen --------------------------------------------------------------------------
    // Whether the game screen is still shown: an opener that waited (a REST answer, a
    // dialog's result, a timer) checks it before it goes on.
    virtual bool isShown() const = 0;
    // The single toast of the screen, at the top right.
    virtual void showClientToast(const QString &message, GameMessageSeverity severity) = 0;
    // The scene as the screen presents it: a battle scene (also while the presentation still
    // shows a battle's last hit), a shop's, a tavern's, a market's, an NPC's outside a battle.
    virtual bool isBattleScene() const = 0;
    virtual bool isStoreScene() const = 0;
    virtual bool isTavernRecoveryScene() const = 0;
    virtual bool isBazaarScene() const = 0;
    virtual bool isNpcScene() const = 0;
    // The battle's status as presented ("active" until its last hit has been shown).
    virtual QString battlePresentationStatus(const BattleModel &battle) const = 0;
    // Rises when the presentation changes the screen without a change of the session.
    virtual quint64 presentationRevision() const = 0;
    // The 2 s turn of the connection indicator, repeating while the screen is shown.
    virtual toolkit::Animator *connectionRotationController() const = 0;
    // Flashes the screen in `color` (the battle flash).
    virtual void flashScreen(const QColor &color) = 0;
    // The participant of the client's battle that is the player's character; none without a
    // character, a battle or a match.
    virtual std::optional<BattleParticipantModel> currentBattleParticipant() const = 0;
    // The battle context row (logic set, elapsed and maximum time, participants) for `battle`
    // as the screen presents it now: the elapsed time runs while the battle is shown active.
    virtual void updateBattleContextInfo(BattleContextInfo *row, const BattleModel &battle,
                                         const std::optional<QString> &logicSetName) const = 0;
    // Closes `dialog` and runs the location travel (the travel screen, then the change).
    virtual void startLocationTravel(
        QWidget *dialog, const LocationModel &location,
        const std::optional<QString> &transitionTargetId = std::nullopt) = 0;
    // A location travel is running (the travel screen is shown).
    virtual bool isLocationTravelling() const = 0;
    // Holds `message` for the end of the running travel, which shows it as the toast (the
    // newest held message wins).
    virtual void holdMessage(const QString &message, GameMessageSeverity severity) = 0;

    // ---- Helpers -----------------------------------------------------------------------------
    // The client's inventory followed by the worn pieces it lacks.
    QList<InventoryItemModel> inventoryItemsForDisplay() const;

    // Opens `dialog` with showGameDialog on the navigator, above whatever is open. `onResult`
    // runs with the route's result (invalid when it closed without one) while this screen
    // exists.
    toolkit::Route *showDialog(QWidget *dialog,
                               std::function<void(const QVariant &)> onResult = {});
    // The same with a typed result: none when the dialog closed without a value of that type.
    template <typename T>
    toolkit::Route *showDialog(QWidget *dialog,
                               std::function<void(const std::optional<T> &)> onResult)
    {
        return showDialog(dialog, [onResult = std::move(onResult)](const QVariant &result) {
            if (!onResult) {
                return;
            }
            if (result.isValid() && result.canConvert<T>()) {
                onResult(result.value<T>());
            } else {
                onResult(std::nullopt);
            }
        });
    }

    // `callback` wrapped so that it runs only while this screen exists and is shown.
    template <typename Callback>
    auto whileShown(Callback callback)
    {
        return [context = QPointer<DialogContext>(this),
                callback = std::move(callback)](auto &&...args) {
            if (context && context->isShown()) {
                callback(std::forward<decltype(args)>(args)...);
            }
        };
    }
};

}  // namespace home
