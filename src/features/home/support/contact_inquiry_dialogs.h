#pragma once

// The player's contact inquiries: the list (reloaded every 5 s while open), the new inquiry
// form, the detail with its thread (fetched again every 5 s while shown, redrawn only when its
// status, update time or number of messages changed) and the reply form.

#include "features/game/data/support_models.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/support/support_controls.h"
#include "toolkit/ticker.h"

#include <functional>
#include <optional>

class QComboBox;

namespace home {

class DialogContext;

namespace support {

QList<ThreadRow> contactInquiryRows(const QList<ContactInquiryModel> &inquiries);
ThreadDetail contactInquiryDetail(const ContactInquiryModel &inquiry);
const ThreadTexts &contactInquiryTexts();
// Whether a fresh copy of an inquiry may show something else: its status, update time or
// number of messages changed.
bool contactInquiryChanged(const ContactInquiryModel &shown, const ContactInquiryModel &fresh);

class NewContactInquiryDialog final : public FramedDialog
{
    Q_OBJECT

public:
    // (category, trimmed subject, trimmed body, answer whether it was created)
    using Submit = std::function<void(const QString &, const QString &, const QString &,
                                      std::function<void(bool)>)>;

    explicit NewContactInquiryDialog(Submit submit, QWidget *parent = nullptr);

    QString category() const { return m_category; }
    QComboBox *categoryBox() const { return m_categoryBox; }
    SupportTextField *subject() const { return m_subject; }
    SupportTextField *body() const { return m_body; }
    bool isSubmitting() const { return m_submitting; }
    void submit();

private:
    void syncButton();

    Submit m_submit;
    QString m_category = QStringLiteral("bug");
    QComboBox *m_categoryBox;
    SupportTextField *m_subject;
    SupportTextField *m_body;
    RichImageButton *m_send;
    bool m_submitting = false;
};

// An inquiry's detail that fetches it again every 5 s on the screen's ticker while shown.
class ContactInquiryDetail final : public QObject
{
    Q_OBJECT

public:
    // Answers a fresh inquiry, or none.
    using Refresh =
        std::function<void(std::function<void(const std::optional<ContactInquiryModel> &)>)>;

    ContactInquiryDetail(ThreadDetailDialog *dialog, ContactInquiryModel inquiry,
                         toolkit::Ticker &ticker, Refresh refresh);

    const ContactInquiryModel &inquiry() const { return m_inquiry; }
    // Shows a fresh copy (a reply's answer).
    void replace(const ContactInquiryModel &inquiry);
    bool isRefreshRunning() const { return m_running; }

private:
    void schedule();
    void tick();

    QPointer<ThreadDetailDialog> m_dialog;
    ContactInquiryModel m_inquiry;
    Refresh m_refresh;
    toolkit::OneShotTimer m_timer;
    bool m_running = false;
};

void showContactInquiriesDialog(DialogContext &context);
void showNewContactInquiryDialog(DialogContext &context);
void showContactInquiryDetailDialog(DialogContext &context, const QString &inquiryId);

}  // namespace support
}  // namespace home
