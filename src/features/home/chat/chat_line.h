#pragma once

// One chat message in the chat pane (ChatLine): the author's face with the time under it, the
// title and name, and the message in a bubble wrapped at 15 units, or the stamp's picture when
// the whole text is a stamp's marker. Also the stamp button beside the chat input.

#include "features/game/data/chat_models.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace toolkit {
class Animator;
class TextLabel;
}  // namespace toolkit

namespace home {

// The name a line shows: the profile's trimmed name when it has one, else the display name;
// cut to 4 code points unless the author is "admin".
QString chatLineShownName(const ChatMessageModel &message);

class ChatLine : public QWidget
{
    Q_OBJECT

public:
    using MenuAction = std::function<void()>;

    // Without a menu action the face is a picture, not a button.
    ChatLine(const ChatMessageModel &message, bool own, MenuAction menuAction = {},
             QWidget *parent = nullptr);

    const ChatMessageModel &message() const { return m_message; }
    bool isOwn() const { return m_own; }
    bool hasMenuAction() const { return bool(m_menuAction); }
    // The bubble's text as shown (wrapped), empty for a stamp.
    QString bubbleText() const;

private:
    ChatMessageModel m_message;
    bool m_own;
    MenuAction m_menuAction;
    toolkit::TextLabel *m_bubbleText = nullptr;
};

// The stamp button beside the chat input: framed, with the stamp button's picture in the
// centre; enabled exactly when it has a tap action, faded when not (over 160 ms).
class ChatStampImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ChatStampImageButton(std::function<void()> onTap = {}, QWidget *parent = nullptr);

    void setOnTap(std::function<void()> onTap);
    bool hasTapAction() const { return bool(m_onTap); }
    // 0 (disabled look) .. 1 (enabled look) as painted now.
    qreal paintedLook() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    toolkit::Animator *animator();

    std::function<void()> m_onTap;
    QImage m_picture;
    qreal m_fromLook = 0;
    qreal m_toLook = 0;
    QPointer<toolkit::Animator> m_animator;
};

}  // namespace home
