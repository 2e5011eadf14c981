/*
 * Turns character ids into pictures and lays them out as a face icon, an identity block and two
 * pickers. Setters store the new value and bring the widgets up to date in place, and the face
 * icon caches its composed circle until something it depends on changes. In a picker, the derived
 * class builds tiles from its options, the base class names them and the strip lays them out and
 * marks the selected one. A tap travels the other way, from tile through strip to the caller's
 * callback, and leaves the selection alone: the border moves only when setSelectedId() is called.
 */
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/character_visual_p.h"

#include "core/text/text_utils.h"
#include "features/game/data/character_model.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/accessibility.h"
#include "toolkit/device_pixels.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kCharacterCategory = u"characters"_s;
const QString kIconCategory = u"character_icons"_s;

// Inner padding of the tiles of the picture and the icon picker.
constexpr int kImageTilePadding = 8;
constexpr int kIconTilePadding = 6;

// The picker a tile belongs to.
const CharacterCarousel *carouselOf(const QWidget *tile)
{
    // The search starts at the widget itself and climbs through the row, the viewport and the
    // strip before it reaches the picker. A tile that sits in no picker yields null, which
    // borderColor() handles.
    for (const QWidget *w = tile; w != nullptr; w = w->parentWidget()) {
        if (auto *carousel = qobject_cast<const CharacterCarousel *>(w)) {
            return carousel;
        }
    }
    return nullptr;
}

// A real number as the key of a size shows it: 68 is "68.0", 68.5 is "68.5".
QString realText(qreal value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Infinity and NaN get no ".0", nor does a text in exponent form, where the suffix would land
    // behind the exponent.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e')) {
        text += u".0"_s;
    }
    return text;
}

int logicalPixels(qreal value)
{
    return qMax(0, int(std::lround(value)));
}

}  // namespace

// --- CharacterImageView ----------------------------------------------------------------------

CharacterImageView::CharacterImageView(const QString &imageId, QWidget *parent)
    : GameAssetImage(assetPathFor(kCharacterCategory, imageId), Fit::Contain,
                     {.alignment = Qt::AlignBottom | Qt::AlignHCenter}, parent),
      m_imageId(imageId)
{
}

void CharacterImageView::setImageId(const QString &imageId)
{
    m_imageId = imageId;
    setAssetPath(assetPathFor(kCharacterCategory, imageId));
}

// --- CharacterFaceIcon -----------------------------------------------------------------------

CharacterFaceIcon::CharacterFaceIcon(const QString &iconId, qreal size, const QColor &background,
                                     const QString &key, QWidget *parent)
    : QWidget(parent),
      m_iconId(iconId),
      m_size(size),
      m_background(background),
      m_keyed(!key.isEmpty())
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Maximum makes sizeHint() the upper limit for a layout, while the minimum hint of zero lets
    // the icon shrink as far as it must.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    // m_keyed records whether the caller chose the name. setIconSize() relies on it to rename only
    // icons that carry the default name.
    setObjectName(m_keyed ? key : keyFor(size));
    loadPicture();
}

QString CharacterFaceIcon::keyFor(qreal size)
{
    return u"character-face-icon-"_s + realText(size);
}

// Does not stop at an equal id, so calling it again looks the picture up afresh. loadPicture()
// then decides whether there is anything to redraw.
void CharacterFaceIcon::setIconId(const QString &iconId)
{
    m_iconId = iconId;
    loadPicture();
}

void CharacterFaceIcon::setIconSize(qreal size)
{
    if (size == m_size) {
        return;
    }
    m_size = size;
    // A default name contains the size and has to follow it; a name given by the caller stays.
    if (!m_keyed) {
        setObjectName(keyFor(size));
    }
    // The size hint derives from m_size, so the surrounding layout must be told to ask for it
    // again.
    updateGeometry();
    invalidate();
}

void CharacterFaceIcon::setBackground(const QColor &background)
{
    if (background != m_background) {
        m_background = background;
        invalidate();
    }
}

