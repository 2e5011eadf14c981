// The pieces of the dialog kit that every dialog group uses, over the game screen: the
// question dialog, a dialog that follows a record of the session, and a form waiting for its
// REST answer and after a failure.

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/followed_record.h"
#include "features/home/kit/form_submission.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/presentation/home_page_state.h"
#include "gallery/gallery.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// Gives a FormSubmission a place in the QObject tree. The submission is assigned as a value below,
// so it can't be a QObject with a parent itself; inside this holder it is destroyed together with
// the dialog that becomes the parent.
struct FormHolder : QObject
{
    FormSubmission submission;
};

const QString kSettingsIcon = u"assets/images/actions/settings.png"_s;
const QString kItemsIcon = u"assets/images/actions/items.png"_s;

// Asks the character selection question with or without a way to back out. The fields start with
// the defaults of QuestionFields, and only the variant without cancel changes them afterwards.
QWidget *question(Fixture &f, bool cancellable)
{
    GameScreenFixture &game = f.game();
    game.open();
    QuestionFields fields{.title = u"キャラクター選択の確認"_s,
                          .iconAssetPath = u"assets/images/actions/characterImage.png"_s,
                          .message =
                              u"現在のゲームを終了して、キャラクター選択画面へ戻りますか？"
                              u"ログイン状態は維持されます。"_s,
                          .confirmLabel = u"選択画面へ"_s,
                          .key = u"settings-character-select-confirm-dialog"_s};
    // Both ways out have to go together: clearing the label alone would leave the dialog closable,
    // and clearing the flag alone would leave the cancel label in place.
    if (!cancellable) {
        fields.cancelLabel.reset();
        fields.closable = false;
    }
    return askQuestion(game.dialogs(), fields, {});
}

// An item followed by its id: the quantity shown is the session's.
QWidget *followedItem(Fixture &f)
{
    // The item is fed twice under the id "i-1", first with quantity 3 and then with 2. The text is
    // written from the record, so it goes from "薬草 · 所持数 3" to "薬草 · 所持数 2" without the dialog
    // being built again.
    GameScreenFixture &game = f.game();
    game.feedInventory(Json::array({GameScreenFixture::sampleItem(
        u"i-1"_s, u"herb"_s, u"material"_s, {{"name", "薬草"}, {"quantity", 3}})}));
    game.open();
    auto *quantity = new toolkit::TextLabel;
    quantity->setStyle(
        theme::textStyle(theme::TextRole::bodyLarge, theme::rgba(theme::kAppColors.onSurface)));
    auto *dialog = new FramedDialog(new DialogHeading(u"アイテム詳細"_s, kItemsIcon), quantity);
    // Looks the item up afresh in the client it is given and returns a copy, so no pointer into
    // the inventory is kept across a feed that replaces it. An item that is gone gives nullopt.
    const auto find = [](GameClient &client) -> std::optional<InventoryItemModel> {
        for (const InventoryItemModel &item : client.inventory()) {
            if (item.instanceId == u"i-1") {
                return item;
            }
        }
        return std::nullopt;
    };
    // The same `find` supplies the first record and is passed on for later lookups. Dereferencing
    // its first result relies on "i-1" having been fed above.
    followRecord<InventoryItemModel>(
        dialog, game.dialogs(), {GameDomain::inventory}, *find(game.client()), find,
        [quantity](const InventoryItemModel &item) {
            quantity->setText(item.name + u" · 所持数 "_s + QString::number(item.quantity));
        });
    game.dialogs().showDialog(dialog);
    // The server's answer to a use arrives: one fewer.
    game.feedInventory(Json::array({GameScreenFixture::sampleItem(
        u"i-1"_s, u"herb"_s, u"material"_s, {{"name", "薬草"}, {"quantity", 2}})}));
    // The flush comes after the second feed and before the return, so that the dialog is handed
    // over with the change applied.
    game.flushFrame();
    return dialog;
}

// A form of one field waiting for its answer, or after a refusal of the server.
QWidget *form(Fixture &f, bool failed)
{
    // Both states take the same path up to the answer: the form is submitted and its completion
    // callback is held back. Leaving it uncalled keeps the form busy, and calling it with an error
    // gives the failed state.
    GameScreenFixture &game = f.game();
    game.open();
    auto *content = new QWidget;
    content->setFixedWidth(::theme::dialog::kFormWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    auto *field = new toolkit::TextField;
    field->setLabel(u"確認コード（6桁）"_s);
    field->setText(u"123456"_s);
    auto *error = new toolkit::TextLabel;
    error->setStyle(
        theme::textStyle(theme::TextRole::bodyMedium, theme::rgba(theme::kAppColors.error)));
    column->addWidget(field);
    column->addWidget(error);
    auto *submit = new RichImageButton(kSettingsIcon, u"メールアドレス変更"_s);
    auto *dialog = new FramedDialog(new DialogHeading(u"メールアドレス変更"_s, kSettingsIcon),
                                    content, {submit}, {.closable = true});
    // The form's look follows its submission, which the dialog owns: disabled while busy, the
    // failure below the field.
    auto *holder = new FormHolder;
    // The parent takes ownership, so the holder needs no delete and lives as long as the dialog
    // whose widgets the callback touches.
    holder->setParent(dialog);
    // The address is taken first because the callback assigned next reads busy state and error
    // through it. It stays valid since the holder is on the heap and only its content is assigned.
    FormSubmission *submission = &holder->submission;
    *submission = FormSubmission([submission, submit, error, field] {
        // An empty action stands for a disabled button, so the idle form gets a function that does
        // nothing rather than none.
        submit->setOnPressed(submission->isBusy() ? RichImageButton::Action() : [] {});
        field->setEnabled(!submission->isBusy());
        error->setVisible(submission->error().has_value());
        error->setText(submission->error().value_or(QString()));
    });
    // Declared outside the request function, which moves the completion callback into it. This
    // counts on submit() running that function before it returns, or `answer` would still be empty
    // below.
    ApiCallback<void> answer;
    submission->submit(dialog, [&answer](ApiCallback<void> done) { answer = std::move(done); });
    if (failed) {
        answer(GameApiError{.kind = GameApiError::Kind::Api,
                            .message = u"確認コードが正しくありません"_s});
    }
    // Shown only now, so the dialog first appears in its final state, busy or failed.
    game.dialogs().showDialog(dialog);
    return dialog;
}

}  // namespace

void registerKitScreens(Gallery &gallery)
{
    gallery.add(u"question-dialog"_s, u"cancellable"_s,
                [](Fixture &f) { return question(f, true); });
    gallery.add(u"question-dialog"_s, u"without-cancel"_s,
                [](Fixture &f) { return question(f, false); });
    gallery.add(u"followed-record-dialog"_s, u"after-a-change"_s,
                [](Fixture &f) { return followedItem(f); });
    gallery.add(u"form-submission"_s, u"busy"_s, [](Fixture &f) { return form(f, false); });
    gallery.add(u"form-submission"_s, u"failed"_s, [](Fixture &f) { return form(f, true); });
}

}  // namespace gallery
