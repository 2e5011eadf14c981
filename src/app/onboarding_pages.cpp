#include "app/onboarding_pages.h"

#include "app/account_pages.h"
#include "app/application_fonts.h"
#include "app/character_create_page.h"
#include "app/character_select_page.h"
#include "app/onboarding_theme.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/game_asset_image.h"
#include "platform/platform_registry.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/accessibility.h"
#include "toolkit/animator.h"
#include "toolkit/button.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"
#include "toolkit/ticker.h"

#include <QEasingCurve>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace app {

namespace tt = theme::title;

// The parts are joined with single spaces: versions 1.0 and 1.2 give "現在のバージョン 1.0 は利用できません。バージョン
// 1.2 以上へ更新してください。" An empty minimum leaves two spaces in its place.
QString pagetext::updateSentence(const QString &currentVersion, const QString &minimumVersion)
{
    return QStringList{u"現在のバージョン"_s, currentVersion, u"は利用できません。バージョン"_s,
                       minimumVersion, u"以上へ更新してください。"_s}
        .join(u' ');
}

namespace {

// The shadow falls straight down by 2 pixels; callers vary the blur, as the version label does
// with 2.0.
toolkit::TextShadow darkShadow(qreal blur = 4.0)
{
    return {theme::rgba(tt::kTextShadow), QPointF(0, 2), blur};
}

toolkit::TextStyle kleeStyle(qreal size, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    return {fonts::textFamily(), size, weight, color};
}

// A page-wide layer of one colour whose opacity an animation drives; it fades a page in from
// (or out to) its background colour without any graphics effect.
class FadeCover : public QWidget
{
public:
    FadeCover(QColor color, QWidget *parent) : QWidget(parent), m_color(std::move(color))
    {
        // Presses pass through to the page beneath, so its buttons work while the cover is still
        // fading.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setCoverOpacity(qreal opacity)
    {
        if (opacity == m_opacity)
            return;
        m_opacity = opacity;
        // At 0 the cover is hidden, so a finished fade costs no further painting over the whole
        // page.
        setVisible(opacity > 0.0);
        update();
    }
    qreal coverOpacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor color = m_color;
        // Replaces whatever alpha the colour itself had, so the opacity set here is the final one.
        color.setAlphaF(float(m_opacity));
        painter.fillRect(rect(), color);
    }

private:
    QColor m_color;
    // Starts opaque so that the page beneath does not flash up before the first animation step.
    qreal m_opacity = 1.0;
};

// A picture of what a part of the page showed before, fading out over the live page.
class PictureFade : public QWidget
{
public:
    PictureFade(toolkit::Ticker &ticker, qint64 durationMs, QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        m_fade = new toolkit::Animator(ticker, durationMs, this);
        // At the end of the run the widget hides and drops its pixmap, so the picture's memory is
        // held just for the length of the fade.
        connect(m_fade, &toolkit::Animator::valueChanged, this, [this](double value) {
            if (value >= 1.0) {
                hide();
                m_picture = QPixmap();
            }
            update();
        });
    }
    // The area is in the parent's coordinates and should be the one the picture was taken from, or
    // the old content jumps. A start during a running fade replaces the picture and begins again
    // at full opacity.
    void start(const QPixmap &picture, const QRect &area)
    {
        m_picture = picture;
        setGeometry(area);
        show();
        // Widgets created after this one would otherwise lie above the picture.
        raise();
        m_fade->forward(0.0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The live page shows through as the picture goes: at value 0.25 the picture is drawn with
        // opacity 0.75.
        painter.setOpacity(1.0 - m_fade->value());
        painter.drawPixmap(rect(), m_picture);
    }

private:
    toolkit::Animator *m_fade;
    QPixmap m_picture;
};

// A vertical gradient over the whole page.
class Shade : public QWidget
{
public:
    Shade(QRgb top, QRgb bottom, QWidget *parent) : QWidget(parent), m_top(top), m_bottom(bottom)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Built anew on each paint from the current height, so the gradient follows a resize
        // without further work.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0.0, theme::rgba(m_top));
        gradient.setColorAt(1.0, theme::rgba(m_bottom));
        painter.fillRect(rect(), gradient);
    }

private:
    QRgb m_top;
    QRgb m_bottom;
};

// Shows one picture that fades in from white, holds and fades out to white in a single run of the
// animator. The picture itself is drawn at full strength throughout; the white cover above it
// provides the fade.
class SplashPage : public QWidget
{
public:
    SplashPage(toolkit::Ticker &ticker, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"splash-page"_s);
        // Tells Qt not to clear the background first, so paintEvent() must fill the whole
        // rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_image = gameAssetImage(
            u"assets/images/ui/kestrovaSplash.png"_s, toolkit::ImageView::Fit::Contain,
            {.width = theme::splash::kImageWidth, .key = u"splash-image"_s}, this);
        // It fades in from under an opaque white cover.
        m_image->hide();
        // Created after the picture, so it stacks above it; in the other order the picture would
        // show unfaded.
        m_cover = new FadeCover(Qt::white, this);
        m_cover->setObjectName(u"splash-fade"_s);
        m_controller = new toolkit::Animator(ticker, theme::splash::kDurationMs, this);
        connect(m_controller, &toolkit::Animator::valueChanged, this, [this](double value) {
            const double opacity = opacityAt(value);
            m_cover->setCoverOpacity(1.0 - opacity);
            // Under the opaque cover (the first frame, the last) the picture is not drawn.
            m_image->setVisible(opacity > 0.0);
        });
        m_controller->forward(0.0);
    }

    // The picture's opacity at `t` (0..1 of the run): in, held, out.
    static double opacityAt(double t)
    {
        using namespace theme::splash;
        // The animator runs over the whole duration at an even pace; the easing is applied to each
        // fade separately. InOutCubic is 4x³ in its first half, so a quarter into the fade-in the
        // opacity is 4 * 0.25³ = 0.0625, and half-way it is 0.5.
        const double ms = t * kDurationMs;
        const QEasingCurve curve(QEasingCurve::InOutCubic);
        if (ms < kFadeInMs)
            return curve.valueForProgress(ms / kFadeInMs);
        if (ms < kFadeInMs + kHoldMs)
            return 1.0;
        // Mirrors the fade-in: three quarters through the fade-out the curve gives 0.9375, which
        // leaves an opacity of 0.0625. The qMin keeps the progress from passing 1 through rounding
        // at the end of the run.
        return 1.0 - curve.valueForProgress(qMin(1.0, (ms - kFadeInMs - kHoldMs) / kFadeOutMs));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
    }
    void resizeEvent(QResizeEvent *) override
    {
        // The picture keeps its own size and is centred: a hint 400 wide on a page of 1280 is
        // placed at x 440. The cover takes the whole page instead, since the fade concerns the
        // background too.
        const QSize hint = m_image->sizeHint();
        m_image->setGeometry(
            QRect(QPoint(0, 0), hint)
                .translated((width() - hint.width()) / 2, (height() - hint.height()) / 2));
        m_cover->setGeometry(rect());
    }

