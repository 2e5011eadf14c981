#pragma once

// The chat pane in its slot of the game screen: the channel tabs with their unread dots, the
// title and audience, the exchange offer's button, the input with the stamp button, the
// messages (newest first) and the channel's button, with the connection indicator over the
// bottom-left corner. It reads everything from the session on each refresh of the screen and
// skips what it has shown; the messages follow GameClient::chatChangesSince, so a new line is
// laid out alone. While the character has no CP the whole pane is inert.

#include "features/home/chat/chat_rules.h"
#include "features/home/kit/scene_window.h"
#include "features/home/kit/session_revisions.h"

#include <QAbstractButton>
#include <QPointer>

#include <array>
#include <functional>
#include <optional>

namespace toolkit {
class Animator;
class InputAbsorber;
class TextLabel;
}  // namespace toolkit

namespace home {

class ChatInput;
class ChatMessageList;
class ChatStampImageButton;
class DialogContext;
class FramedSurface;
class RichImageButton;
class UnreadBadge;

// The four channel tabs over the tab-bar frame, each with its unread dot.
class ChatChannelTabs : public QWidget
{
    Q_OBJECT

public:
    explicit ChatChannelTabs(std::function<void(ChatChannel)> onTap, QWidget *parent = nullptr);

    void setState(ChatChannel selected, const std::array<bool, 4> &unread);
    ChatChannel selected() const { return m_selected; }
    QList<QAbstractButton *> tabs() const { return m_tabs; }
    UnreadBadge *badge(ChatChannel channel) const { return m_badges[int(channel)]; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QAbstractButton *> m_tabs;
    QList<UnreadBadge *> m_badges;
    ChatChannel m_selected = ChatChannel::location;
    std::array<bool, 4> m_unread{};
    bool m_stateSet = false;
};

// The connection's sync mark, turning with the screen's rotation and coloured by the status;
// a turn repaints only the mark.
class ChatConnectionIndicator : public QWidget
{
    Q_OBJECT

public:
    explicit ChatConnectionIndicator(toolkit::Animator *rotation, QWidget *parent = nullptr);

    void setStatus(ConnectionStatus status);
    ConnectionStatus status() const { return m_status; }
    static QString statusText(ConnectionStatus status);
    static QColor statusColor(ConnectionStatus status);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<toolkit::Animator> m_rotation;
    ConnectionStatus m_status = ConnectionStatus::disconnected;
    bool m_statusSet = false;
};

class ChatPane : public SceneWindow
{
    Q_OBJECT

public:
    explicit ChatPane(DialogContext &context, QWidget *parent = nullptr);

    void refresh() override;

    // The parts, for the tests.
    ChatChannelTabs *channelTabs() const { return m_tabs; }
    ChatInput *input() const { return m_input; }
    ChatStampImageButton *stampButton() const { return m_stampButton; }
    ChatMessageList *messageList() const { return m_list; }
    ChatConnectionIndicator *connectionIndicator() const { return m_indicator; }
    toolkit::TextLabel *titleLabel() const { return m_title; }
    toolkit::TextLabel *audienceLabel() const { return m_audience; }
    toolkit::TextLabel *subLocationLabel() const { return m_subLocation; }
    RichImageButton *exchangeButton() const { return m_exchange; }
    RichImageButton *channelButton() const { return m_channelButton; }
    bool isInert() const;

    // Sends the input's text; the input is cleared only when the session took it.
    void sendChat();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshState();
    void refreshMessages();
    void placeOverlays();
    void buildChannelButton(ChatChannel channel, bool directEnabled);

    QPointer<DialogContext> m_context;
    ShownRevisions m_shownState;
    FramedSurface *m_panel;
    ChatChannelTabs *m_tabs;
    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_audience;
    toolkit::TextLabel *m_subLocation;
    RichImageButton *m_exchange;
    QWidget *m_inputBox;
    ChatInput *m_input;
    ChatStampImageButton *m_stampButton;
    ChatMessageList *m_list;
    QWidget *m_channelRow;
    RichImageButton *m_channelButton = nullptr;
    ChatConnectionIndicator *m_indicator;
    toolkit::InputAbsorber *m_absorber;

    ChatSendFacts m_facts;
    bool m_canSend = false;
    std::optional<ChatChannel> m_buttonChannel;
    bool m_buttonEnabled = false;
    // The messages as shown: the list's key, the chat revision and the own player id.
    QString m_listKey;
    quint64 m_chatRevision = 0;
    QString m_ownId;
    bool m_messagesShown = false;
};

// The pane for the screen's slot.
SceneWindow *buildChatPane(DialogContext &context, QWidget *parent);

}  // namespace home
