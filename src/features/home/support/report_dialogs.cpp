/*
 * Opens and runs the dialogs in which a player lists, files, reads and answers reports. The
 * openers ask the context's client for data and build the dialog in its answer, once a QPointer
 * shows that the screen still exists and is shown. Plain functions turn report models into the
 * rows and details of the shared thread dialogs. The new report form checks its fields, hands a
 * filled Report to its submit function and stays locked until that answers. A reply's answer
 * carries the fresh report, which is drawn into the detail that is still open behind the reply
 * form.
 */
#include "features/home/support/report_dialogs.h"

#include "core/text/text_utils.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/session_binding.h"
#include "features/home/support/support_rules.h"
#include "features/home/support/support_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home::support {

namespace {

namespace s = theme::home::support;

const QString kSeparator = u" · "_s;

// Works for any message type with an id, author name, author type, creation time and text. Exactly
// "admin" as author type passes true to the name function; other values pass false. The order of
// the messages is kept.
template <typename Message>
QList<ThreadMessageRow> messageRows(const QList<Message> &messages)
{
    QList<ThreadMessageRow> rows;
    for (const Message &message : messages) {
        rows.append({message.id,
                     supportReplyAuthorName(message.authorName, message.authorType == u"admin")
                         + kSeparator + reportDateLabel(message.createdAt),
                     message.text});
    }
    return rows;
}

}  // namespace

const ThreadTexts &reportTexts()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The values are positional and must follow the field order of ThreadTexts.
    static const ThreadTexts texts{u"report"_s, u"通報"_s, u"過去の通報はありません。"_s,
                                   u"新規通報"_s};
    return texts;
}

QList<ThreadRow> reportRows(const QList<ReportModel> &reports)
{
    QList<ThreadRow> rows;
    for (const ReportModel &report : reports) {
        // The id comes along because the detail opener takes a report id. The first text reads
        // "incident date · place" and the second "offender · violation", so the date shown is that
        // of the incident, not of the filing.
        rows.append({report.id, reportDateLabel(report.incidentAt) + kSeparator + report.location,
                     report.offender + kSeparator + report.violation, report.status});
    }
    return rows;
}

ThreadDetail reportDetail(const ReportModel &report)
{
    // The status summary stands as a label with an empty value. The two long texts, what was
    // violated and how, come last with their flag set.
    return {report.id,
            report.status,
            {{statusSummary(report.status), {}},
             {u"発生日時："_s, reportDateLabel(report.incidentAt)},
             {u"場所："_s, report.location},
             {u"対象者："_s, report.offender},
             {u"何を違反したか"_s, report.violation, true},
             {u"どのように違反したか"_s, report.method, true}},
            messageRows(report.messages)};
}

// ---- NewReportDialog ---------------------------------------------------------------------------

NewReportDialog::NewReportDialog(const QDateTime &now, Submit submit, QWidget *parent)
    : FramedDialog(
        new DialogHeading(u"新規通報"_s, s::kChatAsset.toString()),
        namedWidget(u"report-new-content"_s), {},
        {.maxWidth = s::kWideDialogMaxWidth, .maxHeightFactor = 1.0, .key = u"report-new-dialog"_s},
        parent),
      m_submit(std::move(submit)),
      m_incidentAt(
          new SupportTextField({.label = u"いつ（発生日時）"_s, .key = u"report-incident-at"_s})),
      m_location(new SupportTextField(
          {.label = u"どこで"_s, .key = u"report-location"_s, .maxLength = s::kShortTextMax})),
      m_violation(new SupportTextField({.label = u"何を違反したか"_s,
                                        .key = u"report-violation"_s,
                                        .lines = 5,
                                        .maxLength = s::kLongTextMax})),
      m_offender(new SupportTextField(
          {.label = u"誰が"_s, .key = u"report-offender"_s, .maxLength = s::kShortTextMax})),
      m_method(new SupportTextField({.label = u"どのように違反したか"_s,
                                     .key = u"report-method"_s,
                                     .lines = 7,
                                     .maxLength = s::kLongTextMax})),
      m_send(new RichImageButton(s::kChatAsset.toString(), u"通報を送信"_s, {}, u"report-submit"_s))
{
    // The field is filled with the same label format that the lists show, and submit() reads it
    // back with readIncidentTime(). The two must agree on the format, or an untouched form could
    // not be sent.
    m_incidentAt->setText(reportDateLabel(now));
    // The widget was made inside the base class call and is found again by its object name, which
    // must equal the one passed there.
    auto *content = findChild<QWidget *>(u"report-new-content"_s);
    content->setMinimumWidth(s::kDetailWidth);
    // Two columns of equal stretch share the width. The stretch at the end of each keeps its
    // fields at the top, as the columns differ in height: 5 text lines on the left against 7 on
    // the right.
    auto *columns = new QHBoxLayout(content);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(s::kDetailCardGap);
    auto *left = new QVBoxLayout;
    left->setSpacing(s::kFieldGap);
    left->addWidget(m_incidentAt);
    left->addWidget(m_location);
    left->addWidget(m_violation);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->setSpacing(s::kFieldGap);
    right->addWidget(m_offender);
    right->addWidget(m_method);
    right->addStretch(1);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    setDialogActions({m_send, new DialogImageButton(
                                  theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                                  [this] { removeGameDialogRoute(this); }, u"report-new-close"_s)});
    syncButton();
}

