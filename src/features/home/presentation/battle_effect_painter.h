#pragma once

// What the battle presentation draws for a given moment: the effect chosen for an action, the
// procedural hit and spell effects over the scene pane, the depth effects that push the
// monster back, the aura of strong monsters and the shake offsets.
//
// Every effect is first computed as a list of primitives (lines, rings, arcs, dots, glows)
// in the effect's own units around the centre of the pane; a test reads that list without
// pixels, and `paintBattleEffect` draws it. No pixels are blurred while a frame is drawn:
// the glows of lines and spells are drawn as gradients whose stops are the blurred shape's
// computed profile, kept per width (or radius), blur and colour. The sharp shapes are drawn
// the same way, the gradient's stops holding their antialiased edge: every shape is a
// polygon filled without the engine's antialiasing, in bands of rows small enough that the
// raster engine blends them on the UI thread instead of handing them to its thread pool.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

class QPainter;
class QSizeF;
struct BattleActionModel;

namespace home {

enum class BattleActionVisualType
{
    attackHit,
    skillHit,
    magicCast,
    magicHit,
};

struct BattleActionVisual
{
    BattleActionVisualType type = BattleActionVisualType::attackHit;
    QColor color;

    friend bool operator==(const BattleActionVisual &, const BattleActionVisual &) = default;
};

// The effect of an action: magic casts below 1 damage and hits from 1; a skill or any other
// action hits when it does damage; otherwise none.
std::optional<BattleActionVisual> battleActionVisualFor(const BattleActionModel &action);

// The primitives of an effect, in drawing order. Lengths are in effect units around the
// origin; `EffectFrame::scale` maps them to pane pixels. Opacities are already clamped.
namespace effect {

// A straight stroke with round ends and a soft glow under it.
struct Line
{
    QPointF from;
    QPointF to;
    QColor color;
    qreal opacity = 1;
    qreal width = 1;
};

struct Ring
{
    qreal radius = 0;
    QColor color;
    qreal opacity = 1;
    qreal width = 1;
};

// An arc of the circle of `radius` about the origin; angles in radians, clockwise on screen
// as y grows downwards.
struct Arc
{
    qreal radius = 0;
    qreal startAngle = 0;
    qreal sweepAngle = 0;
    QColor color;
    qreal opacity = 1;
    qreal width = 1;
};

struct Dot
{
    QPointF centre;
    qreal radius = 0;
    QColor color;
    qreal opacity = 1;
};

// A filled circle at the origin blurred with a normal blur of `sigma`.
struct Glow
{
    qreal radius = 0;
    QColor color;
    qreal opacity = 1;
    qreal sigma = 0;
};

using Primitive = std::variant<Line, Ring, Arc, Dot, Glow>;

}  // namespace effect

// The glow under every line: its opacity and width factors and blur.
inline constexpr qreal kLineGlowOpacity = 0.34;
inline constexpr qreal kLineGlowWidth = 2.8;
inline constexpr qreal kLineGlowSigma = 5;

struct EffectFrame
{
    qreal scale = 1;  // effect units to pane pixels
    std::vector<effect::Primitive> primitives;
};

// The effect of `visual` at `progress` (0 to 1). Lines with no opacity are left out.
EffectFrame battleEffectFrame(const BattleActionVisual &visual, qreal progress);

// Draws the effect centred in a pane of `size` (nothing when the size is empty).
void paintBattleEffect(QPainter &painter, const QSizeF &size, const BattleActionVisual &visual,
                       qreal progress);

// How far back the monster stands: its size factor, its lift as a fraction of the pane
// height, a light tint and a blur. Built only from a depth, clamped to 0 to 1.
class BattleDepthEffects
{
public:
    static BattleDepthEffects fromDepth(qreal depth);

    qreal scale() const { return m_scale; }
    qreal lift() const { return m_lift; }
    qreal haze() const { return m_haze; }
    qreal blur() const { return m_blur; }

    friend bool operator==(const BattleDepthEffects &, const BattleDepthEffects &) = default;

private:
    BattleDepthEffects() = default;

    qreal m_scale = 1;
    qreal m_lift = 0;
    qreal m_haze = 0;
    qreal m_blur = 0;
};

// The tint colour of the depth haze.
QColor battleDepthHazeColor();

// The aura of a strong monster: an outline of its picture blurred twice, an accent in purple
// under a black core. `aura` is the enemy's display aura, 0 to 5; shown only above 0.
struct BattleMonsterAura
{
    qreal outlineDistance = 0;
    qreal coreSigma = 0;
    qreal accentSigma = 0;
    qreal opacity = 0;  // of the stack of both layers
    QColor accentColor;
    qreal accentOpacity = 0;

    static BattleMonsterAura forAura(qreal aura);
};

// The nine offsets, in units of the outline distance, of the copies that make an outline.
const QList<QPointF> &battleOutlineOffsets();

// The outline of `picture` (its shape only, in `color`): nine copies shifted by `distance`
// pixels in every direction, on a canvas grown by `distance` on each side.
QImage battleMonsterOutline(const QImage &picture, qreal distance, const QColor &color);
// The aura layer of `picture` drawn at `size` pixels: both outlines blurred and stacked at
// the aura's opacity, on a canvas grown by the outline distance and three sigmas on each
// side, centred on the picture. Cached per picture, size and aura.
QImage battleMonsterAuraImage(const QImage &picture, const QSize &size, qreal aura);

// A normal (Gaussian) blur of `image` with `sigma` pixels; the image grows by none: callers
// leave room. Premultiplied ARGB.
QImage gaussianBlurred(const QImage &image, qreal sigma);

// The shake: seven straight moves of the offset over one run, weighted 1, 2, 1, 2, 1, 2, 1
// tenths, with the amplitude `amplitude`; (0, 0) at both ends.
struct ShakeStep
{
    QPointF from;
    QPointF to;
    int weight = 1;
};
QList<ShakeStep> battleShakeSequence(qreal amplitude);
// The offset at `t` (0 to 1) of a run of the sequence.
QPointF battleShakeOffset(const QList<ShakeStep> &sequence, qreal t);

inline constexpr qreal kMonsterShakeAmplitude = 10;
inline constexpr qreal kScreenShakeAmplitude = 7;

}  // namespace home
