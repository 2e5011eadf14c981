#pragma once

// The messages of the selected conversation, newest first, so that the newest stands directly
// under the input. The list takes the session's changes as they come (GameClient::
// chatChangesSince): a line that arrives is laid out alone and the oldest lines that leave
// are dropped, without moving or measuring the lines that stay, so that a line costs the same
// with 10 lines held as with 500; only the lines in view are shown, so painting passes over
// them alone. A reset lays out the whole list again.

#include "features/game/data/chat_models.h"
#include "toolkit/scroll_view.h"

#include <QList>

#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {

class ChatLine;

class ChatMessageList : public toolkit::ScrollView
{
    Q_OBJECT

public:
    // Builds the line of a message.
    using LineBuilder = std::function<ChatLine *(const ChatMessageModel &message)>;

    explicit ChatMessageList(LineBuilder builder, QWidget *parent = nullptr);

    // The whole list anew (oldest first); `toTop` scrolls to the newest line.
    void reset(const QList<ChatMessageModel> &messages, bool toTop);
    // `removedFromFront` oldest lines leave, `appended` newer ones arrive (oldest first).
    void apply(qsizetype removedFromFront, const QList<ChatMessageModel> &appended);

    // The lines, oldest first.
    QList<ChatLine *> lines() const;
    qsizetype lineCount() const;
    toolkit::TextLabel *emptyText() const { return m_empty; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Shows the lines in view and hides the others.
    void showVisibleLines();

    class Stack;
    LineBuilder m_builder;
    Stack *m_stack;
    toolkit::TextLabel *m_empty;
};

}  // namespace home
