/*
 * Turns each server operation into one HTTP request and hands the typed result to the caller's
 * callback. An operation builds a JSON body where it needs one, combines it with an AppConfig
 * address, and gives the request to the transport with a handler from reading() or succeeding().
 * The handler checks the status and, in reading(), decodes the object into the result type. Tokens
 * and ids come in as arguments on each call and are not kept; what the operations share is the one
 * transport that close() shuts.
 */
#include "features/game/application/game_api_client.h"

#include "features/game/application/app_config.h"
#include "features/game/application/game_api_transport.h"

using namespace Qt::StringLiterals;
using namespace gameapi;

GameApiException::GameApiException(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toStdString())
{
}

namespace {

// An empty callback is allowed: the caller does not want the answer.
template <typename T>
ApiCallback<T> orIgnore(ApiCallback<T> done)
{
    if (!done)
        return [](const ApiResult<T> &) {};
    return done;
}

// An answer handler that checks the status, decodes the object and reads it with `read`.
template <typename T, typename Read>
AnswerHandler reading(ApiCallback<T> done, Read read)
{
    done = orIgnore(std::move(done));
    return [done = std::move(done), read = std::move(read)](const ApiResult<Answer> &answer) {
        // Without an answer there is no status or body to look at, so the transport's error is
        // passed on unchanged and nothing else runs.
        if (!answer.ok())
            return done(answer.error());
        // The result is complete before done is called, so an exception thrown by the caller's
        // callback is not taken for a failure to read the answer.
        done(guarded<T>([&] {
            // The status comes first, so the body of a refusal is not decoded as the expected
            // result.
            ensureSuccess(answer.value());
            // `read` is a model's fromJson or a function of the operation. It may throw to reject
            // the object, as readCheckoutSession() does, and so has to run inside guarded().
            return read(decodeObject(answer.value()));
        }));
    };
}

// An answer handler that checks the status only; the body of a success is not read.
AnswerHandler succeeding(ApiCallback<void> done)
{
    done = orIgnore(std::move(done));
    return [done = std::move(done)](const ApiResult<Answer> &answer) {
        if (!answer.ok())
            return done(answer.error());
        done(guarded<void>([&] { ensureSuccess(answer.value()); }));
    };
}

Request post(const QUrl &url, HeaderSet headers, Json body, const QString &token = {})
{
    // The fields are positional: method, address, header set, token, body. The token stays empty
    // for login, registration and password reset, which pass HeaderSet::Json.
    return {Method::Post, url, headers, token, std::move(body)};
}

Request get(const QUrl &url, HeaderSet headers, const QString &token = {})
{
    // std::nullopt means that the request has no body at all, which is not the same as a body
    // holding a null or empty JSON value.
    return {Method::Get, url, headers, token, std::nullopt};
}

// The checkout page of a gold purchase. Only https to a named host without user-info will do:
// the page takes payment details, and the client opens it in the user's browser, where
// "https://pay.example@other.test/" would show one host and open another.
GoldCheckoutSessionModel readCheckoutSession(const Json &object)
{
    const QString address = reader::text(object, "checkout_url");
    const QUrl url(address, QUrl::TolerantMode);
    // The tests look at the parsed URL, not at the text. In the example above host() is other.test
    // and userInfo() is pay.example, so the last test rejects it. "https:/pay" parses as a path
    // without a host and fails the third.
    if (!url.isValid() || !AppConfig::isSecureUri(url) || url.host().isEmpty()
        || !url.userInfo().isEmpty())
        throw GameApiException(u"決済ページのURLが不正です"_s);
    // The value is dropped, so the call matters only for a failure it raises; the model carries
    // just the address.
    reader::numberAsReal(object, "gold_amount");
    return {url};
}

}  // namespace

GameApiClient::GameApiClient(QObject *parent) : GameApiClient(Options{}, parent) {}

GameApiClient::GameApiClient(const QString &clientVersion, QObject *parent)
    : GameApiClient(Options{clientVersion, nullptr, nullptr}, parent)
{
}

// The other constructors end here. A null timers pointer selects TimerSource::system(), while the
// network pointer is passed on as it is, null included.
GameApiClient::GameApiClient(Options options, QObject *parent)
    : QObject(parent),
      m_clientVersion(options.clientVersion),
      m_transport(
          std::make_unique<Transport>(options.clientVersion, options.network,
                                      options.timers ? *options.timers : TimerSource::system()))
{
}

// Destroying the unique_ptr needs the full Transport type, which is known here through
// game_api_transport.h. Defaulted at a place where Transport is only declared, the destructor
// would not compile.
GameApiClient::~GameApiClient() = default;

void GameApiClient::close()
{
    m_transport->close();
}

// --- Account operations ----------------------------------------------------------------------

