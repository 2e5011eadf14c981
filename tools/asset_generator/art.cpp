/*
 * Draws game pictures with QPainter and returns each one as a QImage: characters, a monster,
 * icons, chat stamps, scenes, maps, and title and frame art. Each function makes its own image and
 * painter, so nothing is shared between calls except the constants and helpers at the top. Shapes
 * are painted from back to front, and the order of the drawing calls decides what covers what.
 * Figures, scenes and the logo are drawn in design units under a painter scale, while icons,
 * stamps, maps and frames are drawn directly in pixels. The functions that draw text need a
 * running QGuiApplication, as Qt's fonts depend on it.
 */
#include "art.h"
#include "random.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor kInk(0x3b, 0x27, 0x1c);
const QColor kSkin(0xf6, 0xd5, 0xb8);
const QColor kSkinShade(0xe8, 0xb8, 0x96);

// Pictures are drawn in the coordinates they were designed in and scaled up to the size they
// are saved at: the figures at twice the size the game shows them at, the scenes at 1920x1080.
constexpr double kFigureScale = 3.0;      // characters: 320x480 -> 960x1440
constexpr double kMonsterScale = 1.875;   // monsters: 320x480 -> 600x900
// The last digit is rounded up on purpose of the later int() cut: 900 times this is 1860.00003,
// which gives 1860, while 2.0666666 would give 1859.
constexpr double kLogoScale = 2.0666667;  // the logo: 900x260 -> 1860x537
constexpr int kSceneDesignWidth = 1280;
constexpr int kSceneDesignHeight = 720;

