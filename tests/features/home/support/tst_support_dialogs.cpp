// The support group's dialogs on the game screen: the settings (volumes, badges, the account
// actions' confirmation), the account forms, the report and inquiry forms, the inquiry
// refreshes on a stepped clock, the announcements with their start-up notice, and the support
// refresh.

#include "features/home/kit/client_toast.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/support/account_change_dialogs.h"
#include "features/home/support/announcement_dialogs.h"
#include "features/home/support/contact_inquiry_dialogs.h"
#include "features/home/support/report_dialogs.h"
#include "features/home/support/settings_dialog.h"
#include "features/home/support/support_controls.h"
#include "support/game_screen_fixture.h"
#include "support/wait_until.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>

using namespace home;
using namespace home::support;
using namespace Qt::StringLiterals;

namespace {

// The second entry has no id on purpose: the badge test needs an announcement that can only be
// marked read without one.
const Json kAnnouncements =
    Json::array({{{"id", "a-1"}, {"title", "メンテナンス"}, {"body", "本文"}},
                 {{"title", "番号なし"}, {"body", "本文"}}});

// Searches the navigator's whole tree by object name, so hidden widgets and those under another
// dialog are found too. The result is null when no widget has that name or when the one that has
// it is not a T.
template <typename T = QWidget>
T *find(GameScreenFixture &f, const QString &key)
{
    return f.navigator.findChild<T *>(key);
}

// Returns false for a missing or disabled button. QAbstractButton::click() does nothing on a
// disabled button, so without this check a blocked press would look like a successful one.
bool press(GameScreenFixture &f, const QString &key)
{
    auto *button = find<QAbstractButton>(f, key);
    if (button == nullptr || !button->isEnabled()) {
        return false;
    }
    button->click();
    return true;
}

// Gives the object name of the topmost content, or an empty string when there is none, so a
// comparison fails cleanly instead of reading through null.
QString topKey(GameScreenFixture &f)
{
    QWidget *top = f.topContent();
    return top != nullptr ? top->objectName() : QString();
}

// An empty string stands for no visible toast, which lets a test compare the text directly.
QString toastText(GameScreenFixture &f)
{
    ClientToastView *toast = f.state().clientToast().visibleToast();
    return toast != nullptr ? toast->message() : QString();
}

// Replaces the field's whole text, so a second call corrects an earlier entry. QVERIFY2 returns
// from this helper only: a missing field is recorded as a failure, but the calling test runs on.
void typeInto(GameScreenFixture &f, const QString &key, const QString &text)
{
    auto *field = find<SupportTextField>(f, key);
    QVERIFY2(field != nullptr, qPrintable(key));
    field->setText(text);
}

// The screen with its account callbacks recorded.
struct Screen : GameScreenFixture
{
    QList<double> savedMusic;
    QList<double> savedEffects;
    QStringList calls;
    // The three answers are kept here instead of being called at once. A request therefore stays
    // pending until the test answers it, and the waiting state of the dialog can be checked in
    // between.
    ApiCallback<void> passwordAnswer;
    ApiCallback<EmailAddressChangeRequest> addressAnswer;
    ApiCallback<QString> codeAnswer;
    QStringList sent;

    // An empty login id can be passed to see the settings without their login id block.
    explicit Screen(const QString &loginId = u"mina01"_s)
    {
        // No connection is fed here. Tests that depend on the moment of connecting, such as the
        // start-up notice and the support refresh, call feedConnected() themselves.
        feedLocation();
        feedCharacter();
        HomePageParams params;
        params.loginId = loginId;
        // The callbacks capture this and write into the members above, so they are valid only
        // while this Screen exists.
        params.saveMusicVolume = [this](double v) { savedMusic << v; };
        params.saveSoundEffectVolume = [this](double v) { savedEffects << v; };
        params.logout = [this] {
            // The settings are gone before the action runs.
            bool shown = false;
            // Goes through every route, not just the top one, so settings left beneath another
            // dialog are noticed as well. The two possible entries in calls turn the order of
            // closing and logging out into something a test can compare.
            for (toolkit::Route *route : navigator.routes()) {
                shown = shown || route->content()->objectName() == u"settings-dialog"_s;
            }
            calls << (shown ? u"logout with settings"_s : u"logout"_s);
        };
        params.openCharacterSelect = [this] { calls << u"character select"_s; };
        // Both passwords are appended in the order current, next, so one submit adds two entries
        // to sent.
        params.changePassword = [this](const QString &current, const QString &next,
                                       ApiCallback<void> answer) {
            sent << current << next;
            passwordAnswer = std::move(answer);
        };
        params.startEmailAddressChange = [this](const QString &address,
                                                ApiCallback<EmailAddressChangeRequest> answer) {
            sent << address;
            addressAnswer = std::move(answer);
        };
        // The id comes from the answer to the first step. Recording it before the code lets the
        // test check that it was passed on.
        params.completeEmailAddressChange = [this](const QString &id, const QString &code,
                                                   ApiCallback<QString> answer) {
            sent << id << code;
            codeAnswer = std::move(answer);
        };
        open(params);
    }

