/*
 * Builds and paints the scene area: the background with scene and chat panes, the menu cards, the
 * scene pane with its pictures and windows, and the travel screen. State comes in through setters,
 * which compare it with what is shown, drop the composed pixmaps it makes stale and ask for a
 * layout or repaint. Painting then composes what is missing in device pixels and otherwise reuses
 * the kept pixmap. Geometry and visibility rules come from scene_layout.h. Layout has to run
 * before painting, since card shadows are drawn from the cards' current geometry.
 */
#include "features/home/presentation/scene_widgets.h"

#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/scene_window.h"
#include "features/home/presentation/page_theme.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/device_pixels.h"
#include "toolkit/input_absorber.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace home {

namespace {

namespace s = theme::home::scene;
namespace t = theme::home::travelScreen;

// The device pixels per logical pixel of a painter whose transform only scales.
qreal deviceRatio(const QPainter &painter)
{
    // m11 is the horizontal scale. A value of 0 or below cannot serve as a ratio, so it falls back
    // to 1.
    const qreal ratio = painter.deviceTransform().m11();
    return ratio > 0 ? ratio : 1.0;
}

// Draws `picture` over `target` (device pixels, the painter unscaled), resampled once with a
// smooth filter: drawing a large picture through a scale would only interpolate between
// neighbours.
void drawResampled(QPainter &painter, const QRectF &target, const QImage &picture)
{
    if (picture.isNull() || target.isEmpty()) {
        return;
    }
    // The target is rounded outwards to whole pixels, so the picture is copied pixel for pixel
    // with no second filtering. The aspect is ignored because the callers pass a target that
    // already has the picture's proportions, give or take this rounding.
    const QRect whole = target.toAlignedRect();
    painter.drawImage(whole.topLeft(), picture.scaled(whole.size(), Qt::IgnoreAspectRatio,
                                                      Qt::SmoothTransformation));
}

QRectF scaled(const QRectF &rect, qreal ratio)
{
    return QRectF(rect.topLeft() * ratio, rect.size() * ratio);
}

// The travel picture: black, with the picture contained and centred over it.
class TravelPicture final : public QWidget
{
public:
    explicit TravelPicture(QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("location-travel-image"));
        // paintEvent() fills the whole rectangle, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void setPath(const QString &path)
    {
        // An empty path never counts as unchanged, so it goes through to the picture on every
        // call, the first one included.
        if (path == m_path && !m_path.isEmpty()) {
            return;
        }
        // The lambda below captures the path by value, so it can ask the cache again after this
        // call has returned.
        m_path = path;
        // Only the scaled copy is kept; the picture comes from the shared cache when needed.
        m_picture.setImage(gameAssetPicture(path), [path] { return gameAssetPicture(path); });
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (!m_picture.isNull()) {
            m_picture.draw(painter, containedCentred(QRectF(rect()), m_picture.size()));
        }
    }

private:
    QString m_path;
    toolkit::DevicePicture m_picture;
};

// A cell of the menus that holds one button centred (and keyed as the menu item, where the
// item has a key of its own).
QWidget *menuCell(QWidget *content, const QString &key, Qt::Orientation orientation)
{
    // The cell has no parent yet; it gets one when the caller adds it to a layout. The content
    // becomes a child of the cell in the same way.
    auto *cell = new QWidget;
    cell->setObjectName(key);
    auto *layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content, 0, Qt::AlignCenter);
    if (orientation == Qt::Horizontal) {
        // Equal cells: the width comes from the stretch alone.
        cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    return cell;
}

// One entry of a menu table. The action is a pointer to a member of SceneMenuActions, so the
// tables can be constants while each menu looks the function up in its own set of actions.
struct MenuItem
{
    const char16_t *label;
    QStringView asset;
    const char *key;  // of the cell; none: unkeyed
    bool needsCharacter;
    std::function<void()> SceneMenuActions::*action;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// SceneContent
// ---------------------------------------------------------------------------------------------

SceneContent::SceneContent(QWidget *scenePane, QWidget *parent)
    : QWidget(parent), m_scenePane(scenePane), m_chatWrapper(new QWidget(this))
{
    // The composed pixmap covers the whole widget and starts from an opaque fill step, so no
    // background is cleared beneath it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_chatWrapper->setObjectName(QStringLiteral("chat-pane-outer-padding"));
    scenePane->setParent(this);
    relayout();
}

void SceneContent::setBackgroundPath(const QString &assetPath)
{
    // The setter's answer decides whether there is anything to do; the composed pixmap stays in
    // use otherwise.
    if (!m_background.setAssetPath(assetPath)) {
        return;
    }
    // An empty pixmap differs in size from every paintable area, which makes the next paint
    // compose again.
    m_composed = QPixmap();
    update();
}

void SceneContent::setChatPane(QWidget *chatPane)
{
    // Without this check, setting the same pane twice would schedule the pane in use for deletion.
    if (m_chatPane == chatPane) {
        return;
    }
    if (m_chatPane) {
        // The old pane is deleted once control is back in the event loop, so it may still be
        // running code of its own when it is replaced.
        m_chatPane->deleteLater();
    }
    m_chatPane = chatPane;
    if (chatPane != nullptr) {
        chatPane->setParent(m_chatWrapper);
        // setParent() hides a widget, and the wrapper may already be visible, so the pane has to
        // be shown explicitly.
        chatPane->show();
    }
    relayout();
}

bool SceneContent::isWide() const
{
    return width() >= s::kWideBreakpoint;
}

void SceneContent::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SceneContent::relayout()
{
    const int w = width();
    const int h = height();
    if (isWide()) {
        // The gap comes off before the split, and the chat takes what the rounded scene width
        // leaves, so no pixel column is lost. With a width of 1010, a gap of 10 and flexes of 3
        // and 1, the scene would get 750 and the chat 250, starting at 760.
        const int paneWidth = int(std::lround(qreal(w - s::kWideGap) * s::kWideSceneFlex
                                              / (s::kWideSceneFlex + s::kWideChatFlex)));
        m_scenePane->setGeometry(0, 0, paneWidth, h);
        m_chatWrapper->setGeometry(paneWidth + s::kWideGap, 0, w - paneWidth - s::kWideGap, h);
    } else {
        // The same split by height, without a gap. A height of 101 with equal flexes would give 51
        // to the scene and 50 to the chat.
        const int paneHeight = int(std::lround(qreal(h) * s::kNarrowSceneFlex
                                               / (s::kNarrowSceneFlex + s::kNarrowChatFlex)));
        m_scenePane->setGeometry(0, 0, w, paneHeight);
        m_chatWrapper->setGeometry(0, paneHeight, w, h - paneHeight);
    }
    if (m_chatPane) {
        // The chat pane is a child of the wrapper, so its rectangle is in the wrapper's
        // coordinates and only the insets are taken off.
        m_chatPane->setGeometry(m_chatWrapper->rect().adjusted(
            0, s::kChatInsetTop, -s::kChatInsetRight, -s::kChatInsetBottom));
    }
}

void SceneContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSize device = toolkit::deviceSize(painter, QRectF(rect()));
    if (device.isEmpty()) {
        return;
    }
    // The size is compared in device pixels, so a move to a screen with another pixel ratio
    // composes again just as a resize does.
    if (m_composed.size() != device) {
        QPixmap composed(device);
        composed.fill(theme::rgba(s::kBackgroundFallback));
        QPainter canvas(&composed);
        if (!m_background.isNull()) {
            // The picture covers the whole area, centred.
            const QSizeF cover =
                QSizeF(m_background.size()).scaled(QSizeF(device), Qt::KeepAspectRatioByExpanding);
            QRectF target(QPointF(), cover);
            target.moveCenter(QRectF(QPointF(), QSizeF(device)).center());
            drawResampled(canvas, target, m_background.picture());
        }
        // The veil is strongest at the edges: it fades from the top alpha to clear at
        // kVeilClearAt, then grows to the bottom alpha. It is painted after the picture and
        // becomes part of the kept pixmap, so later paints only copy it.
        QLinearGradient veil(0, 0, 0, device.height());
        QColor color = theme::rgba(s::kVeilColor);
        color.setAlpha(s::kVeilTopAlpha);
        veil.setColorAt(0, color);
        color.setAlpha(0);
        veil.setColorAt(s::kVeilClearAt, color);
        color.setAlpha(s::kVeilBottomAlpha);
        veil.setColorAt(1, color);
        canvas.fillRect(composed.rect(), veil);
        m_composed = composed;
    }
    toolkit::drawDevicePixmap(painter, QPointF(0, 0), m_composed);
}

// ---------------------------------------------------------------------------------------------
// MenuCard
// ---------------------------------------------------------------------------------------------

MenuCard::MenuCard(QWidget *child, const QString &key, int innerSpacing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(key);
    auto *layout = new QVBoxLayout(this);
    // The same padding on all four sides lets the card's size hint follow its child;
    // ScenePane::relayout() takes the card heights from that hint.
    layout->setContentsMargins(innerSpacing, innerSpacing, innerSpacing, innerSpacing);
    layout->addWidget(child);
}

void MenuCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSize device = toolkit::deviceSize(painter, QRectF(rect()));
    if (device.isEmpty()) {
        return;
    }
    // The body depends on nothing but the size, so a change of the child's state does not draw it
    // again.
    if (m_body.size() != device) {
        const qreal ratio = device.width() / qreal(width());
        m_body = QPixmap(device);
        m_body.fill(Qt::transparent);
        QPainter canvas(&m_body);
        canvas.setRenderHint(QPainter::Antialiasing);
        // Each axis has its own factor, so the drawing fills the pixmap exactly even when the
        // device size was rounded differently in width and height.
        canvas.scale(ratio, device.height() / qreal(height()));
        // The border is 1 wide and centred on its path. The half-pixel inset keeps it inside: on a
        // card 100 wide the path runs from 0.5 to 99.5 and the left stroke covers 0 to 1.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        canvas.setPen(QPen(theme::withOpacity(Qt::white, s::kCardBorderOpacity), 1.0));
        canvas.setBrush(theme::withOpacity(Qt::black, s::kCardOpacity));
        canvas.drawRoundedRect(box, s::kCardRadius, s::kCardRadius);
    }
    toolkit::drawDevicePixmap(painter, QPointF(0, 0), m_body);
}

