/*
 * Builds the gallery's support screens: settings, licences, account changes, reports, contact
 * inquiries and announcements. The builders start from townScreen(), which feeds the game state
 * and opens the game page, and then put one dialog over it. Some dialogs are opened through their
 * show function and fetched with topContent(); others are constructed here with callbacks that do
 * nothing and handed to openDialog(). Reports and inquiries begin as sample models, which are
 * converted to rows or details for two thread dialogs that both kinds share. Sample dates are
 * fixed, so they do not move with the day of the run.
 */
#include "features/home/kit/dialog_context.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/support/account_change_dialogs.h"
#include "features/home/support/announcement_dialogs.h"
#include "features/home/support/contact_inquiry_dialogs.h"
#include "features/home/support/report_dialogs.h"
#include "features/home/support/settings_dialog.h"
#include "features/home/support/support_controls.h"
#include "gallery/gallery.h"
#include "support/game_screen_fixture.h"

#include <QTimeZone>

using namespace Qt::StringLiterals;
using namespace home;
using namespace home::support;

namespace gallery {

namespace {

// The long text must stay first: the detail screen takes the first announcement, while the list
// screen shows both.
const Json kAnnouncements = Json::array(
    {{{"id", "a-1"},
      {"title", "メンテナンスのお知らせ"},
      {"body",
       "12月20日 3:00〜5:00 にサーバーのメンテナンスを行います。メンテナンス中はログイン"
       "できません。ご不便をおかけしますが、ご理解とご協力をお願いいたします。"}},
     {{"id", "a-2"},
      {"title", "年末イベント開催"},
      {"body", "サンデの町で年末イベントを開催します。"}}});

// The game screen in the town, with the announcements and the account callbacks.
GameScreenFixture &townScreen(Fixture &f, const Json &announcements = kAnnouncements,
                              const QString &loginId = u"mina_2025"_s)
{
    GameScreenFixture &game = f.game();
    game.fed.client.setAppBackgrounded(true);
    // The location goes in before its announcements, and both before the page opens. The
    // announcement builders later read them back from the client's location.
    game.feedLocation();
    game.feedAnnouncements(announcements);
    game.feedCharacter();
    HomePageParams params;
    params.loginId = loginId;
    // Accepts a password change but never calls the callback, so a change that got this far would
    // stay unanswered.
    params.changePassword = [](const QString &, const QString &, ApiCallback<void>) {};
    game.open(params);
    return game;
}

// A fixed moment in December 2025, in UTC: at(16, 12, 30) is 16 December, 12:30. Only the day of
// the month and the time can be chosen.
QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2025, 12, day), QTime(hour, minute), QTimeZone::utc());
}

// The status and the answer are independent, so the caller picks a pairing that makes sense. The
// report holds the player's message and, if answered, an admin reply after it.
ReportModel sampleReport(const QString &status, bool answered)
{
    ReportModel report;
    report.id = u"r-1024"_s;
    report.status = status;
    report.incidentAt = at(16, 12, 30);
    report.location = u"サンデの町 広場"_s;
    report.offender = u"ユウ"_s;
    report.violation = u"チャットでの暴言"_s;
    report.method = u"ロケーションチャットで何度も他のプレイヤーを侮辱する発言をしていました。"_s;
    ReportMessageModel mine;
    mine.id = u"m-1"_s;
    mine.authorName = u"ミナ"_s;
    mine.text = u"スクリーンショットもあります。"_s;
    // Ten minutes after the incident at 12:30; the admin reply follows on the 17th at 09:05.
    // Messages are appended in the order of their times.
    mine.createdAt = at(16, 12, 40);
    report.messages << mine;
    if (answered) {
        ReportMessageModel admin;
        admin.id = u"m-2"_s;
        admin.authorType = u"admin"_s;
        admin.text = u"ご報告ありがとうございます。内容を確認し、対応いたしました。"_s;
        admin.createdAt = at(17, 9, 5);
        report.messages << admin;
    }
    return report;
}

