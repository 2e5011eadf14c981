#include <QString>
#include <features/game/application/game_client.h>