// The fill is needed because a new QImage holds uninitialised pixels. Whatever a picture does not
// paint afterwards stays transparent.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Render hints belong to one painter, so each new painter has to pass through here to get smooth
// edges. panelFrame leaves this out and paints whole pixels.
void begin(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QPen ink(double width)
{
    return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The size is set in pixels, not points, so the text does not depend on the screen's resolution
// setting. If the family is not installed, Qt picks a substitute, and the width of the text can
// change with it.
QFont font(const QString &family, int pixelSize, int weight = QFont::Normal)
{
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// --- Characters ---------------------------------------------------------------------------

struct Palette
{
    // paletteFor fills these by position, so a change of their order must be made in its return
    // lists too.
    QColor hair, cloth, clothShade, accent, trim;
};

// Picks the colours by role. The look's sex changes only the hair, and only for the warrior, the
// mage and the artisan; the guide has one hair colour for both. The mage does not use the shared
// hair colour but has a pair of its own.
Palette paletteFor(const CharacterLook &look)
{
    const QColor hair = look.female ? QColor(0x8a, 0x4b, 0x2a) : QColor(0x3d, 0x2b, 0x22);
    switch (look.role) {
    case Role::Warrior:
        return {hair, QColor(0x4f, 0x6f, 0x9c), QColor(0x3a, 0x54, 0x7a), QColor(0xb8, 0xbf, 0xc8),
                QColor(0x8b, 0x5a, 0x2b)};
    case Role::Mage:
        return {look.female ? QColor(0x2e, 0x3a, 0x6e) : QColor(0x5a, 0x4a, 0x40),
                QColor(0x6e, 0x4a, 0x9a), QColor(0x52, 0x36, 0x78), QColor(0xe9, 0xc4, 0x6a),
                QColor(0x3a, 0x2a, 0x5a)};
    case Role::Artisan:
        return {hair, QColor(0xc9, 0xa6, 0x74), QColor(0xa8, 0x85, 0x57), QColor(0x5d, 0x8a, 0x4e),
                QColor(0x6b, 0x4a, 0x2e)};
    case Role::Guide:
        return {QColor(0xb8, 0x62, 0x30), QColor(0x2f, 0x7f, 0x86), QColor(0x22, 0x60, 0x66),
                QColor(0xf3, 0xe4, 0xc0), QColor(0x7a, 0x4e, 0x2c)};
    }
    // Reached only by a value outside the cases above, and then the colours are default QColors,
    // which are invalid. Leaving out a default case lets a compiler warn when a new role is not
    // handled.
    return {};
}

// Draws the head and its headwear around the given centre. Each length is a fraction of the
// radius, line widths included, so the same code serves the full figure (radius 62) and the face
// icon (radius 72). The painter's pen and brush are left changed, so the caller must set its own
// afterwards.
void drawFace(QPainter &p, const QPointF &centre, double radius, const CharacterLook &look,
              const Palette &colours)
{
    // Hair behind the head (long for the female looks).
    p.setPen(ink(radius * 0.06));
    p.setBrush(colours.hair);
    if (look.female) {
        QPainterPath back;
        // The long hair reaches 1.35 radii below the centre, past the chin at 1.02, so it still
        // shows once the head is painted over it.
        back.addRoundedRect(QRectF(centre.x() - radius * 1.08, centre.y() - radius * 0.9,
                                   radius * 2.16, radius * 2.25),
                            radius * 0.7, radius * 0.7);
        p.drawPath(back);
    }
    // Head.
    p.setBrush(kSkin);
    p.drawEllipse(centre, radius, radius * 1.02);
    // Fringe.
    p.setBrush(colours.hair);
    QPainterPath fringe;
    // The outline starts at the left temple, arches over the top of the head to the right temple
    // and comes back in zigzag points, which form the strands. With radius 62 and centre (160,
    // 140) it starts at about (96.8, 143.1).
    fringe.moveTo(centre.x() - radius * 1.02, centre.y() + radius * 0.05);
    fringe.cubicTo(centre.x() - radius * 1.1, centre.y() - radius * 1.3, centre.x() + radius * 1.1,
                   centre.y() - radius * 1.3, centre.x() + radius * 1.02,
                   centre.y() + radius * 0.05);
    fringe.lineTo(centre.x() + radius * 0.7, centre.y() - radius * 0.35);
    fringe.lineTo(centre.x() + radius * 0.35, centre.y() - radius * 0.15);
    fringe.lineTo(centre.x() + radius * 0.1, centre.y() - radius * 0.42);
    fringe.lineTo(centre.x() - radius * 0.25, centre.y() - radius * 0.12);
    fringe.lineTo(centre.x() - radius * 0.6, centre.y() - radius * 0.38);
    fringe.closeSubpath();
    p.drawPath(fringe);
    // Eyes with a highlight.
    p.setPen(Qt::NoPen);
    for (int side : {-1, 1}) {
        // The side mirrors the eye around the face: with radius 62 the eyes lie 23.56 units left
        // and right of the centre and 11.16 below it.
        const QPointF eye(centre.x() + side * radius * 0.38, centre.y() + radius * 0.18);
        p.setBrush(kInk);
        p.drawEllipse(eye, radius * 0.13, radius * 0.19);
        p.setBrush(Qt::white);
        // This offset is not multiplied by the side, so both highlights sit to the right in their
        // eyes, as if lit by one lamp. The blush below does use the side and moves outwards on
        // both cheeks.
        p.drawEllipse(eye + QPointF(radius * 0.04, -radius * 0.07), radius * 0.05, radius * 0.05);
        p.setBrush(QColor(0xf2, 0x9b, 0x9b, 120));
        p.drawEllipse(eye + QPointF(side * radius * 0.1, radius * 0.3), radius * 0.16,
                      radius * 0.08);
    }
    // Mouth.
    p.setPen(ink(radius * 0.05));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. Starting
    // at 200 degrees and going on for 140 runs along the bottom of the ellipse to 340, which makes
    // a smile.
    p.drawArc(
        QRectF(centre.x() - radius * 0.14, centre.y() + radius * 0.38, radius * 0.28, radius * 0.2),
        200 * 16, 140 * 16);
    // The mage's hat.
    if (look.role == Role::Mage) {
        p.setPen(ink(radius * 0.06));
        p.setBrush(colours.cloth);
        QPainterPath hat;
        // The first curve is the brim, from left to right; the next two climb to the bent point,
        // 2.3 radii above the centre, and come back down on the left. closeSubpath joins that end
        // to the brim.
        hat.moveTo(centre.x() - radius * 1.35, centre.y() - radius * 0.55);
        hat.quadTo(centre.x(), centre.y() - radius * 0.85, centre.x() + radius * 1.35,
                   centre.y() - radius * 0.55);
        hat.quadTo(centre.x() + radius * 0.6, centre.y() - radius * 1.2, centre.x() + radius * 0.9,
                   centre.y() - radius * 2.3);
        hat.quadTo(centre.x() - radius * 0.4, centre.y() - radius * 1.6, centre.x() - radius * 0.7,
                   centre.y() - radius * 0.75);
        hat.closeSubpath();
        p.drawPath(hat);
        p.setBrush(colours.accent);
        p.drawEllipse(QPointF(centre.x() + radius * 0.1, centre.y() - radius * 0.95), radius * 0.14,
                      radius * 0.14);
    }
    // The artisan's headband.
    if (look.role == Role::Artisan) {
        p.setPen(ink(radius * 0.05));
        p.setBrush(colours.accent);
        p.drawRoundedRect(QRectF(centre.x() - radius * 0.98, centre.y() - radius * 0.55,
                                 radius * 1.96, radius * 0.22),
                          radius * 0.1, radius * 0.1);
    }
    // The guide's cap, tilted, with a feather.
    if (look.role == Role::Guide) {
        p.setPen(ink(radius * 0.06));
        p.setBrush(QColor(0xe0, 0x6a, 0x4a));
        QPainterPath feather;
        // The feather comes before the cap, so the cap hides the end where it is stuck in.
        feather.moveTo(centre.x() + radius * 0.45, centre.y() - radius * 0.95);
        feather.quadTo(centre.x() + radius * 1.35, centre.y() - radius * 1.75,
                       centre.x() + radius * 1.3, centre.y() - radius * 1.05);
        feather.quadTo(centre.x() + radius * 1.0, centre.y() - radius * 0.9,
                       centre.x() + radius * 0.45, centre.y() - radius * 0.95);
        p.drawPath(feather);
        p.setBrush(colours.cloth);
        QPainterPath cap;
        cap.moveTo(centre.x() - radius * 1.05, centre.y() - radius * 0.5);
        cap.cubicTo(centre.x() - radius * 1.0, centre.y() - radius * 1.45,
                    centre.x() + radius * 1.0, centre.y() - radius * 1.5,
                    centre.x() + radius * 1.12, centre.y() - radius * 0.7);
        // This curve ends exactly where the cap began, so the outline is closed without
        // closeSubpath. Its right end is higher than its left by 0.2 radii, which gives the tilt.
        cap.quadTo(centre.x(), centre.y() - radius * 0.78, centre.x() - radius * 1.05,
                   centre.y() - radius * 0.5);
        p.drawPath(cap);
        p.setBrush(colours.accent);
        p.drawRoundedRect(QRectF(centre.x() - radius * 1.02, centre.y() - radius * 0.78,
                                 radius * 2.1, radius * 0.2),
                          radius * 0.1, radius * 0.1);
        p.setBrush(QColor(0xe9, 0xc4, 0x6a));
        p.drawEllipse(QPointF(centre.x() + radius * 0.5, centre.y() - radius * 0.92), radius * 0.12,
                      radius * 0.12);
    }
}

// Draws what the role carries, placed around the point where the hand grips it. Offsets upwards
// are negative, since y grows downwards. The scale multiplies the sizes and the line width but not
// the hand's position, which the caller gives in its own units. The hand itself is not drawn here
// and must be painted afterwards to close over the grip.
void drawWeapon(QPainter &p, Role role, const QPointF &hand, double scale, const Palette &colours)
{
    p.setPen(ink(3 * scale));
    switch (role) {
    case Role::Warrior: {
        // Sword held point up.
        p.setBrush(QColor(0xdf, 0xe4, 0xea));
        QPainterPath blade;
        // The blade begins 14 units above the hand and ends in a point at 172. For a hand at y 318
        // and scale 1 the point is at y 146.
        blade.moveTo(hand + QPointF(-7 * scale, -14 * scale));
        blade.lineTo(hand + QPointF(-7 * scale, -150 * scale));
        blade.lineTo(hand + QPointF(0, -172 * scale));
        blade.lineTo(hand + QPointF(7 * scale, -150 * scale));
        blade.lineTo(hand + QPointF(7 * scale, -14 * scale));
        blade.closeSubpath();
        p.drawPath(blade);
        p.setBrush(colours.trim);
        p.drawRoundedRect(
            QRectF(hand.x() - 24 * scale, hand.y() - 18 * scale, 48 * scale, 10 * scale), 4 * scale,
            4 * scale);
        p.drawRoundedRect(
            QRectF(hand.x() - 5 * scale, hand.y() - 8 * scale, 10 * scale, 26 * scale), 3 * scale,
            3 * scale);
        break;
    }
    case Role::Mage: {
        p.setBrush(QColor(0x8b, 0x5e, 0x3c));
        // The staff runs from 170 units above the hand to 80 below it, so the hand holds it about
        // two thirds of the way down.
        p.drawRoundedRect(
            QRectF(hand.x() - 5 * scale, hand.y() - 170 * scale, 10 * scale, 250 * scale),
            5 * scale, 5 * scale);
        // The gradient has the same radius as the circle it fills and ends at alpha 0, so the glow
        // fades out with no visible rim.
        QRadialGradient glow(hand + QPointF(0, -182 * scale), 30 * scale);
        glow.setColorAt(0, QColor(0xc8, 0xf0, 0xff));
        glow.setColorAt(0.5, QColor(0x6c, 0xc0, 0xf0));
        glow.setColorAt(1, QColor(0x6c, 0xc0, 0xf0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(hand + QPointF(0, -182 * scale), 30 * scale, 30 * scale);
        // The glow was drawn without an outline; the orb needs the ink pen back.
        p.setPen(ink(3 * scale));
        p.setBrush(QColor(0x6c, 0xc0, 0xf0));
        p.drawEllipse(hand + QPointF(0, -182 * scale), 13 * scale, 13 * scale);
        break;
    }
    case Role::Artisan: {
        p.setBrush(QColor(0x8b, 0x5e, 0x3c));
        p.drawRoundedRect(
            QRectF(hand.x() - 5 * scale, hand.y() - 80 * scale, 10 * scale, 100 * scale), 4 * scale,
            4 * scale);
        p.setBrush(QColor(0x9a, 0xa2, 0xab));
        // The hammer head ends 74 units above the hand and the handle starts at 80, so the head
        // covers the top 6 units of the handle and leaves no gap.
        p.drawRoundedRect(
            QRectF(hand.x() - 26 * scale, hand.y() - 104 * scale, 52 * scale, 30 * scale),
            5 * scale, 5 * scale);
        break;
    }
    case Role::Guide: {
        // A rolled map, held upright, tied with a ribbon.
        const QColor parchment(0xf0, 0xe2, 0xb8);
        p.setBrush(parchment);
        p.drawRoundedRect(
            QRectF(hand.x() - 12 * scale, hand.y() - 96 * scale, 24 * scale, 120 * scale),
            8 * scale, 8 * scale);
        p.setBrush(parchment.darker(112));
        // The darker flat ellipse near the top suggests the open end of the roll.
        p.drawEllipse(QPointF(hand.x(), hand.y() - 90 * scale), 10 * scale, 5 * scale);
        p.setBrush(QColor(0xc0, 0x3a, 0x3a));
        p.drawRoundedRect(
            QRectF(hand.x() - 14 * scale, hand.y() - 48 * scale, 28 * scale, 9 * scale), 3 * scale,
            3 * scale);
        break;
    }
    }
}

}  // namespace

// Draws a standing figure from back to front: shadow, legs, body, belt, shoulders, arms, weapon,
// hands, neck and head. The role decides the clothes and the weapon through branches here and in
// paletteFor, drawFace and drawWeapon, so a new role has to be looked at in each of them. Moving a
// step changes what covers what.
QImage characterImage(const CharacterLook &look)
{
    const int width = 320;
    const int height = 480;
    QImage image = canvas(int(width * kFigureScale), int(height * kFigureScale));
    QPainter p(&image);
    begin(p);
    // From here on coordinates are design units in a box of 320 by 480, whatever the saved size
    // is.
    p.scale(kFigureScale, kFigureScale);
    const Palette colours = paletteFor(look);
    const double cx = width / 2.0;

    // Shadow on the ground.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    // The shadow covers y 450 to 474 and the boots end at 456, so the figure stands in the middle
    // of it.
    p.drawEllipse(QPointF(cx, 462), 80, 12);

    // Legs and boots.
    p.setPen(ink(3));
    for (int side : {-1, 1}) {
        p.setBrush(colours.clothShade.darker(130));
        // The legs are centred 26 units from the middle, at x 134 and 186. The boots below are
        // wider and pushed 4 units further out, to x 130 and 190, so the feet point slightly
        // apart.
        p.drawRoundedRect(QRectF(cx + side * 26 - 14, 360, 28, 90), 10, 10);
        p.setBrush(QColor(0x5a, 0x3b, 0x26));
        p.drawRoundedRect(QRectF(cx + side * 26 - 18 + side * 4, 432, 36, 24), 10, 10);
    }

    // Body: a tunic, a long robe for the mage, an apron for the artisan.
    QPainterPath body;
    // The robe's hem at 452 leaves only the last 4 units of the boots visible. The shorter hem at
    // 392 shows the legs, which start at 360 under the cloth.
    const double hem = look.role == Role::Mage ? 452 : 392;
    body.moveTo(cx - 48, 210);
    // The mage's hem is 10 units wider on each side, from x 72 to 248. The right side below
    // repeats the same curve from bottom to top, so its control points come in reverse order;
    // change both sides together to keep the body even.
    body.cubicTo(cx - 62, 260, cx - 70, 330, cx - 78 - (look.role == Role::Mage ? 10 : 0), hem);
    body.lineTo(cx + 78 + (look.role == Role::Mage ? 10 : 0), hem);
    body.cubicTo(cx + 70, 330, cx + 62, 260, cx + 48, 210);
    body.closeSubpath();
    // Both ends have the same y, so the colour changes only from left to right: light cloth on the
    // left, shade on the right.
    QLinearGradient clothShade(cx - 70, 0, cx + 70, 0);
    clothShade.setColorAt(0, colours.cloth);
    clothShade.setColorAt(1, colours.clothShade);
    p.setBrush(clothShade);
    p.drawPath(body);
    if (look.female && look.role != Role::Mage) {
        // A skirt flare.
        QPainterPath skirt;
        // The skirt begins inside the tunic at 330 and hangs below it: its hem is at 404 on the
        // sides and 412 in the middle, which covers the tunic's own hem at 392.
        skirt.moveTo(cx - 66, 330);
        skirt.lineTo(cx - 92, 404);
        skirt.quadTo(cx, 420, cx + 92, 404);
        skirt.lineTo(cx + 66, 330);
        skirt.closeSubpath();
        p.setBrush(colours.clothShade);
        p.drawPath(skirt);
    }
    if (look.role == Role::Artisan) {
        p.setBrush(colours.accent);
        // The apron is drawn before the belt, so the belt ties over it. The belt ends at 308 and
        // also covers the top 8 units of the pocket, which starts at 300.
        p.drawRoundedRect(QRectF(cx - 42, 250, 84, 130), 12, 12);
        p.setBrush(colours.accent.darker(120));
        p.drawRoundedRect(QRectF(cx - 22, 300, 44, 30), 6, 6);
    }
    // Belt.
    p.setBrush(colours.trim);
    p.drawRoundedRect(QRectF(cx - 60, 292, 120, 16), 6, 6);
    p.setBrush(QColor(0xe9, 0xc4, 0x6a));
    p.drawRoundedRect(QRectF(cx - 10, 290, 20, 20), 4, 4);
    if (look.role == Role::Guide) {
        // A satchel on a strap across the chest, hanging at the left hip.
        p.setBrush(colours.trim);
        QPainterPath strap;
        // The strap is a thin four-cornered shape from the shoulder at the picture's right to the
        // bag at its left. Its lower end lies below the bag's top edge at 312, so the bag drawn
        // next hides it.
        strap.moveTo(cx + 34, 208);
        strap.lineTo(cx + 46, 214);
        strap.lineTo(cx - 54, 330);
        strap.lineTo(cx - 64, 322);
        strap.closeSubpath();
        p.drawPath(strap);
        p.drawRoundedRect(QRectF(cx - 96, 312, 56, 48), 10, 10);
        p.setBrush(colours.trim.lighter(125));
        // The lighter strip over the upper 20 of the bag's 48 units is its flap, and the small
        // gold circle below is the clasp.
        p.drawRoundedRect(QRectF(cx - 96, 312, 56, 20), 8, 8);
        p.setBrush(QColor(0xe9, 0xc4, 0x6a));
        p.drawEllipse(QPointF(cx - 68, 334), 5, 5);
    }
    // Shoulders: pauldrons for the warrior, a collar otherwise.
    if (look.role == Role::Warrior) {
        p.setBrush(colours.accent);
        for (int side : {-1, 1})
            p.drawEllipse(QPointF(cx + side * 52, 222), 26, 20);
    } else {
        p.setBrush(colours.accent);
        QPainterPath collar;
        // Two curves between the same end points make a crescent: in the middle the outer one dips
        // to y 228 and the inner one to 216, so the collar is 12 units deep there.
        collar.moveTo(cx - 40, 206);
        collar.quadTo(cx, 250, cx + 40, 206);
        collar.quadTo(cx, 226, cx - 40, 206);
        p.drawPath(collar);
    }
    // Arms.
    for (int side : {-1, 1}) {
        p.setBrush(colours.clothShade);
        QPainterPath arm;
        // One arm is written once and mirrored by the side. It ends at about y 313 between 64 and
        // 84 units from the middle, where the hand, centred at 76 and 318, covers the open cuff.
        arm.moveTo(cx + side * 50, 214);
        arm.quadTo(cx + side * 86, 262, cx + side * 84, 312);
        arm.lineTo(cx + side * 64, 314);
        arm.quadTo(cx + side * 66, 270, cx + side * 40, 240);
        arm.closeSubpath();
        p.drawPath(arm);
    }
    // Weapon in the right hand, then the hands over it.
    drawWeapon(p, look.role, QPointF(cx + 76, 318), 1.0, colours);
    // drawWeapon leaves its own pen and brush behind, so both are set again before the hands.
    p.setPen(ink(3));
    p.setBrush(kSkin);
    for (int side : {-1, 1})
        p.drawEllipse(QPointF(cx + side * 76, 318), 13, 13);
    // Neck and head.
    p.setBrush(kSkinShade);
    // The neck ends at 216, where the collar's inner edge lies in the middle. The head comes next
    // and covers the neck's upper part, since the chin reaches about y 203.
    p.drawRoundedRect(QRectF(cx - 14, 186, 28, 30), 8, 8);
    drawFace(p, QPointF(cx, 140), 62, look, colours);
    return image;
}

// Draws a head-and-shoulders portrait straight in pixels, with no painter scale. It shares
// paletteFor and drawFace with characterImage, so both pictures of a look keep the same colours
// and features. The shoulders and collar are drawn separately here, at sizes that suit the larger
// head.
QImage characterFaceIcon(const CharacterLook &look)
{
    const int size = 256;
    QImage image = canvas(size, size);
    QPainter p(&image);
    begin(p);
    const Palette colours = paletteFor(look);
    const double cx = size / 2.0;
    // Shoulders.
    p.setPen(ink(4));
    p.setBrush(colours.cloth);
    // The shape goes down to y 320, past the picture's bottom edge at 256. The cut hides its lower
    // corners and makes the body seem to continue.
    p.drawRoundedRect(QRectF(cx - 100, 200, 200, 120), 60, 60);
    p.setBrush(look.role == Role::Warrior ? colours.accent : colours.accent);
    if (look.role == Role::Warrior) {
        for (int side : {-1, 1})
            p.drawEllipse(QPointF(cx + side * 86, 224), 30, 24);
    } else {
        QPainterPath collar;
        collar.moveTo(cx - 56, 204);
        collar.quadTo(cx, 262, cx + 56, 204);
        collar.quadTo(cx, 230, cx - 56, 204);
        p.drawPath(collar);
    }
    p.setBrush(kSkinShade);
    p.drawRoundedRect(QRectF(cx - 18, 176, 36, 34), 10, 10);
    // The mage's head sits 12 pixels lower, so more of the tall hat is inside the picture.
    drawFace(p, QPointF(cx, look.role == Role::Mage ? 128 : 116), 72, look, colours);
    return image;
}

// Draws the slime in the figures' design box of 320 by 480, then shrinks and moves it with an
// extra transform. The body and face below are therefore written at full size, and their final
// place depends on the calls that set up the painter.
QImage slimeImage()
{
    const int width = 320;
    const int height = 480;
    QImage image = canvas(int(width * kMonsterScale), int(height * kMonsterScale));
    QPainter p(&image);
    begin(p);
    p.scale(kMonsterScale, kMonsterScale);
    const double cx = width / 2.0;
    const double ground = 456;
    // The battle scene lays a monster's picture out with its lower part behind the battle
    // windows: the slime sits in the upper part of its picture, its shadow at
    // kMonsterGroundLine, and the rest stays transparent.
    constexpr double kMonsterGroundLine = 200;
    constexpr double kSlimeSize = 0.72;
    // Qt applies the last transform to the coordinates first: y 476, the lower edge of the shadow,
    // moves to 0, is shrunk, and lands on the ground line. A design height y ends up at 200 + 0.72
    // * (y - 476), so the top of the body at 214 comes to about 11.4. The final scale of 1.875
    // puts the ground line at pixel 375.
    p.translate(cx, kMonsterGroundLine);
    p.scale(kSlimeSize, kSlimeSize);
    p.translate(-cx, -476);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 45));
    p.drawEllipse(QPointF(cx, 462), 112, 14);

    // The body: a soft drop with a pointed top, wider at the ground.
    QPainterPath body;
    // The outline runs clockwise from the tip: down the right side, along a flat base 144 units
    // wide, and up the left side with the same numbers mirrored.
    body.moveTo(cx, 214);
    body.cubicTo(cx + 26, 254, cx + 80, 270, cx + 110, 330);
    body.cubicTo(cx + 136, 384, cx + 128, ground, cx + 72, ground);
    body.lineTo(cx - 72, ground);
    body.cubicTo(cx - 128, ground, cx - 136, 384, cx - 110, 330);
    body.cubicTo(cx - 80, 270, cx - 26, 254, cx, 214);
    body.closeSubpath();
    // The centre of the gradient is left of the middle and above the eyes, so the light falls from
    // the upper left like the shine.
    QRadialGradient jelly(QPointF(cx - 34, 320), 170);
    jelly.setColorAt(0, QColor(0xb8, 0xf0, 0x8a));
    jelly.setColorAt(0.55, QColor(0x6c, 0xc8, 0x4e));
    jelly.setColorAt(1, QColor(0x3c, 0x8e, 0x34));
    p.setPen(ink(4));
    p.setBrush(jelly);
    p.drawPath(body);

    // Shine on the upper left.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    // Without save and restore the shift and the turn would also move the small spot, the eyes and
    // the mouth. A negative angle turns anticlockwise, which raises the right end of the shine.
    p.save();
    p.translate(cx - 62, 318);
    p.rotate(-35);
    p.drawEllipse(QPointF(0, 0), 26, 12);
    p.restore();
    p.drawEllipse(QPointF(cx - 30, 276), 8, 8);

    // Eyes with highlights, cheeks and a wide smile.
    for (int side : {-1, 1}) {
        const QPointF eye(cx + side * 38, 366);
        p.setBrush(kInk);
        p.drawEllipse(eye, 11, 17);
        p.setBrush(Qt::white);
        // The highlight keeps the same offset in both eyes, while the cheek's offset is mirrored
        // by the side.
        p.drawEllipse(eye + QPointF(3, -7), 4.5, 4.5);
        p.setBrush(QColor(0xff, 0x9a, 0xb4, 180));
        p.drawEllipse(eye + QPointF(side * 20, 22), 15, 7);
    }
    p.setPen(ink(4));
    p.setBrush(QColor(0x9a, 0x3a, 0x3a));
    QPainterPath mouth;
    mouth.moveTo(cx - 18, 392);
    mouth.quadTo(cx, 414, cx + 18, 392);
    // Closing the path draws a straight upper lip over the curve, so the mouth looks open.
    mouth.closeSubpath();
    p.drawPath(mouth);
    return image;
}

// --- Icons ----------------------------------------------------------------------------------

QImage coin(bool gold)
{
    // The gold and silver coins share one drawing and differ only in two colours: the face, which
    // also gives the lighter shine, and the edge, which draws both rings and the star.
    QImage image = canvas(64, 64);
    QPainter p(&image);
    begin(p);
    const QColor face = gold ? QColor(0xf2, 0xc2, 0x3a) : QColor(0xcf, 0xd6, 0xdd);
    const QColor edge = gold ? QColor(0xa8, 0x72, 0x12) : QColor(0x7d, 0x87, 0x91);
    QRadialGradient shine(QPointF(24, 22), 40);
    shine.setColorAt(0, face.lighter(130));
    shine.setColorAt(1, face);
    p.setPen(QPen(edge, 3));
    p.setBrush(shine);
    p.drawEllipse(QPointF(32, 32), 28, 28);
    p.setPen(QPen(edge, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 20, 20);
    // A star in the middle.
    QPainterPath star;
    // Ten points 36 degrees apart, on radius 11 and 5 in turn, make a star with five tips. The
    // first angle is -90 degrees, so point 0 is the top tip at (32, 21); point 1 is an inner
    // corner at about (34.9, 28).
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 == 0 ? 11 : 5;
        const QPointF point(32 + r * std::cos(angle), 32 + r * std::sin(angle));
        // The first point must start the path; a line to it would begin at the path's default
        // origin in the picture's corner.
        i == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(edge);
    p.drawPath(star);
    return image;
}

// Draws a round badge with a text glyph in the middle. The font size is fixed at 58 pixels and the
// text is not shrunk to fit, so the glyph has to be short, in practice one character.
QImage badgeIcon(const QString &glyph, const QColor &colour)
{
    const int size = 128;
    QImage image = canvas(size, size);
    QPainter p(&image);
    begin(p);
    QRadialGradient fill(QPointF(48, 40), 90);
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour.darker(115));
    p.setPen(QPen(QColor(0xc9, 0x9a, 0x3c), 7));
    p.setBrush(fill);
    // The ring's line is centred on the circle: radius 56 and half of width 7 reach 59.5 pixels,
    // which stays inside the 64 available.
    p.drawEllipse(QPointF(64, 64), 56, 56);
    p.setPen(QPen(QColor(0xff, 0xf1, 0xc8, 110), 3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(64, 64), 47, 47);
    p.setFont(font(u"Noto Serif CJK JP"_s, 58, QFont::Bold));
    p.setPen(QColor(0, 0, 0, 90));
    // The same text is drawn twice, first in translucent black 3 pixels to the right and 3 down,
    // so it looks like a shadow behind the light copy.
    p.drawText(QRectF(3, 5, size, size), Qt::AlignCenter, glyph);
    p.setPen(QColor(0xff, 0xf8, 0xe7));
    p.drawText(QRectF(0, 2, size, size), Qt::AlignCenter, glyph);
    return image;
}

// Draws one of the fixed symbols on a transparent square of 128 pixels. The ink pen set before the
// switch is the outline that the cases start with, and a case that needs another pen sets it
// itself. A kind with no case would come back as an empty picture.
QImage pictogram(Pictogram kind)
{
    const int size = 128;
    QImage image = canvas(size, size);
    QPainter p(&image);
    begin(p);
    const QPen outline = ink(5);
    p.setPen(outline);
    switch (kind) {
    // The two buttons share the disc and the white pen and differ in the disc's colour and in the
    // sign on it.
    case Pictogram::Close:
    case Pictogram::Cancel: {
        const QColor fill =
            kind == Pictogram::Close ? QColor(0xb3, 0x4a, 0x3c) : QColor(0x6b, 0x6f, 0x78);
        p.setBrush(fill);
        p.drawEllipse(QPointF(64, 64), 54, 54);
        p.setPen(QPen(Qt::white, 14, Qt::SolidLine, Qt::RoundCap));
        if (kind == Pictogram::Close) {
            p.drawLine(QPointF(42, 42), QPointF(86, 86));
            p.drawLine(QPointF(86, 42), QPointF(42, 86));
        } else {
            // A return arrow.
            QPainterPath back;
            back.moveTo(84, 84);
            back.lineTo(84, 62);
            back.quadTo(84, 48, 70, 48);
            back.lineTo(44, 48);
            // The arrow's stem is an open path, and QPainter would fill the area inside its bend
            // with the disc's colour brush; it must be drawn as a line only. The two strokes below
            // meet at its end, (44, 48), and form the head.
            p.setBrush(Qt::NoBrush);
            p.drawPath(back);
            p.drawLine(QPointF(44, 48), QPointF(58, 34));
            p.drawLine(QPointF(44, 48), QPointF(58, 62));
        }
        break;
    }
    case Pictogram::Refresh: {
        p.setBrush(QColor(0x3f, 0x7f, 0x6a));
        p.drawEllipse(QPointF(64, 64), 54, 54);
        p.setPen(QPen(Qt::white, 11, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 60 degrees and runs anticlockwise for 270, which leaves a gap of 90
        // degrees on the right. Its start, at about (78, 40), lies under the triangle drawn next,
        // so the arrow head covers the end of the line.
        p.drawArc(QRectF(36, 36, 56, 56), 60 * 16, 270 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPolygonF head({QPointF(78, 24), QPointF(98, 46), QPointF(70, 50)});
        p.drawPolygon(head);
        break;
    }
    case Pictogram::Delete: {
        p.setBrush(QColor(0x9a, 0xa2, 0xab));
        // Bin, lid and handle overlap by 2 pixels each, as the bin starts at y 40, the lid spans
        // 28 to 42 and the handle ends at 30. The outlines therefore join without gaps.
        p.drawRoundedRect(QRectF(36, 40, 56, 70), 8, 8);
        p.drawRoundedRect(QRectF(28, 28, 72, 14), 5, 5);
        p.drawRoundedRect(QRectF(52, 18, 24, 12), 4, 4);
        for (int x : {50, 64, 78})
            p.drawLine(QPointF(x, 54), QPointF(x, 96));
        break;
    }
    case Pictogram::Ammunition: {
        p.setBrush(QColor(0xb0, 0x84, 0x52));
        // The three arrows start at x 40, 62 and 84 and lean 16 pixels to the right. Each shaft is
        // a line in the outline pen, and its tip is drawn afterwards to cover the upper end.
        for (int i = 0; i < 3; ++i) {
            const double x = 40 + i * 22;
            p.drawLine(QPointF(x, 108), QPointF(x + 16, 30));
            QPolygonF tip({QPointF(x + 16, 18), QPointF(x + 7, 38), QPointF(x + 25, 40)});
            p.setBrush(QColor(0xc8, 0xcf, 0xd6));
            p.drawPolygon(tip);
        }
        break;
    }
    case Pictogram::Armor: {
        p.setBrush(QColor(0x7d, 0x8e, 0xa6));
        QPainterPath plate;
        // The outline goes clockwise from the left shoulder. The curve between (52, 22) and (76,
        // 22) is the neck opening, and the steps at y 56 and 60 form the short sleeves.
        plate.moveTo(34, 28);
        plate.lineTo(52, 22);
        plate.quadTo(64, 34, 76, 22);
        plate.lineTo(94, 28);
        plate.lineTo(104, 56);
        plate.lineTo(90, 60);
        plate.lineTo(88, 108);
        plate.lineTo(40, 108);
        plate.lineTo(38, 60);
        plate.lineTo(24, 56);
        plate.closeSubpath();
        p.drawPath(plate);
        p.drawLine(QPointF(64, 40), QPointF(64, 104));
        break;
    }
    case Pictogram::ArtisanTool: {
        p.setBrush(QColor(0x8b, 0x5e, 0x3c));
        p.save();
        // Moving the origin to the middle lets the hammer be described upright around (0, 0) and
        // then turned as one piece. The head comes after the handle and covers its top 4 pixels.
        p.translate(64, 64);
        p.rotate(-35);
        p.drawRoundedRect(QRectF(-6, -20, 12, 70), 5, 5);
        p.setBrush(QColor(0x9a, 0xa2, 0xab));
        p.drawRoundedRect(QRectF(-32, -44, 64, 28), 6, 6);
        p.restore();
        break;
    }
    case Pictogram::Book: {
        p.setBrush(QColor(0x8a, 0x3b, 0x32));
        p.drawRoundedRect(QRectF(30, 22, 70, 86), 8, 8);
        p.setBrush(QColor(0xf4, 0xe8, 0xcc));
        // The light strip near the bottom edge stands for the pages; it is drawn before the pen
        // turns gold for the lines on the cover.
        p.drawRect(QRectF(40, 96, 56, 8));
        p.setPen(QPen(QColor(0xe9, 0xc4, 0x6a), 4));
        p.drawLine(QPointF(48, 44), QPointF(84, 44));
        p.drawLine(QPointF(48, 58), QPointF(76, 58));
        break;
    }
    case Pictogram::Item: {
        p.setBrush(QColor(0xb0, 0x84, 0x52));
        QPainterPath bag;
        bag.moveTo(48, 40);
        bag.cubicTo(14, 70, 24, 112, 64, 112);
        bag.cubicTo(104, 112, 114, 70, 80, 40);
        bag.closeSubpath();
        p.drawPath(bag);
        p.setBrush(QColor(0x8b, 0x5e, 0x3c));
        // The band reaches y 42 and covers the straight edge that closes the bag at 40, so the bag
        // looks tied.
        p.drawRoundedRect(QRectF(44, 28, 40, 14), 6, 6);
        break;
    }
    case Pictogram::Shield: {
        p.setBrush(QColor(0x4f, 0x6f, 0x9c));
        QPainterPath shield;
        // The right half runs down to the point at (64, 114) and the left half comes back up with
        // its x values mirrored around 64.
        shield.moveTo(64, 16);
        shield.lineTo(104, 30);
        shield.cubicTo(104, 76, 88, 100, 64, 114);
        shield.cubicTo(40, 100, 24, 76, 24, 30);
        shield.closeSubpath();
        p.drawPath(shield);
        p.setBrush(QColor(0xe9, 0xc4, 0x6a));
        p.drawEllipse(QPointF(64, 58), 14, 14);
        break;
    }
    case Pictogram::Weapon: {
        p.save();
        p.translate(64, 64);
        // The sword is described upright around the middle and turned 45 degrees clockwise. Its
        // point at (0, -56) ends up at about (103.6, 24.4), in the upper right corner.
        p.rotate(45);
        p.setBrush(QColor(0xdf, 0xe4, 0xea));
        QPainterPath blade;
        blade.moveTo(-7, 18);
        blade.lineTo(-7, -42);
        blade.lineTo(0, -56);
        blade.lineTo(7, -42);
        blade.lineTo(7, 18);
        blade.closeSubpath();
        p.drawPath(blade);
        p.setBrush(QColor(0x8b, 0x5a, 0x2b));
        p.drawRoundedRect(QRectF(-22, 16, 44, 10), 4, 4);
        p.drawRoundedRect(QRectF(-5, 24, 10, 26), 3, 3);
        p.restore();
        break;
    }
    case Pictogram::Bazaar: {
        p.setBrush(QColor(0xf4, 0xe8, 0xcc));
        p.drawRect(QRectF(28, 58, 72, 50));
        for (int i = 0; i < 4; ++i) {
            p.setBrush(i % 2 == 0 ? QColor(0xc0, 0x4a, 0x3c) : QColor(0xf4, 0xe8, 0xcc));
            QPainterPath stripe;
            // Each stripe is 22 pixels wide at the bottom and 17 at the top, so the awning narrows
            // upwards, from 20 to 108 below to 30 to 98 above. Neighbours share their slanted
            // edges because both steps equal the stripe's widths.
            stripe.moveTo(20 + i * 22, 58);
            stripe.lineTo(30 + i * 17, 26);
            stripe.lineTo(47 + i * 17, 26);
            stripe.lineTo(42 + i * 22, 58);
            stripe.closeSubpath();
            p.drawPath(stripe);
        }
        p.setBrush(QColor(0x8b, 0x5e, 0x3c));
        p.drawRect(QRectF(40, 80, 48, 28));
        break;
    }
    case Pictogram::Other: {
        p.setBrush(QColor(0xc0, 0x4a, 0x3c));
        QPainterPath pin;
        pin.moveTo(64, 114);
        pin.cubicTo(30, 72, 28, 58, 28, 50);
        // The arc's box has its centre at (64, 50) and radius 36, so its start at 180 degrees is
        // (28, 50), exactly where the curve before it ended. The negative sweep goes clockwise
        // over the top to (100, 50).
        pin.arcTo(QRectF(28, 14, 72, 72), 180, -180);
        pin.cubicTo(100, 58, 98, 72, 64, 114);
        pin.closeSubpath();
        p.drawPath(pin);
        p.setBrush(QColor(0xf4, 0xe8, 0xcc));
        p.drawEllipse(QPointF(64, 50), 14, 14);
        break;
    }
    }
    return image;
}

// --- Chat stamps ----------------------------------------------------------------------------

QImage chatStamp(const QString &label, const QColor &colour, Mood mood)
{
    // Draws a card with a round face and a label under it. The mood is read in three separate
    // steps, for the eyes, the mouth and the signs around the face, and their combination makes
    // the expression: Tired gets flat eyes, a mouth turned down and a blue drop. A new mood must
    // be considered in each step.
    const int size = 160;
    QImage image = canvas(size, size);
    QPainter p(&image);
    begin(p);
    p.setPen(ink(4));
    p.setBrush(QColor(0xff, 0xfa, 0xef));
    p.drawRoundedRect(QRectF(6, 6, size - 12, size - 12), 26, 26);
    // A round face.
    const QPointF centre(80, 66);
    QRadialGradient fill(centre - QPointF(14, 16), 60);
    fill.setColorAt(0, colour.lighter(130));
    fill.setColorAt(1, colour);
    p.setBrush(fill);
    p.drawEllipse(centre, 44, 42);
    p.setBrush(kInk);
    p.setPen(ink(4));
    // These five moods have eyes drawn as lines: flat ones for Tired and Sleepy, arches for the
    // other three. Moods not named here or in the branch for small round eyes get the normal open
    // eyes.
    const bool closedEyes = mood == Mood::Happy || mood == Mood::Thankful || mood == Mood::Tired
                            || mood == Mood::Sleepy || mood == Mood::Celebrating;
    for (int side : {-1, 1}) {
        const QPointF eye(centre.x() + side * 16, centre.y() - 6);
        if (closedEyes) {
            p.setBrush(Qt::NoBrush);
            if (mood == Mood::Tired || mood == Mood::Sleepy)
                p.drawLine(eye - QPointF(7, 0), eye + QPointF(7, 0));
            else
                p.drawArc(QRectF(eye.x() - 8, eye.y() - 4, 16, 12), 20 * 16, 140 * 16);
        } else if (mood == Mood::Surprised || mood == Mood::Unlucky) {
            p.setBrush(kInk);
            p.drawEllipse(eye, 4, 6);
        } else {
            p.setBrush(kInk);
            p.drawEllipse(eye, 5, 7);
        }
    }
    p.setBrush(Qt::NoBrush);
    switch (mood) {
    case Mood::Surprised:
        p.setBrush(kInk);
        p.drawEllipse(QPointF(centre.x(), centre.y() + 18), 7, 9);
        break;
    case Mood::Sorry:
    case Mood::Unlucky:
    case Mood::Tired:
        // From 30 degrees for 120 the arc follows the top of its ellipse, so the corners of the
        // mouth point down.
        p.drawArc(QRectF(centre.x() - 12, centre.y() + 14, 24, 14), 30 * 16, 120 * 16);
        break;
    case Mood::Calm:
    case Mood::Sleepy:
        p.drawLine(QPointF(centre.x() - 8, centre.y() + 18),
                   QPointF(centre.x() + 8, centre.y() + 18));
        break;
    // Moods without a case of their own smile, and a newly added one would too.
    default:
        p.setBrush(QColor(0xc0, 0x4a, 0x3c));
        // A chord over the lower half closes with a straight line, which gives an open, laughing
        // mouth with a flat top.
        p.drawChord(QRectF(centre.x() - 14, centre.y() + 4, 28, 24), 180 * 16, 180 * 16);
        break;
    }
    // Small signs around the face.
    p.setPen(QPen(QColor(0xe0, 0x7a, 0x3a), 4, Qt::SolidLine, Qt::RoundCap));
    if (mood == Mood::Excited || mood == Mood::Cheering || mood == Mood::Celebrating
        || mood == Mood::Lucky) {
        for (int side : {-1, 1}) {
            // Two short strokes on each side point away from the face; the side mirrors them
            // around its centre at x 80.
            p.drawLine(QPointF(centre.x() + side * 54, 30), QPointF(centre.x() + side * 62, 20));
            p.drawLine(QPointF(centre.x() + side * 58, 44), QPointF(centre.x() + side * 70, 42));
        }
    }
    if (mood == Mood::Sorry || mood == Mood::Tired) {
        p.setPen(QPen(QColor(0x5a, 0x9a, 0xd6), 4));
        p.setBrush(QColor(0x9a, 0xcd, 0xf2));
        // The drop sits at the upper right of the face, partly outside its edge, 44 pixels from
        // the centre.
        p.drawEllipse(QPointF(centre.x() + 46, centre.y() - 22), 5, 8);
    }
    if (mood == Mood::Sleepy) {
        p.setPen(QColor(0x5a, 0x6a, 0x9a));
        p.setFont(font(u"Noto Sans CJK JP"_s, 22, QFont::Bold));
        p.drawText(QPointF(centre.x() + 40, 34), u"z"_s);
        p.drawText(QPointF(centre.x() + 52, 20), u"z"_s);
    }
    // The label.
    QFont labelFont = font(u"Klee One"_s, 26, QFont::DemiBold);
    QFontMetricsF metrics(labelFont);
    // A label wider than 136 pixels is made smaller one pixel at a time, from 26 down to 12. At 12
    // the loop stops even if the label is still too wide, so very long labels run past the margin.
    while (metrics.horizontalAdvance(label) > size - 24 && labelFont.pixelSize() > 12) {
        labelFont.setPixelSize(labelFont.pixelSize() - 1);
        // The metrics describe the font as it was when they were built, so without a new object
        // the loop would keep measuring the old size.
        metrics = QFontMetricsF(labelFont);
    }
    p.setFont(labelFont);
    const QRectF labelBox(10, 112, size - 20, 38);
    QPainterPath text;
    // addText takes the left end of the baseline, not a box. Half the label's width is subtracted
    // to centre it on x 80, and half the ascent is added to the box's middle at y 131 to bring the
    // letters down around it.
    text.addText(labelBox.center().x() - metrics.horizontalAdvance(label) / 2,
                 labelBox.center().y() + metrics.ascent() / 2 - 3, labelFont, label);
    // The white line is drawn first and the letters are filled over it, so only its outer 3 pixels
    // remain as a halo that separates the text from the card. Drawing the text as a path makes
    // this outline possible.
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.setBrush(colour.darker(170));
    p.drawPath(text);
    return image;
}

// Draws the small smiling face for the button. It is plain pixel drawing on a square of 96 and
// takes no mood; the mouth uses the same arc angles as the one in drawFace.
QImage chatStampButton()
{
    const int size = 96;
    QImage image = canvas(size, size);
    QPainter p(&image);
    begin(p);
    p.setPen(ink(4));
    p.setBrush(QColor(0xf6, 0xc8, 0x4c));
    p.drawEllipse(QPointF(48, 48), 40, 40);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(34, 40), 4, 6);
    p.drawEllipse(QPointF(62, 40), 4, 6);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(30, 44, 36, 24), 200 * 16, 140 * 16);
    return image;
}

// --- Scenes ---------------------------------------------------------------------------------

namespace {

// The meaning of a colour depends on the kind of scene. Outdoors far and near are two layers of
// land, on the coast and the reef far is the sea and ground the beach, and indoors and in the
// dungeon far and near alternate on the wall.
struct SceneColours
{
    QColor skyTop, skyBottom, far, near, ground;
};

SceneColours sceneColours(Biome biome)
{
    switch (biome) {
    case Biome::Village:
        return {QColor(0x8e, 0xc5, 0xf0), QColor(0xe4, 0xf2, 0xf7), QColor(0x9c, 0xc0, 0x8a),
                QColor(0x6e, 0x9e, 0x5a), QColor(0x8f, 0xb8, 0x64)};
    case Biome::Town:
        return {QColor(0x7f, 0xb6, 0xe8), QColor(0xf1, 0xe9, 0xd8), QColor(0xa8, 0xa0, 0x94),
                QColor(0x8a, 0x7a, 0x6a), QColor(0xc8, 0xb4, 0x8c)};
    case Biome::City:
        return {QColor(0x6a, 0x9f, 0xdc), QColor(0xf3, 0xe3, 0xc8), QColor(0xb8, 0xb4, 0xc4),
                QColor(0x7a, 0x72, 0x8a), QColor(0xb8, 0xa8, 0x90)};
    case Biome::Forest:
        return {QColor(0x9c, 0xd0, 0xe0), QColor(0xdc, 0xef, 0xd0), QColor(0x4e, 0x80, 0x52),
                QColor(0x2f, 0x5e, 0x3a), QColor(0x55, 0x7a, 0x3a)};
    case Biome::Highland:
        return {QColor(0x7c, 0xb0, 0xe6), QColor(0xe6, 0xf0, 0xf4), QColor(0x9a, 0xa6, 0xb8),
                QColor(0x6f, 0x8a, 0x6a), QColor(0x93, 0xa8, 0x6c)};
    case Biome::Ruins:
        return {QColor(0xc4, 0xa8, 0x8e), QColor(0xf0, 0xdc, 0xb8), QColor(0xa8, 0x98, 0x80),
                QColor(0x7e, 0x70, 0x60), QColor(0x9a, 0x8a, 0x6a)};
    case Biome::Dungeon:
        return {QColor(0x1c, 0x1a, 0x26), QColor(0x3a, 0x34, 0x44), QColor(0x3e, 0x3a, 0x48),
                QColor(0x2a, 0x26, 0x32), QColor(0x4a, 0x42, 0x4e)};
    case Biome::Wasteland:
        return {QColor(0xd8, 0xa8, 0x78), QColor(0xf4, 0xdc, 0xb0), QColor(0xb8, 0x84, 0x5a),
                QColor(0x96, 0x66, 0x44), QColor(0xc4, 0x98, 0x64)};
    case Biome::Plains:
        return {QColor(0x86, 0xc0, 0xf0), QColor(0xee, 0xf6, 0xf0), QColor(0xa8, 0xcc, 0x80),
                QColor(0x84, 0xb4, 0x5c), QColor(0xa6, 0xc8, 0x68)};
    case Biome::Coast:
        return {QColor(0x7c, 0xc4, 0xf0), QColor(0xe8, 0xf6, 0xfa), QColor(0x3c, 0x8c, 0xc0),
                QColor(0x2c, 0x74, 0xa8), QColor(0xe8, 0xd6, 0xa4)};
    case Biome::Reef:
        return {QColor(0x4c, 0xb8, 0xd8), QColor(0xc4, 0xf0, 0xf0), QColor(0x2a, 0x9c, 0xb4),
                QColor(0x1c, 0x84, 0x9c), QColor(0xf0, 0xa0, 0x8c)};
    case Biome::Interior:
        return {QColor(0x6b, 0x4a, 0x30), QColor(0x8b, 0x65, 0x42), QColor(0x7a, 0x56, 0x38),
                QColor(0x5a, 0x3e, 0x28), QColor(0x9a, 0x74, 0x4c)};
    }
    // Only a value without a case gets here, and it receives invalid default colours.
    return {};
}

// Draws a row of eight rounded hills, filled down to the bottom of the picture. The generator is
// the caller's, passed by reference, so these eight draws come from the same sequence as the rest
// of the scene.
void hills(QPainter &p, Random &random, int width, double base, double amplitude,
           const QColor &colour, int height)
{
    QPainterPath path;
    path.moveTo(0, height);
    path.lineTo(0, base);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        const double x = width * i / double(steps);
        const double y = base - random.between(0.2, 1.0) * amplitude;
        // Each hill ends at 0.1 of the amplitude above the base, and its control point lies
        // halfway across and higher up. A curve passes only halfway towards its control point: for
        // a draw of 1.0 that point is 1.3 amplitudes above the base, but the crest between two
        // such ends reaches 0.7.
        path.quadTo(x - width / (2.0 * steps), y - amplitude * 0.3, x, base - amplitude * 0.1);
    }
    path.lineTo(width, height);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path);
}

// The foot is the bottom middle of the trunk. For size 100 the trunk is 16 wide and 50 high, and
// the crown is centred 80 above the foot and ends at 130, so a tree is taller than its size. The
// crown overlaps the upper trunk.
void tree(QPainter &p, const QPointF &foot, double size, const QColor &leaves)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5a, 0x3e, 0x28));
    p.drawRect(QRectF(foot.x() - size * 0.08, foot.y() - size * 0.5, size * 0.16, size * 0.5));
    p.setBrush(leaves);
    p.drawEllipse(QPointF(foot.x(), foot.y() - size * 0.8), size * 0.42, size * 0.5);
}

