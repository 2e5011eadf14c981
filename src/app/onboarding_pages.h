#pragma once

// The pages of the stage machine that carry no form: splash, title (with its image buttons,
// download status and progress bar), loading and update-required; the data-clear
// confirmation; and the stand-in page of stages whose real page is not built yet. They hold
// no application state: each reads the root state when it refreshes and calls its actions.

#include "app/veradune_app.h"
#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class GameAssetImage;

namespace platform {
class UrlOpener;
}

namespace toolkit {
class Animator;
class Button;
class TextLabel;
class Ticker;
}  // namespace toolkit

namespace theme::title {
inline constexpr QRgb kPageBackground = 0xFFFFFFFF;
inline constexpr qint64 kFadeInMs = 600;
inline constexpr int kSideInset = 24;
inline constexpr int kTopInset = 16;
inline constexpr int kDefaultContentWidth = 930;
inline constexpr int kMaxLogoWidth = 930;
inline constexpr double kLogoAspect = 1798.0 / 875.0;
inline constexpr int kLogoRaise = 10;
inline constexpr int kCentreRaise = 20;
inline constexpr int kNoticeRaise = 20;
inline constexpr qreal kNoticeSize = 24.0;
inline constexpr int kMaxButtonWidth = 360;
inline constexpr int kButtonHeight = 100;
inline constexpr qreal kButtonLabelSize = 36.0;
inline constexpr int kButtonLabelRaise = 4;
inline constexpr qreal kDisabledButtonOpacity = 0.45;
inline constexpr qreal kPressedScale = 0.94;
inline constexpr qreal kHoverScale = 1.04;
inline constexpr qint64 kButtonScaleMs = 140;
inline constexpr int kInlineErrorGap = 18;
inline constexpr int kMaxDownloadWidth = 640;
inline constexpr int kSpinnerSize = 18;
inline constexpr qreal kSpinnerStroke = 2.0;
inline constexpr int kSpinnerGap = 10;
inline constexpr qreal kCentreTextSize = 24.0;
inline constexpr int kRetryGap = 8;
inline constexpr int kVersionMargin = 16;
inline constexpr qreal kVersionSize = 16.0;
inline constexpr qreal kVersionOpacity = 0.70;
inline constexpr int kDataClearRight = 24;
inline constexpr int kDataClearBottom = 10;
inline constexpr qreal kDataClearSize = 20.0;
inline constexpr QRgb kDataClearFill = 0x990B1A3A;
inline constexpr qreal kDataClearBorderOpacity = 0.70;
inline constexpr QRgb kGradientTop = 0x14000000;
inline constexpr QRgb kGradientBottom = 0x8C000000;
inline constexpr QRgb kTextShadow = 0xCC000000;
// The download panel.
inline constexpr int kStatusGap = 12;
inline constexpr int kPercentGap = 4;
inline constexpr int kPercentBoxWidth = 72;
inline constexpr QRgb kPercentColor = 0xFFFFE2A0;
inline constexpr int kBarHeight = 24;
inline constexpr qreal kBarRadius = 12.0;
inline constexpr int kBarInset = 3;
inline constexpr qreal kBarInnerRadius = 9.0;
inline constexpr qint64 kBarAnimationMs = 220;
inline constexpr QRgb kBarTrack = 0x8C0B1020;
inline constexpr QRgb kBarGold = 0xFFF5C451;
inline constexpr QRgb kBarOrange = 0xFFF08A24;
inline constexpr QRgb kBarViolet = 0xFF8E5BD8;
inline constexpr qint64 kCentreFadeMs = 240;
}  // namespace theme::title

namespace theme::splash {
inline constexpr qint64 kDurationMs = 2700;
inline constexpr qint64 kFadeInMs = 600;
inline constexpr qint64 kHoldMs = 1500;
inline constexpr qint64 kFadeOutMs = 600;
inline constexpr int kImageWidth = 400;
}  // namespace theme::splash