private:
    GameAssetImage *m_image;
    FadeCover *m_cover;
    toolkit::Animator *m_controller;
};

// A spinner with a line of text below it, kept in the middle of the page by equal stretches above
// and below. It holds no state and nothing on it can be pressed.
class LoadingPage : public QWidget
{
public:
    LoadingPage(toolkit::Ticker &ticker, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"loading-page"_s);
        // paintEvent() fills the whole page, which this attribute requires.
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        column->addWidget(
            new Spinner(ticker, theme::loading::kSpinnerSize, theme::loading::kSpinnerStroke,
                        theme::rgba(theme::kAppColors.primary), this),
            0, Qt::AlignHCenter);
        column->addSpacing(theme::loading::kTextGap);
        auto *text = new toolkit::TextLabel(pagetext::kConnecting, this);
        text->setObjectName(u"loading-text"_s);
        text->setStyle(
            kleeStyle(theme::loading::kTextSize, theme::rgba(theme::kAppColors.onSurface)));
        text->setAlignment(Qt::AlignHCenter);
        column->addWidget(text);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), theme::rgba(theme::kAppColors.background));
    }
};

// Tells the player that the running version is too old. Headline and sentence are always there;
// the button appears when an address for the update is known, and without one the page offers no
// way on.
class ClientUpdateRequiredPage : public QWidget
{
public:
    ClientUpdateRequiredPage(const QString &current, const QString &minimum,
                             const std::optional<QUrl> &update, platform::UrlOpener *opener,
                             QWidget *parent = nullptr)
        : QWidget(parent)
    {
        namespace ur = theme::updaterequired;
        setObjectName(u"client-update-required-page"_s);
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto *column = new QWidget(this);
        column->setMaximumWidth(ur::kMaxWidth);
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(ur::kMargin, ur::kMargin, ur::kMargin, ur::kMargin);
        layout->setSpacing(0);
        const QColor onSurface = theme::rgba(theme::kAppColors.onSurface);
        auto *headline = new toolkit::TextLabel(pagetext::kUpdateHeadline, column);
        headline->setObjectName(u"client-update-required-headline"_s);
        headline->setStyle(theme::textStyle(theme::TextRole::headlineSmall, onSurface));
        headline->setAlignment(Qt::AlignHCenter);
        headline->setScaleDownToFit(true);
        layout->addWidget(headline);
        layout->addSpacing(ur::kGap);
        auto *sentence = new toolkit::TextLabel(pagetext::updateSentence(current, minimum), column);
        sentence->setObjectName(u"client-update-required-message"_s);
        sentence->setStyle(theme::textStyle(theme::TextRole::bodyLarge, onSurface));
        sentence->setAlignment(Qt::AlignHCenter);
        layout->addWidget(sentence);
        if (update) {
            layout->addSpacing(ur::kGap);
            auto *button =
                new toolkit::Button(pagetext::kUpdateButton, theme::filledButtonStyle(), column);
            button->setObjectName(u"client-update-required-button"_s);
            // The address is copied into the handler, because the optional belongs to the caller
            // and may be gone by the time of the press. The opener is kept as a bare pointer: it
            // may be null, in which case a press does nothing, and otherwise it must outlive the
            // page.
            connect(button, &QAbstractButton::clicked, this, [opener, url = *update] {
                if (opener != nullptr)
                    opener->open(url);
            });
            layout->addWidget(button, 0, Qt::AlignHCenter);
        }
        auto *outer = new QVBoxLayout(this);
        outer->addStretch(1);
        outer->addWidget(column, 0, Qt::AlignHCenter);
        outer->addStretch(1);
        // Together with the maximum this fixes the width. The centred alignment would otherwise
        // shrink the column to its size hint and wrap the sentence earlier.
        column->setMinimumWidth(ur::kMaxWidth);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
};

// The stand-in page: the stage's name and the root state's ways on from there.
class StagePlaceholderPage : public QWidget
{
public:
    // The stage is read once, here. The page does not follow later changes, so another stage needs
    // a new page.
    StagePlaceholderPage(VeraduneApp &app, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"stage-placeholder-page"_s);
        setAttribute(Qt::WA_OpaquePaintEvent);
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        auto *name = new toolkit::TextLabel(stageName(app.stage()), this);
        name->setObjectName(u"stage-placeholder-name"_s);
        name->setStyle(theme::textStyle(theme::TextRole::headlineSmall,
                                        theme::rgba(theme::kAppColors.onSurface)));
        name->setAlignment(Qt::AlignHCenter);
        column->addWidget(name);
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        // Captures by reference, which holds because it is called just within this constructor.
        // The key becomes the button's object name.
        const auto add = [&](const QString &key, const QString &label, std::function<void()> run) {
            auto *button = new toolkit::Button(label, theme::outlinedButtonStyle(), this);
            button->setObjectName(key);
            connect(button, &QAbstractButton::clicked, this, std::move(run));
            row->addWidget(button);
        };
        // The handlers live on after the constructor, so they take this pointer by value. The
        // application object must therefore outlive the page.
        VeraduneApp *root = &app;
        switch (app.stage()) {
        case AppStage::accountAuth:
            add(u"stage-back"_s, u"戻る"_s, [root] { root->backFromAccountAuth(); });
            break;
        case AppStage::accountVerification:
            add(u"stage-back"_s, u"戻る"_s, [root] { root->backFromAccountVerification(); });
            break;
        case AppStage::passwordResetRequest:
            add(u"stage-back"_s, u"戻る"_s, [root] { root->backFromPasswordResetRequest(); });
            break;
        case AppStage::passwordResetConfirm:
            add(u"stage-back"_s, u"戻る"_s, [root] { root->backFromPasswordResetConfirm(); });
            break;
        case AppStage::characterSelect:
            add(u"stage-enter-game"_s, u"ゲーム開始"_s, [root] { root->enterGame(); });
            add(u"stage-logout"_s, u"ログアウト"_s, [root] { root->logout(); });
            break;
        case AppStage::game:
            add(u"stage-character-select"_s, u"キャラクター選択"_s,
                [root] { root->openCharacterSelect(); });
            add(u"stage-logout"_s, u"ログアウト"_s, [root] { root->logout(); });
            break;
        case AppStage::characterCreate:
            add(u"stage-logout"_s, u"ログアウト"_s, [root] { root->logout(); });
            break;
        // Other stages show their name without any button.
        default:
            break;
        }
        row->addStretch(1);
        column->addSpacing(24);
        column->addLayout(row);
        column->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), theme::rgba(theme::kAppColors.background));
    }
};

