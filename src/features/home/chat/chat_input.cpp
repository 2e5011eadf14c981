/*
 * Runs typed edits through m_formatter and keeps the last accepted text and selection in m_value.
 * An edit arrives as textChanged; onTextChanged compares the field with m_value, writes the
 * formatter's answer back when the text differs, stores the new state and emits edited. Writes
 * made by the class itself go through replaceText, whose m_applying flag keeps them out of that
 * path. The line count then feeds m_shownLines, from which sizeHint derives the height.
 */
#include "features/home/chat/chat_input.h"

#include "features/home/chat/chat_theme.h"
#include "toolkit/theme.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace home {

namespace {

namespace c = theme::home::chat;

}  // namespace

ChatInput::ChatInput(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("chat-input"));
    setAccessibleName(QStringLiteral("チャット"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The filter puts the breaks in; the field never wraps by itself.
    setLineWrapMode(QPlainTextEdit::NoWrap);
    // With undo on, the rewrites done by replaceText would become steps that bring back text from
    // before the filter.
    setUndoRedoEnabled(false);
    setTabChangesFocus(true);
    document()->setDocumentMargin(0);
    setViewportMargins(c::kInputPadding);
    QFont font(theme::chatFamily());
    font.setPixelSize(int(c::kInputTextSize));
    font.setWeight(QFont::Light);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    setFont(font);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::PlaceholderText, Qt::white);
    setPalette(palette);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QPlainTextEdit::textChanged, this, &ChatInput::onTextChanged);
}

void ChatInput::setText(const QString &text)
{
    replaceText(ChatInputValue{text, int(text.size()), int(text.size())});
    // replaceText silences onTextChanged, so the stored value and the height are updated by hand
    // here, and edited is not emitted.
    m_value = currentValue();
    syncHeight();
}

void ChatInput::syncHeight()
{
    const int lines = lineCount();
    if (lines != m_shownLines) {
        m_shownLines = lines;
        updateGeometry();
    }
}

void ChatInput::setHint(const QString &hint)
{
    if (placeholderText() != hint) {
        setPlaceholderText(hint);
        setAccessibleDescription(hint);
    }
}

ChatInputValue ChatInput::currentValue() const
{
    const QTextCursor cursor = textCursor();
    return ChatInputValue{toPlainText(), cursor.anchor(), cursor.position()};
}

void ChatInput::replaceText(const ChatInputValue &value)
{
    // insertText fires textChanged before it returns; without the flag the formatter would run on
    // its own output.
    m_applying = true;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(value.text);
    const int size = int(toPlainText().size());
    // The first call moves anchor and caret together, the second only the caret. Both are clamped
    // to the new length: with 5 characters, an extent of 7 becomes 5.
    cursor.setPosition(std::clamp(value.selectionBase, 0, size));
    cursor.setPosition(std::clamp(value.selectionExtent, 0, size), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_applying = false;
}

void ChatInput::onTextChanged()
{
    if (m_applying) {
        return;
    }
    const ChatInputValue edit = currentValue();
    const ChatInputValue result = m_formatter.apply(m_value, edit, m_composing);
    if (result.text != edit.text) {
        replaceText(result);
    }
    // Compared before m_value is overwritten: an edit the formatter turns back into the old text
    // emits nothing.
    const bool changed = result.text != m_value.text;
    m_value = currentValue();
    syncHeight();
    if (changed) {
        Q_EMIT edited(m_value.text);
    }
}

int ChatInput::lineCount() const
{
    // Without wrapping, one block is one line; an empty document still has one block.
    return std::clamp(document()->blockCount(), 1, m_formatter.maxLines);
}

void ChatInput::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // Every line fits once the field has its height: none stays scrolled out above.
    verticalScrollBar()->setValue(0);
}

void ChatInput::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void ChatInput::inputMethodEvent(QInputMethodEvent *event)
{
    // Text committed while the input method still composes is checked for its length only;
    // the wrapping waits for the first edit after the composition has ended.
    m_composing = !event->preeditString().isEmpty();
    // The flag is set first because the base call may insert committed text, and onTextChanged
    // then reads it.
    QPlainTextEdit::inputMethodEvent(event);
}

QSize ChatInput::sizeHint() const
{
    const int line = fontMetrics().lineSpacing();
    return QSize(c::kInputMaxWidth,
                 m_shownLines * line + c::kInputPadding.top() + c::kInputPadding.bottom());
}

QSize ChatInput::minimumSizeHint() const
{
    // The width may shrink to nothing, but the height may not, or a line would be cut off.
    return QSize(0, sizeHint().height());
}

}  // namespace home
