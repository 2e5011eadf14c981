/*
 * Turns plain facts about the game into plain answers: which layers show, how high windows are,
 * where pictures stand, which background and label to use. No function here keeps state or touches
 * a widget, so the same input gives the same result. The picture functions share one path: build a
 * box from the pane, fit the picture into it, then scale and shift the result. An empty picture or
 * box gives an empty rectangle all the way through.
 */
#include "features/home/presentation/scene_layout.h"

#include "core/text/text_utils.h"
#include "features/home/presentation/battle_effect_painter.h"
#include "features/home/presentation/page_theme.h"
#include "services/assets/asset_mappings.h"

#include <algorithm>
#include <cmath>

namespace home {

namespace s = theme::home::scene;

// The battle flags differ on purpose: battleScene picks the monster picture, while battleExists
// brings the windows and takes away the menus. With a character at 0 CP, no battle and no tavern
// recovery, menus and quick actions are off and the pane absorbs input; in the tavern they stay
// off but input passes.
SceneLayers sceneLayersFor(const SceneFacts &facts)
{
    SceneLayers layers;
    // Menus and quick actions need a character able to act (or none at all) and no battle.
    const bool ableToAct = !facts.hasCharacter || facts.characterCp > 0;
    layers.character = facts.hasCharacter && !facts.battleScene && !facts.npcScene;
    layers.npc = facts.npcScene;
    layers.monster = facts.battleScene;
    layers.battleActionEffect = facts.battleExists && facts.hasBattleActionVisual;
    layers.quickActions = !facts.battleExists && ableToAct;
    layers.battleWindows = facts.battleExists;
    layers.battleCloseAction = facts.battleExists && !facts.battleActive;
    layers.npcMessageWindow = facts.npcScene;
    layers.menus = ableToAct && !facts.battleExists;
    layers.requestButton = layers.menus && facts.hasRequests;
    // A character without CP cannot use the scene, except to recover at a tavern.
    layers.absorbsInput = facts.hasCharacter && facts.characterCp <= 0 && !facts.tavernRecoveryScene
                          && !facts.battleExists;
    return layers;
}

int sceneWindowHeight(qreal paneHeight)
{
    // A pane exactly at the breakpoint already gets the large height.
    return paneHeight < s::kWindowHeightBreakpoint ? s::kWindowHeightSmall : s::kWindowHeightLarge;
}

int battleMessageWindowHeight(qreal paneHeight, bool battleActive, bool subLocationCurrent)
{
    return sceneWindowHeight(paneHeight)
           + (!battleActive && subLocationCurrent ? s::kWindowExtra : 0);
}

int npcMessageWindowHeight(qreal paneHeight, bool npcWindowButtons)
{
    return sceneWindowHeight(paneHeight) + (npcWindowButtons ? s::kWindowExtra : 0);
}

qreal npcPictureHeight(qreal paneHeight)
{
    return std::max<qreal>(0, paneHeight - s::kNpcPictureTopReserve - s::kNpcPictureBottomReserve);
}

EnemyDisplay EnemyDisplay::fromBattle(const BattleModel &battle)
{
    // A value that is not a number takes the default.
    const auto clamped = [](double value, qreal fallback, qreal low, qreal high) {
        // The check must come before the clamp, because std::clamp hands a NaN through. An
        // infinite value also takes the fallback, not the nearer limit.
        return std::isfinite(value) ? std::clamp<qreal>(value, low, high) : fallback;
    };
    return EnemyDisplay{
        .scale = clamped(battle.enemyDisplayScale, 1, s::kEnemyScaleMin, s::kEnemyScaleMax),
        .depth = clamped(battle.enemyDisplayDepth, 0, 0, 1),
        .offsetX =
            clamped(battle.enemyDisplayOffsetX, 0, -s::kEnemyOffsetLimit, s::kEnemyOffsetLimit),
        .offsetY =
            clamped(battle.enemyDisplayOffsetY, 0, -s::kEnemyOffsetLimit, s::kEnemyOffsetLimit),
        .aura = clamped(battle.enemyDisplayAura, 0, 0, s::kEnemyAuraMax),
    };
}

QRectF containedOnBottom(const QRectF &box, const QSizeF &picture)
{
    if (picture.isEmpty() || box.isEmpty()) {
        return QRectF();
    }
    // KeepAspectRatio enlarges as well as shrinks: a 50x100 picture in a 200x200 box becomes
    // 100x200, with its left edge 50 right of the box's.
    const QSizeF fitted = picture.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - fitted.width() / 2, box.bottom() - fitted.height(),
                  fitted.width(), fitted.height());
}

