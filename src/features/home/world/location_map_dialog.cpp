/*
 * Shows two travel maps as dialogs, a region picture with markers at its locations and a dungeon
 * picture with a column of floors, and hands the location the player clicks to a callback. The
 * region dialog remembers which region is displayed and passes its locations to a canvas, which
 * reuses markers by id and spreads the labels before placing them. The dungeon dialog rebuilds its
 * column whenever its inputs differ, scaled to fit the picture. A click changes nothing on the map
 * by itself; the shown position follows the next inputs.
 */
#include "features/home/world/location_map_dialog.h"

#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/home_theme.h"
#include "features/home/world/location_map_layout.h"
#include "features/home/world/world_theme.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/device_pixels.h"
#include "toolkit/text.h"
#include "toolkit/text_label.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace home {

namespace {

namespace m = theme::home::map;
namespace tr = theme::home::travel;

// Object names are built from these prefixes, an optional part and the location id: a location
// "town" gives "location-map-marker-town" for its marker and "location-map-marker-label-town" for
// its label. Separate prefixes keep the two maps' names apart.
const QString kRegionMarkerPrefix = QStringLiteral("location-map-marker-");
const QString kDungeonMarkerPrefix = QStringLiteral("dungeon-map-marker-");

QString mapTitle(const QString &name)
{
    return name + QStringLiteral("のマップ");
}

toolkit::TextLabel *headingTitle(const QString &text)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(theme::textStyleAt(theme::TextRole::titleMedium,
                                       theme::home::dialog::kHeadingFontSize,
                                       theme::rgba(theme::kAppColors.onSurface)));
    label->setMaxLines(2);
    return label;
}

// The heading of both maps; its title is set with the map's name.
DialogHeading *mapHeading()
{
    return new DialogHeading(headingTitle(QString()), QString(), tr::kLocationMoveAsset.toString());
}

// Both maps give their content a fixed size, so the frame is told not to scroll it.
FramedDialogOptions mapDialogOptions(const QString &key)
{
    return FramedDialogOptions{.maxWidth = m::kDialogMaxWidth, .scroll = false, .key = key};
}

// The picture cropped to the shape of `box` around its centre (what covering the box shows).
QImage coverCrop(const QImage &image, const QSizeF &box)
{
    // An empty box would lead to a division by zero below, and a null picture has nothing to crop.
    if (image.isNull() || box.isEmpty()) {
        return image;
    }
    const qreal boxRatio = box.width() / box.height();
    const qreal imageRatio = qreal(image.width()) / image.height();
    // Shapes this close count as equal, which avoids copying the picture for a rounding
    // difference.
    if (std::abs(boxRatio - imageRatio) < 0.001) {
        return image;
    }
    if (imageRatio > boxRatio) {
        // The picture is too wide, so its full height stays and the sides go. A 400 x 200 picture
        // for a square box keeps 200 columns starting at x = 100. At least one column is kept for
        // extreme shapes.
        const int width = std::max(1, int(std::lround(image.height() * boxRatio)));
        return image.copy((image.width() - width) / 2, 0, width, image.height());
    }
    // The picture is too tall: 200 x 400 for a square box keeps the 200 rows from y = 100 on.
    const int height = std::max(1, int(std::lround(image.width() / boxRatio)));
    return image.copy(0, (image.height() - height) / 2, image.width(), height);
}

QPainterPath roundedBox(const QRectF &box)
{
    QPainterPath path;
    path.addRoundedRect(box, m::kCornerRadius, m::kCornerRadius);
    return path;
}

// A place pin: a round head over a point, with a hole in the head.
QPainterPath placePin(const QRectF &box)
{
    // Vertical positions are derived from the width as well, so the box is expected to be square.
    // For a width of 100 the head has radius 30 around y = 38, and the point lies at y = 92.
    const qreal w = box.width();
    const qreal cx = box.center().x();
    const qreal headRadius = w * 0.3;
    const qreal headCy = box.top() + w * 0.38;
    QPainterPath pin;
    pin.moveTo(cx, box.top() + w * 0.92);
    // The outline runs from the point up the left side, over the head and down the right side.
    // Each curve ends exactly where the next part begins, at the height of the head's centre.
    pin.cubicTo(cx - w * 0.08, headCy + headRadius * 0.9, cx - headRadius * 1.05,
                headCy + headRadius * 0.6, cx - headRadius, headCy);
    // Qt counts angles counter-clockwise from the right, so starting at 180 and sweeping by -180
    // goes from the left edge over the top to the right edge.
    pin.arcTo(QRectF(cx - headRadius, headCy - headRadius, 2 * headRadius, 2 * headRadius), 180,
              -180);
    pin.cubicTo(cx + headRadius * 1.05, headCy + headRadius * 0.6, cx + w * 0.08,
                headCy + headRadius * 0.9, cx, box.top() + w * 0.92);
    pin.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(QPointF(cx, headCy), headRadius * 0.4, headRadius * 0.4);
    // Subtracting the hole lets the marker's fill show through the head, instead of painting it in
    // a colour that would have to match.
    return pin.subtracted(hole);
}

