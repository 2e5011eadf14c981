#include "app/character_create_page.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "app/onboarding_drop_down.h"
#include "app/onboarding_theme.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/haptics.h"
#include "services/assets/built_in_assets.h"
#include "support/manual_ticker.h"
#include "toolkit/accessibility.h"
#include "toolkit/button.h"
#include "toolkit/navigator.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QAccessible>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using app::CharacterCreateInputs;
using app::CharacterCreatePage;
using app::CharacterCreationData;
using app::CharacterCreationStep;

namespace {

const QString kName = u"アリア"_s;

// Whether assistive technology reads `widget` as the chosen one.
bool selected(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget)->state().selected;
}

CharacterCreationOptionsModel options(qint64 abilityPoints = 15)
{
    CharacterCreationOptionsModel o;
    o.abilityPoints = abilityPoints;
    o.genders = {{u"male"_s, u"男性"_s}, {u"female"_s, u"女性"_s}, {u"other"_s, u"その他"_s}};
    // No pictures or icons: the starter looks are offered for "male" and "female".
    o.startingLocations = {{u"elte"_s, u"エルテの町"_s}, {u"harbor"_s, u"港町"_s}};
    return o;
}

// One name check as the page asked for it; the test answers it on the ticker's clock.
struct PendingCheck
{
    QString name;
    QPointer<QObject> context;
    ApiCallback<bool> done;
};

// The page on a canvas with a navigator, a stepped clock, and a name check that answers after
// a delay the test chooses. The canvas is a plain window of 1280x720, or, given a window
// size, the scaled canvas of the program's view inside the listener that the program puts
// around it, which receive the pointer as the window does.
struct Fixture
{
    ManualTicker ticker;
    std::unique_ptr<QWidget> window;
    FixedAspectRatioViewport *viewport = nullptr;
    toolkit::Navigator *navigator = nullptr;
    CharacterCreatePage *page = nullptr;
    QList<PendingCheck> checks;
    QList<CharacterCreationData> submitted;
    int backs = 0;
    int logouts = 0;

    explicit Fixture(CharacterCreationOptionsModel o = options(),
                     std::optional<QSize> windowSize = std::nullopt)
    {
        navigator = new toolkit::Navigator(ticker);
        if (windowSize) {
            viewport = new FixedAspectRatioViewport(ticker);
            window.reset(new InteractiveHapticListener(viewport));
            viewport->setChild(navigator);
            window->resize(*windowSize);
        } else {
            window = std::make_unique<QWidget>();
            window->resize(1280, 720);
            navigator->setParent(window.get());
            navigator->resize(1280, 720);
        }
        page = new CharacterCreatePage(inputs(std::move(o)), ticker);
        navigator->push(toolkit::Route::page(page));
        window->show();
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        ticker.advance(16);
    }

    // A click of the pointer at the centre of `widget`, or at `at` in its coordinates,
    // delivered to the view where the scaled canvas draws that point.
    void clickThroughTheView(const QWidget *widget, std::optional<QPoint> at = std::nullopt)
    {
        const QPoint onCanvas =
            widget->mapTo(viewport->canvas(), at.value_or(widget->rect().center()));
        QTest::mouseClick(viewport->viewport(), Qt::LeftButton, {},
                          viewport->mapFromScene(QPointF(onCanvas)));
    }

    CharacterCreateInputs inputs(CharacterCreationOptionsModel o, bool submitting = false)
    {
        return {
            .options = std::move(o),
            .submitting = submitting,
            .checkName =
                [this](const QString &name, QObject *context, ApiCallback<bool> done) {
                    checks.append({name, context, std::move(done)});
                },
            .submit = [this](const CharacterCreationData &data) { submitted.append(data); },
            .back = [this] { ++backs; },
            .logout = [this] { ++logouts; },
        };
    }

