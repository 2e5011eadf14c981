#pragma once

// The widgets of the scene: the scene content (background, veil, the split between scene
// pane and chat pane), the scene pane (one widget that paints its picture layers from
// pictures kept at device size, with the status column, the battle windows, the NPC message
// window and the menus as child widgets on top), the menu card, the action bar, the quick
// actions and the location travel screen. They hold no game state: the game screen's state
// computes their inputs (scene_layout.h) and sets them on each refresh; setters that get
// what they already show do nothing.

#include "features/home/presentation/battle_effect_painter.h"
#include "features/home/presentation/scene_layout.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/input_absorber.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home {

class ActionImageButton;
class FramedSurface;
class RichImageButton;
class SceneWindow;
class UnreadBadge;

// ---------------------------------------------------------------------------------------------
// The scene content
// ---------------------------------------------------------------------------------------------

// The background picture covering the whole screen under the veil (plain #1B263D without a
// picture), with the scene pane and the chat pane laid out on it: side by side 7:4 from 768
// wide, else stacked 3:2. Background and veil are one opaque picture in device pixels.
class SceneContent : public QWidget
{
    Q_OBJECT

public:
    SceneContent(QWidget *scenePane, QWidget *parent = nullptr);

    // The empty path, or a picture that cannot be loaded: the plain colour.
    void setBackgroundPath(const QString &assetPath);
    QString backgroundPath() const { return m_background.assetPath(); }
    bool hasBackgroundPicture() const { return !m_background.isNull(); }
    // The chat pane (none: the slot stays empty); taken over.
    void setChatPane(QWidget *chatPane);
    QWidget *chatPaneWrapper() const { return m_chatWrapper; }
    bool isWide() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();

    QWidget *m_scenePane;
    QWidget *m_chatWrapper;
    QPointer<QWidget> m_chatPane;
    AssetPicture m_background;
    QPixmap m_composed;  // background and veil in device pixels
    qint64 m_composedKey = 0;
};

// ---------------------------------------------------------------------------------------------
// Menu card, action bar and quick actions
// ---------------------------------------------------------------------------------------------

// A rounded dark card (radius 16, black at 72 %, white border at 28 %) around its child with
// the given inner spacing; its body is drawn from a picture in device pixels. The soft shadow
// under it is drawn by the scene pane.
class MenuCard : public QWidget
{
    Q_OBJECT

public:
    MenuCard(QWidget *child, const QString &key, int innerSpacing, QWidget *parent = nullptr);

    // Paints the card's soft shadow for a card at `box` (the caller's coordinates).
    static void paintShadow(QPainter &painter, const QRectF &box);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_body;
};

// What the menu buttons open. A button whose rule wants a character has no action without
// one (it shows disabled).
struct SceneMenuActions
{
    std::function<void()> locationMove{};
    std::function<void()> subLocationMove{};
    std::function<void()> inventory{};
    std::function<void()> skills{};
    std::function<void()> battleLogic{};
    std::function<void()> craft{};
    std::function<void()> quest{};
    std::function<void()> statusDetails{};
    std::function<void()> goldPurchase{};
    std::function<void()> social{};
    std::function<void()> reputation{};
    std::function<void()> settings{};
    std::function<void()> friendRequests{};
};

// The row of eight menu buttons in equal cells; "状態" carries the stat-point badge.
class ActionBar : public QWidget
{
    Q_OBJECT

public:
    explicit ActionBar(const SceneMenuActions &actions, QWidget *parent = nullptr);

    void setState(bool hasCharacter, bool statusBadge);
    QList<ActionImageButton *> buttons() const { return m_buttons; }
    UnreadBadge *statusBadge() const { return m_statusBadge; }

private:
    SceneMenuActions m_actions;
    QList<ActionImageButton *> m_buttons;
    UnreadBadge *m_statusBadge = nullptr;
    std::optional<bool> m_hasCharacter;
};

// The column of the four quick actions, 92 wide; "設定" carries the unread badge.
class QuickActions : public QWidget
{
    Q_OBJECT

public:
    explicit QuickActions(const SceneMenuActions &actions, QWidget *parent = nullptr);

    void setState(bool hasCharacter, bool settingsBadge);
    QList<ActionImageButton *> buttons() const { return m_buttons; }
    UnreadBadge *settingsBadge() const { return m_settingsBadge; }

private:
    SceneMenuActions m_actions;
    QList<ActionImageButton *> m_buttons;
    UnreadBadge *m_settingsBadge = nullptr;
    std::optional<bool> m_hasCharacter;
};

// ---------------------------------------------------------------------------------------------
// The scene pane
// ---------------------------------------------------------------------------------------------