class PlacePin final : public QWidget
{
public:
    PlacePin(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
    {
        // Presses pass through to the widget below, so the pin does not take clicks meant for the
        // marker button.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setOpacity(qreal opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(m_opacity);
        painter.fillPath(placePin(QRectF(rect())), m_color);
    }

private:
    QColor m_color;
    qreal m_opacity = 1.0;
};

// A round arrow button to the neighbouring region.
class MapArrow final : public QAbstractButton
{
public:
    MapArrow(bool left, const QString &key, QWidget *parent) : QAbstractButton(parent), m_left(left)
    {
        setObjectName(key);
        setFixedSize(m::kArrowSize, m::kArrowSize);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so insetting by half its width keeps the whole edge inside
        // the widget.
        const QRectF box =
            QRectF(rect()).adjusted(m::kArrowEdgeWidth / 2, m::kArrowEdgeWidth / 2,
                                    -m::kArrowEdgeWidth / 2, -m::kArrowEdgeWidth / 2);
        painter.setPen(QPen(theme::rgba(m::kArrowEdge), m::kArrowEdgeWidth));
        painter.setBrush(theme::rgba(m::kArrowFill));
        painter.drawEllipse(box);
        // The glyph's offsets are written for a 24-unit grid and scaled by this factor to the
        // wanted size.
        const qreal unit = m::kArrowGlyphSize / 24.0;
        const QPointF c = box.center();
        // Mirrors the chevron: for the right arrow the tip lies 3.5 units right of the centre and
        // the ends 2.5 units left of it, for the left arrow the other way round.
        const qreal dir = m_left ? -1.0 : 1.0;
        painter.setPen(QPen(theme::rgba(m::kArrowGlyph), 2.6 * unit, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(QPolygonF({QPointF(c.x() - dir * 2.5 * unit, c.y() - 6 * unit),
                                        QPointF(c.x() + dir * 3.5 * unit, c.y()),
                                        QPointF(c.x() - dir * 2.5 * unit, c.y() + 6 * unit)}));
        if (hasFocus()) {
            painter.setPen(QPen(theme::rgba(m::kArrowGlyph), 1.0, Qt::DotLine));
            painter.drawEllipse(box.adjusted(2, 2, -2, -2));
        }
    }

private:
    bool m_left;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Marker icon and label
// ---------------------------------------------------------------------------------------------

LocationMapMarkerIcon::LocationMapMarkerIcon(const QString &locationId, const QString &keyPrefix,
                                             bool current, const QColor &fill,
                                             const QColor &outline, int size, QWidget *parent)
    : QWidget(parent), m_current(current), m_fill(fill), m_outline(outline)
{
    setObjectName(keyPrefix + QStringLiteral("icon-") + locationId);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size, size);
    // Keeps the proportion of symbol to circle at each marker size: a floor marker scaled to half
    // gets a symbol of half the size.
    const int inner = int(std::lround(size * qreal(m::kMarkerIconSize) / m::kMarkerSize));
    // The inner widget is either an ImageAssetIcon or a PlacePin, and setIconOpacity() relies on
    // there being no third kind.
    if (current) {
        m_inner =
            new ImageAssetIcon(tr::kCurrentLocationAsset.toString(), inner, QColor(),
                               keyPrefix + QStringLiteral("current-icon-") + locationId, this);
    } else {
        m_inner = new PlacePin(outline, this);
        m_inner->setObjectName(keyPrefix + QStringLiteral("shape-") + locationId);
    }
    m_inner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_inner->setFixedSize(inner, inner);
}

QColor LocationMapMarkerIcon::fillFor(bool current)
{
    return theme::rgba(current ? theme::kAppColors.primary : m::kSecondary);
}

QColor LocationMapMarkerIcon::outlineColor()
{
    return theme::rgba(theme::kAppColors.onPrimary);
}

void LocationMapMarkerIcon::setIconOpacity(qreal opacity)
{
    if (m_opacity == opacity) {
        return;
    }
    m_opacity = opacity;
    if (auto *image = qobject_cast<ImageAssetIcon *>(m_inner)) {
        image->setOpacity(opacity);
    } else {
        // PlacePin declares no Q_OBJECT, so qobject_cast cannot find it; the static cast holds
        // because the constructor creates nothing else when the inner widget is not an
        // ImageAssetIcon.
        static_cast<PlacePin *>(m_inner)->setOpacity(opacity);
    }
    update();
}

void LocationMapMarkerIcon::resizeEvent(QResizeEvent *)
{
    m_inner->move((width() - m_inner->width()) / 2, (height() - m_inner->height()) / 2);
}

void LocationMapMarkerIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    // The ring follows the marker's actual width, so smaller dungeon markers get a thinner ring.
    const qreal ring = m::kMarkerRingWidth * width() / m::kMarkerSize;
    // The circle is drawn a little short of the bottom to leave room for the shadow, which is
    // painted first and lies below it.
    const QRectF circle =
        QRectF(rect()).adjusted(ring, ring, -ring, -ring - m::kMarkerShadowOffset / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::rgba(m::kMarkerShadow));
    painter.drawEllipse(circle.translated(0, m::kMarkerShadowOffset));
    painter.setPen(QPen(m_outline, ring));
    painter.setBrush(m_fill);
    painter.drawEllipse(circle);
}

LocationMapLabel::LocationMapLabel(const QString &text, qreal textSize, const QString &key,
                                   QWidget *parent)
    : QWidget(parent), m_text(new toolkit::TextLabel(text, this))
{
    setObjectName(key);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_text->setStyle(toolkit::TextStyle{.family = theme::textFamily(),
                                        .pixelSize = textSize,
                                        .weight = QFont::Bold,
                                        .color = theme::rgba(m::kLabelText)});
    m_text->setMaxLines(1);
    m_text->setAlignment(Qt::AlignCenter);
}

QString LocationMapLabel::text() const
{
    return m_text->text();
}

// The label keeps its old size here; LocationMapCanvas measures the new text and sets the geometry
// afterwards in placeMarkers().
void LocationMapLabel::setText(const QString &text)
{
    m_text->setText(text);
}

// Must match the family, weight and size given to the text in the constructor, because layouts
// measure with this font before, or without, asking a label widget. The widget passed in is handed
// to the toolkit's font scaling.
QFont LocationMapLabel::fontFor(const QWidget *place, qreal textSize)
{
    QFont font(theme::textFamily());
    font.setWeight(QFont::Bold);
    return toolkit::scaledFont(place, font, textSize);
}

// Text 60 wide with a padding of 8 and a border of 1 needs 60 + 18 = 78; a maximum of 70 cuts that
// to 70. A negative maximum ends up as width 0. The height does not depend on the maximum.
QSizeF LocationMapLabel::sizeFor(const QString &text, const QFont &font, qreal maxWidth)
{
    const QFontMetricsF metrics(font);
    const qreal chrome = 2 * (m::kLabelSidePadding + m::kLabelBorderWidth);
    const qreal width = std::min(maxWidth, metrics.horizontalAdvance(text) + chrome);
    const qreal height = metrics.height() + 2 * (m::kLabelVerticalPadding + m::kLabelBorderWidth);
    return {std::max(0.0, width), height};
}

void LocationMapLabel::resizeEvent(QResizeEvent *)
{
    const int inset = m::kLabelBorderWidth;
    // The text gets one pixel more on each side than the padding allows for, so the measured text
    // has two pixels of slack against rounding: a label 78 wide, with padding 8 and border 1,
    // leaves 62 for text measured at 60.
    m_text->setGeometry(
        rect().adjusted(inset + m::kLabelSidePadding - 1, inset + m::kLabelVerticalPadding,
                        -inset - m::kLabelSidePadding + 1, -inset - m::kLabelVerticalPadding));
}

void LocationMapLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = m::kLabelBorderWidth / 2.0;
    // The half border keeps the stroke inside the widget, and the extra space at the bottom is
    // where the shifted shadow shows.
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half - m::kLabelShadowOffset);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::rgba(m::kLabelShadow));
    painter.drawRoundedRect(box.translated(0, m::kLabelShadowOffset), m::kLabelRadius,
                            m::kLabelRadius);
    painter.setPen(QPen(theme::rgba(m::kLabelBorder), m::kLabelBorderWidth));
    painter.setBrush(theme::rgba(m::kLabelFill));
    painter.drawRoundedRect(box, m::kLabelRadius, m::kLabelRadius);
}

