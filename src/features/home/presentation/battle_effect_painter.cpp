#include "features/home/presentation/battle_effect_painter.h"

#include "features/game/data/battle_models.h"
#include "features/game/data/equipment_requirements.h"
#include "features/home/kit/battle_display.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPolygonF>
#include <QSizeF>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace home {

namespace {

constexpr qreal kTwoPi = 2 * M_PI;

// Effect units to pane pixels: the heavy strike is drawn larger than every other effect.
constexpr qreal kSkillHitScale = 3;
constexpr qreal kEffectScale = 2.5;

// A magic hit draws the cast until this progress and the impact from the other one.
constexpr qreal kMagicHitCastEnd = 0.48;
constexpr qreal kMagicHitImpactStart = 0.16;

constexpr qreal kMagicCastGlowSigma = 14;

const QColor kWhite = QColor(0xFF, 0xFF, 0xFF);

qreal clamp01(qreal value)
{
    return std::clamp(value, 0.0, 1.0);
}

QPointF polar(qreal angle, qreal distance)
{
    return {std::cos(angle) * distance, std::sin(angle) * distance};
}

struct Builder
{
    std::vector<effect::Primitive> &out;

    void line(QPointF from, QPointF to, const QColor &color, qreal opacity, qreal width)
    {
        const qreal o = clamp01(opacity);
        if (o <= 0)
            return;
        out.push_back(effect::Line{from, to, color, o, width});
    }

    void ring(qreal radius, const QColor &color, qreal opacity, qreal width)
    {
        out.push_back(effect::Ring{radius, color, clamp01(opacity), width});
    }

    void sparks(int count, qreal radius, qreal progress, const QColor &color)
    {
        for (int i = 0; i < count; ++i) {
            const qreal angle = i * kTwoPi / count + 0.24;
            const qreal distance = radius * (progress * 0.72 + 0.28);
            out.push_back(effect::Dot{polar(angle, distance), (i % 3) * 0.65 + 2,
                                      i % 2 == 1 ? color : kWhite, 0.92});
        }
    }

    void strikeBurst(qreal t, bool heavy, const QColor &color)
    {
        const qreal r = (t * 0.45 + 0.48) * 132;
        const int rays = heavy ? 12 : 8;
        for (int i = 0; i < rays; ++i) {
            const qreal angle = i * kTwoPi / rays + t * 0.32;
            line(polar(angle, r * (heavy ? 0.24 : 0.33)), polar(angle, r * (t * 0.15 + 0.6)), color,
                 heavy ? 0.9 : 0.72, heavy ? 3 : 2.2);
        }
        const int slashes = heavy ? 3 : 2;
        for (int i = 0; i < slashes; ++i) {
            const qreal theta = heavy ? i * 0.66 - 0.82 + t * 0.16 : i * 1.64 - 0.82 + t * 0.16;
            const qreal half = r * (heavy ? 0.72 : 0.56);
            line(polar(theta, -half), polar(theta, half), color, 1, heavy ? 5 : 3.8);
            line(polar(theta, -half * 0.78), polar(theta, half * 0.78), kWhite, 0.9,
                 heavy ? 2 : 1.6);
        }
        sparks(heavy ? 10 : 6, r * 0.75, t, color);
    }

    void magicCast(qreal p, const QColor &color)
    {
        const qreal r = (p * 0.46 + 0.62) * 70;
        const qreal turn = p * 1.6 * M_PI;
        ring(r, color, 0.9, 3);
        ring(r * 0.62, kWhite, 0.62, 1.8);
        for (int i = 0; i < 4; ++i) {
            out.push_back(
                effect::Arc{r * 0.84, turn + i * M_PI / 2, 5 * M_PI / 16, color, 0.82, 2.5});
        }
        for (int i = 0; i < 8; ++i) {
            const qreal angle = turn + i * M_PI / 4;
            line(polar(angle, r * 0.78), polar(angle, r * 1.06), color, 0.78, 1.8);
            out.push_back(effect::Dot{polar(angle, r), 2.6, kWhite, 0.92});
        }
        out.push_back(effect::Glow{p * 8 + 12, color, 0.34, kMagicCastGlowSigma});
    }

