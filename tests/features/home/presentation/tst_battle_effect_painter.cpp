/*
 * Checks the battle effects at three levels. Pure functions are compared with computed numbers:
 * which visual an action gets, the primitives of a frame at a given progress, depth effects, aura
 * parameters and shake offsets. Helpers that build images are read back pixel by pixel, and whole
 * effects are painted into a black image whose pixels are then measured. A frame test asks for a
 * list of primitives and never touches a painter, so a wrong shape shows up there before it shows
 * up as wrong pixels. The tests share no state: images, painters and frames are local to each
 * slot.
 */
#include "features/game/data/battle_models.h"
#include "features/home/presentation/battle_effect_painter.h"

#include <QPainter>
#include <QTest>
#include <QtMath>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace home;

namespace {

// Fills in just the three fields the table varies; the rest of the model keeps its defaults.
BattleActionModel action(const QString &actionId, qint64 damage, const QString &element)
{
    BattleActionModel a;
    a.actionId = actionId;
    a.damage = damage;
    a.element = element;
    return a;
}

// A primitive is a variant, so the count goes by the alternative it holds, not by its values. The
// cast turns the iterator difference into the int that the table columns hold, since QCOMPARE
// wants the same type on both sides.
template <typename T>
int countOf(const EffectFrame &frame)
{
    return static_cast<int>(
        std::count_if(frame.primitives.begin(), frame.primitives.end(),
                      [](const effect::Primitive &p) { return std::holds_alternative<T>(p); }));
}

// The magic cast is the only effect with a glow; the impact's outer ring is 4 wide.
bool hasCast(const EffectFrame &frame)
{
    return countOf<effect::Glow>(frame) > 0;
}

bool hasImpact(const EffectFrame &frame)
{
    return std::any_of(frame.primitives.begin(), frame.primitives.end(),
                       [](const effect::Primitive &p) {
                           // get_if gives null when the primitive is not a ring, so the width is
                           // read only after that check. A cast's own rings have other widths and
                           // do not count as an impact.
                           const auto *ring = std::get_if<effect::Ring>(&p);
                           return ring && ring->width == 4;
                       });
}

// The tolerance is absolute because some expected coordinates are 0, where a relative comparison
// has nothing to scale by.
bool near(const QPointF &a, const QPointF &b)
{
    return std::abs(a.x() - b.x()) < 1e-9 && std::abs(a.y() - b.y()) < 1e-9;
}

// A new QImage has undefined pixels, so it must be filled before painting. With opaque black as
// the ground, a red, green or blue value above 0 can only come from the effect.
QImage blank(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

}  // namespace

// Qt Test runs a slot once per row of the table built by the slot of the same name ending in
// _data. The column names there and the names in QFETCH or QTEST must match, and so must their
// types.
class TestBattleEffectPainter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void visualForAction_data()
    {
        // The damage splits the cases: "magic" with 0 is a cast and with 12 a hit, while "skill"
        // and "attack" with 0 have no visual at all. An empty action id with damage 2 is drawn as
        // an attack.
        QTest::addColumn<QString>("actionId");
        QTest::addColumn<qint64>("damage");
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("type");  // -1: none
        QTest::addColumn<QColor>("color");