// ---------------------------------------------------------------------------------------------
// Region map marker and canvas
// ---------------------------------------------------------------------------------------------

LocationMapMarker::LocationMapMarker(const LocationModel &location, bool current, bool enabled,
                                     LocationSelected onSelect, QWidget *parent)
    : QAbstractButton(parent), m_location(location), m_current(!current)
{
    m_label =
        new LocationMapLabel(location.name, m::kLabelTextSize,
                             kRegionMarkerPrefix + QStringLiteral("label-") + location.id, this);
    // The callback is moved into the connection, so it stays fixed for the marker's lifetime;
    // setState() changes the location and the enabled state but not the receiver.
    connect(this, &QAbstractButton::clicked, this, [this, onSelect = std::move(onSelect)] {
        if (isEnabled() && onSelect) {
            // The callback may lead to new inputs and thus to setState() on this marker, so it
            // works on a local copy rather than on m_location.
            const LocationModel chosen = m_location;
            onSelect(chosen);
        }
    });
    // m_current was initialised to the opposite of the wanted value, so this first call sees a
    // change and creates the icon. Without that, m_icon would be used below before it exists.
    setState(location, current, enabled);
}

// Used both by the constructor and by the canvas when a marker is reused. It does not resize
// anything: after a change of name, place() must run with the newly measured label.
void LocationMapMarker::setState(const LocationModel &location, bool current, bool enabled)
{
    m_location = location;
    setObjectName(kRegionMarkerPrefix + location.id);
    setAccessibleName(location.name);
    setText(location.name);
    m_label->setText(location.name);
    if (current != m_current) {
        setIcon(current);
    }
    // Has to come after setIcon(), since a replaced icon does not carry over the opacity of the
    // old one. The current place stays fully opaque even when it cannot be chosen.
    m_icon->setIconOpacity(current || enabled ? 1.0 : m::kRegionDisabledOpacity);
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
}

void LocationMapMarker::setIcon(bool current)
{
    // The icon's kind is fixed at construction, so a change of state needs a new one. It takes
    // over the old position, which keeps the mask set by place() valid; the first icon starts at
    // the origin.
    const QPoint at = m_icon != nullptr ? m_icon->pos() : QPoint();
    delete m_icon;
    m_current = current;
    m_icon = new LocationMapMarkerIcon(m_location.id, kRegionMarkerPrefix, current,
                                       LocationMapMarkerIcon::fillFor(current),
                                       LocationMapMarkerIcon::outlineColor(), m::kMarkerSize, this);
    m_icon->move(at);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_icon->show();
}

// Takes the marker's top left corner and the measured label size; the marker is as wide as its
// label, with the circle centred above it. Sizes are rounded up so the text is not cut: a label
// 80.3 wide gets 81 pixels.
void LocationMapMarker::place(qreal left, qreal top, const QSizeF &labelSize)
{
    const int width = int(std::ceil(labelSize.width()));
    const int labelHeight = int(std::ceil(labelSize.height()));
    setGeometry(int(std::lround(left)), int(std::lround(top)), std::max(width, 1),
                m::kMarkerSize + m::kMarkerLabelGap + labelHeight);
    m_icon->move((width - m::kMarkerSize) / 2, 0);
    m_label->setGeometry(0, m::kMarkerSize + m::kMarkerLabelGap, width, labelHeight);
    // Only the circle (with room for the focus ring) and the label take presses and paint, so
    // a neighbour's marker beside them stays reachable.
    setMask(QRegion(m_icon->geometry().adjusted(-2, -2, 2, 2), QRegion::Ellipse)
            + QRegion(m_label->geometry()));
}

