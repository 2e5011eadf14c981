// The link-stone dialogs on the game screen: the held stones with the chat target's badge and
// toggle, the details with the rights a holder has, the member rows' buttons and menu, the
// description kept while it is edited, the discard question, the offer to another player and
// the creation from a raw stone, each with the commands it sends.

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/player_row.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/linkstone/link_stone_creation_dialog.h"
#include "features/home/linkstone/link_stone_detail_dialog.h"
#include "features/home/linkstone/link_stone_grant_dialog.h"
#include "features/home/linkstone/link_stone_management_dialog.h"
#include "features/home/linkstone/link_stone_widgets.h"
#include "features/home/presentation/home_page.h"
#include "support/game_client_probe.h"
#include "support/game_screen_fixture.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace home;
using namespace home::linkstone;
using namespace Qt::StringLiterals;

namespace {

// The display name is the id with 名 in front, so "p-2" becomes "名p-2". The online flag defaults to
// false, so a test names it only for a holder whose presence it checks.
Json holderJson(const QString &id, bool canManage, bool online = false)
{
    return {{"player_id", toJsonText(id)},
            {"display_name", toJsonText(u"名" + id)},
            {"can_manage", canManage},
            {"is_online", online}};
}

// The member count is taken from the holders passed in, so an empty array gives a stone with 0
// members. is_member is fixed to true; a test that needs a stone the player no longer holds leaves
// it out of the list instead.
Json stoneJson(const QString &id, bool canManage, const Json &holders,
               const QString &description = u"説明"_s)
{
    return {{"id", toJsonText(id)},
            {"name", toJsonText(u"石" + id)},
            {"description", toJsonText(description)},
            {"member_count", holders.size()},
            {"is_member", true},
            {"can_manage", canManage},
            {"holders", holders}};
}

// isVisibleTo(root) asks whether a label would show if root itself were shown, so the result does
// not depend on the state of the window around the dialog. Labels that are still in the tree but
// hidden are skipped.
QStringList visibleTexts(QWidget *root)
{
    QStringList shown;
    for (auto *label : root->findChildren<toolkit::TextLabel *>()) {
        if (label->isVisibleTo(root)) {
            shown << label->text();
        }
    }
    return shown;
}

// Returns null both for a missing child and for one that exists but is hidden. Tests that must
// tell the two apart call findChild directly, which also finds hidden children.
template <typename T>
T *visibleChild(QWidget *root, const QString &name)
{
    T *child = root->findChild<T *>(name);
    return child != nullptr && child->isVisibleTo(root) ? child : nullptr;
}

// The starting state shared by the tests. Each test builds its own Screen, so sent commands, the
// chat target and open dialogs do not carry over from one test to the next.
struct Screen
{
    GameScreenFixture f;

    // The player "p-1" managing stone "a" (held with p-2 without the right and p-3 with it)
    // and holding "b" for chat only.
    Screen()
    {
        // The character, connection and location are fed and the socket attached before the screen
        // opens. The stones come last, so they reach a screen that is already open.
        f.feedCharacter();
        f.feedConnected();
        f.feedLocation();
        GameClientProbe::attachUnopenedSocket(f.client());
        f.open();
        // The order matters: "a" comes first, and the chat target test expects the first held
        // stone to be the one selected at the start. p-2 has opposite rights in the two stones,
        // which the detail test uses to check both texts.
        feedStones(Json::array(
            {stoneJson(u"a"_s, true,
                       Json::array({holderJson(u"p-1"_s, true), holderJson(u"p-2"_s, false, true),
                                    holderJson(u"p-3"_s, true)})),
             stoneJson(u"b"_s, false,
                       Json::array({holderJson(u"p-1"_s, false), holderJson(u"p-2"_s, true)}))}));
    }

    // The array is the complete list of held stones, not a change to it: a stone left out counts
    // as no longer held. The frame is flushed so that callers can check the widgets straight away.
    void feedStones(const Json &stones)
    {
        f.feedSocial({{"link_stones", stones}});
        f.flushFrame();
    }

    QWidget *top() { return f.topContent(); }

    // Opens the details from the client's own model of the stone, so the fed JSON has gone through
    // the client first. For an id that is not held no dialog is opened, and the cast gives null
    // unless a detail dialog was already on top.
    LinkStoneDetailDialog *openDetail(const QString &id)
    {
        for (const LinkStoneModel &stone : f.client().linkStones()) {
            if (stone.id == id) {
                showLinkStoneDetailDialog(f.dialogs(), stone);
            }
        }
        f.flushFrame();
        return qobject_cast<LinkStoneDetailDialog *>(top());
    }
};

}  // namespace