    void openSettings()
    {
        // The flush gives the dialog a frame before a test looks up its controls.
        showSettings(dialogs());
        flushFrame();
    }
};

}  // namespace

class tst_SupportDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void volumeIsHeardAtOnceAndSavedWhenAChangeEnds();
    void loginIdBlock();
    // Qt Test runs this before confirmation() to fill its table, and then calls confirmation()
    // once for each row. It is not run as a test of its own.
    void confirmation_data();
    void confirmation();
    void readingAnnouncementsClearsTheBadges();
    void passwordChange();
    void emailAddressChangeInTwoSteps();
    void newReportForm();
    void newInquiryFormAndReply();
    void inquiryDetailRefreshesOnTheClock();
    void inquiryListReloadsQuietly();
    void startupNotice();
    void supportRefreshRunsOneAtATime();
};

void tst_SupportDialogs::volumeIsHeardAtOnceAndSavedWhenAChangeEnds()
{
    Screen f;
    f.openSettings();
    auto *slider = find<QSlider>(f, u"settings-bgm-volume-slider"_s);
    auto *value = find<toolkit::TextLabel>(f, u"settings-bgm-volume-value"_s);
    QVERIFY(slider && value);
    QCOMPARE(value->text(), u"50%"_s);
    // The slider counts in steps of ten percent: 50% is position 5, and the key press below moves
    // it to 6, which is saved as 0.6.
    QCOMPARE(slider->value(), 5);

    // A key step is a whole change: heard and saved at once.
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    QCOMPARE(value->text(), u"60%"_s);
    QCOMPARE(f.savedMusic, QList<double>{0.6});

    // A drag is heard step by step and saved once, at the release.
    slider->setSliderDown(true);
    // setSliderDown(true) emits sliderPressed, as a mouse drag would. While the slider is held, 7
    // and then 8 change the label, but savedMusic keeps its single entry; setSliderDown(false)
    // emits sliderReleased, and only then is 0.8 added.
    slider->setValue(7);
    slider->setValue(8);
    QCOMPARE(value->text(), u"80%"_s);
    QCOMPARE(f.savedMusic, QList<double>{0.6});
    slider->setSliderDown(false);
    QCOMPARE(f.savedMusic, (QList<double>{0.6, 0.8}));

    // The wheel is a change of its own too; the effects have their own slider and callback.
    auto *effects = find<QSlider>(f, u"settings-sound-effects-volume-slider"_s);
    // An angle delta of 120 is one notch of an ordinary wheel. The event is sent straight to the
    // slider, so neither the cursor's position nor the focus matters.
    QWheelEvent wheel(QPointF(5, 5), effects->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(effects, &wheel);
    QCOMPARE(f.savedEffects.size(), 1);
    // How far a notch moves a slider depends on the application's wheel settings, so the expected
    // text is worked out from the saved value. A saved 0.7, for example, must read 70%; qRound
    // removes any binary remainder of the product.
    QCOMPARE(find<toolkit::TextLabel>(f, u"settings-sound-effects-volume-value"_s)->text(),
             QString::number(qRound(f.savedEffects.first() * 100)) + u'%');
    // Still the two entries from the key and the drag: moving the effects slider must not save the
    // music volume.
    QCOMPARE(f.savedMusic.size(), 2);
}

void tst_SupportDialogs::loginIdBlock()
{
    Screen shown;
    shown.openSettings();
    auto *id = find<QLabel>(shown, u"settings-login-id-value"_s);
    // Visibility is asked relative to the dialog, so the result depends on the label and the
    // widgets between them, not on the window being shown.
    QVERIFY(id && id->isVisibleTo(find(shown, u"settings-dialog"_s)));
    QCOMPARE(id->text(), u"mina01"_s);
    QVERIFY(id->textInteractionFlags() & Qt::TextSelectableByMouse);

    // The empty string replaces the default login id. The label is still created in this case and
    // only hidden, which is why it can be looked up and asked for its visibility.
    Screen hidden(QString{});
    hidden.openSettings();
    QVERIFY(!find<QLabel>(hidden, u"settings-login-id-value"_s)
                 ->isVisibleTo(find(hidden, u"settings-dialog"_s)));
}

void tst_SupportDialogs::confirmation_data()
{
    // A row gives the settings button to press, the answer in the confirmation, the callbacks
    // expected to run, and whether the settings are on top afterwards. Cancelling must leave calls
    // empty and the settings open.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("settingsRemain");
    QTest::newRow("logout, cancelled")
        << u"settings-logout-button"_s << u"settings-logout-cancel"_s << QStringList() << true;
    QTest::newRow("logout, confirmed")
        << u"settings-logout-button"_s << u"settings-logout-confirm"_s << QStringList{u"logout"_s}
        << false;
    QTest::newRow("character select, confirmed")
        << u"settings-character-select-button"_s << u"settings-character-select-confirm"_s
        << QStringList{u"character select"_s} << false;
}

void tst_SupportDialogs::confirmation()
{
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(QStringList, calls);
    QFETCH(bool, settingsRemain);
    Screen f;
    f.openSettings();
    QVERIFY(press(f, button));
    f.flushFrame();
    // Only the ending is compared, because the logout and the character select rows open different
    // confirmations.
    QVERIFY(topKey(f).endsWith(u"-confirm-dialog"_s));
    QVERIFY(press(f, answer));
    // Gives the closing dialogs time to leave before the top is read. In the confirmed logout row,
    // calls must hold "logout" and not "logout with settings", so the settings route has to be
    // gone when the callback runs.
    f.advance(400);
    QCOMPARE(f.calls, calls);
    QCOMPARE(topKey(f) == u"settings-dialog"_s, settingsRemain);
}

void tst_SupportDialogs::readingAnnouncementsClearsTheBadges()
{
    Screen f;
    // The announcements are fed before the settings open, so both badges are expected to be
    // showing from the start.
    f.feedAnnouncements(kAnnouncements);
    f.flushFrame();
    f.openSettings();
    // The badge's dot carries the key; its badge is the dot's parent.
    QWidget *dot = find(f, u"settings-announcement-unread-badge"_s);
    QWidget *menuDot = find(f, u"settings-menu-unread-badge"_s);
    QVERIFY(dot && menuDot);
    // Asked relative to its parent, the dot reports its own hidden state, whatever the settings
    // dialog or the page around it is doing.
    QVERIFY(dot->isVisibleTo(dot->parentWidget()));
    QVERIFY(menuDot->isVisibleTo(menuDot->parentWidget()));

    // Opening the list (the location refresh fails at once here) marks every one read, the
    // one without an id included, and both badges go without reopening the settings.
    QVERIFY(press(f, u"settings-announcement-button"_s));
    // The list appears only after the location refresh has ended, so the test waits for the dialog
    // instead of advancing the clock by a fixed amount.
    QVERIFY(waitUntil([&] { return topKey(f) == u"announcement-list-dialog"_s; }));
    f.flushFrame();
    // The same pointers as before are used. The badges must therefore change in place, since the
    // settings under the list are not built again.
    QVERIFY(!dot->isVisibleTo(dot->parentWidget()));
    QVERIFY(!menuDot->isVisibleTo(menuDot->parentWidget()));
    QVERIFY(find(f, u"announcement-a-1"_s));

    // The detail stands over the list and returns to it.
    QVERIFY(find<ListCard>(f, u"announcement-a-1"_s));
    find<ListCard>(f, u"announcement-a-1"_s)->listTile()->tap();
    f.flushFrame();
    QCOMPARE(topKey(f), u"announcement-detail-dialog-a-1"_s);
    QVERIFY(press(f, u"announcement-detail-close"_s));
    // The closing detail needs time to leave; after that the list must be on top again, not the
    // settings beneath it.
    f.advance(400);
    QCOMPARE(topKey(f), u"announcement-list-dialog"_s);
}

void tst_SupportDialogs::passwordChange()
{
    Screen f;
    showPasswordChangeDialog(f.dialogs());
    f.flushFrame();
    // The spaces around the current password are there to show that it is sent untrimmed.
    typeInto(f, u"settings-password-change-current"_s, u" old "_s);
    typeInto(f, u"settings-password-change-new"_s, u"abcdefg"_s);
    typeInto(f, u"settings-password-change-confirm"_s, u"abcdefg"_s);
    // The new password has seven characters, one short of the minimum. The press itself succeeds
    // because the button is enabled, but the check stops the request, so sent stays empty and the
    // message appears at the field.
    QVERIFY(press(f, u"settings-password-change-submit"_s));
    QVERIFY(f.sent.isEmpty());
    QCOMPARE(find<SupportTextField>(f, u"settings-password-change-new"_s)->errorText(),
             u"新しいパスワードは8文字以上、UTF-8で72バイト以下にしてください"_s);

    typeInto(f, u"settings-password-change-new"_s, u"abcdefgh"_s);
    typeInto(f, u"settings-password-change-confirm"_s, u"abcdefgh"_s);
    QVERIFY(press(f, u"settings-password-change-submit"_s));
    // Sent as typed; both buttons wait for the answer.
    QCOMPARE(f.sent, (QStringList{u" old "_s, u"abcdefgh"_s}));
    // With both buttons disabled, the request can be neither repeated nor abandoned from here
    // until passwordAnswer is called.
    QVERIFY(!find<QAbstractButton>(f, u"settings-password-change-submit"_s)->isEnabled());
    QVERIFY(!find<QAbstractButton>(f, u"settings-password-change-cancel"_s)->isEnabled());

    // A refusal stays in the dialog with the input.
    f.passwordAnswer(GameApiError{GameApiError::Kind::Api, u"現在のパスワードが違います"_s});
    QVERIFY(find<QAbstractButton>(f, u"settings-password-change-submit"_s)->isEnabled());
    QCOMPARE(f.navigator.findChild<FormErrorLine *>()->text(), u"現在のパスワードが違います"_s);
    // The new password is kept after the refusal, so the next press can send it again without any
    // typing.
    QCOMPARE(find<SupportTextField>(f, u"settings-password-change-new"_s)->text(), u"abcdefgh"_s);

    QVERIFY(press(f, u"settings-password-change-submit"_s));
    // An empty value means success for a callback without a result. The dialog then closes and the
    // toast appears on the page.
    f.passwordAnswer({});
    f.advance(400);
    QCOMPARE(topKey(f), u"home-page"_s);
    QCOMPARE(toastText(f), u"パスワードを変更しました"_s);
}

void tst_SupportDialogs::emailAddressChangeInTwoSteps()
{
    Screen f;
    showEmailAddressChangeDialog(f.dialogs());
    f.flushFrame();
    typeInto(f, u"settings-email-address-change-email"_s, u"  new@example.jp "_s);
    QVERIFY(press(f, u"settings-email-address-change-submit"_s));
    // Unlike a password, the address is trimmed before it is sent.
    QCOMPARE(f.sent, QStringList{u"new@example.jp"_s});
    // The answer to the first step carries the id v-1. Its arrival swaps the first dialog for the
    // verification dialog, which has to send that id back with the code.
    f.addressAnswer(EmailAddressChangeRequest{u"v-1"_s, u"new@example.jp"_s});
    f.advance(400);
    QCOMPARE(topKey(f), u"settings-email-address-change-verification-dialog"_s);

    // Letters never enter the code field.
    auto *code = find<SupportTextField>(f, u"settings-email-address-change-code"_s);
    code->setFocus();
    // The keys go to the inner editor one at a time, so filtering is tested as typing. Of 12a34b5
    // the digits 12345 remain, one too few, and the submit is refused without a request.
    QTest::keyClicks(code->editor(), u"12a34b5"_s);
    QCOMPARE(code->text(), u"12345"_s);
    QVERIFY(press(f, u"settings-email-address-change-verification-submit"_s));
    QCOMPARE(code->errorText(), u"確認コードを6桁で入力してください"_s);

    // The 6 completes the code and the 7 is dropped, because the field is already full at six
    // digits.
    QTest::keyClicks(code->editor(), u"67"_s);
    QCOMPARE(code->text(), u"123456"_s);
    QVERIFY(press(f, u"settings-email-address-change-verification-submit"_s));
    // mid(1) skips the address recorded by the first step and leaves the id and the code of the
    // second.
    QCOMPARE(f.sent.mid(1), (QStringList{u"v-1"_s, u"123456"_s}));
    f.codeAnswer(GameApiError{GameApiError::Kind::Api, u"確認コードが違います"_s});
    QCOMPARE(topKey(f), u"settings-email-address-change-verification-dialog"_s);
    // The refused code is still in the field and the button is enabled again, so the same code can
    // be submitted without retyping it.
    QVERIFY(press(f, u"settings-email-address-change-verification-submit"_s));
    f.codeAnswer(u"new@example.jp"_s);
    f.advance(400);
    QCOMPARE(topKey(f), u"home-page"_s);
    QCOMPARE(toastText(f), u"メールアドレスを変更しました"_s);
}

void tst_SupportDialogs::newReportForm()
{
    // The plain fixture is enough here: the form gets its time and its send callback directly and
    // needs no page behind it.
    GameScreenFixture f;
    QList<NewReportDialog::Report> sent;
    std::function<void(bool)> answer;
    // A fixed local time makes the prefilled text predictable. Its 42 seconds do not appear,
    // because the field goes down to the minute only.
    const QDateTime now(QDate(2025, 3, 7), QTime(9, 5, 42), Qt::LocalTime);
    auto *form = new NewReportDialog(
        now, [&](const NewReportDialog::Report &report, std::function<void(bool)> done) {
            sent << report;
            answer = std::move(done);
        });
    showGameDialog(f.navigator, form);
    QCOMPARE(form->incidentAt()->text(), u"2025-03-07 09:05"_s);

    // An ideographic space followed by an ordinary one counts as blank. The offender was left
    // untouched and gets its message in the same submit, so the check does not stop at the first
    // bad field.
    form->location()->setText(u"\u3000 "_s);
    form->submit();
    QCOMPARE(form->location()->errorText(), u"入力してください"_s);
    QCOMPARE(form->offender()->errorText(), u"入力してください"_s);
    QVERIFY(sent.isEmpty());

    // Slashes are not an accepted date separator, so this submit fails on the time alone. The
    // location's earlier message must be gone once the field is filled.
    form->incidentAt()->setText(u"2025/03/07 09:05"_s);
    form->location()->setText(u" 港 "_s);
    form->offender()->setText(u"ユウ"_s);
    form->violation()->setText(u"暴言"_s);
    form->method()->setText(u" チャットで "_s);
    form->submit();
    QCOMPARE(form->incidentAt()->errorText(), u"発生日時を入力してください"_s);
    QCOMPARE(form->location()->errorText(), QString());
    QVERIFY(sent.isEmpty());

    form->incidentAt()->setText(u"2025-03-07"_s);
    form->submit();
    form->submit();  // a second press while the first runs does nothing
    // One entry after two submits: until answer is called, the form counts as submitting and
    // ignores the second.
    QCOMPARE(sent.size(), 1);
    // A date without a time is read as local midnight.
    QCOMPARE(sent.first().incidentAt, QDateTime(QDate(2025, 3, 7), QTime(0, 0), Qt::LocalTime));
    QCOMPARE(sent.first().location, u"港"_s);
    QCOMPARE(sent.first().method, u"チャットで"_s);
    answer(false);
    QVERIFY(!form->isSubmitting());
    // Trimming applies to the report that is sent and not to the field, so after a failure the
    // text is still there as typed.
    QCOMPARE(form->location()->text(), u" 港 "_s);

    // The short fields keep at most 200 user-perceived characters: a letter with a combining
    // mark counts once.
    form->offender()->setText(QString(201, u'a'));
    // The 201st letter is cut off; the text is shortened, not refused.
    QCOMPARE(form->offender()->text(), QString(200, u'a'));
    const QString accented = u"e\u0301"_s;
    form->offender()->setText(accented.repeated(200));
    // The 200 pairs are 400 code units, yet nothing is cut. A limit on QString's length would have
    // left only 100 accented letters.
    QCOMPARE(form->offender()->text(), accented.repeated(200));
}

void tst_SupportDialogs::newInquiryFormAndReply()
{
    GameScreenFixture f;
    QStringList sent;
    std::function<void(bool)> answer;
    auto *form =
        new NewContactInquiryDialog([&](const QString &category, const QString &subject,
                                        const QString &body, std::function<void(bool)> done) {
            sent << category << subject << body;
            answer = std::move(done);
        });
    showGameDialog(f.navigator, form);
    // A new form starts with a category chosen, so a player who leaves the box alone sends "bug".
    // The value sent and the label shown are separate texts.
    QCOMPARE(form->category(), u"bug"_s);
    QCOMPARE(form->categoryBox()->currentText(), u"不具合"_s);
    form->subject()->setText(u"   "_s);
    form->body()->setText(u"本文"_s);
    form->submit();
    QCOMPARE(form->subject()->errorText(), u"入力してください"_s);
    QVERIFY(sent.isEmpty());
    // Index 2 is the entry whose value is "request". The body typed before the refused submit is
    // still in place and goes out with this one.
    form->categoryBox()->setCurrentIndex(2);
    form->subject()->setText(u" 件名 "_s);
    form->submit();
    QCOMPARE(sent, (QStringList{u"request"_s, u"件名"_s, u"本文"_s}));

    // The reply form: blank text sends nothing; a failure keeps the text.
    QStringList replies;
    std::function<void(bool)> replied;
    auto *reply = new ReplyDialog(u"contact-inquiry"_s, [&](const QString &text, auto done) {
        replies << text;
        replied = std::move(done);
    });
    showGameDialog(f.navigator, reply);
    // A line break between spaces is blank too, so the reply is dropped before the callback is
    // reached.
    reply->field()->setText(u" \n "_s);
    reply->submit();
    QVERIFY(replies.isEmpty());
    reply->field()->setText(u" ありがとう "_s);
    reply->submit();
    reply->submit();
    // A single trimmed reply: the second submit came while the first was waiting and was ignored.
    QCOMPARE(replies, QStringList{u"ありがとう"_s});
    replied(false);
    QVERIFY(!reply->isSubmitting());
    QCOMPARE(reply->field()->text(), u" ありがとう "_s);
}

void tst_SupportDialogs::inquiryDetailRefreshesOnTheClock()
{
    GameScreenFixture f;
    ContactInquiryModel inquiry;
    inquiry.id = u"q-1"_s;
    inquiry.subject = u"件名"_s;
    // The inquiry starts open for replies and without messages. Both facts matter below, where a
    // new status and a first message make the copy count as changed.
    auto *dialog = new ThreadDetailDialog(contactInquiryTexts(), contactInquiryDetail(inquiry), {});
    showGameDialog(f.navigator, dialog);
    int fetches = 0;
    std::function<void(const std::optional<ContactInquiryModel> &)> answer;
    // The callback only stores done, so a fetch stays in flight until the test calls answer. That
    // makes it possible to let a tick fall in the middle of one.
    auto *detail = new ContactInquiryDetail(dialog, inquiry, f.ticker, [&](auto done) {
        ++fetches;
        answer = std::move(done);
    });
    QVERIFY(find(f, u"contact-inquiry-reply-button"_s));

    // The period is 5000. At 4990 nothing has been fetched; the next 20 bring the clock to 5010,
    // just past the first tick.
    f.advance(4990);
    QCOMPARE(fetches, 0);
    f.advance(20);
    QCOMPARE(fetches, 1);
    // A tick that finds the fetch still running is dropped.
    f.advance(5000);
    QCOMPARE(fetches, 1);

    // An unchanged copy (same status, update time and count, an edited text) is not drawn.
    ContactInquiryModel edited = inquiry;
    // The subject is not among the compared values. The copy is dropped whole, so inquiry() still
    // holds the old subject afterwards.
    edited.subject = u"書き換え"_s;
    const int builds = dialog->buildCount();
    answer(edited);
    QCOMPARE(dialog->buildCount(), builds);
    QCOMPARE(detail->inquiry().subject, u"件名"_s);
    // A failure leaves it as it was.
    f.advance(5000);
    // Two fetches after three ticks: the tick that was dropped is not made up for later.
    QCOMPARE(fetches, 2);
    // An empty optional reports a failed fetch. It frees the refresh to run again on the next
    // tick, as the third fetch below shows.
    answer(std::nullopt);
    QCOMPARE(dialog->buildCount(), builds);

    // An answer from the operator that closes it is drawn: the reply button goes.
    ContactInquiryModel answered = inquiry;
    answered.status = u"closed"_s;
    answered.messages.append(ContactInquiryMessageModel{});
    answered.messages.last().id = u"m-1"_s;
    answered.messages.last().authorType = u"admin"_s;
    f.advance(5000);
    QCOMPARE(fetches, 3);
    answer(answered);
    // Replaced widgets may wait for deferred deletion, and findChild would still find them.
    // Delivering those events first makes the search for the reply button reliable.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The status and the message changed together but cause a single rebuild.
    QCOMPARE(dialog->buildCount(), builds + 1);
    QVERIFY(find(f, u"contact-inquiry-message-m-1"_s));
    QCOMPARE(find(f, u"contact-inquiry-reply-button"_s), nullptr);

    // The refresh ends with the detail.
    removeGameDialogRoute(dialog);
    // Carries out any deferred deletion the removed route has asked for before the clock moves on.
    // The third fetch was answered, so nothing would hold back a refresh that was still alive: the
    // two periods that follow would raise the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f.advance(10000);
    QCOMPARE(fetches, 3);
}

void tst_SupportDialogs::inquiryListReloadsQuietly()
{
    // The fed session has no account: the first load says so, the reloads say nothing.
    Screen f;
    showContactInquiriesDialog(f.dialogs());
    QVERIFY(waitUntil([&] { return topKey(f) == u"contact-inquiry-list-dialog"_s; }));
    // The list still opens, with its empty text, although the load failed.
    QCOMPARE(f.client().lastError(), u"お問い合わせはログイン後に利用できます"_s);
    QVERIFY(find(f, u"contact-inquiry-list-empty"_s)
                ->isVisibleTo(find(f, u"contact-inquiry-list-dialog"_s)));
    // The counter is read after the first load has reported its error, so any increase from here
    // on would come from a reload.
    const qint64 messages = f.client().messageCounter();
    // Three periods of 5000 pass. The events are processed after each one, so that an answer
    // waiting in the event loop could still raise its message before the counter is compared.
    for (int tick = 0; tick < 3; ++tick) {
        f.advance(5000);
        QCoreApplication::processEvents();
    }
    QCOMPARE(f.client().messageCounter(), messages);
}

void tst_SupportDialogs::startupNotice()
{
    // Not connected yet: no check; the first notification with a connection and a location
    // with unread announcements shows the notice once, after the frame.
    Screen f;
    f.feedAnnouncements(kAnnouncements);
    f.flushFrame();
    // The flag has to stay false without a connection. If it were set here, the check would be
    // used up and the notice could not appear on connecting.
    QVERIFY(!f.state().memory().startupAnnouncementChecked);
    f.feedConnected();
    // The flag is set while the connection is being fed, before any frame; the toast itself comes
    // only after the frame and the short wait.
    QVERIFY(f.state().memory().startupAnnouncementChecked);
    f.flushFrame();
    f.advance(200);
    QCOMPARE(toastText(f), kStartupAnnouncementNotice);

    // While travelling the notice is held for the end of the travel.
    Screen travelling;
    travelling.feedAnnouncements(kAnnouncements);
    travelling.state().setLocationTravelling(true);
    // Travelling is switched on before connecting, because the choice between showing and holding
    // the notice is made when the check runs.
    travelling.feedConnected();
    QCOMPARE(travelling.state().deferredMessage(), kStartupAnnouncementNotice);

    // Nothing unread at that moment: no notice, even when announcements come later.
    Screen quiet;
    // Connecting with nothing unread uses up the one check. The announcements fed afterwards are
    // unread as well, but they no longer trigger the notice.
    quiet.feedConnected();
    quiet.flushFrame();
    quiet.feedAnnouncements(kAnnouncements);
    quiet.advance(200);
    QVERIFY(toastText(quiet) != kStartupAnnouncementNotice);
}

void tst_SupportDialogs::supportRefreshRunsOneAtATime()
{
    Screen f;
    refreshMessageNotifications(f.dialogs());
    QVERIFY(!f.state().memory().supportRefreshRunning);  // not connected: nothing
    f.feedConnected();                                   // the connection runs the refresh
    QVERIFY(f.state().memory().supportRefreshRunning);
    // The counter is read while the refresh is running, so a message raised by its failure would
    // be counted.
    const qint64 messages = f.client().messageCounter();
    // This second call finds the flag set and must not start another refresh. The flag then has to
    // clear even though the requests fail, or no later refresh could run.
    refreshMessageNotifications(f.dialogs());
    QVERIFY(waitUntil([&] { return !f.state().memory().supportRefreshRunning; }));
    // Quiet: the failures (no account here) show nothing.
    QCOMPARE(f.client().messageCounter(), messages);
}

// QTEST_MAIN creates the QApplication that these widgets need.
QTEST_MAIN(tst_SupportDialogs)
#include "tst_support_dialogs.moc"
