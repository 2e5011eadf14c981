#pragma once

// Internal pieces of the character pickers: the tile (a button with a rounded border over its
// content) and the horizontally scrolling strip of tiles.

#include <QAbstractButton>
#include <QScrollArea>

#include <functional>

class QHBoxLayout;

// A tile of a picker: `content` inset by the padding, a rounded border of 12 drawn over it,
// 3 wide in the primary colour when selected, else 1 wide in the outline colour.
class CarouselTile : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 12.0;
    static constexpr qreal kSelectedBorder = 3.0;
    static constexpr qreal kBorder = 1.0;

    CarouselTile(const QString &id, QSize size, int padding, QWidget *content,
                 QWidget *parent = nullptr);

    QString id() const { return m_id; }
    QWidget *content() const { return m_content; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    qreal borderWidth() const { return m_selected ? kSelectedBorder : kBorder; }
    QColor borderColor() const;

    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_id;
    QSize m_size;
    int m_padding;
    QWidget *m_content;
    bool m_selected = false;
};

// A row of tiles that scrolls sideways, without scroll bars; the mouse wheel scrolls it.
class CarouselStrip : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kGap = 10;

    explicit CarouselStrip(QWidget *parent = nullptr);

    // Replaces the tiles; each tap calls `onTap` with the tile's id.
    void setTiles(const QList<CarouselTile *> &tiles, std::function<void(const QString &)> onTap);
    QList<CarouselTile *> tiles() const { return m_tiles; }
    QStringList ids() const;
    void setSelectedId(const QString &id);
    QString selectedId() const { return m_selectedId; }

    QSize sizeHint() const override;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QWidget *m_row;
    QHBoxLayout *m_layout;
    QList<CarouselTile *> m_tiles;
    QString m_selectedId;
};
