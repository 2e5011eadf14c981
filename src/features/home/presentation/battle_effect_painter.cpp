#include "features/home/presentation/battle_effect_painter.h"

#include "features/game/data/battle_models.h"
#include "features/game/data/equipment_requirements.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSizeF>
#include <QtMath>

#include <algorithm>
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

void drawLineGlow(QPainter &painter, const effect::Line &line)
{
    const QTransform device = painter.deviceTransform();
    const qreal scale = uniformScale(device);
    const qreal width = line.width * kLineGlowWidth * scale;
    const qreal sigma = kLineGlowSigma * scale;
    if (width <= 0 || sigma <= 0)
        return;
    // The opacity goes into the stops: a gradient drawn at full opacity fills fastest.
    const GlowProfile &profile =
        strokeProfile(width, sigma, withOpacity(line.color, line.opacity * kLineGlowOpacity));
    const QPointF from = device.map(line.from);
    const QPointF to = device.map(line.to);
    const qreal length = QLineF(from, to).length();
    const qreal e = profile.extent;

    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);  // the profile fades to nothing
    painter.setPen(Qt::NoPen);
    painter.translate(from);
    painter.rotate(qRadiansToDegrees(std::atan2(to.y() - from.y(), to.x() - from.x())));
    // The body: the cross-section across the line, mirrored about its centre line.
    QLinearGradient across(0, 0, 0, e);
    across.setStops(profile.stops);
    across.setSpread(QGradient::ReflectSpread);
    painter.setBrush(across);
    painter.drawRect(QRectF(0, -e, length, 2 * e));
    // The ends: the same profile around each end's centre, on the outer half.
    for (const qreal x : {0.0, length}) {
        QRadialGradient around(QPointF(x, 0), e);
        around.setStops(profile.stops);
        painter.setBrush(around);
        painter.drawPie(QRectF(x - e, -e, 2 * e, 2 * e), x == 0 ? 90 * 16 : -90 * 16, 180 * 16);
    }
    painter.restore();
}

void drawGlow(QPainter &painter, const effect::Glow &glow)
{
    const QTransform device = painter.deviceTransform();
    const qreal scale = uniformScale(device);
    if (glow.radius <= 0 || scale <= 0)
        return;
    const GlowProfile &profile =
        discProfile(glow.radius * scale, glow.sigma * scale, withOpacity(glow.color, glow.opacity));
    const QPointF centre = device.map(QPointF(0, 0));
    QRadialGradient gradient(centre, profile.extent);
    gradient.setStops(profile.stops);
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, profile.extent, profile.extent);
    painter.restore();
}

void drawPrimitive(QPainter &painter, const effect::Primitive &primitive)
{
    if (const auto *line = std::get_if<effect::Line>(&primitive)) {
        drawLineGlow(painter, *line);
        painter.setPen(QPen(withOpacity(line->color, line->opacity), line->width, Qt::SolidLine,
                            Qt::RoundCap));
        painter.drawLine(line->from, line->to);
    } else if (const auto *ring = std::get_if<effect::Ring>(&primitive)) {
        painter.setPen(QPen(withOpacity(ring->color, ring->opacity), ring->width));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(0, 0), ring->radius, ring->radius);
    } else if (const auto *arc = std::get_if<effect::Arc>(&primitive)) {
        painter.setPen(
            QPen(withOpacity(arc->color, arc->opacity), arc->width, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        const QRectF box(-arc->radius, -arc->radius, 2 * arc->radius, 2 * arc->radius);
        // Qt counts sixteenths of a degree anticlockwise; the effect's angles run clockwise
        // on screen (y grows downwards).
        painter.drawArc(box, qRound(-qRadiansToDegrees(arc->startAngle) * 16),
                        qRound(-qRadiansToDegrees(arc->sweepAngle) * 16));
    } else if (const auto *dot = std::get_if<effect::Dot>(&primitive)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(dot->color, dot->opacity));
        painter.drawEllipse(dot->centre, dot->radius, dot->radius);
    } else if (const auto *glow = std::get_if<effect::Glow>(&primitive)) {
        drawGlow(painter, *glow);
    }
}

}  // namespace

QColor battleElementColor(const QString &element)
{
    static const QHash<QString, QColor> colors{
        {u"fire"_s, QColor(0xFF, 0x70, 0x43)},
        {u"water"_s, QColor(0x42, 0xA5, 0xF5)},
        {u"earth"_s, QColor(0x8D, 0x6E, 0x63)},
        {u"wind"_s, QColor(0x66, 0xBB, 0x6A)},
        {u"none"_s, kWhite},
    };
    return colors.value(normalizeElement(element), kWhite);
}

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
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(size.width() / 2, size.height() / 2);
    painter.scale(frame.scale, frame.scale);
    for (const effect::Primitive &primitive : frame.primitives)
        drawPrimitive(painter, primitive);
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