    void magicImpact(qreal p, const QColor &color)
    {
        const qreal r = (p * 0.82 + 0.18) * 132;
        ring(r, color, 0.9, 4);
        ring(r * 0.58, kWhite, 0.68, 2);
        for (int i = 0; i < 10; ++i) {
            const qreal angle = i * kTwoPi / 10;
            line(polar(angle, r * 0.24), polar(angle, r * (p * 0.18 + 0.68)), color, 0.96,
                 i % 2 == 0 ? 3.4 : 2);
        }
        sparks(12, r * 0.9, p, color);
    }
};

QColor withOpacity(QColor color, qreal opacity)
{
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// --- Glows ----------------------------------------------------------------------------------
//
// A glow is a shape under a normal blur. Blurring pixels is far too slow for a frame, and it
// is not needed: both glows have a profile that can be computed. A line's glow is a stroke
// whose cross-section under the blur is the difference of two error functions; its round
// ends take the same profile around their centres. A spell's glow is a blurred disc, whose
// profile is radially symmetric. Each profile becomes the stops of a gradient, computed once
// per width (or radius), blur and colour in device pixels and kept; a frame only fills.

// The glow ends where the blur has faded to nothing a player could see.
qreal sigmaExtent(qreal sigma)
{
    return std::ceil(sigma * 2);
}

struct ProfileKey
{
    int size;   // device pixels, in tenths: a stroke's width or a disc's radius
    int sigma;  // device pixels, in tenths
    QRgb color;

    friend bool operator==(const ProfileKey &, const ProfileKey &) = default;
};

size_t qHash(const ProfileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.size, key.sigma, key.color);
}

struct GlowProfile
{
    qreal extent = 0;  // device pixels from the centre line (or centre) to where it ends
    QGradientStops stops;
};

constexpr int kProfileStops = 24;
constexpr int kProfilesKept = 256;

// The brightness at `distance` from the centre line of an endless stroke of `width` under a
// normal blur of `sigma`, 0 to 1.
double blurredStrokeProfile(double width, double sigma, double distance)
{
    const double k = 1 / (sigma * M_SQRT2);
    return std::clamp(
        0.5 * (std::erf((width / 2 - distance) * k) + std::erf((width / 2 + distance) * k)), 0.0,
        1.0);
}

// I0(x) e^-x, the scaled modified Bessel function of order 0, for x >= 0.
double scaledBesselI0(double x)
{
    if (x < 30)
        return std::cyl_bessel_i(0.0, x) * std::exp(-x);
    return (1 + 1 / (8 * x) + 9 / (128 * x * x)) / std::sqrt(2 * M_PI * x);
}

// The brightness at `distance` from the centre of a disc of `radius` under a normal blur of
// `sigma`: the disc's share of the Gaussian around that point, 0 to 1.
double blurredDiscProfile(double radius, double sigma, double distance)
{
    constexpr int kSteps = 64;
    const double s2 = sigma * sigma;
    double sum = 0;
    for (int k = 0; k < kSteps; ++k) {
        const double r = (k + 0.5) * radius / kSteps;
        const double x = r * distance / s2;
        sum += r / s2 * std::exp(-(r - distance) * (r - distance) / (2 * s2)) * scaledBesselI0(x);
    }
    return std::clamp(sum * radius / kSteps, 0.0, 1.0);
}

// The stops from the centre (0) to the extent (1) of a profile.
GlowProfile sampledProfile(qreal extent, const QColor &color,
                           const std::function<double(double)> &profile)
{
    GlowProfile result;
    result.extent = extent;
    for (int i = 0; i <= kProfileStops; ++i) {
        const double at = double(i) / kProfileStops;
        QColor stop = color;
        stop.setAlphaF(float(color.alphaF() * profile(at * extent)));
        result.stops.append({at, stop});
    }
    return result;
}

const GlowProfile &strokeProfile(qreal width, qreal sigma, const QColor &color)
{
    static QCache<ProfileKey, GlowProfile> profiles(kProfilesKept);
    const ProfileKey key{qRound(width * 10), qRound(sigma * 10), color.rgba()};
    if (GlowProfile *profile = profiles.object(key))
        return *profile;
    const double w = key.size / 10.0;
    const double s = key.sigma / 10.0;
    profiles.insert(key,
                    new GlowProfile(sampledProfile(w / 2 + sigmaExtent(s), color, [&](double d) {
                        return blurredStrokeProfile(w, s, d);
                    })));
    return *profiles.object(key);
}

const GlowProfile &discProfile(qreal radius, qreal sigma, const QColor &color)
{
    static QCache<ProfileKey, GlowProfile> profiles(kProfilesKept);
    const ProfileKey key{qRound(radius * 10), qRound(sigma * 10), color.rgba()};
    if (GlowProfile *profile = profiles.object(key))
        return *profile;
    const double r = key.size / 10.0;
    const double s = key.sigma / 10.0;
    profiles.insert(key, new GlowProfile(sampledProfile(r + sigmaExtent(s), color, [&](double d) {
                        return blurredDiscProfile(r, s, d);
                    })));
    return *profiles.object(key);
}

// The uniform scale of a transform without rotation or shear (the canvas only scales).
qreal uniformScale(const QTransform &transform)
{
    return std::hypot(transform.m11(), transform.m12());
}

// --- Filling without the engine's antialiasing ---------------------------------------------
//
// The raster engine antialiases a shape by handing its blender one span per edge pixel, and it
// gives every batch of 96 spans or more to its thread pool and waits for it: a stroked ring a
// few hundred pixels across makes some ten thousand spans, and the hand-overs cost far more
// than the blending (on a loaded machine ten times more). So no shape here is antialiased by
// the engine. Each is filled without antialiasing on a polygon a little larger than the shape,
// with a gradient whose stops hold the shape's profile: for a sharp shape the colour inside,
// fading to nothing across one device pixel; for a glow its blurred profile. A polygon is
// filled in bands of rows small enough that the engine blends them on this thread. All of this
// works in device pixels.

// The most spans one fill may make and still be blended on this thread.
constexpr int kSpansPerFill = 95;

// How much of a pixel centred at `x` the interval [low, high] covers (a box filter one pixel
// wide): the antialiased edge of a shape seen across it.
qreal intervalCoverage(qreal low, qreal high, qreal x)
{
    return std::clamp(std::min(high, x + 0.5) - std::max(low, x - 0.5), 0.0, 1.0);
}

// The stops of a gradient running from `from` (position 0) to `to` (position 1), both in
// pixels, that shows `color` antialiased over the interval [low, high].
QGradientStops coverageStops(qreal from, qreal to, qreal low, qreal high, const QColor &color)
{
    QGradientStops stops;
    if (!(to > from))
        return stops;
    std::array<qreal, 6> at{from, to, low - 0.5, low + 0.5, high - 0.5, high + 0.5};
    std::sort(at.begin(), at.end());
    qreal last = -1;
    for (const qreal x : at) {
        if (x < from || x > to)
            continue;
        const qreal position = (x - from) / (to - from);
        if (position - last < 1e-6)
            continue;
        last = position;
        stops.append({position, withOpacity(color, intervalCoverage(low, high, x))});
    }
    return stops;
}

// The part of a closed polygon between the rows `top` and `bottom` (Sutherland-Hodgman
// against the two horizontal lines; a concave polygon keeps edges of no area along them).
QPolygonF rowsOf(const QPolygonF &polygon, qreal top, qreal bottom)
{
    auto clip = [](const QPolygonF &in, qreal y, bool keepBelow) {
        QPolygonF out;
        if (in.isEmpty())
            return out;
        out.reserve(in.size() + 4);
        auto inside = [&](const QPointF &point) {
            return keepBelow ? point.y() >= y : point.y() <= y;
        };
        QPointF previous = in.constLast();
        bool previousInside = inside(previous);
        for (const QPointF &point : in) {
            const bool pointInside = inside(point);
            if (pointInside != previousInside) {
                const qreal f = (y - previous.y()) / (point.y() - previous.y());
                out.append(QPointF(previous.x() + f * (point.x() - previous.x()), y));
            }
            if (pointInside)
                out.append(point);
            previous = point;
            previousInside = pointInside;
        }
        return out;
    };
    return clip(clip(polygon, top, true), bottom, false);
}

// Fills `polygon` (device pixels) with the painter's brush, in bands of rows that keep each
// fill under the engine's threshold for its thread pool; `spansPerRow` is the most spans one
// row of the polygon makes (1 for a convex shape, 2 for a ring).
void fillInBands(QPainter &painter, const QPolygonF &polygon, int spansPerRow)
{
    const QRect rows = polygon.boundingRect().toAlignedRect();
    const int band = std::max(1, kSpansPerFill / spansPerRow);
    if (rows.height() <= band) {
        painter.drawPolygon(polygon, Qt::WindingFill);
        return;
    }
    for (int y = rows.top(); y <= rows.bottom(); y += band) {
        const QPolygonF part = rowsOf(polygon, y, y + band);
        if (part.size() >= 3)
            painter.drawPolygon(part, Qt::WindingFill);
    }
}

QPointF direction(qreal angle)
{
    return {std::cos(angle), std::sin(angle)};
}

// The vertices of the circle of `radius` about `centre` from `start` over `sweep` (radians),
// on the circle (`around` false) or on a polygon around it that holds it (`around` true).
void appendArc(QPolygonF &polygon, QPointF centre, qreal radius, qreal start, qreal sweep,
               bool around)
{
    constexpr qreal kChord = 12;  // device pixels between vertices
    const int steps = std::clamp(int(std::ceil(std::abs(sweep) * radius / kChord)), 4, 720);
    const qreal at = around ? radius / std::cos(std::abs(sweep) / (2 * steps)) : radius;
    for (int i = 0; i <= steps; ++i)
        polygon.append(centre + direction(start + sweep * i / steps) * at);
}

// A round end: the half disc of `extent` about `end` on the side `outward` (a unit vector),
// filled with the radial profile `stops`.
void fillEnd(QPainter &painter, QPointF end, QPointF outward, qreal extent,
             const QGradientStops &stops)
{
    QRadialGradient gradient(end, extent);
    gradient.setStops(stops);
    painter.setBrush(gradient);
    const qreal angle = std::atan2(outward.y(), outward.x());
    QPolygonF polygon;
    appendArc(polygon, end, extent, angle - M_PI / 2, M_PI, true);
    fillInBands(painter, polygon, 1);
}

// A straight stroke with round ends from `from` to `to` whose cross-section (and ends) reach
// `extent` pixels from its centre line with the profile `stops`.
void fillStroke(QPainter &painter, QPointF from, QPointF to, qreal extent,
                const QGradientStops &stops)
{
    const qreal length = QLineF(from, to).length();
    const QPointF along = length > 0 ? (to - from) / length : QPointF(1, 0);
    const QPointF across(-along.y(), along.x());
    if (length > 0) {
        // The cross-section, mirrored about the centre line.
        QLinearGradient gradient(from, from + across * extent);
        gradient.setStops(stops);
        gradient.setSpread(QGradient::ReflectSpread);
        painter.setBrush(gradient);
        fillInBands(painter,
                    QPolygonF({from + across * extent, to + across * extent, to - across * extent,
                               from - across * extent}),
                    1);
    }
    fillEnd(painter, from, -along, extent, stops);
    fillEnd(painter, to, along, extent, stops);
}

// An arc of the circle of `radius` about `centre`, `width` pixels wide, with round ends or
// (a full turn) as a ring.
void fillArc(QPainter &painter, QPointF centre, qreal radius, qreal start, qreal sweep, qreal width,
             const QColor &color, bool roundEnds)
{
    const qreal half = width / 2;
    const qreal inner = std::max<qreal>(0, radius - half - 1);
    const qreal outer = radius + half + 1;
    // The gradient runs from the inner circle (0) to the outer one (1), so that its stops
    // resolve both edges finely however large the ring.
    QRadialGradient gradient(centre, outer, centre, inner);
    gradient.setStops(coverageStops(inner, outer, radius - half, radius + half, color));
    painter.setBrush(gradient);
    QPolygonF polygon;
    appendArc(polygon, centre, outer, start, sweep, true);
    if (inner > 0)
        appendArc(polygon, centre, inner, start + sweep, -sweep, false);
    else
        polygon.append(centre);
    fillInBands(painter, polygon, 2);
    if (roundEnds) {
        const QGradientStops end = coverageStops(0, half + 1, -half, half, color);
        const qreal turn = sweep >= 0 ? M_PI / 2 : -M_PI / 2;
        fillEnd(painter, centre + direction(start) * radius, direction(start - turn), half + 1,
                end);
        fillEnd(painter, centre + direction(start + sweep) * radius,
                direction(start + sweep + turn), half + 1, end);
    }
}

void fillDisc(QPainter &painter, QPointF centre, qreal extent, const QGradientStops &stops)
{
    QRadialGradient gradient(centre, extent);
    gradient.setStops(stops);
    painter.setBrush(gradient);
    QPolygonF polygon;
    appendArc(polygon, centre, extent, 0, 2 * M_PI, true);
    fillInBands(painter, polygon, 1);
}

// --- Primitives ---------------------------------------------------------------------------------
//
// The painter draws in device pixels; `device` maps effect units to them.

void drawLineGlow(QPainter &painter, const QTransform &device, const effect::Line &line)
{
    const qreal scale = uniformScale(device);
    const qreal width = line.width * kLineGlowWidth * scale;
    const qreal sigma = kLineGlowSigma * scale;
    if (width <= 0 || sigma <= 0)
        return;
    const GlowProfile &profile =
        strokeProfile(width, sigma, withOpacity(line.color, line.opacity * kLineGlowOpacity));
    fillStroke(painter, device.map(line.from), device.map(line.to), profile.extent, profile.stops);
}

void drawPrimitive(QPainter &painter, const QTransform &device, const effect::Primitive &primitive)
{
    const qreal scale = uniformScale(device);
    const QPointF origin = device.map(QPointF(0, 0));
    if (const auto *line = std::get_if<effect::Line>(&primitive)) {
        drawLineGlow(painter, device, *line);
        const qreal half = line->width * scale / 2;
        fillStroke(
            painter, device.map(line->from), device.map(line->to), half + 1,
            coverageStops(0, half + 1, -half, half, withOpacity(line->color, line->opacity)));
    } else if (const auto *ring = std::get_if<effect::Ring>(&primitive)) {
        fillArc(painter, origin, ring->radius * scale, 0, 2 * M_PI, ring->width * scale,
                withOpacity(ring->color, ring->opacity), false);
    } else if (const auto *arc = std::get_if<effect::Arc>(&primitive)) {
        fillArc(painter, origin, arc->radius * scale, arc->startAngle, arc->sweepAngle,
                arc->width * scale, withOpacity(arc->color, arc->opacity), true);
    } else if (const auto *dot = std::get_if<effect::Dot>(&primitive)) {
        const qreal radius = dot->radius * scale;
        fillDisc(
            painter, device.map(dot->centre), radius + 1,
            coverageStops(0, radius + 1, -radius, radius, withOpacity(dot->color, dot->opacity)));
    } else if (const auto *glow = std::get_if<effect::Glow>(&primitive)) {
        if (glow->radius > 0 && scale > 0) {
            const GlowProfile &profile = discProfile(glow->radius * scale, glow->sigma * scale,
                                                     withOpacity(glow->color, glow->opacity));
            fillDisc(painter, origin, profile.extent, profile.stops);
        }
    }
}

}  // namespace

