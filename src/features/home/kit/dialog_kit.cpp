/*
 * Builds the game's dialogs out of framed surfaces, headings, sorted action buttons, card lists,
 * tiles, tab bars and a gauge colour. A dialog is pushed as a route, and its close button finds
 * that route again from the widget. FramedDialog splits the given actions into ordinary and corner
 * buttons, and SelectionDialog adds a scrolling list of cards on top of it. The two-column list
 * computes its own geometry instead of using a Qt layout, so its size hints and its placement
 * share one calculation. Tiles and cards hold their current state and are restyled in place when
 * it changes.
 */
#include "features/home/kit/dialog_kit.h"

#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/accessibility.h"
#include "toolkit/nine_slice.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace home {

namespace {

namespace s = theme::home::surface;
namespace d = theme::home::dialog;
namespace c = theme::home::cards;
namespace t = theme::home::tabs;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Opening and removing dialogs
// ---------------------------------------------------------------------------------------------

toolkit::Route *showGameDialog(toolkit::Navigator &navigator, QWidget *dialog,
                               const QObject *context,
                               std::function<void(const QVariant &)> onResult)
{
    // A click beside the dialog must not close it, so it goes away only through its route being
    // popped or removed.
    toolkit::Route::DialogOptions options;
    options.barrierDismissible = false;
    return navigator.push(toolkit::Route::dialog(dialog, options), context, std::move(onResult));
}

void removeGameDialogRoute(const QWidget *widget)
{
    // The route is looked up from the widget and removed by identity, so a dialog can close even
    // when it is not the topmost route. A null widget, a widget outside a route and a route that
    // is no longer active are ignored, which makes a second call harmless.
    toolkit::Route *route = widget != nullptr ? toolkit::Route::of(widget) : nullptr;
    if (route == nullptr || !route->isActive()) {
        return;
    }
    if (toolkit::Navigator *navigator = route->navigator()) {
        navigator->removeRoute(route);
    }
}

// ---------------------------------------------------------------------------------------------
// Surfaces and headings
// ---------------------------------------------------------------------------------------------

void paintFramedSurface(QPainter &painter, const QRectF &box)
{
    // The backdrop goes down first because the frame picture is drawn over it. When the picture
    // can't be loaded, the backdrop alone still gives the dialog a readable ground.
    painter.fillRect(box, theme::withOpacity(s::kBackdrop, s::kBackdropOpacity));
    const QImage frame = gameAssetPicture(theme::home::kPanelFrameAsset.toString());
    if (!frame.isNull()) {
        toolkit::drawNineSlice(painter, box,
                               toolkit::NineSlice{frame, s::kFrameCentre, s::kFrameScale, false});
    }
}

FramedSurface::FramedSurface(QWidget *child, const QMargins &padding, const QString &key,
                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(key);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->setSpacing(0);
    // The first child takes the same path as later replacements, so the layout has to exist before
    // this call.
    setChild(child);
}

void FramedSurface::setChild(QWidget *child)
{
    // Setting the current child again has to stop here, or the code below would delete the widget
    // it is about to show.
    if (m_child == child) {
        return;
    }
    if (m_child) {
        // Deletion waits for the event loop, so the old child is hidden at once to give up its
        // place in the layout. The delay also lets a handler running inside the old child finish
        // after it has asked for the replacement.
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = child;
    // A null child is allowed and leaves the surface empty, with just its frame and padding.
    if (child != nullptr) {
        layout()->addWidget(child);
    }
}

void FramedSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFramedSurface(painter, QRectF(rect()));
}

ScenePanel::ScenePanel(QWidget *child, QWidget *parent)
    : FramedSurface(child, s::kScenePanelPadding, QString(), parent)
{
}

DialogHeading::DialogHeading(const QString &title, const QString &iconAssetPath,
                             Qt::Alignment crossAlignment, const QString &key, QWidget *parent)
    : QWidget(parent), m_titleText(title), m_iconAssetPath(iconAssetPath)
{
    setObjectName(key);
    auto *label = new toolkit::TextLabel(title);
    label->setStyle(
        theme::textStyleAt(theme::TextRole::titleMedium, d::kHeadingFontSize, onSurface()));
    // A long title wraps to a second line at most, which bounds the height a heading can take from
    // the content.
    label->setMaxLines(2);
    build(label, crossAlignment);
}

// Takes a ready title widget in place of a string. Its text can't be read back from an arbitrary
// widget, so the caller passes it separately, and FramedDialog uses it as the dialog's accessible
// name.
DialogHeading::DialogHeading(QWidget *title, const QString &accessibleTitle,
                             const QString &iconAssetPath, Qt::Alignment crossAlignment,
                             const QString &key, QWidget *parent)
    : QWidget(parent), m_titleText(accessibleTitle), m_iconAssetPath(iconAssetPath)
{
    setObjectName(key);
    build(title, crossAlignment);
}

QString DialogHeading::iconKeyFor(const QString &assetPath)
{
    return QStringLiteral("dialog-heading-image-") + assetPath;
}

void DialogHeading::build(QWidget *title, Qt::Alignment crossAlignment)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(d::kHeadingIconGap);
    auto *icon = new ImageAssetIcon(m_iconAssetPath, d::kHeadingIconSize, QColor(),
                                    iconKeyFor(m_iconAssetPath));
    icon->setFixedSize(d::kHeadingIconSize, d::kHeadingIconSize);
    // Only the vertical part of the alignment matters in a row. Qt::AlignTop stays as it is, while
    // Qt::AlignLeft is masked to zero and so falls back to vertical centring.
    const Qt::Alignment vertical = crossAlignment & Qt::AlignVertical_Mask;
    row->addWidget(icon, 0, vertical ? vertical : Qt::AlignVCenter);
    // The stretch of 1 hands the title all the width that the fixed-size icon leaves over.
    row->addWidget(title, 1, vertical ? vertical : Qt::AlignVCenter);
}

