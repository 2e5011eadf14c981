/*
 * Opens and runs the dialogs in which a player lists, writes, reads and answers contact inquiries.
 * The openers load through the context's client and build their dialog in the answer, after
 * checking through a QPointer that the screen is still there. Plain functions turn inquiry models
 * into the rows and details that the shared thread dialogs draw. Two self-renewing timers on the
 * screen's ticker keep the data fresh: one reloads the list, the other fetches the open inquiry
 * and redraws it on a difference. Each timer object is a child of its dialog and is deleted with
 * it, so answers that come later find a null QPointer.
 */
#include "features/home/support/contact_inquiry_dialogs.h"

#include "core/text/text_utils.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/session_binding.h"
#include "features/home/support/support_rules.h"
#include "features/home/support/support_theme.h"
#include "toolkit/text_label.h"

#include <QComboBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home::support {

namespace {

namespace s = theme::home::support;

const QString kSeparator = u" · "_s;

// Reloads the session's inquiries quietly every 5 s while the list lives; a tick that finds
// the previous reload still running, or the screen gone, is dropped.
class ListReloader final : public QObject
{
public:
    // The list is the QObject parent, so it deletes the reloader and the opener need not keep the
    // pointer. The first reload comes one full period after opening, since the opener has just
    // loaded the inquiries.
    ListReloader(QWidget *list, DialogContext &context)
        : QObject(list), m_screen(&context), m_timer(context.ticker())
    {
        schedule();
    }

private:
    // A start fires once, so each firing arms the next one. This happens after tick() even when
    // tick() dropped its reload; otherwise a single skipped reload would end the refreshing for
    // good.
    void schedule()
    {
        m_timer.start(s::kInquiryRefreshMs, this, [this] {
            tick();
            schedule();
        });
    }
    void tick()
    {
        // The QPointer is null once the context is destroyed. A screen that is merely hidden skips
        // this tick, and the reloads resume when it is shown again.
        if (!m_screen || !m_screen->isShown() || m_running) {
            return;
        }
        m_running = true;
        // The answer may arrive after the list was closed and this object deleted. Writing the
        // flag through a plain this would then touch freed memory.
        const QPointer<ListReloader> self(this);
        m_screen->client().loadContactInquiries(true, [self] {
            if (self) {
                self->m_running = false;
            }
        });
    }

    QPointer<DialogContext> m_screen;
    toolkit::OneShotTimer m_timer;
    // True from the start of a reload to its answer. With the 5 s period, a reload begun at 5 s
    // and answered at 17 s drops the ticks at 10 s and 15 s, and the tick at 20 s starts the next
    // one.
    bool m_running = false;
};

}  // namespace

const ThreadTexts &contactInquiryTexts()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The values are positional and must follow the field order of ThreadTexts.
    static const ThreadTexts texts{u"contact-inquiry"_s, u"お問い合わせ"_s,
                                   u"お問い合わせはありません。"_s, u"新規お問い合わせ"_s};
    return texts;
}

QList<ThreadRow> contactInquiryRows(const QList<ContactInquiryModel> &inquiries)
{
    QList<ThreadRow> rows;
    for (const ContactInquiryModel &inquiry : inquiries) {
        // The id travels with the row because the detail opener takes an inquiry id, not a model.
        // The second text joins category and date, as in "category · date". Rows keep the order of
        // the given list.
        rows.append({inquiry.id, inquiry.subject,
                     inquiryCategoryLabel(inquiry.category) + kSeparator
                         + reportDateLabel(inquiry.createdAt),
                     inquiry.status});
    }
    return rows;
}

ThreadDetail contactInquiryDetail(const ContactInquiryModel &inquiry)
{
    QList<ThreadMessageRow> messages;
    for (const ContactInquiryMessageModel &message : inquiry.messages) {
        // The author type decides how the name is written: exactly "admin" passes true, and any
        // other value passes false, so an unknown type is treated as not being an admin.
        messages.append({message.id,
                         supportReplyAuthorName(message.authorName, message.authorType == u"admin")
                             + kSeparator + reportDateLabel(message.createdAt),
                         message.text});
    }
    // The first entry carries the status summary as its label and has an empty value. The order of
    // the entries here is their order in the detail, and the two texts typed by the player come
    // last with their flag set.
    return {inquiry.id,
            inquiry.status,
            {{statusSummary(inquiry.status), {}},
             {u"種別："_s, inquiryCategoryLabel(inquiry.category)},
             {u"送信日時："_s, reportDateLabel(inquiry.createdAt)},
             {u"件名"_s, inquiry.subject, true},
             {u"本文"_s, inquiry.body, true}},
            messages};
}

bool contactInquiryChanged(const ContactInquiryModel &shown, const ContactInquiryModel &fresh)
{
    // The messages are compared by count, not by text, so going from 3 to 4 messages counts as a
    // change, while a copy with equal status, update time and count is treated as the same one.
    return shown.status != fresh.status || shown.updatedAt != fresh.updatedAt
           || shown.messages.size() != fresh.messages.size();
}

