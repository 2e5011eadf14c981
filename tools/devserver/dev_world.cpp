/*
 * Keeps the accounts, characters, places and open sessions of the development server in memory.
 * The world file is read once and its shape checked, which later lookups rely on. A login finds an
 * account, opening a session gives it a token, and that token leads back to the account on later
 * requests. Lookups return pointers into the stored data, so callers change the world directly;
 * nothing here writes it back to the file.
 */
#include "dev_world.h"

#include <QDateTime>
#include <QFile>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace devserver {

namespace {

// A missing key and a value that is not a string both come back as an empty string, so callers
// cannot tell the two apart.
QString textOf(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                 : QString();
}

Json text(const QString &value)
{
    return Json(value.toStdString());
}

}  // namespace

std::optional<DevWorld> DevWorld::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read "_s + path;
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, broken JSON yields a discarded value, which is no object and so
    // ends in the same error as a file of the wrong shape.
    Json data = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    // The object test has to come first, since looking up a key in an array or a plain value
    // throws. A missing key is added as null by the lookup and then fails its type test.
    if (!data.is_object() || !data["locations"].is_array() || !data["sub_locations"].is_object()
        || !data["account"].is_object() || !data["characters"].is_array()) {
        *error = path + u": not a world file (account, characters, locations, sub_locations)"_s;
        return std::nullopt;
    }
    DevWorld world;
    const Json &account = data["account"];
    // The characters are copied into the account, so later changes to them do not reach the list
    // in m_data. The copy has to happen before data is moved away below.
    DevAccount demo{
        .accountId = textOf(account, "account_id"),
        .loginId = textOf(account, "login_id"),
        .password = textOf(account, "password"),
        .email = textOf(account, "email"),
        .characters = data["characters"],
        .selectedCharacterId = textOf(data, "selected_character_id"),
    };
    world.m_accounts.append(std::move(demo));
    world.m_data = std::move(data);
    return world;
}

// Login id and password both have to match exactly, including case.
DevAccount *DevWorld::accountByLogin(const QString &loginId, const QString &password)
{
    for (DevAccount &account : m_accounts) {
        if (account.loginId == loginId && account.password == password)
            return &account;
    }
    return nullptr;
}

// Ignores case, so "A@example" finds an account stored as "a@example".
DevAccount *DevWorld::accountByEmail(const QString &email)
{
    for (DevAccount &account : m_accounts) {
        if (account.email.compare(email, Qt::CaseInsensitive) == 0)
            return &account;
    }
    return nullptr;
}

// Goes from token to account id to account. Sessions store the id and not a pointer, because
// adding an account can move the others in memory.
DevAccount *DevWorld::accountForToken(const QString &token)
{
    const auto it = m_sessions.constFind(token);
    if (token.isEmpty() || it == m_sessions.cend())
        return nullptr;
    for (DevAccount &account : m_accounts) {
        if (account.accountId == *it)
            return &account;
    }
    return nullptr;
}

// Each call adds a new token and leaves earlier ones valid, so one account can have several
// sessions at a time.
QString DevWorld::openSession(const DevAccount &account)
{
    const QString token = u"dev-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_sessions.insert(token, account.accountId);
    return token;
}

// Does not look for duplicates; callers ask loginIdTaken() and accountByEmail() first if that
// matters. The number is the count plus one, so the first account added after the loaded one is
// "account-2", and ids stay unique only while accounts are never removed. Use the returned
// reference only until the next account is added, which may move the list.
DevAccount &DevWorld::addAccount(const QString &loginId, const QString &email,
                                 const QString &password)
{
    DevAccount account;
    account.accountId = u"account-"_s + QString::number(m_accounts.size() + 1);
    account.loginId = loginId;
    account.password = password;
    account.email = email;
    m_accounts.append(std::move(account));
    return m_accounts.last();
}

bool DevWorld::loginIdTaken(const QString &loginId) const
{
    for (const DevAccount &account : m_accounts) {
        if (account.loginId == loginId)
            return true;
    }
    return false;
}

// The pointer leads to the character inside the account, so writing through it changes the stored
// one. Adding or removing characters can make it invalid.
Json *DevWorld::characterById(DevAccount &account, const QString &characterId)
{
    for (Json &character : account.characters) {
        if (textOf(character, "id") == characterId)
            return &character;
    }
    return nullptr;
}

// Null when no character has the selected id, as for an account just made by addAccount(), so
// check before use.
Json *DevWorld::selectedCharacter(DevAccount &account)
{
    return characterById(account, account.selectedCharacterId);
}

Json DevWorld::sessionJson(const DevAccount &account, const QString &token) const
{
    // Without a selected character the session still gets a player id and a name, such as
    // "player-account-2" and the login id, and the "character" key is left out instead of being
    // null.
    const Json *selected = nullptr;
    for (const Json &character : account.characters) {
        if (textOf(character, "id") == account.selectedCharacterId)
            selected = &character;
    }
    Json session = Json::object();
    // The last 12 characters of the token are the final group of its UUID, so the same token gives
    // the same session id each time.
    session["session_id"] = text(u"session-"_s + token.right(12));
    session["player_id"] =
        text(selected ? textOf(*selected, "player_id") : u"player-"_s + account.accountId);
    session["display_name"] = text(selected ? textOf(*selected, "name") : account.loginId);
    session["token"] = text(token);
    session["expires_at"] = text(QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate));
    session["account_id"] = text(account.accountId);
    session["login_id"] = text(account.loginId);
    session["email"] = text(account.email);
    if (selected)
        session["character"] = *selected;
    session["characters"] = account.characters;
    return session;
}

// at() throws on a missing key; load() has already made sure that "locations" is an array.
const Json *DevWorld::location(const QString &locationId) const
{
    for (const Json &location : m_data.at("locations")) {
        if (textOf(location, "id") == locationId)
            return &location;
    }
    return nullptr;
}

// An entry that is not an object counts as absent, so callers can read keys from a result that is
// not null.
const Json *DevWorld::subLocationEntry(const QString &subLocationId) const
{
    const Json &entries = m_data.at("sub_locations");
    const auto it = entries.find(subLocationId.toStdString());
    return it != entries.end() && it->is_object() ? &*it : nullptr;
}

QString DevWorld::verificationCode() const
{
    const QString code = textOf(m_data, "verification_code");
    return code.isEmpty() ? u"123456"_s : code;
}

}  // namespace devserver