// The open book of the data-clear heading.
class BookIcon : public QWidget
{
public:
    explicit BookIcon(QWidget *parent) : QWidget(parent)
    {
        setFixedSize(theme::dataclear::kIconSize, theme::dataclear::kIconSize);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::rgba(theme::onboarding::kPrimary), 2.0, Qt::SolidLine,
                            Qt::RoundCap, Qt::RoundJoin));
        // Coordinates are fractions of the widget's size, so the drawing scales with kIconSize.
        const qreal w = width(), h = height();
        QPainterPath left;
        left.moveTo(w / 2, h * 0.28);
        left.cubicTo(w * 0.38, h * 0.2, w * 0.2, h * 0.2, w * 0.08, h * 0.26);
        left.lineTo(w * 0.08, h * 0.82);
        left.cubicTo(w * 0.2, h * 0.76, w * 0.38, h * 0.76, w / 2, h * 0.84);
        // The mirror image of the left page: each x is 1 minus its counterpart, such as 0.38 and
        // 0.62 or 0.08 and 0.92. Change both sides together to keep the book symmetrical.
        QPainterPath right;
        right.moveTo(w / 2, h * 0.28);
        right.cubicTo(w * 0.62, h * 0.2, w * 0.8, h * 0.2, w * 0.92, h * 0.26);
        right.lineTo(w * 0.92, h * 0.82);
        right.cubicTo(w * 0.8, h * 0.76, w * 0.62, h * 0.76, w / 2, h * 0.84);
        painter.drawPath(left);
        painter.drawPath(right);
        // The two outlines are open at the spine; this line from 0.28 to 0.84 of the height joins
        // the points where they start and end.
        painter.drawLine(QPointF(w / 2, h * 0.28), QPointF(w / 2, h * 0.84));
    }
};

// The line is drawn through the middle of the widget's height, so kDividerHeight also sets the
// space above and below it.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(theme::dataclear::kDividerHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(theme::rgba(theme::onboarding::kPanelBorder), 1.0));
        painter.drawLine(QPointF(0, height() / 2.0), QPointF(width(), height() / 2.0));
    }
};

}  // namespace

// Like the other factories here, returns a page without a parent; whoever receives it takes
// ownership.
QWidget *makeSplashPage(toolkit::Ticker &ticker)
{
    return new SplashPage(ticker);
}

QWidget *makeLoadingPage(toolkit::Ticker &ticker)
{
    return new LoadingPage(ticker);
}

QWidget *makeClientUpdateRequiredPage(const QString &currentVersion, const QString &minimumVersion,
                                      const std::optional<QUrl> &updateUri,
                                      platform::UrlOpener *opener)
{
    return new ClientUpdateRequiredPage(currentVersion, minimumVersion, updateUri, opener);
}

// Gives a factory for each stage named in the table. The two password reset stages share one
// factory, which receives the application and can tell them apart by its stage. Factories run when
// a page is built, so values such as the minimum version are read then and not when the table is
// made.
QHash<AppStage, VeraduneApp::PageFactory> standardPageFactories()
{
    return {
        {AppStage::splash, [](VeraduneApp &app) { return makeSplashPage(app.ticker()); }},
        {AppStage::title, [](VeraduneApp &app) { return new TitlePage(app); }},
        {AppStage::loading, [](VeraduneApp &app) { return makeLoadingPage(app.ticker()); }},
        {AppStage::updateRequired,
         [](VeraduneApp &app) {
             // A minimum version that was not kept becomes an empty string. Without a platform the
             // opener is null, which the page accepts.
             return makeClientUpdateRequiredPage(
                 app.clientVersion(), app.keptMinimumVersion().value_or(QString()),
                 app.keptUpdateUri(), app.platform() ? app.platform()->urlOpener() : nullptr);
         }},
        // Built by their own work; until then the stand-in page carries the stage on.
        {AppStage::accountAuth, &makeAccountAuthPage},
        {AppStage::accountVerification, &makeAccountVerificationPage},
        {AppStage::passwordResetRequest, &makePasswordResetPage},
        {AppStage::passwordResetConfirm, &makePasswordResetPage},
        {AppStage::characterCreate, &makeCharacterCreatePage},
        {AppStage::characterSelect, &makeCharacterSelectPage},
        {AppStage::game, &makeStagePlaceholderPage},
    };
}

QWidget *makeStagePlaceholderPage(VeraduneApp &app)
{
    return new StagePlaceholderPage(app);
}

Spinner::Spinner(toolkit::Ticker &ticker, int size, qreal stroke, QColor color, QWidget *parent,
                 int fixedSpanDegrees)
    : QWidget(parent),
      m_ticker(&ticker),
      m_stroke(stroke),
      m_color(std::move(color)),
      m_fixedSpanDegrees(fixedSpanDegrees)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The time is stored even while the spinner is hidden, so it reappears at the current angle
    // and not at the one where it was hidden. Just the repaint is skipped.
    connect(&ticker, &toolkit::Ticker::frame, this, [this](qint64 now) {
        m_now = now;
        if (isVisible())
            update();
    });
}

