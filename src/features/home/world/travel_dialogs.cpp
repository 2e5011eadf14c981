/*
 * Builds the two selectors a player moves with: the map of locations and the list of places to
 * visit in the current one. The map selector is bound to the world and connection domains, and its
 * callback turns the client's state into inputs for a view that updates or swaps the map it holds.
 * The list selector fills its dialog with cards whose tap handlers share one reference to that
 * dialog. Both hold the screen through a QPointer and check that it is still shown before a tap
 * starts a move.
 */
#include "features/home/world/travel_dialogs.h"

#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "features/home/world/location_map_dialog.h"
#include "features/home/world/location_map_layout.h"
#include "features/home/world/travel_targets.h"
#include "features/home/world/world_theme.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/text_label.h"

#include <QVBoxLayout>

#include <memory>

namespace home {

namespace {

namespace tr = theme::home::travel;

// The route of the location selector: the region map or the dungeon map, whichever the
// current location calls for, given new inputs on every refresh.
class LocationSelectorView final : public QWidget
{
public:
    using QWidget::QWidget;

    // An open region map gets the new inputs in place. `onSelect` is used only when a map is
    // created, so callers must pass an equivalent handler on every refresh.
    void present(LocationMapDialog::Inputs inputs, const LocationSelected &onSelect)
    {
        // The cast gives null both when there is no map yet and when the dungeon map is open, so
        // the first call and a change of map kind both go on to replace().
        if (auto *region = qobject_cast<LocationMapDialog *>(m_dialog)) {
            region->setInputs(std::move(inputs));
            return;
        }
        replace(new LocationMapDialog(std::move(inputs), onSelect));
    }

    void present(DungeonMapDialog::Inputs inputs, const LocationSelected &onSelect)
    {
        // After a move from a region into a dungeon the held map is a LocationMapDialog, so this
        // cast fails and the map is swapped. Moves between floors keep the dialog and change only
        // its inputs.
        if (auto *dungeon = qobject_cast<DungeonMapDialog *>(m_dialog)) {
            dungeon->setInputs(std::move(inputs));
            return;
        }
        replace(new DungeonMapDialog(std::move(inputs), onSelect));
    }

private:
    void replace(FramedDialog *dialog)
    {
        // The layout is made on the first call and reused for every later map.
        if (layout() == nullptr) {
            auto *column = new QVBoxLayout(this);
            column->setContentsMargins(0, 0, 0, 0);
        }
        // Hiding takes the old map out of the layout at once, so two maps never share the space.
        // Deletion waits for the event loop, which lets a handler of the old map that is still
        // running finish.
        if (m_dialog != nullptr) {
            m_dialog->hide();
            m_dialog->deleteLater();
        }
        m_dialog = dialog;
        layout()->addWidget(dialog);
        // The view is what the navigator shows, so it takes over the map's accessible name. The
        // size hint may differ between the two maps, hence the geometry update.
        setAccessibleName(dialog->accessibleName());
        updateGeometry();
    }

