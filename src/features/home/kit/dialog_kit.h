#pragma once

// The kit every game dialog is opened and laid out with: showGameDialog and
// removeGameDialogRoute, the framed dialog with its heading and corner buttons, the framed
// surface and the scene panel, the selection dialog, card lists in one or two columns, list
// cards and tiles, the tabbed dialogs' tab bar with its frame painter, and the CP gauge
// colour. The kit keeps no state: each piece is a view built from its fields or a pure
// function.

#include "features/home/kit/image_buttons.h"
#include "toolkit/dialog_frame.h"
#include "toolkit/keyed_rows.h"
#include "toolkit/navigator.h"

#include <QColor>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QBoxLayout;
class QHBoxLayout;
class QPainter;

namespace toolkit {
class ScrollView;
class TextLabel;
}  // namespace toolkit

namespace home {

// ---------------------------------------------------------------------------------------------
// Opening and removing dialogs
// ---------------------------------------------------------------------------------------------

// Opens `dialog` as a modal route on `navigator` over the standard barrier; neither a press
// outside it nor Escape closes it. `onResult` runs once with the route's result (invalid when
// the dialog closed without one), unless `context` is gone by then.
toolkit::Route *showGameDialog(toolkit::Navigator &navigator, QWidget *dialog,
                               const QObject *context = nullptr,
                               std::function<void(const QVariant &)> onResult = {});

// The same with a typed result: none when the dialog closed without a value of that type.
template <typename T>
toolkit::Route *showGameDialog(toolkit::Navigator &navigator, QWidget *dialog,
                               const QObject *context,
                               std::function<void(const std::optional<T> &)> onResult)
{
    return showGameDialog(navigator, dialog, context,
                          [onResult = std::move(onResult)](const QVariant &result) {
                              if (!onResult) {
                                  return;
                              }
                              if (result.isValid() && result.canConvert<T>()) {
                                  onResult(result.value<T>());
                              } else {
                                  onResult(std::nullopt);
                              }
                          });
}

// Removes the route that holds `widget` from its navigator, also when another route lies
// above it; hands no result. Nothing when the widget lies on no active route.
void removeGameDialogRoute(const QWidget *widget);

// ---------------------------------------------------------------------------------------------
// Surfaces and headings
// ---------------------------------------------------------------------------------------------

// Black at 72 % under the nine-slice panel frame, over `box`.
void paintFramedSurface(QPainter &painter, const QRectF &box);

// The framed dark panel of dialogs, the chat pane and the message windows.
class FramedSurface : public QWidget
{
    Q_OBJECT

public:
    explicit FramedSurface(QWidget *child = nullptr, const QMargins &padding = QMargins(),
                           const QString &key = QString(), QWidget *parent = nullptr);

    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<QWidget> m_child;
};

// A framed surface padded 20 across and 14 down around its child (the scene's status panel).
class ScenePanel : public FramedSurface
{
    Q_OBJECT

public:
    explicit ScenePanel(QWidget *child, QWidget *parent = nullptr);
};

// The title row of a dialog: the 28 px icon (keyed "dialog-heading-image-" and the asset
// path), 10 px, and the title taking the rest of the width.
class DialogHeading : public QWidget
{
    Q_OBJECT

public:
    // A text title in the dialog heading's style.
    DialogHeading(const QString &title, const QString &iconAssetPath,
                  Qt::Alignment crossAlignment = Qt::AlignVCenter, const QString &key = QString(),
                  QWidget *parent = nullptr);
    // A title view of the caller's own; `accessibleTitle` names the dialog.
    DialogHeading(QWidget *title, const QString &accessibleTitle, const QString &iconAssetPath,
                  Qt::Alignment crossAlignment = Qt::AlignVCenter, const QString &key = QString(),
                  QWidget *parent = nullptr);

    QString titleText() const { return m_titleText; }
    QString iconAssetPath() const { return m_iconAssetPath; }
    static QString iconKeyFor(const QString &assetPath);

private:
    void build(QWidget *title, Qt::Alignment crossAlignment);