void CharacterFaceIcon::setKey(const QString &key)
{
    // An empty key puts the icon back on its default name, which from then on follows the size
    // again.
    m_keyed = !key.isEmpty();
    setObjectName(m_keyed ? key : keyFor(m_size));
}

void CharacterFaceIcon::loadPicture()
{
    const QImage picture = gameAssetPicture(assetPathFor(kIconCategory, m_iconId));
    // QImage's cache key identifies the image content, so an unchanged picture keeps the composed
    // circle and causes no repaint.
    if (picture.cacheKey() != m_picture.cacheKey() || picture.isNull() != m_picture.isNull()) {
        m_picture = picture;
        invalidate();
    }
}

void CharacterFaceIcon::invalidate()
{
    // A null pixmap has size 0 x 0, which never equals the non-empty device size checked in
    // paintEvent(), so the next paint composes the face again. Any change to the picture,
    // background or size must come through here, because paintEvent() itself compares nothing but
    // the pixel size.
    m_composed = QPixmap();
    update();
}

qreal CharacterFaceIcon::diameter() const
{
    // The smallest of the wanted size, the width and the height, and never negative: an icon of 68
    // in a box of 50 x 60 is drawn 50 across.
    return qMax<qreal>(0.0, qMin<qreal>(m_size, qMin(width(), height())));
}

QSize CharacterFaceIcon::sizeHint() const
{
    // Rounded up so that a fractional size fits: 68.5 asks for 69 x 69 and is still drawn 68.5
    // across, centred.
    const int side = int(std::ceil(qMax<qreal>(0.0, m_size)));
    return QSize(side, side);
}

