#pragma once

// The pieces the link-stone dialogs share: their text lines, the capped text area with its
// label and counter, the badge "セット中", and the right end of a member row.

#include "features/home/kit/home_theme.h"
#include "features/home/linkstone/link_stone_rules.h"

#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace toolkit {
class TextLabel;
}

namespace home {

class RichImageButton;

namespace linkstone {

// The colour of text on the dialogs' surface.
QColor onSurface();

// A text line in `role` and `color`.
toolkit::TextLabel *label(const QString &text, theme::TextRole role, const QColor &color);

struct TextAreaOptions
{
    QString label{};
    QString key{};
    // At most this many code points are kept (the session counts the same way).
    int maxLength = 0;
    bool counter = true;
    // The area grows from `minLines` to `maxLines` with its text, then scrolls.
    int minLines = 3;
    int maxLines = 3;
};

// A labelled multi-line field in an outline; text beyond the limit is not kept, and the
// counter shows "length/limit".
class LimitedTextArea final : public QWidget
{
    Q_OBJECT

public:
    explicit LimitedTextArea(TextAreaOptions options, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QPlainTextEdit *editor() const { return m_area; }
    QString counterText() const;

Q_SIGNALS:
    void textChanged();

private:
    void onEdited();
    void fitLines();

    TextAreaOptions m_options;
    QPlainTextEdit *m_area;
    toolkit::TextLabel *m_counter = nullptr;
    bool m_cutting = false;
};

// A 1 px line across (or down) its box in the outline colour.
class Divider final : public QWidget
{
    Q_OBJECT

public:
    explicit Divider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);
    void setOrientation(Qt::Orientation orientation);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};

// The small filled badge "セット中" of the stone set for chat.
class SetBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit SetBadge(const QString &key, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;
};

// The right end of a member row: the chip "自分", the right button ("権限付与" or
// "権限を外す", which hands `onRightChange` the new right), or none.
QWidget *memberTrailing(const QString &stoneId, const MemberRow &row,
                        std::function<void(bool grant)> onRightChange);

}  // namespace linkstone
}  // namespace home