// What the scene pane shows, computed by the game screen's state.
struct ScenePaneInputs
{
    SceneLayers layers{};
    QString characterImagePath{};
    QString npcImagePath{};
    bool storeScene = false;  // the NPC's key
    QString monsterImagePath{};
    EnemyDisplay enemy{};
    bool battleActive = false;
    bool subLocationCurrent = false;
    bool npcWindowButtons = false;
    bool hasCharacter = false;
    bool statusBadge = false;    // stat points to allocate
    bool settingsBadge = false;  // unread announcements or support messages

    friend bool operator==(const ScenePaneInputs &, const ScenePaneInputs &) = default;
};

// The windows the neighbouring parts put on the pane; null slots stay empty.
struct SceneWindows
{
    SceneWindow *statusPanel = nullptr;
    SceneWindow *npcMessageWindow = nullptr;
    SceneWindow *battleCloseAction = nullptr;
    SceneWindow *battleStatusWindow = nullptr;
    SceneWindow *battleMessageWindow = nullptr;
};

// The scene pane, clipped to a 12 px corner radius. It paints its picture layers itself,
// bottom to top: the player's character, the NPC, the monster (depth, aura, shake) and the
// battle action effect. Character, NPC and the menu cards' shadows are one picture in device
// pixels, made again only when they or the size change; the monster is one more, moved by
// its shake; the effect is drawn per frame. Over them lie the child widgets.
class ScenePane : public QWidget
{
    Q_OBJECT

public:
    explicit ScenePane(const SceneMenuActions &actions, QWidget *parent = nullptr);

    void setInputs(const ScenePaneInputs &inputs);
    const ScenePaneInputs &inputs() const { return m_inputs; }
    // Takes the windows over as children and places them from now on.
    void setWindows(const SceneWindows &windows);
    const SceneWindows &windows() const { return m_windows; }
    void setBattleEffect(const std::optional<BattleActionVisual> &visual, qreal progress);
    void setMonsterShake(const QPointF &offset);
    // Places the children again (a window's height may have changed); what stays in place is
    // not touched.
    void relayout();

    // Where each painted layer stands now, keyed as the layer ("location-character-visual",
    // "npc-scene-image" or "store-npc-image", "battle-monster-image", "battle-action-effect");
    // only the layers that show a picture.
    QMap<QString, QRectF> paintedLayers() const;
    // The heights given to the battle message window's box and the NPC message window.
    int battleMessageBoxHeight() const;
    int npcWindowHeight() const;

    ActionBar *actionBar() const { return m_actionBar; }
    QuickActions *quickActions() const { return m_quickActions; }
    RichImageButton *requestButton() const { return m_requestButton; }
    QWidget *inputAbsorber() const { return m_absorber; }
    MenuCard *bottomMenuCard() const { return m_bottomCard; }
    MenuCard *quickActionsCard() const { return m_quickCard; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Puts the children in their order, bottom to top.
    void stack();
    void loadPictures();
    const QPixmap &staticLayer(const QSize &device);
    const QPixmap &monsterLayer(const QSize &device, QPointF *topLeft);
    void invalidateStatic() { m_staticLayer = QPixmap(); }

    ScenePaneInputs m_inputs;
    SceneWindows m_windows;
    AssetPicture m_characterPicture;
    AssetPicture m_npcPicture;
    AssetPicture m_monsterPicture;
    std::optional<BattleActionVisual> m_effect;
    qreal m_effectProgress = 0;
    QPointF m_monsterShake;

    QPixmap m_staticLayer;
    QPixmap m_monsterLayer;
    QRectF m_monsterLayerRect;  // pane coordinates of the monster picture's whole layer
    QSize m_monsterLayerDevice;

    QuickActions *m_quickActions;
    MenuCard *m_quickCard;
    ActionBar *m_actionBar;
    MenuCard *m_bottomCard;
    RichImageButton *m_requestButton;
    QWidget *m_absorber;
};

// ---------------------------------------------------------------------------------------------
// The location travel screen
// ---------------------------------------------------------------------------------------------

// Black over the whole screen, taking every press; centred in it a framed surface ("location-
// travel-dialog") with the travel picture in a 3:2 box ("location-travel-image", black
// without a picture) and the label ("location-traveling-label").
// Takes every press: nothing under it can be used while travelling.
class LocationTravelOverlay : public toolkit::InputAbsorber
{
    Q_OBJECT

public:
    explicit LocationTravelOverlay(QWidget *parent = nullptr);

    void setTravel(const QString &imagePath, const QString &label);
    QString label() const;
    // Runs each time the screen is shown, so that it shows the travel of that moment.
    void setOnShown(std::function<void()> onShown) { m_onShown = std::move(onShown); }
    FramedSurface *dialog() const { return m_dialog; }
    QWidget *image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout();

    std::function<void()> m_onShown;
    FramedSurface *m_dialog;
    QWidget *m_image;
    toolkit::TextLabel *m_label;
};

}  // namespace home
