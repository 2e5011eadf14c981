#pragma once

// Reports of another player's misconduct and contact inquiries to the operators, each with
// its thread of messages between the player and the administrators. Nothing here is
// required: every key has a default, and only a value of the wrong type fails a record.
// Times that are missing or do not parse read as the epoch.
//
// Values the client tells apart (any other value is kept unchanged): `status` "open",
// "in_progress" and "closed"; `authorType` "admin" and anything else (the player);
// `category` "bug", "account", "request" and "other".

#include "features/game/data/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>

// The fields of a message in either kind of thread.
struct SupportMessageFields
{
    QString id;
    QString authorType = QStringLiteral("player");  // "admin" for an administrator
    QString authorName;
    QString text;
    QDateTime createdAt = reader::epoch();
};

// One message of a report thread.
struct ReportMessageModel : SupportMessageFields
{
    static ReportMessageModel fromJson(const Json &object);
};

// One message of an inquiry thread.
struct ContactInquiryMessageModel : SupportMessageFields
{
    static ContactInquiryMessageModel fromJson(const Json &object);
};

struct ReportModel
{
    QString id;
    QString status = QStringLiteral("open");
    QDateTime incidentAt = reader::epoch();
    QString location;  // where it happened, as the player wrote it
    QString offender;
    QString violation;
    QString method;
    QList<ReportMessageModel> messages;
    // The server's id of the latest administrator message; "" when it names none.
    QString lastAdminMessageId;

    static ReportModel fromJson(const Json &object);
};

struct ContactInquiryModel
{
    QString id;
    QString status = QStringLiteral("open");
    QString category = QStringLiteral("other");
    QString subject;
    QString body;
    QList<ContactInquiryMessageModel> messages;
    QString lastAdminMessageId;
    QDateTime createdAt = reader::epoch();
    QDateTime updatedAt = reader::epoch();

    static ContactInquiryModel fromJson(const Json &object);
};
