#pragma once

// The base of every dialog on the canvas: a frame (painted by the subclass, a plain rounded
// surface by default), a heading row (an icon and a title), the content, a row of actions at
// the bottom right that stacks one per line when it does not fit, and corner buttons at the
// top right. The dialog is as wide as its content needs, within a maximum width (or a fixed
// width), at most a factor of the canvas height high, and keeps a margin from the canvas
// edges. Pushed as a dialog route, the navigator keeps the keyboard inside it (Tab cycles
// through its controls, Enter presses its default button, Escape closes it only when the
// route is dismissible).

#include "toolkit/text.h"
#include "toolkit/theme.h"

#include <QImage>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <optional>

class QVBoxLayout;
class QHBoxLayout;

namespace toolkit {

class ImageView;
class TextLabel;

class DialogFrame : public QWidget
{
    Q_OBJECT

public:
    explicit DialogFrame(QWidget *parent = nullptr);

    // The heading: a title and an optional icon before it. The title is the dialog's
    // accessible name.
    void setHeading(const QString &title, const QImage &icon = QImage());
    void setHeadingStyle(const TextStyle &style);
    void setHeadingIconSize(int size);
    // A heading of the caller's own in place of the title text (the title is still the name).
    void setHeadingWidget(QWidget *heading);
    TextLabel *headingLabel() const { return m_title; }
    QString title() const;

    // The content, optionally inside a vertical scroll view of the frame.
    void setContent(QWidget *content, bool scroll = false);
    QWidget *content() const { return m_content; }

    // The ordinary actions, in order, at the bottom right.
    void setActions(const QList<QWidget *> &actions);
    // Buttons in the top-right corner, left to right.
    void setCornerButtons(const QList<QWidget *> &buttons);

    void setPadding(const QMargins &padding);
    // Space kept right of the heading for the corner buttons, and below it.
    void setHeadingInsets(int right, int below);
    void setActionGap(int gap);
    // Size limits: a fixed width (within the maximum), the maximum width, and the maximum
    // height as a factor of the canvas height.
    void setFixedDialogWidth(std::optional<int> width);
    void setMaxDialogWidth(int width);
    void setMaxHeightFactor(qreal factor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The size hint already holds the height for the dialog's width, within the limits; a
    // layout that asked the content's height for a width would pass the height limit.
    bool hasHeightForWidth() const override { return false; }

protected:
    // Paints the frame behind everything; the default is the theme's surface with rounded
    // corners.
    virtual void paintFrame(QPainter &painter, const QRectF &box);
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    class ActionRow;
    // The canvas this dialog is limited by.
    QSize screenSize() const;
    int limitedWidth() const;
    void placeCornerButtons();

    QVBoxLayout *m_column;
    QHBoxLayout *m_headingRow;
    ImageView *m_icon;
    TextLabel *m_title;
    QPointer<QWidget> m_customHeading;
    QPointer<QWidget> m_content;
    QWidget *m_contentHolder;
    ActionRow *m_actions;
    QList<QPointer<QWidget>> m_corner;
    QMargins m_padding;
    int m_headingRight;
    std::optional<int> m_fixedWidth;
    int m_maxWidth = theme::dialog::kMaxWidth;
    qreal m_maxHeightFactor = theme::dialog::kMaxHeightFactor;
};

}  // namespace toolkit
