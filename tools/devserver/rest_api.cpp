// The REST API under /api/v1 of the development server: the demo account, characters,
// locations, reports, inquiries, the gold checkout and the client-version answer. Every
// refusal has the server's error shape {"code", "message"}; nothing here throws.

#include "dev_server.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

using serverkit::HttpRequest;

// The QString is passed on as a UTF-8 std::string, the text type the JSON library stores; an empty
// QString becomes an empty JSON text, not null.
Json text(const QString &value)
{
    return Json(value.toStdString());
}

// UTC with milliseconds, so the text ends in "Z" and a client can order entries made within the
// same second.
QString nowText()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// For a body that `bodyObject` could not turn into a JSON object; wrong fields inside a proper
// object get `invalidInput` instead.
HttpAnswer badRequest()
{
    return HttpAnswer::error(400, u"bad_request"_s, u"リクエストの形式が不正です"_s);
}

// For a body that is a JSON object but lacks a field, has one of the wrong type or holds a value
// that is refused. The default message serves where no more exact reason is given.
HttpAnswer invalidInput(const QString &message = u"入力内容が不正です"_s)
{
    return HttpAnswer::error(422, u"invalid_input"_s, message);
}

HttpAnswer notFound(const QString &message = u"見つかりません"_s)
{
    return HttpAnswer::error(404, u"not_found"_s, message);
}

HttpAnswer methodNotAllowed()
{
    return HttpAnswer::error(405, u"method_not_allowed"_s, u"この操作はできません"_s);
}

// Used when the bearer token leads to no account, and when an email change is confirmed by an
// account other than the one that asked for it.
HttpAnswer unauthorized()
{
    return HttpAnswer::error(401, u"invalid_session"_s, u"ログインが必要です"_s);
}

// The request body as a JSON object; nothing when it is not one.
std::optional<Json> bodyObject(const HttpRequest &request)
{
    // The last argument turns parse exceptions off: malformed or empty text gives a discarded
    // value, which the object test below refuses along with lists and plain numbers.
    Json body = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (!body.is_object())
        return std::nullopt;
    return body;
}

// The texts of `keys` in `body`; nothing when one is missing or not a text.
std::optional<QStringList> texts(const Json &body, std::initializer_list<const char *> keys)
{
    // The values keep the order of `keys`, so callers read them by position: with {"login_id",
    // "password"}, at(0) is the login id and at(1) the password.
    QStringList values;
    for (const char *key : keys) {
        const auto it = body.find(key);
        if (it == body.end() || !it->is_string())
            return std::nullopt;
        // Trimming makes a text of blanks empty, so the callers' isEmpty() tests catch it too.
        // Passwords pass through here both when they are set and when they are checked, so the two
        // stay comparable.
        values.append(QString::fromStdString(it->get<std::string>()).trimmed());
    }
    return values;
}

// The prefix must match exactly, including case and the one space; its 7 characters are cut off.
// Any other header gives an empty token, which then goes through the same account lookup.
QString bearerToken(const HttpRequest &request)
{
    const QByteArray value = request.header("Authorization");
    return value.startsWith("Bearer ") ? QString::fromUtf8(value.mid(7)) : QString();
}

// A missing key and a value that is not a text both give an empty QString, so callers can compare
// the result without testing the type first.
QString textOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

// `threadKey` is the name of the field that points back to the thread ("report_id" or
// "inquiry_id") and `threadId` its value, which lets reports and inquiries share this builder.
Json supportMessage(const QString &threadKey, const QString &threadId, const QString &id,
                    const QString &author, const QString &authorName, const QString &messageText)
{
    Json message = Json::object();
    message["id"] = text(id);
    message[threadKey.toStdString()] = text(threadId);
    message["author_type"] = text(author);
    message["author_name"] = text(authorName);
    message["text"] = text(messageText);
    message["created_at"] = text(nowText());
    return message;
}

}  // namespace

