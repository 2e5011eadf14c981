/*
 * Checks how a direct chat conversation derives its id and title from its member list, how it
 * looks up a player, and what a message holds when no author is given. Qt Test runs
 * conversationIdentity once per row of its _data slot, matching columns by name and type. The
 * other slots build their input in place, and no state passes between slots.
 */
#include "features/game/data/chat_models.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

MemberModel member(const QString &playerId, const QString &name)
{
    return MemberModel{.playerId = playerId, .displayName = name};
}

}  // namespace

class TestChatModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversationIdentity_data()
    {
        QTest::addColumn<QList<MemberModel>>("members");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");

        // The id sorts the player ids while the title keeps list order: p2, p1 becomes "p1|p2",
        // yet カイ stays ahead of アオイ.
        QTest::newRow("two members, reversed")
            << QList<MemberModel>{member(u"p2"_s, u"カイ"_s), member(u"p1"_s, u"アオイ"_s)}
            << u"p1|p2"_s << u"カイ、アオイ"_s;
        QTest::newRow("one member")
            << QList<MemberModel>{member(u"p9"_s, u"ミナ"_s)} << u"p9"_s << u"ミナ"_s;
        // Code units, not locale: capitals sort before small letters, and a surrogate pair
        // after U+FF5E.
        QTest::newRow("code-unit order")
            << QList<MemberModel>{member(u"b"_s, u"B"_s), member(u"😀"_s, u"E"_s),
                                  member(u"Z"_s, u"Z"_s), member(u"～"_s, u"T"_s)}
            << u"Z|b|😀|～"_s << u"B、E、Z、T"_s;
    }

    void conversationIdentity()
    {
        QFETCH(QList<MemberModel>, members);
        QFETCH(QString, id);
        QFETCH(QString, title);
        const DirectChatConversationModel conversation{.members = members};
        QCOMPARE(conversation.id(), id);
        QCOMPARE(conversation.title(), title);
    }

    void containsPlayerIsExact()
    {
        const DirectChatConversationModel conversation{
            .members = {member(u"p1"_s, u"アオイ"_s), member(u"Kai"_s, u"カイ"_s)}};
        QVERIFY(conversation.containsPlayer(u"Kai"_s));
        QVERIFY(!conversation.containsPlayer(u"kai"_s));
        // Lookup compares whole player ids, so the conversation's own joined id must not count as
        // a member.
        QVERIFY(!conversation.containsPlayer(u"p1|Kai"_s));
        QVERIFY(!conversation.containsPlayer(QString()));
    }

    void messageDefaultsToAnUnknownAuthor()
    {
        const ChatMessageModel message{.messageId = u"m1"_s, .text = u"こんにちは"_s};
        QCOMPARE(message.displayName, u"不明なプレイヤー"_s);
        QVERIFY(!message.fromSubLocation && !message.characterProfile);
    }
};

QTEST_GUILESS_MAIN(TestChatModels)
#include "tst_chat_models.moc"
