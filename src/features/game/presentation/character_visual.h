#pragma once

// Views that show a character: the full character picture, the round face icon, the identity
// block (face icon beside title, name and location) and the two horizontal pickers of
// character creation and appearance change. Pictures are looked up in the asset-mapping
// catalog ("characters", "character_icons") and drawn from the downloaded copy first. An
// unmapped id or a picture that cannot be loaded leaves an empty box of size zero; nothing is
// reported.
//
// The views hold no state of the game: a screen builds them from its state and, on a change,
// calls their setters, which refresh them in place.
//
// Colours of the pickers come from the palette: the selected tile's border is its Highlight
// colour (the theme's primary colour), the other borders its Mid colour (the outline colour).

#include "features/game/data/character_creation.h"
#include "features/game/presentation/game_asset_image.h"
#include "toolkit/text.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QScrollArea;
class CarouselTile;
class CarouselStrip;

namespace toolkit {
class TextLabel;
}

// The full picture of a character image id, contained in its box and standing on the box's
// bottom centre. With a picture its size hint is the picture's size and a layout may resize
// it; without one it is a fixed box of size zero.
class CharacterImageView : public GameAssetImage
{
    Q_OBJECT

public:
    explicit CharacterImageView(const QString &imageId, QWidget *parent = nullptr);

    QString imageId() const { return m_imageId; }
    // Looks the id up again (also when unchanged, to pick up a newly downloaded copy).
    void setImageId(const QString &imageId);

private:
    QString m_imageId;
};

// A face icon: the picture of a face icon id contained in a square of `size` logical pixels
// filled with the background colour, cut to a circle. It never grows beyond `size` and
// shrinks, keeping its proportions, when its parent gives it less room. Its objectName is
// the key when one is given, else "character-face-icon-" and the size as a real ("68.0").
class CharacterFaceIcon : public QWidget
{
    Q_OBJECT

public:
    CharacterFaceIcon(const QString &iconId, qreal size, const QColor &background,
                      const QString &key = QString(), QWidget *parent = nullptr);

    QString iconId() const { return m_iconId; }
    void setIconId(const QString &iconId);
    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);
    QColor background() const { return m_background; }
    void setBackground(const QColor &background);
    // The objectName; empty: "character-face-icon-<size>".
    void setKey(const QString &key);
    // Whether a face picture was loaded.
    bool hasPicture() const { return !m_picture.isNull(); }
    // The diameter drawn at the current size.
    qreal diameter() const;

    // "character-face-icon-<size>".
    static QString keyFor(qreal size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(0, 0); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loadPicture();
    void invalidate();

    QString m_iconId;
    qreal m_size;
    QColor m_background;
    bool m_keyed;
    QImage m_picture;
    QPixmap m_composed;  // the face as drawn, in the device pixels it covers
};

// A character's face icon beside a column of its title, name and location, aligned to the
// top. The column takes the remaining width; lines that do not fit end in "…".
class CharacterIdentity : public QWidget
{
    Q_OBJECT

public:
    struct Inputs
    {
        QString name{};
        QString title{};         // may be empty
        QString locationName{};  // may be empty
        QString iconImageId{};
        QColor iconBackground{};
        qreal iconSize = 68.0;
        QString iconKey{};      // objectName of the icon; empty: CharacterFaceIcon's default
        QString locationKey{};  // objectName of the location line
        toolkit::TextStyle titleStyle{};
        toolkit::TextStyle nameStyle{};
        toolkit::TextStyle locationStyle{};
        QString locationLabel = QStringLiteral("現在地");
        QString emptyLocationText = QStringLiteral("未接続");
        // Lines of the location line: 0 as many as it needs; a cut line ends in "…" only
        // with locationEllipsis.
        int locationMaxLines = 0;
        bool locationEllipsis = false;
        qreal gap = 12.0;  // between the icon and the texts
    };

    explicit CharacterIdentity(const Inputs &inputs, QWidget *parent = nullptr);