// Each private slot is run as a test of its own, and a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row.
class tst_LinkStoneDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function and every data row, so that no window stays active from the
    // one before.
    void init() { QApplication::setActiveWindow(nullptr); }

    void managementWithoutStonesStillOffersCreation()
    {
        Screen s;
        s.feedStones(Json::array());
        showLinkStoneDialog(s.f.dialogs());
        s.f.flushFrame();
        QWidget *dialog = s.top();
        QCOMPARE(dialog->objectName(), u"link-stone-management-dialog"_s);
        // Opening the dialog must make the client ask for the social state. Either a social.sync
        // payload or an outgoing frame that mentions "social" satisfies the check.
        QVERIFY(!GameClientProbe::sentPayloads(s.f.client(), u"social.sync"_s).isEmpty()
                || GameClientProbe::outgoingFrames(s.f.client()).join(u' ').contains(u"social"_s));
        QVERIFY(visibleTexts(dialog).contains(u"所持しているリンクストーンはありません"_s));
        // The button has to be visible, not just present, since with an empty list it is the way
        // on to the creation dialog.
        auto *create =
            visibleChild<RichImageButton>(dialog, u"link-stone-management-create-button"_s);
        QVERIFY(create);
        create->click();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"link-stone-creation-dialog"_s);
    }

    void managementTogglesTheChatTargetInPlace()
    {
        Screen s;
        showLinkStoneDialog(s.f.dialogs());
        s.f.flushFrame();
        QWidget *dialog = s.top();
        // The first held stone is the chat target after the social state.
        QCOMPARE(s.f.client().selectedLinkStoneId(), std::optional<QString>(u"a"_s));
        // A hidden badge counts as no badge, so the check holds whether a card hides its badge or
        // has none.
        auto badge = [dialog](const QString &id) {
            return visibleChild<QWidget>(dialog, u"link-stone-management-selected-badge-"_s + id)
                   != nullptr;
        };
        // Looks the button up anew on each call, because a click may replace it with another of
        // the same name. A pointer kept across the click could dangle, and without the deferred
        // delete findChild could still return the old button with its old label.
        auto toggle = [dialog](const QString &id) {
            // A replaced button goes at the next deferred delete.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return dialog->findChild<RichImageButton *>(u"link-stone-management-toggle-"_s + id);
        };
        QVERIFY(badge(u"a"_s) && !badge(u"b"_s));
        QCOMPARE(toggle(u"a"_s)->text(), u"セット解除"_s);
        QCOMPARE(toggle(u"b"_s)->text(), u"セットする"_s);
        // Kept to compare after the toggle: the same pointer shows that the card was updated and
        // not rebuilt.
        QWidget *cardA = dialog->findChild<QWidget *>(u"link-stone-management-card-a"_s);

        // Only one stone can be the target, so setting "b" must also take the badge from "a"
        // without a separate unset.
        toggle(u"b"_s)->click();
        s.f.flushFrame();
        QVERIFY(!badge(u"a"_s) && badge(u"b"_s));
        QCOMPARE(toggle(u"b"_s)->text(), u"セット解除"_s);
        QCOMPARE(dialog->findChild<QWidget *>(u"link-stone-management-card-a"_s), cardA);

        // Unset: no badge, and the next social state does not set one again.
        toggle(u"b"_s)->click();
        s.f.flushFrame();
        QVERIFY(!badge(u"a"_s) && !badge(u"b"_s));
        // Both stones are still held, the same situation in which "a" was selected at the start,
        // yet the player's unset has to win. The empty holders change the counts from 3 and 2 to
        // 0, so the count text checked below proves that the cards did take in this update.
        s.f.feedSocial({{"link_stones", Json::array({stoneJson(u"a"_s, true, Json::array()),
                                                     stoneJson(u"b"_s, false, Json::array())})}});
        s.f.flushFrame();
        QVERIFY(!badge(u"a"_s) && !badge(u"b"_s));
        QVERIFY(visibleTexts(dialog).contains(u"現在人数 0人 / 上限 100人"_s));

        // A tap on the card opens the details.
        dialog->findChild<ListTile *>(u"link-stone-management-b"_s)->tap();
        s.f.flushFrame();
        QCOMPARE(s.top()->objectName(), u"link-stone-detail-dialog"_s);
    }

    // The stones come from Screen: the player manages "a" and only chats through "b". The second
    // column is the answer expected from every check that depends on the right.
    void detailShowsWhatTheRightAllows_data()
    {
        QTest::addColumn<QString>("stone");
        QTest::addColumn<bool>("manages");
        QTest::newRow("with the manage right") << u"a"_s << true;
        QTest::newRow("chat only") << u"b"_s << false;
    }

    void detailShowsWhatTheRightAllows()
    {
        QFETCH(QString, stone);
        QFETCH(bool, manages);
        Screen s;
        LinkStoneDetailDialog *dialog = s.openDetail(stone);
        QVERIFY(dialog);
        // There is no editable field at all for a chat-only holder, so descriptionField() returns
        // null there. The tests that use the field without a check open stone "a" for that reason.
        QCOMPARE(dialog->descriptionField() != nullptr, manages);
        QCOMPARE(visibleChild<RichImageButton>(dialog, u"link-stone-description-save-"_s + stone)
                     != nullptr,
                 manages);
        // The plain text takes the place of the field: exactly one of the two is shown for either
        // right.
        QCOMPARE(
            visibleChild<QWidget>(dialog, u"link-stone-description-text-"_s + stone) != nullptr,
            !manages);
        QVERIFY(visibleTexts(dialog).contains(manages ? u"管理権限あり"_s : u"会話のみ"_s));
        // Discarding does not depend on the manage right, so this check has no branch on it.
        QVERIFY(visibleChild<RichImageButton>(dialog, u"link-stone-discard-"_s + stone));
        // The own row shows "自分" whatever the right; other rows get a right button only
        // from a manager.
        QWidget *own = dialog->memberCard(u"p-1"_s);
        QVERIFY(visibleChild<QWidget>(own, u"link-stone-member-self"_s));
        QWidget *other = dialog->memberCard(u"p-2"_s);
        // Counts the buttons inside the row and not by name, so an unexpected second button would
        // fail as well. For "a" the row of p-2 has one, for "b" none.
        QCOMPARE(other->findChildren<RichImageButton *>().size(), manages ? 1 : 0);
        QVERIFY(visibleChild<QWidget>(dialog, u"link-stone-member-icon-"_s + stone + u"-p-2"_s));
        // Each row shows the member's right and presence.
        PlayerRow *row = playerRowOf(other);
        // p-2 is the reverse in the two stones: without the right and online in "a", with the
        // right and offline in "b". A row that showed the player's own right would fail in both,
        // since the player manages "a" and not "b".
        QCOMPARE(row->additionalSubtitle(), stone == u"a"_s ? u"会話のみ"_s : u"管理権限あり"_s);
        QCOMPARE(row->presence()->text(), stone == u"a"_s ? u"オンライン"_s : u"オフライン"_s);
    }

    void memberButtonsAndMenuSendTheirCommands()
    {
        Screen s;
        LinkStoneDetailDialog *dialog = s.openDetail(u"a"_s);
        // Object names join the stone id and the member id. p-2 lacks the right in "a" and p-3 has
        // it, so the two rows cover both directions of the button.
        auto *grant = dialog->findChild<RichImageButton *>(u"link-stone-member-right-a-p-2"_s);
        auto *revoke = dialog->findChild<RichImageButton *>(u"link-stone-member-right-a-p-3"_s);
        QCOMPARE(grant->text(), u"権限付与"_s);
        QCOMPARE(revoke->text(), u"権限を外す"_s);
        // Both are clicked before either result is read, so the counts of one below also show that
        // neither button sends the other's command.
        grant->click();
        revoke->click();
        const QList<QJsonObject> granted =
            GameClientProbe::sentPayloads(s.f.client(), u"link_stone.permission.grant"_s);
        const QList<QJsonObject> revoked =
            GameClientProbe::sentPayloads(s.f.client(), u"link_stone.permission.revoke"_s);
        QCOMPARE(granted.size(), 1);
        QCOMPARE(granted[0].value(u"player_id"_s).toString(), u"p-2"_s);
        QCOMPARE(granted[0].value(u"link_stone_id"_s).toString(), u"a"_s);
        QCOMPARE(revoked.size(), 1);
        QCOMPARE(revoked[0].value(u"player_id"_s).toString(), u"p-3"_s);

        // The server's update turns the button over in place.
        s.feedStones(Json::array(
            {stoneJson(u"a"_s, true,
                       Json::array({holderJson(u"p-1"_s, true), holderJson(u"p-2"_s, true, true),
                                    holderJson(u"p-3"_s, true)}))}));
        // Clears a replaced button that is waiting for deletion; otherwise findChild could return
        // the old one, which still says 権限付与.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(dialog->findChild<RichImageButton *>(u"link-stone-member-right-a-p-2"_s)->text(),
                 u"権限を外す"_s);

        // A tap on a row opens the player menu for that member, from this stone.
        std::optional<ChatMessageModel> menuFor;
        std::optional<ChatCharacterMenuOptions> menuOptions;
        // A recorder takes the place of the real menu, so the tap only stores what the menu would
        // have received. It writes to the two locals by reference and must not be called after
        // this test ends.
        s.f.dialogs().openers().showChatCharacterMenu.set(
            [&](const ChatMessageModel &message, const ChatCharacterMenuOptions &options) {
                menuFor = message;
                menuOptions = options;
            });
        dialog->findChild<ListTile *>(u"link-stone-member-a-p-2"_s)->tap();
        QVERIFY(menuFor && menuOptions);
        QCOMPARE(menuFor->playerId, u"p-2"_s);
        QCOMPARE(menuFor->messageId, u"link-stone-member-a-p-2"_s);
        // The stone travels in the options, so that the menu knows which stone to take from the
        // member.
        QVERIFY(menuOptions->revokeLinkStone);
        QCOMPARE(menuOptions->revokeLinkStone->id, u"a"_s);
    }

    void descriptionEditSurvivesUpdatesUntilANewDescription()
    {
        Screen s;
        LinkStoneDetailDialog *dialog = s.openDetail(u"a"_s);
        LimitedTextArea *field = dialog->descriptionField();
        QCOMPARE(field->text(), u"説明"_s);
        // The counter shows the length against the limit: 説明 is two characters, so 2 of 200.
        QCOMPARE(field->counterText(), u"2/200"_s);
        // The spaces around the text tell two rules apart: the field keeps them as typed, while
        // the saved description is sent without them.
        field->setText(u"  新しい説明  "_s);
        // Only the holders change here: p-2 and p-3 go and p-4 comes, with the description still
        // 説明. The member list must follow the update while the edit stays untouched.
        const Json holders = Json::array({holderJson(u"p-1"_s, true), holderJson(u"p-4"_s, false)});
        s.feedStones(Json::array({stoneJson(u"a"_s, true, holders)}));
        QCOMPARE(field->text(), u"  新しい説明  "_s);
        QVERIFY(dialog->memberCard(u"p-4"_s));

        dialog->saveButton()->click();
        const QList<QJsonObject> saved =
            GameClientProbe::sentPayloads(s.f.client(), u"link_stone.description.update"_s);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].value(u"description"_s).toString(), u"新しい説明"_s);

        // A description that differs from the last known one replaces the field's text, even an
        // edit. The widget itself must stay the same, so a pointer to it remains valid across
        // updates.
        s.feedStones(Json::array({stoneJson(u"a"_s, true, holders, u"他の人の説明"_s)}));
        QCOMPARE(dialog->descriptionField(), field);
        QCOMPARE(field->text(), u"他の人の説明"_s);

        // Text past 200 code points is not kept.
        field->setText(QString(205, u'字'));
        QCOMPARE(field->text(), QString(200, u'字'));
    }

    void detailKeepsTheStoneOnceNoLongerHeld()
    {
        Screen s;
        LinkStoneDetailDialog *dialog = s.openDetail(u"a"_s);
        // The list holds only "b", so the stone shown in the open dialog is gone from the client's
        // state.
        s.feedStones(Json::array({stoneJson(u"b"_s, false, Json::array())}));
        s.f.flushFrame();
        QCOMPARE(s.top(), dialog);
        // The dialog goes on showing the last state it had of "a", including p-2 from the original
        // holders, instead of closing or turning empty.
        QCOMPARE(dialog->stone().id, u"a"_s);
        QVERIFY(dialog->memberCard(u"p-2"_s));
    }

    // stillHeld says whether the stone is still in the client's list when the button is clicked.
    // The last row separates the two effects of confirming: the dialog closes, but there is
    // nothing left to leave.
    void discardAsksFirst_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("stillHeld");
        QTest::newRow("cancel") << false << true;
        QTest::newRow("confirm") << true << true;
        QTest::newRow("confirm a stone already gone") << true << false;
    }

    void discardAsksFirst()
    {
        QFETCH(bool, confirm);
        QFETCH(bool, stillHeld);
        Screen s;
        LinkStoneDetailDialog *dialog = s.openDetail(u"b"_s);
        if (!stillHeld) {
            // Takes "b" away while its details are open. The dialog keeps the stone, so its
            // discard button can still be clicked and still asks.
            s.feedStones(Json::array({stoneJson(u"a"_s, true, Json::array())}));
        }
        dialog->discardButton()->click();
        s.f.flushFrame();
        auto *question = qobject_cast<QuestionDialog *>(s.top());
        QVERIFY(question);
        QCOMPARE(question->fields().title, u"リンクストーンを捨てる"_s);
        QCOMPARE(question->messageLabel()->text(),
                 u"このリンクストーンを捨ててもよろしいですか？"_s);
        QCOMPARE(question->confirmButton()->objectName(), u"link-stone-discard-confirm"_s);
        question->answer(confirm);
        // Gives the closing dialogs time to go before the top one is compared.
        s.f.advance(400);
        const QList<QJsonObject> left =
            GameClientProbe::sentPayloads(s.f.client(), u"link_stone.leave"_s);
        // The command needs both a confirmation and a stone still held. With confirm true and
        // stillHeld false the expected count is 0.
        QCOMPARE(left.size(), confirm && stillHeld ? 1 : 0);
        if (!left.isEmpty()) {
            QCOMPARE(left[0].value(u"link_stone_id"_s).toString(), u"b"_s);
        }
        // Cancelling returns to the details. Confirming closes them too, whether or not a command
        // was sent.
        QCOMPARE(s.top() == dialog, !confirm);
    }

    void grantOffersTheManagedStonesTheTargetLacks()
    {
        Screen s;
        // p-9 holds neither stone at first, so what is offered depends only on the player's own
        // right.
        MemberModel target{.playerId = u"p-9"_s, .displayName = u"アレクサンドラ"_s};
        showLinkStoneGrantDialog(s.f.dialogs(), target);
        s.f.flushFrame();
        QWidget *dialog = s.top();
        QCOMPARE(dialog->objectName(), u"link-stone-grant-dialog"_s);
        // The heading uses only the first four characters of the name: アレクサンドラ becomes アレクサ. The
        // cast is not checked at run time; the object name compared above is what backs it.
        QCOMPARE(static_cast<FramedDialog *>(dialog)->heading()->titleText(),
                 u"リンクストーンを渡す：アレクサ"_s);
        QVERIFY(dialog->findChild<ListTile *>(u"link-stone-grant-a"_s));
        QVERIFY(!dialog->findChild<ListTile *>(u"link-stone-grant-b"_s));

        // Once the target holds it, the stone is no longer offered.
        s.feedStones(Json::array(
            {stoneJson(u"a"_s, true,
                       Json::array({holderJson(u"p-1"_s, true), holderJson(u"p-9"_s, false)}))}));
        QVERIFY(visibleTexts(dialog).contains(u"渡せるリンクストーンはありません"_s));
        QVERIFY(!visibleChild<ListTile>(dialog, u"link-stone-grant-a"_s));

        // With no holders the target lacks the stone again, so the open dialog has to offer it
        // once more. The tile is looked up after this update, since the earlier one may have been
        // replaced.
        s.feedStones(Json::array({stoneJson(u"a"_s, true, Json::array())}));
        dialog->findChild<ListTile *>(u"link-stone-grant-a"_s)->tap();
        s.f.advance(400);
        QVERIFY(s.top() != dialog);
        const QList<QJsonObject> granted =
            GameClientProbe::sentPayloads(s.f.client(), u"link_stone.grant"_s);
        QCOMPARE(granted.size(), 1);
        QCOMPARE(granted[0].value(u"link_stone_id"_s).toString(), u"a"_s);
        QCOMPARE(granted[0].value(u"player_id"_s).toString(), u"p-9"_s);
        // The default of true makes a missing can_manage fail, so the command must state that the
        // stone is given for chat only.
        QCOMPARE(granted[0].value(u"can_manage"_s).toBool(true), false);
    }

    void creationWithoutARawStoneOffersNothing()
    {
        Screen s;
        s.f.feedInventory(Json::array());
        showLinkStoneRawCreationDialog(s.f.dialogs());
        s.f.flushFrame();
        QWidget *dialog = s.top();
        QCOMPARE(dialog->objectName(), u"link-stone-creation-dialog"_s);
        QVERIFY(visibleTexts(dialog).contains(u"リンクストーン原石を持っていません。"_s));
        // Uses findChild and not visibleChild: without a raw stone the button and the field must
        // not exist, even hidden.
        QVERIFY(!dialog->findChild<QWidget *>(u"link-stone-create-button"_s));
        QVERIFY(!dialog->findChild<QWidget *>(u"link-stone-name-field"_s));
    }

    void creationChecksThenSends()
    {
        Screen s;
        // The entry with quantity 0 comes first on purpose. A dialog that simply took the first
        // raw entry would send "raw-0", whereas the command below must carry "raw-1".
        s.f.feedInventory(Json::array(
            {GameScreenFixture::sampleItem(u"raw-0"_s, u"raw"_s, u"link_stone_raw"_s,
                                           {{"quantity", 0}}),
             GameScreenFixture::sampleItem(u"raw-1"_s, u"raw"_s, u"link_stone_raw"_s)}));
        showLinkStoneRawCreationDialog(s.f.dialogs());
        s.f.flushFrame();
        auto *dialog = qobject_cast<LinkStoneCreationDialog *>(s.top());
        QVERIFY(dialog);
        QVERIFY(visibleTexts(dialog).contains(u"リンクストーン原石（1個）"_s));

        // Blank: the error in the dialog, nothing sent.
        dialog->nameField()->setText(u"　"_s);
        dialog->descriptionField()->setText(u"説明"_s);
        dialog->createButton()->click();
        QCOMPARE(dialog->errorText(), u"リンクストーン名と説明を入力してください"_s);
        QVERIFY(GameClientProbe::sentPayloads(s.f.client(), u"link_stone.create"_s).isEmpty());

        // The name field keeps 32 code points and no more.
        dialog->nameField()->setText(QString(33, u'石'));
        QCOMPARE(dialog->nameField()->text().size(), 32);
        // The same dialog is used again after the refused attempt, so an earlier error must not
        // block a later correct one. Spaces and the line break around both texts are removed in
        // the command.
        dialog->nameField()->setText(u" 銀の鈴団 "_s);
        dialog->descriptionField()->setText(u" よろしく \n"_s);
        dialog->createButton()->click();
        const QList<QJsonObject> created =
            GameClientProbe::sentPayloads(s.f.client(), u"link_stone.create"_s);
        QCOMPARE(created.size(), 1);
        QCOMPARE(created[0].value(u"item_instance_id"_s).toString(), u"raw-1"_s);
        QCOMPARE(created[0].value(u"name"_s).toString(), u"銀の鈴団"_s);
        QCOMPARE(created[0].value(u"description"_s).toString(), u"よろしく"_s);
        s.f.advance(400);
        QVERIFY(s.top() != dialog);
    }

    void creationThatCannotBeSentStaysOpen()
    {
        Screen s;
        s.f.feedInventory(Json::array(
            {GameScreenFixture::sampleItem(u"raw-1"_s, u"raw"_s, u"link_stone_raw"_s)}));
        showLinkStoneRawCreationDialog(s.f.dialogs());
        s.f.flushFrame();
        auto *dialog = qobject_cast<LinkStoneCreationDialog *>(s.top());
        // In the background the session sends nothing: the client refuses with its message.
        s.f.client().setAppBackgrounded(true);
        dialog->nameField()->setText(u"銀の鈴団"_s);
        dialog->descriptionField()->setText(u"よろしく"_s);
        dialog->createButton()->click();
        // Waits as long as the successful case does before its dialog is checked to be gone, so a
        // dialog that closed after a delay would be noticed here.
        s.f.advance(400);
        QCOMPARE(s.top(), dialog);
        QVERIFY(GameClientProbe::sentPayloads(s.f.client(), u"link_stone.create"_s).isEmpty());
        QCOMPARE(
            s.f.client().lastError(),
            std::optional<QString>(u"サーバーへ接続してからリンクストーンを作成してください"_s));
    }
};

// The tests create widgets, so they need the QApplication this macro sets up. The class with
// Q_OBJECT is defined in this source file, which is why the generated moc code is included after
// it.
QTEST_MAIN(tst_LinkStoneDialogs)
#include "tst_link_stone_dialogs.moc"
