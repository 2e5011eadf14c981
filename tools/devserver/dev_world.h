#pragma once

// The development server's world: the demo data read from data/world.json (accounts,
// characters, creation options, locations and sub-locations, shop, inventory and the sync
// states), and what changes while the server runs (sessions, new characters, reports and
// inquiries). Everything is held in memory; nothing is written back.

#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace devserver {

using Json = nlohmann::ordered_json;

struct DevAccount
{
    QString accountId;
    QString loginId;
    QString password;
    QString email;
    Json characters = Json::array();
    QString selectedCharacterId;
};

class DevWorld
{
public:
    // Reads the world file; nothing, with `error` set, when it is missing or malformed.
    static std::optional<DevWorld> load(const QString &path, QString *error);

    // --- Accounts and sessions ---------------------------------------------------------------

    // The account whose login id and password match, or null.
    DevAccount *accountByLogin(const QString &loginId, const QString &password);
    DevAccount *accountByEmail(const QString &email);
    // The account of a session token, or null for an unknown token.
    DevAccount *accountForToken(const QString &token);
    // A new session token for the account.
    QString openSession(const DevAccount &account);
    DevAccount &addAccount(const QString &loginId, const QString &email, const QString &password);
    bool loginIdTaken(const QString &loginId) const;

    // The account-session answer for a token of `account`.
    Json sessionJson(const DevAccount &account, const QString &token) const;
    // The selected character of the account, or null.
    static Json *selectedCharacter(DevAccount &account);
    static Json *characterById(DevAccount &account, const QString &characterId);

    // --- World -------------------------------------------------------------------------------

    const Json &data() const { return m_data; }
    const Json &locations() const { return m_data.at("locations"); }
    // The location object of that id, or null.
    const Json *location(const QString &locationId) const;
    // {"sub_location": ..., "shop": ...} of that id, or null.
    const Json *subLocationEntry(const QString &subLocationId) const;
    QString verificationCode() const;

    // --- Support inbox -------------------------------------------------------------------------

    Json reports = Json::array();
    Json inquiries = Json::array();
    int nextSupportId = 1;

private:
    Json m_data;
    QList<DevAccount> m_accounts;
    QHash<QString, QString> m_sessions;  // token -> account id
};

}  // namespace devserver
