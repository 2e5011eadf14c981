#pragma once

// The chat input: a text field of one or two lines in the chat font that filters every edit
// through ChatInputFormatter (so it always holds the wrapped text, at most 2 lines and 30
// units), takes only committed text while an input method composes, and sends on Enter.

#include "features/home/chat/chat_rules.h"

#include <QPlainTextEdit>

namespace home {

class ChatInput : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit ChatInput(QWidget *parent = nullptr);

    // The text without filtering (it was filtered when typed); the caret goes to its end.
    void setText(const QString &text);
    QString text() const { return m_value.text; }
    const ChatInputValue &value() const { return m_value; }
    void setHint(const QString &hint);
    bool isComposing() const { return m_composing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The text after an accepted edit.
    void edited(const QString &text);
    // Enter was pressed.
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onTextChanged();
    void replaceText(const ChatInputValue &value);
    ChatInputValue currentValue() const;
    int lineCount() const;
    // One or two lines high, as many as the text has.
    void syncHeight();

    ChatInputFormatter m_formatter;
    ChatInputValue m_value;
    bool m_composing = false;
    bool m_applying = false;
    int m_shownLines = 1;
};

}  // namespace home