    QString m_titleText;
    QString m_iconAssetPath;
};

// ---------------------------------------------------------------------------------------------
// The framed dialog
// ---------------------------------------------------------------------------------------------

struct FramedDialogOptions
{
    // A fixed width within the limits; none: as wide as the content needs.
    std::optional<int> width{};
    // None: 640.
    std::optional<int> maxWidth{};
    // Of the canvas height; none: 0.86.
    std::optional<qreal> maxHeightFactor{};
    int actionGap = 10;
    // Whether the dialog offers a close button.
    bool closable = true;
    // The shell wraps the content in a vertical scroll view.
    bool scroll = false;
    QString key{};
};

// How the actions of a framed dialog are placed: the first close button goes to the corner
// (when closable), the first cancel button too (always); further ones, and every close button
// of a dialog that is not closable, are dropped; the rest stay in the row in their order.
struct SortedDialogActions
{
    QList<QWidget *> ordinary;
    DialogImageButton *close = nullptr;
    DialogImageButton *cancel = nullptr;
    QList<QWidget *> dropped;
};
SortedDialogActions sortDialogActions(const QList<QWidget *> &actions, bool closable);

// The shell of every game dialog: the framed surface, the heading, the content, the row of
// ordinary actions and the corner buttons (cancel, then close). A closable dialog without a
// close button of its own gets one ("閉じる") that removes its route. Text inside is drawn at
// 0.88 of the ambient scale. Only its buttons close it.
class FramedDialog : public toolkit::DialogFrame
{
    Q_OBJECT

public:
    FramedDialog(DialogHeading *heading, QWidget *content, const QList<QWidget *> &actions = {},
                 const FramedDialogOptions &options = {}, QWidget *parent = nullptr);

    DialogHeading *heading() const { return m_heading; }
    DialogImageButton *closeButton() const { return m_close; }
    DialogImageButton *cancelButton() const { return m_cancel; }
    QList<QWidget *> ordinaryActions() const { return m_ordinary; }
    const FramedDialogOptions &options() const { return m_options; }

    // Replaces the actions (a dialog that rebuilds on a change of state).
    void setDialogActions(const QList<QWidget *> &actions);
    // Replaces the heading (a dialog whose heading follows the state); the old one is
    // deleted.
    void setHeading(DialogHeading *heading);

protected:
    void paintFrame(QPainter &painter, const QRectF &box) override;

private:
    DialogHeading *m_heading;
    FramedDialogOptions m_options;
    QPointer<DialogImageButton> m_close;
    QPointer<DialogImageButton> m_cancel;
    QList<QWidget *> m_ordinary;
};

// ---------------------------------------------------------------------------------------------
// Card lists
// ---------------------------------------------------------------------------------------------

// Adds `cards` to `layout` with 8 px between each two neighbours.
void addWithStandardCardSpacing(QBoxLayout *layout, const QList<QWidget *> &cards);

// The cards one under the other, 8 px apart, at the top. sync() keeps one card per item id
// (toolkit::KeyedRows): a refresh updates the cards it shows, so focus, typed text and the
// scroll of the list around it survive.
class CardColumn : public QWidget
{
    Q_OBJECT

public:
    explicit CardColumn(const QList<QWidget *> &cards = {}, QWidget *parent = nullptr);

    // True when a card was made, moved or removed.
    template <typename Items, typename KeyOf, typename Make, typename Update>
    bool sync(const Items &items, KeyOf keyOf, Make make, Update update)
    {
        return m_rows.sync(items, keyOf, make, update);
    }
    QList<QWidget *> cards() const;
    QWidget *card(const QString &key) const { return m_rows.row(key); }

private:
    QBoxLayout *m_column;
    toolkit::KeyedRows<QWidget> m_rows;
};

// Where each card of a two-column list goes for an available width.
struct TwoColumnPlan
{
    struct Cell
    {
        int row = 0;
        int column = 0;  // 0 or 1
        int width = 0;
    };
    bool wide = false;
    int columnWidth = 0;
    QList<Cell> cells;
    int rows = 0;
};
TwoColumnPlan twoColumnPlan(int cardCount, int width, bool keepSingleItemInColumn);

// The cards in one column, or in pairs of two from a width of 768 on (both cells of a row as
// high as the taller card; an odd last card leaves its right cell empty). Its cards are the
// ones it was built with, or, after sync(), one per item id as CardColumn keeps them.
class TwoColumnList : public QWidget
{
    Q_OBJECT

public:
    explicit TwoColumnList(const QList<QWidget *> &cards = {}, bool keepSingleItemInColumn = false,
                           QWidget *parent = nullptr);