// Paints the shadow of a card that stands at `box`. A widget cannot paint outside its own
// rectangle, so the pane under the card calls this while it composes its static layer. The
// painter's transform may only scale, since the ratio is read from it and positions are worked out
// by hand.
void MenuCard::paintShadow(QPainter &painter, const QRectF &box)
{
    // The blur radius as a normal blur's sigma (the usual conversion of a shadow's blur).
    constexpr qreal kSigmaPerBlur = 0.57735;
    constexpr qreal kSigmaOffset = 0.5;
    const qreal ratio = deviceRatio(painter);
    const qreal sigma = (s::kCardShadowBlur * kSigmaPerBlur + kSigmaOffset) * ratio;
    // Three sigmas hold practically all of a normal blur, so the soft edge is not cut. A blur of
    // 10 at a ratio of 2 gives a sigma of about 12.55 and a margin of 38.
    const int margin = int(std::ceil(3 * sigma));
    const QSize size = (box.size() * ratio).toSize();
    if (size.isEmpty()) {
        return;
    }
    // The blurred shape depends on the size only: kept for the sizes in use.
    static QHash<quint64, QImage> shadows;
    // Width and height each take half of the key, so 300x80 and 80x300 stay apart. Both are
    // positive here, because an empty size has already returned.
    const quint64 key = (quint64(size.width()) << 32) | quint64(size.height());
    auto found = shadows.find(key);
    if (found == shadows.end()) {
        // The table is emptied as a whole before it would grow past nine shapes. Resizing runs
        // through many sizes, and without a limit each would leave an image behind.
        if (shadows.size() > 8) {
            shadows.clear();
        }
        QImage shape(size + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
        shape.fill(Qt::transparent);
        QPainter canvas(&shape);
        canvas.setRenderHint(QPainter::Antialiasing);
        canvas.setPen(Qt::NoPen);
        canvas.setBrush(theme::withOpacity(Qt::black, s::kCardShadowOpacity));
        canvas.drawRoundedRect(QRectF(margin, margin, size.width(), size.height()),
                               s::kCardRadius * ratio, s::kCardRadius * ratio);
        // Painting on the shape has to end before the blur reads it.
        canvas.end();
        // insert() returns the new entry's iterator, so `found` is valid on both paths, also after
        // the table was cleared.
        found = shadows.insert(key, gaussianBlurred(shape, sigma));
    }
    painter.save();
    // The painter stands in device pixels scaled by `ratio` from the pane's own.
    painter.resetTransform();
    // The image is larger than the card by the margin on each side, so it starts that much further
    // left and up. Only the vertical position gets the shadow's own offset.
    painter.drawImage(
        QPointF(box.left() * ratio - margin, (box.top() + s::kCardShadowDown) * ratio - margin),
        *found);
    painter.restore();
}

// ---------------------------------------------------------------------------------------------
// ActionBar and QuickActions
// ---------------------------------------------------------------------------------------------

namespace {

// The order here is the order on screen from left to right, and also the index by which
// applyMenuState() finds a button. The flag marks entries that do nothing without a character;
// moving and the inventory stay usable.
const MenuItem kActionBarItems[] = {
    {u"移動する", s::kLocationMoveAsset, nullptr, false, &SceneMenuActions::locationMove},
    {u"訪問する", s::kSubLocationMoveAsset, nullptr, false, &SceneMenuActions::subLocationMove},
    {u"所持品", s::kItemsAsset, nullptr, false, &SceneMenuActions::inventory},
    {u"スキル", s::kSkillsAsset, "skills-menu-button", true, &SceneMenuActions::skills},
    {u"ロジック", s::kLogicAsset, nullptr, true, &SceneMenuActions::battleLogic},
    {u"クラフト", s::kCraftAsset, nullptr, true, &SceneMenuActions::craft},
    {u"クエスト", s::kQuestAsset, nullptr, true, &SceneMenuActions::quest},
    {u"状態", s::kStatusDetailsAsset, "status-menu-button", true, &SceneMenuActions::statusDetails},
};

// Listed from top to bottom. Reputation is the one entry here that wants a character.
const MenuItem kQuickActionItems[] = {
    {u"G購入", s::kGoldPurchaseAsset, "gold-purchase-button", false,
     &SceneMenuActions::goldPurchase},
    {u"交流", s::kFriendLinkAsset, "social-menu-button", false, &SceneMenuActions::social},
    {u"評判", s::kReputationAsset, "reputation-menu-button", true, &SceneMenuActions::reputation},
    {u"設定", s::kSettingsAsset, "settings-menu-button", false, &SceneMenuActions::settings},
};

// Adds one cell per item to `layout` (stretched in a row, natural in a column); the item whose
// action is `badgeAction` carries the unread badge keyed `badgeKey`.
template <std::size_t N>
QList<ActionImageButton *> addMenuButtons(const MenuItem (&items)[N], QBoxLayout *layout,
                                          Qt::Orientation orientation,
                                          std::function<void()> SceneMenuActions::*badgeAction,
                                          const QString &badgeKey, UnreadBadge *&badge)
{
    // Filled in table order. applyMenuState() pairs button i with item i and relies on it.
    QList<ActionImageButton *> buttons;
    for (const MenuItem &item : items) {
        auto *button = new ActionImageButton(item.asset.toString(), QString::fromUtf16(item.label));
        buttons << button;
        QWidget *content = button;
        // The badge wraps the button and takes its place in the cell. `badge` is set only when an
        // item's action matches, so badgeAction has to be in the table: applyMenuState() uses the
        // pointer without a check.
        if (item.action == badgeAction) {
            badge = new UnreadBadge(false, badgeKey, button);
            content = badge;
        }
        QWidget *cell =
            menuCell(content, item.key ? QString::fromLatin1(item.key) : QString(), orientation);
        // In a row all cells have stretch 1 and ignore their hints, which makes them equally wide.
        layout->addWidget(cell, orientation == Qt::Horizontal ? 1 : 0);
    }
    return buttons;
}

// Gives each button its action, or none where the item wants a character that is missing, when
// the character's presence changed; sets the badge when its flag changed.
template <std::size_t N>
void applyMenuState(const MenuItem (&items)[N], const QList<ActionImageButton *> &buttons,
                    const SceneMenuActions &actions, std::optional<bool> &shownHasCharacter,
                    bool hasCharacter, UnreadBadge *badge, bool badgeFlag)
{
    // The optional starts empty, and an empty optional differs from false as well as true. The
    // first call therefore sets up every button, even when there is no character.
    if (shownHasCharacter != hasCharacter) {
        shownHasCharacter = hasCharacter;
        for (std::size_t i = 0; i < N; ++i) {
            const MenuItem &item = items[i];
            // An empty function takes the action away from the button. Actions are handed over
            // only on this path, so a button keeps its action until the character appears or
            // disappears.
            buttons.at(int(i))->setOnPressed(!item.needsCharacter || hasCharacter
                                                 ? actions.*(item.action)
                                                 : std::function<void()>());
        }
    }
    if (badge->flag() != badgeFlag) {
        badge->setFlag(badgeFlag);
    }
}

}  // namespace

ActionBar::ActionBar(const SceneMenuActions &actions, QWidget *parent)
    : QWidget(parent), m_actions(actions)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // This fills both the button list and the badge pointer, so it has to come before setState(),
    // which uses them.
    m_buttons =
        addMenuButtons(kActionBarItems, row, Qt::Horizontal, &SceneMenuActions::statusDetails,
                       QStringLiteral("status-menu-unread-badge"), m_statusBadge);
    // Starts without a character and without a badge, which gives the buttons their first actions.
    setState(false, false);
}