QRect LocationMapMarker::circleRect() const
{
    return m_icon->geometry();
}

void LocationMapMarker::paintEvent(QPaintEvent *)
{
    if (hasFocus()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::rgba(theme::kAppColors.primary), 1.5, Qt::DotLine));
        painter.drawEllipse(QRectF(circleRect()).adjusted(-1, -1, 1, 1));
    }
}

// Restricts clicks to the circle by comparing squared distances, which needs no square root. The
// mask also contains the label, so a press there reaches this marker but does not count as a
// click.
bool LocationMapMarker::hitButton(const QPoint &pos) const
{
    const QRectF circle(circleRect());
    const QPointF d = QPointF(pos) - circle.center();
    const qreal r = circle.width() / 2;
    return d.x() * d.x() + d.y() * d.y() <= r * r;
}

LocationMapCanvas::LocationMapCanvas(LocationSelected onSelect, QWidget *parent)
    : QWidget(parent),
      m_onSelect(std::move(onSelect)),
      m_picture(std::make_unique<toolkit::DevicePicture>())
{
    setObjectName(QStringLiteral("location-map"));
}

// Defined here, where toolkit::DevicePicture is a complete type, as the unique_ptr needs it to
// delete the picture.
LocationMapCanvas::~LocationMapCanvas() = default;

void LocationMapCanvas::setInputs(Inputs inputs)
{
    // Unchanged inputs stop here, which spares the marker update and the repaint. The sizes are
    // compared before std::equal, because its three-iterator form reads as many elements from the
    // second list as the first one has. A location field that starts to matter on the map has to
    // join this comparison.
    const bool same = m_hasInputs && inputs.mapAsset == m_inputs.mapAsset
                      && inputs.currentLocationId == m_inputs.currentLocationId
                      && inputs.neighbourIds == m_inputs.neighbourIds
                      && inputs.travelEnabled == m_inputs.travelEnabled
                      && inputs.keepClear == m_inputs.keepClear
                      && inputs.locations.size() == m_inputs.locations.size()
                      && std::equal(inputs.locations.cbegin(), inputs.locations.cend(),
                                    m_inputs.locations.cbegin(),
                                    [](const LocationModel &a, const LocationModel &b) {
                                        // Both positions must be present or both absent before the
                                        // coordinates are compared, so an empty optional is never
                                        // dereferenced.
                                        return a.id == b.id && a.name == b.name
                                               && bool(a.mapPosition) == bool(b.mapPosition)
                                               && (!a.mapPosition
                                                   || (a.mapPosition->x == b.mapPosition->x
                                                       && a.mapPosition->y == b.mapPosition->y));
                                    });
    if (same) {
        return;
    }
    m_inputs = std::move(inputs);
    // Lets the very first call through even if its inputs happen to equal the default ones.
    m_hasInputs = true;
    if (m_pictureAsset != m_inputs.mapAsset) {
        m_pictureAsset = m_inputs.mapAsset;
        // An invalid size never equals the widget's size, so the next paint loads and crops the
        // new picture.
        m_pictureAspectFor = QSize();
    }
    syncMarkers();
    update();
}

void LocationMapCanvas::syncMarkers()
{
    // Repeated ids are dropped and the first occurrence stays, because the markers are kept by id.
    // The resulting order matters: placeMarkers() uses the index both for the fallback arguments
    // of the position and to pair locations with markers.
    m_shown.clear();
    QSet<QString> seen;
    for (const LocationModel &location : std::as_const(m_inputs.locations)) {
        if (!seen.contains(location.id)) {
            seen.insert(location.id);
            m_shown.append(location);
        }
    }
    const auto currentOf = [this](const LocationModel &location) {
        return m_inputs.currentLocationId == location.id;
    };
    const auto enabledOf = [this](const LocationModel &location) {
        return m_inputs.travelEnabled && m_inputs.neighbourIds.contains(location.id);
    };
    // Markers whose id is still present are updated in place instead of recreated, so a refresh
    // need not disturb them.
    m_markers.sync(
        m_shown, [](const LocationModel &location) { return location.id; },
        [&](const LocationModel &location) {
            return new LocationMapMarker(location, currentOf(location), enabledOf(location),
                                         m_onSelect);
        },
        [&](LocationMapMarker &marker, const LocationModel &location) {
            marker.setState(location, currentOf(location), enabledOf(location));
        });
    // Needed even when the canvas keeps its size, as names, places or the areas to keep clear may
    // have changed.
    placeMarkers();
}

// Runs in two passes, since the final top of one label depends on the others: first each label is
// measured at its wanted place, then the tops are resolved together and the markers moved. It runs
// again on each resize because positions and label limits follow the canvas size.
void LocationMapCanvas::placeMarkers()
{
    const qreal w = width();
    const qreal h = height();
    const QFont font = LocationMapLabel::fontFor(this, m::kLabelTextSize);
    const int count = int(m_shown.size());
    // Labels are moved apart, and off the arrows, before the markers are placed.
    QList<MapLabelBox> labels;
    for (int i = 0; i < count; ++i) {
        const LocationModel &location = m_shown.at(i);
        const QPointF point = locationMapPointFor(location, i, count, m_inputs.mapAsset);
        const QSizeF size = LocationMapLabel::sizeFor(location.name, font, w);
        labels.append({location.id, mapLabelLeft(w, point.x(), size.width()), size.width(),
                       size.height(), mapLabelBaseTop(location.id, h, point.y())});
    }
    const QHash<QString, qreal> tops = mapMarkerTopPositions(labels, h, m_inputs.keepClear);
    const QList<LocationMapMarker *> markers = m_markers.rows();
    QList<LocationMapMarker *> stack;
    // Row i is taken to belong to location i, so the marker rows must keep the order of m_shown;
    // the second bound guards against fewer rows than locations.
    for (int i = 0; i < count && i < markers.size(); ++i) {
        const MapLabelBox &label = labels.at(i);
        markers.at(i)->place(label.left, tops.value(label.locationId),
                             QSizeF(label.width, label.height));
        stack.append(markers.at(i));
    }
    // A marker that reaches into the label of another stands below it: the higher a label,
    // the later its marker is raised, so no circle covers a name.
    std::stable_sort(
        stack.begin(), stack.end(),
        [](const LocationMapMarker *a, const LocationMapMarker *b) { return a->y() > b->y(); });
    // Raising in descending order of y leaves the topmost marker in front: with tops at 200 and
    // 40, the one at 200 is raised first and the one at 40 ends up above it.
    for (LocationMapMarker *marker : std::as_const(stack)) {
        marker->raise();
    }
}

