/*
 * Assembles a yes-or-no question on the framed dialog and returns the choice through the
 * navigator. Buttons and keys lead to answer(), which pops the dialog's route with a bool;
 * askQuestion opens that route with the same result type and hands the callback over.
 */
#include "features/home/kit/question_dialog.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace home {

namespace {

toolkit::TextLabel *messageLabelFor(const QString &message)
{
    auto *label = new toolkit::TextLabel(message);
    label->setStyle(
        theme::textStyle(theme::TextRole::bodyLarge, theme::rgba(theme::kAppColors.onSurface)));
    label->setObjectName(QStringLiteral("question-message"));
    return label;
}

}  // namespace

QuestionDialog::QuestionDialog(const QuestionFields &fields, QWidget *parent)
    : FramedDialog(new DialogHeading(fields.title, fields.iconAssetPath),
                   messageLabelFor(fields.message), {},
                   {.maxWidth = fields.maxWidth,
                    .actionGap = fields.actionGap,
                    .closable = fields.closable,
                    .scroll = fields.scroll,
                    .key = fields.key},
                   parent),
      m_fields(fields),
      m_message(qobject_cast<toolkit::TextLabel *>(content())),
      m_confirm(nullptr)
{
    // The base class may wrap the content it was given, in which case the cast yields null and the
    // label is found by its object name.
    if (m_message == nullptr) {
        m_message = findChild<toolkit::TextLabel *>(QStringLiteral("question-message"));
    }
    QList<QWidget *> actions;
    if (fields.cancelLabel) {
        actions << new DialogImageButton(
            theme::home::kDialogCancelAsset.toString(), *fields.cancelLabel,
            [this] { answer(false); }, fields.cancelKey);
    }
    m_confirm = new RichImageButton(
        fields.confirmIconAssetPath.isEmpty() ? fields.iconAssetPath : fields.confirmIconAssetPath,
        fields.confirmLabel, [this] { answer(true); }, fields.confirmKey);
    actions << m_confirm;
    setDialogActions(actions);
    // Opened, the question gives the keyboard to its confirm button.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_confirm);
}

void QuestionDialog::answer(bool yes)
{
    toolkit::Route *route = toolkit::Route::of(this);
    // Only the topmost route may be popped, so a second press after closing, or a press while
    // another route lies above, does nothing.
    if (route == nullptr || !route->isCurrent()) {
        return;
    }
    route->navigator()->pop(yes);
}

void QuestionDialog::keyPressEvent(QKeyEvent *event)
{
    // The Enter key of the number pad carries the keypad modifier, so it has to be let through
    // beside plain keys.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            && !event->isAutoRepeat()) {
            event->accept();
            // A focused button of the dialog is pressed; anywhere else Enter confirms.
            auto *focused = qobject_cast<QAbstractButton *>(focusWidget());
            // With the focus on cancel, Enter therefore answers no.
            if (focused != nullptr && isAncestorOf(focused)) {
                focused->click();
            } else {
                answer(true);
            }
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            // Accepted even when there is no cancel, so Escape does not travel on to a parent
            // widget.
            event->accept();
            if (m_fields.cancelLabel) {
                answer(false);
            }
            return;
        }
    }
    FramedDialog::keyPressEvent(event);
}

// The returned pointer is for reaching the open dialog; the answer arrives only through the
// callback.
QuestionDialog *askQuestion(DialogContext &context, const QuestionFields &fields,
                            std::function<void(std::optional<bool>)> answered)
{
    auto *dialog = new QuestionDialog(fields);
    context.showDialog<bool>(dialog, std::move(answered));
    return dialog;
}

}  // namespace home