    const Inputs &inputs() const { return m_inputs; }
    void setInputs(const Inputs &inputs);
    // Content shown below the texts (taken over; replaces any earlier one; null: none).
    void setExtraContent(QWidget *content);

    // The lines as they are made from the inputs: the trimmed title (empty when left out),
    // the name as shown and the location line (empty when left out).
    static QString titleLine(const Inputs &inputs);
    static QString nameLine(const Inputs &inputs);
    static QString locationLine(const Inputs &inputs);

    CharacterFaceIcon *icon() const { return m_icon; }

private:
    void refresh();

    Inputs m_inputs;
    CharacterFaceIcon *m_icon;
    QWidget *m_column;
    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_name;
    toolkit::TextLabel *m_location;
    QWidget *m_extra = nullptr;
};

// What the two pickers share: a row of tiles that scrolls sideways, the selection and the
// tap callback.
class CharacterCarousel : public QWidget
{
    Q_OBJECT

public:
    using Selected = std::function<void(const QString &id)>;

    void setSelectedId(const QString &id);
    QString selectedId() const;
    QScrollArea *scrollArea() const;

    // The border of the selected tile and of the others; the application theme's primary and
    // outline colours unless a page with a theme of its own sets them.
    void setTileColors(const QColor &selected, const QColor &unselected);
    QColor selectedTileColor() const { return m_selectedColor; }
    QColor unselectedTileColor() const { return m_unselectedColor; }

protected:
    CharacterCarousel(const QString &selectedId, Selected onSelected, qreal height,
                      const QString &keyPrefix, QWidget *parent);

    // Whether the tiles shown are not those of `ids` (in order).
    bool tilesDifferFrom(const QStringList &ids) const;
    // Shows `tiles` in place of the ones shown, keyed "<keyPrefix>-<id>".
    void setTiles(const QList<CarouselTile *> &tiles);
    QList<CarouselTile *> tiles() const;

private:
    Selected m_onSelected;
    QString m_keyPrefix;
    CarouselStrip *m_strip;
    QColor m_selectedColor;
    QColor m_unselectedColor;
};

// A horizontal picker of character pictures, one tile per option in list order, 10 logical
// pixels apart. A tile is `itemWidth` wide and tileHeightFor(itemWidth) high: inside a padding
// of 8 the picture area is 2:3. Tiles are keyed "<keyPrefix>-<option id>"; a tap calls
// `onSelected` with the option's id (the caller then sets the new selection).
class CharacterImageCarousel : public CharacterCarousel
{
    Q_OBJECT

public:
    CharacterImageCarousel(const QList<CharacterImageOptionModel> &options,
                           const QString &selectedId, Selected onSelected, qreal itemWidth,
                           const QString &keyPrefix, QWidget *parent = nullptr);

    static qreal tileHeightFor(qreal itemWidth);

    // Rebuilds the tiles when the ids differ; keeps them (and the scroll position) otherwise.
    void setOptions(const QList<CharacterImageOptionModel> &options);

private:
    qreal m_itemWidth;
};

// A horizontal picker of face icons in a box `listHeight` high, one square tile of
// `tileSize` per option, 10 logical pixels apart; each tile holds a face icon of
// tileSize - 12 on the background colour. Tiles are keyed "<keyPrefix>-<option id>" and are
// buttons named "アイコン画像 " and the option's name for accessibility, with the selected
// state. A tap calls `onSelected` with the option's id.
class CharacterIconCarousel : public CharacterCarousel
{
    Q_OBJECT

public:
    CharacterIconCarousel(const QList<CharacterIconOptionModel> &options, const QString &selectedId,
                          const QColor &background, Selected onSelected, qreal listHeight,
                          qreal tileSize, const QString &keyPrefix, QWidget *parent = nullptr);

    void setOptions(const QList<CharacterIconOptionModel> &options);
    // The face icons of every tile follow it.
    void setBackground(const QColor &background);

private:
    QColor m_background;
    qreal m_tileSize;
};