// Gives back a hold that is still taken, so that the ticker's holdFrames() and releaseFrames()
// stay paired.
Spinner::~Spinner()
{
    setHolding(false);
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color, m_stroke, Qt::SolidLine, Qt::RoundCap));
    // The pen is centred on the arc, so half its width is kept free on each side: a stroke of 4
    // insets the box by 2 and is not cut off.
    const qreal half = m_stroke / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    // One turn a second; unless the span is fixed, the arc breathes between a quarter and
    // three quarters.
    const int start = int((m_now % 1000) * 360 / 1000) * 16;
    // The breathing takes 1400 ms and the turn 1000 ms. At phase 0 the arc spans 90 degrees, at
    // 0.5 it spans 90 + 180 = 270, and then it shrinks again, since the sine of the half turn
    // comes back to 0.
    const qreal phase = (m_now % 1400) / 1400.0;
    const int span = m_fixedSpanDegrees > 0 ? m_fixedSpanDegrees * 16
                                            : int((90 + 180 * std::sin(phase * M_PI)) * 16);
    // drawArc() counts sixteenths of a degree, anticlockwise from three o'clock. The negative
    // values make both the arc and its motion clockwise: 250 ms into a turn the arc starts at six
    // o'clock.
    painter.drawArc(box, -start, -span);
}

// Places the spinner now and then again whenever the parent is resized, through an event filter on
// the parent. For use without a layout; a spinner without a parent is left alone. After a change
// of parent it has to be called again.
void Spinner::centreInParent()
{
    if (QWidget *parent = parentWidget()) {
        parent->installEventFilter(this);
        moveToParentCentre();
    }
}

bool Spinner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        moveToParentCentre();
    // The resize is observed and not consumed, so the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

// Needs a parent; both callers have made sure that there is one. A spinner 40 wide in a parent 101
// wide goes to x 30, since the division drops the half pixel.
void Spinner::moveToParentCentre()
{
    const QWidget *parent = parentWidget();
    move((parent->width() - width()) / 2, (parent->height() - height()) / 2);
}

// Repeated calls with the same value do nothing, so a spinner has at most one hold on the ticker
// however often it is told to hold. Once the ticker is gone the call has no effect.
void Spinner::setHolding(bool holding)
{
    if (holding == m_holding || !m_ticker)
        return;
    m_holding = holding;
    holding ? m_ticker->holdFrames() : m_ticker->releaseFrames();
}

// Builds a panel from top to bottom: heading with optional icon, divider, body lines, then the two
// buttons at the right. The panel does not act on the answer itself; it pops its route with true
// or false, and the code that pushed the route reads the result.
QWidget *makeOnboardingQuestion(const OnboardingQuestion &question)
{
    namespace dc = theme::dataclear;
    namespace ob = theme::onboarding;
    auto *panel = new OnboardingPanel(dc::kOuterPadding, dc::kInnerPadding);
    panel->setObjectName(question.panelKey);
    // The panel is narrower than kMaxWidth when the canvas less a margin on both sides leaves less
    // room.
    panel->setFixedWidth(qMin(dc::kMaxWidth, theme::canvas::kWidth - 2 * dc::kScreenMargin));
    QVBoxLayout *column = panel->contentLayout();

    auto *heading = new QHBoxLayout;
    heading->setSpacing(dc::kHeadingGap);
    // The panel takes over the icon along with the layout, so one icon widget can serve a single
    // question. Null leaves the heading with its title alone.
    if (question.icon != nullptr)
        heading->addWidget(question.icon);
    auto *title = new toolkit::TextLabel(question.title, panel);
    title->setObjectName(question.titleKey);
    title->setStyle(kleeStyle(dc::kTitleSize, theme::rgba(ob::kOnSurface)));
    title->setScaleDownToFit(true);
    heading->addWidget(title, 1);
    column->addLayout(heading);
    column->addWidget(new Divider(panel));
    for (qsizetype i = 0; i < question.body.size(); ++i) {
        // The gap stands between lines and not before the first: three lines get two gaps. The
        // object name goes to the first line, so it stays unique within the panel.
        if (i > 0)
            column->addSpacing(dc::kBodyLineGap);
        auto *body = new toolkit::TextLabel(question.body.at(i), panel);
        if (i == 0)
            body->setObjectName(question.bodyKey);
        body->setStyle(kleeStyle(dc::kBodySize, theme::rgba(ob::kOnSurface)));
        column->addWidget(body);
    }
    column->addSpacing(dc::kBodyGap);

    // Takes the style by value, so the question's own style stays as it was while both buttons get
    // the same size, padding and label size.
    const auto sized = [](theme::ButtonStyle style) {
        style.minWidth = dc::kButtonMinSize.width();
        style.minHeight = dc::kButtonMinSize.height();
        style.padding = dc::kButtonPadding;
        style.label.pixelSize = dc::kButtonLabelSize;
        return style;
    };
    auto *row = new QHBoxLayout;
    row->setSpacing(dc::kButtonGap);
    row->addStretch(1);
    auto *cancel = new toolkit::Button(question.cancelText, sized(ob::backButtonStyle()), panel);
    cancel->setObjectName(question.cancelKey);
    auto *confirm = new toolkit::Button(question.actionText, sized(question.actionStyle), panel);
    confirm->setObjectName(question.actionKey);
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);
    // The navigator is looked up at the press. While the panel is being built it has no parent
    // yet, so there is nothing to find. Outside a navigator a press does nothing.
    const auto answer = [panel](bool yes) {
        if (auto *navigator = toolkit::Navigator::of(panel))
            navigator->pop(yes);
    };
    QObject::connect(cancel, &QAbstractButton::clicked, panel, [answer] { answer(false); });
    QObject::connect(confirm, &QAbstractButton::clicked, panel, [answer] { answer(true); });
    return panel;
}

// The question put before the downloaded data is cleared. The icon is created without a parent
// because the panel that will own it does not exist until makeOnboardingQuestion() runs.
QWidget *makeDataClearDialog()
{
    return makeOnboardingQuestion({
        .panelKey = u"data-clear-onboarding-panel"_s,
        .icon = new BookIcon(nullptr),
        .title = pagetext::kDataClearTitle,
        .titleKey = u"data-clear-title"_s,
        .body = {pagetext::kDataClearBody},
        .bodyKey = u"data-clear-body"_s,
        .cancelText = pagetext::kCancel,
        .cancelKey = u"data-clear-cancel"_s,
        .actionText = pagetext::kClearAndDownload,
        .actionStyle = theme::onboarding::primaryButtonStyle(),
        .actionKey = u"data-clear-confirm"_s,
    });
}

