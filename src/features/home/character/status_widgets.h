#pragma once

// The small views of the status dialog and the learned details: the label-and-value detail
// row, a column heading over a divider, the empty-state line, and the dense tappable row of
// the learned lists.

#include "toolkit/text.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home::character {

struct DetailRowOptions
{
    qreal fontSize = 20;
    int labelWidth = 130;
    // Lines as high as this factor of the font size; none: the font's own.
    std::optional<qreal> lineHeight{};
    int verticalPadding = 3;
};

// The label in a box of its width and the value wrapping in the rest, aligned at their tops,
// in small body text; padded above and below. The value is plain text.
class DetailRow final : public QWidget
{
    Q_OBJECT

public:
    DetailRow(const QString &label, const QString &value, const DetailRowOptions &options = {},
              QWidget *parent = nullptr);

    void setTexts(const QString &label, const QString &value);
    QString label() const;
    QString value() const;
    // Leaves room at the right end of the row for a trailing control.
    void setTrailing(QWidget *trailing);
    QWidget *trailing() const { return m_trailing; }

private:
    toolkit::TextLabel *m_label;
    toolkit::TextLabel *m_value;
    QWidget *m_trailing = nullptr;
};

// The heading text (title style at `size`) over a divider.
QWidget *columnHeading(const QString &text, qreal size, const QString &key = QString());
// A one-pixel divider in the outline colour.
QWidget *divider();
// "まだ習得していません。" at 18 px with 12 px above it.
QWidget *emptyStateLine();

// A dense row of a learned list: the card icon, the title over the subtitle, no margins; a
// tap opens its detail when it has one (the row is then an enabled button).
class LearnedRow final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Fields
    {
        QString iconAsset;
        QString title;
        // None: no subtitle.
        std::optional<QString> subtitle;
        std::function<void()> onTap;

        // The tap is not compared.
        bool sameLook(const Fields &other) const
        {
            return iconAsset == other.iconAsset && title == other.title
                   && subtitle == other.subtitle && bool(onTap) == bool(other.onTap);
        }
    };

    explicit LearnedRow(const Fields &fields, QWidget *parent = nullptr);

    void setFields(const Fields &fields);
    const Fields &fields() const { return m_fields; }
    toolkit::TextLabel *titleLabel() const { return m_title; }
    toolkit::TextLabel *subtitleLabel() const { return m_subtitle; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fields m_fields;
    QWidget *m_icon = nullptr;
    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_subtitle;
};

}  // namespace home::character
