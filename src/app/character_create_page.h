#pragma once

// The character creation page: three steps (name and gender, picture, icon and icon colour,
// then the four statistics and the start location) on one onboarding panel. The page holds
// what the player enters; the root state gives it the server's options and its busy flag,
// checks names and creates the character. Every entry into the stage builds a fresh page.
//
// The name is checked on the device whenever the continue button's state is computed and
// whenever the name field loses the focus; on losing the focus it is also checked by the
// server. Every edit and every check start counts a generation, and a server answer is
// applied only when no edit or newer check came after it and the field still holds the
// checked name.

#include "features/game/application/game_api_client.h"
#include "features/game/data/character_creation.h"
#include "toolkit/theme.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CharacterIconCarousel;
class CharacterImageCarousel;

namespace toolkit {
class Animator;
class Button;
class CrossFadeSwitcher;
class TextField;
class TextLabel;
class Ticker;
}  // namespace toolkit

namespace theme::charactercreate {
inline constexpr int kPanelMaxWidth = 1120;
inline constexpr int kPanelMaxHeight = 740;
inline constexpr int kPageMargin = 12;
inline constexpr int kPanelOuterPadding = 8;
inline constexpr int kPanelInnerPadding = 12;
inline constexpr qreal kTitleSize = 32.0;
inline constexpr int kButtonIconSize = 32;
inline constexpr int kSectionGap = 10;
// The step progress row.
inline constexpr int kStepGap = 12;
inline constexpr int kStepHeight = 72;
inline constexpr int kStepBadgeSize = 40;
inline constexpr qreal kStepBadgeTextSize = 22.0;
inline constexpr qreal kStepTitleSize = 22.0;
inline constexpr qreal kStepSubtitleSize = 16.0;
inline constexpr qreal kStepRadius = 10.0;
inline constexpr qreal kStepBorderWidth = 2.0;
inline constexpr QRgb kStepCurrentAccent = 0xFFE0B765;
inline constexpr QRgb kStepCurrentFill = 0xFF4A3428;
inline constexpr QRgb kStepCurrentNumber = 0xFF241811;
inline constexpr QRgb kStepOtherAccent = 0xFF73543D;
inline constexpr QRgb kStepOtherFill = 0xFF241811;
inline constexpr QRgb kStepOtherNumber = 0xFFF5EEE7;
inline constexpr qint64 kStepAnimationMs = 220;
inline constexpr qint64 kStepFadeMs = 220;
// The button row.
inline constexpr int kSpinnerSize = 26;
inline constexpr qreal kSpinnerStroke = 3.0;
// Identity step.
inline constexpr int kIdentityMaxWidth = 820;
inline constexpr int kNameMaxLength = 8;
inline constexpr qreal kCaptionSize = 24.0;
inline constexpr qreal kCompactCaptionSize = 20.0;
inline constexpr qreal kDescriptionSize = 18.0;
inline constexpr int kNameDescriptionGap = 2;
inline constexpr int kNameGenderGap = 16;
// Appearance step.
inline constexpr int kCompactAreaHeight = 500;
inline constexpr int kCompactAreaWidth = 820;
inline constexpr int kColumnGap = 24;
inline constexpr qreal kImageTileWidth = 250.0;
// The room the message takes where a picker has nothing to offer.
inline constexpr qreal kNoPicturesHeight = 160.0;
inline constexpr qreal kCompactImageTileWidth = 190.0;
inline constexpr qreal kIconTileSize = 132.0;
inline constexpr qreal kCompactIconTileSize = 112.0;
inline constexpr qreal kIconRowHeight = 144.0;
inline constexpr qreal kCompactIconRowHeight = 120.0;
inline constexpr int kSwatchRowHeight = 38;
inline constexpr int kSwatchRadius = 19;
inline constexpr int kSwatchMarkSize = 24;
inline constexpr QRgb kSwatchMarkDark = 0xDE000000;  // black at 87 %
inline constexpr QRgb kSwatchMarkLight = 0xFFFFFFFF;
inline constexpr auto kSwatchMark = "assets/images/actions/dialogRefresh.png";
// Abilities step.
inline constexpr int kStatRowHeight = 50;
inline constexpr int kStatRowGap = 4;
inline constexpr int kStatLabelWidth = 160;
inline constexpr int kStatValueWidth = 72;
inline constexpr int kStatButtonSize = 44;
inline constexpr qreal kStatTextSize = 26.0;
inline constexpr int kPointsBoxPadding = 12;
inline constexpr QRgb kPointsBoxFill = 0xFF241811;
}  // namespace theme::charactercreate