namespace theme::loading {
inline constexpr int kSpinnerSize = 36;
inline constexpr qreal kSpinnerStroke = 4.0;
inline constexpr int kTextGap = 20;
inline constexpr qreal kTextSize = 24.0;
}  // namespace theme::loading

namespace theme::updaterequired {
inline constexpr int kMaxWidth = 960;
inline constexpr int kMargin = 32;
inline constexpr int kGap = 12;
}  // namespace theme::updaterequired

namespace theme::dataclear {
inline constexpr int kScreenMargin = 24;
inline constexpr int kMaxWidth = 720;
inline constexpr int kOuterPadding = 24;
inline constexpr int kInnerPadding = 18;
inline constexpr int kIconSize = 30;
inline constexpr int kHeadingGap = 12;
inline constexpr qreal kTitleSize = 28.0;
inline constexpr int kDividerHeight = 18;
inline constexpr qreal kBodySize = 22.0;
inline constexpr int kBodyGap = 18;
inline constexpr int kBodyLineGap = 12;  // between the paragraphs of a body
inline constexpr int kButtonGap = 12;
inline constexpr QSize kButtonMinSize{220, 64};
inline constexpr QMargins kButtonPadding{24, 10, 24, 10};
inline constexpr qreal kButtonLabelSize = 20.0;
}  // namespace theme::dataclear

namespace app {

namespace pagetext {
inline const QString kLogin = QStringLiteral("ログイン");
inline const QString kRegister = QStringLiteral("新規登録");
inline const QString kChecking = QStringLiteral("ゲームデータを確認しています");
inline const QString kDownloading = QStringLiteral("ゲームデータをダウンロードしています");
inline const QString kAssetErrorHeadline = QStringLiteral("ゲームデータを取得できませんでした");
inline const QString kAssetErrorHint =
    QStringLiteral("通信環境をご確認のうえ、時間をおいてからもう一度お試しください。");
inline const QString kRetry = QStringLiteral("再試行");
inline const QString kDataClear = QStringLiteral("データクリア");
inline const QString kRightsNotice = QStringLiteral("© VERADUNE All Rights Reserved.");
inline const QString kConnecting = QStringLiteral("ヴェラデューンに接続しています");
inline const QString kUpdateHeadline = QStringLiteral("アプリのアップデートが必要です");
inline const QString kUpdateButton = QStringLiteral("アップデートページを開く");
inline const QString kDataClearTitle = QStringLiteral("ダウンロードデータをクリアしますか？");
inline const QString kDataClearBody =
    QStringLiteral("ダウンロード済みのゲームデータを削除し、現在のデータを再取得します。");
inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kClearAndDownload = QStringLiteral("クリアして再取得");
// "現在のバージョン <current> は利用できません。バージョン <minimum> 以上へ更新してください。"
QString updateSentence(const QString &currentVersion, const QString &minimumVersion);
}  // namespace pagetext

// The pages of every stage as the root state starts with them: the stages whose pages exist
// get them, the others the stand-in page.
QHash<AppStage, VeraduneApp::PageFactory> standardPageFactories();

// A stand-in for a stage whose page is not built yet: the stage's name and the ways on that
// the root state offers from there.
QWidget *makeStagePlaceholderPage(VeraduneApp &app);

// The pages of the stages without a form, as the page table builds them.
QWidget *makeSplashPage(toolkit::Ticker &ticker);
QWidget *makeLoadingPage(toolkit::Ticker &ticker);
QWidget *makeClientUpdateRequiredPage(const QString &currentVersion, const QString &minimumVersion,
                                      const std::optional<QUrl> &updateUri,
                                      platform::UrlOpener *opener);

// A turning arc; it holds the ticker's frames while it is visible. With a fixed span the arc
// keeps its length, else it breathes between a quarter and three quarters of a turn.
class Spinner : public QWidget
{
public:
    Spinner(toolkit::Ticker &ticker, int size, qreal stroke, QColor color, QWidget *parent,
            int fixedSpanDegrees = 0);
    ~Spinner() override;

protected:
    void showEvent(QShowEvent *) override { setHolding(true); }
    void hideEvent(QHideEvent *) override { setHolding(false); }
    void paintEvent(QPaintEvent *) override;

private:
    void setHolding(bool holding);