    // Answers check `index` after `delayMs` of the stepped clock.
    void answerAfter(int index, qint64 delayMs, std::optional<bool> forbidden)
    {
        PendingCheck check = checks.at(index);
        ticker.startTimer(delayMs, check.context, [check, forbidden] {
            if (forbidden)
                check.done(*forbidden);
            else
                check.done(GameApiError{GameApiError::Kind::Transport, u"通信できません"_s});
        });
    }

    toolkit::TextField *field() const { return page->nameField(); }
    // Types into the name field and moves the focus away, which starts the server check.
    void typeAndLeave(const QString &text)
    {
        field()->lineEdit()->setFocus();
        field()->setText(text);
        leave();
    }
    // A press on the page beside the controls.
    void leave() { QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(4, 4)); }
    toolkit::Button *continueButton() const
    {
        return page->findChild<toolkit::Button *>(u"character-create-continue-button"_s);
    }
    QString description() const
    {
        return page->findChild<toolkit::TextLabel *>(u"character-create-name-description"_s)
            ->text();
    }
    // A checked, accepted name.
    void passName(const QString &name = kName)
    {
        typeAndLeave(name);
        answerAfter(int(checks.size()) - 1, 0, false);
        ticker.advance(16);
    }
    template <typename T = QWidget>
    T *control(const QString &key) const
    {
        return page->findChild<T *>(key);
    }
};

}  // namespace