// Routes on the first path segment. Public routes come first, then the names that need a session
// are checked, then the token, so an unknown name gets 404 and a known one without a session gets
// 401. Within a route the usual order is method, body, fields, and only then a change to the
// world, so that a refused request leaves nothing half done.
HttpAnswer DevServer::answerRest(const HttpRequest &request, const QList<QByteArray> &path)
{
    const QByteArray &method = request.method;
    // value() gives an empty segment for an empty path, which matches no route and ends in the 404
    // below.
    const QByteArray first = path.value(0);
    const qsizetype depth = path.size();

    // --- Without a session --------------------------------------------------------------------

    if (first == "client-version" && depth == 1) {
        if (method != "GET")
            return methodNotAllowed();
        // This is a copy, so the fields set below reach the client without changing the world's
        // own data.
        Json answer = m_world.data().value("client_version", Json::object());
        if (!answer.contains("minimum_version"))
            answer["minimum_version"] = "1.0.0";
        // Set on every answer, over anything the world's record holds, so that the addresses point
        // at this server wherever it runs.
        answer["asset_manifest_url"] = text(url().toString() + u"/assets/manifest.json"_s);
        // The doubled braces make an object with the one key "default", not a list of two texts.
        answer["update_urls"] = {{"default", text(url().toString() + u"/update"_s)}};
        return HttpAnswer::json(200, answer);
    }
    if (first == "character-options" && depth == 1) {
        if (method != "GET")
            return methodNotAllowed();
        return HttpAnswer::json(200, m_world.data().value("character_options", Json::object()));
    }
    if (first == "locations" && depth == 1) {
        if (method != "GET")
            return methodNotAllowed();
        return HttpAnswer::json(200, {{"locations", m_world.locations()}});
    }
    if (first == "auth" && depth >= 2) {
        // The rest of the path becomes one text, so auth/password/reset is compared as
        // "password/reset".
        const QByteArray action = path.mid(1).join('/');
        if (action == "account") {
            if (method != "DELETE")
                return methodNotAllowed();
            // The token is still checked although nothing is removed, so a client without a valid
            // session sees the same refusal as elsewhere.
            if (m_world.accountForToken(bearerToken(request)) == nullptr)
                return unauthorized();
            // The demo account stays: deleting it would end the demo for everyone.
            return HttpAnswer::json(200, Json::object());
        }
        // "account" is done by now; the other actions all take a POST with a JSON object, so both
        // are checked once here. An unknown action therefore gets its 404 only after these two
        // checks.
        if (method != "POST")
            return methodNotAllowed();
        const std::optional<Json> body = bodyObject(request);
        if (!body)
            return badRequest();
        if (action == "login") {
            const auto values = texts(*body, {"login_id", "password"});
            if (!values)
                return invalidInput();
            // An unknown login id and a wrong password both end in the one null result and the
            // same message.
            DevAccount *account = m_world.accountByLogin(values->at(0), values->at(1));
            if (account == nullptr)
                return HttpAnswer::error(401, u"invalid_credentials"_s,
                                         u"ログインIDまたはパスワードが正しくありません"_s);
            // Each login opens a new session, and its token goes straight into the answer.
            return HttpAnswer::json(200,
                                    m_world.sessionJson(*account, m_world.openSession(*account)));
        }
        if (action == "register") {
            const auto values = texts(*body, {"login_id", "email", "password"});
            // `!values` has to be tested first: the at() calls are valid only when the optional
            // holds a list.
            if (!values || values->at(0).isEmpty() || values->at(1).isEmpty()
                || values->at(2).isEmpty())
                return invalidInput();
            if (m_world.loginIdTaken(values->at(0)))
                return invalidInput(u"このログインIDはすでに使われています"_s);
            // One counter serves all verification kinds, so their ids never meet in
            // `m_verifications`. With the counter at 4 the id is "verify-4" and the next request
            // gets 5.
            const QString id = u"verify-"_s + QString::number(m_nextVerification++);
            // No account exists yet; the data waits here until the code is confirmed. "kind" must
            // equal the verify action without its "/verify" ending, or the entry will not be found
            // again.
            m_verifications.insert(id, {{"kind", "register"},
                                        {"login_id", text(values->at(0))},
                                        {"email", text(values->at(1))},
                                        {"password", text(values->at(2))}});
            // The client gets the trimmed values back, and an expiry time 1800 seconds (30
            // minutes) from now.
            return HttpAnswer::json(
                200, {{"verification_id", text(id)},
                      {"email", text(values->at(1))},
                      {"login_id", text(values->at(0))},
                      {"expires_at",
                       text(QDateTime::currentDateTimeUtc().addSecs(1800).toString(Qt::ISODate))}});
        }
        // Both actions start from an email, but mean different ones: a reset names the address of
        // an existing account, a change names the new address. Only the change needs a session,
        // since a reset is for someone who cannot log in.
        if (action == "password/reset" || action == "email/change") {
            const auto values = texts(*body, {"email"});
            if (!values || values->at(0).isEmpty())
                return invalidInput();
            DevAccount *account = nullptr;
            if (action == "email/change") {
                account = m_world.accountForToken(bearerToken(request));
                if (account == nullptr)
                    return unauthorized();
            }
            const QString id = u"verify-"_s + QString::number(m_nextVerification++);
            // For a change, "account_id" ties the request to the account that made it, which the
            // verify step compares. For a reset `account` is null and the id stays empty; the
            // answer is the same whether or not an account has that address.
            m_verifications.insert(
                id, {{"kind", action.toStdString()},
                     {"email", text(values->at(0))},
                     {"account_id", text(account ? account->accountId : QString())}});
            return HttpAnswer::json(
                200, {{"verification_id", text(id)},
                      {"email", text(values->at(0))},
                      {"expires_at",
                       text(QDateTime::currentDateTimeUtc().addSecs(1800).toString(Qt::ISODate))}});
        }
        if (action == "register/verify" || action == "password/reset/verify"
            || action == "email/change/verify") {
            const auto values = texts(*body, {"verification_id", "code"});
            if (!values)
                return invalidInput();
            const auto pending = m_verifications.constFind(values->at(0));
            // 7 is the length of "/verify": "password/reset/verify" has 21 characters, and the 14
            // that remain, "password/reset", are the kind stored with the request.
            const QByteArray kind = action.left(action.size() - 7);  // without "/verify"
            // The end test comes first because `*pending` must not be read at the end. The kind
            // test keeps an id issued for one action from being confirmed through another.
            if (pending == m_verifications.cend()
                || textOf(*pending, "kind") != QString::fromLatin1(kind))
                return notFound(u"確認リクエストが見つかりません"_s);
            // A wrong code leaves the entry in place, so the player can try again with the same
            // verification id.
            if (values->at(1) != m_world.verificationCode())
                return invalidInput(u"確認コードが正しくありません"_s);
            // A copy, because remove() below invalidates `pending` while the stored fields are
            // still needed.
            const Json pendingRequest = *pending;
            if (kind == "register") {
                m_verifications.remove(values->at(0));
                // The account comes into being only here, and a session is opened at once, so the
                // player is logged in without a separate login.
                DevAccount &account = m_world.addAccount(textOf(pendingRequest, "login_id"),
                                                         textOf(pendingRequest, "email"),
                                                         textOf(pendingRequest, "password"));
                return HttpAnswer::json(200,
                                        m_world.sessionJson(account, m_world.openSession(account)));
            }
            if (kind == "password/reset") {
                // Read only now because the other two kinds do not carry it. It is checked before
                // the entry is removed, so a missing or empty password does not use up the
                // request.
                const auto password = texts(*body, {"new_password"});
                if (!password || password->at(0).isEmpty())
                    return invalidInput();
                m_verifications.remove(values->at(0));
                // When no account has the address nothing changes, yet the answer is still a plain
                // success.
                if (DevAccount *account = m_world.accountByEmail(textOf(pendingRequest, "email")))
                    account->password = password->at(0);
                return HttpAnswer::json(200, Json::object());
            }
            // The session must belong to the account that asked for the change; a refusal here
            // keeps the request pending for the right one.
            DevAccount *account = m_world.accountForToken(bearerToken(request));
            if (account == nullptr || account->accountId != textOf(pendingRequest, "account_id"))
                return unauthorized();
            m_verifications.remove(values->at(0));
            account->email = textOf(pendingRequest, "email");
            return HttpAnswer::json(200, {{"email", text(account->email)}});
        }
        if (action == "password/change") {
            DevAccount *account = m_world.accountForToken(bearerToken(request));
            if (account == nullptr)
                return unauthorized();
            const auto values = texts(*body, {"current_password", "new_password"});
            if (!values || values->at(1).isEmpty())
                return invalidInput();
            // The current password must match even though the session is valid; the new one has
            // already been found not empty.
            if (values->at(0) != account->password)
                return invalidInput(u"現在のパスワードが正しくありません"_s);
            account->password = values->at(1);
            return HttpAnswer::json(200, Json::object());
        }
        return notFound();
    }

    // --- With a session -------------------------------------------------------------------------

    static const QList<QByteArray> kKnown = {"character-name-check", "characters", "reports",
                                             "contact-inquiries", "payments"};
    // Tested before the token, so an unknown path is "not found" rather than a demand to log in. A
    // new route that needs a session must be added to `kKnown`, or it is never reached.
    if (!kKnown.contains(first))
        return notFound();
    DevAccount *account = m_world.accountForToken(bearerToken(request));
    if (account == nullptr)
        return unauthorized();
    // Kept so that selecting or deleting a character can answer with the session already in use
    // instead of opening another.
    const QString token = bearerToken(request);

    if (first == "character-name-check" && depth == 1) {
        if (method != "POST")
            return methodNotAllowed();
        const std::optional<Json> body = bodyObject(request);
        if (!body)
            return badRequest();
        const auto values = texts(*body, {"name"});
        if (!values)
            return invalidInput();
        // An empty name is reported as forbidden in a normal 200 answer, not as invalid input.
        bool forbidden = values->at(0).isEmpty();
        // A forbidden entry counts anywhere in the name and with exact case: the entry "admin"
        // forbids "myadmin1" but not "Admin". Entries that are not texts are skipped.
        for (const Json &name : m_world.data().value("forbidden_names", Json::array())) {
            if (name.is_string() && values->at(0).contains(QString::fromStdString(name)))
                forbidden = true;
        }
        return HttpAnswer::json(200, {{"forbidden", forbidden}});
    }

    if (first == "characters") {
        if (depth == 1) {
            if (method != "POST")
                return methodNotAllowed();
            const std::optional<Json> body = bodyObject(request);
            if (!body)
                return badRequest();
            const auto values =
                texts(*body, {"name", "gender", "character_image_id", "icon_image_id",
                              "icon_background_color", "start_location_id"});
            // Only the name must not be empty; the other five need only be present as texts.
            if (!values || values->at(0).isEmpty())
                return invalidInput();
            Json character = Json::object();
            const QString number = QString::number(account->characters.size() + 1);
            character["id"] = text(u"char-"_s + account->accountId + u'-' + number);
            character["player_id"] = text(u"player-"_s + account->accountId + u'-' + number);
            character["name"] = text(values->at(0));
            character["gender"] = text(values->at(1));
            character["character_image_id"] = text(values->at(2));
            character["icon_image_id"] = text(values->at(3));
            character["icon_background_color"] = text(values->at(4));
            // The stats must be JSON integers, so 5 passes while 5.5 and "5" are refused.
            // `character` is still a local value here, so a refusal leaves the account as it was.
            for (const char *stat : {"strength", "agility", "intelligence", "dexterity"}) {
                const auto it = body->find(stat);
                if (it == body->end() || !it->is_number_integer())
                    return invalidInput();
                character[stat] = *it;
            }
            character["cp"] = 100;
            character["max_cp"] = 100;
            character["silver"] = 1000;
            // An unknown start location is replaced by the world's first one, so the world needs
            // at least one location. The answer carries the location actually used, which may
            // differ from the one asked for.
            QString start = values->at(5);
            if (m_world.location(start) == nullptr)
                start = textOf(m_world.locations().at(0), "id");
            character["current_room"] = {{"location_id", text(start)}, {"sub_location_id", ""}};
            character["is_active"] = true;
            // Added only once it is complete, and selected at once, so the player can enter with
            // it without a separate select request.
            account->characters.push_back(character);
            account->selectedCharacterId = textOf(character, "id");
            return HttpAnswer::json(200, {{"character", character},
                                          {"start_location_id", text(start)},
                                          {"characters", account->characters}});
        }
        const QString characterId = QUrl::fromPercentEncoding(path.value(1));
        // This comes before the method and the rest of the path are looked at, so an id that is
        // not on this account gives 404 whatever the request wanted to do. `characterById` looks
        // only in the account passed to it.
        if (DevWorld::characterById(*account, characterId) == nullptr)
            return notFound(u"キャラクターが見つかりません"_s);
        if (depth == 3 && path.value(2) == "select") {
            if (method != "POST")
                return methodNotAllowed();
            account->selectedCharacterId = characterId;
            return HttpAnswer::json(200, m_world.sessionJson(*account, token));
        }
        if (depth == 2) {
            if (method != "DELETE")
                return methodNotAllowed();
            // The list is built anew without the character, which avoids erasing from it while it
            // is being walked.
            Json remaining = Json::array();
            for (const Json &character : account->characters) {
                if (textOf(character, "id") != characterId)
                    remaining.push_back(character);
            }
            account->characters = remaining;
            // Only when the selected character goes does the selection move: to the first one
            // left, or to none when the list is empty. Deleting another character keeps the
            // selection.
            if (account->selectedCharacterId == characterId)
                account->selectedCharacterId =
                    remaining.empty() ? QString() : textOf(remaining.at(0), "id");
            return HttpAnswer::json(200, m_world.sessionJson(*account, token));
        }
        return notFound();
    }

    if (first == "payments") {
        if (path.mid(1).join('/') != "stripe/checkout-session")
            return notFound();
        if (method != "POST")
            return methodNotAllowed();
        const std::optional<Json> body = bodyObject(request);
        if (!body)
            return badRequest();
        const auto amount = body->find("gold_amount");
        // The type is tested before get(), and the amount must be a whole number of at least 1, so
        // 0, -5, 1.5 and "100" are all refused.
        if (amount == body->end() || !amount->is_number_integer() || amount->get<qint64>() < 1)
            return invalidInput();
        // No gold is credited here; the answer only points to the checkout page. An amount of 500
        // gives an address ending in "/checkout?gold=500".
        return HttpAnswer::json(200,
                                {{"checkout_url", text(url().toString() + u"/checkout?gold="_s
                                                       + QString::number(amount->get<qint64>()))},
                                 {"gold_amount", *amount}});
    }

    // Reports and contact inquiries share one shape: a list, one thread, its messages.
    const bool reports = first == "reports";
    // A reference into the world, so a thread or message added below is seen by later requests.
    Json &threads = reports ? m_world.reports : m_world.inquiries;
    const char *listKey = reports ? "reports" : "inquiries";
    const char *itemKey = reports ? "report" : "inquiry";
    const QString threadKey = reports ? u"report_id"_s : u"inquiry_id"_s;
    // Threads belong to the selected character, so selecting another one changes which threads are
    // listed. An account without a character uses its account id and login id instead.
    Json *character = DevWorld::selectedCharacter(*account);
    const QString playerId = character ? textOf(*character, "player_id") : account->accountId;
    const QString playerName = character ? textOf(*character, "name") : account->loginId;
    if (depth == 1) {
        if (method == "GET") {
            Json own = Json::array();
            for (const Json &thread : threads) {
                if (textOf(thread, "reporter_player_id") == playerId)
                    own.push_back(thread);
            }
            return HttpAnswer::json(200, {{listKey, own}});
        }
        if (method != "POST")
            return methodNotAllowed();
        const std::optional<Json> body = bodyObject(request);
        if (!body)
            return badRequest();
        // The fields are only checked for being texts, so empty ones pass; their values are taken
        // from the body as a whole below.
        const auto values =
            reports ? texts(*body, {"incident_at", "location", "offender", "violation", "method"})
                    : texts(*body, {"category", "subject", "body"});
        if (!values)
            return invalidInput();
        // The body is copied first and the server's fields are set over it. Further fields from
        // the client are kept, but it cannot choose the id, status, owner or messages; the reverse
        // order would let it.
        Json thread = *body;
        // Threads and messages draw on one counter: at 7, a new report becomes "report-7" and the
        // operator's reply to it "message-8".
        thread["id"] = text((reports ? u"report-"_s : u"inquiry-"_s)
                            + QString::number(m_world.nextSupportId++));
        thread["status"] = "open";
        thread["reporter_player_id"] = text(playerId);
        thread["reporter_display_name"] = text(playerName);
        thread["created_at"] = text(nowText());
        thread["updated_at"] = text(nowText());
        thread["messages"] = Json::array();
        // The demo's operator answers every new thread at once, so that a player sees a reply
        // (and its unread mark) without an operator at hand.
        {
            const QString threadId = textOf(thread, "id");
            const Json answer = supportMessage(
                threadKey, threadId, u"message-"_s + QString::number(m_world.nextSupportId++),
                u"admin"_s, u"運営チーム"_s,
                reports ? u"ご報告ありがとうございます。内容を確認し、対応を進めています。"_s
                        : u"お問い合わせありがとうございます。担当者が確認しています。"_s);
            thread["messages"].push_back(answer);
            // Names the newest operator message, so that a client can tell whether the player has
            // seen it.
            thread["last_admin_message_id"] = answer["id"];
            // Replaces the "open" set above, so a new thread is stored and answered as already in
            // progress.
            thread["status"] = "in_progress";
        }
        // The list takes a copy, so the reply has to be in the thread before this point.
        threads.push_back(thread);
        return HttpAnswer::json(200, {{itemKey, thread}});
    }
    const QString threadId = QUrl::fromPercentEncoding(path.value(1));
    Json *thread = nullptr;
    for (Json &candidate : threads) {
        // Both the id and the owner must match, so another player's thread looks the same as one
        // that does not exist. The pointer stays valid because nothing is added to `threads` after
        // this loop.
        if (textOf(candidate, "id") == threadId
            && textOf(candidate, "reporter_player_id") == playerId)
            thread = &candidate;
    }
    if (thread == nullptr)
        return notFound();
    if (depth == 2) {
        if (method != "GET")
            return methodNotAllowed();
        return HttpAnswer::json(200, {{itemKey, *thread}});
    }
    if (depth == 3 && path.value(2) == "messages") {
        if (method != "POST")
            return methodNotAllowed();
        const std::optional<Json> body = bodyObject(request);
        if (!body)
            return badRequest();
        const auto values = texts(*body, {"text"});
        if (!values || values->at(0).isEmpty())
            return invalidInput();
        // Built like the operator's reply but with the author type "player"; the thread's status
        // and its last operator message stay as they are.
        const Json message = supportMessage(
            threadKey, threadId, u"message-"_s + QString::number(m_world.nextSupportId++),
            u"player"_s, playerName, values->at(0));
        (*thread)["messages"].push_back(message);
        (*thread)["updated_at"] = text(nowText());
        return HttpAnswer::json(200, {{"message", message}});
    }
    return notFound();
}

}  // namespace devserver