    QPointer<toolkit::Ticker> m_ticker;
    qreal m_stroke;
    QColor m_color;
    int m_fixedSpanDegrees;
    qint64 m_now = 0;
    bool m_holding = false;
};

// A yes-or-no question of the onboarding pages on the onboarding panel: icon and one-line
// title, a divider, the body paragraphs, then the cancel and the action button. Its route's
// result is true for the action; keys are objectNames (an empty key sets none).
struct OnboardingQuestion
{
    QString panelKey;
    QWidget *icon = nullptr;  // taken over by the panel
    QString title;
    QString titleKey;
    QStringList body;
    QString bodyKey;  // of the first paragraph
    QString cancelText;
    QString cancelKey;
    QString actionText;
    theme::ButtonStyle actionStyle;
    QString actionKey;
};
QWidget *makeOnboardingQuestion(const OnboardingQuestion &question);

// The data-clear question; its route's result is true for "clear".
QWidget *makeDataClearDialog();

// What the title's centre area shows.
enum class TitleCentre
{
    downloading,
    checking,
    actions,
    error,
};
TitleCentre titleCentreFor(const AssetSyncState &assets);

class TitleImageButton : public QAbstractButton
{
    Q_OBJECT

public:
    TitleImageButton(const QString &label, int width, toolkit::Ticker &ticker,
                     QWidget *parent = nullptr);

    // None: disabled (drawn at 45 %, no hover growth, taps do nothing, and reported disabled
    // to assistive technology); presses still shrink it.
    void setAction(std::function<void()> action);
    bool hasAction() const { return bool(m_action); }
    bool isHovered() const { return m_hovered; }
    bool isPressedFlag() const { return m_pressed; }
    // The scale the button moves to.
    qreal targetScale() const;
    qreal currentScale() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);
    void setPressed(bool pressed);
    void animateScale();

    int m_width;
    std::function<void()> m_action;
    bool m_hovered = false;
    bool m_pressed = false;
    toolkit::Animator *m_scale;
    qreal m_fromScale = 1.0;
    qreal m_toScale = 1.0;
};

class TitleAssetProgressBar : public QWidget
{
    Q_OBJECT

public:
    TitleAssetProgressBar(toolkit::Ticker &ticker, QWidget *parent = nullptr);

    // The first fraction is shown at once; later ones animate over 220 ms.
    void setFraction(double fraction);
    double shownFraction() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    toolkit::Animator *m_animation;
    bool m_hasValue = false;
    double m_from = 0.0;
    double m_to = 0.0;
};

class TitleAssetDownloadStatus : public QWidget
{
    Q_OBJECT

public:
    TitleAssetDownloadStatus(toolkit::Ticker &ticker, QWidget *parent = nullptr);

    void setProgress(const AssetDistributionProgress &progress);
    QString percentText() const;

private:
    TitleAssetProgressBar *m_bar;
    toolkit::TextLabel *m_percent;
};

class TitlePage : public QWidget
{
    Q_OBJECT

public:
    explicit TitlePage(VeraduneApp &app, QWidget *parent = nullptr);

    TitleCentre centre() const { return m_centre; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void layoutPage();
    int contentWidth() const;

    VeraduneApp &m_app;
    TitleCentre m_centre = TitleCentre::checking;
    GameAssetImage *m_background;
    QWidget *m_shade;
    GameAssetImage *m_logo;
    QWidget *m_checking;
    TitleAssetDownloadStatus *m_downloading;
    QWidget *m_actions;
    TitleImageButton *m_login;
    TitleImageButton *m_register;
    toolkit::TextLabel *m_inlineError;
    QWidget *m_error;
    TitleImageButton *m_retry;
    toolkit::TextLabel *m_notice;
    toolkit::TextLabel *m_version;
    toolkit::Button *m_dataClear;
    QWidget *m_centreFade;
    QRect m_centreArea;
    bool m_centreShown = false;
    QWidget *m_fade;
};

}  // namespace app
