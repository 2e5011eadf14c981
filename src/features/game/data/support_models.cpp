/*
 * Reads misconduct reports and contact inquiries together with their message threads. Both message
 * types go through one private reader, which fills their common base and is told which key points
 * back to the thread. Keys without a member are still read, so that a value of the wrong type
 * fails the record even though nothing is kept of it.
 */
#include "features/game/data/support_models.h"

namespace {

// `threadKey` names the validated key that points back to the thread ("report_id" or
// "inquiry_id").
SupportMessageFields readMessage(const Json &object, const char *threadKey)
{
    SupportMessageFields message;
    message.id = reader::text(object, "id");
    // A message without "author_type" keeps the initialiser "player", so it never passes for an
    // administrator's.
    message.authorType = reader::text(object, "author_type", message.authorType);
    message.authorName = reader::text(object, "author_name");
    message.text = reader::text(object, "text");
    message.createdAt = reader::timeOrEpoch(object, "created_at");
    // Validated only.
    reader::optionalText(object, threadKey);
    reader::optionalText(object, "author_id");
    return message;
}

// The reporter keys of reports and inquiries are validated only.
void validateReporter(const Json &object)
{
    reader::optionalText(object, "reporter_player_id");
    reader::optionalText(object, "reporter_display_name");
}

}  // namespace

ReportMessageModel ReportMessageModel::fromJson(const Json &object)
{
    // The braces initialise the SupportMessageFields base of the aggregate. A field added to that
    // base is therefore filled for both message types by readMessage alone, while a constructor
    // added to either type would break this form.
    return {readMessage(object, "report_id")};
}

ContactInquiryMessageModel ContactInquiryMessageModel::fromJson(const Json &object)
{
    return {readMessage(object, "inquiry_id")};
}

ReportModel ReportModel::fromJson(const Json &object)
{
    ReportModel report;
    report.messages = reader::list<ReportMessageModel>(object, "messages");
    report.id = reader::text(object, "id");
    report.status = reader::text(object, "status", report.status);
    report.incidentAt = reader::timeOrEpoch(object, "incident_at");
    report.location = reader::text(object, "location");
    report.offender = reader::text(object, "offender");
    report.violation = reader::text(object, "violation");
    report.method = reader::text(object, "method");
    report.lastAdminMessageId = reader::text(object, "last_admin_message_id");
    validateReporter(object);
    // A report keeps only the time of the incident; an inquiry has members for both of these times
    // and stores them.
    reader::timeOrEpoch(object, "created_at");  // validated only
    reader::timeOrEpoch(object, "updated_at");  // validated only
    return report;
}

ContactInquiryModel ContactInquiryModel::fromJson(const Json &object)
{
    ContactInquiryModel inquiry;
    inquiry.messages = reader::list<ContactInquiryMessageModel>(object, "messages");
    inquiry.id = reader::text(object, "id");
    inquiry.status = reader::text(object, "status", inquiry.status);
    // Status and category take their fallbacks from the struct, so an inquiry with neither key
    // reads as "open" and "other".
    inquiry.category = reader::text(object, "category", inquiry.category);
    inquiry.subject = reader::text(object, "subject");
    inquiry.body = reader::text(object, "body");
    inquiry.lastAdminMessageId = reader::text(object, "last_admin_message_id");
    inquiry.createdAt = reader::timeOrEpoch(object, "created_at");
    inquiry.updatedAt = reader::timeOrEpoch(object, "updated_at");
    validateReporter(object);
    return inquiry;
}