void ActionBar::setState(bool hasCharacter, bool statusBadge)
{
    applyMenuState(kActionBarItems, m_buttons, m_actions, m_hasCharacter, hasCharacter,
                   m_statusBadge, statusBadge);
}

QuickActions::QuickActions(const SceneMenuActions &actions, QWidget *parent)
    : QWidget(parent), m_actions(actions)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(s::kQuickActionsSpacing);
    // The unread badge sits on the settings button, as the action passed here selects it.
    m_buttons = addMenuButtons(kQuickActionItems, column, Qt::Vertical, &SceneMenuActions::settings,
                               QStringLiteral("settings-menu-unread-badge"), m_settingsBadge);
    setState(false, false);
}

void QuickActions::setState(bool hasCharacter, bool settingsBadge)
{
    applyMenuState(kQuickActionItems, m_buttons, m_actions, m_hasCharacter, hasCharacter,
                   m_settingsBadge, settingsBadge);
}

// ---------------------------------------------------------------------------------------------
// ScenePane
// ---------------------------------------------------------------------------------------------

ScenePane::ScenePane(const SceneMenuActions &actions, QWidget *parent)
    : QWidget(parent),
      m_quickActions(new QuickActions(actions)),
      m_quickCard(new MenuCard(m_quickActions, QStringLiteral("gold-purchase-card"),
                               s::kQuickActionsPadding, this)),
      m_actionBar(new ActionBar(actions)),
      m_bottomCard(new MenuCard(m_actionBar, QStringLiteral("bottom-menu-card"),
                                s::kActionBarPadding, this)),
      m_requestButton(new RichImageButton(s::kFriendLinkAsset.toString(),
                                          QStringLiteral("申請を確認"), actions.friendRequests,
                                          QStringLiteral("friend-request-button"),
                                          {.height = s::kRequestButtonHeight,
                                           .iconSize = s::kRequestIconSize,
                                           .hoverEnlarge = true},
                                          this)),
      m_absorber(new toolkit::InputAbsorber(toolkit::AbsorbedInput::pointer, this))
{
    setObjectName(QStringLiteral("battle-scene-pane"));
    m_absorber->setObjectName(QStringLiteral("scene-input-absorber"));
    // No scene windows are set yet, and the layers start switched off, so this first layout hides
    // both cards, the request button and the absorber until setInputs() turns them on.
    stack();
    relayout();
}

