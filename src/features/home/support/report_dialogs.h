#pragma once

// The player's reports: the list (following the session's list), the new report form, the
// detail with its thread and the reply form.

#include "features/game/data/support_models.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/support/support_controls.h"

#include <QDateTime>

#include <functional>

namespace home {

class DialogContext;

namespace support {

// The list's rows and the detail of reports.
QList<ThreadRow> reportRows(const QList<ReportModel> &reports);
ThreadDetail reportDetail(const ReportModel &report);
const ThreadTexts &reportTexts();

// The new report form. `submit` runs with the read incident time and the trimmed texts and
// answers whether the report was created.
class NewReportDialog final : public FramedDialog
{
    Q_OBJECT

public:
    struct Report
    {
        QDateTime incidentAt{};
        QString location{};
        QString offender{};
        QString violation{};
        QString method{};
    };
    using Submit = std::function<void(const Report &, std::function<void(bool)> done)>;

    // `now` fills the incident time.
    NewReportDialog(const QDateTime &now, Submit submit, QWidget *parent = nullptr);

    SupportTextField *incidentAt() const { return m_incidentAt; }
    SupportTextField *location() const { return m_location; }
    SupportTextField *offender() const { return m_offender; }
    SupportTextField *violation() const { return m_violation; }
    SupportTextField *method() const { return m_method; }
    bool isSubmitting() const { return m_submitting; }
    void submit();

private:
    void syncButton();

    Submit m_submit;
    SupportTextField *m_incidentAt;
    SupportTextField *m_location;
    SupportTextField *m_violation;
    SupportTextField *m_offender;
    SupportTextField *m_method;
    RichImageButton *m_send;
    bool m_submitting = false;
};

void showReportsDialog(DialogContext &context);
void showNewReportDialog(DialogContext &context);
void showReportDetailDialog(DialogContext &context, const QString &reportId);

}  // namespace support
}  // namespace home
