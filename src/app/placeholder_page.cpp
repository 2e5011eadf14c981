/*
 * Lays a large centred title and a small version line over a vertical gradient that the page
 * paints itself. The constructor sets up the labels and their column, and painting depends on the
 * current height alone.
 */
#include "app/placeholder_page.h"

#include "app/application_fonts.h"
#include "toolkit/text_label.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PlaceholderPage::PlaceholderPage(const QString &version, QWidget *parent) : QWidget(parent)
{
    setObjectName(u"placeholder-page"_s);
    // Tells Qt not to clear the background first, so paintEvent() must cover the whole rectangle
    // with opaque colours, as its gradient does.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto *title = new toolkit::TextLabel(u"VERADUNE"_s, this);
    title->setObjectName(u"placeholder-title"_s);
    title->setFontFamily(fonts::textFamily());
    title->setWeight(QFont::DemiBold);
    title->setPixelSize(96);
    title->setLetterSpacing(12);
    title->setAlignment(Qt::AlignCenter);
    title->setColor(QColor(0xF3, 0xE6, 0xC8));
    title->setShadow({QColor(0, 0, 0, 200), QPointF(0, 4), 6});

    auto *versionLabel = new toolkit::TextLabel(u"Ver. "_s + version, this);
    versionLabel->setObjectName(u"placeholder-version"_s);
    versionLabel->setFontFamily(fonts::textFamily());
    versionLabel->setPixelSize(16);
    versionLabel->setColor(QColor(255, 255, 255, 178));
    versionLabel->setShadow({QColor(0, 0, 0, 200), QPointF(0, 1), 2});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below centre the title in the space left over by the version line,
    // not in the full page.
    column->addStretch(1);
    column->addWidget(title);
    column->addStretch(1);
    column->addWidget(versionLabel, 0, Qt::AlignLeft | Qt::AlignBottom);
}

void PlaceholderPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0.0, QColor(0x1B, 0x24, 0x3A));
    // The brown is reached at 60 percent of the height, at 600 on a page 1000 high.
    sky.setColorAt(0.6, QColor(0x3A, 0x2A, 0x22));
    sky.setColorAt(1.0, QColor(0x14, 0x0E, 0x0B));
    painter.fillRect(rect(), sky);
}
