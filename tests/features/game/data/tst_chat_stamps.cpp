/*
 * Checks the chat stamp table, the choice of stamps a player may use, and the recognition of a
 * stamp in message text. Table order is the shared base: the free stamps fill the first ten
 * places, and both selection functions must return those ten followed by the unlocked stamps in
 * table order. One selection takes owned stamp ids directly, the other gathers them from inventory
 * items. Recognition goes the opposite way to messageText(), turning an exact marker with a known
 * id back into its stamp.
 */
#include "features/game/data/chat_stamps.h"

#include "features/game/data/chat_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QStringList ids(const QList<ChatStampDefinition> &stamps)
{
    QStringList result;
    for (const auto &stamp : stamps)
        result.append(stamp.id);
    return result;
}

// Takes the free stamps by position and not by their flag, so the expectations built on it hold
// only while the table keeps the order checked in tableHoldsTenFreeStampsFirst.
QStringList freeIds()
{
    return ids(chatStampDefinitions().mid(0, 10));
}

}  // namespace

class TestChatStamps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableHoldsTenFreeStampsFirst()
    {
        const auto &table = chatStampDefinitions();
        QCOMPARE(table.size(), 20);
        for (qsizetype i = 0; i < table.size(); ++i)
            QCOMPARE(table.at(i).requiresStampSet, i >= 10);
        QCOMPARE(table.first().id, u"greeting"_s);
        QCOMPARE(table.first().label, u"こんにちは"_s);
        QCOMPARE(table.last().id, u"kyou"_s);
        QCOMPARE(table.last().label, u"凶"_s);
        const QStringList allIds = ids(table);
        // A set drops duplicates, so a size of 20 shows that no two stamps share an id.
        QCOMPARE(QSet<QString>(allIds.cbegin(), allIds.cend()).size(), 20);
        // Every stamp fits the 30-character limit of a chat message.
        for (const auto &stamp : table)
            QVERIFY2(chatTextCharacterCount(stamp.messageText()) <= 30, qPrintable(stamp.id));
        QCOMPARE(table.at(6).messageText(), u"[[vd-stamp:otsukaresama]]"_s);
    }

    void availableFor_data()
    {
        QTest::addColumn<QStringList>("owned");
        QTest::addColumn<QStringList>("extra");  // after the ten free stamps

        QTest::newRow("nothing owned") << QStringList() << QStringList();
        QTest::newRow("last stamp and an unknown id")
            << QStringList{u"kyou"_s, u"no-such-stamp"_s} << QStringList{u"kyou"_s};
        QTest::newRow("free stamp once") << QStringList{u"greeting"_s} << QStringList();
        // The table decides the order and repeats collapse: kyou, ohayou, kyou yields ohayou, then
        // kyou.
        QTest::newRow("table order, duplicates once") << QStringList{
            u"kyou"_s, u"ohayou"_s, u"kyou"_s} << QStringList{u"ohayou"_s, u"kyou"_s};
        QTest::newRow("ids are case-sensitive") << QStringList{u"Kyou"_s} << QStringList();
    }

    void availableFor()
    {
        QFETCH(QStringList, owned);
        QFETCH(QStringList, extra);
        QCOMPARE(ids(chatStampsAvailableFor(owned)), freeIds() + extra);
    }

    void availableForInventory_data()
    {
        QTest::addColumn<QList<InventoryItemModel>>("items");
        QTest::addColumn<QStringList>("extra");  // after the ten free stamps

        // The instance and item ids are the same for each item, since the rows differ only in
        // kind, quantity and stamp ids.
        const auto item = [](const QString &kind, qint64 quantity, const QStringList &stampIds) {
            return InventoryItemModel{.instanceId = u"i"_s,
                                      .itemId = u"set"_s,
                                      .kind = kind,
                                      .quantity = quantity,
                                      .chatStampIds = stampIds};
        };
        const QString set = u"chat_stamp_set"_s;
        QTest::newRow("no items") << QList<InventoryItemModel>() << QStringList();
        QTest::newRow("set with quantity 0")
            << QList<InventoryItemModel>{item(set, 0, {u"kyou"_s})} << QStringList();
        // The ids of both items are merged before the lookup. Of the four, no-such has no table
        // entry and greeting is already among the free ten, so only two stamps are added.
        QTest::newRow("two sets unite, table order")
            << QList<InventoryItemModel>{item(set, 1, {u"kyou"_s, u"no-such"_s}),
                                         item(set, 2, {u"ohayou"_s, u"greeting"_s})}
            << QStringList{u"ohayou"_s, u"kyou"_s};
        QTest::newRow("another kind unlocks nothing")
            << QList<InventoryItemModel>{item(u"material"_s, 5, {u"kyou"_s})} << QStringList();
    }

    void availableForInventory()
    {
        QFETCH(QList<InventoryItemModel>, items);
        QFETCH(QStringList, extra);
        QCOMPARE(ids(chatStampsAvailableForInventory(items)), freeIds() + extra);
    }

    void fromMessageText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stamp");  // empty: ordinary text

        QTest::newRow("free stamp") << u"[[vd-stamp:thanks]]"_s << u"thanks"_s;
        QTest::newRow("stamp of a set") << u"[[vd-stamp:daikichi]]"_s << u"daikichi"_s;
        // The marker must be the whole message. Text is not trimmed first, so one space or line
        // break turns it into ordinary text.
        QTest::newRow("trailing space") << u"[[vd-stamp:thanks]] "_s << QString();
        QTest::newRow("leading line break") << u"\n[[vd-stamp:thanks]]"_s << QString();
        QTest::newRow("id in capitals") << u"[[vd-stamp:THANKS]]"_s << QString();
        QTest::newRow("unknown id") << u"[[vd-stamp:dragon]]"_s << QString();
        QTest::newRow("inside a sentence") << u"どうも[[vd-stamp:thanks]]"_s << QString();
        QTest::newRow("marker without id") << u"[[vd-stamp:]]"_s << QString();
        QTest::newRow("overlapping ends") << u"[[vd-stamp:]"_s << QString();
        QTest::newRow("plain id") << u"thanks"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void fromMessageText()
    {
        QFETCH(QString, text);
        QFETCH(QString, stamp);
        const auto found = chatStampFromMessageText(text);
        // A missing result is mapped to an empty string, which lets one column express both a
        // recognised stamp and ordinary text.
        QCOMPARE(found ? found->id : QString(), stamp);
    }
};

QTEST_GUILESS_MAIN(TestChatStamps)
#include "tst_chat_stamps.moc"
