#pragma once

// The rules of the scene as plain values: which layers of the scene pane show for a given
// game situation, the heights of its message windows, where its pictures stand, the enemy's
// display values after their clamps, the background's order of fallbacks and the travel
// label. The scene widgets (scene_widgets.h) only draw and place what these decide.

#include "features/game/data/battle_models.h"
#include "features/game/data/world_models.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace home {

class BattleDepthEffects;

// What of the game situation decides the scene pane's layers.
struct SceneFacts
{
    bool hasCharacter = false;
    qint64 characterCp = 0;
    bool battleExists = false;
    bool battleScene = false;   // isBattleScene
    bool battleActive = false;  // the battle's presentation status is "active"
    bool npcScene = false;      // isNpcScene
    bool tavernRecoveryScene = false;
    bool subLocationCurrent = false;
    // The NPC window shows store buttons (a store scene with a shop) or bazaar buttons.
    bool npcWindowButtons = false;
    bool hasBattleActionVisual = false;
    // A friend request, a link-stone request or an incoming trade waits for an answer.
    bool hasRequests = false;

    friend bool operator==(const SceneFacts &, const SceneFacts &) = default;
};

// The layers of the scene pane that show, bottom to top, and the input rule.
struct SceneLayers
{
    bool character = false;
    bool npc = false;
    bool monster = false;
    bool battleActionEffect = false;
    bool quickActions = false;  // below the status panel, which always shows
    bool battleWindows = false;
    bool battleCloseAction = false;
    bool npcMessageWindow = false;
    bool menus = false;
    bool requestButton = false;
    // The whole pane takes every press and hands it to none of its layers.
    bool absorbsInput = false;

    friend bool operator==(const SceneLayers &, const SceneLayers &) = default;
};

SceneLayers sceneLayersFor(const SceneFacts &facts);

// The height of the battle and NPC message windows in a pane `paneHeight` high.
int sceneWindowHeight(qreal paneHeight);
// The battle message window's box: taller once the battle is over inside a sub-location.
int battleMessageWindowHeight(qreal paneHeight, bool battleActive, bool subLocationCurrent);
// The NPC message window: taller when it shows store or bazaar buttons.
int npcMessageWindowHeight(qreal paneHeight, bool npcWindowButtons);
// The height of the NPC picture's box; never below 0.
qreal npcPictureHeight(qreal paneHeight);

// The enemy's display values of a battle, clamped.
struct EnemyDisplay
{
    qreal scale = 1;
    qreal depth = 0;
    qreal offsetX = 0;
    qreal offsetY = 0;
    qreal aura = 0;

    static EnemyDisplay fromBattle(const BattleModel &battle);

    friend bool operator==(const EnemyDisplay &, const EnemyDisplay &) = default;
};

// A picture of `picture` size contained in `box` and standing on its bottom centre.
QRectF containedOnBottom(const QRectF &box, const QSizeF &picture);
// A picture contained in `box` and centred.
QRectF containedCentred(const QRectF &box, const QSizeF &picture);

// Where the pictures of the pane stand (in pane coordinates) for a pane of `pane` size.
QRectF characterPictureRect(const QSizeF &pane, const QSizeF &picture);
QRectF npcPictureRect(const QSizeF &pane, const QSizeF &picture);
// The monster's layer box, and where the picture stands in it after the display offset,
// the depth lift and the scale about the layer's bottom centre; the shake comes on top.
QRectF monsterLayerRect(const QSizeF &pane);
QRectF monsterPictureRect(const QSizeF &pane, const QSizeF &picture, const EnemyDisplay &display,
                          const BattleDepthEffects &depth);

// The background's asset path: the battle background while a battle scene shows, else the
// sub-location's, else the location's; the first one mapped wins. Empty: the plain colour.
QString sceneBackgroundPath(const std::optional<BattleModel> &battle, bool battleScene,
                            const std::optional<SubLocationModel> &subLocation,
                            const std::optional<LocationModel> &location);

// "<name>に移動中", or "移動中" without a target or with an empty name.
QString locationTravelLabel(const std::optional<LocationModel> &target);

}  // namespace home
