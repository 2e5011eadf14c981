// The link-stone rules as tables: what the manage right allows, the held stones' cards and
// the chat target, the member rows and their right buttons, the stones offered to a player,
// the raw stones, the creation check in code points, and the description field kept while the
// player edits it.

#include "features/home/linkstone/link_stone_rules.h"

#include <QTest>

using namespace home::linkstone;
using namespace Qt::StringLiterals;

namespace {

// The display name is built as 名 plus the id, which the row tests rely on when they expect "名p-2".
// No character profile is set, so a holder has one only where a test adds it.
LinkStoneHolderModel holder(const QString &id, bool canManage, bool online = false)
{
    return {.playerId = id, .displayName = u"名" + id, .canManage = canManage, .isOnline = online};
}

// Name and description are derived from the id, and the member count from the holders given. The
// default is a stone without holders, for rules that look only at the stone itself.
LinkStoneModel stone(const QString &id, bool canManage, QList<LinkStoneHolderModel> holders = {})
{
    // Designated initializers are evaluated in the order they are written, so holders.size() is
    // read before the list is moved into the last field.
    return {.id = id,
            .name = u"石" + id,
            .description = u"説明" + id,
            .memberCount = holders.size(),
            .isMember = true,
            .canManage = canManage,
            .holders = std::move(holders)};
}

// The instance id and the item id are the same here, so a test can recognise an entry by one short
// id. Fields not set keep the model's defaults.
InventoryItemModel item(const QString &id, const QString &kind, qint64 quantity)
{
    InventoryItemModel i;
    i.instanceId = id;
    i.itemId = id;
    i.kind = kind;
    i.quantity = quantity;
    return i;
}

}  // namespace

// Lets the enum be stored in a test table and fetched from it. It has to stand outside any
// namespace and before the first use as a column type.
Q_DECLARE_METATYPE(MemberRightButton)

