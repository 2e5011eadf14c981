/*
 * Builds the chat pane as one column of widgets and keeps it in step with the game client. Data
 * flows one way: the client's state comes in through refresh(), which updates the tabs, header,
 * input, channel button and messages. Taps and typed text go out to the client, the dialogs or the
 * remembered draft, so a tap on a tab shows its effect at the next refresh. The widgets are built
 * once in the constructor, except the channel button, which is replaced when its channel or
 * enabled state changes. Values shown last are remembered, so that a refresh without news does
 * little work.
 */
#include "features/home/chat/chat_pane.h"

#include "features/game/presentation/image_asset_icon.h"
#include "features/home/chat/chat_dialogs.h"
#include "features/home/chat/chat_input.h"
#include "features/home/chat/chat_line.h"
#include "features/home/chat/chat_message_list.h"
#include "features/home/chat/chat_theme.h"
#include "features/home/kit/chat_player.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/image_buttons.h"
#include "toolkit/animator.h"
#include "toolkit/button.h"
#include "toolkit/input_absorber.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace home {

namespace {

namespace c = theme::home::chat;

// This order is the index of the tabs, the badges and the unread flags. The tab bar's frame takes
// the selected channel's enum value as its position, so the order here must agree with the enum's
// values or the wrong tab is painted as selected.
constexpr std::array<ChatChannel, 4> kChannels{ChatChannel::location, ChatChannel::friend_,
                                               ChatChannel::linkStone, ChatChannel::direct};

// One channel tab: its label in one line over the frame the bar paints.
class ChannelTab final : public QAbstractButton
{
public:
    // The text is set on the button as well as on the child label: the label draws it, while
    // paintEvent leaves the button's own text undrawn.
    explicit ChannelTab(const QString &label)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        m_label = new toolkit::TextLabel(label, this);
        m_label->setMaxLines(1);
        m_label->setAlignment(Qt::AlignCenter);
        // The label covers the whole tab, so without this it would be the target of the clicks
        // meant for the button.
        m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
        restyle();
        // Follows checks made by code as well as by the user, so setState needs no styling step of
        // its own.
        connect(this, &QAbstractButton::toggled, this, [this] { restyle(); });
    }

    QSize sizeHint() const override { return QSize(m_label->sizeHint().width(), c::kTabHeight); }
    // A minimum width of 0 lets the row squeeze the tabs below their label's width in a narrow
    // pane.
    QSize minimumSizeHint() const override { return QSize(0, c::kTabHeight); }

protected:
    void resizeEvent(QResizeEvent *) override { m_label->setGeometry(rect()); }
    // Replaces the button's painting entirely; only keyboard focus adds something here, a ring
    // inset by 1 so that it stays clear of the tab's edge.
    void paintEvent(QPaintEvent *) override
    {
        if (hasFocus()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            toolkit::paintFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1),
                                    theme::home::tabs::kCornerRadius,
                                    QColor(theme::kAppColors.primary));
        }
    }

private:
    // The colour is part of the style, so a change of the checked state needs the whole style set
    // again.
    void restyle()
    {
        toolkit::TextStyle style = theme::textStyleAt(
            theme::TextRole::titleSmall, c::kTabLabelSize,
            QColor(isChecked() ? theme::kAppColors.primary : theme::kAppColors.onSurface));
        style.family = theme::textFamily();
        m_label->setStyle(style);
    }

    toolkit::TextLabel *m_label;
};

// The field's dark rounded fill with the field in it.
class InputBox final : public QWidget
{
public:
    explicit InputBox(ChatInput *input) : m_input(input)
    {
        setObjectName(QStringLiteral("chat-input-scroll-configuration"));
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(input);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(c::kInputFill));
        painter.drawRoundedRect(QRectF(rect()), c::kInputRadius, c::kInputRadius);
        // The focus outline belongs to this box, not to the field. Its inset of 0.75 is half the
        // pen's width of 1.5, so the full stroke falls inside the widget and isn't clipped at the
        // edge.
        if (m_input->hasFocus()) {
            painter.setPen(QPen(QColor(theme::kAppColors.primary), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75),
                                    c::kInputRadius, c::kInputRadius);
        }
    }

private:
    ChatInput *m_input;
};