std::optional<BattleActionVisual> battleActionVisualFor(const BattleActionModel &action)
{
    const QColor color = battleElementColor(action.element);
    if (action.actionId == u"magic"_s) {
        return BattleActionVisual{action.damage < 1 ? BattleActionVisualType::magicCast
                                                    : BattleActionVisualType::magicHit,
                                  color};
    }
    if (action.damage > 0) {
        return BattleActionVisual{action.actionId == u"skill"_s ? BattleActionVisualType::skillHit
                                                                : BattleActionVisualType::attackHit,
                                  color};
    }
    return std::nullopt;
}

EffectFrame battleEffectFrame(const BattleActionVisual &visual, qreal progress)
{
    EffectFrame frame;
    Builder build{frame.primitives};
    const qreal t = progress;
    switch (visual.type) {
    case BattleActionVisualType::attackHit:
        frame.scale = kEffectScale;
        build.strikeBurst(t, false, visual.color);
        break;
    case BattleActionVisualType::skillHit:
        frame.scale = kSkillHitScale;
        build.strikeBurst(t, true, visual.color);
        break;
    case BattleActionVisualType::magicCast:
        frame.scale = kEffectScale;
        build.magicCast(t, visual.color);
        break;
    case BattleActionVisualType::magicHit:
        frame.scale = kEffectScale;
        if (t < kMagicHitCastEnd)
            build.magicCast(clamp01(t / kMagicHitCastEnd), visual.color);
        if (t > kMagicHitImpactStart) {
            build.magicImpact(clamp01((t - kMagicHitImpactStart) / (1 - kMagicHitImpactStart)),
                              visual.color);
        }
        break;
    }
    return frame;
}