// ---------------------------------------------------------------------------------------------
// The framed dialog
// ---------------------------------------------------------------------------------------------

SortedDialogActions sortDialogActions(const QList<QWidget *> &actions, bool closable)
{
    // Buttons are recognised by their picture, not by their text or position. With closable set,
    // the list [A, close1, close2, cancel] gives close = close1, cancel = cancel, dropped =
    // [close2] and ordinary = [A]. Without it, close1 and close2 both land in dropped.
    SortedDialogActions sorted;
    for (QWidget *action : actions) {
        auto *image = qobject_cast<DialogImageButton *>(action);
        if (image != nullptr && image->assetPath() == theme::home::kDialogCloseAsset) {
            if (closable && sorted.close == nullptr) {
                sorted.close = image;
            } else {
                // Surplus buttons are only collected here. The caller owns the decision about
                // them, and setDialogActions() hides and deletes them.
                sorted.dropped.append(image);
            }
        } else if (image != nullptr && image->assetPath() == theme::home::kDialogCancelAsset) {
            if (sorted.cancel == nullptr) {
                sorted.cancel = image;
            } else {
                sorted.dropped.append(image);
            }
        } else {
            // Anything that is not an image button, or has another picture, stays an ordinary
            // action in its given order.
            sorted.ordinary.append(action);
        }
    }
    return sorted;
}

// The options are stored before the body runs because setDialogActions() at the end reads the
// closable flag from them. A null heading is allowed; the dialog then gets neither a heading nor
// an accessible name here.
FramedDialog::FramedDialog(DialogHeading *heading, QWidget *content,
                           const QList<QWidget *> &actions, const FramedDialogOptions &options,
                           QWidget *parent)
    : toolkit::DialogFrame(parent), m_heading(heading), m_options(options)
{
    setObjectName(options.key);
    toolkit::setTextScale(this, d::kTextScale);
    setPadding(d::kPadding);
    setHeadingInsets(d::kHeadingRight, d::kHeadingBelow);
    setActionGap(options.actionGap);
    setFixedDialogWidth(options.width);
    // An unset maximum falls back to the kit's default, while an unset fixed width is passed on
    // unset.
    setMaxDialogWidth(options.maxWidth.value_or(d::kMaxWidth));
    setMaxHeightFactor(options.maxHeightFactor.value_or(d::kMaxHeightFactor));
    if (heading != nullptr) {
        setHeadingWidget(heading);
        setAccessibleName(heading->titleText());
    }
    setContent(content, options.scroll);
    setDialogActions(actions);
}

void FramedDialog::setHeading(DialogHeading *heading)
{
    // The old heading is hidden before the new one takes its place, so the two are not shown
    // together. Passing the current heading again must not hide it.
    if (m_heading != nullptr && m_heading != heading) {
        m_heading->hide();
    }
    m_heading = heading;
    setHeadingWidget(heading);
    if (heading != nullptr) {
        setAccessibleName(heading->titleText());
    }
}

void FramedDialog::setDialogActions(const QList<QWidget *> &actions)
{
    // Can be called again at any time to replace the whole set of buttons. Each call sorts the new
    // list from scratch and overwrites the remembered close, cancel and ordinary actions.
    SortedDialogActions sorted = sortDialogActions(actions, m_options.closable);
    for (QWidget *dropped : std::as_const(sorted.dropped)) {
        // Hidden first because the deletion only happens once control returns to the event loop.
        dropped->hide();
        dropped->deleteLater();
    }
    // A closable dialog gets a close button even if the caller gave none. A close button from the
    // caller is used as it is, with its own press handler.
    if (m_options.closable && sorted.close == nullptr) {
        sorted.close = new DialogImageButton(theme::home::kDialogCloseAsset.toString(),
                                             QStringLiteral("閉じる"));
        // The route is looked up at the time of the press, since the dialog is usually built
        // before it is pushed and has no route yet.
        sorted.close->setOnPressed([this] { removeGameDialogRoute(this); });
    }
    m_close = sorted.close;
    m_cancel = sorted.cancel;
    m_ordinary = sorted.ordinary;
    setActions(sorted.ordinary);
    // The order of this list is fixed: cancel comes before close, whatever order the caller listed
    // them in.
    QList<QWidget *> corner;
    if (sorted.cancel != nullptr) {
        corner.append(sorted.cancel);
    }
    if (sorted.close != nullptr) {
        corner.append(sorted.close);
    }
    setCornerButtons(corner);
}

void FramedDialog::paintFrame(QPainter &painter, const QRectF &box)
{
    // The surface reaches half a pixel past the box on each side: a box at (0, 0) of 100 by 50 is
    // painted from (-0.5, -0.5) at 101 by 51.
    paintFramedSurface(painter, box.adjusted(-0.5, -0.5, 0.5, 0.5));
}

// Wraps content so that it asks for its natural height up to the widget's maximum size and scrolls
// beyond that. The owner sets the limits with setMaximumWidth() and setMaximumHeight(); without
// them the content's full size is requested.
ScrolledContent::ScrolledContent(QWidget *content, QWidget *parent)
    : QWidget(parent), m_scroll(new toolkit::ScrollView(Qt::Vertical, this)), m_content(content)
{
    m_scroll->setContent(content);
}