void LocationMapCanvas::resizeEvent(QResizeEvent *)
{
    placeMarkers();
}

void LocationMapCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setClipPath(roundedBox(box));
    // Stays visible under the veil when there is no picture to draw.
    painter.fillRect(box, Qt::black);
    // The cropped picture is reused until the canvas size changes or setInputs() invalidates the
    // stored size, so ordinary repaints do not load or crop anything.
    if (m_pictureAspectFor != size()) {
        m_pictureAspectFor = size();
        m_picture->setImage(coverCrop(gameAssetPicture(m_pictureAsset), box.size()));
    }
    if (!m_picture->isNull()) {
        m_picture->draw(painter, box);
    }
    QLinearGradient veil(box.topLeft(), box.bottomLeft());
    veil.setColorAt(0.0, Qt::transparent);
    veil.setColorAt(1.0, theme::rgba(m::kRegionVeilBottom));
    painter.fillRect(box, veil);
}

// ---------------------------------------------------------------------------------------------
// Region map dialog
// ---------------------------------------------------------------------------------------------

namespace {

class RegionMapContent final : public QWidget
{
public:
    using QWidget::QWidget;
};

}  // namespace

// The parameter has been moved from by the time the displayed region is set, so that member reads
// m_inputs, which must therefore stay declared before it.
LocationMapDialog::LocationMapDialog(Inputs inputs, LocationSelected onSelect, QWidget *parent)
    : FramedDialog(mapHeading(), nullptr, {},
                   mapDialogOptions(QStringLiteral("location-map-dialog")), parent),
      m_inputs(std::move(inputs)),
      m_displayedRegionId(m_inputs.regionId),
      m_headingTitle(heading()->findChild<toolkit::TextLabel *>())
{
    const RegionMapSize size = regionMapSize(theme::canvas::kHeight, std::nullopt);
    auto *content = new RegionMapContent;
    content->setFixedSize(size.content.toSize());
    m_regionName = new toolkit::TextLabel(QString(), content);
    m_regionName->setObjectName(QStringLiteral("location-map-region-name"));
    m_regionName->setStyle(toolkit::TextStyle{.family = theme::textFamily(),
                                              .pixelSize = m::kRegionNameSize,
                                              .weight = QFont::Bold,
                                              .color = theme::rgba(m::kLabelText)});
    m_regionName->setMaxLines(1);
    m_regionName->setAlignment(Qt::AlignCenter);
    // The label keeps the height of the band but is shifted up, so the centred name sits above the
    // band's middle by the raise.
    m_regionName->setGeometry(0, -m::kRegionNameRaise, content->width(), m::kRegionBandHeight);

    m_mapBox = new QWidget(content);
    m_mapBox->setGeometry(QRect(QPoint(0, m::kRegionBandHeight), size.map.toSize()));
    m_canvas = new LocationMapCanvas(std::move(onSelect), m_mapBox);
    m_canvas->setGeometry(m_mapBox->rect());
    // The arrows are siblings of the canvas, not its children, so their geometry is in the
    // coordinates of the map box, which the canvas fills from its origin; that lets refresh() pass
    // it on as areas to keep clear.
    m_leftArrow = new MapArrow(true, QStringLiteral("location-map-arrow-left"), m_mapBox);
    m_rightArrow = new MapArrow(false, QStringLiteral("location-map-arrow-right"), m_mapBox);
    const int arrowTop = (m_mapBox->height() - m::kArrowSize) / 2;
    m_leftArrow->move(m::kArrowInset, arrowTop);
    m_rightArrow->move(m_mapBox->width() - m::kArrowInset - m::kArrowSize, arrowTop);
    // The neighbour is looked up at the time of the click, so the connection stays right after the
    // region or the inputs change.
    connect(m_leftArrow, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<QString> region = leftRegionId()) {
            switchRegion(*region);
        }
    });
    connect(m_rightArrow, &QAbstractButton::clicked, this, [this] {
        if (const std::optional<QString> region = rightRegionId()) {
            switchRegion(*region);
        }
    });
    setContent(content, false);
    // The title, region name, arrows and markers are still empty or unset up to here; this first
    // refresh fills them in.
    refresh();
}

// Keeps the displayed region, so new inputs arriving while the player looks at a neighbouring
// region do not jump back to the one the dialog opened with.
void LocationMapDialog::setInputs(Inputs inputs)
{
    m_inputs = std::move(inputs);
    refresh();
}

QString LocationMapDialog::displayedRegionName() const
{
    return displayedMapRegionName(m_displayedRegionId, m_inputs.locations, m_inputs.regionName);
}