namespace app {

class OnboardingDropDown;
class VeraduneApp;

namespace createtext {
inline const QString kTitle = QStringLiteral("キャラクターメイク");
inline const QString kLogout = QStringLiteral("ログアウト");
inline const QString kBack = QStringLiteral("戻る");
inline const QString kNext = QStringLiteral("次へ");
inline const QString kCreate = QStringLiteral("この内容で作成");
inline const QString kIdentityCaption = QStringLiteral("名前と性別を設定してください");
inline const QString kNameLabel = QStringLiteral("キャラクター名");
inline const QString kInvalidCharacters = QStringLiteral("使用できない文字が含まれています");
inline const QString kForbidden = QStringLiteral("この名前には使用できない語句が含まれています");
inline const QString kCheckFailed =
    QStringLiteral("名前を確認できませんでした。通信状態を確認してください");
inline const QString kChecking = QStringLiteral("名前を確認しています");
inline const QString kNameRule =
    QStringLiteral("全角カタカナと「ー」「・」「＝」のみ、8文字以内で入力してください");
inline const QString kGender = QStringLiteral("性別");
inline const QString kImageCaption = QStringLiteral("キャラクター画像");
inline const QString kIconCaption = QStringLiteral("顔アイコン");
inline const QString kColorCaption = QStringLiteral("アイコン背景色");
inline const QString kNoPictures = QStringLiteral("選択できる画像がありません");
inline const QString kAbilityCaption = QStringLiteral("能力値へポイントを配分してください");
inline const QString kStartLocation = QStringLiteral("スタート地点");
inline const QString kNoStartLocation = QStringLiteral("スタート地点を選択できません");
inline const QString kDecreaseTail = QStringLiteral("を減らす");
inline const QString kIncreaseTail = QStringLiteral("を増やす");
}  // namespace createtext

enum class CharacterCreationStep
{
    identity,
    appearance,
    abilities,
};

// What the page hands to the root state on submit.
struct CharacterCreationData
{
    QString name;  // trimmed
    QString gender;
    QString characterImageId;
    QString iconImageId;
    QString iconBackgroundColor;
    qint64 strength = 0;
    qint64 agility = 0;
    qint64 intelligence = 0;
    qint64 dexterity = 0;
    QString startLocationId;
};

struct CharacterCreateInputs
{
    CharacterCreationOptionsModel options;
    // A creation request runs.
    bool submitting = false;
    // Asks the server about a name; the answer is true when the name is forbidden. The
    // callback runs later from the event loop, unless `context` is gone first.
    std::function<void(const QString &name, QObject *context, ApiCallback<bool> done)> checkName;
    std::function<void(const CharacterCreationData &)> submit;
    std::function<void()> back;
    std::function<void()> logout;
};

// The icon background palette that creation offers when the server sends no colours, and
// those of its colours on which the selection mark is drawn dark.
const QStringList &defaultIconBackgroundColors();
bool isLightIconBackground(const QString &color);

// The colour of an icon background text: "#RRGGBB" or "#AARRGGBB", else "#263238".
QColor iconBackgroundColorOf(const QString &text);

// The statistics in display order: (key, label).
const QList<std::pair<QString, QString>> &characterCreationStats();

class CharacterCreatePage : public QWidget
{
    Q_OBJECT

public:
    CharacterCreatePage(CharacterCreateInputs inputs, toolkit::Ticker &ticker,
                        QWidget *parent = nullptr);
    ~CharacterCreatePage() override;

    // A rebuild of the root state: new options or busy flag; what was entered stays.
    void setInputs(CharacterCreateInputs inputs);
    const CharacterCreateInputs &inputs() const { return m_inputs; }

