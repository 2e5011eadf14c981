#pragma once

// The game's yes-or-no question: a framed dialog with a heading (title and icon), the message
// as plain text, the cancel button in the corner (answering no) and the confirm button in the
// action row (answering yes). The kit's default close button stands beside the cancel and
// closes without an answer. Keys: Enter or Return presses the focused button, and confirms
// when no button has the focus; Escape cancels when the question has a cancel, and does
// nothing otherwise.
//
//     askQuestion(context,
//                 {.title = u"ログアウトの確認"_s, .iconAssetPath = logoutIcon,
//                  .message = u"ログアウトしてタイトル画面へ戻りますか？"_s,
//                  .confirmLabel = u"ログアウト"_s, .key = u"settings-logout-confirm-dialog"_s},
//                 context.whileShown([](std::optional<bool> yes) { ... }));

#include "features/home/kit/dialog_kit.h"

#include <QString>

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;
class RichImageButton;

struct QuestionFields
{
    QString title{};
    QString iconAssetPath{};
    // Shown as plain text.
    QString message{};
    QString confirmLabel{};
    // None: the heading's icon.
    QString confirmIconAssetPath{};
    // The cancel button's label; none: the question cannot be declined (no cancel button,
    // Escape does nothing).
    std::optional<QString> cancelLabel = QStringLiteral("キャンセル");
    // Whether the kit's close button stands in the corner (it gives no answer).
    bool closable = true;
    std::optional<int> maxWidth{};
    int actionGap = 10;
    bool scroll = false;
    QString key{};
    QString confirmKey{};
    QString cancelKey{};
};

class QuestionDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit QuestionDialog(const QuestionFields &fields, QWidget *parent = nullptr);

    // Closes the dialog with the answer as its route's result.
    void answer(bool yes);

    const QuestionFields &fields() const { return m_fields; }
    toolkit::TextLabel *messageLabel() const { return m_message; }
    RichImageButton *confirmButton() const { return m_confirm; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QuestionFields m_fields;
    toolkit::TextLabel *m_message;
    RichImageButton *m_confirm;
};

// Opens the question above what is open; `answered` runs once with true (confirmed), false
// (cancelled) or none (closed without an answer, or removed under another flow).
QuestionDialog *askQuestion(DialogContext &context, const QuestionFields &fields,
                            std::function<void(std::optional<bool>)> answered);

}  // namespace home