QList<LocationModel> LocationMapDialog::displayedLocations() const
{
    return displayedMapLocations(m_displayedRegionId, m_inputs.locations);
}

std::optional<QString> LocationMapDialog::leftRegionId() const
{
    // A displayed region without a built-in entry yields a null pointer, and then no neighbour is
    // passed on. The candidate is also checked against the known locations.
    const MapRegion *region = builtInMapRegion(m_displayedRegionId);
    return availableMapRegion(region != nullptr ? region->left : std::nullopt, m_inputs.locations);
}

std::optional<QString> LocationMapDialog::rightRegionId() const
{
    const MapRegion *region = builtInMapRegion(m_displayedRegionId);
    return availableMapRegion(region != nullptr ? region->right : std::nullopt, m_inputs.locations);
}

void LocationMapDialog::switchRegion(const QString &regionId)
{
    // An id without a built-in entry is ignored rather than shown as an empty map, and the current
    // region needs no refresh.
    if (regionId == m_displayedRegionId || builtInMapRegion(regionId) == nullptr) {
        return;
    }
    m_displayedRegionId = regionId;
    refresh();
}

// Recomputes everything from the displayed region and the inputs. The arrows' visibility must be
// settled before the canvas gets its inputs, because only arrows that are not hidden reserve space
// among the labels.
void LocationMapDialog::refresh()
{
    const QString name = displayedRegionName();
    m_headingTitle->setText(mapTitle(name));
    setAccessibleName(mapTitle(name));
    m_regionName->setText(name);
    m_leftArrow->setVisible(leftRegionId().has_value());
    m_rightArrow->setVisible(rightRegionId().has_value());
    if (const std::optional<QString> left = leftRegionId()) {
        // Passes the region's id where displayedRegionName() passes the name from the inputs,
        // since that name was not given for the neighbour.
        m_leftArrow->setAccessibleName(displayedMapRegionName(*left, m_inputs.locations, *left));
    }
    if (const std::optional<QString> right = rightRegionId()) {
        m_rightArrow->setAccessibleName(displayedMapRegionName(*right, m_inputs.locations, *right));
    }
    QList<QRectF> arrows;
    for (const QWidget *arrow : {m_leftArrow, m_rightArrow}) {
        // isHidden() asks about the arrow's own state; isVisible() would be false for both until
        // the dialog itself is on screen, and the labels would not avoid them at first.
        if (!arrow->isHidden()) {
            arrows.append(QRectF(arrow->geometry()));
        }
    }
    m_canvas->setInputs(LocationMapCanvas::Inputs{
        .mapAsset = regionMapAsset(m_displayedRegionId),
        .locations = displayedLocations(),
        .currentLocationId = m_inputs.currentLocationId,
        .neighbourIds = m_inputs.neighbourIds,
        .travelEnabled = m_inputs.travelEnabled,
        .keepClear = arrows,
    });
    // Keeps the arrows in front of the canvas and its markers, so they remain clickable.
    m_leftArrow->raise();
    m_rightArrow->raise();
}

// ---------------------------------------------------------------------------------------------
// Dungeon map
// ---------------------------------------------------------------------------------------------

namespace {

// The label and the circle of a floor node at a scale.
struct FloorNodeMetrics
{
    qreal marker = 0;
    qreal gap = 0;
    qreal padding = 0;
    qreal chevron = 0;
};

// Scaling these together keeps a shrunken node's proportions; sizeHint(), resizeEvent() and
// paintEvent() all derive their measures from here and so agree with each other.
FloorNodeMetrics floorNodeMetrics(qreal scale)
{
    return {m::kMarkerSize * scale, m::kMarkerLabelGap * scale,
            m::kFloorNodeVerticalPadding * scale, m::kFloorChevronSize * scale};
}

QFont chevronFont(const QWidget *place, qreal size)
{
    QFont font(theme::textFamily());
    return toolkit::scaledFont(place, font, size);
}

}  // namespace

// State and scale are fixed for the node's lifetime; DungeonMapDialog::rebuild() replaces nodes
// instead of updating them.
DungeonFloorNode::DungeonFloorNode(const LocationModel &floor, bool current, bool enabled,
                                   qreal scale, LocationSelected onSelect, QWidget *parent)
    : QAbstractButton(parent), m_floor(floor), m_current(current), m_scale(scale)
{
    setObjectName(kDungeonMarkerPrefix + floor.id);
    setAccessibleName(floor.name);
    setText(floor.name);
    const FloorNodeMetrics metrics = floorNodeMetrics(scale);
    m_icon = new LocationMapMarkerIcon(
        floor.id, kDungeonMarkerPrefix, current, LocationMapMarkerIcon::fillFor(current),
        LocationMapMarkerIcon::outlineColor(), int(std::lround(metrics.marker)), this);
    m_icon->setIconOpacity(current || enabled ? 1.0 : m::kDungeonDisabledOpacity);
    m_label =
        new LocationMapLabel(floor.name, m::kLabelTextSize * scale,
                             kDungeonMarkerPrefix + QStringLiteral("label-") + floor.id, this);
    setEnabled(enabled);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(enabled ? Qt::StrongFocus : Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this, onSelect = std::move(onSelect)] {
        if (isEnabled() && onSelect) {
            // The callback may cause a rebuild that discards this node, so it is given a local
            // copy of the floor.
            const LocationModel chosen = m_floor;
            onSelect(chosen);
        }
    });
}