// ---- NewContactInquiryDialog -------------------------------------------------------------------

NewContactInquiryDialog::NewContactInquiryDialog(Submit submit, QWidget *parent)
    : FramedDialog(new DialogHeading(u"新規お問い合わせ"_s, s::kChatAsset.toString()),
                   namedWidget(u"contact-inquiry-new-content"_s), {},
                   {.width = s::kInquiryFormWidth,
                    .maxWidth = s::kWideDialogMaxWidth,
                    .maxHeightFactor = 1.0,
                    .scroll = true,
                    .key = u"contact-inquiry-new-dialog"_s},
                   parent),
      m_submit(std::move(submit)),
      m_categoryBox(new QComboBox),
      m_subject(new SupportTextField({.label = u"件名"_s,
                                      .key = u"contact-inquiry-subject"_s,
                                      .maxLength = s::kShortTextMax})),
      m_body(new SupportTextField({.label = u"本文"_s,
                                   .key = u"contact-inquiry-body"_s,
                                   .lines = 6,
                                   .maxLength = s::kMessageTextMax})),
      m_send(new RichImageButton(s::kChatAsset.toString(), u"お問い合わせを送信"_s, {},
                                 u"contact-inquiry-submit"_s))
{
    // The content widget was created inside the base class call, so no pointer to it is at hand
    // and it is found by object name. The name must stay equal to the one passed above, or the
    // lookup gives null and the column has no widget to lay out.
    auto *content = findChild<QWidget *>(u"contact-inquiry-new-content"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(s::kFieldGap);
    auto *categoryLabel = bodyText(u"種別"_s, theme::home::support::kFieldLabelSize);
    column->addWidget(categoryLabel);
    m_categoryBox->setObjectName(u"contact-inquiry-category"_s);
    m_categoryBox->setAccessibleName(u"種別"_s);
    m_categoryBox->setFont(
        toolkit::scaledFont(this, QFont(theme::textFamily()), s::kFieldTextSize));
    for (const InquiryCategory &category : inquiryCategories()) {
        m_categoryBox->addItem(category.label, category.value);
    }
    // Connected after the items are added, because the first item added to an empty box changes
    // its index. That change goes unheard, so m_category keeps its initial "bug" until the player
    // picks another entry; the first entry of inquiryCategories() has to match it.
    connect(m_categoryBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_category = m_categoryBox->itemData(index).toString(); });
    column->addWidget(m_categoryBox);
    column->addWidget(m_subject);
    column->addWidget(m_body);
    setDialogActions(
        {m_send, new DialogImageButton(
                     theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                     [this] { removeGameDialogRoute(this); }, u"contact-inquiry-new-close"_s)});
    syncButton();
}

// Must follow each change of m_submitting, as the button does not watch the flag. An empty action
// leaves the button nothing to run while an answer is awaited.
void NewContactInquiryDialog::syncButton()
{
    m_send->setOnPressed(m_submitting ? ImageButtonBase::Action() : [this] { submit(); });
}

void NewContactInquiryDialog::submit()
{
    // Both texts are checked before anything returns, so two empty fields show their errors
    // together. A valid field gets an empty optional, which replaces the error of an earlier
    // attempt.
    const std::optional<QString> subjectError = requiredTextError(m_subject->text());
    const std::optional<QString> bodyError = requiredTextError(m_body->text());
    m_subject->setErrorText(subjectError);
    m_body->setErrorText(bodyError);
    // The flag is tested here as well as in syncButton(), because submit() is public and can be
    // called without the button.
    if (subjectError || bodyError || m_submitting || !m_submit) {
        return;
    }
    m_submitting = true;
    syncButton();
    const QPointer<NewContactInquiryDialog> self(this);
    m_submit(m_category, text::trim(m_subject->text()), text::trim(m_body->text()),
             [self](bool created) {
                 if (!self) {
                     return;
                 }
                 // A created inquiry closes the form. On a failure the form stays open with its
                 // texts, and the button gets its action back for another try.
                 if (created) {
                     removeGameDialogRoute(self);
                     return;
                 }
                 self->m_submitting = false;
                 self->syncButton();
             });
}

// ---- ContactInquiryDetail ----------------------------------------------------------------------

ContactInquiryDetail::ContactInquiryDetail(ThreadDetailDialog *dialog, ContactInquiryModel inquiry,
                                           toolkit::Ticker &ticker, Refresh refresh)
    : QObject(dialog),
      m_dialog(dialog),
      m_inquiry(std::move(inquiry)),
      m_refresh(std::move(refresh)),
      m_timer(ticker)
{
    schedule();
}

void ContactInquiryDetail::schedule()
{
    m_timer.start(s::kInquiryRefreshMs, this, [this] {
        tick();
        schedule();
    });
}

