// The location and sub-location selectors and the location travel.

#include "core/assets/asset_mappings.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/presentation/dialog_kit.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/home_theme.h"
#include "features/home/presentation/location_map_dialog.h"
#include "features/home/presentation/location_map_layout.h"
#include "features/home/presentation/travel_targets.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QVBoxLayout>

#include <memory>

namespace home {

namespace {

namespace tr = theme::home::travel;

// The start-up announcement notice; held during a travel, it is shown only while
// announcements are still unread.
const QString kAnnouncementNotice = QStringLiteral("お知らせがあります。設定から確認してください");

// The route of the location selector: the region map or the dungeon map, whichever the
// current location calls for, given new inputs on every change of the client.
class LocationSelectorView final : public QWidget
{
public:
    using QWidget::QWidget;

    void present(LocationMapDialog::Inputs inputs, const LocationSelected &onSelect)
    {
        if (auto *region = qobject_cast<LocationMapDialog *>(m_dialog)) {
            region->setInputs(std::move(inputs));
            return;
        }
        replace(new LocationMapDialog(std::move(inputs), onSelect));
    }

    void present(DungeonMapDialog::Inputs inputs, const LocationSelected &onSelect)
    {
        if (auto *dungeon = qobject_cast<DungeonMapDialog *>(m_dialog)) {
            dungeon->setInputs(std::move(inputs));
            return;
        }
        replace(new DungeonMapDialog(std::move(inputs), onSelect));
    }

    FramedDialog *dialog() const { return m_dialog; }

private:
    void replace(FramedDialog *dialog)
    {
        if (layout() == nullptr) {
            auto *column = new QVBoxLayout(this);
            column->setContentsMargins(0, 0, 0, 0);
        }
        if (m_dialog != nullptr) {
            m_dialog->hide();
            m_dialog->deleteLater();
        }
        m_dialog = dialog;
        layout()->addWidget(dialog);
        setAccessibleName(dialog->accessibleName());
        updateGeometry();
    }

