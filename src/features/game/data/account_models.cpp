/*
 * Builds the account records from server answers and makes changed copies of a session. The three
 * pending verification records share one reader, as they keep the same two fields. The with...
 * methods leave the session they are called on unchanged, so a caller has to store the returned
 * copy for the change to take effect. The selected character is held apart from the list, and
 * these methods update the two together.
 */
#include "features/game/data/account_models.h"

namespace {

// The keys that every pending verification step has.
template <typename R>
R readVerification(const Json &object)
{
    R r;
    r.verificationId = reader::requiredText(object, "verification_id");
    r.email = reader::requiredText(object, "email");
    // Called for its check alone; the records have no field for the time.
    reader::requiredTime(object, "expires_at");
    return r;
}

}  // namespace

AccountSession AccountSession::fromJson(const Json &object)
{
    AccountSession s;
    const QList<CharacterModel> characters = reader::list<CharacterModel>(object, "characters");
    s.character = reader::nested<CharacterModel>(object, "character");
    s.sessionId = reader::requiredText(object, "session_id");
    s.playerId = reader::requiredText(object, "player_id");
    s.displayName = reader::requiredText(object, "display_name");
    s.token = reader::requiredText(object, "token");
    s.expiresAt = reader::requiredTime(object, "expires_at");
    s.accountId = reader::optionalText(object, "account_id");
    s.loginId = reader::optionalText(object, "login_id");
    s.email = reader::optionalText(object, "email");
    if (!characters.isEmpty())
        s.characters = characters;
    else if (s.character)
        s.characters = {*s.character};
    return s;
}

AccountSession AccountSession::withCharacter(const CharacterModel &character) const
{
    AccountSession copy = *this;
    bool replaced = false;
    // The loop does not stop at the first match, so duplicates of one id all receive the new
    // values.
    for (CharacterModel &listed : copy.characters) {
        if (listed.id == character.id) {
            listed = character;
            replaced = true;
        }
    }
    if (!replaced)
        copy.characters.append(character);
    copy.character = character;
    copy.playerId = character.playerId;
    copy.displayName = character.name;
    return copy;
}

AccountSession AccountSession::withCharacters(const QList<CharacterModel> &characters) const
{
    AccountSession copy = *this;
    copy.characters = characters;
    // Without a selection there is nothing to look up again: the new list is taken and no
    // character becomes selected.
    if (!character)
        return copy;
    // Cleared before the search, so that a character missing from the list does not stay selected.
    // The search compares with this session's own character, which the reset of the copy does not
    // affect.
    copy.character.reset();
    for (const CharacterModel &listed : characters) {
        // The first match wins. With "c2" selected and a list of "c1" and "c3", the copy has no
        // character but still has the player id and name of "c2".
        if (listed.id == character->id) {
            copy.character = listed;
            copy.playerId = listed.playerId;
            copy.displayName = listed.name;
            break;
        }
    }
    return copy;
}

AccountSession AccountSession::withEmail(const QString &email) const
{
    AccountSession copy = *this;
    copy.email = email;
    return copy;
}

EmailVerificationRequest EmailVerificationRequest::fromJson(const Json &object)
{
    auto r = readVerification<EmailVerificationRequest>(object);
    reader::optionalText(object, "login_id");
    return r;
}

PasswordResetRequest PasswordResetRequest::fromJson(const Json &object)
{
    return readVerification<PasswordResetRequest>(object);
}

EmailAddressChangeRequest EmailAddressChangeRequest::fromJson(const Json &object)
{
    return readVerification<EmailAddressChangeRequest>(object);
}