void ScenePane::setInputs(const ScenePaneInputs &inputs)
{
    // Equal inputs end here, so a caller can pass the full set on each update without causing a
    // layout or repaint.
    if (inputs == m_inputs) {
        return;
    }
    // The new inputs have to be stored first, because loadPictures() and relayout() read m_inputs;
    // the old ones are kept for the comparisons below.
    const ScenePaneInputs previous = std::exchange(m_inputs, inputs);
    loadPictures();
    if (previous.layers != inputs.layers || previous.storeScene != inputs.storeScene) {
        invalidateStatic();
    }
    // The check in monsterLayer() sees only a change of the picture's size. A new offset or aura
    // can leave that size alone, so the layer is dropped here for any change of the enemy's
    // values.
    if (previous.monsterImagePath != inputs.monsterImagePath || previous.enemy != inputs.enemy) {
        m_monsterLayer = QPixmap();
    }
    m_actionBar->setState(inputs.hasCharacter, inputs.statusBadge);
    m_quickActions->setState(inputs.hasCharacter, inputs.settingsBadge);
    relayout();
    update();
}

void ScenePane::loadPictures()
{
    // The pane keeps its layers in device pixels; the pictures come from the shared cache
    // when a layer is composed again.
    const SceneLayers &layers = m_inputs.layers;
    // A layer that is off gets an empty path, so the pane holds no picture for it. Each picture
    // drops just the composed layer it is part of: character and NPC the static one, the enemy its
    // own.
    if (m_characterPicture.setAssetPath(layers.character ? m_inputs.characterImagePath
                                                         : QString())) {
        invalidateStatic();
    }
    if (m_npcPicture.setAssetPath(layers.npc ? m_inputs.npcImagePath : QString())) {
        invalidateStatic();
    }
    if (m_monsterPicture.setAssetPath(layers.monster ? m_inputs.monsterImagePath : QString())) {
        m_monsterLayer = QPixmap();
    }
}