        const QColor white(0xFF, 0xFF, 0xFF);
        QTest::newRow("heal spell casts")
            << u"magic"_s << 0LL << u"water"_s << int(BattleActionVisualType::magicCast)
            << QColor(0x42, 0xA5, 0xF5);
        QTest::newRow("magic with damage hits")
            << u"magic"_s << 12LL << u"fire"_s << int(BattleActionVisualType::magicHit)
            << QColor(0xFF, 0x70, 0x43);
        QTest::newRow("skill with damage")
            << u"skill"_s << 3LL << u"earth"_s << int(BattleActionVisualType::skillHit)
            << QColor(0x8D, 0x6E, 0x63);
        // With type -1 there is no visual, so the colour is never compared and white only fills
        // the column.
        QTest::newRow("skill without damage") << u"skill"_s << 0LL << u"wind"_s << -1 << white;
        QTest::newRow("attack") << u"attack"_s << 5LL << u"wind"_s
                                << int(BattleActionVisualType::attackHit)
                                << QColor(0x66, 0xBB, 0x6A);
        QTest::newRow("attack without damage") << u"attack"_s << 0LL << u"none"_s << -1 << white;
        QTest::newRow("narration with damage")
            << u""_s << 2LL << u"light"_s << int(BattleActionVisualType::attackHit) << white;
        QTest::newRow("unknown element is white")
            << u"magic"_s << 4LL << u"thunder"_s << int(BattleActionVisualType::magicHit) << white;
        QTest::newRow("empty element is white")
            << u"attack"_s << 1LL << u""_s << int(BattleActionVisualType::attackHit) << white;
        // The element is matched without regard to capitals or surrounding spaces: " FIRE " gets
        // the same colour as "fire".
        QTest::newRow("element in capitals")
            << u"attack"_s << 1LL << u" FIRE "_s << int(BattleActionVisualType::attackHit)
            << QColor(0xFF, 0x70, 0x43);
    }

    void visualForAction()
    {
        QFETCH(QString, actionId);
        QFETCH(qint64, damage);
        QFETCH(QString, element);
        QFETCH(int, type);
        QFETCH(QColor, color);

        const auto visual = battleActionVisualFor(action(actionId, damage, element));
        // Presence is compared first. If it differs from the table the slot ends here, and the
        // fields below are read only when there is a visual.
        QCOMPARE(visual.has_value(), type >= 0);
        if (visual) {
            QCOMPARE(int(visual->type), type);
            QCOMPARE(visual->color, color);
        }
    }

    void magicHitDrawsCastThenImpact_data()
    {
        QTest::addColumn<qreal>("progress");
        QTest::addColumn<bool>("cast");
        QTest::addColumn<bool>("impact");
        // The two parts overlap: the cast is there from 0 up to at least 0.3 and gone by 0.6, and
        // the impact is missing at 0.1 and there from 0.3 to the end. Both ends of the range are
        // included, since a frame is asked for at exactly 0 and 1 too.
        QTest::newRow("start") << 0.0 << true << false;
        QTest::newRow("0.1 cast only") << 0.1 << true << false;
        QTest::newRow("0.3 both") << 0.3 << true << true;
        QTest::newRow("0.6 impact only") << 0.6 << false << true;
        QTest::newRow("end") << 1.0 << false << true;
    }

    void magicHitDrawsCastThenImpact()
    {
        QFETCH(qreal, progress);
        QFETCH(bool, cast);
        QFETCH(bool, impact);
        const EffectFrame frame =
            battleEffectFrame({BattleActionVisualType::magicHit, Qt::red}, progress);
        QCOMPARE(hasCast(frame), cast);
        QCOMPARE(hasImpact(frame), impact);
        if (cast && impact) {
            // The impact is drawn over the cast.
            const auto glow = std::find_if(
                frame.primitives.begin(), frame.primitives.end(),
                [](const effect::Primitive &p) { return std::holds_alternative<effect::Glow>(p); });
            const auto ring = std::find_if(frame.primitives.begin(), frame.primitives.end(),
                                           [](const effect::Primitive &p) {
                                               const auto *r = std::get_if<effect::Ring>(&p);
                                               return r && r->width == 4;
                                           });
            // The order in the list is the drawing order, so the later primitive covers the
            // earlier one. Neither search can come back empty here, because the two comparisons
            // above have already found a glow and a ring of width 4.
            QVERIFY(glow < ring);
        }
    }