// The player's own text is the body of the inquiry, so the message list holds just the reply from
// support.
ContactInquiryModel sampleInquiry()
{
    ContactInquiryModel inquiry;
    inquiry.id = u"q-77"_s;
    inquiry.status = u"in_progress"_s;
    inquiry.category = u"bug"_s;
    inquiry.subject = u"クエストが進まない"_s;
    inquiry.body = u"薬草を10個集めたのに、ギルドで報告できません。"_s;
    inquiry.createdAt = at(15, 20, 0);
    ContactInquiryMessageModel admin;
    admin.id = u"n-1"_s;
    admin.authorType = u"admin"_s;
    admin.authorName = u"サポート担当"_s;
    admin.text = u"お問い合わせありがとうございます。調査中ですので、しばらくお待ちください。"_s;
    admin.createdAt = at(16, 10, 0);
    inquiry.messages << admin;
    return inquiry;
}

// The login id is passed on to the page parameters; an empty one gives the variant of a player
// without a login id.
QWidget *settings(Fixture &f, const QString &loginId)
{
    GameScreenFixture &game = townScreen(f, kAnnouncements, loginId);
    showSettings(game.dialogs());
    return game.topContent();
}

QWidget *passwordWithErrors(Fixture &f)
{
    GameScreenFixture &game = townScreen(f);
    showPasswordChangeDialog(game.dialogs());
    // Relies on the password form being the top dialog right after it is shown; with something
    // else on top the cast gives null and the next line fails.
    auto *form = qobject_cast<AccountFormDialog *>(game.topContent());
    // Field 0 stays empty, field 1 gets five characters and field 2 a different text, so the
    // submit has several things to refuse at once.
    form->field(1)->setText(u"short"_s);
    form->field(2)->setText(u"other"_s);
    form->submit();
    return form;
}

QWidget *emailAddress(Fixture &f)
{
    GameScreenFixture &game = townScreen(f);
    showEmailAddressChangeDialog(game.dialogs());
    return game.topContent();
}

QWidget *verificationCode(Fixture &f)
{
    townScreen(f);
    // Built directly, with empty callbacks, because this step normally follows a sent address and
    // no address is submitted here.
    auto *form = new AccountFormDialog(
        {.heading = u"メールアドレス変更"_s,
         .key = u"settings-email-address-change-verification-dialog"_s,
         .intro = u"mina@example.jp に送信した6桁の確認コードを入力してください"_s,
         .fields = {{.label = u"確認コード（6桁）"_s,
                     .key = u"settings-email-address-change-code"_s}},
         .submitLabel = u"メールアドレス変更"_s,
         .submitKey = u"settings-email-address-change-verification-submit"_s,
         .cancelKey = u"settings-email-address-change-verification-cancel"_s},
        {}, {});
    // Five digits where the intro asks for six. The refusal is set by hand rather than by
    // submitting, and before the dialog opens, so the error is there from the start.
    form->field(0)->setText(u"12345"_s);
    form->submission().refuse(u"確認コードが正しくありません"_s);
    return f.openDialog(form);
}

// Shared by reports and inquiries, which differ just in the texts and rows passed in. An empty row
// list gives the empty variant. Choosing a row or starting a new thread does nothing here.
QWidget *threadList(Fixture &f, const ThreadTexts &texts, const QList<ThreadRow> &rows)
{
    townScreen(f);
    auto *list = new ThreadListDialog(
        texts, [](const QString &) {}, [] {});
    list->setRows(rows);
    return f.openDialog(list);
}

QWidget *threadDetail(Fixture &f, const ThreadTexts &texts, const ThreadDetail &detail)
{
    townScreen(f);
    return f.openDialog(new ThreadDetailDialog(texts, detail, [] {}));
}

QWidget *newReport(Fixture &f)
{
    townScreen(f);
    // The moment is 21:15 UTC shown in the machine's time zone, so the visible value depends on
    // where the gallery runs: at UTC+9 it is 06:15 on the 18th.
    auto *form = new NewReportDialog(at(17, 21, 15).toLocalTime(), [](auto &&, auto &&) {});
    form->location()->setText(u"サンデの町"_s);
    // Submitted with just the location filled in, so that the form marks the fields still missing.
    form->submit();
    return f.openDialog(form);
}

QWidget *newInquiry(Fixture &f)
{
    townScreen(f);
    auto *form = new NewContactInquiryDialog([](auto &&...) {});
    form->subject()->setText(u"ログインできない"_s);
    return f.openDialog(form);
}