void NewReportDialog::syncButton()
{
    // An empty action keeps the button from sending a second time while an answer is awaited. It
    // has to be set anew whenever m_submitting changes.
    m_send->setOnPressed(m_submitting ? ImageButtonBase::Action() : [this] { submit(); });
}

void NewReportDialog::submit()
{
    bool ok = true;
    // The loop does not stop at the first error, so all empty fields are marked in one go and the
    // valid ones lose the mark of an earlier attempt.
    for (SupportTextField *field : {m_incidentAt, m_location, m_offender, m_violation, m_method}) {
        const std::optional<QString> error = requiredTextError(field->text());
        field->setErrorText(error);
        ok = ok && !error;
    }
    const std::optional<QDateTime> incidentAt = readIncidentTime(m_incidentAt->text());
    // An empty time keeps the error set in the loop. This message is for a text that passes that
    // check but cannot be read as a time. Since ok stays true in that case, the test below looks
    // at incidentAt too.
    if (!requiredTextError(m_incidentAt->text()) && !incidentAt) {
        m_incidentAt->setErrorText(u"発生日時を入力してください"_s);
    }
    if (!ok || m_submitting || !incidentAt || !m_submit) {
        return;
    }
    m_submitting = true;
    syncButton();
    const QPointer<NewReportDialog> self(this);
    // The values are positional in the order of Report: time, location, offender, violation,
    // method. The texts are trimmed on the way out, and the fields keep what was typed.
    m_submit({*incidentAt, text::trim(m_location->text()), text::trim(m_offender->text()),
              text::trim(m_violation->text()), text::trim(m_method->text())},
             [self](bool created) {
                 if (!self) {
                     return;
                 }
                 // A created report closes the form. After a failure the form keeps its texts and
                 // the button works again.
                 if (created) {
                     removeGameDialogRoute(self);
                     return;
                 }
                 self->m_submitting = false;
                 self->syncButton();
             });
}

// ---- Openers -----------------------------------------------------------------------------------

void showReportsDialog(DialogContext &context)
{
    const QPointer<DialogContext> screen(&context);
    context.client().loadReports(false, [screen] {
        if (!screen || !screen->isShown()) {
            return;
        }
        // The rows are read from the client through a function, so the list can build them again
        // when the session's reports change. This opener starts no reload timer of its own.
        showThreadListDialog(*screen, reportTexts(), showReportDetailDialog, showNewReportDialog,
                             [](const GameClient &client) { return reportRows(client.reports()); });
    });
}

void showNewReportDialog(DialogContext &context)
{
    const QPointer<DialogContext> screen(&context);
    // The time is taken when the form opens, not when it is sent, so a form left open for ten
    // minutes still proposes the earlier time.
    auto *dialog = new NewReportDialog(
        QDateTime::currentDateTime(),
        [screen](const NewReportDialog::Report &report, std::function<void(bool)> done) {
            // The form stays locked until it is answered, so a lost screen counts as a failure
            // instead of being passed over.
            if (!screen) {
                return done(false);
            }
            // The client takes the method before the offender and the violation, unlike the order
            // in Report. All are strings, so a swapped pair would compile and file the report with
            // mixed-up texts.
            screen->client().createReport(
                report.incidentAt, report.location, report.method, report.offender,
                report.violation, screen,
                [done](const std::optional<ReportModel> &created) { done(created.has_value()); });
        });
    context.showDialog(dialog);
}

void showReportDetailDialog(DialogContext &context, const QString &reportId)
{
    const QPointer<DialogContext> screen(&context);
    context.client().fetchReport(
        reportId, &context, [screen](const std::optional<ReportModel> &report) {
            if (!screen || !screen->isShown() || !report) {
                return;
            }
            screen->client().markReportMessagesRead(*report);
            // Checked once more after the marking call, so the detail is not built for a screen
            // that is no longer shown.
            if (!screen->isShown()) {
                return;
            }
            // The reply function is passed to the constructor of the very dialog it has to update.
            // It therefore captures an empty shared holder, filled right after construction, whose
            // QPointer turns null if the detail is deleted before a reply is answered.
            auto detailRef = std::make_shared<QPointer<ThreadDetailDialog>>();
            const QString id = report->id;
            auto *detail = new ThreadDetailDialog(
                reportTexts(), reportDetail(*report), [screen, detailRef, id] {
                    if (!screen || !screen->isShown()) {
                        return;
                    }
                    auto *reply = new ReplyDialog(
                        reportTexts().keyPrefix,
                        [screen, detailRef, id](const QString &text,
                                                std::function<void(bool)> done) {
                            if (!screen) {
                                return done(false);
                            }
                            screen->client().replyReport(
                                id, text, screen,
                                [detailRef, done](const std::optional<ReportModel> &fresh) {
                                    // The reply form learns the outcome first. The detail is
                                    // redrawn when a fresh report came back and the dialog still
                                    // exists; a failed reply leaves it unchanged.
                                    done(fresh.has_value());
                                    if (fresh && *detailRef) {
                                        (*detailRef)->setDetail(reportDetail(*fresh));
                                    }
                                });
                        });
                    screen->showDialog(reply);
                });
            *detailRef = detail;
            screen->showDialog(detail);
        });
}

}  // namespace home::support
