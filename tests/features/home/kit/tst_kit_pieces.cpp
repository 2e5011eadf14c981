// The kit pieces every dialog group uses: the question dialog and its keys, the dialog that
// follows a record by id, and the busy flag and inline error of a form.

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/followed_record.h"
#include "features/home/kit/form_submission.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/presentation/home_page_state.h"
#include "services/assets/built_in_assets.h"
#include "support/game_screen_fixture.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// Exercises three pieces of dialog behaviour: a question that reports yes, no or no answer to its
// callback, a dialog that redraws as the inventory record it follows changes or vanishes, and a
// form that stays busy until its request is answered. The first two run on a game screen fixture,
// where inventory is fed by hand and takes effect once a frame is flushed. The form tests need no
// screen: they keep the callback handed to the sender and call it later, so the state in between
// can be checked.
QuestionFields logoutQuestion()
{
    return {.title = u"ログアウトの確認"_s,
            .iconAssetPath = u"assets/images/actions/logout.png"_s,
            .message = u"ログアウトしてタイトル画面へ戻りますか？<b>"_s,
            .confirmLabel = u"ログアウト"_s,
            .key = u"settings-logout-confirm-dialog"_s,
            .confirmKey = u"settings-logout-confirm"_s,
            .cancelKey = u"settings-logout-cancel"_s};
}

// The item of an inventory dialog, as the server sends it.
Json herbs(qint64 quantity)
{
    // The instance id is the same on every call, so feeding another quantity changes the record
    // being followed and does not add a second one.
    return GameScreenFixture::sampleItem(u"i-1"_s, u"herb"_s, u"material"_s,
                                         {{"quantity", quantity}});
}

// Returns a copy, or nothing once the id has left the inventory; that empty result is how
// followRecord() learns that the record is gone.
std::optional<InventoryItemModel> itemById(GameClient &client, const QString &id)
{
    for (const InventoryItemModel &item : client.inventory()) {
        if (item.instanceId == id) {
            return item;
        }
    }
    return std::nullopt;
}

}  // namespace

