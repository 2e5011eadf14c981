#pragma once

// The picture of a chat stamp (the asset of category "chat_stamps" and the stamp's id, the
// downloaded copy first), contained in a given height with the width its proportions ask.
// When the picture cannot be loaded, an outlined "no picture" mark of that size in the muted
// text colour stands in for it. The chat lines, the stamp picker and the shop's stamp-set
// details show stamps with it.

#include "features/game/data/chat_stamps.h"
#include "features/game/presentation/game_asset_image.h"

namespace home {

// The asset path of a stamp's picture ("" when the catalog maps none).
QString chatStampAssetPath(const QString &stampId);

class ChatStampArtwork : public GameAssetImage
{
    Q_OBJECT

public:
    ChatStampArtwork(const ChatStampDefinition &stamp, int height, const QString &key = QString(),
                     QWidget *parent = nullptr);

    const ChatStampDefinition &stamp() const { return m_stamp; }
    int pictureHeight() const { return m_height; }

private:
    ChatStampDefinition m_stamp;
    int m_height;
};

// The mark drawn in place of a picture that cannot be loaded: a framed picture crossed out,
// `size` square, outlined in `color`.
class MissingPictureMark : public QWidget
{
    Q_OBJECT

public:
    MissingPictureMark(int size, const QColor &color, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(m_size, m_size); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_size;
    QColor m_color;
};

}  // namespace home
