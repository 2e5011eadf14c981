#pragma once

// The small views the item dialogs share: a card panel (the kit's card fill around a column
// of its own), the group's text labels, and the keyed interactive card of a list tile whose
// texts a refresh updates in place.

#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace toolkit {
class TextLabel;
}

namespace home {

class ListCard;

// The card fill with rounded corners around a column of views.
class CardPanel : public QWidget
{
    Q_OBJECT

public:
    explicit CardPanel(const QString &key = QString(), QWidget *parent = nullptr);

    QVBoxLayout *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column;
};

// Plain text in the card's text colour at `size` (bold for a title); wraps.
toolkit::TextLabel *itemText(qreal size, bool bold = false, const QString &key = QString());

// An interactive card of a tile: the icon, the title over the subtitle, an optional trailing
// text, and the centred chevron (or, with `checked`, a check mark in its place). The texts are
// updated in place with updateTileCard().
struct TileCardFields
{
    QString key{};
    QString iconAsset{};
    QString title{};
    QString subtitle{};
    QString trailing{};
    bool enabled = true;
    bool selected = false;
    bool checked = false;
    QString titleKey{};
    QString subtitleKey{};
};
ListCard *buildTileCard(const TileCardFields &fields, std::function<void()> onTap);
void updateTileCard(ListCard &card, const TileCardFields &fields, std::function<void()> onTap);

}  // namespace home