// Measures the label without a width limit, so this is the room the node would like. The column
// layout may grant less, and resizeEvent() then narrows the label.
QSize DungeonFloorNode::sizeHint() const
{
    const FloorNodeMetrics metrics = floorNodeMetrics(m_scale);
    const QSizeF label = LocationMapLabel::sizeFor(
        m_floor.name, LocationMapLabel::fontFor(this, m::kLabelTextSize * m_scale),
        std::numeric_limits<qreal>::max());
    qreal width = metrics.marker + metrics.gap + label.width();
    // Only a floor that can be chosen shows the chevron; resizeEvent() must reserve the same width
    // under the same condition, or the glyph and the label would collide.
    if (isEnabled()) {
        width += metrics.gap
                 + QFontMetricsF(chevronFont(this, metrics.chevron))
                       .horizontalAdvance(QStringLiteral("›"));
    }
    const qreal height = std::max(metrics.marker, label.height()) + 2 * metrics.padding;
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void DungeonFloorNode::resizeEvent(QResizeEvent *)
{
    const FloorNodeMetrics metrics = floorNodeMetrics(m_scale);
    const qreal inner = height() - 2 * metrics.padding;
    // Centres the circle between the paddings: at a height of 60 with a padding of 6, a circle of
    // 40 starts at 6 + (48 - 40) / 2 = 10.
    m_icon->move(0, int(std::lround(metrics.padding + (inner - m_icon->height()) / 2)));
    qreal chevronWidth = 0;
    if (isEnabled()) {
        chevronWidth = metrics.gap
                       + QFontMetricsF(chevronFont(this, metrics.chevron))
                             .horizontalAdvance(QStringLiteral("›"));
    }
    const qreal labelLeft = m_icon->width() + metrics.gap;
    // The label may use what the circle, the gap and the chevron leave, and never less than 0 in a
    // very narrow node.
    const QSizeF label = LocationMapLabel::sizeFor(
        m_floor.name, LocationMapLabel::fontFor(this, m::kLabelTextSize * m_scale),
        std::max(0.0, width() - labelLeft - chevronWidth));
    m_labelSize = label;
    m_label->setGeometry(int(std::lround(labelLeft)),
                         int(std::lround(metrics.padding + (inner - label.height()) / 2)),
                         int(std::ceil(label.width())), int(std::ceil(label.height())));
}

void DungeonFloorNode::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled floor gets no highlight even under the mouse; a held press is drawn twice as
    // strong as hover or focus.
    if (isDown() || underMouse() || hasFocus()) {
        if (isEnabled()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(theme::withOpacity(m::kLabelText, isDown() ? 0.16 : 0.08));
            painter.drawRoundedRect(QRectF(rect()), m::kFloorNodeRadius, m::kFloorNodeRadius);
        }
    }
    if (!isEnabled()) {
        return;
    }
    const FloorNodeMetrics metrics = floorNodeMetrics(m_scale);
    const QFont font = chevronFont(this, metrics.chevron);
    painter.setFont(font);
    painter.setPen(theme::rgba(m::kLabelText));
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: a label at x = 40 with
    // a width of 100 has right() 139 and ends at 140.
    const qreal left = m_label->geometry().right() + 1 + metrics.gap;
    const QRectF glyph(left, 0, width() - left, height());
    painter.drawText(glyph, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("›"));
}

DungeonFloorConnector::DungeonFloorConnector(bool compact, qreal scale, QWidget *parent)
    : QWidget(parent), m_compact(compact), m_scale(scale)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Unscaled and static, so that rebuild() can add up the column before any connector exists;
// sizeHint() applies the scale.
qreal DungeonFloorConnector::heightFor(bool compact)
{
    return compact ? m::kCompactConnectorHeight : m::kConnectorHeight;
}

qreal DungeonFloorConnector::glyphSize() const
{
    return m_compact ? m::kCompactConnectorGlyphSize : m::kConnectorGlyphSize;
}

QSize DungeonFloorConnector::sizeHint() const
{
    return QSize(int(std::ceil(glyphSize() * m_scale)),
                 int(std::lround(heightFor(m_compact) * m_scale)));
}

void DungeonFloorConnector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal glyph = glyphSize() * m_scale;
    // The arrow takes the bottom of the widget and the line the rest: a height of 30 with a glyph
    // of 18 leaves 12 for the line. If the glyph is taller than the widget, the line vanishes
    // instead of getting a negative height.
    const qreal lineHeight = std::max(0.0, height() - glyph);
    const qreal lineWidth = m::kConnectorLineWidth * m_scale;
    const QColor color = theme::rgba(m::kConnector);
    painter.fillRect(QRectF(width() / 2.0 - lineWidth / 2, 0, lineWidth, lineHeight), color);
    QFont font(theme::textFamily());
    // Qt requires a pixel size above 0, which a strongly scaled-down glyph could round to.
    font.setPixelSize(std::max(1, int(std::lround(glyph))));
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, lineHeight, width(), glyph), Qt::AlignCenter, QStringLiteral("↓"));
}

// The map picture under its veil, clipped to rounded corners, holding the floor column.
class DungeonMapDialog::MapBox final : public QWidget
{
public:
    using QWidget::QWidget;

