#pragma once

// Records of the account operations of the REST client.

#include "features/game/data/json_read.h"

#include <QString>

// A registration waiting for the code that was mailed to `email`.
struct EmailVerificationRequest
{
    QString verificationId;
    QString email;

    // Also checks `expires_at` (a time) and `login_id` (a text when present); neither is kept.
    static EmailVerificationRequest fromJson(const Json &object);
};

// A password reset waiting for the code that was mailed to `email`.
struct PasswordResetRequest
{
    QString verificationId;
    QString email;

    // Also checks `expires_at` (a time), which is not kept.
    static PasswordResetRequest fromJson(const Json &object);
};

// An e-mail address change waiting for the code that was mailed to the new address `email`.
struct EmailAddressChangeRequest
{
    QString verificationId;
    QString email;

    // Also checks `expires_at` (a time), which is not kept.
    static EmailAddressChangeRequest fromJson(const Json &object);
};