// The foot is the bottom middle of the front wall. The roof's height depends on the width and
// comes on top of the given height: a house 100 wide and 80 high has its ridge 130 above the foot
// and eaves 124 wide.
void house(QPainter &p, const QPointF &foot, double width, double height, const QColor &wall,
           const QColor &roof)
{
    p.setPen(QPen(kInk, 2));
    p.setBrush(wall);
    p.drawRect(QRectF(foot.x() - width / 2, foot.y() - height, width, height));
    p.setBrush(roof);
    QPolygonF top({QPointF(foot.x() - width * 0.62, foot.y() - height),
                   QPointF(foot.x(), foot.y() - height - width * 0.5),
                   QPointF(foot.x() + width * 0.62, foot.y() - height)});
    p.drawPolygon(top);
    p.setBrush(QColor(0xff, 0xe0, 0x90));
    p.drawRect(QRectF(foot.x() - width * 0.3, foot.y() - height * 0.7, width * 0.2, height * 0.25));
    p.setBrush(QColor(0x6b, 0x4a, 0x30));
    p.drawRect(
        QRectF(foot.x() + width * 0.08, foot.y() - height * 0.5, width * 0.22, height * 0.5));
}

}  // namespace

// Paints a background for the biome in layers: sky, then distant shapes, then ground, then details
// in front. Interior, Dungeon and the two water biomes return early with drawings of their own, so
// the code after each return deals only with the biomes that are left. The sky covers the whole
// picture, which is why the new image needs no fill first.
QImage scene(Biome biome, int imageWidth, int imageHeight)
{
    QImage image(imageWidth, imageHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    begin(p);
    // Drawn at the design size, scaled to the picture's.
    const int width = kSceneDesignWidth;
    const int height = kSceneDesignHeight;
    // The two directions are scaled separately. At 1920 by 1080 both factors are 1.5; another
    // ratio of sides would stretch the picture.
    p.scale(imageWidth / double(width), imageHeight / double(height));
    const SceneColours colours = sceneColours(biome);
    // The seed depends on the biome alone, so its size does not change which random sequence a
    // scene starts from. Biome value 0 gives 17 and value 1 gives 7936. Adding or moving a draw
    // shifts the values that later shapes receive.
    Random random(std::uint32_t(int(biome) * 7919 + 17));
    QLinearGradient sky(0, 0, 0, height * 0.7);
    sky.setColorAt(0, colours.skyTop);
    sky.setColorAt(1, colours.skyBottom);
    p.fillRect(QRectF(0, 0, width, height), sky);

    // Ground and sky meet at y 446.4 of 720, and the positions below are given relative to this
    // line.
    const double horizon = height * 0.62;
    if (biome == Biome::Interior) {
        // Wooden walls, a window and a counter.
        for (int i = 0; i < 12; ++i) {
            // Twelve planks, each about 106.7 wide. The 3 units left off each one let the sky
            // gradient show through as a dark seam.
            p.fillRect(QRectF(i * width / 12.0, 0, width / 12.0 - 3, horizon),
                       i % 2 ? colours.far : colours.near);
        }
        p.setPen(QPen(kInk, 3));
        p.setBrush(QColor(0xbf, 0xe4, 0xf4));
        p.drawRect(QRectF(width * 0.62, height * 0.12, width * 0.22, height * 0.26));
        p.fillRect(QRectF(0, horizon, width, height - horizon), colours.ground);
        p.setBrush(colours.near);
        // The counter goes from y 360 to 475.2, across the line where wall meets floor, so it
        // seems to stand in front of the wall. The small light box below ends at 360 and rests on
        // its top.
        p.drawRect(QRectF(width * 0.1, horizon - height * 0.12, width * 0.42, height * 0.16));
        p.setBrush(QColor(0xf4, 0xe8, 0xcc));
        p.drawRect(QRectF(width * 0.15, horizon - height * 0.16, width * 0.08, height * 0.04));
        return image;
    }
    if (biome == Biome::Dungeon) {
        // Stone blocks and torches.
        p.setPen(QPen(QColor(0x1a, 0x16, 0x20), 2));
        const double block = width / 16.0;
        // Blocks are 80 by 40 units. Rows 0 to 11 start above the horizon, and the last one
        // reaches 480; the floor is painted afterwards and cuts it off.
        for (int row = 0; row * block * 0.5 < horizon; ++row) {
            // Odd rows are shifted by half a block, so they need a block at column -1, from x -40
            // to 40, to fill the left edge.
            for (int col = -1; col < 17; ++col) {
                const double x = col * block + (row % 2) * block / 2;
                p.setBrush(row % 3 == 0 ? colours.far : colours.near);
                p.drawRect(QRectF(x, row * block * 0.5, block, block * 0.5));
            }
        }
        p.fillRect(QRectF(0, horizon, width, height - horizon), colours.ground);
        for (double x : {width * 0.2, width * 0.8}) {
            // The gradient fades to alpha 0 at the edge of the circle drawn with the same radius,
            // so the torch light melts into the wall.
            QRadialGradient flame(QPointF(x, horizon * 0.45), width * 0.12);
            flame.setColorAt(0, QColor(0xff, 0xc0, 0x60, 200));
            flame.setColorAt(1, QColor(0xff, 0x80, 0x20, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(flame);
            p.drawEllipse(QPointF(x, horizon * 0.45), width * 0.12, width * 0.12);
        }
        return image;
    }
    // Sun and clouds.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xf4, 0xd0, 200));
    p.drawEllipse(QPointF(width * 0.8, height * 0.16), height * 0.07, height * 0.07);
    p.setBrush(QColor(255, 255, 255, 170));
    for (int i = 0; i < 4; ++i) {
        // A cloud is two overlapping ellipses, the second one shifted to the right and up from
        // this point.
        const QPointF c(random.between(0.05, 0.7) * width, random.between(0.06, 0.3) * height);
        p.drawEllipse(c, width * 0.06, height * 0.035);
        p.drawEllipse(c + QPointF(width * 0.04, -height * 0.02), width * 0.05, height * 0.04);
    }
    const bool water = biome == Biome::Coast || biome == Biome::Reef;
    if (biome == Biome::Highland || biome == Biome::Ruins) {
        // Mountains.
        p.setBrush(colours.far);
        for (int i = 0; i < 5; ++i) {
            // The peaks stand 320 units apart and are 512 wide at the base, so neighbours overlap
            // by 192 and form a closed ridge. The first and last are centred on the picture's
            // edges.
            const double x = width * (i / 4.0);
            QPolygonF peak({QPointF(x - width * 0.2, horizon),
                            QPointF(x, horizon - height * random.between(0.25, 0.4)),
                            QPointF(x + width * 0.2, horizon)});
            p.drawPolygon(peak);
        }
    } else if (!water) {
        hills(p, random, width, horizon - height * 0.02, height * 0.12, colours.far, height);
    }
    if (water) {
        // The sea starts at y 388.8, above the horizon line used for land. The rectangle reaches
        // below the picture, where the surplus is simply cut off.
        p.fillRect(QRectF(0, horizon - height * 0.08, width, height), colours.far);
        p.setPen(QPen(QColor(255, 255, 255, 120), 2));
        for (int i = 0; i < 14; ++i) {
            const double y = horizon + random.between(-0.06, 0.1) * height;
            const double x = random.between(0, 1) * width;
            p.drawLine(QPointF(x, y), QPointF(x + width * 0.05, y));
        }
        p.setPen(Qt::NoPen);
        QPainterPath beach;
        beach.moveTo(0, height);
        beach.lineTo(0, height * 0.8);
        beach.quadTo(width * 0.5, height * 0.7, width, height * 0.82);
        // The outline is left open here, since filling closes it back to its start in the lower
        // left corner. There is no pen at this point, so no edge is drawn.
        beach.lineTo(width, height);
        p.setBrush(colours.ground);
        p.drawPath(beach);
        if (biome == Biome::Reef) {
            for (int i = 0; i < 6; ++i) {
                // The green part grows by 10 with each coral, from 128 to 178, so the colours go
                // from pink towards orange.
                p.setBrush(QColor(0xf0, 0x80 + 10 * i, 0x8c));
                p.drawEllipse(QPointF(random.between(0.05, 0.95) * width, height * 0.9),
                              width * 0.03, height * 0.04);
            }
        }
        return image;
    }
    hills(p, random, width, horizon + height * 0.05, height * 0.06, colours.near, height);
    // The nearer hills have their base at y 482.4 and are filled to the bottom; the ground starts
    // at 504 and covers all but their upper part.
    p.fillRect(QRectF(0, horizon + height * 0.08, width, height), colours.ground);
    switch (biome) {
    case Biome::Forest:
        for (int i = 0; i < 11; ++i) {
            tree(
                p,
                QPointF(random.between(0, 1) * width, horizon + random.between(0.06, 0.3) * height),
                height * random.between(0.25, 0.4), colours.near.lighter(110 + i % 3 * 10));
        }
        break;
    case Biome::Village:
    case Biome::Town:
    case Biome::City: {
        // More houses make a bigger place: 3, 5 or 7. Each stands in the middle of an equal share
        // of the width and fills 0.7 of it. In a village a share is about 426.7 units, the first
        // house is centred at 213.3 and each is about 298.7 wide.
        const int count = biome == Biome::Village ? 3 : biome == Biome::Town ? 5 : 7;
        for (int i = 0; i < count; ++i) {
            const double x = width * (i + 0.5) / count;
            house(p, QPointF(x, horizon + height * 0.12), width * 0.7 / count,
                  height * (biome == Biome::City ? 0.3 : 0.18),
                  QColor(0xf0, 0xe0, 0xc0).darker(100 + (i % 3) * 8),
                  i % 2 ? QColor(0xb0, 0x4a, 0x3a) : QColor(0x4a, 0x6a, 0x9a));
        }
        if (biome == Biome::Village) {
            // The trees stand lower in the picture than the houses and are drawn after them, so
            // they appear in front.
            for (int i = 0; i < 3; ++i)
                tree(p, QPointF(width * (0.15 + i * 0.35), horizon + height * 0.22), height * 0.22,
                     colours.near);
        }
        break;
    }
    case Biome::Ruins:
        p.setPen(QPen(kInk, 2));
        for (int i = 0; i < 5; ++i) {
            const double x = width * (0.12 + i * 0.19);
            const double h = height * random.between(0.12, 0.3);
            p.setBrush(QColor(0xcc, 0xbe, 0xa4));
            // The height is subtracted from a fixed foot line at y 532.8, so the pillars stand
            // level and their tops are broken off at different heights.
            p.drawRect(QRectF(x, horizon + height * 0.12 - h, width * 0.05, h));
        }
        break;
    case Biome::Wasteland:
        p.setPen(QPen(kInk, 2));
        p.setBrush(QColor(0x9a, 0x6a, 0x44));
        for (int i = 0; i < 4; ++i) {
            const double x = random.between(0.05, 0.9) * width;
            p.drawEllipse(QPointF(x, horizon + height * random.between(0.15, 0.3)), width * 0.05,
                          height * 0.03);
        }
        break;
    // Highland and Plains end up here, as the indoor, dungeon and water biomes have returned
    // already. They get forty short strokes as grass, each leaning 3 units to the right and 8
    // high.
    default:
        p.setPen(QPen(colours.near.darker(120), 2));
        for (int i = 0; i < 40; ++i) {
            const double x = random.between(0, 1) * width;
            const double y = horizon + random.between(0.12, 0.36) * height;
            p.drawLine(QPointF(x, y), QPointF(x + 3, y - 8));
        }
        break;
    }
    return image;
}

// Draws a map in a fixed order: sea, land, forests, mountains, river and frame. Places and shapes
// are fractions of the size given, while line widths are in pixels and do not grow with it. The
// seed starts the generator that places land, forests and mountains.
QImage regionMap(std::uint32_t seed, int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    begin(p);
    Random random(seed);
    p.fillRect(image.rect(), QColor(0x4a, 0x86, 0xb0));
    // Land: a blob made of overlapping ellipses, on parchment colours.
    QPainterPath land;
    // The ellipses overlap. With the default odd-even rule, places covered twice would become
    // holes of sea; the winding rule counts them as land.
    land.setFillRule(Qt::WindingFill);
    for (int i = 0; i < 14; ++i) {
        const QPointF c(random.between(0.22, 0.78) * width, random.between(0.25, 0.75) * height);
        land.addEllipse(c, random.between(0.12, 0.24) * width, random.between(0.14, 0.28) * height);
    }
    // Merges the ellipses into one outline, so the pen draws the coast only and not the edges
    // inside the land.
    land = land.simplified();
    p.setPen(QPen(QColor(0x6b, 0x4a, 0x30), 4));
    p.setBrush(QColor(0xe8, 0xd8, 0xa8));
    p.drawPath(land);
    // From here until clipping is switched off, only the land can be painted. Forests and
    // mountains may therefore be scattered over the full picture, and those that fall on the sea
    // do not appear.
    p.setClipPath(land);
    // Forests, mountains and a river.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 26; ++i) {
        p.setBrush(QColor(0x6a, 0x9a, 0x58, 200));
        // Both radii use the width, so the dots stay round when the map is not square.
        p.drawEllipse(QPointF(random.between(0, 1) * width, random.between(0, 1) * height),
                      width * 0.018, width * 0.018);
    }
    p.setPen(QPen(QColor(0x6b, 0x4a, 0x30), 3));
    p.setBrush(QColor(0xb8, 0xa0, 0x80));
    for (int i = 0; i < 9; ++i) {
        const QPointF c(random.between(0, 1) * width, random.between(0, 1) * height);
        p.drawPolygon(QPolygonF({c + QPointF(-width * 0.025, 0), c + QPointF(0, -height * 0.06),
                                 c + QPointF(width * 0.025, 0)}));
    }
    // The river has the same colour as the sea. Its course is fixed in proportion to the map and
    // takes nothing from the generator.
    p.setPen(QPen(QColor(0x4a, 0x86, 0xb0), 6, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath river;
    river.moveTo(width * 0.3, height * 0.2);
    river.cubicTo(width * 0.5, height * 0.4, width * 0.35, height * 0.6, width * 0.6,
                  height * 0.85);
    p.drawPath(river);
    // The frame runs over the sea as well, so it would be cut away if the clip were still on.
    p.setClipping(false);
    // The frame. The map carries no title: the dialog names the region above it, and a title
    // on the picture would lie under the markers.
    p.setPen(QPen(QColor(0x6b, 0x4a, 0x30), 10));
    p.setBrush(Qt::NoBrush);
    // The line is centred on the rectangle: an inset of 5 and a width of 10 make it cover exactly
    // the outer 10 pixels.
    p.drawRect(QRectF(5, 5, width - 10, height - 10));
    return image;
}

// Draws only a dark grid and a frame, so two maps of the same size are alike. The grid lines are
// 32 pixels apart, counted from the upper left corner, and the last cells are narrower when the
// size is not a multiple of 32.
QImage dungeonMap(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    begin(p);
    p.fillRect(image.rect(), QColor(0x2a, 0x26, 0x32));
    p.setPen(QPen(QColor(0x4a, 0x42, 0x4e), 1));
    for (int x = 0; x < width; x += 32)
        p.drawLine(x, 0, x, height);
    for (int y = 0; y < height; y += 32)
        p.drawLine(0, y, width, y);
    p.setPen(QPen(QColor(0xc9, 0x9a, 0x3c), 8));
    p.setBrush(Qt::NoBrush);
    // With an inset of 8 and a width of 8 the frame covers pixels 4 to 12 from each edge and
    // leaves a thin strip of the grid outside.
    p.drawRect(QRectF(8, 8, width - 16, height - 16));
    return image;
}

// --- Title and frames -------------------------------------------------------------------------

QImage titleBackground()
{
    // Starts from the finished highland scene and paints over it. The scale set inside scene ended
    // with its painter, so the new painter needs the same one again for the castle's design
    // coordinates to match the landscape.
    QImage image = scene(Biome::Highland, kBackgroundWidth, kBackgroundHeight);
    QPainter p(&image);
    begin(p);
    p.scale(kBackgroundWidth / double(kSceneDesignWidth),
            kBackgroundHeight / double(kSceneDesignHeight));
    // A castle on the middle hill, with a warm glow over the horizon.
    QLinearGradient glow(0, 300, 0, 520);
    // The glow begins fully transparent at y 300, so its upper edge does not show against the sky.
    glow.setColorAt(0, QColor(0xff, 0xc8, 0x80, 0));
    glow.setColorAt(1, QColor(0xff, 0xc8, 0x80, 90));
    p.fillRect(QRectF(0, 300, 1280, 220), glow);
    p.setPen(QPen(kInk, 3));
    p.setBrush(QColor(0x5a, 0x5e, 0x78));
    p.drawRect(QRectF(560, 330, 160, 120));
    // Three towers, 80 units apart, overlap the main block: they span x 540 to 740, and the block
    // 560 to 720. Each roof sticks out 6 units on both sides of its tower.
    for (int i = 0; i < 3; ++i) {
        const double x = 540 + i * 80;
        p.drawRect(QRectF(x, 280, 40, 170));
        p.setBrush(QColor(0x8a, 0x3b, 0x32));
        p.drawPolygon(QPolygonF({QPointF(x - 6, 280), QPointF(x + 20, 236), QPointF(x + 46, 280)}));
        // The roof changed the brush to red; the next tower needs the stone colour again.
        p.setBrush(QColor(0x5a, 0x5e, 0x78));
    }
    return image;
}

QImage townBackground()
{
    return scene(Biome::Town, kBackgroundWidth, kBackgroundHeight);
}

// Draws the game's name as a path, once as a thick dark line and then filled with gold, so half of
// the line's 14 units stay visible around the letters. Height and width are design units, enlarged
// by kLogoScale.
QImage logo()
{
    const int width = 900;
    const int height = 260;
    QImage image = canvas(int(width * kLogoScale), int(height * kLogoScale));
    QPainter p(&image);
    begin(p);
    p.scale(kLogoScale, kLogoScale);
    QFont titleFont = font(u"Noto Serif CJK JP"_s, 150, QFont::Black);
    // The letters are set 4 percent wider apart. This has to come before the metrics are built, or
    // the measured width would lack the extra space and the word would sit off centre.
    titleFont.setLetterSpacing(QFont::PercentageSpacing, 104);
    QPainterPath text;
    const QString word = u"Veradune"_s;
    const QFontMetricsF metrics(titleFont);
    // The word is centred across the 900 units by its measured width, and its baseline is at y
    // 180.
    text.addText((width - metrics.horizontalAdvance(word)) / 2, 180, titleFont, word);
    p.setPen(QPen(QColor(0x3b, 0x1e, 0x10), 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    QLinearGradient gold(0, 60, 0, 190);
    gold.setColorAt(0, QColor(0xff, 0xf0, 0xb0));
    gold.setColorAt(0.5, QColor(0xf2, 0xc2, 0x3a));
    gold.setColorAt(1, QColor(0xa8, 0x72, 0x12));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPath(text);
    p.setPen(QPen(QColor(0xf2, 0xc2, 0x3a), 4));
    // The underline runs from 150 to 750, centred on the middle at 450.
    p.drawLine(QPointF(150, 222), QPointF(750, 222));
    return image;
}

// Draws a gold bird on a dark disc. The disc's radius of 236 and half of its ring's 12 pixels
// reach 242, within the 256 available.
QImage splashEmblem()
{
    const int size = 512;
    QImage image = canvas(size, size);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(QColor(0xc9, 0x9a, 0x3c), 12));
    p.setBrush(QColor(0x2a, 0x3a, 0x5a));
    p.drawEllipse(QPointF(256, 256), 236, 236);
    // A bird in flight made of two wings and a body.
    QPainterPath bird;
    // The bird starts where the wings meet and goes round by the left wing, the tail at (256, 380)
    // and the right wing. The right side mirrors the left around x 256, as in the wing tips at 80
    // and 432, so a change on one side needs its match on the other.
    bird.moveTo(256, 300);
    bird.cubicTo(200, 230, 140, 210, 80, 220);
    bird.cubicTo(150, 250, 190, 290, 236, 330);
    bird.lineTo(256, 380);
    bird.lineTo(276, 330);
    bird.cubicTo(322, 290, 362, 250, 432, 220);
    bird.cubicTo(372, 210, 312, 230, 256, 300);
    bird.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc2, 0x3a));
    p.drawPath(bird);
    p.drawEllipse(QPointF(256, 268), 22, 22);
    return image;
}

QImage panelFrame()
{
    // The frame of the game dialogs. The game draws this picture at four pixels per logical
    // pixel with 8-pixel slices (2 logical pixels) around a clear centre from (8, 8) to
    // (376, 248): the frame fills its slices whole, in bands of whole pixels (a dark edge, a
    // gold band with a light line along it, a dark line inside), so it stays a visible frame
    // at every window size instead of thinning to a hairline.
    const int width = 384;
    const int height = 256;
    QImage image = canvas(width, height);
    QPainter p(&image);
    // Paints a hollow frame: the path holds an outer and an inner rectangle, and the default
    // odd-even rule fills only the space between them. The centre stays transparent.
    const auto band = [&](int inset, int thickness, const QColor &colour) {
        QPainterPath ring;
        ring.addRect(QRectF(inset, inset, width - 2 * inset, height - 2 * inset));
        ring.addRect(QRectF(inset + thickness, inset + thickness, width - 2 * (inset + thickness),
                            height - 2 * (inset + thickness)));
        p.fillPath(ring, colour);
    };
    band(0, 2, QColor(0x2a, 0x1c, 0x12));
    band(2, 5, QColor(0xc9, 0x9a, 0x3c));
    // This light line covers pixels 3 to 4 inside the gold band, which spans 2 to 7, so it must be
    // painted after it. The bands together fill 0 to 8, the full slice.
    band(3, 1, QColor(0xf0, 0xd0, 0x84));
    band(7, 1, QColor(0x2a, 0x1c, 0x12, 200));
    return image;
}

QImage titleButton()
{
    const int width = 480;
    const int height = 96;
    QImage image = canvas(width, height);
    QPainter p(&image);
    begin(p);
    QLinearGradient plate(0, 0, 0, height);
    plate.setColorAt(0, QColor(0x9a, 0x6a, 0x40));
    plate.setColorAt(1, QColor(0x5a, 0x3b, 0x26));
    p.setPen(QPen(kInk, 4));
    p.setBrush(plate);
    p.drawRoundedRect(QRectF(3, 3, width - 6, height - 6), 30, 30);
    p.setPen(QPen(QColor(0xe9, 0xc4, 0x6a), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(12, 12, width - 24, height - 24), 22, 22);
    return image;
}
