// The preferences store of the desktop (an INI file of QSettings) under the game session's
// read marks: what one client marked read is read again by the next one of the same player,
// and by nobody else, whatever the player id holds. QSettings reads "/" in a key as a group
// separator and drops empty groups, so a store that passed keys on unchanged would fold
// "a//b" onto "a/b" and "a/" onto "a".

#include "platform/desktop/settings_preferences.h"

#include "support/game_session_harness.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "harbor" with the announcement "a-1".
Json locationsWithAnnouncement()
{
    Json locations = GameSessionHarness::locationsJson();
    locations["locations"][0]["announcements"] = {
        {{"id", "a-1"}, {"title", "お知らせ"}, {"body", "本文"}}};
    return locations;
}

// A session of `playerId` that keeps its marks in the INI file `file`, connected in "harbor".
struct PlayerSession
{
    platform::SettingsPreferences store;
    GameSessionHarness h;

    PlayerSession(const QString &file, const QString &playerId) : store(file)
    {
        AccountSession session = GameSessionHarness::session();
        session.playerId = playerId;
        m_ready =
            h.setUp({.initialSession = session, .preferences = &store}, locationsWithAnnouncement())
            && h.connect();
    }

    bool ready() const { return m_ready; }

private:
    bool m_ready = false;
};

// Player ids that the INI file would fold onto one another.
const QStringList kNeighbours = {u"a"_s,  u"a/b"_s, u"a\\b"_s, u"a//b"_s,
                                 u"a/"_s, u"/a"_s,  u"a%2Fb"_s};

}  // namespace

class TestSettingsReadMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void marksStayWithTheirPlayer_data()
    {
        QTest::addColumn<QString>("playerId");
        for (const QString &id : kNeighbours)
            QTest::newRow(qPrintable(id)) << id;
    }

    void marksStayWithTheirPlayer()
    {
        QFETCH(QString, playerId);
        QTemporaryDir dir;
        const QString file = dir.filePath(u"preferences.ini"_s);
        {
            PlayerSession first(file, playerId);
            QVERIFY(first.ready());
            QVERIFY(first.h.client->hasUnreadAnnouncements());
            first.h.client->markAnnouncementsRead(first.h.client->location()->announcements);
            QVERIFY(!first.h.client->hasUnreadAnnouncements());
        }
        // A new client on the reopened file: this player's mark is there, nobody else's.
        for (const QString &other : kNeighbours) {
            PlayerSession next(file, other);
            QVERIFY2(next.ready(), qPrintable(other));
            QVERIFY2(next.h.client->hasUnreadAnnouncements() == (other != playerId),
                     qPrintable(other));
        }
    }

    // The store itself keeps every key apart and gives each value back after a restart.
    void keysWithSeparatorsStayApart()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(u"preferences.ini"_s);
        {
            platform::SettingsPreferences store(file);
            for (const QString &key : kNeighbours)
                QVERIFY2(store.setText(key, u"value of "_s + key), qPrintable(key));
        }
        platform::SettingsPreferences reopened(file);
        for (const QString &key : kNeighbours)
            QCOMPARE(reopened.text(key), u"value of "_s + key);
        QVERIFY(reopened.remove(u"a/b"_s));
        QCOMPARE(reopened.text(u"a/b"_s), std::nullopt);
        QCOMPARE(reopened.text(u"a\\b"_s), u"value of a\\b"_s);
        QCOMPARE(reopened.text(u"a"_s), u"value of a"_s);
    }
};

QTEST_GUILESS_MAIN(TestSettingsReadMarks)
#include "tst_settings_read_marks.moc"