void ScenePane::setWindows(const SceneWindows &windows)
{
    // Entries may be null; the layout and the stacking skip them.
    m_windows = windows;
    for (SceneWindow *window :
         {windows.statusPanel, windows.npcMessageWindow, windows.battleCloseAction,
          windows.battleStatusWindow, windows.battleMessageWindow}) {
        if (window != nullptr) {
            // A window that changes its parent is hidden by Qt and lands on top of its new
            // siblings. stack() then restores the order, and relayout() decides which windows
            // show.
            window->setParent(this);
        }
    }
    stack();
    relayout();
}

void ScenePane::setBattleEffect(const std::optional<BattleActionVisual> &visual, qreal progress)
{
    // Without a visual the progress has no meaning, so a change of progress alone repaints only
    // while an effect is set.
    if (visual == m_effect && (!visual || progress == m_effectProgress)) {
        return;
    }
    m_effect = visual;
    m_effectProgress = progress;
    update();
}

void ScenePane::setMonsterShake(const QPointF &offset)
{
    if (offset == m_monsterShake) {
        return;
    }
    // The offset is kept even while no monster shows, so it applies as soon as one does. It is
    // added when the finished layer is drawn, so a shake moves the pixmap without composing it
    // again.
    m_monsterShake = offset;
    if (m_inputs.layers.monster) {
        update();
    }
}

int ScenePane::battleMessageBoxHeight() const
{
    return battleMessageWindowHeight(height(), m_inputs.battleActive, m_inputs.subLocationCurrent);
}

int ScenePane::npcWindowHeight() const
{
    return npcMessageWindowHeight(height(), m_inputs.npcWindowButtons);
}

void ScenePane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The static layer holds the shadows at the old card positions, so it goes before the cards
    // are placed anew.
    invalidateStatic();
    // The picture can keep its size while its position changes, for example when only the pane's
    // width grows, so the size check in monsterLayer() is not enough.
    m_monsterLayer = QPixmap();
    relayout();
}

namespace {

// The height a window takes at `width`.
int heightAt(QWidget *window, int width)
{
    // Wrapped text gets higher as the width shrinks, so the height is asked for at the real width
    // where the window supports it. Qt answers -1 for an unknown height, which becomes 0.
    if (window->hasHeightForWidth()) {
        return std::max(0, window->heightForWidth(width));
    }
    return std::max(0, window->sizeHint().height());
}

void place(QWidget *widget, bool shown, const QRect &geometry)
{
    if (widget == nullptr) {
        return;
    }
    // The geometry is set before the widget shows, so it does not appear at its old place first. A
    // hidden widget keeps its last geometry.
    if (shown && widget->geometry() != geometry) {
        widget->setGeometry(geometry);
    }
    widget->setVisible(shown);
}

}  // namespace