// A running synchronisation outranks an error left in the state, so a retry replaces the error
// group at once. Running without reported progress counts as checking. With nothing running and no
// error the result is actions, even before the assets are ready; refresh() then leaves the buttons
// without an action.
TitleCentre titleCentreFor(const AssetSyncState &assets)
{
    if (assets.running)
        return assets.progressReported ? TitleCentre::downloading : TitleCentre::checking;
    return assets.error ? TitleCentre::error : TitleCentre::actions;
}

// --- Title image button -----------------------------------------------------------------------

TitleImageButton::TitleImageButton(const QString &label, int width, toolkit::Ticker &ticker,
                                   QWidget *parent)
    : QAbstractButton(parent), m_width(width)
{
    setObjectName(u"title-button-"_s + label);
    setText(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::StrongFocus);
    // The width given here is a starting value; layoutPage() sets another when the page is narrow.
    setFixedSize(width, tt::kButtonHeight);
    m_scale = new toolkit::Animator(ticker, tt::kButtonScaleMs, this);
    connect(m_scale, &toolkit::Animator::valueChanged, this, [this] { update(); });
    // The action is looked up at the click, so setAction() may replace it at any time without a
    // new connection.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    // Presses still shrink it without an action, so it stays enabled for the pointer;
    // assistive technology finds it enabled exactly while it has one.
    setProperty(toolkit::kButtonEnabledProperty, false);
}

// An empty function turns the button off. TitlePage calls this on each refresh, so the action is
// replaced every time, while animation and repaint start just when the button gains or loses one.
void TitleImageButton::setAction(std::function<void()> action)
{
    const bool had = bool(m_action);
    m_action = std::move(action);
    setProperty(toolkit::kButtonEnabledProperty, bool(m_action));
    if (had != bool(m_action)) {
        // Whether there is an action decides if hovering enlarges the button, so a button under
        // the pointer may have to grow or shrink now.
        animateScale();
        update();
    }
}

// Pressing goes before hovering and works without an action too; hovering counts just with one.
qreal TitleImageButton::targetScale() const
{
    if (m_pressed)
        return tt::kPressedScale;
    if (m_hovered && m_action)
        return tt::kHoverScale;
    return 1.0;
}

// A straight blend between the two ends: going from 1.0 to 0.9, the animator's value 0.5 gives
// 0.95.
qreal TitleImageButton::currentScale() const
{
    return m_fromScale + (m_toScale - m_fromScale) * m_scale->value();
}

void TitleImageButton::animateScale()
{
    const qreal target = targetScale();
    // Without this test a change of state that leaves the target alone would restart a running
    // animation.
    if (target == m_toScale)
        return;
    // Must be read before m_toScale changes and the animator restarts, since it is computed from
    // both. That way a button released half-way through shrinking grows back from the size it has
    // and does not jump.
    m_fromScale = currentScale();
    m_toScale = target;
    m_scale->forward(0.0);
}

void TitleImageButton::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // Set before animateScale(), which finds the new target from the flags. The same order holds
    // in setPressed().
    m_hovered = hovered;
    animateScale();
}

void TitleImageButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    animateScale();
}

QSize TitleImageButton::sizeHint() const
{
    return {m_width, tt::kButtonHeight};
}

void TitleImageButton::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void TitleImageButton::leaveEvent(QEvent *event)
{
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void TitleImageButton::mousePressEvent(QMouseEvent *event)
{
    setPressed(true);
    QAbstractButton::mousePressEvent(event);
}

void TitleImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Reset before the base class runs, because its release handler emits clicked and so starts
    // the action.
    setPressed(false);
    QAbstractButton::mouseReleaseEvent(event);
}

void TitleImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal scale = currentScale();
    // Moves the origin to the centre, scales and moves it back, so the button shrinks around its
    // middle: at scale 0.9 a button 200 wide has its left edge drawn at x 10 and its right edge at
    // 190.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale, scale);
    painter.translate(-width() / 2.0, -height() / 2.0);
    painter.setOpacity(m_action ? 1.0 : tt::kDisabledButtonOpacity);
    const QImage image = gameAssetImageProvider(u"assets/images/ui/titleButton.png"_s).image();
    // Without the picture the label is still drawn, so the button stays readable.
    if (!image.isNull())
        painter.drawImage(QRectF(rect()), image);
    // The label keeps its full strength on a button without an action; just the picture is dimmed.
    painter.setOpacity(1.0);
    QFont font(fonts::textFamily());
    font.setPixelSize(int(tt::kButtonLabelSize));
    painter.setFont(font);
    const QRectF labelRect = QRectF(rect()).translated(0, -tt::kButtonLabelRaise);
    // The shadow is the same text drawn first, 2 pixels lower; the white text then covers most of
    // it.
    painter.setPen(theme::rgba(tt::kTextShadow));
    painter.drawText(labelRect.translated(0, 2), Qt::AlignCenter, text());
    painter.setPen(Qt::white);
    painter.drawText(labelRect, Qt::AlignCenter, text());
    // The ring shows for focus that came by keyboard, not by a press. It is drawn under the same
    // transform and so scales with the button.
    if (m_keyboardFocus && hasFocus())
        toolkit::paintFocusRing(painter, QRectF(rect()), tt::kButtonRadius,
                                theme::rgba(theme::kFocusRingLight));
}

void TitleImageButton::focusInEvent(QFocusEvent *event)
{
    // The reason is known just in this event, so it is kept for paintEvent() until the focus
    // leaves.
    m_keyboardFocus = toolkit::isKeyboardFocusReason(event->reason());
    update();
    QAbstractButton::focusInEvent(event);
}

void TitleImageButton::focusOutEvent(QFocusEvent *event)
{
    m_keyboardFocus = false;
    update();
    QAbstractButton::focusOutEvent(event);
}

// --- Progress bar and download status ---------------------------------------------------------

TitleAssetProgressBar::TitleAssetProgressBar(toolkit::Ticker &ticker, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"title-asset-progress-bar"_s);
    setFixedHeight(tt::kBarHeight);
    m_animation = new toolkit::Animator(ticker, tt::kBarAnimationMs, this);
    connect(m_animation, &toolkit::Animator::valueChanged, this, [this] { update(); });
}