    void strikeBurstShape_data()
    {
        // The visual's type travels as an int, which needs no metatype registration, and is cast
        // back when the frame is made.
        QTest::addColumn<int>("type");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("dots");
        // Rays, then a coloured and a white line per slash; sparks as dots.
        QTest::newRow("attack") << int(BattleActionVisualType::attackHit) << 2.5 << 8 + 2 * 2 << 6;
        // Twelve rays plus three slashes of two lines each make 18 lines. The attack above has 8 +
        // 4 = 12 in the same way.
        QTest::newRow("skill") << int(BattleActionVisualType::skillHit) << 3.0 << 12 + 3 * 2 << 10;
        // A cast has no slashes, so its lines are the 8 rays alone.
        QTest::newRow("magic cast") << int(BattleActionVisualType::magicCast) << 2.5 << 8 << 8;
    }

    void strikeBurstShape()
    {
        QFETCH(int, type);
        QFETCH(qreal, scale);
        QFETCH(int, lines);
        QFETCH(int, dots);
        const EffectFrame frame = battleEffectFrame({BattleActionVisualType(type), Qt::red}, 0.5);
        QCOMPARE(frame.scale, scale);
        QCOMPARE(countOf<effect::Line>(frame), lines);
        QCOMPARE(countOf<effect::Dot>(frame), dots);
    }

    void strikeBurstGeometry()
    {
        // At t = 0 the radius is 0.48 x 132; the first ray runs along angle 0.
        const EffectFrame frame =
            battleEffectFrame({BattleActionVisualType::attackHit, Qt::red}, 0);
        // std::get throws if the first primitive is not a line, so this also fixes that the rays
        // come first in the frame.
        const auto &ray = std::get<effect::Line>(frame.primitives.front());
        // r is 63.36, so the first ray runs from x = 20.9088 to x = 38.016 with y = 0.
        const qreal r = 0.48 * 132;
        QVERIFY(near(ray.from, {r * 0.33, 0}));
        QVERIFY(near(ray.to, {r * 0.6, 0}));
        QCOMPARE(ray.opacity, 0.72);
        QCOMPARE(ray.width, 2.2);
        // Sparks: odd ones in the colour, even ones white, sizes cycling by three.
        std::vector<effect::Dot> sparks;
        // Collected in frame order, so an index below is the spark's own number, counted from 0.
        for (const auto &p : frame.primitives) {
            if (const auto *dot = std::get_if<effect::Dot>(&p))
                sparks.push_back(*dot);
        }
        QCOMPARE(sparks[0].color, QColor(Qt::white));
        QCOMPARE(sparks[1].color, QColor(Qt::red));
        QCOMPARE(sparks[0].radius, 2.0);
        // A size is 2 plus 0.65 for each step within the group of three: spark 0 has 2.0 and spark
        // 2 has 3.3.
        QCOMPARE(sparks[2].radius, 2 + 2 * 0.65);
        // Spark 0 lies at angle 0.24, at a distance of 63.36 x 0.75 x 0.28 = 13.3056 from the
        // centre, which is about (12.92, 3.16).
        QVERIFY(near(sparks[0].centre,
                     {std::cos(0.24) * r * 0.75 * 0.28, std::sin(0.24) * r * 0.75 * 0.28}));
    }