// The input row: the field and the stamp button by the pane's rule (a gap of up to 6, the
// field up to 360, the button the rest, at least 56, as high as the field).
class InputRow final : public QWidget
{
public:
    InputRow(QWidget *field, QWidget *button) : m_field(field), m_button(button)
    {
        // The row has no layout: it takes over both widgets as children and place() positions
        // them.
        field->setParent(this);
        button->setParent(this);
    }

    QSize sizeHint() const override
    {
        return QSize(c::kUnboundedWidth, m_field->sizeHint().height());
    }
    QSize minimumSizeHint() const override { return QSize(0, m_field->sizeHint().height()); }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }
    bool event(QEvent *event) override
    {
        // Without a layout, a child's changed size hint arrives only as this event. The row passes
        // it up through updateGeometry(), since its own height is the field's, and places the
        // children again in case its size stays the same.
        if (event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            place();
        }
        return QWidget::event(event);
    }

private:
    // The button's minimum is reserved first, then the gap, then the field, and the button takes
    // what is left. At width 500 that gives gap 6, field 360 and button 134; at 300 it gives 6,
    // 238 and 56. At 58 the gap shrinks to 2 and the field to 0. Below 56 the button keeps its
    // minimum and reaches past the row's right edge.
    void place()
    {
        const int w = width();
        const int gap = std::clamp(w - c::kStampButtonMinWidth, 0, c::kInputGap);
        const int field = std::clamp(w - c::kStampButtonMinWidth - gap, 0, c::kInputMaxWidth);
        const int button = std::max(c::kStampButtonMinWidth, w - field - gap);
        const int h = height();
        m_field->setGeometry(0, 0, field, h);
        m_button->setGeometry(field + gap, 0, button, h);
    }

    QWidget *m_field;
    QWidget *m_button;
};

// The label is returned without a parent; the caller must put it in a layout, which gives it one.
toolkit::TextLabel *textLabel(const toolkit::TextStyle &style, const QString &key)
{
    auto *label = new toolkit::TextLabel;
    label->setStyle(style);
    label->setMaxLines(1);
    label->setObjectName(key);
    return label;
}

}  // namespace

// ---- Channel tabs --------------------------------------------------------------------------

ChatChannelTabs::ChatChannelTabs(std::function<void(ChatChannel)> onTap, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (const ChatChannel channel : kChannels) {
        auto *tab = new ChannelTab(chatChannelTabLabel(channel));
        tab->setObjectName(QStringLiteral("chat-channel-tab-") + chatChannelKeyName(channel));
        // A checkable button has already flipped its check when clicked arrives. Tapping an
        // unselected tab would leave two tabs checked, and tapping the selected one would leave
        // none, until the client answered.
        connect(tab, &QAbstractButton::clicked, this, [this, tab, channel, onTap] {
            // The bar shows the client's channel: a tap asks for the channel and the
            // refresh that follows marks it.
            tab->setChecked(m_selected == channel);
            onTap(channel);
        });
        auto *badge = new UnreadBadge(
            false, QStringLiteral("chat-channel-unread-badge-") + chatChannelKeyName(channel), tab);
        m_tabs << tab;
        m_badges << badge;
        // The row holds the badge built around the tab, and the equal stretch of 1 shares the
        // width evenly between the channels.
        row->addWidget(badge, 1);
    }
    // Gives the bar a valid selection and object name before the first refresh.
    setState(ChatChannel::location, {});
}

void ChatChannelTabs::setState(ChatChannel selected, const std::array<bool, 4> &unread)
{
    // m_stateSet lets the first call through even when its values equal the members' initial ones;
    // otherwise the name and checks would never be set for that state.
    if (m_stateSet && selected == m_selected && unread == m_unread) {
        return;
    }
    m_stateSet = true;
    m_selected = selected;
    m_unread = unread;
    setObjectName(QStringLiteral("chat-channel-tabs-") + chatChannelKeyName(selected));
    for (int i = 0; i < int(kChannels.size()); ++i) {
        m_tabs[i]->setChecked(kChannels[i] == selected);
        // The location tab never shows a dot.
        m_badges[i]->setFlag(kChannels[i] != ChatChannel::location && unread[i]);
    }
    // The frame is painted by the bar itself, so changing the tabs doesn't repaint the selected
    // position.
    update();
}

QSize ChatChannelTabs::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), c::kTabHeight);
}

QSize ChatChannelTabs::minimumSizeHint() const
{
    return QSize(0, c::kTabHeight);
}

void ChatChannelTabs::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintTabBarFrame(painter, QSizeF(size()), dialogTabBarFrame(4, int(m_selected)));
}