void paintBattleEffect(QPainter &painter, const QSizeF &size, const BattleActionVisual &visual,
                       qreal progress)
{
    if (!(size.width() > 0) || !(size.height() > 0))
        return;
    const EffectFrame frame = battleEffectFrame(visual, progress);
    painter.save();
    painter.translate(size.width() / 2, size.height() / 2);
    painter.scale(frame.scale, frame.scale);
    const QTransform device = painter.deviceTransform();
    // The painter draws in device pixels from here: its world transform undoes what lies below
    // it (the canvas scale, the widget's offset).
    painter.setWorldTransform((painter.worldTransform().inverted() * device).inverted());
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    for (const effect::Primitive &primitive : frame.primitives)
        drawPrimitive(painter, device, primitive);
    painter.restore();
}

// --- Depth, aura, outline --------------------------------------------------------------------

BattleDepthEffects BattleDepthEffects::fromDepth(qreal depth)
{
    const qreal d = std::isfinite(depth) ? clamp01(depth) : 0;
    BattleDepthEffects effects;
    effects.m_scale = 1 - 0.25 * d;
    effects.m_lift = 0.2 * d;
    effects.m_haze = 0.06 * d;
    effects.m_blur = 0.75 * d;
    return effects;
}

QColor battleDepthHazeColor()
{
    return QColor(0xE0, 0xE0, 0xE0);
}