bool ScrolledContent::hasHeightForWidth() const
{
    return true;
}

int ScrolledContent::heightForWidth(int width) const
{
    // The content is measured at the width it can really get, so wrapped text is not counted at a
    // width beyond the maximum.
    const int wanted = m_content->hasHeightForWidth()
                           ? m_content->heightForWidth(std::min(width, maximumWidth()))
                           : m_content->sizeHint().height();
    // With a maximum height of 400, content that wants 250 gets 250, and content that wants 600
    // gets 400 and scrolls.
    return std::min(maximumHeight(), wanted);
}

QSize ScrolledContent::sizeHint() const
{
    const int width = std::min(maximumWidth(), m_content->sizeHint().width());
    return QSize(width, heightForWidth(width));
}

QSize ScrolledContent::minimumSizeHint() const
{
    // A zero minimum lets the surrounding layout shrink this widget below its content; otherwise
    // the content's height would push the dialog past its bounds.
    return QSize(0, 0);
}

void ScrolledContent::resizeEvent(QResizeEvent *)
{
    // There is no layout here, so the scroll view has to be fitted by hand on each resize.
    m_scroll->setGeometry(rect());
}

// The base class is built with no content because the list is made in the body. Its own scrolling
// is off, since the ScrolledContent made below does the scrolling and two nested scrollers would
// compete.
SelectionDialog::SelectionDialog(const QString &title, const QString &headingIconAssetPath,
                                 const QList<QWidget *> &cards, std::optional<int> dialogMaxWidth,
                                 bool twoColumn, QWidget *parent)
    : FramedDialog(
        new DialogHeading(title, headingIconAssetPath), nullptr, {},
        FramedDialogOptions{
            // Two columns need the room for them: the dialog takes the list's whole
            // width (within its maximum) instead of the width of one card.
            .width = twoColumn ? std::optional<int>(d::kSelectionTwoColumnWidth + d::kPadding.left()
                                                    + d::kPadding.right())
                               : std::nullopt,
            .maxWidth = dialogMaxWidth,
            .actionGap = d::kDefaultActionGap,
            .closable = true,
            .scroll = false},
        parent)
{
    // Exactly one of the two list pointers is set here, and cards() and card() rely on that when
    // they choose between them.
    if (twoColumn) {
        // The true keeps a lone card at the width of one column instead of stretching it over
        // both.
        m_twoColumns = new TwoColumnList(cards, true);
        m_list = m_twoColumns;
    } else {
        m_column = new CardColumn(cards);
        m_list = m_column;
    }
    auto *limit = new ScrolledContent(m_list);
    limit->setMaximumWidth(twoColumn ? d::kSelectionTwoColumnWidth
                                     : d::kSelectionSingleColumnWidth);
    // The height limit is a fraction of the fixed canvas height, not of the window, and is cut
    // down to whole pixels.
    limit->setMaximumHeight(int(theme::canvas::kHeight * d::kSelectionHeightFactor));
    setContent(limit, false);
    auto *close =
        new DialogImageButton(theme::home::kDialogCloseAsset.toString(), QStringLiteral("閉じる"));
    // This button pops the navigator, whereas the default close button of FramedDialog removes the
    // dialog's own route. A dialog that is not under a navigator ignores the press.
    close->setOnPressed([this] {
        if (toolkit::Navigator *navigator = toolkit::Navigator::of(this)) {
            navigator->pop();
        }
    });
    // The base constructor has already run this with an empty list and made a default close
    // button; this call puts the popping one in its place.
    setDialogActions({close});
}

QList<QWidget *> SelectionDialog::cards() const
{
    return m_twoColumns != nullptr ? m_twoColumns->cards() : m_column->cards();
}

QWidget *SelectionDialog::card(const QString &key) const
{
    return m_twoColumns != nullptr ? m_twoColumns->card(key) : m_column->card(key);
}

SelectionDialog *selectionDialog(const QString &title, const QString &headingIconAssetPath,
                                 const QList<QWidget *> &cards, std::optional<int> dialogMaxWidth,
                                 bool twoColumn, QWidget *parent)
{
    return new SelectionDialog(title, headingIconAssetPath, cards, dialogMaxWidth, twoColumn,
                               parent);
}

// ---------------------------------------------------------------------------------------------
// Card lists
// ---------------------------------------------------------------------------------------------

void addWithStandardCardSpacing(QBoxLayout *layout, const QList<QWidget *> &cards)
{
    // Gaps go between cards only: three cards get two gaps, and none stands before the first or
    // after the last. The layout's own spacing is added on top, so it should normally be zero.
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (i > 0) {
            layout->addSpacing(c::kSpacing);
        }
        layout->addWidget(cards.at(i));
    }
}