// ---- Connection indicator ------------------------------------------------------------------

ChatConnectionIndicator::ChatConnectionIndicator(toolkit::Animator *rotation, QWidget *parent)
    : QWidget(parent), m_rotation(rotation)
{
    setObjectName(QStringLiteral("chat-connection-indicator"));
    setFixedSize(c::kIndicatorSize, c::kIndicatorSize);
    // The rotation comes from outside and may be null; the mark then stands still at angle 0.
    // Otherwise each new value repaints it.
    if (rotation != nullptr) {
        connect(rotation, &toolkit::Animator::valueChanged, this, qOverload<>(&QWidget::update));
    }
    setStatus(ConnectionStatus::disconnected);
}

QString ChatConnectionIndicator::statusText(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::disconnected:
        return QStringLiteral("サーバーとの通信が切断されています");
    case ConnectionStatus::connecting:
        return QStringLiteral("サーバーに接続しています");
    case ConnectionStatus::connected:
        return QStringLiteral("サーバーと通信しています");
    case ConnectionStatus::reconnecting:
        return QStringLiteral("サーバーに再接続しています");
    }
    // Reached only by a value outside the listed ones; the switch has no default, so a new status
    // needs its own case here and in statusColor.
    return {};
}

QColor ChatConnectionIndicator::statusColor(ConnectionStatus status)
{
    switch (status) {
    case ConnectionStatus::connected:
        return QColor::fromRgb(c::kConnectedColor);
    case ConnectionStatus::connecting:
    case ConnectionStatus::reconnecting:
        return QColor::fromRgb(c::kConnectingColor);
    case ConnectionStatus::disconnected:
        break;
    }
    return QColor::fromRgb(c::kDisconnectedColor);
}

// The status changes the tooltip, the accessible name and the colour together. As in the tab bar,
// a separate flag makes the constructor's first call count even if the status equals the stored
// one.
void ChatConnectionIndicator::setStatus(ConnectionStatus status)
{
    if (m_statusSet && status == m_status) {
        return;
    }
    m_statusSet = true;
    m_status = status;
    setToolTip(statusText(status));
    setAccessibleName(statusText(status));
    update();
}

QSize ChatConnectionIndicator::sizeHint() const
{
    return QSize(c::kIndicatorSize, c::kIndicatorSize);
}

void ChatConnectionIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    // One turn counter-clockwise per run of the rotation.
    painter.rotate(-360.0 * (m_rotation ? m_rotation->value() : 0.0));
    // The proportions keep the mark inside the widget at every angle: radius 0.3, head 0.14 and
    // half the stroke 0.05 add up to about 0.49 of the side, just under the half available from
    // the centre.
    const qreal radius = side * 0.3;
    const qreal stroke = side * 0.1;
    QPen pen(statusColor(m_status), stroke);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF circle(-radius, -radius, 2 * radius, 2 * radius);
    // Two arcs with an arrow head each, as a sync mark.
    for (int half = 0; half < 2; ++half) {
        // The arcs run from 20 to 150 and from 200 to 330 degrees, which leaves gaps of 50 degrees
        // for the heads. drawArc counts in sixteenths of a degree, so the first arc is passed as
        // 320 and 2080.
        const qreal start = half * 180.0 + 20.0;
        const qreal span = 130.0;
        painter.drawArc(circle, int(start * 16), int(span * 16));
        const qreal end = qDegreesToRadians(start + span);
        // Angles are counted counter-clockwise with y upwards, while the painter's y points down,
        // so each sine used for a y coordinate is negated.
        const QPointF tip(radius * std::cos(end), -radius * std::sin(end));
        // The head points along the arc's direction of travel (counter-clockwise).
        const QPointF along(-std::sin(end), -std::cos(end));
        const QPointF outward(std::cos(end), -std::sin(end));
        const qreal head = side * 0.14;
        // An open path of two strokes: from outside the circle to a point ahead of the arc's end,
        // then back to the inside. With no brush it shows as a chevron.
        QPainterPath arrow;
        arrow.moveTo(tip + along * head * 0.2 + outward * head);
        arrow.lineTo(tip + along * head);
        arrow.lineTo(tip + along * head * 0.2 - outward * head);
        painter.drawPath(arrow);
    }
}

// ---- The pane ------------------------------------------------------------------------------

