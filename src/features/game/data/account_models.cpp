#include "features/game/data/account_models.h"

namespace {

// The keys that every pending verification step has.
template <typename R>
R readVerification(const Json &object)
{
    R r;
    r.verificationId = reader::requiredText(object, "verification_id");
    r.email = reader::requiredText(object, "email");
    reader::requiredTime(object, "expires_at");
    return r;
}

}  // namespace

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