TwoColumnPlan twoColumnPlan(int cardCount, int width, bool keepSingleItemInColumn)
{
    // Computes cells only and touches no widget. Cell i belongs to card i, and callers index their
    // card lists by that. In the wide form, five cards go to (0,0), (0,1), (1,0), (1,1) and (2,0)
    // as row and column.
    TwoColumnPlan plan;
    // No cards give a plan without cells, so the geometry built from it is empty too.
    if (cardCount <= 0) {
        return plan;
    }
    plan.wide = width >= c::kWideBreakpoint;
    // The gap is taken off before halving. When the rest is odd, the division drops one pixel,
    // which stays free at the right edge.
    plan.columnWidth = plan.wide ? (width - c::kSpacing) / 2 : width;
    // A lone card takes the full width unless it is to stay in its column and there really are two
    // columns.
    if (cardCount == 1 && (!keepSingleItemInColumn || !plan.wide)) {
        plan.cells.append({0, 0, width});
        plan.rows = 1;
        return plan;
    }
    if (cardCount == 1) {
        plan.cells.append({0, 0, plan.columnWidth});
        plan.rows = 1;
        return plan;
    }
    for (int i = 0; i < cardCount; ++i) {
        if (plan.wide) {
            plan.cells.append({i / 2, i % 2, plan.columnWidth});
        } else {
            plan.cells.append({i, 0, width});
        }
    }
    // Rounds up so that an odd last card gets a row of its own: five cards make (5 + 1) / 2 = 3
    // rows, four make 5 / 2 = 2.
    plan.rows = plan.wide ? (cardCount + 1) / 2 : cardCount;
    return plan;
}

CardColumn::CardColumn(const QList<QWidget *> &cards, QWidget *parent)
    : QWidget(parent), m_column(new QVBoxLayout(this)), m_rows(m_column)
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(c::kSpacing);
    // The alignment keeps the column at its hinted size in the top left corner; without it, spare
    // height would be spread over the cards.
    m_column->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (QWidget *card : cards) {
        m_column->addWidget(card);
    }
}

QList<QWidget *> CardColumn::cards() const
{
    QList<QWidget *> shown;
    for (int i = 0; i < m_column->count(); ++i) {
        // The cards are read back from the layout, so the result follows its current order. Items
        // that hold no widget, such as spacers, are skipped.
        if (QWidget *card = m_column->itemAt(i)->widget()) {
            shown.append(card);
        }
    }
    return shown;
}

