#pragma once

// The travel dialogs of the action bar: the location selector ("移動する") and the
// sub-location selector ("訪問する"). A choice hands the travel to the game screen
// (DialogContext::startLocationTravel), or sends the client's target selection.

#include "features/game/application/game_client.h"

#include <QString>

#include <optional>

namespace home {

class DialogContext;

// The region map, or the dungeon map on a dungeon floor. It follows the locations, the
// current location and the connection (the world and connection domains) until it closes, so
// its markers are enabled only while travel is.
void showLocationSelector(DialogContext &context);

// The current location's targets (and leaving the current sub-location) as they stood when it
// opened; it does not follow later changes of the session.
void showSubLocationSelector(DialogContext &context);

// Connected and no room change pending.
bool isTravelEnabled(const GameClient &client);

// The first location of the client's list with that id; none for an empty id.
std::optional<LocationModel> locationByID(const GameClient &client, const QString &id);

}  // namespace home