void TitleAssetProgressBar::setFraction(double fraction)
{
    fraction = qBound(0.0, fraction, 1.0);
    if (!m_hasValue) {
        m_hasValue = true;
        m_from = m_to = fraction;
        m_animation->setValue(1.0);
        update();
        return;
    }
    if (fraction == m_to)
        return;
    // Has to be read before m_to changes. On the way from 0.2 to 0.6 with the animator at 0.5 the
    // bar shows 0.55, and a new target of 0.8 goes on from 0.55.
    m_from = shownFraction();
    m_to = fraction;
    m_animation->forward(0.0);
}

double TitleAssetProgressBar::shownFraction() const
{
    // OutCubic starts fast and settles slowly: 0.5 becomes 1 - 0.5³ = 0.875, so from 0.2 to 0.6
    // the bar then shows 0.2 + 0.4 * 0.875 = 0.55.
    const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(m_animation->value());
    return m_from + (m_to - m_from) * t;
}

QSize TitleAssetProgressBar::sizeHint() const
{
    return {tt::kMaxDownloadWidth, tt::kBarHeight};
}

// Painted from back to front: track with border, glow, fill, gloss. The fill follows
// shownFraction(), so each step of the animation needs a repaint.
void TitleAssetProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect());
    painter.setPen(QPen(theme::withOpacity(0xFFFFFFFF, 0.35), 1.0));
    painter.setBrush(theme::rgba(tt::kBarTrack));
    painter.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), tt::kBarRadius, tt::kBarRadius);

    const QRectF inner =
        outer.adjusted(tt::kBarInset, tt::kBarInset, -tt::kBarInset, -tt::kBarInset);
    const double fraction = shownFraction();
    // At 0 nothing is drawn here; the glow, being 2 pixels larger on each side, would otherwise
    // leave a spot 4 pixels wide.
    if (fraction > 0.0) {
        const QRectF fill(inner.left(), inner.top(), inner.width() * fraction, inner.height());
        // The colours span the whole inner bar and not the fill, so each place keeps its colour as
        // the bar grows: at one half the fill ends in orange, and violet is reached at the full
        // length.
        QLinearGradient gradient(inner.topLeft(), inner.topRight());
        gradient.setColorAt(0.0, theme::rgba(tt::kBarGold));
        gradient.setColorAt(0.5, theme::rgba(tt::kBarOrange));
        gradient.setColorAt(1.0, theme::rgba(tt::kBarViolet));
        // A soft glow under the fill.
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::withOpacity(tt::kBarGold, 0.25));
        painter.drawRoundedRect(fill.adjusted(-2, -2, 2, 2), tt::kBarInnerRadius + 2,
                                tt::kBarInnerRadius + 2);
        painter.setBrush(gradient);
        painter.drawRoundedRect(fill, tt::kBarInnerRadius, tt::kBarInnerRadius);
    }
    // The gloss over the whole bar.
    QLinearGradient gloss(outer.topLeft(), outer.bottomLeft());
    gloss.setColorAt(0.0, theme::withOpacity(0xFFFFFFFF, 0.30));
    // The white ends at half the height; below that the gloss is fully transparent.
    gloss.setColorAt(0.5, theme::withOpacity(0xFFFFFFFF, 0.0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gloss);
    painter.drawRoundedRect(outer, tt::kBarRadius, tt::kBarRadius);
}

TitleAssetDownloadStatus::TitleAssetDownloadStatus(toolkit::Ticker &ticker, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"title-asset-download-status"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *headline = new toolkit::TextLabel(pagetext::kDownloading, this);
    headline->setStyle(kleeStyle(tt::kCentreTextSize, Qt::white));
    headline->setShadow(darkShadow());
    headline->setAlignment(Qt::AlignHCenter);
    headline->setMaxLines(1);
    column->addWidget(headline);
    column->addSpacing(tt::kStatusGap);
    m_bar = new TitleAssetProgressBar(ticker, this);
    column->addWidget(m_bar);
    column->addSpacing(tt::kPercentGap);
    m_percent = new toolkit::TextLabel(u"0%"_s, this);
    m_percent->setObjectName(u"title-asset-percentage"_s);
    m_percent->setStyle(
        kleeStyle(tt::kCentreTextSize, theme::rgba(tt::kPercentColor), QFont::Bold));
    m_percent->setShadow(darkShadow());
    m_percent->setAlignment(Qt::AlignRight);
    // A fixed width keeps the layout still while the text grows from 0% to 100%; the right edge of
    // the number stays in place.
    m_percent->setFixedWidth(tt::kPercentBoxWidth);
    column->addWidget(m_percent, 0, Qt::AlignRight);
}

// The bar glides to the new value while the number changes at once, so the two can differ for a
// moment.
void TitleAssetDownloadStatus::setProgress(const AssetDistributionProgress &progress)
{
    m_bar->setFraction(progress.fraction());
    m_percent->setText(QString::number(progress.percentage()) + u'%');
}

QString TitleAssetDownloadStatus::percentText() const
{
    return m_percent->text();
}

// --- Title page -------------------------------------------------------------------------------