void CharacterFaceIcon::paintEvent(QPaintEvent *)
{
    const qreal side = diameter();
    if (side <= 0.0) {
        return;
    }
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPainter painter(this);
    const QSize device = toolkit::deviceSize(painter, square);
    if (device.isEmpty()) {
        return;
    }
    // The cached face is reused as long as it covers the same number of device pixels. A resize or
    // another scale factor changes that number and leads to a new composition at the new
    // resolution instead of stretching the old one.
    if (m_composed.size() != device) {
        // The background and the contained picture in a square, painted through a circle.
        QImage face(device, QImage::Format_ARGB32_Premultiplied);
        face.fill(m_background);
        if (!m_picture.isNull()) {
            QSizeF fitted = m_picture.size();
            // Contain fit: in a face of 136 x 136 pixels, a picture of 200 x 100 becomes 136 x 68
            // and is placed 34 pixels from the top. The background shows in the remaining strips.
            fitted.scale(QSizeF(device), Qt::KeepAspectRatio);
            // A very narrow picture could round to a side of 0, and scaling to an empty size
            // yields no image: 1000 x 1 fitted into 136 gives a height of 0.136. Each side is
            // therefore at least 1.
            const QSize scaledSize(qMax(1, int(std::lround(fitted.width()))),
                                   qMax(1, int(std::lround(fitted.height()))));
            QPainter facePainter(&face);
            facePainter.drawImage(
                QPoint((device.width() - scaledSize.width()) / 2,
                       (device.height() - scaledSize.height()) / 2),
                m_picture.scaled(scaledSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        }
        m_composed = QPixmap(device);
        // A new pixmap starts with undefined content; the corners outside the circle have to be
        // cleared explicitly.
        m_composed.fill(Qt::transparent);
        QPainter circle(&m_composed);
        circle.setRenderHint(QPainter::Antialiasing);
        circle.setPen(Qt::NoPen);
        // The face serves as a texture brush. Its pattern starts at the painter's origin, so an
        // ellipse drawn from (0, 0) shows it pixel for pixel, and antialiasing blends the rim into
        // the transparent corners.
        circle.setBrush(QBrush(face));
        circle.drawEllipse(QRectF(QPointF(0, 0), QSizeF(device)));
    }
    // Under translation and scaling alone the square stays upright, and the pixmap made for its
    // device pixels can be placed at its top left. A rotated or sheared painter has to resample
    // it, hence the smooth transform.
    if (painter.deviceTransform().type() <= QTransform::TxScale) {
        toolkit::drawDevicePixmap(painter, square.topLeft(), m_composed);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(square, m_composed, QRectF(m_composed.rect()));
    }
}

// --- CharacterIdentity -----------------------------------------------------------------------

CharacterIdentity::CharacterIdentity(const Inputs &inputs, QWidget *parent)
    : QWidget(parent), m_inputs(inputs)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_icon = new CharacterFaceIcon(inputs.iconImageId, inputs.iconSize, inputs.iconBackground,
                                   inputs.iconKey, this);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    // This spacer is item 1 of the row, between icon and column. refresh() fetches it by that
    // index, so anything inserted before it breaks the gap update.
    row->addSpacing(logicalPixels(inputs.gap));

    m_column = new QWidget(this);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_title = new toolkit::TextLabel(QString(), m_column);
    m_name = new toolkit::TextLabel(QString(), m_column);
    m_location = new toolkit::TextLabel(QString(), m_column);
    // Title and name are fixed to one line; the limits of the location line come from the inputs
    // and are set in refresh().
    for (toolkit::TextLabel *label : {m_title, m_name}) {
        label->setMaxLines(1);
        label->setEllipsis(true);
    }
    column->addWidget(m_title);
    column->addWidget(m_name);
    column->addWidget(m_location);
    row->addWidget(m_column, 1, Qt::AlignTop);
    refresh();
}

void CharacterIdentity::setInputs(const Inputs &inputs)
{
    m_inputs = inputs;
    refresh();
}

void CharacterIdentity::setExtraContent(QWidget *content)
{
    // Passing the content already shown must change nothing: the delete below would otherwise
    // destroy the very widget about to be added.
    if (content == m_extra) {
        return;
    }
    // Deleting a widget also takes it out of its layout and parent, so no separate removal is
    // needed.
    delete m_extra;
    m_extra = content;
    if (content != nullptr) {
        static_cast<QVBoxLayout *>(m_column->layout())->addWidget(content);
    }
}

QString CharacterIdentity::titleLine(const Inputs &inputs)
{
    return text::trim(inputs.title);
}

QString CharacterIdentity::nameLine(const Inputs &inputs)
{
    return characterNameForDisplay(inputs.name);
}

QString CharacterIdentity::locationLine(const Inputs &inputs)
{
    QString place = text::trim(inputs.locationName);
    // A blank place falls back to the placeholder: with the default texts the line reads "現在地:
    // 未接続". If the placeholder is blank too, the result is empty, without a lone label, and
    // refresh() hides the line.
    if (place.isEmpty()) {
        place = text::trim(inputs.emptyLocationText);
    }
    if (place.isEmpty()) {
        return QString();
    }
    return inputs.locationLabel + u": "_s + place;
}

// Applies every input to the existing child widgets. The constructor ends with it as well, so
// labels created empty get their text, style and visibility from this one place.
void CharacterIdentity::refresh()
{
    m_icon->setIconId(m_inputs.iconImageId);
    m_icon->setIconSize(m_inputs.iconSize);
    m_icon->setBackground(m_inputs.iconBackground);
    m_icon->setKey(m_inputs.iconKey);
    static_cast<QHBoxLayout *>(layout())->itemAt(1)->spacerItem()->changeSize(
        logicalPixels(m_inputs.gap), 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    // A spacer already in a layout does not announce its new size; without this call the old gap
    // would stay.
    layout()->invalidate();

    const QString title = titleLine(m_inputs);
    m_title->setText(title);
    m_title->setStyle(m_inputs.titleStyle);
    // A hidden label takes no room in the column, so the name moves up to the top when there is no
    // title. The name itself is not hidden here, whatever its text.
    m_title->setVisible(!title.isEmpty());

    m_name->setText(nameLine(m_inputs));
    m_name->setStyle(m_inputs.nameStyle);

    const QString location = locationLine(m_inputs);
    m_location->setText(location);
    m_location->setStyle(m_inputs.locationStyle);
    m_location->setMaxLines(m_inputs.locationMaxLines);
    m_location->setEllipsis(m_inputs.locationEllipsis);
    m_location->setObjectName(m_inputs.locationKey);
    m_location->setVisible(!location.isEmpty());
}

// --- Picker tiles ----------------------------------------------------------------------------

CarouselTile::CarouselTile(const QString &id, QSize size, int padding, QWidget *content,
                           QWidget *parent)
    : QAbstractButton(parent), m_id(id), m_size(size), m_padding(padding), m_content(content)
{
    // Announced as a button with a selected state, which a tap changes.
    toolkit::setAccessibleSelected(this, false);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size);
    setCursor(Qt::PointingHandCursor);
    content->setParent(this);
    // The content covers most of the tile and would otherwise receive the presses itself; this way
    // they reach the button.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Has to follow setParent(), which moves the widget to the parent's origin, and
    // setFixedSize(), which determines rect().
    content->setGeometry(rect().adjusted(padding, padding, -padding, -padding));
}

void CarouselTile::setSelected(bool selected)
{
    if (selected == m_selected) {
        return;
    }
    m_selected = selected;
    update();
    toolkit::setAccessibleSelected(this, selected);
}

QColor CarouselTile::borderColor() const
{
    // The colours are looked up at each paint instead of being stored in the tile. A picker that
    // changes them therefore only needs to repaint its tiles.
    const CharacterCarousel *carousel = carouselOf(this);
    if (carousel == nullptr) {
        return theme::rgba(m_selected ? theme::kAppColors.primary : theme::kAppColors.outline);
    }
    return m_selected ? carousel->selectedTileColor() : carousel->unselectedTileColor();
}

void CarouselTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = borderWidth();
    painter.setPen(QPen(borderColor(), width));
    painter.setBrush(Qt::NoBrush);
    // The border lies inside the tile's edge.
    const qreal inset = width / 2.0;
    // The pen is centred on its path, so the path moves in by half the width and its radius
    // shrinks equally. Selected: width 3, inset 1.5, radius 10.5, which puts the outer edge at the
    // tile's edge with radius 12. The content is a child and paints after this; the pickers'
    // paddings of 8 and 6 keep it clear of the border.
    const qreal radius = kCornerRadius - inset;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
}