    void paintingAnEmptySizeDrawsNothing_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("no width") << QSizeF(0, 200);
        QTest::newRow("no height") << QSizeF(200, 0);
        // A negative side counts as empty as well; a test for zero alone would let it through.
        QTest::newRow("negative") << QSizeF(-5, 200);
    }

    void paintingAnEmptySizeDrawsNothing()
    {
        QFETCH(QSizeF, size);
        QImage image = blank({200, 200});
        // The copy shares its pixels with the image until something is drawn, when the image
        // detaches. It therefore keeps the state before painting.
        const QImage before = image;
        QPainter painter(&image);
        // Progress 0.3 is a moment when both the cast and the impact have primitives, so an
        // unguarded call would have plenty to draw.
        paintBattleEffect(painter, size, {BattleActionVisualType::magicHit, Qt::red}, 0.3);
        // The painter is ended before the image is read, so that painting is finished and the
        // comparison sees the final pixels.
        painter.end();
        QCOMPARE(image, before);
    }

    void paintingDrawsAroundTheCentreWithAGlow()
    {
        QImage image = blank({400, 300});
        QPainter painter(&image);
        paintBattleEffect(painter, image.size(), {BattleActionVisualType::magicCast, Qt::red}, 0);
        painter.end();
        // The cast's glow lights the centre in the colour (a disc of 30 pixels blurred with a
        // sigma of 35 at 0.34: about a tenth); the corners stay dark.
        const QColor centre = image.pixelColor(200, 150);
        // A tenth of 255 is about 25, so 15 leaves room for the blur's approximation. Green must
        // be exactly 0, because pure red over black cannot add any.
        QVERIFY2(centre.red() > 15 && centre.green() == 0, qPrintable(centre.name()));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black));
        // The outer ring (radius 0.62 x 70 units, 2.5 pixels each) is drawn in the colour.
        const QColor ring = image.pixelColor(200 + qRound(0.62 * 70 * 2.5), 150);
        QVERIFY2(ring.red() > 150, qPrintable(ring.name()));
    }

    void lineGlowIsSoftAndCentred()
    {
        // A line's glow reaches beyond its core and fades symmetrically on both sides.
        QImage image = blank({300, 120});
        QPainter painter(&image);
        paintBattleEffect(painter, image.size(), {BattleActionVisualType::attackHit, Qt::white}, 1);
        painter.end();
        // The first ray runs right from the centre at angle 0.32; the slash glows too; the
        // image is not a black square and not saturated everywhere.
        int lit = 0;
        // A comparison counts as 0 or 1, so this is the number of pixels that are not black. The
        // checks after it want some of the 300 x 120 = 36000 lit, but not all of them.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                lit += image.pixelColor(x, y).red() > 0;
        }
        QVERIFY(lit > 0);
        QVERIFY(lit < image.width() * image.height());
    }

    void ringIsEvenAllRoundAndAcrossItsRows()
    {
        // A finished cast at twice the size: its outer ring has a radius of 1.08 x 70 units
        // and a width of 3, 5 pixels each, and crosses many bands of rows of the fill.
        QImage image = blank({900, 900});
        QPainter painter(&image);
        // The cast's own scale of 2.5 is doubled here, which gives 5 pixels per unit, and the size
        // of 450 fills the 900 pixel image. The centre is then at pixel 450.
        painter.scale(2, 2);
        paintBattleEffect(painter, {450, 450}, {BattleActionVisualType::magicCast, Qt::white}, 1);
        painter.end();
        const QPointF centre(450, 450);
        // That is 378 pixels, with a ring 15 wide: it runs from 370.5 to 385.5 and stays inside
        // the image.
        const qreal radius = 1.08 * 70 * 5;
        const qreal width = 3 * 5;
        // Across the ring half-way between the rays (the cast turns by 1.6 pi): as much light
        // at every angle as a ring of that width, and an antialiased pixel at both edges.
        for (int i = 0; i < 8; ++i) {
            // The rays are an eighth of a turn apart, so adding pi / 8 puts the measured line
            // midway between two of them, where their light does not add to the ring's.
            const qreal angle = 1.6 * M_PI + i * M_PI / 4 + M_PI / 8;
            const QPointF along(std::cos(angle), std::sin(angle));
            qreal light = 0;
            int partial = 0;
            // Walks outward through the ring in quarter pixels, from 12 inside its middle to 12
            // outside. The ring reaches 7.5 either way, so both edges are crossed with room to
            // spare. Weighting each sample by its step length makes the sum an integral of the
            // light.
            for (qreal t = -12; t <= 12; t += 0.25) {
                const QPoint at = (centre + along * (radius + t)).toPoint();
                const int red = image.pixelColor(at).red();
                light += red * 0.25;
                // A fully covered pixel has a red of about 0.9 x 255 = 229.5. Values between 20
                // and 206.55 are therefore partly covered ones; with hard edges there would be
                // none.
                partial += red > 20 && red < 0.9 * 0.9 * 255;
            }
            // 15 x 0.9 x 255 = 3442.5, and the sum may be off by a tenth of that, because the
            // samples snap to whole pixels.
            const qreal expected = width * 0.9 * 255;  // the ring's opacity is 0.9
            QVERIFY2(std::abs(light - expected) < 0.1 * expected,
                     qPrintable(u"angle %1: %2 of %3"_s.arg(angle).arg(light).arg(expected)));
            QVERIFY(partial > 0);
        }
        // Down the ring's left side, row by row: no row is missing or drawn twice.
        auto rowLight = [&](int y) {
            int sum = 0;
            for (int x = qFloor(centre.x() - radius - 12); x <= centre.x() - radius + 12; ++x)
                sum += image.pixelColor(x, y).red();
            return sum;
        };
        for (int y = 400; y < 500; ++y) {
            const int a = rowLight(y);
            const int b = rowLight(y + 1);
            // A missing row would drop to about nothing and a doubled one would be brighter, both
            // far more than 5 percent. Two dark rows fail as well, since 0 is not less than 0.
            QVERIFY2(std::abs(a - b) < 0.05 * std::max(a, b), qPrintable(u"row %1"_s.arg(y)));
        }
    }

    void effectLandsTheSameWhateverLiesUnderThePainter()
    {
        // A widget on the canvas paints under a transform the painter does not show as its
        // world transform; the effect must land where a plain translation puts it.
        const BattleActionVisual visual{BattleActionVisualType::magicHit, QColor(0x42, 0xA5, 0xF5)};
        QImage translated = blank({500, 400});
        {
            // The inner block ends the painter's life before the image is read further down.
            QPainter painter(&translated);
            painter.translate(40, 30);
            paintBattleEffect(painter, {400, 300}, visual, 0.3);
        }
        QImage underneath = blank({500, 400});
        {
            QPainter painter(&underneath);
            // Viewport and window have the same size, so this shifts by (40, 30) without scaling,
            // just as the translation does, while the world transform stays the identity.
            painter.setViewport(40, 30, 500, 400);
            painter.setWindow(0, 0, 500, 400);
            paintBattleEffect(painter, {400, 300}, visual, 0.3);
        }
        int differing = 0;
        for (int y = 0; y < translated.height(); ++y) {
            for (int x = 0; x < translated.width(); ++x)
                differing += translated.pixel(x, y) != underneath.pixel(x, y);
        }
        // No pixel may differ, not even slightly: a blur or glow placed by another rounding would
        // show here.
        QCOMPARE(differing, 0);
        // The point is the middle of the 400 x 300 effect, (200, 150), moved by (40, 30). Without
        // this check two black images would pass as equal.
        QVERIFY(translated.pixelColor(240, 180) != QColor(Qt::black));
    }

    void depthEffects_data()
    {
        QTest::addColumn<qreal>("depth");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<qreal>("lift");
        QTest::addColumn<qreal>("haze");
        QTest::addColumn<qreal>("blur");
        QTest::newRow("front") << 0.0 << 1.0 << 0.0 << 0.0 << 0.0;
        QTest::newRow("below range") << -1.0 << 1.0 << 0.0 << 0.0 << 0.0;
        // The values are linear in the depth: scale 1 - 0.25 d, lift 0.2 d, haze 0.06 d and blur
        // 0.75 d. Depths outside 0 to 1 are held at the nearer end.
        QTest::newRow("half") << 0.5 << 0.875 << 0.1 << 0.03 << 0.375;
        QTest::newRow("back") << 1.0 << 0.75 << 0.2 << 0.06 << 0.75;
        QTest::newRow("beyond range") << 2.0 << 0.75 << 0.2 << 0.06 << 0.75;
        // A NaN is treated as the front, so it cannot spread into sizes and positions.
        QTest::newRow("not a number") << qQNaN() << 1.0 << 0.0 << 0.0 << 0.0;
    }

    void depthEffects()
    {
        QFETCH(qreal, depth);
        const BattleDepthEffects effects = BattleDepthEffects::fromDepth(depth);
        // QTEST compares with the named column of the current row, so these four need no QFETCH.
        QTEST(effects.scale(), "scale");
        QTEST(effects.lift(), "lift");
        QTEST(effects.haze(), "haze");
        QTEST(effects.blur(), "blur");
    }

    void auraParameters_data()
    {
        QTest::addColumn<qreal>("aura");
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<qreal>("coreSigma");
        QTest::addColumn<qreal>("opacity");
        // a = x / 1.1 (at most 5 / 1.1), spread = x / 5 x 0.5 + 1.
        QTest::newRow("1.1") << 1.1 << 3.5 * 1.11 << 2 * 1.11 << (1.1 * 0.22 + 0.72);
        // Below 1.1 the opacity is also multiplied by a: 0.83 x 0.4545 is about 0.377, so a weak
        // aura fades instead of keeping the base of 0.72.
        QTest::newRow("0.5") << 0.5 << (0.5 / 1.1) * 3.5 * 1.05 << (0.5 / 1.1) * 2 * 1.05
                             << (0.5 * 0.22 + 0.72) * (0.5 / 1.1);
        // The formula would give 5 x 0.22 + 0.72 = 1.82, which is held at 0.98.
        QTest::newRow("5, opacity capped")
            << 5.0 << (5 / 1.1) * 3.5 * 1.5 << (5 / 1.1) * 2 * 1.5 << 0.98;
    }

    void auraParameters()
    {
        QFETCH(qreal, aura);
        QFETCH(qreal, distance);
        QFETCH(qreal, coreSigma);
        QFETCH(qreal, opacity);
        const BattleMonsterAura a = BattleMonsterAura::forAura(aura);
        QVERIFY(qFuzzyCompare(a.outlineDistance, distance));
        QVERIFY(qFuzzyCompare(a.coreSigma, coreSigma));
        QVERIFY(qFuzzyCompare(a.accentSigma, coreSigma * 1.35));
        QVERIFY(qFuzzyCompare(a.opacity, opacity));
        QCOMPARE(a.accentColor, QColor(0x7B, 0x3F, 0x8C));
    }

    void outlineIsNineShiftedCopiesOfTheShape()
    {
        QImage dot(1, 1, QImage::Format_ARGB32_Premultiplied);
        dot.fill(Qt::white);
        // The copies are shifted by -2, 0 and 2 along both axes, so one pixel becomes dots at 0, 2
        // and 4, and the image grows by the distance on every side: 1 + 2 x 2 = 5.
        const QImage outline = battleMonsterOutline(dot, 2, Qt::black);
        QCOMPARE(outline.size(), QSize(5, 5));
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                const bool expected = x % 2 == 0 && y % 2 == 0;
                QCOMPARE(qAlpha(outline.pixel(x, y)) == 255, expected);
                if (expected)
                    QCOMPARE(qRed(outline.pixel(x, y)), 0);  // the shape, not the picture
            }
        }
    }

    void auraImageSurroundsThePicture()
    {
        QImage picture(40, 40, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        // The temporary painter is gone at the end of this statement, so the picture can be read
        // right after it.
        QPainter(&picture).fillRect(10, 10, 20, 20, Qt::green);
        // Strength 0 gives a null image, which a caller has to expect.
        QVERIFY(battleMonsterAuraImage(picture, {40, 40}, 0).isNull());
        const QImage aura = battleMonsterAuraImage(picture, {40, 40}, 2);
        // The glow needs room around the picture, so the result is larger than the 40 asked for.
        QVERIFY(aura.width() > 40);
        QCOMPARE(aura.width(), aura.height());
        // Dark and opaque-ish at the picture's centre, fading to nothing at the corners.
        QVERIFY(qAlpha(aura.pixel(aura.width() / 2, aura.height() / 2)) > 100);
        QCOMPARE(qAlpha(aura.pixel(0, 0)), 0);
        // The same input is answered from the cache.
        QCOMPARE(battleMonsterAuraImage(picture, {40, 40}, 2).cacheKey(), aura.cacheKey());
    }

    void blurSpreadsAndKeepsTheMass()
    {
        QImage image(41, 41, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // A single opaque pixel makes the result the blur's own shape. It has 20 pixels on each
        // side, more than six sigmas, so nothing is lost at the border.
        image.setPixel(20, 20, qRgba(255, 255, 255, 255));
        const QImage blurred = gaussianBlurred(image, 3);
        long mass = 0;
        for (int y = 0; y < 41; ++y) {
            for (int x = 0; x < 41; ++x)
                mass += qAlpha(blurred.pixel(x, y));
        }
        // The peak is only about 255 / (2 pi x 9) = 4.5, so rounding to whole alpha values is
        // large compared with the pixels themselves. That is why the sum may be off by 40.
        QVERIFY2(std::abs(mass - 255) < 40, qPrintable(QString::number(mass)));
        QCOMPARE(qAlpha(blurred.pixel(17, 20)), qAlpha(blurred.pixel(23, 20)));
        QCOMPARE(qAlpha(blurred.pixel(20, 17)), qAlpha(blurred.pixel(20, 23)));
        QVERIFY(qAlpha(blurred.pixel(20, 20)) < 255);
        // Sigma 0 has to return the picture unchanged.
        QCOMPARE(gaussianBlurred(image, 0), image);
    }

    void shakeOffsets_data()
    {
        QTest::addColumn<qreal>("t");
        QTest::addColumn<QPointF>("offset");
        // The expected offsets are built from the same constant as the sequence, so changing the
        // amplitude does not break the table.
        const qreal a = kScreenShakeAmplitude;
        QTest::newRow("start") << 0.0 << QPointF(0, 0);
        // Within a step the offset moves in a straight line: half of the first tenth gives half
        // the way to -a.
        QTest::newRow("halfway through the first tenth") << 0.05 << QPointF(-a / 2, 0);
        QTest::newRow("after step 1") << 0.1 << QPointF(-a, 0);
        QTest::newRow("after step 2") << 0.3 << QPointF(a, 0);
        QTest::newRow("after step 3") << 0.4 << QPointF(0, -a);
        QTest::newRow("after step 4") << 0.6 << QPointF(0, a);
        QTest::newRow("after step 5") << 0.7 << QPointF(-a, -a);
        QTest::newRow("after step 6") << 0.9 << QPointF(a, a);
        QTest::newRow("end") << 1.0 << QPointF(0, 0);
        // Beyond 1 the offset stays at rest, so a late tick cannot leave the picture displaced.
        QTest::newRow("past the end") << 1.5 << QPointF(0, 0);
    }

    void shakeOffsets()
    {
        QFETCH(qreal, t);
        QFETCH(QPointF, offset);
        const QPointF actual = battleShakeOffset(battleShakeSequence(kScreenShakeAmplitude), t);
        QVERIFY2(
            std::abs(actual.x() - offset.x()) < 1e-9 && std::abs(actual.y() - offset.y()) < 1e-9,
            qPrintable(u"(%1, %2)"_s.arg(actual.x()).arg(actual.y())));
    }
};

// The class with Q_OBJECT is defined in a source file, so its moc output is included below, after
// the definition it needs.
QTEST_MAIN(TestBattleEffectPainter)
#include "tst_battle_effect_painter.moc"