TitlePage::TitlePage(VeraduneApp &app, QWidget *parent) : QWidget(parent), m_app(app)
{
    setObjectName(u"title-page"_s);
    // paintEvent() covers the whole page with kPageBackground, so Qt need not clear it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    toolkit::Ticker &ticker = app.ticker();

    m_background =
        gameAssetImage(u"assets/images/ui/titleBackground.png"_s, toolkit::ImageView::Fit::Cover,
                       {.key = u"title-background-image"_s}, this);
    // Widgets stack in the order they are created: the shade darkens the background picture made
    // before it, and the logo and everything after stay above it.
    m_shade = new Shade(tt::kGradientTop, tt::kGradientBottom, this);
    m_logo = gameAssetImage(u"assets/images/ui/veraduneLogo.png"_s,
                            toolkit::ImageView::Fit::Contain, {.key = u"title-logo-image"_s}, this);

    m_checking = new QWidget(this);
    m_checking->setObjectName(u"title-asset-loading"_s);
    auto *checkingRow = new QHBoxLayout(m_checking);
    checkingRow->setContentsMargins(0, 0, 0, 0);
    checkingRow->setSpacing(tt::kSpinnerGap);
    checkingRow->addWidget(
        new Spinner(ticker, tt::kSpinnerSize, tt::kSpinnerStroke, Qt::white, m_checking));
    auto *checkingText = new toolkit::TextLabel(pagetext::kChecking, m_checking);
    checkingText->setStyle(kleeStyle(tt::kCentreTextSize, Qt::white));
    checkingText->setShadow(darkShadow());
    checkingRow->addWidget(checkingText);

    m_downloading = new TitleAssetDownloadStatus(ticker, this);
    // Replaces the name the widget gave itself in its constructor.
    m_downloading->setObjectName(u"title-asset-downloading"_s);

    m_actions = new QWidget(this);
    m_actions->setObjectName(u"title-asset-actions"_s);
    auto *actions = new QVBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    // Both buttons begin without an action; refresh() gives them one when the assets are ready and
    // the application is not busy.
    m_login = new TitleImageButton(pagetext::kLogin, tt::kMaxButtonWidth, ticker, m_actions);
    m_register = new TitleImageButton(pagetext::kRegister, tt::kMaxButtonWidth, ticker, m_actions);
    actions->addWidget(m_login, 0, Qt::AlignHCenter);
    actions->addWidget(m_register, 0, Qt::AlignHCenter);
    m_inlineError = new toolkit::TextLabel(QString(), m_actions);
    m_inlineError->setObjectName(u"title-inline-error"_s);
    m_inlineError->setStyle(kleeStyle(tt::kCentreTextSize, theme::rgba(theme::kAppColors.error)));
    m_inlineError->setShadow(darkShadow());
    m_inlineError->setAlignment(Qt::AlignHCenter);
    actions->addSpacing(tt::kInlineErrorGap);
    actions->addWidget(m_inlineError);

    m_error = new QWidget(this);
    m_error->setObjectName(u"title-asset-error"_s);
    auto *errorColumn = new QVBoxLayout(m_error);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(0);
    // The headline, larger than the hint, and the hint on a plate over the picture.
    auto *plate = new Backing(theme::rgba(tt::kMessagePlate), tt::kMessagePlateRadius,
                              tt::kMessagePlatePadding, m_error);
    plate->setObjectName(u"title-asset-error-plate"_s);
    auto *headline = new toolkit::TextLabel(pagetext::kAssetErrorHeadline, plate);
    headline->setObjectName(u"title-asset-error-headline"_s);
    headline->setStyle(
        kleeStyle(tt::kErrorHeadlineSize, theme::rgba(theme::kAppColors.error), QFont::DemiBold));
    headline->setAlignment(Qt::AlignHCenter);
    plate->contentLayout()->addWidget(headline);
    auto *hint = new toolkit::TextLabel(pagetext::kAssetErrorHint, plate);
    hint->setObjectName(u"title-asset-error-hint"_s);
    hint->setStyle(kleeStyle(tt::kCentreTextSize, theme::rgba(theme::kAppColors.onSurfaceVariant)));
    hint->setAlignment(Qt::AlignHCenter);
    hint->setMaxLines(2);
    plate->contentLayout()->addWidget(hint);
    errorColumn->addWidget(plate, 0, Qt::AlignHCenter);
    errorColumn->addSpacing(tt::kRetryGap);
    m_retry = new TitleImageButton(pagetext::kRetry, tt::kMaxButtonWidth, ticker, m_error);
    // Set once, as retrying does not depend on the state that refresh() checks for the other two
    // buttons. The error group is hidden as soon as a synchronisation runs, and the button with
    // it.
    m_retry->setAction([root = &app] { root->prepareAssetDistribution(true); });
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);

    m_notice = new toolkit::TextLabel(pagetext::kRightsNotice, this);
    m_notice->setObjectName(u"title-rights-notice"_s);
    m_notice->setStyle(kleeStyle(tt::kNoticeSize, Qt::white));
    m_notice->setShadow(darkShadow());
    m_notice->setAlignment(Qt::AlignHCenter);
    m_notice->setMaxLines(1);

    m_version = new toolkit::TextLabel(u"v"_s + app.clientVersion(), this);
    m_version->setObjectName(u"title-client-version"_s);
    m_version->setStyle(
        kleeStyle(tt::kVersionSize, theme::withOpacity(0xFFFFFFFF, tt::kVersionOpacity)));
    m_version->setShadow(darkShadow(2.0));
    m_version->setMaxLines(1);

    // Starts from the text button's style and replaces the colours for both states, the state
    // layer and the label.
    theme::ButtonStyle clearStyle = theme::textButtonStyle();
    clearStyle.enabled = {theme::rgba(tt::kDataClearFill),
                          theme::withOpacity(0xFFFFFFFF, tt::kDataClearBorderOpacity), Qt::white,
                          1.0};
    clearStyle.disabled = {theme::withOpacity(tt::kDataClearFill, 0.3),
                           theme::withOpacity(0xFFFFFFFF, 0.3), theme::withOpacity(0xFFFFFFFF, 0.4),
                           1.0};
    clearStyle.stateLayer = Qt::white;
    clearStyle.label = kleeStyle(tt::kDataClearSize, Qt::white);
    m_dataClear = new toolkit::Button(pagetext::kDataClear, clearStyle, this);
    m_dataClear->setObjectName(u"title-data-clear-button"_s);
    connect(m_dataClear, &QAbstractButton::clicked, this,
            [root = &app] { root->clearAndRedownloadAssetDistribution(); });

    m_centreFade = new PictureFade(ticker, tt::kCentreFadeMs, this);
    m_centreFade->setObjectName(u"title-centre-fade"_s);
    auto *fade = new FadeCover(theme::rgba(tt::kPageBackground), this);
    fade->setObjectName(u"title-fade-opacity"_s);
    m_fade = fade;
    auto *fadeIn = new toolkit::Animator(ticker, tt::kFadeInMs, this);
    fadeIn->setObjectName(u"title-fade-in"_s);
    // The cover goes from opaque to clear along an eased curve: at a quarter of the time the curve
    // stands at 0.0625, so the cover still has an opacity of 0.9375.
    connect(fadeIn, &toolkit::Animator::valueChanged, fade, [fade](double t) {
        fade->setCoverOpacity(1.0 - QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t));
    });
    fadeIn->forward(0.0);

    connect(&app, &VeraduneApp::changed, this, &TitlePage::refresh);
    // No signal has come yet, so the current state is read here once. This must stay at the end,
    // because refresh() and layoutPage() use the widgets created above.
    refresh();
}

// Not below 0, so a page narrower than its two side insets does not hand negative widths to the
// layout.
int TitlePage::contentWidth() const
{
    return qMax(0, width() - 2 * tt::kSideInset);
}

