#pragma once

// Records of the account operations of the REST client.

#include "features/game/data/character_model.h"
#include "features/game/data/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The logged-in account. Held in memory only: it carries the bearer token and is never
// written to disk.
struct AccountSession
{
    QString sessionId;
    QString playerId;     // of the selected character
    QString displayName;  // of the selected character
    QString token;
    QDateTime expiresAt;  // as the server sent it
    std::optional<QString> accountId;
    std::optional<QString> loginId;
    std::optional<QString> email;
    std::optional<CharacterModel> character;  // the selected character
    QList<CharacterModel> characters;         // every character of the account

    // `characters` is the answer's list when it is not empty, else the selected character
    // alone when there is one.
    static AccountSession fromJson(const Json &object);

    // Replaces every listed character with the same id by `character` in place (appends it
    // when none has its id) and selects it, with its player id and name.
    AccountSession withCharacter(const CharacterModel &character) const;
    // Takes `characters` as the list and selects again the character with the selected id
    // (none when the list lacks it); player id and name follow a found character, else stay.
    AccountSession withCharacters(const QList<CharacterModel> &characters) const;
    AccountSession withEmail(const QString &email) const;
};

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
