/*
 * Provides the painted panel, text labels and tile cards used by the item dialogs. A tile card is
 * made once by buildTileCard() and later changed by updateTileCard(), which finds the trailing
 * text and the check mark again by the object names given when they were made. Both functions get
 * the card's chevron or check mark from cardOptions(), so the two states are chosen in one place.
 */
#include "features/home/items/item_cards.h"

#include "features/home/items/items_theme.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/home_theme.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace it = theme::home::items;
namespace c = theme::home::cards;

// The layout margin is the card's outer margin plus its padding: paintEvent() insets the fill by
// the same kCardMargin, so the views keep the full padding inside the painted edge.
CardPanel::CardPanel(const QString &key, QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this))
{
    setObjectName(key);
    // Keeps the margin and the area outside the rounded corners see-through, since paintEvent()
    // fills only the rounded shape.
    setAttribute(Qt::WA_TranslucentBackground);
    const int m = c::kCardMargin;
    m_column->setContentsMargins(it::kCardPadding + QMargins(m, m, m, m));
    m_column->setSpacing(it::kLineGap);
}

void CardPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(
        QRectF(rect()).adjusted(c::kCardMargin, c::kCardMargin, -c::kCardMargin, -c::kCardMargin),
        c::kCardRadius, c::kCardRadius);
    painter.fillPath(shape, theme::rgba(theme::kAppColors.card));
}

toolkit::TextLabel *itemText(qreal size, bool bold, const QString &key)
{
    auto *label = new toolkit::TextLabel;
    label->setStyle(
        theme::textStyleAt(bold ? theme::TextRole::titleSmall : theme::TextRole::bodySmall, size,
                           theme::rgba(theme::kAppColors.onSurface)));
    if (bold) {
        label->setWeight(QFont::Bold);
    }
    label->setObjectName(key);
    return label;
}

namespace {

// The check mark that stands where the chevron would, in the primary colour.
class CheckMark final : public QWidget
{
public:
    CheckMark()
    {
        setObjectName(u"item-card-check"_s);
        // The widget is wider than the mark by the chevron's right padding. The mark is drawn in
        // the left square, so that padding stays empty.
        setFixedSize(c::kChevronSize + c::kChevronRightPadding, c::kChevronSize);
        setAccessibleName(u"装備中"_s);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(theme::rgba(theme::kAppColors.primary), it::kCheckStroke);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        const qreal s = c::kChevronSize;
        // The points are fractions of the square's side, so the mark scales with it: a side of 100
        // gives (20, 52), (42, 74) and (82, 28), a short stroke down and a long one up.
        painter.drawPolyline(
            QPolygonF{{s * 0.2, s * 0.52}, {s * 0.42, s * 0.74}, {s * 0.82, s * 0.28}});
    }
};

QWidget *checkMark()
{
    return new CheckMark;
}

// Makes a new, parentless check mark on each call with `checked` set; the caller must pass it to a
// card or delete it.
InteractiveListCardOptions cardOptions(const TileCardFields &fields)
{
    return {.key = fields.key,
            .centerTrailingChevron = !fields.checked,
            .centerTrailingIndicator = fields.checked ? checkMark() : nullptr};
}

}  // namespace

ListCard *buildTileCard(const TileCardFields &fields, std::function<void()> onTap)
{
    ListTileParts parts;
    parts.leading = buildDialogCardIcon(fields.iconAsset);
    parts.title = ListTile::titleText(fields.title);
    parts.title->setObjectName(fields.titleKey);
    auto *subtitle = ListTile::subtitleText(fields.subtitle);
    subtitle->setObjectName(fields.subtitleKey);
    // An empty subtitle is hidden but still created, so updateTileCard() can show it once there is
    // text.
    subtitle->setVisible(!fields.subtitle.isEmpty());
    parts.subtitle = subtitle;
    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(0);
    if (!fields.trailing.isEmpty()) {
        auto *quantity = itemText(it::kQuantitySize);
        quantity->setText(fields.trailing);
        quantity->setObjectName(u"item-card-trailing"_s);
        trailingRow->addWidget(quantity);
    }
    parts.trailing = trailing;
    parts.enabled = fields.enabled;
    parts.selected = fields.selected;
    // A disabled tile gets an empty handler besides its disabled flag, so there is nothing for a
    // tap to run. updateTileCard() does the same.
    parts.onTap = fields.enabled ? std::move(onTap) : std::function<void()>();
    auto *tile = new ListTile(parts);
    tile->setAccessibleName(fields.title);
    return buildInteractiveListCard(tile, fields.enabled, cardOptions(fields));
}

// Replaces the handler as well as the texts, so captured values do not go stale. The icon and the
// object names of title and subtitle stay as built.
void updateTileCard(ListCard &card, const TileCardFields &fields, std::function<void()> onTap)
{
    ListTile *tile = card.listTile();
    tile->setTitle(fields.title);
    tile->setSubtitle(fields.subtitle);
    if (QWidget *subtitle = tile->parts().subtitle) {
        subtitle->setVisible(!fields.subtitle.isEmpty());
    }
    if (auto *trailing = tile->findChild<toolkit::TextLabel *>(u"item-card-trailing"_s)) {
        trailing->setText(fields.trailing);
    }
    tile->setFlags(fields.enabled, fields.selected);
    tile->setOnTap(fields.enabled ? std::move(onTap) : std::function<void()>());
    tile->setAccessibleName(fields.title);
    // The indicator's type is not checked; the object name set in CheckMark's constructor is what
    // identifies it.
    const bool checkedNow =
        card.indicator() != nullptr && card.indicator()->objectName() == u"item-card-check";
    InteractiveListCardOptions options = cardOptions(fields);
    // cardOptions() has just made a second mark that no widget owns. It is deleted and the card's
    // present one is put back into the options, which avoids a leak and a needless swap.
    if (fields.checked && checkedNow) {
        // The check mark made before stays.
        delete options.centerTrailingIndicator;
        options.centerTrailingIndicator = card.indicator();
    }
    card.setState(fields.enabled, options);
}

}  // namespace home
