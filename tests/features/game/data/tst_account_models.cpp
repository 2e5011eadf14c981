/*
 * Checks how account sessions and pending verifications are read from JSON, and how a session is
 * copied with other characters or another email. Reading goes through readRecord, whose result is
 * empty when the record can't be read. The with... functions return a changed copy and leave the
 * session they are called on alone, so the tests keep both and compare them. Small helpers build
 * characters and sessions with predictable values and turn a character list into one line of text.
 */
#include "features/game/data/account_models.h"

#include "support/read_record.h"

#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The player id is derived from the character id, so c2 gives "p-c2". This lets a test tell
// whether a session took its player id from a character or kept its own "p0".
CharacterModel character(const QString &id, const QString &name)
{
    CharacterModel c;
    c.id = id;
    c.playerId = u"p-"_s + id;
    c.name = name;
    return c;
}

// A session whose characters are the given ones; the selected one is `selected` (or none).
AccountSession sessionWith(const QStringList &ids, const QString &selected)
{
    // The result is dereferenced unchecked, so this text must stay readable. Characters are added
    // afterwards by hand, so the player id "p0" and the name "Old" stay in place even when one is
    // selected; the withCharacters rows depend on that.
    AccountSession session = *readRecord<AccountSession>(R"({"session_id":"s","player_id":"p0",
        "display_name":"Old","token":"t","expires_at":"2026-01-01T00:00:00Z","email":"a@b.test"})");
    for (const QString &id : ids) {
        session.characters.append(character(id, u"N-"_s + id));
        // The selected character is a copy of the list entry. If `selected` is empty or not among
        // the ids, the session has no character.
        if (id == selected)
            session.character = session.characters.last();
    }
    return session;
}

// Gives text such as "c1:A,c2:B", so a single comparison covers the order, ids and names. An empty
// list gives an empty string.
QString idsOf(const QList<CharacterModel> &characters)
{
    QStringList ids;
    for (const CharacterModel &c : characters)
        ids.append(c.id + u':' + c.name);
    return ids.join(u',');
}

}  // namespace

class TestAccountModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sessionReading_data()
    {
        // JSON members without braces or a trailing comma, as they are placed between the default
        // keys and the closing brace.
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("selected");

        // The selected character is missing from the empty list and gets added to it, so the list
        // ends up holding c1.
        QTest::newRow("only the selected character")
            << QByteArray(R"("characters":[],"character":{"id":"c1","player_id":"p1","name":"A"})")
            << true << u"c1:A"_s << u"c1"_s;
        // A null list reads as an empty one, unlike the object used further down, which makes the
        // session unreadable.
        QTest::newRow("no characters")
            << QByteArray(R"("characters":null)") << true << QString() << QString();
        // The entry 7 is not an object and is skipped without failing the rest. The list keeps "B"
        // for c2, as the selected record's "B2" does not overwrite it.
        QTest::newRow("list and selected")
            << QByteArray(R"("characters":[{"id":"c1","player_id":"p1","name":"A"},7,
                 {"id":"c2","player_id":"p2","name":"B"}],
                 "character":{"id":"c2","player_id":"p2","name":"B2"})")
            << true << u"c1:A,c2:B"_s << u"c2"_s;
        // A selected character that isn't an object counts as none, but an object without its
        // player_id, as in the next row, fails the whole session.
        QTest::newRow("selected not an object")
            << QByteArray(R"("character":"c1")") << true << QString() << QString();
        QTest::newRow("selected unreadable") << QByteArray(R"("character":{"id":"c1","name":"A"})")
                                             << false << QString() << QString();
        QTest::newRow("characters not a list")
            << QByteArray(R"("characters":{})") << false << QString() << QString();
        QTest::newRow("expiry not a time")
            << QByteArray(R"("expires_at":"later")") << false << QString() << QString();
        QTest::newRow("token missing")
            << QByteArray(R"("token":null)") << false << QString() << QString();
        // The login id must be text when it is given, whereas the null email among the defaults is
        // accepted as no email.
        QTest::newRow("login id a number")
            << QByteArray(R"("login_id":3)") << false << QString() << QString();
    }

    void sessionReading()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, readable);
        QFETCH(QString, characters);
        QFETCH(QString, selected);

        // Keys given in `extra` replace the defaults (nlohmann keeps the last duplicate).
        const QByteArray json = R"({"session_id":"s1","player_id":"p1","display_name":"A",
            "token":"tok","expires_at":"2026-05-01T12:00:00Z","account_id":"a1",
            "login_id":"hero","email":null,)"
                                + extra + "}";
        const auto session = readRecord<AccountSession>(json);
        QCOMPARE(session.has_value(), readable);
        // Rows that can't be read end here, since there is no session to look into.
        if (!session)
            return;
        QCOMPARE(session->sessionId, u"s1"_s);
        QCOMPARE(session->token, u"tok"_s);
        QCOMPARE(session->expiresAt, QDateTime(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc()));
        QCOMPARE(session->accountId, std::optional<QString>(u"a1"_s));
        QCOMPARE(session->email, std::optional<QString>());
        QCOMPARE(idsOf(session->characters), characters);
        QCOMPARE(session->character ? session->character->id : QString(), selected);
    }

    void withCharacter_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("characters");

        // The new c2 takes the old one's place in the middle; an id not yet in the list goes to
        // the end instead.
        QTest::newRow("replaced in place")
            << QStringList{u"c1"_s, u"c2"_s, u"c3"_s} << u"c2"_s << u"c1:N-c1,c2:New,c3:N-c3"_s;
        QTest::newRow("new id appended") << QStringList{u"c1"_s} << u"c9"_s << u"c1:N-c1,c9:New"_s;
    }

    void withCharacter()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, given);
        QFETCH(QString, characters);
        const AccountSession session = sessionWith(ids, u"c1"_s);
        // The given character also becomes the selected one, in place of c1, and the copy takes
        // its player id and display name from it. The token and email are carried over.
        const AccountSession copy = session.withCharacter(character(given, u"New"_s));
        QCOMPARE(idsOf(copy.characters), characters);
        QCOMPARE(copy.character->id, given);
        QCOMPARE(copy.playerId, u"p-"_s + given);
        QCOMPARE(copy.displayName, u"New"_s);
        QCOMPARE(copy.token, session.token);
        QCOMPARE(copy.email, session.email);
        QCOMPARE(session.characters.size(), ids.size());  // the original stays as it was
    }

    void withCharacters_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("newSelected");
        QTest::addColumn<QString>("playerId");
        QTest::addColumn<QString>("displayName");

        // The selection is matched by id and refreshed from the new list, so c2 is now "Fresh" and
        // the session's player id and name follow it.
        QTest::newRow("selected still listed") << u"c2"_s << u"c2"_s << u"p-c2"_s << u"Fresh"_s;
        // c1 is not in the new list, so the selection is cleared, but the player id and display
        // name stay as they were.
        QTest::newRow("selected gone") << u"c1"_s << QString() << u"p0"_s << u"Old"_s;
        QTest::newRow("none selected") << QString() << QString() << u"p0"_s << u"Old"_s;
    }

    void withCharacters()
    {
        QFETCH(QString, selected);
        QFETCH(QString, newSelected);
        QFETCH(QString, playerId);
        QFETCH(QString, displayName);
        const AccountSession session = sessionWith({u"c1"_s, u"c2"_s}, selected);
        // The given list replaces the old one whole: c1 disappears, c2 is renamed and c3 is new.
        const AccountSession copy =
            session.withCharacters({character(u"c2"_s, u"Fresh"_s), character(u"c3"_s, u"X"_s)});
        QCOMPARE(idsOf(copy.characters), u"c2:Fresh,c3:X"_s);
        QCOMPARE(copy.character ? copy.character->id : QString(), newSelected);
        QCOMPARE(copy.playerId, playerId);
        QCOMPARE(copy.displayName, displayName);
    }

    void withEmail()
    {
        const AccountSession session = sessionWith({u"c1"_s}, u"c1"_s);
        // The selection and token must survive the change, and the original session keeps its old
        // address.
        const AccountSession copy = session.withEmail(u"new@b.test"_s);
        QCOMPARE(copy.email, std::optional<QString>(u"new@b.test"_s));
        QCOMPARE(copy.character->id, u"c1"_s);
        QCOMPARE(copy.token, session.token);
        QCOMPARE(session.email, std::optional<QString>(u"a@b.test"_s));
    }

    // The three pending-verification records share their keys; only the registration also
    // checks `login_id`.
    void verificationRecords_data()
    {
        QTest::addColumn<QByteArray>("json");
        // Whether EmailVerificationRequest can be read; the next column is the answer expected of
        // both other records.
        QTest::addColumn<bool>("registration");
        QTest::addColumn<bool>("others");

        QTest::newRow("complete") << QByteArray(R"({"verification_id":"v","email":"e",
            "expires_at":"2026-01-01T00:00:00Z","login_id":"hero"})")
                                  << true << true;
        // The login id may be absent, and an expiry with an offset such as +09:00 is as valid as
        // one in UTC.
        QTest::newRow("no login id") << QByteArray(R"({"verification_id":"v","email":"e",
            "expires_at":"2026-01-01T00:00:00+09:00"})")
                                     << true << true;
        // The one row where the records differ: the number fails the registration, while the other
        // two don't look at this key.
        QTest::newRow("login id a number") << QByteArray(R"({"verification_id":"v","email":"e",
            "expires_at":"2026-01-01T00:00:00Z","login_id":7})")
                                           << false << true;
        QTest::newRow("expiry missing")
            << QByteArray(R"({"verification_id":"v","email":"e"})") << false << false;
        QTest::newRow("expiry not a time") << QByteArray(R"({"verification_id":"v","email":"e",
            "expires_at":"tomorrow"})") << false
                                           << false;
        QTest::newRow("email missing") << QByteArray(R"({"verification_id":"v",
            "expires_at":"2026-01-01T00:00:00Z"})")
                                       << false << false;
        QTest::newRow("id a number") << QByteArray(R"({"verification_id":1,"email":"e",
            "expires_at":"2026-01-01T00:00:00Z"})")
                                     << false << false;
    }

    void verificationRecords()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, registration);
        QFETCH(bool, others);
        const auto request = readRecord<EmailVerificationRequest>(json);
        QCOMPARE(request.has_value(), registration);
        QCOMPARE(readRecord<PasswordResetRequest>(json).has_value(), others);
        QCOMPARE(readRecord<EmailAddressChangeRequest>(json).has_value(), others);
        // The fields are compared just for the registration, and only if it could be read. For the
        // other two records, being readable is all that is checked.
        if (request) {
            QCOMPARE(request->verificationId, u"v"_s);
            QCOMPARE(request->email, u"e"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestAccountModels)
#include "tst_account_models.moc"