    QPointer<FramedDialog> m_dialog;
};

// The region or dungeon map for the client's state now.
void presentLocations(LocationSelectorView &view, const GameClient &client,
                      const LocationSelected &onSelect)
{
    const std::optional<LocationModel> &current = client.location();
    const bool travelEnabled = isTravelEnabled(client);
    if (current && current->isDungeon()) {
        const QString parentId = *current->dungeonParentLocationId;
        // The parent may be absent from the client's list. The heading then falls back to the
        // current floor's name, while the picture and the floors still go by the parent id.
        const std::optional<LocationModel> parent = locationByID(client, parentId);
        view.present(
            DungeonMapDialog::Inputs{
                .name = parent ? parent->name : current->name,
                .mapAsset = assetPathFor(QStringLiteral("dungeon_map_backgrounds"), parentId),
                .floors = dungeonFloors(parentId, client.locations()),
                .currentLocationId = current->id,
                .neighbourIds = current->neighborLocationIds,
                .travelEnabled = travelEnabled,
            },
            onSelect);
        return;
    }
    // Without a current location the map opens on a fixed region, with no current mark and no
    // neighbours.
    view.present(
        LocationMapDialog::Inputs{
            .regionId = current ? current->regionId : QStringLiteral("elte-region"),
            .regionName = current ? current->regionName : QStringLiteral("エルテ地方"),
            .locations = client.locations(),
            .currentLocationId = current ? std::optional<QString>(current->id) : std::nullopt,
            .neighbourIds = current ? current->neighborLocationIds : QStringList(),
            .travelEnabled = travelEnabled,
        },
        onSelect);
}

toolkit::TextLabel *cardTitle(const QString &text)
{
    toolkit::TextLabel *label = ListTile::titleText(text);
    label->setPixelSize(tr::kCardTitleSize);
    return label;
}

toolkit::TextLabel *cardSubtitle(const QString &text)
{
    toolkit::TextLabel *label = ListTile::subtitleText(text);
    label->setPixelSize(tr::kCardSubtitleSize);
    return label;
}

// The cards of the sub-location selector: leaving the current sub-location, the targets,
// or a card that says there is nowhere to go.
QList<QWidget *> subLocationCards(DialogContext &context,
                                  const std::shared_ptr<QPointer<QWidget>> &dialogRef)
{
    const GameClient &client = context.client();
    const std::optional<SubLocationModel> subLocation = client.subLocation();
    // Without a location the target list is empty, which ends in the "nowhere to go" card below.
    const QList<TargetModel> targets =
        client.location() ? client.location()->targets : QList<TargetModel>();
    const bool travelEnabled = isTravelEnabled(client);
    // The selector may outlive the screen on the navigator; its taps then do nothing.
    const QPointer<DialogContext> screen(&context);

    QList<QWidget *> cards;
    if (subLocation) {
        ListTileParts parts;
        parts.leading = buildDialogCardIcon(tr::kSubLocationMoveAsset.toString());
        parts.title = cardTitle(QStringLiteral("現在の訪問先を出る"));
        parts.subtitle = cardSubtitle(QStringLiteral("訪問先から退出します"));
        parts.enabled = travelEnabled;
        parts.onTap = [screen, dialogRef] {
            // The selector closes even when the screen is gone; only the request to leave depends
            // on the screen being shown.
            removeGameDialogRoute(*dialogRef);
            if (screen && screen->isShown()) {
                screen->client().leaveSubLocation();
            }
        };
        auto *tile = new ListTile(parts);
        tile->setAccessibleName(QStringLiteral("現在の訪問先を出る"));
        const QString key = QStringLiteral("sub-location-leave-card");
        cards << buildInteractiveListCard(tile, travelEnabled, {.key = key});
    }

    const std::optional<QString> currentId =
        subLocation ? std::optional<QString>(subLocation->id) : std::nullopt;
    // Counts the cards before the targets, so the leave card does not pass for a destination. In a
    // sub-location without targets this is 1 and the size stays 1, so the empty card follows the
    // leave card.
    const qsizetype leaveCards = cards.size();
    for (const SubLocationTargetCard &entry :
         subLocationTargetCards(targets, currentId, travelEnabled)) {
        // A copy, because the tap handler captures it and outlives this loop.
        const TargetModel target = entry.target;
        ListTileParts parts;
        parts.leading = buildDialogCardIcon(entry.iconAsset);
        parts.title = cardTitle(target.name);
        parts.subtitle = cardSubtitle(entry.subtitle);
        parts.enabled = entry.enabled;
        parts.selected = entry.current;
        parts.key = QStringLiteral("sub-location-target-") + target.id;
        if (entry.end == TargetCardEnd::unavailable) {
            parts.trailing = new ImageAssetIcon(theme::home::kDialogCancelAsset.toString(),
                                                tr::kTrailingIconSize);
        }
        parts.onTap = [screen, dialogRef, target] {
            if (!screen || !screen->isShown()) {
                return;
            }
            // A destination id that is not in the client's list gives none here, and the tap is
            // then handled like that of a target without a destination.
            const std::optional<LocationModel> destination =
                target.destinationLocationId
                    ? locationByID(screen->client(), *target.destinationLocationId)
                    : std::nullopt;
            if (destination) {
                // The selector is not removed here; its reference goes to startLocationTravel
                // along with the target's id.
                screen->startLocationTravel(*dialogRef, *destination, target.id);
                return;
            }
            removeGameDialogRoute(*dialogRef);
            screen->client().selectTarget(target);
        };
        auto *tile = new ListTile(parts);
        tile->setAccessibleName(target.name);
        InteractiveListCardOptions options{.key = QStringLiteral("sub-location-target-card-")
                                                  + target.id};
        if (entry.end == TargetCardEnd::currentLocation) {
            options.centerTrailingIndicator =
                new ImageAssetIcon(tr::kCurrentLocationAsset.toString(), tr::kTrailingIconSize);
        } else if (entry.end == TargetCardEnd::chevron) {
            options.centerTrailingChevron = true;
        }
        cards << buildInteractiveListCard(tile, entry.enabled, options);
    }

    if (cards.size() == leaveCards) {
        ListTileParts parts;
        parts.leading = buildDialogCardIcon(tr::kStatusDetailsAsset.toString());
        parts.title = cardTitle(QStringLiteral("移動できる場所がありません"));
        parts.key = QStringLiteral("sub-location-empty");
        cards << new ListTile(parts);
    }
    return cards;
}

}  // namespace

bool isTravelEnabled(const GameClient &client)
{
    // A pending room change turns travel off even while connected, so no second move is offered
    // during the first.
    return client.connectionStatus() == ConnectionStatus::connected && !client.roomChangePending();
}

std::optional<LocationModel> locationByID(const GameClient &client, const QString &id)
{
    if (id.isEmpty()) {
        return std::nullopt;
    }
    // Returns a copy of the first match, which stays valid when the client's list changes.
    for (const LocationModel &location : client.locations()) {
        if (location.id == id) {
            return location;
        }
    }
    return std::nullopt;
}

void showLocationSelector(DialogContext &context)
{
    auto *view = new LocationSelectorView;
    view->setObjectName(QStringLiteral("location-selector"));
    const QPointer<LocationSelectorView> guard(view);
    const QPointer<DialogContext> screen(&context);
    const LocationSelected onSelect = [screen, guard](const LocationModel &location) {
        if (screen && screen->isShown()) {
            screen->startLocationTravel(guard, location);
        }
    };
    // The connection domain is needed because isTravelEnabled depends on the connection status.
    // This callback is the only caller of presentLocations, so the view has no map until it has
    // run.
    SessionBinding::bind(view, context, {GameDomain::world, GameDomain::connection},
                         [screen, view, onSelect] {
                             // Unlike a tap, a refresh does not ask whether the screen is shown,
                             // only whether it exists.
                             if (screen) {
                                 presentLocations(*view, screen->client(), onSelect);
                             }
                         });
    context.showDialog(view);
}

void showSubLocationSelector(DialogContext &context)
{
    // The holder must be filled before the cards are built, since their handlers read the dialog
    // through it. The QPointer inside turns null once the dialog is destroyed.
    const auto dialogRef = std::make_shared<QPointer<QWidget>>();
    auto *dialog =
        new SelectionDialog(QStringLiteral("訪問先を選ぶ"), tr::kSubLocationMoveAsset.toString(),
                            {}, tr::kSelectorMaxWidth, true);
    dialog->setObjectName(QStringLiteral("sub-location-selector"));
    *dialogRef = dialog;
    // Bound to no part of the session: what it shows is taken once, when it opens.
    const QPointer<DialogContext> screen(&context);
    SessionBinding::bind(dialog, context, {}, [screen, dialog, dialogRef] {
        if (screen && screen->isShown()) {
            // Cards are told apart by object name and are finished widgets already, so the last
            // callback has nothing to do.
            dialog->sync(
                subLocationCards(*screen, dialogRef),
                [](QWidget *card) { return card->objectName(); },
                [](QWidget *card) { return card; }, [](QWidget &, QWidget *) {});
        }
    });
    context.showDialog(dialog);
}

}  // namespace home
