// A record that reaches up into the game session: the layer check must refuse it.
#include "features/game/application/game_client.h"
