#include "features/home/bazaar/bazaar_widgets.h"

#include "features/home/bazaar/bazaar_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace home {

namespace bz = theme::home::bazaar;

namespace {

toolkit::TextLabel *styledText(const QString &text, const toolkit::TextStyle &style,
                               const QString &key)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(style);
    if (!key.isEmpty())
        label->setObjectName(key);
    return label;
}

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

}  // namespace

toolkit::TextLabel *bazaarText(const QString &text, qreal size, const QString &key)
{
    return styledText(text, theme::textStyleAt(theme::TextRole::bodySmall, size, onSurface()), key);
}

toolkit::TextLabel *bazaarTitle(const QString &text, const QString &key)
{
    return styledText(text, theme::textStyle(theme::TextRole::titleLarge, onSurface()), key);
}

toolkit::TextLabel *bazaarSmallTitle(const QString &text, const QString &key)
{
    return styledText(text, theme::textStyle(theme::TextRole::titleSmall, onSurface()), key);
}

BazaarDivider::BazaarDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(bz::kBorderWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize BazaarDivider::sizeHint() const
{
    return {bz::kBorderWidth, bz::kBorderWidth};
}

void BazaarDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::rgba(theme::kAppColors.outlineVariant));
}

QWidget *bazaarDetailRow(const QString &label, const QString &value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, bz::kDetailRowPadding, 0, bz::kDetailRowPadding);
    layout->setSpacing(0);
    toolkit::TextLabel *labelText = bazaarText(label, bz::kLineSize);
    labelText->setFixedWidth(bz::kDetailLabelWidth);
    layout->addWidget(labelText, 0, Qt::AlignTop);
    layout->addWidget(bazaarText(value, bz::kLineSize), 1, Qt::AlignTop);
    row->setAccessibleName(label + u" "_s + value);
    return row;
}

}  // namespace home