void GameApiClient::loginAccount(const QString &loginId, const QString &password, QObject *context,
                                 ApiCallback<AccountSession> done)
{
    const Json body = {{"login_id", toJsonText(loginId)}, {"password", toJsonText(password)}};
    m_transport->send(post(AppConfig::accountLoginUri(), HeaderSet::Json, body), context,
                      reading<AccountSession>(std::move(done), &AccountSession::fromJson));
}

void GameApiClient::startAccountRegistration(const QString &email, const QString &loginId,
                                             const QString &password, QObject *context,
                                             ApiCallback<EmailVerificationRequest> done)
{
    // The members are set by key, so their order need not match the parameters. The three
    // parameters are all QString: a caller that swaps them still compiles and sends the values
    // under the wrong keys.
    const Json body = {{"login_id", toJsonText(loginId)},
                       {"email", toJsonText(email)},
                       {"password", toJsonText(password)}};
    m_transport->send(
        post(AppConfig::accountRegisterUri(), HeaderSet::Json, body), context,
        reading<EmailVerificationRequest>(std::move(done), &EmailVerificationRequest::fromJson));
}

void GameApiClient::verifyAccountRegistration(const QString &code, const QString &verificationId,
                                              QObject *context, ApiCallback<AccountSession> done)
{
    // The code is the first parameter and the verification id the second, the reverse of the order
    // in this body. The answer is read as the same AccountSession that a login gives.
    const Json body = {{"verification_id", toJsonText(verificationId)}, {"code", toJsonText(code)}};
    m_transport->send(post(AppConfig::accountRegisterVerifyUri(), HeaderSet::Json, body), context,
                      reading<AccountSession>(std::move(done), &AccountSession::fromJson));
}

void GameApiClient::startPasswordReset(const QString &email, QObject *context,
                                       ApiCallback<PasswordResetRequest> done)
{
    // Both pairs of braces are needed. The outer one makes an object with one member; {"email",
    // value} alone would build a JSON array of two texts.
    const Json body = {{"email", toJsonText(email)}};
    m_transport->send(
        post(AppConfig::passwordResetUri(), HeaderSet::Json, body), context,
        reading<PasswordResetRequest>(std::move(done), &PasswordResetRequest::fromJson));
}

void GameApiClient::completePasswordReset(const QString &code, const QString &newPassword,
                                          const QString &verificationId, QObject *context,
                                          ApiCallback<void> done)
{
    const Json body = {{"verification_id", toJsonText(verificationId)},
                       {"code", toJsonText(code)},
                       {"new_password", toJsonText(newPassword)}};
    // Unlike the end of a registration, a completed reset delivers no session: the body is not
    // read, and the caller learns only of success or failure.
    m_transport->send(post(AppConfig::passwordResetVerifyUri(), HeaderSet::Json, body), context,
                      succeeding(std::move(done)));
}

void GameApiClient::changeAccountPassword(const QString &currentPassword,
                                          const QString &newPassword, const QString &token,
                                          QObject *context, ApiCallback<void> done)
{
    const Json body = {{"current_password", toJsonText(currentPassword)},
                       {"new_password", toJsonText(newPassword)}};
    m_transport->send(post(AppConfig::passwordChangeUri(), HeaderSet::Bearer, body, token), context,
                      succeeding(std::move(done)));
}

void GameApiClient::startEmailAddressChange(const QString &email, const QString &token,
                                            QObject *context,
                                            ApiCallback<EmailAddressChangeRequest> done)
{
    const Json body = {{"email", toJsonText(email)}};
    m_transport->send(
        post(AppConfig::emailAddressChangeUri(), HeaderSet::Bearer, body, token), context,
        reading<EmailAddressChangeRequest>(std::move(done), &EmailAddressChangeRequest::fromJson));
}

void GameApiClient::completeEmailAddressChange(const QString &code, const QString &token,
                                               const QString &verificationId, QObject *context,
                                               ApiCallback<QString> done)
{
    const Json body = {{"verification_id", toJsonText(verificationId)}, {"code", toJsonText(code)}};
    // The method is not given the new address, so the callback receives the one that the server
    // names in "email".
    m_transport->send(
        post(AppConfig::emailAddressChangeVerifyUri(), HeaderSet::Bearer, body, token), context,
        reading<QString>(std::move(done),
                         [](const Json &object) { return reader::requiredText(object, "email"); }));
}

void GameApiClient::deleteAccount(const QString &token, QObject *context, ApiCallback<void> done)
{
    // The last {} leaves the request without a body. The header set belongs to the endpoint and
    // does not follow from the method: this deletion uses HeaderSet::Token, while
    // deleteCharacter() uses HeaderSet::Bearer and has no body either.
    m_transport->send({Method::Delete, AppConfig::accountDeleteUri(), HeaderSet::Token, token, {}},
                      context, succeeding(std::move(done)));
}

// --- Game-data operations --------------------------------------------------------------------

