#include "app/onboarding_theme.h"
#include "gallery/gallery.h"
#include "services/assets/built_in_assets.h"
#include "toolkit/button.h"
#include "toolkit/nine_slice.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

// The fixture layout of the control shots, in canvas pixels.
constexpr int kFieldWidth = 420;
constexpr QSize kScrollViewSize{560, 400};
constexpr int kScrollRows = 30;
constexpr QSize kFrameSize{640, 360};
// The built-in panel frame: a 384x256 picture whose centre slice leaves 8 pixels around it,
// drawn at four picture pixels per logical pixel over a dark fill.
constexpr QRect kPanelFrameCentre{8, 8, 368, 240};
constexpr qreal kPanelFrameScale = 4.0;
constexpr QRgb kPanelFill = 0xB8000000;
constexpr int kFrameTextMargin = 48;

QImage builtInPicture(const QString &assetPath)
{
    return QImage(BuiltInAssets::filePath(assetPath));
}

// A page of the theme's page colour (or `color`) with `subject` in its centre. The page takes
// the focus itself, so no control shows keyboard focus unless its state asks for it.
class Stage final : public QWidget
{
public:
    explicit Stage(QWidget *subject, QColor color = theme::rgba(theme::kAppColors.background))
        : m_color(std::move(color))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        row->addWidget(subject);
        row->addStretch(1);
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addLayout(row);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color;
};

// The pointer rests on `widget` (the offscreen canvas has no pointer to move).
void hover(QWidget *widget)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    QEnterEvent enter(inside, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &enter);
}

QWidget *buttonShot(Fixture &fixture, const theme::ButtonStyle &style, const QString &state,
                    const QColor &page)
{
    auto *button = new toolkit::Button(u"冒険に出る"_s, style);
    button->setObjectName(u"sample-button"_s);
    if (state == u"hover"_s) {
        fixture.whenShown([button] { hover(button); });
    } else if (state == u"pressed"_s) {
        button->setDown(true);
    } else if (state == u"disabled"_s) {
        button->setEnabled(false);
    } else if (state == u"focused"_s) {
        fixture.whenShown([button] { button->setFocus(Qt::TabFocusReason); });
    } else if (state == u"checked"_s) {
        button->setCheckable(true);
        button->setChecked(true);
    }
    return new Stage(button, page);
}

QWidget *textFieldShot(Fixture &fixture, const QString &state)
{
    auto *field = new toolkit::TextField;
    field->setObjectName(u"sample-field"_s);
    field->setFixedWidth(kFieldWidth);
    field->setLabel(u"ログインID"_s);
    if (state == u"focused"_s) {
        field->setText(u"traveler_01"_s);
        // Focus that leaves the text unselected, so the caret shows at its end.
        fixture.whenShown([field] { field->setFocus(Qt::OtherFocusReason); });
    } else if (state == u"error"_s) {
        field->setText(u"ab"_s);
        field->setErrorText(u"4文字以上で入力してください"_s);
    } else if (state == u"password"_s) {
        field->setLabel(u"パスワード"_s);
        field->setPasswordMode(true);
        field->setText(u"kestrel-wing-42"_s);
    }
    return new Stage(field);
}

QWidget *scrollViewShot(Fixture &fixture)
{
    auto *content = new QWidget;
    auto *rows = new QVBoxLayout(content);
    for (int i = 1; i <= kScrollRows; ++i) {
        auto *row = new toolkit::TextLabel(u"第%1章　霧の街道をゆく"_s.arg(i));
        row->setStyle(theme::textStyle(theme::TextRole::bodyMedium,
                                       theme::rgba(theme::kAppColors.onSurface)));
        rows->addWidget(row);
    }
    auto *view = new toolkit::ScrollView;
    view->setObjectName(u"sample-scroll-view"_s);
    view->setFixedSize(kScrollViewSize);
    view->setContent(content);
    // A third of the way down, so the thumb stands inside its track.
    fixture.whenShown([view] {
        QScrollBar *bar = view->verticalScrollBar();
        bar->setValue(bar->maximum() / 3);
    });
    return new Stage(view);
}

QWidget *framePanelShot()
{
    auto *panel = new toolkit::FramePanel;
    panel->setObjectName(u"sample-frame-panel"_s);
    panel->setFixedSize(kFrameSize);
    panel->setFill(theme::rgba(kPanelFill));
    panel->setFrame({builtInPicture(u"assets/images/ui/panelFrame.png"_s), kPanelFrameCentre,
                     kPanelFrameScale});
    auto *text = new toolkit::TextLabel(
        u"木の枠は角の大きさを保ったまま、パネルの大きさに合わせて伸びます。"_s);
    text->setStyle(
        theme::textStyle(theme::TextRole::bodyLarge, theme::rgba(theme::kAppColors.onSurface)));
    text->setAlignment(Qt::AlignCenter);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(kFrameTextMargin, kFrameTextMargin, kFrameTextMargin,
                               kFrameTextMargin);
    column->addWidget(text);
    return new Stage(panel);
}

}  // namespace

void registerControlsScreens(Gallery &gallery)
{
    // Each family on the ground of its context: the application's on the page, the
    // onboarding ones on the onboarding panel.
    const QColor page = theme::rgba(theme::kAppColors.background);
    const QColor panel = theme::rgba(theme::onboarding::kPanelFill);
    const QList<std::tuple<QString, theme::ButtonStyle, QColor>> buttonStyles{
        {u"button-filled"_s, theme::filledButtonStyle(), page},
        {u"button-outlined"_s, theme::outlinedButtonStyle(), page},
        {u"button-text"_s, theme::textButtonStyle(), page},
        {u"button-onboarding-primary"_s, theme::onboarding::primaryButtonStyle(), panel},
        {u"button-onboarding-back"_s, theme::onboarding::backButtonStyle(), panel},
        {u"button-onboarding-link"_s,
         theme::onboarding::linkButtonStyle(
             theme::onboarding::textStyle(theme::TextRole::labelLarge)),
         panel},
    };
    const QStringList buttonStates{u"normal"_s,   u"hover"_s,   u"pressed"_s,
                                   u"disabled"_s, u"focused"_s, u"checked"_s};
    for (const auto &[name, style, ground] : buttonStyles) {
        for (const QString &state : buttonStates) {
            gallery.add(name, state, [style, state, ground](Fixture &f) {
                return buttonShot(f, style, state, ground);
            });
        }
    }
    for (const QString &state : {u"normal"_s, u"focused"_s, u"error"_s, u"password"_s}) {
        gallery.add(u"text-field"_s, state,
                    [state](Fixture &f) { return textFieldShot(f, state); });
    }
    gallery.add(u"scroll-view"_s, u"indicator"_s, scrollViewShot);
    gallery.add(u"frame-panel"_s, u"nine-slice"_s, [](Fixture &) { return framePanelShot(); });
}

}  // namespace gallery