TwoColumnList::TwoColumnList(const QList<QWidget *> &cards, bool keepSingleItemInColumn,
                             QWidget *parent)
    : QWidget(parent), m_cards(cards), m_keepSingle(keepSingleItemInColumn)
{
    for (QWidget *card : cards) {
        // setParent() hides a widget, so each card needs the show() that follows. The list has no
        // layout, and the parent link is what makes the cards its children.
        card->setParent(this);
        card->show();
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a surrounding layout would not ask heightForWidth() and would size the
    // list by its plain hint, which is wrong as soon as the width changes the columns.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TwoColumnList::cardsChanged()
{
    // The parent layout is told that the size hint is stale, and the cards are also placed at
    // once. If the list keeps its size, no resize event comes that would do it.
    updateGeometry();
    placeCards();
}

void TwoColumnList::placeCards()
{
    // The result has one rectangle per card in the same order, so one index serves both lists.
    const QList<QRect> geometry = geometryFor(width(), nullptr);
    for (qsizetype i = 0; i < geometry.size(); ++i) {
        m_cards.at(i)->setGeometry(geometry.at(i));
    }
}

QList<QRect> TwoColumnList::geometryFor(int width, int *totalHeight) const
{
    // Used both for measuring and for placing, so a height promised to the parent layout matches
    // what the cards later take up. It works in two passes: row heights first, then rectangles,
    // because a cell's height depends on its neighbour.
    const TwoColumnPlan plan = twoColumnPlan(int(m_cards.size()), width, m_keepSingle);
    QList<int> rowHeights(plan.rows, 0);
    auto heightOf = [](const QWidget *card, int cellWidth) {
        const int wanted =
            card->hasHeightForWidth() ? card->heightForWidth(cellWidth) : card->sizeHint().height();
        // Qt layouts would respect a card's minimum height on their own; here it has to be applied
        // by hand.
        return std::max(wanted, card->minimumHeight());
    };
    for (qsizetype i = 0; i < plan.cells.size(); ++i) {
        const auto &cell = plan.cells.at(i);
        // A row is as high as its highest card. Wide cards of 40, 60 and 30 make rows of 60 and
        // 30, so the second row starts at 60 plus the gap and the total is 90 plus the gap.
        rowHeights[cell.row] = std::max(rowHeights[cell.row], heightOf(m_cards.at(i), cell.width));
    }
    QList<int> rowTops(plan.rows, 0);
    int y = 0;
    for (int row = 0; row < plan.rows; ++row) {
        rowTops[row] = y;
        // The gap is left out after the last row, so y ends as the exact total height.
        y += rowHeights[row] + (row + 1 < plan.rows ? c::kSpacing : 0);
    }
    QList<QRect> geometry;
    for (qsizetype i = 0; i < plan.cells.size(); ++i) {
        const auto &cell = plan.cells.at(i);
        const int x = cell.column == 0 ? 0 : plan.columnWidth + c::kSpacing;
        // A lone card kept in its column is as high as it needs; cells of a pair share the row.
        const bool lone = plan.cells.size() == 1;
        const int h = lone ? heightOf(m_cards.at(i), cell.width) : rowHeights[cell.row];
        geometry.append(QRect(x, rowTops[cell.row], cell.width, h));
    }
    // Callers that only place cards pass null and skip the total.
    if (totalHeight != nullptr) {
        *totalHeight = y;
    }
    return geometry;
}

int TwoColumnList::heightForWidth(int width) const
{
    int height = 0;
    geometryFor(width, &height);
    return height;
}

QSize TwoColumnList::sizeHint() const
{
    if (m_cards.isEmpty()) {
        return QSize(0, 0);
    }
    int width = 0;
    for (const QWidget *card : m_cards) {
        // The list asks for the width of its widest card, not for two columns. A user that wants
        // two columns has to give it a width, as SelectionDialog does.
        width = std::max(width, card->sizeHint().width());
    }
    return QSize(width, heightForWidth(width));
}

QSize TwoColumnList::minimumSizeHint() const
{
    return QSize(0, 0);
}

void TwoColumnList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCards();
}

bool TwoColumnList::event(QEvent *event)
{
    // Without a layout of its own, the list learns through this event that a card's size hint has
    // changed, and then measures and places all cards again.
    if (event->type() == QEvent::LayoutRequest) {
        cardsChanged();
    }
    return QWidget::event(event);
}

// ---------------------------------------------------------------------------------------------
// List tiles and cards
// ---------------------------------------------------------------------------------------------

namespace {

// Restyles the text labels inside a part with the tile's colour.
void colourPart(QWidget *part, const QColor &color)
{
    if (part == nullptr) {
        return;
    }
    // findChildren() looks only below the part, so a part that is itself a label is added
    // separately.
    QList<toolkit::TextLabel *> labels = part->findChildren<toolkit::TextLabel *>();
    if (auto *self = qobject_cast<toolkit::TextLabel *>(part)) {
        labels.prepend(self);
    }
    for (toolkit::TextLabel *label : std::as_const(labels)) {
        label->setColor(color);
    }
}

// A right chevron of a size.
class Chevron final : public QWidget
{
public:
    explicit Chevron(int size) : m_size(size) { setFixedSize(size, size); }
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(
            QPen(onSurface(), m_size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The points are laid out on a grid of 24 units and scaled to the size. At size 48 the
        // unit is 2, so the line runs from (19, 13) over the tip at (30, 24) to (19, 35) with a
        // pen 4.8 wide.
        const qreal unit = m_size / 24.0;
        painter.drawPolyline(
            QPolygonF({QPointF(9.5 * unit, 6.5 * unit), QPointF(15 * unit, 12 * unit),
                       QPointF(9.5 * unit, 17.5 * unit)}));
    }

private:
    int m_size;
};

}  // namespace

// Lays out leading part, text column and trailing part from left to right, and leaves out those
// that are null together with their gaps. The parts are moved into m_parts first, and all later
// changes work on that copy.
ListTile::ListTile(ListTileParts parts, QWidget *parent)
    : QWidget(parent),
      m_parts(std::move(parts)),
      m_row(new QHBoxLayout(this)),
      m_trailingGap(nullptr)
{
    setObjectName(m_parts.key);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_row->setContentsMargins(c::kTilePadding);
    m_row->setSpacing(0);
    if (m_parts.leading != nullptr) {
        // A narrow leading part is widened to a common minimum so that the titles of stacked tiles
        // line up; a part with a larger minimum keeps it.
        m_parts.leading->setMinimumWidth(
            std::max(m_parts.leading->minimumWidth(), c::kTileMinLeadingWidth));
        m_row->addWidget(m_parts.leading, 0,
                         m_parts.alignTop ? Qt::AlignTop : Qt::AlignTop | Qt::AlignHCenter);
        m_row->addSpacing(c::kTileTitleGap);
    }
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    if (m_parts.title != nullptr) {
        column->addWidget(m_parts.title);
    }
    if (m_parts.subtitle != nullptr) {
        column->addSpacing(c::kTileSubtitleGap);
        column->addWidget(m_parts.subtitle);
    }
    // The stretch takes up spare height below the text and so keeps title and subtitle together at
    // the top.
    column->addStretch(1);
    m_row->addLayout(column, 1);
    if (auto *title = qobject_cast<toolkit::TextLabel *>(m_parts.title)) {
        // Remembered before the first recolour(), which may overwrite it. It stays unset when the
        // title is not itself a text label.
        m_titleColor = title->color();
    }
    // The trailing part is taken out of m_parts before it is handed over. Otherwise setTrailing()
    // would find it already current and return without adding it to the row.
    QWidget *trailing = std::exchange(m_parts.trailing, nullptr);
    setTrailing(trailing);
    recolour();
    setEnabled(m_parts.enabled);
}

// Leading, subtitle and trailing parts follow the tile's state colour each time. The title is
// touched only when it must lose its own colour or get it back, and m_recoloured remembers that
// the second case is due. Selecting a tile gives the title the state colour and sets the flag;
// deselecting it restores the title and clears the flag, and later calls leave the title alone.
void ListTile::recolour()
{
    const QColor color = textColor();
    colourPart(m_parts.leading, color);
    colourPart(m_parts.subtitle, color);
    colourPart(m_parts.trailing, color);
    // The title keeps its own colour while enabled and not selected.
    if (m_parts.title != nullptr && (!m_parts.enabled || m_parts.selected || m_recoloured)) {
        const bool own = m_parts.enabled && !m_parts.selected;
        // A title without a remembered colour, such as a composed widget, goes back to the plain
        // surface text colour.
        colourPart(m_parts.title, own ? m_titleColor.value_or(onSurface()) : color);
        m_recoloured = !own;
    }
}

void ListTile::setTitle(const QString &text)
{
    // Works only when the title is a text label itself; a missing or composed title is left
    // unchanged. setSubtitle() follows the same rule.
    if (auto *label = qobject_cast<toolkit::TextLabel *>(m_parts.title)) {
        label->setText(text);
    }
}

void ListTile::setSubtitle(const QString &text)
{
    if (auto *label = qobject_cast<toolkit::TextLabel *>(m_parts.subtitle)) {
        label->setText(text);
    }
}

void ListTile::setFlags(bool enabled, bool selected)
{
    if (enabled == m_parts.enabled && selected == m_parts.selected) {
        return;
    }
    // Both flags have to be stored before recolour(), which reads them to choose the colour.
    m_parts.enabled = enabled;
    m_parts.selected = selected;
    recolour();
    setEnabled(enabled);
}

void ListTile::setTrailing(QWidget *trailing)
{
    // Also keeps the current part from being deleted by the code below when it is set again.
    if (trailing == m_parts.trailing) {
        return;
    }
    if (m_parts.trailing != nullptr) {
        m_row->removeWidget(m_parts.trailing);
        m_parts.trailing->hide();
        m_parts.trailing->deleteLater();
    }
    // The gap is made with the first trailing part and then kept. Because the old part leaves the
    // row before a new one is appended, the gap remains in front of it.
    if (m_trailingGap == nullptr) {
        m_trailingGap = new QWidget;
        m_trailingGap->setFixedWidth(c::kTileTitleGap);
        m_row->addWidget(m_trailingGap);
    }
    // Without a trailing part the gap is hidden, and the text column gets its width.
    m_trailingGap->setVisible(trailing != nullptr);
    m_parts.trailing = trailing;
    if (trailing != nullptr) {
        m_row->addWidget(trailing, 0, m_parts.alignTop ? Qt::AlignTop : Qt::AlignVCenter);
        // A part added later missed the earlier recolour(), so it gets the current state colour
        // here.
        colourPart(trailing, textColor());
    }
}

QColor ListTile::textColor() const
{
    // Disabled outranks selected: a tile with both states shows the disabled colour.
    if (!m_parts.enabled) {
        return theme::kAppColors.disabled();
    }
    if (m_parts.selected) {
        return theme::rgba(theme::kAppColors.primary);
    }
    return onSurface();
}

toolkit::TextLabel *ListTile::titleText(const QString &text)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(theme::textStyle(theme::TextRole::titleMedium, onSurface()));
    return label;
}

toolkit::TextLabel *ListTile::subtitleText(const QString &text)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(theme::textStyle(theme::TextRole::bodyMedium,
                                     theme::rgba(theme::kAppColors.onSurfaceVariant)));
    return label;
}

void ListTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The tap counts on release and only inside the tile, so a press can be cancelled by dragging
    // off it.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        tap();
    }
}

void ListTile::tap()
{
    // The flag is checked here as well because tap() can be called directly, without a mouse event
    // that Qt would hold back from a disabled widget.
    if (m_parts.enabled && m_parts.onTap) {
        // The handler may close the dialog or otherwise destroy this tile. Running a local copy
        // keeps the function and its captures alive until it returns.
        const auto onTap = m_parts.onTap;
        onTap();
    }
}

CardSurface::CardSurface(QWidget *parent) : CardSurface(theme::rgba(theme::kAppColors.card), parent)
{
}

CardSurface::CardSurface(QColor fill, QWidget *parent) : QWidget(parent), m_fill(fill) {}

void CardSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(QRectF(rect()), theme::home::cards::kCardRadius,
                            theme::home::cards::kCardRadius);
}

ListCard::ListCard(QWidget *tile, bool interactive, const InteractiveListCardOptions &options,
                   QWidget *parent)
    : QWidget(parent), m_tile(tile)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tile);
    // The state is applied last because it needs the layout for its margins and the tile for its
    // accessible name.
    setState(interactive, options);
}

ListTile *ListCard::listTile() const
{
    return qobject_cast<ListTile *>(m_tile);
}