void GameApiClient::fetchCharacterOptions(QObject *context,
                                          ApiCallback<CharacterCreationOptionsModel> done)
{
    m_transport->send(get(AppConfig::characterOptionsUri(), HeaderSet::None), context,
                      reading<CharacterCreationOptionsModel>(
                          std::move(done), &CharacterCreationOptionsModel::fromJson));
}

void GameApiClient::checkCharacterName(const QString &name, const QString &token, QObject *context,
                                       ApiCallback<bool> done)
{
    const Json body = {{"name", toJsonText(name)}};
    m_transport->send(post(AppConfig::characterNameCheckUri(), HeaderSet::Bearer, body, token),
                      context, reading<bool>(std::move(done), [](const Json &object) {
                          // An absent member is turned into an error here, before flag() is asked,
                          // so it cannot pass for an answer about the name. The callback's true
                          // means that the name is forbidden, not that it is free; a caller that
                          // wants "may be used" has to negate it.
                          const Json *forbidden = reader::find(object, "forbidden");
                          if (!forbidden)
                              reader::fail("forbidden", "is missing");
                          return reader::flag(object, "forbidden");
                      }));
}

void GameApiClient::createCharacter(const QString &name, const QString &gender,
                                    const QString &characterImageId, const QString &iconImageId,
                                    const QString &iconBackgroundColor, qint64 strength,
                                    qint64 agility, qint64 intelligence, qint64 dexterity,
                                    const QString &startLocationId, const QString &token,
                                    QObject *context,
                                    ApiCallback<CharacterCreationResultModel> done)
{
    // The four abilities go out as JSON numbers and the rest as text. Neighbouring parameters
    // share a type, so the compiler does not notice swapped abilities or image ids; no range is
    // checked here.
    const Json body = {{"name", toJsonText(name)},
                       {"gender", toJsonText(gender)},
                       {"character_image_id", toJsonText(characterImageId)},
                       {"icon_image_id", toJsonText(iconImageId)},
                       {"icon_background_color", toJsonText(iconBackgroundColor)},
                       {"strength", strength},
                       {"agility", agility},
                       {"intelligence", intelligence},
                       {"dexterity", dexterity},
                       {"start_location_id", toJsonText(startLocationId)}};
    m_transport->send(post(AppConfig::charactersUri(), HeaderSet::Bearer, body, token), context,
                      reading<CharacterCreationResultModel>(
                          std::move(done), &CharacterCreationResultModel::fromJson));
}

void GameApiClient::selectCharacter(const QString &characterId, const QString &token,
                                    QObject *context, ApiCallback<AccountSession> done)
{
    // The path alone names the character, so this POST has no body. An id such as ".." arrives
    // here as an empty QUrl; the method does not test for it and leaves the refusal to send().
    m_transport->send(
        {Method::Post, AppConfig::characterSelectUri(characterId), HeaderSet::Bearer, token, {}},
        context, reading<AccountSession>(std::move(done), &AccountSession::fromJson));
}

void GameApiClient::deleteCharacter(const QString &characterId, const QString &token,
                                    QObject *context, ApiCallback<AccountSession> done)
{
    // A success status is not enough here, as it is in deleteAccount(): the answer must also hold
    // an object that can be read as an AccountSession.
    m_transport->send(
        {Method::Delete, AppConfig::characterDeleteUri(characterId), HeaderSet::Bearer, token, {}},
        context, reading<AccountSession>(std::move(done), &AccountSession::fromJson));
}

void GameApiClient::fetchLocations(QObject *context, ApiCallback<QList<LocationModel>> done)
{
    // Like the character options, the locations are requested without a token, so a caller needs
    // no session for them.
    m_transport->send(get(AppConfig::locationsUri(), HeaderSet::None), context,
                      reading<QList<LocationModel>>(std::move(done), [](const Json &object) {
                          return reader::strictList<LocationModel>(object, "locations");
                      }));
}

// --- Reports ---------------------------------------------------------------------------------

void GameApiClient::fetchReports(const QString &token, QObject *context,
                                 ApiCallback<QList<ReportModel>> done)
{
    m_transport->send(get(AppConfig::reportsUri(), HeaderSet::Token, token), context,
                      reading<QList<ReportModel>>(std::move(done), [](const Json &object) {
                          return reader::list<ReportModel>(object, "reports");
                      }));
}