QRectF containedCentred(const QRectF &box, const QSizeF &picture)
{
    if (picture.isEmpty() || box.isEmpty()) {
        return QRectF();
    }
    QRectF fitted(QPointF(), picture.scaled(box.size(), Qt::KeepAspectRatio));
    fitted.moveCenter(box.center());
    return fitted;
}

namespace {

// `rect` scaled by `factor` about `anchor`.
QRectF scaledAbout(const QRectF &rect, qreal factor, const QPointF &anchor)
{
    // The anchor is the one point that stays put. A 100x100 rectangle at the origin, scaled by 1.5
    // about (50, 100), starts at (-25, -50) and still ends at y = 100.
    return QRectF(anchor + (rect.topLeft() - anchor) * factor, rect.size() * factor);
}

}  // namespace

QRectF characterPictureRect(const QSizeF &pane, const QSizeF &picture)
{
    // The top offset is taken off the height again, so the box ends kCharacterBelowBottom under
    // the pane's lower edge. The result can reach outside the pane; whoever paints it has to clip.
    const QRectF box(s::kCharacterLeft, s::kCharacterTop, pane.width() * s::kCharacterWidthFactor,
                     pane.height() + s::kCharacterBelowBottom - s::kCharacterTop);
    const QRectF placed = containedOnBottom(box, picture);
    if (placed.isEmpty()) {
        return QRectF();
    }
    return scaledAbout(placed, s::kCharacterScale, QPointF(box.center().x(), box.bottom()))
        .translated(0, s::kCharacterDrop);
}

QRectF npcPictureRect(const QSizeF &pane, const QSizeF &picture)
{
    const qreal height = npcPictureHeight(pane.height());
    // The box stands on the pane's lower edge, so both reserves taken off in npcPictureHeight()
    // leave room above it. In a very low pane the height is 0 and no picture is placed.
    const QRectF box(s::kNpcLeft, pane.height() - height, pane.width() - s::kNpcLeft - s::kNpcRight,
                     height);
    const QRectF placed = containedOnBottom(box, picture);
    if (placed.isEmpty()) {
        return QRectF();
    }
    return scaledAbout(placed, s::kNpcScale, QPointF(box.center().x(), box.bottom()));
}

QRectF monsterLayerRect(const QSizeF &pane)
{
    return QRectF(QPointF(), pane).marginsRemoved(QMarginsF(s::kMonsterInsets));
}

QRectF monsterPictureRect(const QSizeF &pane, const QSizeF &picture, const EnemyDisplay &display,
                          const BattleDepthEffects &depth)
{
    const QRectF layer = monsterLayerRect(pane);
    const QRectF placed = containedCentred(layer, picture);
    if (placed.isEmpty()) {
        return QRectF();
    }
    // The offsets are fractions of the pane, so the enemy keeps its relative place when the pane
    // changes size. The lift is subtracted because y grows downwards.
    const QPointF shift(
        pane.width() * display.offsetX,
        pane.height() * (display.offsetY + s::kMonsterBaseDrop) - pane.height() * depth.lift());
    // The picture is centred in the layer but scaled about the layer's bottom centre, so a factor
    // below 1 also lowers its centre. The shift follows the scaling and is therefore not scaled
    // itself.
    return scaledAbout(placed, display.scale * depth.scale(),
                       QPointF(layer.center().x(), layer.bottom()))
        .translated(shift);
}

QString sceneBackgroundPath(const std::optional<BattleModel> &battle, bool battleScene,
                            const std::optional<SubLocationModel> &subLocation,
                            const std::optional<LocationModel> &location)
{
    if (battle && battleScene) {
        const QString path =
            assetPathFor(QStringLiteral("battle_backgrounds"), battle->battleBackgroundId);
        // A battle background without a mapping falls through to the place where the battle
        // happens.
        if (!path.isEmpty()) {
            return path;
        }
    }
    if (subLocation) {
        const QString path =
            assetPathFor(QStringLiteral("sublocation_backgrounds"), subLocation->id);
        if (!path.isEmpty()) {
            return path;
        }
    }
    if (location) {
        return assetPathFor(QStringLiteral("location_backgrounds"), location->id);
    }
    return QString();
}

QString locationTravelLabel(const std::optional<LocationModel> &target)
{
    // The name is trimmed first, so one made of blanks counts as empty.
    const QString name = target ? text::trim(target->name) : QString();
    return name.isEmpty() ? QStringLiteral("移動中") : name + QStringLiteral("に移動中");
}

}  // namespace home