// Places all children for the current size and layers. Hidden ones are passed to place() too,
// since that is what hides them. The status column grows down from the top; battle windows and
// menus are measured up from the bottom.
void ScenePane::relayout()
{
    const int w = width();
    const int h = height();
    const SceneLayers &layers = m_inputs.layers;
    const bool battle = layers.battleWindows;

    // The status column: the status panel, then the quick actions.
    const int left = battle ? s::kBattleInset : s::kStatusLeft;
    const int right = battle ? s::kBattleInset : s::kStatusRight;
    const int columnWidth = std::max(0, w - left - right);
    int y = s::kStatusTop;
    if (SceneWindow *panel = m_windows.statusPanel) {
        const QSize hint = panel->sizeHint();
        // The panel takes its preferred width but no more than the column: in a column of 300, a
        // hint of 420 gives 300 and a hint of 200 gives 200.
        const int panelWidth =
            hint.isValid() && hint.width() > 0 ? std::min(columnWidth, hint.width()) : columnWidth;
        const int panelHeight = heightAt(panel, panelWidth);
        place(panel, true, QRect(left, y, panelWidth, panelHeight));
        // The quick actions move down with the panel. Without a panel they start at kStatusTop.
        y += panelHeight + s::kQuickActionsGap;
    }
    place(m_quickCard, layers.quickActions,
          QRect(left, y, s::kQuickActionsWidth, m_quickCard->sizeHint().height()));

    // The battle windows, stacked up from the bottom.
    const int windowWidth = std::max(0, w - 2 * s::kBattleInset);
    // `bottom` is the lower edge of the next window up. With a height of 600, an inset of 10, a
    // message of 150, a gap of 8 and a status window of 60, the message starts at 440, the status
    // window covers 372 to 432 and the close action ends at 364.
    int bottom = h - s::kBattleInset;
    if (SceneWindow *message = m_windows.battleMessageWindow) {
        const int boxHeight = battleMessageBoxHeight();
        place(message, battle, QRect(s::kBattleInset, bottom - boxHeight, windowWidth, boxHeight));
    }
    // The message's space is taken off even when that window is not set, so the windows above do
    // not drop into its place.
    bottom -= battleMessageBoxHeight() + s::kBattleWindowGap;
    if (SceneWindow *status = m_windows.battleStatusWindow) {
        const int statusHeight = heightAt(status, windowWidth);
        place(status, battle,
              QRect(s::kBattleInset, bottom - statusHeight, windowWidth, statusHeight));
        bottom -= statusHeight;
    }
    if (SceneWindow *close = m_windows.battleCloseAction) {
        // The close action stands over the status window and is measured even while the battle
        // runs; place() then keeps it hidden.
        const int closeHeight = heightAt(close, windowWidth);
        bottom -= s::kBattleWindowGap;
        place(close, layers.battleCloseAction,
              QRect(s::kBattleInset, bottom - closeHeight, windowWidth, closeHeight));
    }

    // The NPC message window.
    const int npcHeight = npcWindowHeight();
    place(m_windows.npcMessageWindow, layers.npcMessageWindow,
          QRect(s::kNpcWindowLeft, h - s::kNpcWindowBottom - npcHeight,
                std::max(0, w - s::kNpcWindowLeft - s::kNpcWindowRight), npcHeight));

    // The menus: the request button over the action bar's card.
    const int cardHeight = m_bottomCard->sizeHint().height();
    const QRect card(s::kMenusLeft, h - s::kMenusBottom - cardHeight,
                     std::max(0, w - s::kMenusLeft - s::kMenusRight), cardHeight);
    place(m_bottomCard, layers.menus, card);
    // The request button keeps its preferred size and stands directly over the card, aligned with
    // its left edge. The card's position does not depend on it, so the menus stay still when a
    // request comes or goes.
    const QSize request = m_requestButton->sizeHint();
    place(m_requestButton, layers.requestButton,
          QRect(QPoint(s::kMenusLeft, card.top() - s::kMenusSpacing - request.height()), request));

    // The absorber covers the whole pane. It works only as the topmost child, which stack()
    // ensures.
    place(m_absorber, layers.absorbsInput, rect());
}

// raise() puts a widget above all its siblings, so raising them in order leaves the last one, the
// absorber, on top. This has to run again whenever a window is added, or the new window would lie
// above the absorber and take its presses.
void ScenePane::stack()
{
    // Bottom to top.
    for (QWidget *widget :
         {static_cast<QWidget *>(m_windows.statusPanel), static_cast<QWidget *>(m_quickCard),
          static_cast<QWidget *>(m_windows.battleCloseAction),
          static_cast<QWidget *>(m_windows.battleStatusWindow),
          static_cast<QWidget *>(m_windows.battleMessageWindow),
          static_cast<QWidget *>(m_windows.npcMessageWindow),
          static_cast<QWidget *>(m_requestButton), static_cast<QWidget *>(m_bottomCard),
          m_absorber}) {
        if (widget != nullptr) {
            widget->raise();
        }
    }
}

// Reports where the painted pictures stand, for callers that cannot find them as child widgets.
// The conditions have to match those in staticLayer() and paintEvent(). The rectangles are not
// clipped to the pane, and the map is sorted by key, not by stacking order.
QMap<QString, QRectF> ScenePane::paintedLayers() const
{
    QMap<QString, QRectF> layers;
    const QSizeF pane = size();
    if (m_inputs.layers.character && !m_characterPicture.isNull()) {
        layers.insert(QStringLiteral("location-character-visual"),
                      characterPictureRect(pane, m_characterPicture.size()));
    }
    if (m_inputs.layers.npc && !m_npcPicture.isNull()) {
        layers.insert(m_inputs.storeScene ? QStringLiteral("store-npc-image")
                                          : QStringLiteral("npc-scene-image"),
                      npcPictureRect(pane, m_npcPicture.size()));
    }
    if (m_inputs.layers.monster && !m_monsterPicture.isNull()) {
        // The shake is added here as it is in paintEvent(), so the rectangle follows the picture
        // on screen.
        layers.insert(QStringLiteral("battle-monster-image"),
                      monsterPictureRect(pane, m_monsterPicture.size(), m_inputs.enemy,
                                         BattleDepthEffects::fromDepth(m_inputs.enemy.depth))
                          .translated(m_monsterShake));
    }
    if (m_inputs.layers.battleActionEffect && m_effect) {
        layers.insert(QStringLiteral("battle-action-effect"), QRectF(rect()));
    }
    return layers;
}