    QPointer<FramedDialog> m_dialog;
};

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

// A card as the list built it, or the bare tile of a disabled card without an end mark; the
// key names either.
QWidget *keyedCard(QWidget *card, QWidget *tile, const QString &key)
{
    if (card == tile && tile->objectName().isEmpty()) {
        tile->setObjectName(key);
    }
    return card;
}

}  // namespace

bool HomePageState::isTravelEnabled() const
{
    return m_client != nullptr && m_client->connectionStatus() == ConnectionStatus::connected
           && !m_client->roomChangePending();
}

std::optional<LocationModel> HomePageState::locationByID(const QString &id) const
{
    if (id.isEmpty() || m_client == nullptr) {
        return std::nullopt;
    }
    for (const LocationModel &location : m_client->locations()) {
        if (location.id == id) {
            return location;
        }
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The region or dungeon map
// ---------------------------------------------------------------------------------------------

void HomePageState::showLocationSelector()
{
    toolkit::Navigator *navigator = toolkit::Navigator::of(&m_page);
    if (navigator == nullptr || m_client == nullptr) {
        return;
    }
    auto *view = new LocationSelectorView;
    view->setObjectName(QStringLiteral("location-selector"));
    const QPointer<LocationSelectorView> guard(view);
    const QPointer<HomePageState> self(this);
    const LocationSelected onSelect = [self, guard](const LocationModel &location) {
        if (self) {
            self->startLocationTravel(guard, location);
        }
    };
    const auto build = [this, view, onSelect] {
        const GameClient &client = *m_client;
        const std::optional<LocationModel> &current = client.location();
        const bool travelEnabled = isTravelEnabled();
        if (current && current->isDungeon()) {
            const QString parentId = *current->dungeonParentLocationId;
            const std::optional<LocationModel> parent = locationByID(parentId);
            view->present(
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
        view->present(
            LocationMapDialog::Inputs{
                .regionId = current ? current->regionId : QStringLiteral("elte-region"),
                .regionName = current ? current->regionName : QStringLiteral("エルテ地方"),
                .locations = client.locations(),
                .currentLocationId = current ? std::optional<QString>(current->id) : std::nullopt,
                .neighbourIds = current ? current->neighborLocationIds : QStringList(),
                .travelEnabled = travelEnabled,
            },
            onSelect);
    };
    build();
    connect(m_client, &GameClient::changed, view, [self, build] {
        if (self && self->m_client != nullptr) {
            build();
        }
    });
    showGameDialog(*navigator, view, this);
}

// ---------------------------------------------------------------------------------------------
// The sub-location selector
// ---------------------------------------------------------------------------------------------

void HomePageState::showSubLocationSelector()
{
    toolkit::Navigator *navigator = toolkit::Navigator::of(&m_page);
    if (navigator == nullptr || m_client == nullptr) {
        return;
    }
    // What the selector shows is taken once, now.
    const std::optional<SubLocationModel> subLocation = m_client->subLocation();
    const QList<TargetModel> targets =
        m_client->location() ? m_client->location()->targets : QList<TargetModel>();
    const bool travelEnabled = isTravelEnabled();
    const auto dialogRef = std::make_shared<QPointer<QWidget>>();
    // The selector may outlive the page on the navigator; its taps then do nothing.
    const QPointer<HomePageState> self(this);

    QList<QWidget *> cards;
    if (subLocation) {
        ListTileParts parts;
        parts.leading = buildDialogCardIcon(tr::kSubLocationMoveAsset.toString());
        parts.title = cardTitle(QStringLiteral("現在の訪問先を出る"));
        parts.subtitle = cardSubtitle(QStringLiteral("訪問先から退出します"));
        parts.enabled = travelEnabled;
        parts.onTap = [self, dialogRef] {
            removeGameDialogRoute(*dialogRef);
            if (self && self->m_client != nullptr) {
                self->m_client->leaveSubLocation();
            }
        };
        auto *tile = new ListTile(parts);
        tile->setAccessibleName(QStringLiteral("現在の訪問先を出る"));
        const QString key = QStringLiteral("sub-location-leave-card");
        cards << keyedCard(buildInteractiveListCard(tile, travelEnabled, {.key = key}), tile, key);
    }

    const std::optional<QString> currentId =
        subLocation ? std::optional<QString>(subLocation->id) : std::nullopt;
    const qsizetype leaveCards = cards.size();
    for (const SubLocationTargetCard &entry :
         subLocationTargetCards(targets, currentId, travelEnabled)) {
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
        parts.onTap = [self, dialogRef, target] {
            if (!self) {
                return;
            }
            const std::optional<LocationModel> destination =
                target.destinationLocationId ? self->locationByID(*target.destinationLocationId)
                                             : std::nullopt;
            if (destination) {
                self->startLocationTravel(*dialogRef, *destination, target.id);
                return;
            }
            removeGameDialogRoute(*dialogRef);
            if (self->m_client != nullptr) {
                self->m_client->selectTarget(target);
            }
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

    FramedDialog *dialog =
        selectionDialog(QStringLiteral("訪問先を選ぶ"), tr::kSubLocationMoveAsset.toString(), cards,
                        tr::kSelectorMaxWidth, true);
    dialog->setObjectName(QStringLiteral("sub-location-selector"));
    *dialogRef = dialog;
    showGameDialog(*navigator, dialog, this);
}

// ---------------------------------------------------------------------------------------------
// The travel
// ---------------------------------------------------------------------------------------------

void HomePageState::startLocationTravel(QWidget *dialog, const LocationModel &location,
                                        const std::optional<QString> &transitionTargetId)
{
    if (m_isLocationTravelling || !m_mounted) {
        return;
    }
    removeGameDialogRoute(dialog);
    m_isLocationTravelling = true;
    m_locationTravelTarget = location;
    m_locationTravelImagePath = assetPathFor(QStringLiteral("location_backgrounds"), location.id);
    m_locationTravelTargetId = transitionTargetId;
    if (!m_locationTravelTimer) {
        m_locationTravelTimer = std::make_unique<toolkit::OneShotTimer>(m_ticker);
    }
    // Starting cancels a timer that still runs.
    m_locationTravelTimer->start(tr::kTravelMs, this, [this] { finishLocationTravel(); });
    layoutBody();
    requestRebuild();
}

void HomePageState::finishLocationTravel()
{
    m_locationTravelTimer.reset();
    if (!m_mounted || m_client == nullptr) {
        return;
    }
    m_isLocationTravelling = false;
    m_locationTravelImagePath.clear();
    layoutBody();
    requestRebuild();
    const std::optional<LocationModel> target = std::exchange(m_locationTravelTarget, std::nullopt);
    const std::optional<QString> targetId = std::exchange(m_locationTravelTargetId, std::nullopt);
    const std::optional<QString> message = std::exchange(m_deferredMessage, std::nullopt);
    const std::optional<GameMessageSeverity> severity =
        std::exchange(m_deferredMessageSeverity, std::nullopt);
    const QPointer<HomePageState> alive(this);
    if (target) {
        // Notifies at once; a listener may close the page meanwhile.
        m_client->selectLocation(*target, targetId);
    }
    if (!alive || !m_mounted || m_client == nullptr || !message) {
        return;
    }
    if (*message == kAnnouncementNotice && !m_client->hasUnreadAnnouncements()) {
        return;
    }
    showClientToast(*message, severity.value_or(GameMessageSeverity::error));
}

}  // namespace home