QWidget *reply(Fixture &f)
{
    townScreen(f);
    auto *form = new ReplyDialog(u"report"_s, [](auto &&, auto &&) {});
    form->field()->setText(u"追加の情報です。同じプレイヤーが今日も同じ発言をしていました。"_s);
    return f.openDialog(form);
}

QWidget *announcements(Fixture &f, bool empty)
{
    GameScreenFixture &game = townScreen(f, empty ? Json::array() : kAnnouncements);
    const std::optional<LocationModel> &location = game.client().location();
    // The client's location is dereferenced only on the filled branch; the empty variant passes
    // its own empty list.
    return f.openDialog(new AnnouncementListDialog(
        empty ? QList<AnnouncementModel>() : location->announcements, {}));
}

QWidget *announcementDetail(Fixture &f)
{
    GameScreenFixture &game = townScreen(f);
    return f.openDialog(
        new AnnouncementDetailDialog(game.client().location()->announcements.first()));
}

}  // namespace

// Builders that need nothing but the fixture are passed as plain functions; the ones with further
// arguments are wrapped in a lambda that fixes them.
void registerSupportScreens(Gallery &gallery)
{
    gallery.add(u"settings-dialog"_s, u"unread-announcements"_s,
                [](Fixture &f) { return settings(f, u"mina_2025"_s); });
    gallery.add(u"settings-dialog"_s, u"no-login-id"_s,
                [](Fixture &f) { return settings(f, QString()); });
    gallery.add(u"licenses-dialog"_s, u"fonts"_s, [](Fixture &f) {
        GameScreenFixture &game = townScreen(f);
        showLicensesDialog(game.dialogs());
        return game.topContent();
    });
    gallery.add(u"settings-password-change-dialog"_s, u"refused"_s, passwordWithErrors);
    gallery.add(u"settings-email-address-change-dialog"_s, u"empty"_s, emailAddress);
    gallery.add(u"settings-email-address-change-verification-dialog"_s, u"wrong-code"_s,
                verificationCode);
    gallery.add(u"report-list-dialog"_s, u"two-reports"_s, [](Fixture &f) {
        ReportModel open = sampleReport(u"open"_s, false);
        // sampleReport() gives each report the same id, so the second row needs its own, along
        // with another offender and violation to tell the rows apart.
        open.id = u"r-1031"_s;
        open.offender = u"ケン"_s;
        open.violation = u"アイテムの詐取"_s;
        return threadList(f, reportTexts(), reportRows({open, sampleReport(u"closed"_s, true)}));
    });
    gallery.add(u"report-list-dialog"_s, u"empty"_s,
                [](Fixture &f) { return threadList(f, reportTexts(), {}); });
    gallery.add(u"report-new-dialog"_s, u"missing-fields"_s, newReport);
    gallery.add(u"report-detail-dialog"_s, u"answered"_s, [](Fixture &f) {
        return threadDetail(f, reportTexts(), reportDetail(sampleReport(u"in_progress"_s, true)));
    });
    gallery.add(u"report-detail-dialog"_s, u"closed-no-replies"_s, [](Fixture &f) {
        ReportModel report = sampleReport(u"closed"_s, false);
        // Even an unanswered sample report contains the player's message, so it is removed to get
        // a thread without replies.
        report.messages.clear();
        return threadDetail(f, reportTexts(), reportDetail(report));
    });
    gallery.add(u"report-reply-dialog"_s, u"typed"_s, reply);
    gallery.add(u"contact-inquiry-list-dialog"_s, u"one-inquiry"_s, [](Fixture &f) {
        return threadList(f, contactInquiryTexts(), contactInquiryRows({sampleInquiry()}));
    });
    gallery.add(u"contact-inquiry-new-dialog"_s, u"typed"_s, newInquiry);
    gallery.add(u"contact-inquiry-detail-dialog"_s, u"in-progress"_s, [](Fixture &f) {
        return threadDetail(f, contactInquiryTexts(), contactInquiryDetail(sampleInquiry()));
    });
    gallery.add(u"announcement-list-dialog"_s, u"two"_s,
                [](Fixture &f) { return announcements(f, false); });
    gallery.add(u"announcement-list-dialog"_s, u"empty"_s,
                [](Fixture &f) { return announcements(f, true); });
    gallery.add(u"announcement-detail-dialog"_s, u"maintenance"_s, announcementDetail);
}

}  // namespace gallery