class tst_LinkStoneRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rightsFollowTheManageRight()
    {
        // The stones have no holders, so the rights can come only from the stone's own canManage
        // flag, not from a search for the player among the members.
        const LinkStoneRights chatOnly = linkStoneRights(stone(u"a"_s, false));
        QVERIFY(chatOnly.setForChat && chatOnly.seeMembers && chatOnly.discard);
        // These four belong to the manage right as a group: all are off here and all are on for
        // the manager below.
        QVERIFY(!chatOnly.editDescription && !chatOnly.changeRights && !chatOnly.takeAway
                && !chatOnly.offer);
        const LinkStoneRights manager = linkStoneRights(stone(u"a"_s, true));
        QVERIFY(manager.setForChat && manager.seeMembers && manager.discard);
        QVERIFY(manager.editDescription && manager.changeRights && manager.takeAway
                && manager.offer);
        QCOMPARE(rightText(true), u"管理権限あり"_s);
        QCOMPARE(rightText(false), u"会話のみ"_s);
    }

    void managementRowsMarkTheChatTarget_data()
    {
        QTest::addColumn<std::optional<QString>>("target");
        QTest::addColumn<QList<bool>>("selected");
        QTest::newRow("none set") << std::optional<QString>() << QList<bool>{false, false};
        QTest::newRow("second set") << std::optional<QString>(u"b"_s) << QList<bool>{false, true};
        // A target that matches no held stone marks no row, just as when none is set; the rule
        // does not fall back to the first stone.
        QTest::newRow("a stone no longer held")
            << std::optional<QString>(u"gone"_s) << QList<bool>{false, false};
    }

    void managementRowsMarkTheChatTarget()
    {
        QFETCH(std::optional<QString>, target);
        QFETCH(QList<bool>, selected);
        // The description is emptied to check that it stays empty in the row. The count is set to
        // 3 while the holder list is empty, so the text 現在人数 3人 must come from memberCount and not
        // from the length of the list.
        LinkStoneModel a = stone(u"a"_s, false);
        a.description.clear();
        a.memberCount = 3;
        const QList<ManagementRow> rows = managementRows({a, stone(u"b"_s, true)}, target);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].id, u"a"_s);
        QCOMPARE(rows[0].description, QString());
        QCOMPARE(rows[0].countText, u"現在人数 3人 / 上限 100人"_s);
        // The label and the icon both follow the selection, so a selected row offers the unset
        // action with the cancel icon and any other row the set action.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(rows[i].selected, selected[i]);
            QCOMPARE(rows[i].toggleLabel, selected[i] ? u"セット解除"_s : u"セットする"_s);
            QCOMPARE(rows[i].toggleIconAsset, selected[i]
                                                  ? u"assets/images/actions/dialogCancel.png"_s
                                                  : u"assets/images/actions/dialogRefresh.png"_s);
        }
    }

    // The own row is decided first: "me" gets self whatever the right. For other members the
    // player's right decides whether there is a button, and the member's right decides which one.
    // grantsRight is true only for the grant button.
    void memberRowButtons_data()
    {
        QTest::addColumn<bool>("playerManages");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("memberManages");
        QTest::addColumn<MemberRightButton>("button");
        QTest::addColumn<bool>("grantsRight");
        QTest::newRow("own row, manager")
            << true << u"me"_s << true << MemberRightButton::self << false;
        QTest::newRow("own row, chat only")
            << false << u"me"_s << false << MemberRightButton::self << false;
        QTest::newRow("manager, member without the right")
            << true << u"p-2"_s << false << MemberRightButton::grant << true;
        QTest::newRow("manager, member with the right")
            << true << u"p-2"_s << true << MemberRightButton::revoke << false;
        // The member holds the right here, which would give revoke to a manager, so the player's
        // missing right has to come before it.
        QTest::newRow("chat only, any member")
            << false << u"p-2"_s << true << MemberRightButton::none << false;
    }

    void memberRowButtons()
    {
        QFETCH(bool, playerManages);
        QFETCH(QString, member);
        QFETCH(bool, memberManages);
        QFETCH(MemberRightButton, button);
        QFETCH(bool, grantsRight);
        // The second argument is the player's own id. With a single holder in the stone, the one
        // row is either the player's or another member's, depending on the member column.
        const QList<MemberRow> rows =
            memberRows(stone(u"s"_s, playerManages, {holder(member, memberManages)}), u"me"_s);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].button, button);
        QCOMPARE(rows[0].grantsRight, grantsRight);
        // The text describes the member of the row, not the player looking at it, so it follows
        // memberManages even where no button is shown.
        QCOMPARE(rows[0].rightText, rightText(memberManages));
    }

    void memberRowShowsTheProfileOrTheDefaults()
    {
        LinkStoneHolderModel bare = holder(u"p-2"_s, false, true);
        LinkStoneHolderModel withProfile = holder(u"p-3"_s, true);
        // Covers three outcomes in one profile: the blank name falls back to the display name, the
        // title is trimmed to 見習い, and the icon, colour and place are taken as given.
        withProfile.characterProfile = ChatCharacterProfileModel{
            .name = u"  "_s,  // blank: the display name stays
            .iconImageId = u"female-starter-mage"_s,
            .iconBackgroundColor = u"#5C6BC0"_s,
            .title = u" 見習い "_s,
            .currentLocationName = u"サンデの町"_s,
        };
        const QList<MemberRow> rows = memberRows(stone(u"s"_s, true, {bare, withProfile}), u"me"_s);
        // Without a profile the row gets the default icon and colour, while the title and the
        // place stay empty.
        QCOMPARE(rows[0].iconImageId, u"male-starter-warrior"_s);
        QCOMPARE(rows[0].iconBackgroundColor, u"#263238"_s);
        QCOMPARE(rows[0].name, u"名p-2"_s);
        QCOMPARE(rows[0].title, QString());
        QCOMPARE(rows[0].locationName, QString());
        QVERIFY(rows[0].isOnline);
        QCOMPARE(rows[1].iconImageId, u"female-starter-mage"_s);
        QCOMPARE(rows[1].iconBackgroundColor, u"#5C6BC0"_s);
        QCOMPARE(rows[1].name, u"名p-3"_s);
        QCOMPARE(rows[1].title, u"見習い"_s);
        QCOMPARE(rows[1].locationName, u"サンデの町"_s);

        // The stone passed here lists no holders, so the message is built from the holder argument
        // and the stone's id alone: "s" and "p-2" give "link-stone-member-s-p-2". The message
        // carries a profile although the holder has none.
        const ChatMessageModel message = memberMenuMessage(stone(u"s"_s, true), bare);
        QCOMPARE(message.messageId, u"link-stone-member-s-p-2"_s);
        QCOMPARE(message.iconImageId, u"male-starter-warrior"_s);
        QCOMPARE(message.characterImageId, u"male-starter-warrior"_s);
        QCOMPARE(message.iconBackgroundColor, u"#263238"_s);
        QCOMPARE(message.channel, u"location"_s);
        QVERIFY(message.characterProfile.has_value());
    }

    void grantCandidatesLeaveOutWhatCannotBeOffered_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("offered");
        // a: managed, held by p-2; b: managed; c: chat only.
        QTest::newRow("a stranger") << u"p-9"_s << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("a holder of one") << u"p-2"_s << QStringList{u"b"_s};
        QTest::newRow("a holder of every managed stone") << u"p-3"_s << QStringList{};
    }

    void grantCandidatesLeaveOutWhatCannotBeOffered()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, offered);
        // "c" has no holders, so nobody in the table is left out of it for holding it already; it
        // is missing from every result only because the player does not manage it.
        const QList<LinkStoneModel> stones = {
            stone(u"a"_s, true, {holder(u"p-2"_s, false), holder(u"p-3"_s, false)}),
            stone(u"b"_s, true, {holder(u"p-3"_s, false)}),
            stone(u"c"_s, false),
        };
        QStringList ids;
        for (const LinkStoneModel &s : grantCandidates(stones, target)) {
            ids << s.id;
        }
        // Compares the lists as a whole, so the candidates must also keep the order of the held
        // stones.
        QCOMPARE(ids, offered);
    }

    void grantHeadingShowsTheShortName()
    {
        // Seven characters are cut to the first four, アレクサ, before they go into the heading.
        QCOMPARE(grantHeading(u"アレクサンドラ"_s), u"リンクストーンを渡す：アレクサ"_s);
    }

    void rawStonesAreHeldRawEntries()
    {
        // The kind must match exactly: "link_stone" is a finished stone and does not count.
        // "raw-empty" has the right kind but quantity 0, so only "raw-1" is left.
        const QList<InventoryItemModel> raw = rawLinkStones({
            item(u"sword"_s, u"equipment"_s, 1),
            item(u"raw-empty"_s, u"link_stone_raw"_s, 0),
            item(u"raw-1"_s, u"link_stone_raw"_s, 2),
            item(u"stone"_s, u"link_stone"_s, 1),
        });
        QCOMPARE(raw.size(), 1);
        QCOMPARE(raw[0].instanceId, u"raw-1"_s);
    }

    void creationCheck_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("accepted");
        // Repeated 32 times this gives 64 UTF-16 units, so a check based on QString::size() would
        // refuse a name that is within the limit of 32.
        const QString emoji = u"😀"_s;  // one code point, two UTF-16 units
        QTest::newRow("both given") << u"銀の鈴団"_s << u"よろしく"_s << true;
        // Mixes a full-width and an ordinary space; both count as blank.
        QTest::newRow("blank name") << u"　 "_s << u"よろしく"_s << false;
        QTest::newRow("blank description") << u"銀の鈴団"_s << u" \n"_s << false;
        QTest::newRow("name of 32") << QString(32, u'石') << u"説明"_s << true;
        QTest::newRow("name of 33") << QString(33, u'石') << u"説明"_s << false;
        QTest::newRow("32 emoji are 32 code points") << emoji.repeated(32) << u"説明"_s << true;
        // The length is measured after trimming: 204 characters with the spaces, 200 without,
        // which is exactly the limit. The next row is one past it.
        QTest::newRow("description of 200 with spaces around")
            << u"名"_s << u"  "_s + QString(200, u'字') + u"  "_s << true;
        QTest::newRow("description of 201") << u"名"_s << QString(201, u'字') << false;
    }

    void creationCheck()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(bool, accepted);
        const std::optional<QString> error = creationError(name, description);
        QCOMPARE(!error.has_value(), accepted);
        if (error) {
            // There is one message for every refusal, so a text that is too long gives the same
            // words as a blank one.
            QCOMPARE(*error, u"リンクストーン名と説明を入力してください"_s);
        }
    }

    // The columns are the last known description, the one just received, the text in the field,
    // and what to write into the field. An empty update means that the field is left alone.
    void descriptionFieldKeepsAnEdit_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("field");
        QTest::addColumn<std::optional<QString>>("update");
        QTest::newRow("same description, edited field")
            << u"旧"_s << u"旧"_s << u"編集中"_s << std::optional<QString>();
        QTest::newRow("new description replaces an edit")
            << u"旧"_s << u"新"_s << u"編集中"_s << std::optional<QString>(u"新"_s);
        // The field already holds the new text, so there is nothing to write even though the
        // description changed.
        QTest::newRow("new description already typed")
            << u"旧"_s << u"新"_s << u"新"_s << std::optional<QString>();
    }

    void descriptionFieldKeepsAnEdit()
    {
        QFETCH(QString, previous);
        QFETCH(QString, next);
        QFETCH(QString, field);
        QFETCH(std::optional<QString>, update);
        QCOMPARE(descriptionFieldUpdate(previous, next, field), update);
    }
};

// The rules work on plain values and need no widgets, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(tst_LinkStoneRules)
#include "tst_link_stone_rules.moc"