    // True when a card was made, moved or removed; the cards are placed again then.
    template <typename Items, typename KeyOf, typename Make, typename Update>
    bool sync(const Items &items, KeyOf keyOf, Make make, Update update)
    {
        if (!m_rows.sync(items, keyOf, make, update)) {
            return false;
        }
        m_cards = m_rows.rows();
        cardsChanged();
        return true;
    }
    QList<QWidget *> cards() const { return m_cards; }
    QWidget *card(const QString &key) const { return m_rows.row(key); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // A card whose size changed asks for its place again.
    bool event(QEvent *event) override;

private:
    // Row heights and card geometry for a width.
    QList<QRect> geometryFor(int width, int *totalHeight) const;
    // The size asked for anew and the cards placed again; placed again only.
    void cardsChanged();
    void placeCards();

    toolkit::KeyedRows<QWidget> m_rows{this};
    QList<QWidget *> m_cards;
    bool m_keepSingle;
};

// A content in a vertical scroll view that asks for the content's own height for the width
// it is given (a list in two columns: the height of its rows), up to its maximum height. A
// dialog whose height limit is lower squeezes it, and it scrolls.
class ScrolledContent : public QWidget
{
    Q_OBJECT

public:
    explicit ScrolledContent(QWidget *content, QWidget *parent = nullptr);

    toolkit::ScrollView *scrollView() const { return m_scroll; }
    QWidget *content() const { return m_content; }

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    toolkit::ScrollView *m_scroll;
    QWidget *m_content;
};

// A chooser of option cards: the cards in one column (500 wide at most) or two (960), at most
// 0.8 of the canvas high and scrolled, and a close button that pops the top route. Its cards
// are the ones given, or kept by id with sync().
class SelectionDialog : public FramedDialog
{
    Q_OBJECT

public:
    SelectionDialog(const QString &title, const QString &headingIconAssetPath,
                    const QList<QWidget *> &cards = {},
                    std::optional<int> dialogMaxWidth = std::nullopt, bool twoColumn = false,
                    QWidget *parent = nullptr);

    template <typename Items, typename KeyOf, typename Make, typename Update>
    bool sync(const Items &items, KeyOf keyOf, Make make, Update update)
    {
        const bool reshaped = m_twoColumns != nullptr
                                  ? m_twoColumns->sync(items, keyOf, make, update)
                                  : m_column->sync(items, keyOf, make, update);
        if (reshaped) {
            m_list->updateGeometry();
        }
        return reshaped;
    }
    QList<QWidget *> cards() const;
    QWidget *card(const QString &key) const;

private:
    QWidget *m_list;
    TwoColumnList *m_twoColumns = nullptr;
    CardColumn *m_column = nullptr;
};

// The same as a plain function (the dialog is a SelectionDialog).
SelectionDialog *selectionDialog(const QString &title, const QString &headingIconAssetPath,
                                 const QList<QWidget *> &cards,
                                 std::optional<int> dialogMaxWidth = std::nullopt,
                                 bool twoColumn = false, QWidget *parent = nullptr);

// The parts of a list tile; the tile is as high as its content.
struct ListTileParts
{
    QWidget *leading = nullptr;
    QWidget *title = nullptr;
    QWidget *subtitle = nullptr;
    QWidget *trailing = nullptr;
    std::function<void()> onTap{};
    bool enabled = true;
    bool selected = false;
    // Top (the game dialogs) or centre.
    bool alignTop = true;
    QString key{};
};

// A row of the leading part, the title over the subtitle, and the trailing part; texts of the
// parts take the tile's colour (disabled, selected in the primary colour, else on-surface).
// A tile is updated in place: its texts, flags, tap and trailing part change without a new
// tile.
class ListTile : public QWidget
{
    Q_OBJECT

public:
    explicit ListTile(ListTileParts parts, QWidget *parent = nullptr);

    const ListTileParts &parts() const { return m_parts; }
    QColor textColor() const;
    // A text title or subtitle in the tile's styles.
    static toolkit::TextLabel *titleText(const QString &text);
    static toolkit::TextLabel *subtitleText(const QString &text);

    // The text of a title or subtitle part that is a text label (nothing otherwise).
    void setTitle(const QString &text);
    void setSubtitle(const QString &text);
    // The flags; the parts take the colour they give.
    void setFlags(bool enabled, bool selected);
    void setOnTap(std::function<void()> onTap) { m_parts.onTap = std::move(onTap); }
    // Replaces the trailing part (none: no trailing part); the old one is deleted.
    void setTrailing(QWidget *trailing);

