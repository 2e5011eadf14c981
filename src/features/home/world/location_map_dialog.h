#pragma once

// The region map and the dungeon map: framed game dialogs from which the player picks the
// next location. The region map shows one region's picture with a marker and a name label
// per location, arrows to the neighbouring regions, the current location highlighted and
// only the neighbours of the current location tappable. The dungeon map shows the floors of
// one dungeon as a vertical chain, lowest floor first. Both take their inputs again on every
// change of the session (setInputs), so markers follow the connection; the region map keeps
// the region on display across such changes.

#include "features/game/data/world_models.h"
#include "features/home/kit/dialog_kit.h"
#include "toolkit/keyed_rows.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class DevicePicture;
class TextLabel;
}  // namespace toolkit

namespace home {

using LocationSelected = std::function<void(const LocationModel &)>;

// A marker's circle: the fill, a ring and a soft shadow; inside, the current-location picture
// for the current location, else a place pin in the outline colour. Keyed by the prefix,
// "icon-" and the location id.
class LocationMapMarkerIcon : public QWidget
{
    Q_OBJECT

public:
    LocationMapMarkerIcon(const QString &locationId, const QString &keyPrefix, bool current,
                          const QColor &fill, const QColor &outline, int size,
                          QWidget *parent = nullptr);

    void setIconOpacity(qreal opacity);
    qreal iconOpacity() const { return m_opacity; }
    bool isCurrent() const { return m_current; }
    QColor fillColor() const { return m_fill; }

    static QColor fillFor(bool current);
    static QColor outlineColor();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool m_current;
    QColor m_fill;
    QColor m_outline;
    qreal m_opacity = 1.0;
    QWidget *m_inner = nullptr;
};

// The name label under a marker: the name on one line in a dark rounded box with a gold edge.
class LocationMapLabel : public QWidget
{
    Q_OBJECT

public:
    LocationMapLabel(const QString &text, qreal textSize, const QString &key,
                     QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // The label's font for a widget that will hold it (the text scale of its place).
    static QFont fontFor(const QWidget *place, qreal textSize);
    // Width (the text plus side padding and border, at most `maxWidth`) and height.
    static QSizeF sizeFor(const QString &text, const QFont &font, qreal maxWidth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    toolkit::TextLabel *m_text;
};

// One location on the region map: the circle over the name. Only a press on the circle of
// an enabled marker selects; announced as a button named after the location. A marker follows
// its location in place (setState), so its focus survives a change of the session.
class LocationMapMarker : public QAbstractButton
{
    Q_OBJECT

public:
    LocationMapMarker(const LocationModel &location, bool current, bool enabled,
                      LocationSelected onSelect, QWidget *parent = nullptr);

    void setState(const LocationModel &location, bool current, bool enabled);

    const LocationModel &location() const { return m_location; }
    bool isCurrent() const { return m_current; }
    LocationMapMarkerIcon *icon() const { return m_icon; }
    LocationMapLabel *label() const { return m_label; }
    // Places the marker with its label `labelWidth` wide at (left, top) of the canvas.
    void place(qreal left, qreal top, const QSizeF &labelSize);
    QRect circleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void setIcon(bool current);

    LocationModel m_location;
    bool m_current;
    LocationMapMarkerIcon *m_icon = nullptr;
    LocationMapLabel *m_label;
};

// The region picture under a veil, clipped to rounded corners, with one marker per displayed
// location (keyed "location-map"), kept by location id.
class LocationMapCanvas : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString mapAsset{};
        QList<LocationModel> locations{};
        std::optional<QString> currentLocationId{};
        QStringList neighbourIds{};
        bool travelEnabled = false;
        // What markers and labels keep clear of (the region arrows), in canvas pixels.
        QList<QRectF> keepClear{};
    };

    explicit LocationMapCanvas(LocationSelected onSelect, QWidget *parent = nullptr);
    ~LocationMapCanvas() override;