// Brings the whole page in line with the application's state and can run at any time, as nothing
// depends on what changed. The picture for the cross-fade has to be taken first, while the old
// group is still visible and m_centreArea still describes its place.
void TitlePage::refresh()
{
    const AssetSyncState &assets = m_app.assetSync();
    const TitleCentre centre = titleCentreFor(assets);
    // A change of the centre's state cross-fades: the picture of the old state fades out over
    // the new one.
    if (centre != m_centre && m_centreShown && isVisible() && !m_centreArea.isEmpty())
        static_cast<PictureFade *>(m_centreFade)->start(grab(m_centreArea), m_centreArea);
    m_centre = centre;
    m_checking->setVisible(m_centre == TitleCentre::checking);
    m_downloading->setVisible(m_centre == TitleCentre::downloading);
    m_actions->setVisible(m_centre == TitleCentre::actions);
    m_error->setVisible(m_centre == TitleCentre::error);
    // Without a progress in the state a default-constructed one is shown, so the bar does not keep
    // the figures of an earlier run.
    if (m_centre == TitleCentre::downloading)
        m_downloading->setProgress(assets.progress.value_or(AssetDistributionProgress{}));

    // Signing in and registering need finished assets and an idle application; an empty action is
    // what turns these buttons off.
    const bool disabled = m_app.busy() || !assets.ready;
    VeraduneApp *root = &m_app;
    m_login->setAction(disabled ? std::function<void()>()
                                : [root] { root->openAccountAuth(false); });
    m_register->setAction(disabled ? std::function<void()>()
                                   : [root] { root->openAccountAuth(true); });
    m_inlineError->setText(m_app.inlineError().value_or(QString()));
    m_inlineError->setVisible(m_app.inlineError().has_value());
    // Deleting the cache while any synchronisation works on it would pull files from under it.
    m_dataClear->setEnabled(!m_app.anyAssetSyncRunning());
    // Visibility and the error text have changed, and with them the heights, so the places must be
    // worked out again.
    layoutPage();
}

// Places everything by hand, from the page's size and the current centre group. It runs after each
// refresh and each resize, and sets geometry without touching what is shown.
void TitlePage::layoutPage()
{
    const int w = width();
    const int h = height();
    const int content = contentWidth();
    m_background->setGeometry(rect());
    m_shade->setGeometry(rect());
    m_fade->setGeometry(rect());

    const int logoWidth = qMin(content, tt::kMaxLogoWidth);
    // The height follows from the width through the picture's aspect ratio, so a narrow page makes
    // the logo smaller without distorting it.
    const int logoHeight = int(std::lround(logoWidth / tt::kLogoAspect));
    m_logo->setGeometry((w - logoWidth) / 2, tt::kTopInset - tt::kLogoRaise, logoWidth, logoHeight);

    const int noticeHeight = m_notice->sizeHint().height();
    const int columnBottom = h;
    m_notice->setGeometry(tt::kSideInset, columnBottom - noticeHeight - tt::kNoticeRaise, content,
                          noticeHeight);

    const int centreTop = tt::kTopInset + logoHeight;
    const int centreBottom = columnBottom - noticeHeight;
    const int buttonWidth = qMin(content, tt::kMaxButtonWidth);
    // Must come before the heights are asked for below, since the groups' layouts contain these
    // buttons.
    m_login->setFixedWidth(buttonWidth);
    m_register->setFixedWidth(buttonWidth);
    m_retry->setFixedWidth(buttonWidth);
    QWidget *shown = nullptr;
    int shownWidth = 0;
    // Covers every state, so shown is set when it is used below; a new state of TitleCentre needs
    // its own case here and its own line in refresh().
    switch (m_centre) {
    case TitleCentre::downloading:
        shown = m_downloading;
        shownWidth = qMin(content, tt::kMaxDownloadWidth);
        break;
    case TitleCentre::checking:
        shown = m_checking;
        shownWidth = m_checking->sizeHint().width();
        break;
    case TitleCentre::actions:
        shown = m_actions;
        shownWidth = content;
        break;
    case TitleCentre::error:
        shown = m_error;
        shownWidth = content;
        break;
    }
    // heightForWidth() gives -1 for a layout whose height does not depend on its width; the size
    // hint is used then. Groups with wrapping text need the real width to come out high enough.
    const int shownHeight = shown->layout() ? shown->layout()->heightForWidth(shownWidth) : -1;
    const int height = shownHeight > 0 ? shownHeight : shown->sizeHint().height();
    // Centred and raised; a column taller than its room (the buttons with an inline error)
    // moves up rather than run into the rights notice.
    const int noticeTop = m_notice->geometry().top();
    // With room from 300 to 700 a group 200 high is centred at 400 and then raised by
    // kCentreRaise. If the group is 500 high and the notice starts at 640, its top is at most 140,
    // which puts its bottom right at the notice.
    const int top = qMin(centreTop + (centreBottom - centreTop - height) / 2 - tt::kCentreRaise,
                         noticeTop - height);
    shown->setGeometry((w - shownWidth) / 2, top, shownWidth, height);
    // The full width and the whole room between logo and notice, extended where the group reaches
    // beyond it. The next refresh() grabs this area for the cross-fade, so it must take in all of
    // the group.
    m_centreArea =
        QRect(0, qMin(centreTop, top), w, qMax(centreBottom, top + height) - qMin(centreTop, top));
    m_centreShown = true;

    const QSize version = m_version->sizeHint();
    // The version sits in the lower left corner and the data button in the lower right, each at
    // its own size and measured from the page's bottom edge.
    m_version->setGeometry(tt::kVersionMargin, h - tt::kVersionMargin - version.height(),
                           version.width(), version.height());
    const QSize clear = m_dataClear->sizeHint();
    m_dataClear->setGeometry(w - tt::kDataClearRight - clear.width(),
                             h - tt::kDataClearBottom - clear.height(), clear.width(),
                             clear.height());
    // A cross-fade raises its picture when it starts. Raising the cover again keeps it on top, so
    // the page's fade-in covers that picture too.
    m_fade->raise();
}

void TitlePage::resizeEvent(QResizeEvent *)
{
    layoutPage();
}

void TitlePage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), theme::rgba(tt::kPageBackground));
}

}  // namespace app