    void setAsset(const QString &asset)
    {
        if (asset != m_asset) {
            m_asset = asset;
            // Forgetting the size makes the next paint crop the new picture even though the box
            // itself has not changed.
            m_pictureFor = QSize();
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.setClipPath(roundedBox(box));
        painter.fillRect(box, Qt::black);
        if (m_pictureFor != size()) {
            m_pictureFor = size();
            m_picture.setImage(coverCrop(gameAssetPicture(m_asset), box.size()));
        }
        if (!m_picture.isNull()) {
            m_picture.draw(painter, box);
        }
        painter.fillRect(box, theme::rgba(m::kDungeonVeil));
    }

private:
    QString m_asset;
    QSize m_pictureFor;
    toolkit::DevicePicture m_picture;
};

// Floors are compared in order by id and name, so a reordering counts as a change. Positions are
// ignored because the column does not use them; a further floor field the nodes come to show must
// be added here, or setInputs() will skip the rebuild.
bool DungeonMapDialog::Inputs::operator==(const Inputs &other) const
{
    if (name != other.name || mapAsset != other.mapAsset
        || currentLocationId != other.currentLocationId || neighbourIds != other.neighbourIds
        || travelEnabled != other.travelEnabled || floors.size() != other.floors.size()) {
        return false;
    }
    for (qsizetype i = 0; i < floors.size(); ++i) {
        if (floors.at(i).id != other.floors.at(i).id
            || floors.at(i).name != other.floors.at(i).name) {
            return false;
        }
    }
    return true;
}

DungeonMapDialog::DungeonMapDialog(Inputs inputs, LocationSelected onSelect, QWidget *parent)
    : FramedDialog(mapHeading(), nullptr, {},
                   mapDialogOptions(QStringLiteral("dungeon-map-dialog")), parent),
      m_inputs(std::move(inputs)),
      m_onSelect(std::move(onSelect)),
      m_headingTitle(heading()->findChild<toolkit::TextLabel *>())
{
    m_mapBox = new MapBox;
    m_mapBox->setFixedSize(dungeonMapSize(theme::canvas::kHeight, std::nullopt).toSize());
    setContent(m_mapBox, false);
    rebuild();
}

DungeonMapDialog::~DungeonMapDialog() = default;

void DungeonMapDialog::setInputs(Inputs inputs)
{
    // Equal inputs leave the nodes alone, so focus and a press in progress survive a repeated
    // update.
    if (inputs == m_inputs) {
        return;
    }
    m_inputs = std::move(inputs);
    rebuild();
}

// Replaces the whole column, since the scale depends on all floors together and a node cannot
// change its scale later.
void DungeonMapDialog::rebuild()
{
    m_headingTitle->setText(mapTitle(m_inputs.name));
    setAccessibleName(mapTitle(m_inputs.name));
    m_mapBox->setAsset(m_inputs.mapAsset);
    for (QWidget *old : std::as_const(m_nodes)) {
        old->hide();
        // A rebuild can be started from a node's own click callback, so the node must survive
        // until control returns to the event loop. Hiding it first keeps it from showing beside
        // its successor in the meantime.
        old->deleteLater();
    }
    for (QWidget *old : std::as_const(m_connectors)) {
        old->hide();
        old->deleteLater();
    }
    m_nodes.clear();
    m_connectors.clear();

    const QList<LocationModel> &floors = m_inputs.floors;
    const bool compact = floors.size() >= m::kCompactConnectorFloors;
    const qreal columnWidth = m_mapBox->width() * m::kDungeonColumnWidthFactor;
    const auto enabledFor = [this](const LocationModel &floor) {
        const bool current = m_inputs.currentLocationId == floor.id;
        // The current floor cannot be chosen even if its id is among the neighbours.
        return !current && m_inputs.travelEnabled && m_inputs.neighbourIds.contains(floor.id);
    };
    // The column at its natural size, then scaled down to fit the map when it is too tall.
    qreal naturalHeight = 0;
    {
        const qreal marker = floorNodeMetrics(1.0).marker;
        const QFont font = LocationMapLabel::fontFor(m_mapBox, m::kLabelTextSize);
        for (const LocationModel &floor : floors) {
            const QSizeF label =
                LocationMapLabel::sizeFor(floor.name, font, std::numeric_limits<qreal>::max());
            // Has to follow DungeonFloorNode::sizeHint() at scale 1; if the two drift apart, the
            // scale no longer fits the column to the map.
            naturalHeight += std::max(marker, label.height()) + 2 * m::kFloorNodeVerticalPadding;
        }
        if (floors.size() > 1) {
            // There is one connector fewer than floors, and the condition above keeps a list of
            // none or one from adding any.
            naturalHeight += (floors.size() - 1) * DungeonFloorConnector::heightFor(compact);
        }
    }
    // The column is only ever shrunk: a natural height of 800 in a box of 400 gives 0.5, while 300
    // stays at 1.0. An empty column also gets 1.0 and never reaches the division.
    const qreal scale = naturalHeight > m_mapBox->height() && naturalHeight > 0
                            ? m_mapBox->height() / naturalHeight
                            : 1.0;

    QList<QWidget *> column;
    // Runs parallel to the widget list, nodes and connectors alternating; the flag is true for a
    // connector. The geometry is applied by index, so both lists must be extended together.
    QList<DungeonColumnPart> parts;
    for (qsizetype i = 0; i < floors.size(); ++i) {
        const LocationModel &floor = floors.at(i);
        auto *node = new DungeonFloorNode(floor, m_inputs.currentLocationId == floor.id,
                                          enabledFor(floor), scale, m_onSelect, m_mapBox);
        m_nodes.append(node);
        column.append(node);
        // The hint already includes the scale, since node and connector received it at
        // construction.
        parts.append({QSizeF(node->sizeHint()), false});
        if (i + 1 < floors.size()) {
            auto *connector = new DungeonFloorConnector(compact, scale, m_mapBox);
            m_connectors.append(connector);
            column.append(connector);
            parts.append({QSizeF(connector->sizeHint()), true});
        }
    }
    const QList<QRectF> places = dungeonColumnGeometry(
        parts, std::lround(floorNodeMetrics(scale).marker), QSizeF(m_mapBox->size()), columnWidth);
    for (qsizetype i = 0; i < column.size(); ++i) {
        column.at(i)->setGeometry(places.at(i).toRect());
        // The map box may already be on screen, and children added to it then do not appear by
        // themselves.
        column.at(i)->show();
    }
}

}  // namespace home
