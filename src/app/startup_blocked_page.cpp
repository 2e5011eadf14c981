/*
 * Builds the whole blocking screen once, in the constructor: a column with title, message and,
 * when an address was given, an update button, which an outer layout keeps in the middle of the
 * page. The texts arrive ready-made, the one for an outdated client from a free function that
 * joins both version numbers into it. Afterwards the page only repaints its background and answers
 * clicks.
 */
#include "app/startup_blocked_page.h"

#include "platform/services.h"
#include "toolkit/button.h"
#include "toolkit/text_label.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace app {

namespace st = theme::startup;

QString startuptext::updateMessage(const QString &currentVersion, const QString &minimumVersion)
{
    return u"現在のバージョン "_s + currentVersion + u" は利用できません。バージョン "_s
           + minimumVersion + u" 以上へ更新してください。"_s;
}

StartupBlockedPage::StartupBlockedPage(const QString &title, const QString &message,
                                       const std::optional<QUrl> &updateUri,
                                       platform::UrlOpener *opener, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"startup-blocked-page"_s);
    // Qt no longer clears the area before painting, so paintEvent has to fill the entire rectangle
    // or stale pixels would stay visible.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Taking the family from the system keeps the page independent of any font that start-up
    // loads.
    const QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();

    auto *column = new QWidget(this);
    column->setMaximumWidth(st::kMaxWidth);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(st::kPadding, st::kPadding, st::kPadding, st::kPadding);
    layout->setSpacing(0);

    auto *titleLabel = new toolkit::TextLabel(title, column);
    titleLabel->setObjectName(u"startup-blocked-title"_s);
    titleLabel->setStyle({family, st::kTitleSize, QFont::Normal, theme::rgba(st::kOnSurface)});
    titleLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(titleLabel);
    layout->addSpacing(st::kGap);

    auto *messageLabel = new toolkit::TextLabel(message, column);
    messageLabel->setObjectName(u"startup-blocked-message"_s);
    messageLabel->setStyle({family, st::kMessageSize, QFont::Normal, theme::rgba(st::kOnSurface)});
    messageLabel->setAlignment(Qt::AlignHCenter);
    layout->addWidget(messageLabel);

    if (updateUri) {
        layout->addSpacing(st::kGap);
        theme::ButtonStyle style = theme::filledButtonStyle();
        style.enabled = {theme::rgba(st::kPrimary), Qt::transparent, theme::rgba(st::kOnPrimary),
                         0.0};
        style.stateLayer = theme::rgba(st::kOnPrimary);
        style.focusRing = theme::rgba(st::kPrimary);
        style.minHeight = st::kButtonMinHeight;
        // Half the minimum height, 40 / 2 = 20, gives fully rounded ends as long as the button
        // stays at that height.
        style.radius = st::kButtonMinHeight / 2.0;
        style.label = {family, st::kButtonLabelSize, QFont::Medium, theme::rgba(st::kOnPrimary)};
        auto *button = new toolkit::Button(startuptext::kUpdateButton, style, column);
        button->setObjectName(u"startup-update-button"_s);
        // The result of opening changes nothing: the screen stays and the button can be
        // pressed again.
        connect(button, &QAbstractButton::clicked, this, [opener, url = *updateUri] {
            // Without an opener the button is still shown, but a click does nothing.
            if (opener != nullptr)
                opener->open(url);
        });
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Equal stretches above and below centre the column vertically.
    outer->addStretch(1);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    // Together with the equal maximum this fixes the column at 640; otherwise the centred
    // alignment would shrink it to its size hint. The padding of 32 on both sides leaves 576 for
    // the texts.
    column->setMinimumWidth(st::kMaxWidth);
}

void StartupBlockedPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::rgba(st::kBackground));
}

}  // namespace app