    void tap();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void recolour();

    ListTileParts m_parts;
    QHBoxLayout *m_row;
    QWidget *m_trailingGap;
    // The title's own colour, and whether the flags have coloured it.
    std::optional<QColor> m_titleColor;
    bool m_recoloured = false;
};

struct InteractiveListCardOptions
{
    QString key{};
    // None: the theme's card colour.
    std::optional<QColor> enabledColor{};
    bool centerTrailingChevron = false;
    // Stands at the right edge, vertically centred; takes no taps.
    QWidget *centerTrailingIndicator = nullptr;
};

// A rounded box in the cards' radius and a fill (the card colour unless given), behind the
// layout it is given.
class CardSurface : public QWidget
{
    Q_OBJECT

public:
    explicit CardSurface(QWidget *parent = nullptr);
    explicit CardSurface(QColor fill, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
};

// A tile on a card: 4 px margin, the card colour, the key, an end mark (a chevron or an
// indicator, vertically centred at the right, taking no taps), announced as a button enabled
// with the interactive flag. A card that is neither interactive nor has an end mark is bare:
// the tile alone, without margin, fill or button role. One type whatever its state, updated in
// place (setState).
class ListCard : public QWidget
{
    Q_OBJECT

public:
    ListCard(QWidget *tile, bool interactive, const InteractiveListCardOptions &options = {},
             QWidget *parent = nullptr);

    QWidget *tile() const { return m_tile; }
    // The tile when it is a ListTile.
    ListTile *listTile() const;
    bool isInteractive() const { return m_interactive; }
    bool isBare() const { return !m_interactive && m_indicator == nullptr; }
    QWidget *indicator() const { return m_indicator; }
    // New flags and options; an indicator that differs replaces the old one (deleted).
    void setState(bool interactive, const InteractiveListCardOptions &options = {});

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeIndicator();

    QWidget *m_tile;
    QWidget *m_indicator = nullptr;
    bool m_chevron = false;
    bool m_interactive = false;
    QColor m_color;
};

ListCard *buildInteractiveListCard(QWidget *tile, bool enabled,
                                   const InteractiveListCardOptions &options = {});

// The leading icon of a list card: a 32 x 36 box with the asset at 32 px, 4 px from the top.
QWidget *buildDialogCardIcon(const QString &assetPath);

// A right-pointing chevron with 6 px after it.
class TrailingChevron : public QWidget
{
    Q_OBJECT

public:
    explicit TrailingChevron(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// ---------------------------------------------------------------------------------------------
// Tabs and the CP gauge
// ---------------------------------------------------------------------------------------------

struct TabBarFrame
{
    int tabCount = 0;
    int selectedIndex = 0;
    QColor barFill;
    QColor selectedFill;
    QColor frameColor;
    QColor selectedFrameColor;

    bool operator==(const TabBarFrame &) const = default;
};

// The frame of a tab bar of `size`: the bar fill, the selected tab's fill with rounded top
// corners, every tab's rounded top outline, the boundaries, and a bottom line under every tab
// but the selected one. Nothing for no tabs.
void paintTabBarFrame(QPainter &painter, const QSizeF &size, const TabBarFrame &frame);
// The frame of the dialogs' tab bars with the theme's fills.
TabBarFrame dialogTabBarFrame(int tabCount, int selectedIndex);

// The framed tab bar of the tabbed dialogs: labels in "Klee One" 24, the selected one in the
// primary colour; `onTap` receives the tapped index.
class DialogTabBar : public QWidget
{
    Q_OBJECT

public:
    DialogTabBar(const QStringList &tabs, int selectedIndex, std::function<void(int)> onTap,
                 QWidget *parent = nullptr);

    void setSelectedIndex(int index);
    int selectedIndex() const { return m_frame.selectedIndex; }
    QList<QAbstractButton *> tabButtons() const { return m_buttons; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restyle();

    QList<QAbstractButton *> m_buttons;
    TabBarFrame m_frame;
    std::function<void(int)> m_onTap;
};

// The colour of a CP gauge: pale red at 0 through lilac and light blue to pale green at 2000.
QColor cpGaugeColorForValue(qint64 value);

}  // namespace home