class tst_KitPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this once before the other tests, so the asset directory is set before a
        // dialog with an icon is built.
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    }

    void questionAnswers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("cancellable");
        // "yes", "no", "none" (closed without an answer) or "open" (still asking).
        QTest::addColumn<QString>("answer");
        QTest::newRow("the confirm button") << u"confirm"_s << true << u"yes"_s;
        QTest::newRow("the cancel button") << u"cancel"_s << true << u"no"_s;
        QTest::newRow("the close button") << u"close"_s << true << u"none"_s;
        QTest::newRow("Enter as opened") << u"enter"_s << true << u"yes"_s;
        QTest::newRow("Enter on the cancel button") << u"tab to cancel, enter"_s << true << u"no"_s;
        QTest::newRow("Escape") << u"escape"_s << true << u"no"_s;
        // With no cancel choice Escape has nothing to answer, so the question stays up and the
        // callback does not run.
        QTest::newRow("Escape without a cancel") << u"escape"_s << false << u"open"_s;
        QTest::newRow("Enter without a cancel") << u"enter"_s << false << u"yes"_s;
    }

    void questionAnswers()
    {
        QFETCH(QString, action);
        QFETCH(bool, cancellable);
        QFETCH(QString, answer);

        GameScreenFixture f;
        f.open();
        QuestionFields fields = logoutQuestion();
        if (!cancellable) {
            // Clearing the label is what removes the cancel button; cancelKey stays set and has no
            // effect on that.
            fields.cancelLabel.reset();
        }
        // Starts as "open", so finding that value at the end proves that the callback was not
        // called.
        QString answered = u"open"_s;
        QuestionDialog *dialog =
            askQuestion(f.dialogs(), fields, [&answered](std::optional<bool> yes) {
                // Closing without an answer arrives as an empty optional, kept apart from an
                // explicit no.
                answered = !yes ? u"none"_s : *yes ? u"yes"_s : u"no"_s;
            });
        QCOMPARE(f.topContent(), dialog);
        QCOMPARE(dialog->objectName(), u"settings-logout-confirm-dialog"_s);
        QCOMPARE(dialog->confirmButton()->objectName(), u"settings-logout-confirm"_s);
        // The message is text, never markup.
        QCOMPARE(dialog->messageLabel()->text(), u"ログアウトしてタイトル画面へ戻りますか？<b>"_s);
        QCOMPARE(dialog->cancelButton() != nullptr, cancellable);
        // Opened, the keyboard is at the confirm button.
        QCOMPARE(dialog->focusWidget(), dialog->confirmButton());

        if (action == u"confirm") {
            dialog->confirmButton()->click();
        } else if (action == u"cancel") {
            QCOMPARE(dialog->cancelButton()->objectName(), u"settings-logout-cancel"_s);
            dialog->cancelButton()->click();
        } else if (action == u"close") {
            dialog->closeButton()->click();
        } else if (action == u"enter") {
            // The key goes to the focused widget, as real typing would. Since the confirm button
            // has focus on opening, Return means yes.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        } else if (action == u"escape") {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        } else if (action == u"tab to cancel, enter") {
            // Enter follows the focus: once it has moved to the cancel button, the same kind of
            // key press answers no.
            dialog->cancelButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Enter);
        }
        QCOMPARE(answered, answer);
        // The dialog must be on top exactly when no answer was expected; any answer, including
        // none, takes it off.
        QCOMPARE(f.topContent() == dialog, answer == u"open");
    }

    void aFollowedRecordIsShownUntilItIsGone()
    {
        GameScreenFixture f;
        // Fed before the screen opens, so the lookup of i-1 below finds a record; dereferencing an
        // empty optional would be undefined.
        f.feedInventory(Json::array({herbs(3)}));
        f.open();
        auto *dialog =
            new FramedDialog(new DialogHeading(u"アイテム詳細"_s, QString()), new QWidget);
        QList<qint64> shown;
        int gone = 0;
        const InventoryItemModel opened = *itemById(f.client(), u"i-1"_s);
        followRecord<InventoryItemModel>(
            dialog, f.dialogs(), {GameDomain::inventory}, opened,
            [](GameClient &client) { return itemById(client, u"i-1"_s); },
            [&shown](const InventoryItemModel &item) { shown << item.quantity; }, WhenGone::close,
            [&gone] { ++gone; });
        f.dialogs().showDialog(dialog);
        // Binding and showing together draw the record once, not twice.
        QCOMPARE(shown, QList<qint64>{3});

        f.feedInventory(Json::array({herbs(2)}));
        f.flushFrame();
        QCOMPARE(shown, (QList<qint64>{3, 2}));

        // Used up: it closes itself after the frame, once.
        f.feedInventory(Json::array());
        f.flushFrame();
        QCOMPARE(gone, 1);
        // The gone callback has already run in the frame before; this second frame lets the close
        // take effect before the top of the screen is checked.
        f.flushFrame();
        QVERIFY(f.topContent() != dialog);
        // The same id returns after the close. Neither counter moves, so the closed dialog has
        // stopped following it.
        f.feedInventory(Json::array({herbs(1)}));
        f.flushFrame();
        QCOMPARE(gone, 1);
        QCOMPARE(shown, (QList<qint64>{3, 2}));
    }

    void aFollowedRecordMayStayWithTheRecordItOpenedWith()
    {
        GameScreenFixture f;
        f.feedInventory(Json::array({herbs(3)}));
        f.open();
        auto *dialog =
            new FramedDialog(new DialogHeading(u"アイテム詳細"_s, QString()), new QWidget);
        QList<qint64> shown;
        followRecord<InventoryItemModel>(
            dialog, f.dialogs(), {GameDomain::inventory}, *itemById(f.client(), u"i-1"_s),
            [](GameClient &client) { return itemById(client, u"i-1"_s); },
            [&shown](const InventoryItemModel &item) { shown << item.quantity; },
            WhenGone::showOpened);
        f.dialogs().showDialog(dialog);
        f.feedInventory(Json::array());
        f.advance(100);
        // The second 3 is the record from opening, drawn again when the inventory became empty;
        // the lookup had nothing to give by then.
        QCOMPARE(shown, (QList<qint64>{3, 3}));
        QCOMPARE(f.topContent(), dialog);
    }

    void aFormIsBusyUntilItsAnswer()
    {
        QObject dialog;
        int rebuilds = 0;
        // The callback runs when the form's state changes, so counting its calls shows how often a
        // dialog would rebuild itself.
        FormSubmission form([&rebuilds] { ++rebuilds; });
        ApiCallback<QString> answer;
        // Keeps the completion callback and sends nothing, which holds the form in its busy state
        // until the test calls answer.
        const std::function<void(ApiCallback<QString>)> send =
            [&answer](ApiCallback<QString> done) { answer = std::move(done); };
        QStringList succeeded;
        const auto onSuccess = [&succeeded](const QString &value) { succeeded << value; };

        // A rule of the form refuses: the message, nothing sent.
        form.refuse(u"確認コードを6桁で入力してください"_s);
        QCOMPARE(form.error(), u"確認コードを6桁で入力してください"_s);
        QVERIFY(!answer);

        // Sent: busy, the message cleared; a second submission is refused.
        QVERIFY(form.submit<QString>(&dialog, send, onSuccess));
        QVERIFY(form.isBusy());
        QCOMPARE(form.error(), std::nullopt);
        QVERIFY(!form.submit<QString>(&dialog, send, onSuccess));

        // A failure: not busy, its text shown, no success.
        answer(GameApiError{.kind = GameApiError::Kind::Api, .message = u"コードが違います"_s});
        QVERIFY(!form.isBusy());
        QCOMPARE(form.error(), u"コードが違います"_s);
        QVERIFY(succeeded.isEmpty());

        // Again, and a success.
        QVERIFY(form.submit<QString>(&dialog, send, onSuccess));
        QCOMPARE(form.error(), std::nullopt);
        answer(u"mina@example.org"_s);
        QVERIFY(!form.isBusy());
        QCOMPARE(succeeded, QStringList{u"mina@example.org"_s});
        // Five fits one rebuild per change: the refusal, the first submission, its failure, the
        // second submission and its success. The submission turned away while busy adds none.
        QCOMPARE(rebuilds, 5);
    }

    void anAnswerAfterTheFormIsGoneIsDropped()
    {
        // On the heap, so that it can be deleted while the request is pending; the form itself
        // outlives it.
        auto *dialog = new QObject;
        FormSubmission form;
        ApiCallback<void> answer;
        bool succeeded = false;
        QVERIFY(form.submit(
            dialog, [&answer](ApiCallback<void> done) { answer = std::move(done); },
            [&succeeded] { succeeded = true; }));
        delete dialog;
        answer({});
        QVERIFY(!succeeded);
        // The whole answer is dropped, not just the success handler, so the busy flag is not
        // cleared either.
        QVERIFY(form.isBusy());
    }

    void theSessionShowsItsOwnFailures()
    {
        QObject dialog;
        FormSubmission form;
        GameClient::Answer<int> answer;
        QList<int> succeeded;
        const std::function<void(GameClient::Answer<int>)> send =
            [&answer](GameClient::Answer<int> done) { answer = std::move(done); };
        QVERIFY(form.submitToSession<int>(&dialog, send,
                                          [&succeeded](const int &value) { succeeded << value; }));
        // An empty answer means failure without a text: the form is free again but shows no error
        // of its own, unlike submit(), which puts the message in the form.
        answer(std::nullopt);
        QVERIFY(!form.isBusy());
        QCOMPARE(form.error(), std::nullopt);
        QVERIFY(form.submitToSession<int>(&dialog, send,
                                          [&succeeded](const int &value) { succeeded << value; }));
        answer(7);
        // Only the second answer reached the handler; the empty one added nothing, and the form
        // accepted a new submission after it.
        QCOMPARE(succeeded, QList<int>{7});
    }
};

QTEST_MAIN(tst_KitPieces)
#include "tst_kit_pieces.moc"