void CarouselTile::resizeEvent(QResizeEvent *event)
{
    // No layout manages the content, so it has to be fitted to the padding by hand.
    m_content->setGeometry(rect().adjusted(m_padding, m_padding, -m_padding, -m_padding));
    QAbstractButton::resizeEvent(event);
}

CarouselStrip::CarouselStrip(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The row fills the viewport when there is room to spare, but does not go below its minimum
    // width, which the fixed-size tiles set. Beyond that it scrolls.
    setWidgetResizable(true);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    m_row = new QWidget;
    m_layout = new QHBoxLayout(m_row);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kGap);
    // The stretch stays the last item and takes up spare width, which keeps a short row of tiles
    // at the left.
    m_layout->addStretch(1);
    setWidget(m_row);
    // setWidget() makes the row fill its background; the strip shows what lies beneath it.
    m_row->setAutoFillBackground(false);
}

// Takes newly made tiles, which the row then owns. A tile that is already shown must not be passed
// in again, as it would be scheduled for deletion with the old ones.
void CarouselStrip::setTiles(const QList<CarouselTile *> &tiles,
                             std::function<void(const QString &)> onTap)
{
    // A tap may lead here; the tile that sent it goes once its signal has returned.
    for (CarouselTile *old : std::as_const(m_tiles)) {
        m_layout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_tiles = tiles;
    int index = 0;
    for (CarouselTile *tile : tiles) {
        // Once the old tiles are removed only the stretch is left, at index 0. Inserting at 0, 1,
        // 2 and so on pushes it along, so it ends up behind the last tile.
        m_layout->insertWidget(index++, tile, 0, Qt::AlignVCenter);
        // The selection belongs to the strip and outlives the tiles: a new tile with the
        // remembered id is selected straight away.
        tile->setSelected(tile->id() == m_selectedId);
        connect(tile, &QAbstractButton::clicked, this, [onTap, id = tile->id()] { onTap(id); });
    }
}

QStringList CarouselStrip::ids() const
{
    QStringList ids;
    for (const CarouselTile *tile : m_tiles) {
        ids << tile->id();
    }
    return ids;
}

void CarouselStrip::setSelectedId(const QString &id)
{
    // Stored even when no tile has this id, so a selection can be set before its tiles exist. The
    // picker's constructor depends on that.
    m_selectedId = id;
    for (CarouselTile *tile : std::as_const(m_tiles)) {
        tile->setSelected(tile->id() == id);
    }
}

QSize CarouselStrip::sizeHint() const
{
    // The hint of the full row, since QScrollArea's own hint is capped at a size based on the
    // font.
    return m_row->sizeHint();
}

void CarouselStrip::wheelEvent(QWheelEvent *event)
{
    // Both wheel directions move the row sideways while it can scroll; otherwise the wheel
    // belongs to whatever lies around it.
    if (horizontalScrollBar()->maximum() > 0) {
        QCoreApplication::sendEvent(horizontalScrollBar(), event);
    } else {
        event->ignore();
    }
}

// --- The pickers ------------------------------------------------------------------------------

namespace {

QStringList idsOf(const auto &options)
{
    QStringList ids;
    for (const auto &option : options) {
        ids << option.id;
    }
    return ids;
}

QString iconTileName(const CharacterIconOptionModel &option)
{
    return u"アイコン画像 "_s + option.name;
}

QString imageTileName(const CharacterImageOptionModel &option)
{
    return u"キャラクター画像 "_s + option.name;
}

}  // namespace

CharacterCarousel::CharacterCarousel(const QString &selectedId, Selected onSelected, qreal height,
                                     const QString &keyPrefix, QWidget *parent)
    : QWidget(parent),
      m_onSelected(std::move(onSelected)),
      m_keyPrefix(keyPrefix),
      m_selectedColor(theme::rgba(theme::kAppColors.primary)),
      m_unselectedColor(theme::rgba(theme::kAppColors.outline))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_strip = new CarouselStrip(this);
    layout->addWidget(m_strip);
    setFixedHeight(logicalPixels(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // No tiles exist yet; the derived constructors add them through setOptions(), and the strip
    // then applies this selection.
    m_strip->setSelectedId(selectedId);
}

void CharacterCarousel::setSelectedId(const QString &id)
{
    m_strip->setSelectedId(id);
}

QString CharacterCarousel::selectedId() const
{
    return m_strip->selectedId();
}

QScrollArea *CharacterCarousel::scrollArea() const
{
    return m_strip;
}

void CharacterCarousel::setTileColors(const QColor &selected, const QColor &unselected)
{
    if (selected == m_selectedColor && unselected == m_unselectedColor) {
        return;
    }
    m_selectedColor = selected;
    m_unselectedColor = unselected;
    for (CarouselTile *tile : m_strip->tiles()) {
        tile->update();
    }
}

bool CharacterCarousel::tilesDifferFrom(const QStringList &ids) const
{
    // An empty strip always counts as different, even from an empty list. Order matters too: a, b
    // differs from b, a. When this returns false, the tiles match the ids one to one, which lets
    // setOptions() pair them by index.
    return m_strip->tiles().isEmpty() || m_strip->ids() != ids;
}

QList<CarouselTile *> CharacterCarousel::tiles() const
{
    return m_strip->tiles();
}

void CharacterCarousel::setTiles(const QList<CarouselTile *> &tiles)
{
    for (CarouselTile *tile : tiles) {
        tile->setObjectName(m_keyPrefix + u'-' + tile->id());
    }
    m_strip->setTiles(tiles, [this](const QString &id) {
        // The callback may be left empty, in which case a tap has no effect.
        if (m_onSelected) {
            m_onSelected(id);
        }
    });
}

qreal CharacterImageCarousel::tileHeightFor(qreal itemWidth)
{
    // Takes the padding off the width, derives the 2:3 picture height and adds the padding back: a
    // width of 136 leaves 120, which makes 180, and the tile is 196 high. The constructor passes
    // the same result to the base class, so picker and tiles agree in height.
    return (itemWidth - 2 * kImageTilePadding) / (2.0 / 3.0) + 2 * kImageTilePadding;
}

CharacterImageCarousel::CharacterImageCarousel(const QList<CharacterImageOptionModel> &options,
                                               const QString &selectedId, Selected onSelected,
                                               qreal itemWidth, const QString &keyPrefix,
                                               QWidget *parent)
    : CharacterCarousel(selectedId, std::move(onSelected), tileHeightFor(itemWidth), keyPrefix,
                        parent),
      m_itemWidth(itemWidth)
{
    setOptions(options);
}

void CharacterImageCarousel::setOptions(const QList<CharacterImageOptionModel> &options)
{
    if (!tilesDifferFrom(idsOf(options))) {
        // The same options; only their names may have changed.
        const QList<CarouselTile *> shown = tiles();
        // Equal ids mean equal count and order, so option i belongs to tile i.
        for (qsizetype i = 0; i < options.size(); ++i) {
            shown.at(i)->setAccessibleName(imageTileName(options.at(i)));
        }
        return;
    }
    const QSize size(logicalPixels(m_itemWidth), logicalPixels(tileHeightFor(m_itemWidth)));
    QList<CarouselTile *> tiles;
    for (const CharacterImageOptionModel &option : options) {
        // The picture view is created without a parent; the tile adopts it.
        auto *tile =
            new CarouselTile(option.id, size, kImageTilePadding, new CharacterImageView(option.id));
        tile->setAccessibleName(imageTileName(option));
        tiles << tile;
    }
    setTiles(tiles);
}

CharacterIconCarousel::CharacterIconCarousel(const QList<CharacterIconOptionModel> &options,
                                             const QString &selectedId, const QColor &background,
                                             Selected onSelected, qreal listHeight, qreal tileSize,
                                             const QString &keyPrefix, QWidget *parent)
    : CharacterCarousel(selectedId, std::move(onSelected), listHeight, keyPrefix, parent),
      m_background(background),
      m_tileSize(tileSize)
{
    setOptions(options);
}

void CharacterIconCarousel::setOptions(const QList<CharacterIconOptionModel> &options)
{
    if (!tilesDifferFrom(idsOf(options))) {
        // The same options; only their names may have changed.
        const QList<CarouselTile *> shown = tiles();
        for (qsizetype i = 0; i < options.size(); ++i) {
            shown.at(i)->setAccessibleName(iconTileName(options.at(i)));
        }
        return;
    }
    const int side = logicalPixels(m_tileSize);
    // The icon fills the space inside the padding: a tile of 80 leaves 68. With a tile size of
    // 80.4 the tile is rounded to 80 while the icon asks for 68.4, and diameter() limits it to the
    // 68 available.
    const qreal iconSize = m_tileSize - 2 * kIconTilePadding;
    QList<CarouselTile *> tiles;
    for (const CharacterIconOptionModel &option : options) {
        auto *icon = new CharacterFaceIcon(option.id, iconSize, m_background);
        auto *tile = new CarouselTile(option.id, QSize(side, side), kIconTilePadding, icon);
        tile->setAccessibleName(iconTileName(option));
        tiles << tile;
    }
    setTiles(tiles);
}

void CharacterIconCarousel::setBackground(const QColor &background)
{
    // Kept for tiles that a later setOptions() builds; the loop takes care of those already shown.
    m_background = background;
    for (CarouselTile *tile : tiles()) {
        // The cast holds because setOptions() is the only source of this picker's tiles and gives
        // each one a CharacterFaceIcon as content. Other content there would need a different
        // approach here.
        static_cast<CharacterFaceIcon *>(tile->content())->setBackground(background);
    }
}