// Composes the character, the NPC and the card shadows into one pixmap, which is kept until the
// size changes or invalidateStatic() is called. The device size must not be empty, since the ratio
// divides by the widget's width.
const QPixmap &ScenePane::staticLayer(const QSize &device)
{
    if (!m_staticLayer.isNull() && m_staticLayer.size() == device) {
        return m_staticLayer;
    }
    const qreal ratio = device.width() / qreal(width());
    QPixmap layer(device);
    layer.fill(Qt::transparent);
    QPainter canvas(&layer);
    canvas.setRenderHint(QPainter::Antialiasing);
    // Pictures are drawn in device pixels; the clip is the pane's rounded outline.
    QPainterPath outline;
    outline.addRoundedRect(scaled(QRectF(rect()), ratio), s::kPaneRadius * ratio,
                           s::kPaneRadius * ratio);
    // The clip is set in device pixels and stays where it is when the canvas is scaled below, so
    // it bounds the pictures and the shadows alike.
    canvas.setClipPath(outline);
    const QSizeF pane = size();
    if (m_inputs.layers.character && !m_characterPicture.isNull()) {
        // Pictures come before the scale, because drawResampled() expects an unscaled painter and
        // a target in device pixels.
        drawResampled(canvas, scaled(characterPictureRect(pane, m_characterPicture.size()), ratio),
                      m_characterPicture.picture());
    }
    if (m_inputs.layers.npc && !m_npcPicture.isNull()) {
        drawResampled(canvas, scaled(npcPictureRect(pane, m_npcPicture.size()), ratio),
                      m_npcPicture.picture());
    }
    // From here on the canvas works in the pane's own units: paintShadow() takes the card's
    // geometry as it is and reads the ratio from this transform.
    canvas.scale(ratio, device.height() / qreal(height()));
    if (m_inputs.layers.quickActions) {
        MenuCard::paintShadow(canvas, m_quickCard->geometry());
    }
    if (m_inputs.layers.menus) {
        MenuCard::paintShadow(canvas, m_bottomCard->geometry());
    }
    canvas.end();
    m_staticLayer = layer;
    return m_staticLayer;
}

// Returns the enemy with its aura, blur and haze as one pixmap, and through `topLeft` its place in
// the pane without the shake. The place is given for a kept layer too. The steps run from sharp to
// soft: scale, aura beneath the picture, blur over both, then the tint.
const QPixmap &ScenePane::monsterLayer(const QSize &device, QPointF *topLeft)
{
    const qreal ratio = device.width() / qreal(width());
    const BattleDepthEffects depth = BattleDepthEffects::fromDepth(m_inputs.enemy.depth);
    const QRectF picture =
        monsterPictureRect(size(), m_monsterPicture.size(), m_inputs.enemy, depth);
    const QSize pictureDevice = (picture.size() * ratio).toSize();
    // Only the size is compared here. Other changes reach this code through setInputs(),
    // loadPictures() and resizeEvent(), which drop the layer.
    if (m_monsterLayer.isNull() || m_monsterLayerDevice != pictureDevice) {
        m_monsterLayerDevice = pictureDevice;
        const QImage monster = m_monsterPicture.picture();
        const QImage sharp =
            monster.scaled(pictureDevice, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QImage aura = m_inputs.enemy.aura > 0 ? battleMonsterAuraImage(monster, pictureDevice,
                                                                             m_inputs.enemy.aura)
                                                    : QImage();
        const QSize auraGrowth = aura.isNull() ? QSize() : (aura.size() - pictureDevice) / 2;
        // Room for the blur to fade out, in device pixels: a blur of 1.5 at a ratio of 2 gives 9.
        const int blurMargin = int(std::ceil(3 * depth.blur() * ratio));
        const QSize margin = auraGrowth + QSize(blurMargin, blurMargin);
        QImage layer(pictureDevice + margin * 2, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        QPainter canvas(&layer);
        if (!aura.isNull()) {
            canvas.drawImage(QPoint(blurMargin, blurMargin), aura);
        }
        // The picture is drawn over the aura and centred in it. For a picture of 200x300, an aura
        // image of 240x340 and a blur margin of 6, the layer is 252x352, the aura starts at (6, 6)
        // and the picture at (26, 26).
        canvas.drawImage(QPoint(margin.width(), margin.height()), sharp);
        // The canvas has to let go of the image before it is blurred and replaced.
        canvas.end();
        if (depth.blur() > 0) {
            // The blur is given in logical pixels and scaled, so it looks equally strong on every
            // screen.
            layer = gaussianBlurred(layer, depth.blur() * ratio);
        }
        if (depth.haze() > 0) {
            // The light tint lies on the picture's own pixels only.
            QPainter tint(&layer);
            // SourceAtop keeps the alpha of what is already there, so the empty margin stays clear
            // and blurred edges stay soft. The tint comes after the blur and so also covers the
            // pixels the blur has spread to.
            tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            tint.fillRect(layer.rect(), theme::withOpacity(battleDepthHazeColor(), depth.haze()));
        }
        m_monsterLayer = QPixmap::fromImage(layer);
        // The margins are turned back into logical pixels and taken off the corner, so the picture
        // inside the larger layer lands where monsterPictureRect() put it.
        m_monsterLayerRect =
            QRectF(picture.topLeft() - QPointF(margin.width(), margin.height()) / ratio,
                   QSizeF(layer.size()) / ratio);
    }
    *topLeft = m_monsterLayerRect.topLeft();
    return m_monsterLayer;
}

void ScenePane::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QSize device = toolkit::deviceSize(painter, QRectF(rect()));
    if (device.isEmpty()) {
        return;
    }
    const SceneLayers &layers = m_inputs.layers;
    // With none of these layers on, the static pixmap would be fully transparent, so it is neither
    // composed nor drawn.
    if (layers.character || layers.npc || layers.menus || layers.quickActions) {
        toolkit::drawDevicePixmap(painter, QPointF(0, 0), staticLayer(device));
    }
    const bool monster = layers.monster && !m_monsterPicture.isNull();
    const bool effect = layers.battleActionEffect && m_effect.has_value();
    if (!monster && !effect) {
        return;
    }
    // The static layer has its rounded corners built in. The monster and the effect are painted
    // straight onto the pane, and the shake moves the monster, so the outline has to be clipped at
    // this point.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), s::kPaneRadius, s::kPaneRadius);
    painter.setClipPath(outline);
    if (monster) {
        QPointF topLeft;
        const QPixmap &layer = monsterLayer(device, &topLeft);
        toolkit::drawDevicePixmap(painter, topLeft + m_monsterShake, layer);
    }
    // The effect comes last and so lies over the monster, but under the windows and cards, which
    // are child widgets and paint after their parent.
    if (effect) {
        paintBattleEffect(painter, size(), *m_effect, m_effectProgress);
    }
}

// ---------------------------------------------------------------------------------------------
// LocationTravelOverlay
// ---------------------------------------------------------------------------------------------

LocationTravelOverlay::LocationTravelOverlay(QWidget *parent)
    : toolkit::InputAbsorber(toolkit::AbsorbedInput::pointer, parent),
      m_dialog(new FramedSurface(nullptr,
                                 QMargins(t::kPadding, t::kPadding, t::kPadding, t::kPadding),
                                 QStringLiteral("location-travel-dialog"), this)),
      m_image(new TravelPicture),
      m_label(new toolkit::TextLabel)
{
    setObjectName(QStringLiteral("location-travel-overlay"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(t::kLabelGap);
    // The image and the label were made without a parent; adding them to this column makes them
    // children of the content widget, which the dialog then takes.
    column->addWidget(m_image, 0, Qt::AlignHCenter);
    m_label->setObjectName(QStringLiteral("location-traveling-label"));
    m_label->setStyle(toolkit::TextStyle{.family = theme::textFamily(),
                                         .pixelSize = t::kLabelSize,
                                         .weight = QFont::Bold,
                                         .color = Qt::white,
                                         .letterSpacing = t::kLabelLetterSpacing});
    m_label->setAlignment(Qt::AlignCenter);
    // One line with an ellipsis keeps a long place name from making the dialog higher.
    m_label->setMaxLines(1);
    m_label->setEllipsis(true);
    column->addWidget(m_label);
    m_dialog->setChild(content);
    // The screen starts with no picture and the plain label, so it has a valid text before the
    // first real call.
    setTravel(QString(), locationTravelLabel(std::nullopt));
}

void LocationTravelOverlay::setTravel(const QString &imagePath, const QString &label)
{
    // The member is held as a plain QWidget because TravelPicture is known only in this source
    // file. The cast holds as long as the constructor is the one place that creates it.
    static_cast<TravelPicture *>(m_image)->setPath(imagePath);
    m_label->setText(label);
    // The screen takes the keyboard focus from what it covers; it is announced by its label.
    setAccessibleName(label);
}

QString LocationTravelOverlay::label() const
{
    return m_label->text();
}

void LocationTravelOverlay::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), Qt::black);
}

void LocationTravelOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void LocationTravelOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs on every show event, not just the first, and after the base class has handled it. The
    // callback may be left unset.
    if (m_onShown) {
        m_onShown();
    }
}

// Sizes the dialog from the inside out: first the image's width, then the label's height at that
// width, then the height left for the image.
void LocationTravelOverlay::relayout()
{
    const QRect area = rect().adjusted(t::kMargin, t::kMargin, -t::kMargin, -t::kMargin);
    // Too small an area for the margins leaves the dialog as it was.
    if (area.isEmpty()) {
        return;
    }
    const int maxWidth = std::min(t::kMaxWidth, area.width());
    const int maxHeight = std::min(int(height() * t::kMaxHeightFactor), area.height());
    const int inner = maxWidth - 2 * t::kPadding;
    qreal imageWidth = std::min<qreal>(t::kImageMaxWidth, inner);
    const int labelHeight = m_label->heightForWidth(int(imageWidth));
    // The image may use its share of the screen's height, but no more than the dialog has left
    // after the padding, the gap and the label.
    const qreal heightLimit =
        std::min<qreal>(height() * t::kImageMaxHeightFactor,
                        maxHeight - 2 * t::kPadding - t::kLabelGap - labelHeight);
    qreal imageHeight = imageWidth / t::kImageAspect;
    // When the height is the tighter limit, the width is worked out again to keep the aspect. With
    // an aspect of 1.5, a width of 480 asks for a height of 320; a limit of 240 gives 360x240. A
    // limit below 0 becomes 0.
    if (imageHeight > heightLimit) {
        imageHeight = std::max<qreal>(0, heightLimit);
        imageWidth = imageHeight * t::kImageAspect;
    }
    m_image->setFixedSize(int(imageWidth), int(imageHeight));
    const QSize dialog(std::max(int(imageWidth), 0) + 2 * t::kPadding,
                       int(imageHeight) + t::kLabelGap + labelHeight + 2 * t::kPadding);
    // The dialog wraps its content and is cut to the maximum size, then centred within the
    // margins.
    QRect box(QPoint(), dialog.boundedTo(QSize(maxWidth, maxHeight)));
    box.moveCenter(area.center());
    m_dialog->setGeometry(box);
}

}  // namespace home
