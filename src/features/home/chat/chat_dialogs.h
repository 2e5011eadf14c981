#pragma once

// The chat pane's dialogs: the direct-chat picker, the link-stone picker and the stamp picker
// with the sending of the chosen stamp.

#include "features/game/data/chat_stamps.h"

#include <QList>
#include <QWidget>

namespace home {

class DialogContext;

// "個別チャットを切り替え": the direct chats that have history, the selected one marked; a tap
// closes the picker and selects that chat. Follows the session while open.
void showDirectChatSelectionDialog(DialogContext &context);

// "リンクストーンを選択": the held link stones, the selected one marked; a tap closes the picker
// and selects that stone. Follows the session while open.
void showLinkStoneChatSelectionDialog(DialogContext &context);

// The stamp picker: nothing unless the current chat can be sent; otherwise the input loses
// the focus, the inventory is asked for, and the stamps of the inventory are offered (they
// follow the inventory as it arrives). A chosen stamp is sent as its marker text when the
// screen is still shown and the chat can still be sent.
void showChatStampDialog(DialogContext &context);

// The stamp picker's view: the grid of stamps, each a button that closes the picker with the
// stamp's id as its result.
class ChatStampGrid : public QWidget
{
    Q_OBJECT

public:
    explicit ChatStampGrid(QWidget *parent = nullptr);

    // Rebuilds the cells only when the stamps differ from those shown.
    void setStamps(const QList<ChatStampDefinition> &stamps);
    QStringList stampIds() const { return m_ids; }

Q_SIGNALS:
    void chosen(const QString &stampId);

private:
    QStringList m_ids;
};

}  // namespace home