    // --- State ---------------------------------------------------------------------------------
    CharacterCreationStep step() const { return m_step; }
    QString nameText() const { return m_nameText; }
    int nameCheckGeneration() const { return m_nameCheckGeneration; }
    const QString &checkedName() const { return m_checkedName; }
    bool isCheckingName() const { return m_isCheckingName; }
    bool nameHasInvalidCharacters() const { return m_nameHasInvalidCharacters; }
    bool nameIsForbidden() const { return m_nameIsForbidden; }
    bool nameCheckFailed() const { return m_nameCheckFailed; }
    const QString &gender() const { return m_gender; }
    const QString &characterImageId() const { return m_characterImageId; }
    const QString &iconImageId() const { return m_iconImageId; }
    const QString &iconBackgroundColor() const { return m_iconBackgroundColor; }
    const QString &startLocationId() const { return m_startLocationId; }
    qint64 statValue(const QString &key) const { return m_stats.value(key, 0); }

    // --- Derived values --------------------------------------------------------------------------
    qint64 allocatedPoints() const;
    bool hasValidAppearance() const;
    bool canContinue() const;
    // The options' pictures and icons of the chosen gender (the starter looks when the
    // options hold none at all).
    QList<CharacterImageOptionModel> imagesForGender() const;
    QList<CharacterIconOptionModel> iconsForGender() const;
    QStringList iconBackgroundPalette() const;
    // The line under the name field and its error text, as shown.
    QString nameDescription() const;
    QString nameError() const;

    // --- Edits and navigation --------------------------------------------------------------------
    void changeGender(const QString &genderId);
    void changeStat(const QString &key, int delta);
    // A tile of either picker: the picture and the icon always share one id.
    void chooseAppearance(const QString &id);
    void chooseIconBackgroundColor(const QString &color);
    void chooseStartLocation(const QString &locationId);
    void goToNextStep();
    void goToPreviousStep();

    toolkit::TextField *nameField() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onNameChanged(const QString &text);
    void checkCurrentCharacterName();
    void submit();
    void showStep(bool animate);
    QWidget *buildStepContent();
    QWidget *buildIdentityStep();
    QWidget *buildAppearanceStep();
    QWidget *buildAbilitiesStep();
    void refresh();
    void refreshIdentity();
    void refreshAppearance();
    void refreshAbilities();

    CharacterCreateInputs m_inputs;
    toolkit::Ticker &m_ticker;

    QString m_nameText;
    int m_nameCheckGeneration = 0;
    QString m_checkedName;
    bool m_isCheckingName = false;
    bool m_nameHasInvalidCharacters = false;
    bool m_nameIsForbidden = false;
    bool m_nameCheckFailed = false;
    QString m_gender;
    QString m_characterImageId;
    QString m_iconImageId;
    QString m_iconBackgroundColor;
    QString m_startLocationId;
    QHash<QString, qint64> m_stats;
    CharacterCreationStep m_step = CharacterCreationStep::identity;

    // Chrome.
    toolkit::Button *m_logout = nullptr;
    QList<QWidget *> m_stepCells;
    toolkit::CrossFadeSwitcher *m_switcher = nullptr;
    toolkit::Button *m_back = nullptr;
    toolkit::Button *m_continue = nullptr;
    QWidget *m_spinner = nullptr;
    // The widgets of the shown step (none of the others exist).
    QPointer<toolkit::TextField> m_nameField;
    QPointer<toolkit::TextLabel> m_nameDescription;
    QPointer<OnboardingDropDown> m_genderChoice;
    QPointer<CharacterImageCarousel> m_imageCarousel;
    QPointer<CharacterIconCarousel> m_iconCarousel;
    QList<QPointer<QAbstractButton>> m_swatches;
    QPointer<toolkit::TextLabel> m_pointsText;
    QHash<QString, QPointer<toolkit::Button>> m_minusButtons;
    QHash<QString, QPointer<toolkit::Button>> m_plusButtons;
    QHash<QString, QPointer<toolkit::TextLabel>> m_statValues;
    QPointer<OnboardingDropDown> m_startChoice;
};

CharacterCreateInputs characterCreateInputs(VeraduneApp &app);
// The page as the root state's page table builds it; it follows the root state's changes.
// Without character options (which the stage is entered with) the stand-in page is shown.
QWidget *makeCharacterCreatePage(VeraduneApp &app);

}  // namespace app