BattleMonsterAura BattleMonsterAura::forAura(qreal aura)
{
    const qreal x = std::isfinite(aura) ? aura : 0;
    const qreal a = std::clamp(x / 1.1, 0.0, 5 / 1.1);
    const qreal b = clamp01(x / 5);
    const qreal spread = b * 0.5 + 1;
    BattleMonsterAura result;
    result.outlineDistance = a * 3.5 * spread;
    result.coreSigma = a * 2 * spread;
    result.accentSigma = result.coreSigma * 1.35;
    result.opacity = std::clamp((x * 0.22 + 0.72) * a, 0.0, 0.98);
    result.accentColor = QColor(0x7B, 0x3F, 0x8C);
    result.accentOpacity = 0.8;
    return result;
}

const QList<QPointF> &battleOutlineOffsets()
{
    static const QList<QPointF> offsets{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0},
                                        {1, 0},   {-1, 1}, {0, 1},  {1, 1}};
    return offsets;
}

QImage battleMonsterOutline(const QImage &picture, qreal distance, const QColor &color)
{
    if (picture.isNull())
        return {};
    const int grow = qCeil(std::max<qreal>(distance, 0));
    QImage shape = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&shape);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(shape.rect(), color);
    }
    QImage outline(picture.size() + QSize(2 * grow, 2 * grow), QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    QPainter p(&outline);
    for (const QPointF &offset : battleOutlineOffsets())
        p.drawImage(QPointF(grow, grow) + offset * distance, shape);
    return outline;
}