void GameApiClient::createReport(const QDateTime &incidentAt, const QString &location,
                                 const QString &method, const QString &offender,
                                 const QString &violation, const QString &token, QObject *context,
                                 ApiCallback<ReportModel> done)
{
    // The time is converted to UTC first, so the text ends in "Z" and does not depend on the
    // machine's time zone: 09:30:00.250 at UTC+9 is sent as 00:30:00.250Z. An invalid QDateTime
    // gives an empty text.
    const Json body = {{"incident_at", toJsonText(incidentAt.toUTC().toString(Qt::ISODateWithMs))},
                       {"location", toJsonText(location)},
                       {"offender", toJsonText(offender)},
                       {"violation", toJsonText(violation)},
                       {"method", toJsonText(method)}};
    m_transport->send(post(AppConfig::reportsUri(), HeaderSet::Bearer, body, token), context,
                      reading<ReportModel>(std::move(done), [](const Json &object) {
                          // The report sits in a member of the answer, so the model is read from
                          // that inner object and not from the outer one.
                          return reader::requiredNested<ReportModel>(object, "report");
                      }));
}

void GameApiClient::fetchReport(const QString &reportId, const QString &token, QObject *context,
                                ApiCallback<ReportModel> done)
{
    m_transport->send(get(AppConfig::reportUri(reportId), HeaderSet::Token, token), context,
                      reading<ReportModel>(std::move(done), [](const Json &object) {
                          return reader::requiredNested<ReportModel>(object, "report");
                      }));
}

void GameApiClient::addReportMessage(const QString &reportId, const QString &text,
                                     const QString &token, QObject *context,
                                     ApiCallback<ReportMessageModel> done)
{
    const Json body = {{"text", toJsonText(text)}};
    // The answer is read for the new message alone, not for the report with all its messages. A
    // caller that shows the whole exchange has to add the message itself or fetch the report
    // again.
    m_transport->send(post(AppConfig::reportMessagesUri(reportId), HeaderSet::Bearer, body, token),
                      context, reading<ReportMessageModel>(std::move(done), [](const Json &object) {
                          return reader::requiredNested<ReportMessageModel>(object, "message");
                      }));
}

// --- Contact inquiries -----------------------------------------------------------------------

void GameApiClient::fetchContactInquiries(const QString &token, QObject *context,
                                          ApiCallback<QList<ContactInquiryModel>> done)
{
    m_transport->send(get(AppConfig::contactInquiriesUri(), HeaderSet::Token, token), context,
                      reading<QList<ContactInquiryModel>>(std::move(done), [](const Json &object) {
                          return reader::list<ContactInquiryModel>(object, "inquiries");
                      }));
}

void GameApiClient::createContactInquiry(const QString &category, const QString &subject,
                                         const QString &body, const QString &token,
                                         QObject *context, ApiCallback<ContactInquiryModel> done)
{
    // The local is called `json` because `body` is already the parameter with the inquiry's text.
    // That text becomes one member, also named "body", of the request's body.
    const Json json = {{"category", toJsonText(category)},
                       {"subject", toJsonText(subject)},
                       {"body", toJsonText(body)}};
    m_transport->send(post(AppConfig::contactInquiriesUri(), HeaderSet::Bearer, json, token),
                      context,
                      reading<ContactInquiryModel>(std::move(done), [](const Json &object) {
                          return reader::requiredNested<ContactInquiryModel>(object, "inquiry");
                      }));
}

void GameApiClient::fetchContactInquiry(const QString &inquiryId, const QString &token,
                                        QObject *context, ApiCallback<ContactInquiryModel> done)
{
    m_transport->send(get(AppConfig::contactInquiryUri(inquiryId), HeaderSet::Token, token),
                      context,
                      reading<ContactInquiryModel>(std::move(done), [](const Json &object) {
                          return reader::requiredNested<ContactInquiryModel>(object, "inquiry");
                      }));
}

void GameApiClient::addContactInquiryMessage(const QString &inquiryId, const QString &text,
                                             const QString &token, QObject *context,
                                             ApiCallback<ContactInquiryMessageModel> done)
{
    const Json body = {{"text", toJsonText(text)}};
    // The same pattern as addReportMessage(): the id goes into the path, only the text into the
    // body, and the callback gets the one new message.
    m_transport->send(
        post(AppConfig::contactInquiryMessagesUri(inquiryId), HeaderSet::Bearer, body, token),
        context, reading<ContactInquiryMessageModel>(std::move(done), [](const Json &object) {
            return reader::requiredNested<ContactInquiryMessageModel>(object, "message");
        }));
}

// --- Gold purchase ---------------------------------------------------------------------------

void GameApiClient::createGoldCheckoutSession(qint64 goldAmount, const QString &token,
                                              QObject *context,
                                              ApiCallback<GoldCheckoutSessionModel> done)
{
    // The amount goes out as a whole JSON number. The answer is read by readCheckoutSession() and
    // not by a model's fromJson, so an address reaches the caller only after the https, host and
    // user-info tests.
    const Json body = {{"gold_amount", goldAmount}};
    m_transport->send(post(AppConfig::stripeCheckoutSessionUri(), HeaderSet::Bearer, body, token),
                      context,
                      reading<GoldCheckoutSessionModel>(std::move(done), &readCheckoutSession));
}