    void setInputs(Inputs inputs);
    QList<LocationMapMarker *> markers() const { return m_markers.rows(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void syncMarkers();
    void placeMarkers();

    Inputs m_inputs;
    bool m_hasInputs = false;
    LocationSelected m_onSelect;
    std::unique_ptr<toolkit::DevicePicture> m_picture;
    QString m_pictureAsset;
    QSize m_pictureAspectFor;
    // The locations with a marker (the first of each id), in order.
    QList<LocationModel> m_shown;
    toolkit::KeyedRows<LocationMapMarker> m_markers{this};
};

// The region map dialog.
class LocationMapDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString regionId{};
        // The last-resort name of the region.
        QString regionName{};
        QList<LocationModel> locations{};
        std::optional<QString> currentLocationId{};
        QStringList neighbourIds{};
        bool travelEnabled = false;
    };

    LocationMapDialog(Inputs inputs, LocationSelected onSelect, QWidget *parent = nullptr);

    // New inputs from the session; the displayed region stays.
    void setInputs(Inputs inputs);
    QString displayedRegionId() const { return m_displayedRegionId; }
    QString displayedRegionName() const;
    QList<LocationModel> displayedLocations() const;
    std::optional<QString> leftRegionId() const;
    std::optional<QString> rightRegionId() const;
    // Shows another region when it differs from the displayed one and has a map picture.
    void switchRegion(const QString &regionId);
    LocationMapCanvas *canvas() const { return m_canvas; }

private:
    void refresh();

    Inputs m_inputs;
    QString m_displayedRegionId;
    toolkit::TextLabel *m_headingTitle;
    toolkit::TextLabel *m_regionName;
    QWidget *m_mapBox;
    LocationMapCanvas *m_canvas;
    QAbstractButton *m_leftArrow;
    QAbstractButton *m_rightArrow;
};

// One floor on the dungeon map: the circle, the name and, when it can be travelled to, a "›".
class DungeonFloorNode : public QAbstractButton
{
    Q_OBJECT

public:
    DungeonFloorNode(const LocationModel &floor, bool current, bool enabled, qreal scale,
                     LocationSelected onSelect, QWidget *parent = nullptr);

    const LocationModel &floor() const { return m_floor; }
    bool isCurrent() const { return m_current; }
    LocationMapMarkerIcon *icon() const { return m_icon; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    LocationModel m_floor;
    bool m_current;
    qreal m_scale;
    QSizeF m_labelSize;
    LocationMapMarkerIcon *m_icon;
    LocationMapLabel *m_label;
};

// The line with an arrow between two floors; compact from three floors on.
class DungeonFloorConnector : public QWidget
{
    Q_OBJECT

public:
    DungeonFloorConnector(bool compact, qreal scale, QWidget *parent = nullptr);

    bool isCompact() const { return m_compact; }
    qreal glyphSize() const;
    // Unscaled height.
    static qreal heightFor(bool compact);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_compact;
    qreal m_scale;
};

// The dungeon map dialog.
class DungeonMapDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString name{};
        QString mapAsset{};
        // Lowest floor first.
        QList<LocationModel> floors{};
        std::optional<QString> currentLocationId{};
        QStringList neighbourIds{};
        bool travelEnabled = false;

        bool operator==(const Inputs &) const;
    };

    DungeonMapDialog(Inputs inputs, LocationSelected onSelect, QWidget *parent = nullptr);
    ~DungeonMapDialog() override;

    void setInputs(Inputs inputs);
    QList<DungeonFloorNode *> nodes() const { return m_nodes; }
    QList<DungeonFloorConnector *> connectors() const { return m_connectors; }

private:
    class MapBox;
    void rebuild();

    Inputs m_inputs;
    LocationSelected m_onSelect;
    toolkit::TextLabel *m_headingTitle;
    MapBox *m_mapBox;
    QList<DungeonFloorNode *> m_nodes;
    QList<DungeonFloorConnector *> m_connectors;
};

}  // namespace home
