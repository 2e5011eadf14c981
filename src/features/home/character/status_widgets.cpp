/*
 * Lays out detail rows, headings and the tappable learned row from toolkit labels, theme colours
 * and theme sizes. DetailRow and LearnedRow are built once and then changed in place, while the
 * free functions return widgets without a parent, which the caller has to place. Both rows report
 * a height that depends on their width. LearnedRow's constructor fills itself through setFields,
 * so the first fill and later updates take the same path. When either row swaps a child widget, it
 * hides the old one at once and leaves its deletion to the event loop.
 */
#include "features/home/character/status_widgets.h"

#include "features/home/character/character_theme.h"
#include "features/home/kit/dialog_kit.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace home::character {

namespace st = theme::home::character::status;

namespace {

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// Marks the preferred height as depending on the width, so that a parent layout can give a narrow
// row more height when its text wraps.
void setHeightForWidthPolicy(QWidget *widget)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The detail row
// ---------------------------------------------------------------------------------------------

DetailRow::DetailRow(const QString &label, const QString &value, const DetailRowOptions &options,
                     QWidget *parent)
    : QWidget(parent),
      m_label(new toolkit::TextLabel(label)),
      m_value(new toolkit::TextLabel(value))
{
    setHeightForWidthPolicy(this);
    const toolkit::TextStyle style =
        theme::textStyleAt(theme::TextRole::bodySmall, options.fontSize, onSurface());
    m_label->setStyle(style);
    m_value->setStyle(style);
    m_label->setFixedWidth(options.labelWidth);
    // A taller line adds its extra height half above and half below.
    const int lineExtra = options.lineHeight
                              ? int(std::lround((*options.lineHeight - 1.0) * options.fontSize / 2))
                              : 0;
    // With font size 20, line height 1.5 and padding 3, the extra is (1.5 - 1.0) * 20 / 2 = 5 and
    // the padding 8. A factor below 1 gives a negative extra, which counts as 0, so the padding
    // never falls below the option.
    const int padding = options.verticalPadding + std::max(0, lineExtra);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, padding, 0, padding);
    row->setSpacing(0);
    row->addWidget(m_label, 0, Qt::AlignTop);
    row->addWidget(m_value, 1, Qt::AlignTop);
    setAccessibleName(label + u' ' + value);
}

void DetailRow::setTexts(const QString &label, const QString &value)
{
    m_label->setText(label);
    m_value->setText(value);
    // The accessible name is a joined copy of both texts, so it has to be set again whenever they
    // change.
    setAccessibleName(label + u' ' + value);
}

QString DetailRow::label() const
{
    return m_label->text();
}

QString DetailRow::value() const
{
    return m_value->text();
}

void DetailRow::setTrailing(QWidget *trailing)
{
    // Passing the current control again must do nothing, or it would be hidden and deleted while
    // still in use. Null removes the control.
    if (m_trailing == trailing) {
        return;
    }
    if (m_trailing != nullptr) {
        // Deletion waits for the event loop, so a control can be replaced from its own signal
        // handler; hiding it frees its space in the row now.
        m_trailing->hide();
        m_trailing->deleteLater();
    }
    m_trailing = trailing;
    if (trailing != nullptr) {
        // The cast relies on the constructor having installed a QHBoxLayout. Adding the control
        // also makes this row its parent.
        static_cast<QHBoxLayout *>(layout())->addWidget(trailing, 0, Qt::AlignVCenter);
    }
}

// ---------------------------------------------------------------------------------------------
// Headings and lines
// ---------------------------------------------------------------------------------------------

QWidget *divider()
{
    auto *line = new QWidget;
    line->setFixedHeight(1);
    // A plain QWidget paints no background of its own; with this flag Qt fills it with the
    // palette's Window colour set below.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, theme::rgba(theme::kAppColors.outlineVariant));
    line->setPalette(palette);
    return line;
}

QWidget *columnHeading(const QString &text, qreal size, const QString &key)
{
    auto *box = new QWidget;
    box->setObjectName(key);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(st::kSectionGap / 2);
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(theme::textStyleAt(theme::TextRole::titleSmall, size, onSurface()));
    label->setMaxLines(1);
    column->addWidget(label);
    column->addWidget(divider());
    return box;
}

QWidget *emptyStateLine()
{
    auto *box = new QWidget;
    box->setObjectName(u"status-learned-empty"_s);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, st::kEmptyStateTop, 0, 0);
    auto *label = new toolkit::TextLabel(u"まだ習得していません。"_s);
    label->setStyle(
        theme::textStyleAt(theme::TextRole::bodySmall, st::kEmptyStateSize, onSurface()));
    column->addWidget(label);
    return box;
}

// ---------------------------------------------------------------------------------------------
// The learned row
// ---------------------------------------------------------------------------------------------

LearnedRow::LearnedRow(const Fields &fields, QWidget *parent)
    : QAbstractButton(parent), m_title(new toolkit::TextLabel), m_subtitle(new toolkit::TextLabel)
{
    setHeightForWidthPolicy(this);
    setFocusPolicy(Qt::StrongFocus);
    m_title->setStyle(
        theme::textStyleAt(theme::TextRole::titleSmall, st::kLearnedRowTitleSize, onSurface()));
    m_subtitle->setStyle(theme::textStyleAt(theme::TextRole::bodySmall, st::kLearnedRowSubtitleSize,
                                            theme::rgba(theme::kAppColors.onSurfaceVariant)));
    // Clicks on the texts pass through to the button beneath them.
    for (toolkit::TextLabel *label : {m_title, m_subtitle}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addWidget(m_subtitle);
    row->addLayout(column, 1);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_fields.onTap) {
            // The tap runs from a copy, because it may lead to setFields on this row, which would
            // replace the stored function while it is still running.
            const auto tap = m_fields.onTap;
            tap();
        }
    });
    setFields(fields);
}

void LearnedRow::setFields(const Fields &fields)
{
    // Compared before m_fields is overwritten, since afterwards the two assets would always be
    // equal. The null check makes the constructor's call build the first icon.
    const bool newIcon = m_icon == nullptr || fields.iconAsset != m_fields.iconAsset;
    m_fields = fields;
    if (newIcon) {
        if (m_icon != nullptr) {
            m_icon->hide();
            m_icon->deleteLater();
        }
        m_icon = buildDialogCardIcon(m_fields.iconAsset);
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Index 0 keeps a replaced icon to the left of the text column, which the constructor has
        // already added.
        static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_icon, 0, Qt::AlignTop);
    }
    m_title->setText(m_fields.title);
    m_subtitle->setText(m_fields.subtitle.value_or(QString()));
    m_subtitle->setVisible(m_fields.subtitle.has_value());
    // A row without a tap is a disabled button, so it can't be clicked or take the focus.
    setEnabled(bool(m_fields.onTap));
    setAccessibleName(m_fields.title);
    setAccessibleDescription(m_fields.subtitle.value_or(QString()));
    // New texts can change the height the row needs, so the parent layout is told to ask again.
    updateGeometry();
}

QSize LearnedRow::sizeHint() const
{
    // The layout has no margins, so its hint is the size of the whole row.
    return layout()->sizeHint();
}

int LearnedRow::heightForWidth(int width) const
{
    return layout()->heightForWidth(width);
}

void LearnedRow::paintEvent(QPaintEvent *)
{
    // At rest the row paints nothing itself. The tint is drawn only for focus, press or hover, and
    // lies behind the icon and texts because child widgets paint after their parent.
    if (!hasFocus() && !isDown() && !underMouse()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::withOpacity(theme::kAppColors.primary, 0.12));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
}

}  // namespace home::character