ChatPane::ChatPane(DialogContext &context, QWidget *parent)
    : SceneWindow(parent), m_context(&context)
{
    setObjectName(QStringLiteral("chat-frame-surface"));
    const QColor onSurface(theme::kAppColors.onSurface);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("chat-pane-content-padding"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(c::kPanePadding);
    column->setSpacing(c::kSectionGap);

    // 1. The tabs.
    const QPointer<DialogContext> screen(&context);
    // The pane doesn't own the context, so callbacks hold a guarded pointer and test it when they
    // run; a tap after the context is destroyed does nothing.
    m_tabs = new ChatChannelTabs([screen](ChatChannel channel) {
        if (screen) {
            screen->client().selectChatChannel(channel);
        }
    });
    column->addWidget(m_tabs);

    // 2. The title row; 3. the sub-location.
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(c::kTitleIconGap);
    titleRow->addWidget(new ImageAssetIcon(c::kChatAsset.toString(), c::kTitleIconSize));
    m_title = textLabel(theme::textStyleAt(theme::TextRole::titleLarge, c::kTitleSize, onSurface),
                        QStringLiteral("chat-title"));
    titleRow->addWidget(m_title, 1);
    m_audience =
        textLabel(theme::textStyleAt(theme::TextRole::bodyMedium, c::kAudienceSize, onSurface),
                  QStringLiteral("chat-audience"));
    titleRow->addWidget(m_audience, 0);
    column->addLayout(titleRow);
    m_subLocation = textLabel(theme::textStyleAt(theme::TextRole::bodySmall, c::kSubLocationSize,
                                                 QColor(theme::kAppColors.onSurfaceVariant)),
                              QStringLiteral("chat-sub-location"));
    column->addWidget(m_subLocation);

    // 4. The exchange offer.
    m_exchange = new RichImageButton(
        c::kItemsAsset.toString(), QStringLiteral("交換提案を確認"),
        [screen] {
            if (screen) {
                screen->openers().showInventoryDialog();
            }
        },
        QStringLiteral("chat-exchange-offer-button"));
    column->addWidget(m_exchange, 0, Qt::AlignLeft);

    // 5. The input row.
    m_input = new ChatInput;
    // The draft is restored before the edited signal is connected, so restoring can't write back
    // to the memory. Later edits are stored as they happen, which lets the text outlive this pane.
    m_input->setText(context.memory().chatInput.text);
    connect(m_input, &ChatInput::edited, this, [screen](const QString &text) {
        if (screen) {
            screen->memory().chatInput.text = text;
        }
    });
    connect(m_input, &ChatInput::submitted, this, &ChatPane::sendChat);
    m_inputBox = new InputBox(m_input);
    m_stampButton = new ChatStampImageButton;
    column->addWidget(new InputRow(m_inputBox, m_stampButton));

    // 6. The messages.
    m_list = new ChatMessageList([this](const ChatMessageModel &message) -> ChatLine * {
        // Whether the menu is offered is decided once, when the line is built. If it isn't, the
        // action stays empty and the line shows the face as a plain picture.
        ChatLine::MenuAction menu;
        if (canOpenChatCharacterMenu(message)) {
            const QPointer<DialogContext> target(m_context);
            // The message is captured by value because the reference passed to the builder needn't
            // last until the tap.
            menu = [target, message] {
                if (target) {
                    target->openers().showChatCharacterMenu(message, ChatCharacterMenuOptions{});
                }
            };
        }
        // m_ownId is read while the line is built and the result is fixed in the line, so it must
        // be up to date before the list builds anything.
        return new ChatLine(message, message.playerId == m_ownId, std::move(menu));
    });
    column->addWidget(m_list, 1);

    // 7. The channel's button.
    m_channelRow = new QWidget;
    auto *buttonRow = new QHBoxLayout(m_channelRow);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    // The stretch stands first, so the button added later by buildChannelButton lands at the right
    // end.
    buttonRow->addStretch(1);
    column->addWidget(m_channelRow);

    m_panel = new FramedSurface(content, QMargins(), QStringLiteral("chat-surface-panel"), this);

    // 8. The connection indicator over the bottom-left corner; 9. the absorber for no CP.
    m_indicator = new ChatConnectionIndicator(context.connectionRotationController(), this);
    m_absorber = new toolkit::InputAbsorber(toolkit::AbsorbedInput::pointer, this);
    m_absorber->setObjectName(QStringLiteral("chat-pane-absorber"));
    // An explicit hide is needed, because showing the pane would otherwise show this child with
    // it.
    m_absorber->hide();

    // Must come last: it touches nearly every widget created above.
    refresh();
}

bool ChatPane::isInert() const
{
    // Asked relative to the pane, so the answer is right even while the pane itself is hidden.
    return m_absorber->isVisibleTo(this);
}

void ChatPane::refresh()
{
    if (!m_context) {
        return;
    }
    const GameClient &client = m_context->client();
    // Changes in any of these domains update the header and controls. The messages have a narrower
    // test of their own, so a change in trade alone, for example, doesn't lay out lines again.
    if (m_shownState.takeChanged(
            client,
            {GameDomain::connection, GameDomain::character, GameDomain::world, GameDomain::members,
             GameDomain::chat, GameDomain::social, GameDomain::linkStones, GameDomain::trade})) {
        refreshState();
        refreshMessages();
    }
}

void ChatPane::refreshState()
{
    const GameClient &client = m_context->client();
    m_facts = chatSendFacts(client);
    m_canSend = canSendChat(m_facts);
    const ChatChannel channel = client.selectedChatChannel();

    std::array<bool, 4> unread{};
    for (int i = 0; i < int(kChannels.size()); ++i) {
        unread[i] = client.hasUnreadChat(kChannels[i]);
    }
    m_tabs->setState(channel, unread);

    const ChatChannelHeader header = chatChannelHeader(client);
    m_title->setText(header.title);
    m_audience->setText(QString::number(header.audience) + u'人');
    // The sub-location is shown only in the location channel and only when the client has one; the
    // second test also guards the access to its name below.
    const bool showSubLocation = channel == ChatChannel::location && client.subLocation();
    m_subLocation->setText(showSubLocation ? client.subLocation()->name : QString());
    m_subLocation->setVisible(showSubLocation);
    m_exchange->setVisible(hasIncomingExchangeOffer(client));

    m_input->setEnabled(m_canSend);
    m_input->setHint(chatInputHint(m_facts));
    const QPointer<DialogContext> screen(m_context);
    // An empty action is what disables the stamp button, so its enabled state follows the same
    // condition as the input field.
    m_stampButton->setOnTap(m_canSend ? std::function<void()>([screen] {
        if (screen) {
            showChatStampDialog(*screen);
        }
    })
                                      : std::function<void()>());

    // One direct conversation with history is enough to enable the selection button, so the search
    // stops at the first.
    bool directEnabled = false;
    for (const DirectChatConversationModel &chat : client.directChatConversations()) {
        if (client.hasChatHistoryForDirectChat(chat)) {
            directEnabled = true;
            break;
        }
    }
    buildChannelButton(channel, directEnabled);

    m_indicator->setStatus(client.connectionStatus());
    const bool inert = m_facts.cpDepleted;
    // Compared with the visibility relative to the pane, since plain visibility would be false
    // whenever the pane is hidden. Raising it puts it above the indicator and the panel, so it
    // catches the pointer for the whole pane.
    if (inert != m_absorber->isVisibleTo(this)) {
        m_absorber->setVisible(inert);
        m_absorber->raise();
    }
}

void ChatPane::buildChannelButton(ChatChannel channel, bool directEnabled)
{
    // Only the direct channel can have a disabled button; for the others directEnabled has no
    // effect.
    const bool enabled = channel != ChatChannel::direct || directEnabled;
    // Keeps the existing button while nothing about it changes, so a refresh doesn't replace it
    // under the user's pointer. The pointer test lets the first call build one.
    if (m_buttonChannel == channel && m_buttonEnabled == enabled && m_channelButton) {
        return;
    }
    m_buttonChannel = channel;
    m_buttonEnabled = enabled;
    // Deleting a widget also removes it from its layout, so the row holds just the stretch before
    // the new button is added.
    delete m_channelButton;
    QString label;
    QString key;
    QString asset = c::kFriendLinkAsset.toString();
    // The openers take the context as a parameter and capture nothing, which leaves the test for a
    // destroyed context to the one action built below.
    std::function<void(DialogContext &)> open;
    switch (channel) {
    case ChatChannel::location:
        label = QStringLiteral("在室者一覧");
        key = QStringLiteral("chat-location-member-list-button");
        open = [](DialogContext &context) { context.openers().showLocationMemberDialog(); };
        break;
    case ChatChannel::friend_:
        label = QStringLiteral("フレンド一覧");
        key = QStringLiteral("chat-friend-list-button");
        open = [](DialogContext &context) { context.openers().showFriendDialog(); };
        break;
    case ChatChannel::linkStone:
        label = QStringLiteral("リンクストーンを選択");
        key = QStringLiteral("chat-link-stone-select-button");
        open = [](DialogContext &context) { showLinkStoneChatSelectionDialog(context); };
        break;
    case ChatChannel::direct:
        label = QStringLiteral("個別チャットを切り替え");
        key = QStringLiteral("chat-direct-list-button");
        asset = c::kChatAsset.toString();
        open = [](DialogContext &context) { showDirectChatSelectionDialog(context); };
        break;
    }
    const QPointer<DialogContext> screen(m_context);
    RichImageButton::Action action;
    if (enabled) {
        action = [screen, open] {
            if (screen) {
                open(*screen);
            }
        };
    }
    m_channelButton =
        new RichImageButton(asset, label, action, key,
                            RichImageButtonOptions{.height = c::kChannelButtonHeight,
                                                   .iconSize = c::kChannelButtonIconSize,
                                                   .labelFontSize = c::kChannelButtonLabelSize});
    // The cast holds because the constructor gave this row a QHBoxLayout; another kind of layout
    // there would break it.
    static_cast<QHBoxLayout *>(m_channelRow->layout())->addWidget(m_channelButton);
}

void ChatPane::refreshMessages()
{
    const GameClient &client = m_context->client();
    const QString key = chatMessageListKey(client);
    const QString ownId = ownChatPlayerId(client);
    const quint64 revision = client.revision(GameDomain::chat);
    // The key identifies the list, the own id decides which lines count as own, and the revision
    // tracks the chat's content. Only when all three are unchanged can the lines stay untouched.
    if (m_messagesShown && key == m_listKey && ownId == m_ownId && revision == m_chatRevision) {
        return;
    }
    // Only a first or different list scrolls to the newest line; a rebuild of the same list
    // doesn't ask for that.
    const bool newList = !m_messagesShown || key != m_listKey;
    m_list->setObjectName(key);
    if (newList || ownId != m_ownId) {
        // Set before the reset, because the line builder reads it. A changed id needs a full
        // rebuild even for the same list, as existing lines keep the side they were built with.
        m_ownId = ownId;
        m_list->reset(client.chatMessages(), newList);
    } else {
        // Asks for what happened since the revision last shown. If one old message left and one
        // new one arrived, apply() gets 1 and a list of one. With the reset flag, appended is
        // taken as the whole list. A revision that moved without changing lines passes through
        // both branches.
        const GameClient::ChatChanges changes = client.chatChangesSince(m_chatRevision);
        if (changes.reset) {
            m_list->reset(changes.appended, false);
        } else if (changes.removedFromFront > 0 || !changes.appended.isEmpty()) {
            m_list->apply(changes.removedFromFront, changes.appended);
        }
    }
    // Stored after the update, because the code above needs the old key and revision to tell what
    // changed.
    m_listKey = key;
    m_chatRevision = revision;
    m_messagesShown = true;
}

void ChatPane::sendChat()
{
    if (!m_context) {
        return;
    }
    GameClient &client = m_context->client();
    // The facts are read afresh instead of using m_canSend, which is only as recent as the last
    // refresh.
    if (!canSendChat(chatSendFacts(client))) {
        return;
    }
    // The text is cleared only when the client accepts it, so a refused message stays in the
    // field. The remembered draft is cleared too, or a pane built later would bring the sent text
    // back.
    if (client.sendChat(m_input->text())) {
        m_input->setText(QString());
        m_context->memory().chatInput.text.clear();
    }
}

void ChatPane::resizeEvent(QResizeEvent *event)
{
    SceneWindow::resizeEvent(event);
    // The panel isn't in a layout of the pane, so it has to be fitted to the new size by hand.
    m_panel->setGeometry(rect());
    placeOverlays();
}

void ChatPane::placeOverlays()
{
    m_indicator->move(0, height() - m_indicator->height());
    m_indicator->raise();
    m_absorber->setGeometry(rect());
    // Raised after the indicator, so that the absorber, when visible, lies on top of everything in
    // the pane.
    m_absorber->raise();
}

SceneWindow *buildChatPane(DialogContext &context, QWidget *parent)
{
    return new ChatPane(context, parent);
}

}  // namespace home