// Applies a whole new state to the existing card, so a list can be refreshed without rebuilding
// its tiles. The steps depend on each other: the end mark is chosen first, then the margins make
// room for it, and then it is placed.
void ListCard::setState(bool interactive, const InteractiveListCardOptions &options)
{
    setObjectName(options.key);
    setAccessibleName(m_tile->accessibleName());
    m_color = options.enabledColor.value_or(theme::rgba(theme::kAppColors.card));
    m_interactive = interactive;
    // An indicator from the caller wins over the chevron option. With neither, the pointer stays
    // null and an existing mark is removed below.
    QWidget *indicator = options.centerTrailingIndicator;
    if (indicator == nullptr && options.centerTrailingChevron) {
        // A chevron made before stays.
        indicator = m_chevron ? m_indicator : new Chevron(c::kChevronSize);
    }
    // An unchanged mark must skip this block, or it would be deleted while still in use.
    if (indicator != m_indicator) {
        if (m_indicator != nullptr) {
            m_indicator->hide();
            m_indicator->deleteLater();
        }
        m_indicator = indicator;
        if (indicator != nullptr) {
            indicator->setParent(this);
            // The mark lies over the card, so it lets mouse events through; otherwise a click on
            // it would not reach the card.
            indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
            // setParent() leaves the mark hidden, and raise() puts it above the tile.
            indicator->show();
            indicator->raise();
        }
    }
    // Records whether the mark is the card's own chevron, which decides at the next call if it can
    // be reused.
    m_chevron = m_indicator != nullptr && options.centerTrailingIndicator == nullptr;
    // A bare card is the tile alone: no margin, no fill and no button.
    const int margin = isBare() ? 0 : c::kCardMargin;
    // The end mark stands over the card's right edge: the tile keeps clear of it.
    const int endMark = m_indicator == nullptr
                            ? 0
                            : m_indicator->sizeHint().expandedTo(m_indicator->minimumSize()).width()
                                  + c::kChevronRightPadding;
    // Only the right margin grows by the end mark. A mark 20 wide takes 20 plus its right padding
    // from the tile, so text and mark do not overlap.
    layout()->setContentsMargins(margin, margin, margin + endMark, margin);
    if (isBare()) {
        // An invalid QVariant removes a dynamic property, so a bare card does not carry it at all,
        // which differs from carrying it as false.
        setProperty(toolkit::kButtonEnabledProperty, QVariant());
    } else {
        setProperty(toolkit::kButtonEnabledProperty, interactive);
    }
    setCursor(interactive ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A changed mark or state need not resize the card, so no resize event can be relied on to
    // place it.
    placeIndicator();
    update();
}

void ListCard::paintEvent(QPaintEvent *)
{
    if (isBare()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(
        QRectF(rect()).adjusted(c::kCardMargin, c::kCardMargin, -c::kCardMargin, -c::kCardMargin),
        c::kCardRadius, c::kCardRadius);
    painter.fillPath(shape, m_color);
}

void ListCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeIndicator();
}

void ListCard::placeIndicator()
{
    if (m_indicator == nullptr) {
        return;
    }
    // The same size formula is used for the right margin in setState(); the two have to agree for
    // the mark to fit into the space kept for it.
    const QSize hint = m_indicator->sizeHint().expandedTo(m_indicator->minimumSize());
    const QRect inner =
        rect().adjusted(c::kCardMargin, c::kCardMargin, -c::kCardMargin, -c::kCardMargin);
    // QRect::right() is the last pixel inside, hence the + 1. For an inner area from x = 4 and 192
    // wide, right() is 195; with a padding of 8 and a mark 24 wide, x is 195 - 8 - 24 + 1 = 164,
    // which leaves pixels 188 to 195 free.
    m_indicator->setGeometry(inner.right() - c::kChevronRightPadding - hint.width() + 1,
                             inner.top() + (inner.height() - hint.height()) / 2, hint.width(),
                             hint.height());
}

ListCard *buildInteractiveListCard(QWidget *tile, bool enabled,
                                   const InteractiveListCardOptions &options)
{
    return new ListCard(tile, enabled, options);
}

QWidget *buildDialogCardIcon(const QString &assetPath)
{
    auto *box = new QWidget;
    box->setFixedSize(c::kCardIconBoxWidth, c::kCardIconBoxHeight);
    auto *icon = new ImageAssetIcon(assetPath, c::kCardIconSize, QColor(), QString(), box);
    // The icon is centred across the box but sits at a fixed distance from its top, and the box
    // has no layout that could move it.
    icon->setGeometry((c::kCardIconBoxWidth - c::kCardIconSize) / 2, c::kCardIconTop,
                      c::kCardIconSize, c::kCardIconSize);
    return box;
}

TrailingChevron::TrailingChevron(QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, c::kChevronRightPadding, 0);
    row->addWidget(new Chevron(c::kChevronSize));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TrailingChevron::sizeHint() const
{
    return QSize(c::kChevronSize + c::kChevronRightPadding, c::kChevronSize);
}

void TrailingChevron::paintEvent(QPaintEvent *) {}

// ---------------------------------------------------------------------------------------------
// Tabs
// ---------------------------------------------------------------------------------------------

void paintTabBarFrame(QPainter &painter, const QSizeF &size, const TabBarFrame &frame)
{
    // Paints in layers: bar fill, selected tab's fill, top edges, upright lines, bottom line. All
    // tabs share the width equally, so a bar of 300 with three tabs gives each 100, and the
    // buttons over it have to be spread the same way.
    const int n = frame.tabCount;
    if (n <= 0) {
        return;
    }
    const qreal w = size.width() / n;
    const qreal h = size.height();
    const int sel = frame.selectedIndex;
    // An index outside the tabs, such as -1, is allowed and paints the bar without a selected tab.
    const bool hasSelection = sel >= 0 && sel < n;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(QPointF(0, 0), size), frame.barFill);
    if (hasSelection) {
        const qreal r = t::kCornerRadius;
        QPainterPath tab;
        // The outline runs clockwise from the bottom left. Qt counts angles counterclockwise, so
        // both corners sweep by -90: the left one from 180 to 90, the right one from 90 to 0. The
        // bottom corners stay square to meet the content below.
        tab.moveTo(sel * w, h);
        tab.lineTo(sel * w, r);
        tab.arcTo(QRectF(sel * w, 0, 2 * r, 2 * r), 180, -90);
        tab.lineTo((sel + 1) * w - r, 0);
        tab.arcTo(QRectF((sel + 1) * w - 2 * r, 0, 2 * r, 2 * r), 90, -90);
        tab.lineTo((sel + 1) * w, h);
        tab.closeSubpath();
        painter.fillPath(tab, frame.selectedFill);
    }
    const QPen framePen(frame.frameColor, t::kFrameStroke, Qt::SolidLine, Qt::SquareCap);
    const QPen selectedPen(frame.selectedFrameColor, t::kSelectedFrameStroke, Qt::SolidLine,
                           Qt::SquareCap);
    painter.setBrush(Qt::NoBrush);
    for (int i = 0; i < n; ++i) {
        QPainterPath top;
        // Each top edge has its own rounded ends. The half-pixel offset centres a thin line on a
        // pixel row, and the curves end at 6.5, where the upright lines begin.
        top.moveTo(i * w, 6.5);
        top.quadTo(i * w, 0.5, i * w + 6, 0.5);
        top.lineTo((i + 1) * w - 6, 0.5);
        top.quadTo((i + 1) * w, 0.5, (i + 1) * w, 6.5);
        painter.setPen(i == sel ? selectedPen : framePen);
        painter.drawPath(top);
    }
    for (int j = 0; j <= n; ++j) {
        painter.setPen(hasSelection && (j == sel || j == sel + 1) ? selectedPen : framePen);
        painter.drawLine(QPointF(j * w, 6.5), QPointF(j * w, h));
    }
    painter.setPen(framePen);
    for (int j = 0; j < n; ++j) {
        // The selected tab has no bottom line and so opens into the content below it; without a
        // selection the line runs across the whole bar.
        if (j != sel) {
            painter.drawLine(QPointF(j * w, h - 0.5), QPointF((j + 1) * w, h - 0.5));
        }
    }
    painter.restore();
}

