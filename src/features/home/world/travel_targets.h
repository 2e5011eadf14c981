#pragma once

// The targets of a location as the sub-location selector lists them: which are listed, what
// each card says, which icon it shows, and whether it can be chosen.

#include "features/game/data/world_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace home {

// The word for an activity type ("battle" is "戦闘"); an unknown type is shown as it is.
QString activityLabel(const QString &activityType);
// Why a target cannot be visited now.
QString unavailableTargetLabel(const TargetModel &target);
// The target's icon: the catalog's for its id, else for its type, else the "other" icon.
QString targetIconAsset(const TargetModel &target);

// What stands at the end of a target card.
enum class TargetCardEnd
{
    currentLocation,  // the target of the current sub-location
    chevron,          // available
    unavailable,      // the cancel icon
};

// One card of the sub-location selector.
struct SubLocationTargetCard
{
    TargetModel target;
    QString subtitle;
    QString iconAsset;
    bool current = false;
    bool enabled = false;
    TargetCardEnd end = TargetCardEnd::chevron;
};

// The cards for a location's targets in their order. Monsters, collection points and chests
// are left out while unavailable; other targets are listed, disabled, with the reason. A
// card is enabled when travel is enabled, its target available and not the current one.
QList<SubLocationTargetCard> subLocationTargetCards(
    const QList<TargetModel> &targets, const std::optional<QString> &currentSubLocationId,
    bool travelEnabled);

}  // namespace home