void ContactInquiryDetail::tick()
{
    // Without a refresh function the timer keeps running but fetches nothing. A fetch still under
    // way drops this tick, so two answers of this loop cannot overtake each other.
    if (m_running || !m_refresh) {
        return;
    }
    m_running = true;
    const QPointer<ContactInquiryDetail> self(this);
    m_refresh([self](const std::optional<ContactInquiryModel> &fresh) {
        if (!self) {
            return;
        }
        // Cleared before the checks below, so a failed or unchanged fetch does not block the next
        // tick.
        self->m_running = false;
        if (!self->m_dialog || !fresh || !contactInquiryChanged(self->m_inquiry, *fresh)) {
            return;
        }
        self->replace(*fresh);
    });
}

void ContactInquiryDetail::replace(const ContactInquiryModel &inquiry)
{
    // The copy is stored before drawing because tick() compares the next answer with m_inquiry. If
    // it kept the old one, the same change would be found again and redrawn at each fetch.
    m_inquiry = inquiry;
    if (m_dialog) {
        m_dialog->setDetail(contactInquiryDetail(m_inquiry));
    }
}

// ---- Openers -----------------------------------------------------------------------------------

void showContactInquiriesDialog(DialogContext &context)
{
    const QPointer<DialogContext> screen(&context);
    context.client().loadContactInquiries(false, [screen] {
        if (!screen || !screen->isShown()) {
            return;
        }
        // The list receives a function that reads the client's current inquiries instead of
        // finished rows, so the rows can be built again after a reload.
        auto *dialog = showThreadListDialog(
            *screen, contactInquiryTexts(), showContactInquiryDetailDialog,
            showNewContactInquiryDialog,
            [](const GameClient &client) { return contactInquiryRows(client.contactInquiries()); });
        // The reloads end with the list.
        new ListReloader(dialog, *screen);
    });
}

void showNewContactInquiryDialog(DialogContext &context)
{
    const QPointer<DialogContext> screen(&context);
    auto *dialog =
        new NewContactInquiryDialog([screen](const QString &category, const QString &subject,
                                             const QString &body, std::function<void(bool)> done) {
            // Answers false instead of returning silently: the form waits for this call to leave
            // its submitting state.
            if (!screen) {
                return done(false);
            }
            screen->client().createContactInquiry(
                category, subject, body, screen,
                [done](const std::optional<ContactInquiryModel> &created) {
                    done(created.has_value());
                });
        });
    context.showDialog(dialog);
}

void showContactInquiryDetailDialog(DialogContext &context, const QString &inquiryId)
{
    const QPointer<DialogContext> screen(&context);
    context.client().fetchContactInquiry(
        inquiryId, false, &context, [screen](const std::optional<ContactInquiryModel> &inquiry) {
            if (!screen || !screen->isShown() || !inquiry) {
                return;
            }
            screen->client().markContactInquiryMessagesRead(*inquiry);
            // Tested again after the marking call, so no dialog is built for a screen that stopped
            // being shown in the course of it.
            if (!screen->isShown()) {
                return;
            }
            // Copied because the inquiry belongs to this answer, while the reply and refresh
            // functions below run long after it.
            const QString id = inquiry->id;
            // The reply function is an argument of the dialog, and ContactInquiryDetail needs that
            // dialog, so the detail cannot exist yet. The shared holder is captured empty and
            // filled below; its QPointer turns null when the detail is deleted.
            auto detailRef = std::make_shared<QPointer<ContactInquiryDetail>>();
            auto *dialog = new ThreadDetailDialog(
                contactInquiryTexts(), contactInquiryDetail(*inquiry), [screen, detailRef, id] {
                    if (!screen || !screen->isShown()) {
                        return;
                    }
                    screen->showDialog(new ReplyDialog(
                        contactInquiryTexts().keyPrefix,
                        [screen, detailRef, id](const QString &text,
                                                std::function<void(bool)> done) {
                            if (!screen) {
                                return done(false);
                            }
                            screen->client().replyContactInquiry(
                                id, text, screen,
                                [detailRef, done](const std::optional<ContactInquiryModel> &fresh) {
                                    // The reply form hears the outcome first. A fresh inquiry then
                                    // updates the open detail at once, without waiting for the
                                    // next timed fetch; an empty answer leaves the thread as it
                                    // was.
                                    done(fresh.has_value());
                                    if (fresh && *detailRef) {
                                        (*detailRef)->replace(*fresh);
                                    }
                                });
                        }));
                });
            *detailRef = new ContactInquiryDetail(
                dialog, *inquiry, screen->ticker(),
                [screen, id](std::function<void(const std::optional<ContactInquiryModel> &)> done) {
                    // An answer is needed even without a screen, since tick() clears its running
                    // flag in this callback and nowhere else.
                    if (!screen) {
                        return done(std::nullopt);
                    }
                    screen->client().fetchContactInquiry(id, true, screen, std::move(done));
                });
            screen->showDialog(dialog);
        });
}

}  // namespace home::support