TabBarFrame dialogTabBarFrame(int tabCount, int selectedIndex)
{
    return TabBarFrame{
        .tabCount = tabCount,
        .selectedIndex = selectedIndex,
        .barFill = theme::withOpacity(theme::kAppColors.surface, t::kBarFillOpacity),
        .selectedFill = theme::withOpacity(theme::kAppColors.primary, t::kSelectedFillOpacity),
        .frameColor = theme::rgba(t::kFrame),
        .selectedFrameColor = theme::rgba(t::kSelectedFrame),
    };
}

namespace {

// One tab's label; the bar paints the frame behind it.
class TabButton final : public QAbstractButton
{
public:
    explicit TabButton(const QString &label)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        // Rounded up so that a fraction of a pixel does not cut the label, with 24 more pixels of
        // room in total.
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 24, t::kTabHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont f(theme::textFamily());
        painter.setFont(toolkit::scaledFont(this, f, t::kLabelFontSize));
        painter.setPen(isChecked() ? theme::rgba(theme::kAppColors.primary)
                                   : theme::rgba(theme::kAppColors.onSurfaceVariant));
        // A tab squeezed below its label's width shows the text with an ellipsis at the end.
        painter.drawText(rect(), Qt::AlignCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

}  // namespace

DialogTabBar::DialogTabBar(const QStringList &tabs, int selectedIndex,
                           std::function<void(int)> onTap, QWidget *parent)
    : QWidget(parent),
      m_frame(dialogTabBarFrame(int(tabs.size()), selectedIndex)),
      m_onTap(std::move(onTap))
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < tabs.size(); ++i) {
        auto *button = new TabButton(tabs.at(i));
        button->setObjectName(QStringLiteral("dialog-tab-%1").arg(i));
        // Qt has already toggled the clicked button, so restyle() first sets the checks back to
        // the stored index. The bar does not select by itself: the tab changes when the owner
        // answers the callback with setSelectedIndex().
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            restyle();
            if (m_onTap) {
                m_onTap(i);
            }
        });
        // Equal stretch spreads the buttons in line with the equal tab widths that
        // paintTabBarFrame() draws.
        row->addWidget(button, 1);
        m_buttons.append(button);
    }
    restyle();
}

void DialogTabBar::setSelectedIndex(int index)
{
    if (m_frame.selectedIndex == index) {
        return;
    }
    m_frame.selectedIndex = index;
    // The labels take their colour from the buttons' checked state, while the frame is painted by
    // the bar itself, so both have to be refreshed.
    restyle();
    update();
}

void DialogTabBar::restyle()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        // An index that matches no button leaves them all unchecked, just as the frame then shows
        // no selected tab.
        m_buttons.at(i)->setChecked(i == m_frame.selectedIndex);
    }
}

QSize DialogTabBar::sizeHint() const
{
    int width = 0;
    for (const QAbstractButton *button : m_buttons) {
        width += button->sizeHint().width();
    }
    return QSize(width, t::kTabHeight);
}

void DialogTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTabBarFrame(painter, QSizeF(size()), m_frame);
}

// ---------------------------------------------------------------------------------------------
// The CP gauge
// ---------------------------------------------------------------------------------------------

QColor cpGaugeColorForValue(qint64 value)
{
    namespace g = theme::home::cpGauge;
    // Clamping keeps the share between 0 and 1, so a negative value shows the empty colour and one
    // above the maximum the full colour.
    const double t = double(std::clamp<qint64>(value, 0, g::kMaxValue)) / double(g::kMaxValue);
    auto lerp = [](QRgb from, QRgb to, double f) {
        // Each channel is mixed separately and rounded to the nearest whole number: from 200 to
        // 100 at 0.25 gives 175, from 10 to 20 gives 12.5 and so 13.
        auto channel = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
        return QColor(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                      channel(qBlue(from), qBlue(to)), channel(qAlpha(from), qAlpha(to)));
    };
    constexpr double kThird = 1.0 / 3.0;
    // The scale has three equal parts between four colours, and each part rescales its share to
    // run from 0 to 1. At half the maximum, (0.5 - 1/3) / (1/3) = 0.5, which lies midway between
    // the second and the third colour. Neighbouring parts meet in the same colour, so there is no
    // jump at the borders.
    if (t <= kThird) {
        return lerp(g::kEmpty, g::kThird, t / kThird);
    }
    if (t <= 2 * kThird) {
        return lerp(g::kThird, g::kTwoThirds, (t - kThird) / kThird);
    }
    return lerp(g::kTwoThirds, g::kFull, (t - 2 * kThird) / kThird);
}

}  // namespace home