class tst_CharacterCreatePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        BuiltInAssets::setBaseDirectory(QString::fromUtf8(VERADUNE_SOURCE_ASSETS_BASE));
        // Assistive technology sees the canvas as the program shows it.
        toolkit::installCanvasAccessibility();
    }

    void startValues()
    {
        Fixture f;
        CharacterCreatePage &p = *f.page;
        QCOMPARE(p.step(), CharacterCreationStep::identity);
        QCOMPARE(p.gender(), u"male"_s);
        QCOMPARE(p.characterImageId(), u"male-starter-warrior"_s);
        QCOMPARE(p.iconImageId(), u"male-starter-warrior"_s);
        QCOMPARE(p.iconBackgroundColor(), u"#263238"_s);
        QCOMPARE(p.startLocationId(), u"elte"_s);
        QCOMPARE(p.allocatedPoints(), 0);
        QVERIFY(!f.continueButton()->isEnabled());
        QCOMPARE(f.continueButton()->accessibleName(), u"次へ"_s);
        QCOMPARE(f.description(),
                 u"全角カタカナと「ー」「・」「＝」のみ、8文字以内で入力してください"_s);
        auto *gender = f.control<app::OnboardingDropDown>(u"character-create-gender"_s);
        QCOMPARE(gender->shownText(), u"男性"_s);
        // The current step is the selected one.
        QVERIFY(selected(f.control(u"character-create-step-indicator-0"_s)));
        QVERIFY(!selected(f.control(u"character-create-step-indicator-1"_s)));
    }

    // --- Name check -----------------------------------------------------------------------

    void nameFieldStopsAtEightCharacters()
    {
        Fixture f;
        f.field()->setText(u"アイウエオカキクケ"_s);
        QCOMPARE(f.field()->text(), u"アイウエオカキク"_s);
        QCOMPARE(f.page->nameText(), u"アイウエオカキク"_s);
    }

    void localRuleSendsNoRequest_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");
        QTest::newRow("latin letter") << u"アリa"_s << u"使用できない文字が含まれています"_s;
        QTest::newRow("hiragana") << u"ありあ"_s << u"使用できない文字が含まれています"_s;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("blanks") << u"　 "_s << QString();
    }

    void localRuleSendsNoRequest()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);
        Fixture f;
        f.typeAndLeave(name);
        QVERIFY(f.checks.isEmpty());
        QCOMPARE(f.page->nameError(), error);
        QCOMPARE(f.field()->errorText(), error);
        QVERIFY(!f.page->isCheckingName());
        QVERIFY(!f.continueButton()->isEnabled());
    }

    void serverAnswers_data()
    {
        QTest::addColumn<std::optional<bool>>("forbidden");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("canContinue");
        QTest::newRow("allowed") << std::optional(false) << QString() << true;
        QTest::newRow("forbidden")
            << std::optional(true) << u"この名前には使用できない語句が含まれています"_s << false;
        QTest::newRow("failed") << std::optional<bool>()
                                << u"名前を確認できませんでした。通信状態を確認してください"_s
                                << false;
    }

    void serverAnswers()
    {
        QFETCH(std::optional<bool>, forbidden);
        QFETCH(QString, error);
        QFETCH(bool, canContinue);
        Fixture f;
        // The padded name is checked trimmed.
        f.typeAndLeave(u" "_s + kName + u"　"_s);
        QCOMPARE(f.checks.size(), 1);
        QCOMPARE(f.checks.first().name, kName);
        QVERIFY(f.page->isCheckingName());
        QCOMPARE(f.description(), u"名前を確認しています"_s);
        QVERIFY(!f.continueButton()->isEnabled());

        f.answerAfter(0, 300, forbidden);
        f.ticker.advance(284);
        QVERIFY(f.page->isCheckingName());
        f.ticker.advance(32);
        QVERIFY(!f.page->isCheckingName());
        QCOMPARE(f.page->nameError(), error);
        QCOMPARE(f.page->checkedName(), forbidden ? kName : QString());
        QCOMPARE(f.continueButton()->isEnabled(), canContinue);
        QCOMPARE(f.description(),
                 u"全角カタカナと「ー」「・」「＝」のみ、8文字以内で入力してください"_s);

        // A forbidden or failed name is checked again the next time the field is left.
        if (!canContinue) {
            f.field()->lineEdit()->setFocus();
            f.leave();
            QCOMPARE(f.checks.size(), 2);
        }
    }

    // Every edit and every check start counts a generation; an answer for an older one, or
    // for a name the field no longer holds, changes nothing.
    void olderAnswersAreDropped()
    {
        Fixture f;
        // An edit while the check runs: its answer is dropped, the rule text is back and
        // continuing stays impossible.
        f.typeAndLeave(kName);
        const int generation = f.page->nameCheckGeneration();
        f.field()->lineEdit()->setFocus();
        f.field()->setText(kName + u"ン"_s);
        QVERIFY(f.page->nameCheckGeneration() > generation);
        QVERIFY(!f.page->isCheckingName());
        QCOMPARE(f.description(),
                 u"全角カタカナと「ー」「・」「＝」のみ、8文字以内で入力してください"_s);
        f.answerAfter(0, 100, false);
        f.ticker.advance(200);
        QCOMPARE(f.page->checkedName(), QString());
        QVERIFY(!f.continueButton()->isEnabled());

        // Two checks overlap: the newer answers first and holds, the older answers later and
        // is dropped, even though it says something else.
        f.leave();
        QCOMPARE(f.checks.size(), 2);
        f.field()->lineEdit()->setFocus();
        f.leave();  // the same name checked again: a newer generation
        QCOMPARE(f.checks.size(), 3);
        f.answerAfter(1, 500, true);
        f.answerAfter(2, 100, false);
        f.ticker.advance(200);
        QCOMPARE(f.page->checkedName(), kName + u"ン"_s);
        QVERIFY(f.continueButton()->isEnabled());
        f.ticker.advance(400);
        QVERIFY(!f.page->nameIsForbidden());
        QVERIFY(f.continueButton()->isEnabled());

        // A failure of an older check is dropped as well.
        f.field()->lineEdit()->setFocus();
        f.leave();
        f.field()->lineEdit()->setFocus();
        f.leave();
        f.answerAfter(3, 100, std::nullopt);
        f.answerAfter(4, 200, false);
        f.ticker.advance(300);
        QVERIFY(!f.page->nameCheckFailed());
        QVERIFY(f.continueButton()->isEnabled());

        // Editing the name invalidates every later step until the next check passes.
        f.continueButton()->click();
        QCOMPARE(f.page->step(), CharacterCreationStep::appearance);
        QVERIFY(f.continueButton()->isEnabled());
        f.page->goToPreviousStep();
        f.field()->setText(kName);
        f.page->goToNextStep();
        QCOMPARE(f.page->step(), CharacterCreationStep::identity);
    }

    void pressingTheDisabledButtonOnlyLeavesTheField()
    {
        Fixture f;
        f.field()->lineEdit()->setFocus();
        QVERIFY(f.field()->lineEdit()->hasFocus());
        f.field()->setText(kName);
        QVERIFY(!f.continueButton()->isEnabled());
        QTest::mouseClick(f.continueButton(), Qt::LeftButton);
        QVERIFY(!f.field()->lineEdit()->hasFocus());
        QCOMPARE(f.checks.size(), 1);
        QCOMPARE(f.page->step(), CharacterCreationStep::identity);
        f.answerAfter(0, 50, false);
        f.ticker.advance(100);
        QVERIFY(f.continueButton()->isEnabled());

        // The focus has left the field: the next press goes on.
        QTest::mouseClick(f.continueButton(), Qt::LeftButton);
        QCOMPARE(f.checks.size(), 1);
        QCOMPARE(f.page->step(), CharacterCreationStep::appearance);
    }

    // In the program the pointer reaches the page through the window's view, the proxy and
    // the canvas root: a press beside the field (on the title, on a blank part of the panel)
    // or on the still disabled "次へ" takes the focus from the field and starts the check, at
    // any window size; once the name has passed, a press on "次へ" goes on.
    void pressThroughTheScaledCanvasLeavesTheField_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::addColumn<QString>("where");
        for (const QSize size : {QSize(960, 540), QSize(1920, 1080)}) {
            const QString window =
                QString::number(size.width()) + u"x"_s + QString::number(size.height()) + u", "_s;
            for (const QString &where : {u"title"_s, u"panel"_s, u"continue"_s}) {
                QTest::newRow(qPrintable(window + where)) << size << where;
            }
        }
    }

    void pressThroughTheScaledCanvasLeavesTheField()
    {
        QFETCH(QSize, windowSize);
        QFETCH(QString, where);
        Fixture f(options(), windowSize);
        QVERIFY(qAbs(f.viewport->canvasScale() - windowSize.width() / 1280.0) < 0.01);
        // The player clicks into the field and types through the input method.
        f.clickThroughTheView(f.field()->lineEdit());
        QVERIFY(f.field()->lineEdit()->hasFocus());
        QInputMethodEvent typed;
        typed.setCommitString(kName);
        QApplication::sendEvent(f.viewport, &typed);
        QCOMPARE(f.field()->text(), kName);
        QVERIFY(f.checks.isEmpty());

        if (where == u"title"_s) {
            f.clickThroughTheView(f.control(u"character-create-title"_s));
        } else if (where == u"panel"_s) {
            const QWidget *panel = f.control(u"character-create-onboarding-panel"_s);
            f.clickThroughTheView(panel, QPoint(32, panel->height() / 2));
        } else {
            QVERIFY(!f.continueButton()->isEnabled());
            f.clickThroughTheView(f.continueButton());
        }
        QVERIFY(!f.field()->lineEdit()->hasFocus());
        QCOMPARE(f.checks.size(), 1);
        QCOMPARE(f.checks.first().name, kName);
        QCOMPARE(f.page->step(), CharacterCreationStep::identity);
        f.answerAfter(0, 50, false);
        f.ticker.advance(100);
        QVERIFY(f.continueButton()->isEnabled());

        f.clickThroughTheView(f.continueButton());
        QCOMPARE(f.checks.size(), 1);
        QCOMPARE(f.page->step(), CharacterCreationStep::appearance);
    }

    void answerAfterThePageIsGoneIsDropped()
    {
        auto f = std::make_unique<Fixture>();
        f->typeAndLeave(kName);
        PendingCheck check = f->checks.first();
        delete f->page;
        QVERIFY(check.context.isNull());
    }

    // --- Statistics -------------------------------------------------------------------------

    void statBounds_data()
    {
        QTest::addColumn<qint64>("points");
        QTest::newRow("15") << qint64(15);
        QTest::newRow("3") << qint64(3);
        QTest::newRow("0") << qint64(0);
    }

    void statBounds()
    {
        QFETCH(qint64, points);
        Fixture f(options(points));
        f.passName();
        f.page->goToNextStep();
        f.page->goToNextStep();
        QCOMPARE(f.page->step(), CharacterCreationStep::abilities);
        auto *plus = f.control<toolkit::Button>(u"character-creation-stat-strength-plus"_s);
        auto *minus = f.control<toolkit::Button>(u"character-creation-stat-strength-minus"_s);
        auto *agilityPlus = f.control<toolkit::Button>(u"character-creation-stat-agility-plus"_s);
        QVERIFY(plus && minus && agilityPlus);
        QCOMPARE(plus->accessibleName(), u"力を増やす"_s);
        QCOMPARE(minus->accessibleName(), u"力を減らす"_s);
        QVERIFY(!minus->isEnabled());
        QCOMPARE(plus->isEnabled(), points > 0);
        QCOMPARE(f.continueButton()->accessibleName(), u"この内容で作成"_s);
        QCOMPARE(f.continueButton()->isEnabled(), points == 0);

        // Minus stops at 0.
        f.page->changeStat(u"agility"_s, -1);
        QCOMPARE(f.page->statValue(u"agility"_s), 0);

        // Plus stops at the total, whichever statistic is pressed.
        for (qint64 i = 0; i < points + 3; ++i)
            (i % 2 == 0 ? plus : agilityPlus)->click();
        QCOMPARE(f.page->allocatedPoints(), points);
        QVERIFY(!plus->isEnabled());
        QVERIFY(!agilityPlus->isEnabled());
        f.page->changeStat(u"dexterity"_s, +1);
        QCOMPARE(f.page->allocatedPoints(), points);
        auto *shown = f.control<toolkit::TextLabel>(u"character-creation-ability-points-text"_s);
        QCOMPARE(shown->text(), QString::number(points) + u"/"_s + QString::number(points));
        QVERIFY(f.continueButton()->isEnabled());

        if (points > 0) {
            // One below the total: no creation.
            minus->click();
            QCOMPARE(f.page->allocatedPoints(), points - 1);
            QVERIFY(!f.continueButton()->isEnabled());
            QVERIFY(plus->isEnabled());
            plus->click();
        }
        f.continueButton()->click();
        QCOMPARE(f.submitted.size(), 1);
        const CharacterCreationData &data = f.submitted.first();
        QCOMPARE(data.name, kName);
        QCOMPARE(data.strength + data.agility + data.intelligence + data.dexterity, points);
        QCOMPARE(data.startLocationId, u"elte"_s);
        QCOMPARE(data.characterImageId, u"male-starter-warrior"_s);
        QCOMPARE(data.iconImageId, data.characterImageId);
        QCOMPARE(data.iconBackgroundColor, u"#263238"_s);
    }

    void withoutStartingLocationsNothingIsCreated()
    {
        CharacterCreationOptionsModel o = options(0);
        o.startingLocations.clear();
        Fixture f(o);
        f.passName();
        f.page->goToNextStep();
        f.page->goToNextStep();
        QVERIFY(f.control<QWidget>(u"character-create-no-starting-location"_s));
        QVERIFY(!f.control<QWidget>(u"character-create-starting-location"_s));
        QCOMPARE(f.page->startLocationId(), QString());
        QVERIFY(!f.continueButton()->isEnabled());
    }

    void submittingDisablesTheButtonsAndKeepsTheValues()
    {
        Fixture f(options(0));
        f.passName();
        f.page->goToNextStep();
        f.page->goToNextStep();
        f.page->setInputs(f.inputs(options(0), true));
        QVERIFY(!f.continueButton()->isEnabled());
        QVERIFY(!f.control<toolkit::Button>(u"character-create-previous-button"_s)->isEnabled());
        QVERIFY(!f.control<toolkit::Button>(u"character-create-logout-button"_s)->isEnabled());
        QVERIFY(f.control<QWidget>(u"character-create-busy-spinner"_s)->isVisible());
        f.page->goToPreviousStep();
        f.page->goToNextStep();
        QCOMPARE(f.page->step(), CharacterCreationStep::abilities);
        QVERIFY(f.submitted.isEmpty());
        // The request failed: usable again, on the same step with the same values.
        f.page->setInputs(f.inputs(options(0), false));
        QVERIFY(f.continueButton()->isEnabled());
        QCOMPARE(f.page->nameText(), kName);
        f.continueButton()->click();
        QCOMPARE(f.submitted.size(), 1);
    }

    // --- Gender and appearance --------------------------------------------------------------

    void genderChangeResetsImageAndIcon()
    {
        Fixture f(options(2));
        f.passName();
        f.page->goToNextStep();
        f.ticker.advance(300);
        QCOMPARE(f.page->step(), CharacterCreationStep::appearance);
        auto *tile = f.control<QAbstractButton>(u"character-icon-option-male-starter-mage"_s);
        QVERIFY(tile);
        tile->click();
        QCOMPARE(f.page->characterImageId(), u"male-starter-mage"_s);
        QCOMPARE(f.page->iconImageId(), u"male-starter-mage"_s);
        auto *swatch = f.control<QAbstractButton>(u"character-create-icon-color-8"_s);
        QCOMPARE(swatch->accessibleName(), u"アイコン背景色 #90CAF9"_s);
        swatch->click();
        QCOMPARE(f.page->iconBackgroundColor(), u"#90CAF9"_s);
        QVERIFY(selected(swatch));
        QVERIFY(!selected(f.control(u"character-create-icon-color-0"_s)));
        f.page->goToNextStep();
        f.page->changeStat(u"intelligence"_s, +1);
        f.page->chooseStartLocation(u"harbor"_s);

        // Back to the first step: values kept, the name too.
        f.page->goToPreviousStep();
        f.page->goToPreviousStep();
        QCOMPARE(f.page->step(), CharacterCreationStep::identity);
        QCOMPARE(f.field()->text(), kName);
        QCOMPARE(f.page->characterImageId(), u"male-starter-mage"_s);

        f.page->changeGender(u"female"_s);
        QCOMPARE(f.page->characterImageId(), u"female-starter-warrior"_s);
        QCOMPARE(f.page->iconImageId(), u"female-starter-warrior"_s);
        QCOMPARE(f.page->iconBackgroundColor(), u"#90CAF9"_s);
        QCOMPARE(f.page->statValue(u"intelligence"_s), 1);
        QCOMPARE(f.page->startLocationId(), u"harbor"_s);
        QCOMPARE(f.page->checkedName(), kName);

        // A gender with neither pictures nor icons keeps the ids, and the appearance step
        // cannot be passed.
        f.page->changeGender(u"other"_s);
        QCOMPARE(f.page->characterImageId(), u"female-starter-warrior"_s);
        QVERIFY(f.page->imagesForGender().isEmpty());
        f.page->goToNextStep();
        QCOMPARE(f.page->step(), CharacterCreationStep::appearance);
        QVERIFY(!f.page->hasValidAppearance());
        QVERIFY(!f.continueButton()->isEnabled());
        // The step says why, where the pickers would stand.
        for (const QString &key :
             {u"character-create-no-images"_s, u"character-create-no-icons"_s}) {
            const auto *why = f.control<toolkit::TextLabel>(key);
            QVERIFY(why);
            QCOMPARE(why->text(), u"選択できる画像がありません"_s);
        }
        // An empty choice is ignored.
        f.page->changeGender(QString());
        QCOMPARE(f.page->gender(), u"other"_s);
    }

    // The swatches and the picture tiles as assistive technology uses them: every action a
    // swatch offers chooses its colour as a press does, only the chosen swatch reports itself
    // selected, and the picture tiles are named as the icon tiles are.
    void appearanceChosenThroughAccessibleActions()
    {
        Fixture f(options(0));
        f.passName();
        f.page->goToNextStep();
        f.ticker.advance(300);
        QCOMPARE(f.page->step(), CharacterCreationStep::appearance);
        const auto accessible = [&](const QString &key) {
            QWidget *widget = f.control(key);
            return widget != nullptr ? QAccessible::queryAccessibleInterface(widget) : nullptr;
        };
        QAccessibleInterface *image = accessible(u"character-image-option-male-starter-mage"_s);
        QAccessibleInterface *icon = accessible(u"character-icon-option-male-starter-mage"_s);
        QVERIFY(image && icon);
        QCOMPARE(image->text(QAccessible::Name), u"キャラクター画像 若手男性・質素な魔法使い"_s);
        QCOMPARE(icon->text(QAccessible::Name), u"アイコン画像 若手男性・質素な魔法使い"_s);

        const QStringList palette = app::defaultIconBackgroundColors();
        const auto swatch = [&](qsizetype index) {
            return accessible(u"character-create-icon-color-"_s + QString::number(index));
        };
        for (const qsizetype chosen : {qsizetype(8), qsizetype(3)}) {
            QAccessibleActionInterface *actions = swatch(chosen)->actionInterface();
            QVERIFY(actions != nullptr);
            QStringList names = actions->actionNames();
            names.removeAll(QAccessibleActionInterface::setFocusAction());
            QVERIFY(names.contains(QAccessibleActionInterface::pressAction()));
            for (const QString &action : std::as_const(names)) {
                f.page->chooseIconBackgroundColor(palette.at(0));
                actions->doAction(action);
                QVERIFY2(QTest::qWaitFor(
                             [&] { return f.page->iconBackgroundColor() == palette.at(chosen); }),
                         qPrintable(action));
                for (qsizetype i = 0; i < palette.size(); ++i)
                    QCOMPARE(bool(swatch(i)->state().selected), i == chosen);
            }
        }
        f.page->goToNextStep();
        f.continueButton()->click();
        QCOMPARE(f.submitted.size(), 1);
        QCOMPARE(f.submitted.first().iconBackgroundColor, palette.at(3));
    }

    void genderChosenOnTheCanvas()
    {
        Fixture f;
        auto *gender = f.control<app::OnboardingDropDown>(u"character-create-gender"_s);
        gender->click();
        f.ticker.advance(300);
        auto *menu = f.navigator->findChild<QWidget *>(u"onboarding-drop-down-menu"_s);
        QVERIFY(menu);
        // On the canvas: no window of its own.
        QVERIFY(!menu->isWindow());
        QCOMPARE(menu->window(), f.window.get());
        QVERIFY(gender->isMenuOpen());
        menu->findChild<QAbstractButton *>(u"onboarding-drop-down-item-1"_s)->click();
        f.ticker.advance(300);
        QVERIFY(!gender->isMenuOpen());
        QCOMPARE(f.page->gender(), u"female"_s);
        QCOMPARE(gender->shownText(), u"女性"_s);
        QCOMPARE(f.page->characterImageId(), u"female-starter-warrior"_s);

        // Escape closes the list without a change.
        gender->click();
        f.ticker.advance(300);
        QTest::keyClick(f.navigator->topRoute()->content(), Qt::Key_Escape);
        f.ticker.advance(300);
        QVERIFY(!gender->isMenuOpen());
        QCOMPARE(f.page->gender(), u"female"_s);
    }

    void imagesAndIconsShareOneId()
    {
        CharacterCreationOptionsModel o = options();
        o.characterImages = {{u"k"_s, u"騎士"_s, u"male"_s, u"戦士"_s},
                             {u"m"_s, u"魔導士"_s, u"male"_s, u"魔法使い"_s}};
        o.iconImages = {{u"k"_s, u"騎士"_s, u"male"_s}, {u"x"_s, u"別"_s, u"male"_s}};
        Fixture f(o);
        QCOMPARE(f.page->characterImageId(), u"k"_s);
        QVERIFY(f.page->hasValidAppearance());
        // A picture without an icon of the same id cannot be passed.
        f.page->chooseAppearance(u"m"_s);
        QCOMPARE(f.page->iconImageId(), u"m"_s);
        QVERIFY(!f.page->hasValidAppearance());
        f.page->chooseAppearance(u"x"_s);
        QVERIFY(!f.page->hasValidAppearance());
        f.page->chooseAppearance(u"k"_s);
        QVERIFY(f.page->hasValidAppearance());
    }

    // --- Server options that lack what the page needs -----------------------------------------

    void incompleteOptionsNeverBreakThePage_data()
    {
        QTest::addColumn<bool>("genders");
        QTest::addColumn<bool>("images");
        QTest::addColumn<CharacterCreationStep>("blockedAt");
        QTest::newRow("no genders") << false << true << CharacterCreationStep::identity;
        QTest::newRow("no images for the gender")
            << true << false << CharacterCreationStep::appearance;
    }

    void incompleteOptionsNeverBreakThePage()
    {
        QFETCH(bool, genders);
        QFETCH(bool, images);
        QFETCH(CharacterCreationStep, blockedAt);
        CharacterCreationOptionsModel o = options();
        if (!genders)
            o.genders.clear();
        if (!images) {
            // A non-empty list is used as it is, even with nothing for the chosen gender.
            o.characterImages = {{u"f"_s, u"魔導士"_s, u"female"_s, u"魔法使い"_s}};
            o.iconImages = {{u"f"_s, u"魔導士"_s, u"female"_s}};
        }
        // Colour texts that are not colours are drawn in the fallback colour.
        o.iconBackgroundColors = {u"#263238"_s, u"red"_s, u"#12"_s, u""_s};
        Fixture f(o);
        auto *gender = f.control<app::OnboardingDropDown>(u"character-create-gender"_s);
        QCOMPARE(gender->entries().isEmpty(), !genders);
        if (!genders) {
            gender->click();  // an empty list opens nothing
            QVERIFY(!gender->isMenuOpen());
        }
        f.passName();
        QCOMPARE(f.page->characterImageId(), QString());
        if (blockedAt == CharacterCreationStep::identity) {
            QVERIFY(!f.continueButton()->isEnabled());
            f.page->goToNextStep();
            QCOMPARE(f.page->step(), CharacterCreationStep::identity);
            return;
        }
        QVERIFY(f.continueButton()->isEnabled());
        f.page->goToNextStep();
        f.ticker.advance(300);
        QCOMPARE(f.page->step(), CharacterCreationStep::appearance);
        QVERIFY(!f.continueButton()->isEnabled());
        for (int i = 1; i < 4; ++i) {
            auto *swatch =
                f.control<QAbstractButton>(u"character-create-icon-color-"_s + QString::number(i));
            QVERIFY(swatch);
            swatch->click();
        }
        QCOMPARE(f.page->iconBackgroundColor(), QString());
        for (const QString &text : {u"red"_s, u"#12"_s, QString(), u"#1565C0 "_s})
            QCOMPARE(app::iconBackgroundColorOf(text).name(QColor::HexArgb), u"#ff263238"_s);
        QCOMPARE(app::iconBackgroundColorOf(u"#1565C0"_s).name(QColor::HexArgb), u"#ff1565c0"_s);
        // Nothing to pick for the gender: the step says so in place of the pickers.
        QVERIFY(!f.control<CharacterIconCarousel>(u"character-icon-carousel-create"_s));
        QVERIFY(f.control<toolkit::TextLabel>(u"character-create-no-icons"_s));
        // Painting every swatch on the colour chosen last breaks nothing.
        QVERIFY(!f.window->grab().isNull());
    }
};

QTEST_MAIN(tst_CharacterCreatePage)
#include "tst_character_create_page.moc"