namespace {

// Aura layers kept, in KiB of pixels: one per monster picture, size and aura.
constexpr int kAuraCacheKiB = 16 * 1024;

int imageCost(const QImage &image)
{
    return std::max<int>(1, static_cast<int>(image.sizeInBytes() / 1024));
}

struct AuraKey
{
    qint64 picture;
    QSize size;
    int aura;  // hundredths

    friend bool operator==(const AuraKey &, const AuraKey &) = default;
};

size_t qHash(const AuraKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.picture, key.size.width(), key.size.height(), key.aura);
}

QImage blurredOutline(const QImage &scaled, qreal distance, const QColor &color, qreal sigma,
                      int canvasGrow)
{
    const QImage outline = battleMonsterOutline(scaled, distance, color);
    QImage layer(scaled.size() + QSize(2 * canvasGrow, 2 * canvasGrow),
                 QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter p(&layer);
        const int inset = canvasGrow - qCeil(std::max<qreal>(distance, 0));
        p.drawImage(QPoint(inset, inset), outline);
    }
    return gaussianBlurred(layer, sigma);
}

}  // namespace

QImage battleMonsterAuraImage(const QImage &picture, const QSize &size, qreal aura)
{
    if (picture.isNull() || size.isEmpty() || !(aura > 0))
        return {};
    static QCache<AuraKey, QImage> cache(kAuraCacheKiB);
    const AuraKey key{picture.cacheKey(), size, qRound(aura * 100)};
    if (QImage *image = cache.object(key))
        return *image;

    const BattleMonsterAura params = BattleMonsterAura::forAura(aura);
    const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const int grow = qCeil(params.outlineDistance + 3 * params.accentSigma);
    const QImage accent = blurredOutline(scaled, params.outlineDistance, params.accentColor,
                                         params.accentSigma, grow);
    const QImage core =
        blurredOutline(scaled, params.outlineDistance, Qt::black, params.coreSigma, grow);

    auto *stack = new QImage(accent.size(), QImage::Format_ARGB32_Premultiplied);
    stack->fill(Qt::transparent);
    {
        // The layers are stacked first and the stack faded as one.
        QImage layers(accent.size(), QImage::Format_ARGB32_Premultiplied);
        layers.fill(Qt::transparent);
        QPainter p(&layers);
        p.setOpacity(params.accentOpacity);
        p.drawImage(0, 0, accent);
        p.setOpacity(1);
        p.drawImage(0, 0, core);
        p.end();
        QPainter out(stack);
        out.setOpacity(params.opacity);
        out.drawImage(0, 0, layers);
    }
    const QImage copy = *stack;
    cache.insert(key, stack, imageCost(copy));
    return copy;
}

// --- Blur ------------------------------------------------------------------------------------

QImage gaussianBlurred(const QImage &source, qreal sigma)
{
    QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!(sigma > 0) || image.isNull())
        return image;
    const int radius = static_cast<int>(std::ceil(sigma * 3));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float w = static_cast<float>(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[i + radius] = w;
        sum += w;
    }
    for (float &w : kernel)
        w /= sum;

    const int width = image.width();
    const int height = image.height();
    const size_t longest = static_cast<size_t>(std::max(width, height));
    std::vector<float> in(longest * 4);
    std::vector<float> out(longest * 4);
    auto pass = [&](bool horizontal) {
        const int count = horizontal ? height : width;
        const int length = horizontal ? width : height;
        for (int n = 0; n < count; ++n) {
            auto pixel = [&](int i) -> QRgb & {
                return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(n))[i]
                                  : reinterpret_cast<QRgb *>(image.scanLine(i))[n];
            };
            // Gather the line into channels of floats, convolve, write back.
            for (int i = 0; i < length; ++i) {
                const QRgb p = pixel(i);
                in[i * 4] = float(qAlpha(p));
                in[i * 4 + 1] = float(qRed(p));
                in[i * 4 + 2] = float(qGreen(p));
                in[i * 4 + 3] = float(qBlue(p));
            }
            for (int i = 0; i < length; ++i) {
                float acc[4] = {0, 0, 0, 0};
                const int from = std::max(0, i - radius);
                const int to = std::min(length - 1, i + radius);
                const float *weights = kernel.data() + (from - i + radius);
                for (int j = from; j <= to; ++j) {
                    const float w = *weights++;
                    const float *source = in.data() + j * 4;
                    acc[0] += w * source[0];
                    acc[1] += w * source[1];
                    acc[2] += w * source[2];
                    acc[3] += w * source[3];
                }
                std::copy(acc, acc + 4, out.begin() + i * 4);
            }
            for (int i = 0; i < length; ++i) {
                auto channel = [&](int c) { return std::clamp(qRound(out[i * 4 + c]), 0, 255); };
                const int alpha = channel(0);
                pixel(i) = qRgba(std::min(channel(1), alpha), std::min(channel(2), alpha),
                                 std::min(channel(3), alpha), alpha);
            }
        }
    };
    pass(true);
    pass(false);
    return image;
}

// --- Shake -----------------------------------------------------------------------------------

QList<ShakeStep> battleShakeSequence(qreal amplitude)
{
    const qreal a = amplitude;
    return {
        {{0, 0}, {-a, 0}, 1},  {{-a, 0}, {a, 0}, 2},  {{a, 0}, {0, -a}, 1}, {{0, -a}, {0, a}, 2},
        {{0, a}, {-a, -a}, 1}, {{-a, -a}, {a, a}, 2}, {{a, a}, {0, 0}, 1},
    };
}

QPointF battleShakeOffset(const QList<ShakeStep> &sequence, qreal t)
{
    if (sequence.isEmpty())
        return {};
    int total = 0;
    for (const ShakeStep &step : sequence)
        total += step.weight;
    const qreal at = clamp01(t) * total;
    qreal start = 0;
    for (const ShakeStep &step : sequence) {
        const qreal end = start + step.weight;
        if (at <= end) {
            const qreal f = (at - start) / step.weight;
            return step.from + (step.to - step.from) * f;
        }
        start = end;
    }
    return sequence.last().to;
}

}  // namespace home
