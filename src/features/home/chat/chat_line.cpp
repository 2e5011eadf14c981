/*
 * Builds the row for one chat message, and the painted button for stamps. The row is put together
 * once, in the ChatLine constructor: a face column with the time and a message column with the
 * name, mirrored for the player's own messages. The message text decides whether the second column
 * ends in a stamp's artwork or in a bubble of wrapped text. The button derives its enabled state
 * from whether it holds a tap handler; setOnTap starts a fade between the two looks, and
 * paintEvent reads the blend from paintedLook.
 */
#include "features/home/chat/chat_line.h"

#include "core/text/text_utils.h"
#include "features/game/data/character_model.h"
#include "features/game/data/chat_stamps.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/game_asset_image.h"
#include "features/home/chat/chat_rules.h"
#include "features/home/chat/chat_theme.h"
#include "features/home/kit/chat_stamp_artwork.h"
#include "features/home/kit/display_helpers.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/animator.h"
#include "toolkit/button.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace home {

namespace {

namespace c = theme::home::chat;
namespace ln = theme::home::chat::line;
namespace sb = theme::home::chat::stampButton;

// The face icon as a round button that opens the author's player menu.
class FaceMenuButton final : public QAbstractButton
{
public:
    // onTap must not be empty, since the click handler calls it unchecked; ChatLine makes this
    // button only when it has a menu action.
    FaceMenuButton(CharacterFaceIcon *icon, const QString &label, std::function<void()> onTap)
    {
        setAccessibleName(label);
        setToolTip(label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(icon);
        // The icon covers the button, so it has to let the mouse through or clicks would not reach
        // hitButton.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(this, &QAbstractButton::clicked, this, [onTap = std::move(onTap)] { onTap(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (hasFocus()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            toolkit::paintFocusRing(painter, QRectF(rect()), width() / 2.0,
                                    QColor(theme::kAppColors.primary));
        }
    }
    bool hitButton(const QPoint &pos) const override
    {
        // Only the inscribed circle takes clicks. On a 40 by 40 button the radius is 20: the point
        // (2, 2) gives 324 + 324 = 648, above 400, and misses, while (20, 3) gives 289 and hits.
        const QPointF centre = QRectF(rect()).center();
        const QPointF d = QPointF(pos) - centre;
        const qreal r = qMin(width(), height()) / 2.0;
        return d.x() * d.x() + d.y() * d.y() <= r * r;
    }
};

// The rounded bubble behind a message's text.
class Bubble final : public QWidget
{
public:
    Bubble(QWidget *text, const QColor &fill) : m_fill(fill)
    {
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(ln::kBubblePadding);
        box->addWidget(text);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_fill);
        painter.drawRoundedRect(QRectF(rect()), ln::kBubbleRadius, ln::kBubbleRadius);
    }

private:
    QColor m_fill;
};

// The label comes back without a parent; the caller has to add it to a layout, which hands it to a
// widget that deletes it.
toolkit::TextLabel *label(const QString &text, const toolkit::TextStyle &style)
{
    auto *view = new toolkit::TextLabel(text);
    view->setStyle(style);
    return view;
}

}  // namespace

// A profile name wins over displayName unless it is blank after trimming. The player id "admin"
// keeps its name as it is; other names pass through characterNameForDisplay.
QString chatLineShownName(const ChatMessageModel &message)
{
    QString name = message.displayName;
    if (message.characterProfile) {
        const QString profileName = text::trim(message.characterProfile->name);
        if (!profileName.isEmpty()) {
            name = profileName;
        }
    }
    return message.playerId == QStringLiteral("admin") ? name : characterNameForDisplay(name);
}

ChatLine::ChatLine(const ChatMessageModel &message, bool own, MenuAction menuAction,
                   QWidget *parent)
    : QWidget(parent), m_message(message), m_own(own), m_menuAction(std::move(menuAction))
{
    const QString id = message.messageId;
    setObjectName(QStringLiteral("chat-line-") + id);
    const QString shownName = chatLineShownName(message);
    // Stays empty without a profile or with a blank title; the name row then leaves out the title
    // label and its separating space.
    const QString title =
        message.characterProfile ? text::trim(message.characterProfile->title) : QString();
    const Qt::Alignment side = own ? Qt::AlignRight : Qt::AlignLeft;
    const QColor muted(theme::kAppColors.onSurfaceVariant);

    // The face column: the face (a button with a menu action), the time under it.
    auto *faceColumn = new QWidget;
    faceColumn->setFixedWidth(int(ln::kFaceSize));
    auto *faceBox = new QVBoxLayout(faceColumn);
    faceBox->setContentsMargins(0, ln::kFaceTop, 0, 0);
    faceBox->setSpacing(ln::kTimeGap);
    const QString iconId =
        message.iconImageId.isEmpty() ? message.characterImageId : message.iconImageId;
    const QColor background = message.iconBackgroundColor.isEmpty()
                                  ? QColor::fromRgb(ln::kFaceFallback)
                                  : characterIconColor(message.iconBackgroundColor);
    auto *face = new CharacterFaceIcon(iconId, ln::kFaceSize, background);
    // The body tests m_menuAction, not the parameter, which was moved from in the initializer
    // list. Whichever widget stands for the face carries the accessible name: the button when
    // there is an action, otherwise the icon itself.
    if (m_menuAction) {
        auto *button =
            new FaceMenuButton(face, shownName + QStringLiteral("の操作メニュー"), m_menuAction);
        button->setObjectName(QStringLiteral("chat-character-menu-") + id);
        button->setFixedSize(int(ln::kFaceSize), int(ln::kFaceSize));
        faceBox->addWidget(button);
    } else {
        face->setAccessibleName(shownName);
        faceBox->addWidget(face);
    }
    auto *time = label(formatChatTime(message.sentAt),
                       theme::textStyleAt(theme::TextRole::bodySmall, ln::kTimeSize, muted));
    time->setObjectName(QStringLiteral("chat-message-time-") + id);
    time->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    time->setMaxLines(1);
    faceBox->addWidget(time);
    faceBox->addStretch(1);

    // The message column: the title and name, then the bubble or the stamp.
    auto *messageColumn = new QWidget;
    auto *messageBox = new QVBoxLayout(messageColumn);
    messageBox->setContentsMargins(0, 0, 0, 0);
    messageBox->setSpacing(ln::kLabelGap);
    auto *nameRow = new QWidget;
    nameRow->setObjectName(QStringLiteral("chat-character-label-") + id);
    nameRow->setAccessibleName(title.isEmpty() ? shownName : title + u' ' + shownName);
    auto *nameBox = new QHBoxLayout(nameRow);
    nameBox->setContentsMargins(0, 0, 0, 0);
    nameBox->setSpacing(0);
    // The stretch takes the spare width, so before the labels it pushes them right, and after
    // them, for other players, it keeps them left.
    if (own) {
        nameBox->addStretch(1);
    }
    if (!title.isEmpty()) {
        toolkit::TextStyle titleStyle = characterTitleTextStyle();
        titleStyle.pixelSize = ln::kNameSize;
        // The row has no spacing, so the trailing space is what separates the title from the name.
        auto *titleLabel = label(title + u' ', titleStyle);
        titleLabel->setScaleDownToFit(true);
        nameBox->addWidget(titleLabel, 0);
    }
    auto *nameLabel =
        label(shownName, theme::textStyleAt(theme::TextRole::bodyMedium, ln::kNameSize,
                                            QColor(theme::kAppColors.onSurface)));
    nameLabel->setScaleDownToFit(true);
    nameBox->addWidget(nameLabel, 0);
    if (!own) {
        nameBox->addStretch(1);
    }
    messageBox->addWidget(nameRow);

    // The text alone decides: if it yields a stamp, no bubble is built and m_bubbleText is not
    // assigned, which bubbleText() answers with an empty string.
    if (const std::optional<ChatStampDefinition> stamp = chatStampFromMessageText(message.text)) {
        auto *artwork = new ChatStampArtwork(*stamp, ln::kStampHeight,
                                             QStringLiteral("chat-stamp-image-") + id);
        auto *box = new QWidget;
        // The box keeps the same size for any stamp, and artwork narrower than it sits against the
        // author's side.
        box->setFixedSize(ln::kStampBoxWidth, ln::kStampHeight);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->addWidget(artwork, 0, side | Qt::AlignVCenter);
        messageBox->addWidget(box, 0, side);
    } else {
        m_bubbleText =
            label(wrapChatText(message.text), toolkit::TextStyle{.family = theme::chatFamily(),
                                                                 .pixelSize = ln::kBubbleTextSize,
                                                                 .weight = QFont::Light,
                                                                 .color = Qt::white});
        // Text reads from the left in own messages too; only the bubble as a whole moves to the
        // right.
        m_bubbleText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *bubble =
            new Bubble(m_bubbleText, QColor::fromRgb(own ? ln::kOwnBubble : ln::kOtherBubble));
        bubble->setObjectName((own ? QStringLiteral("chat-own-message-bubble-")
                                   : QStringLiteral("chat-message-bubble-"))
                              + id);
        // Takes the message as received, not the wrapped text the label shows.
        bubble->setAccessibleName(message.text);
        // The alignment flag lets the bubble keep the width of its text; without it the layout
        // would stretch it across the column.
        messageBox->addWidget(bubble, 0, side);
    }
    messageBox->addStretch(1);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ln::kColumnGap);
    if (own) {
        // The message column takes the remaining width in both orders, so the fixed-width face
        // column stays at the outer edge.
        row->addWidget(messageColumn, 1);
        row->addWidget(faceColumn, 0, Qt::AlignTop);
    } else {
        row->addWidget(faceColumn, 0, Qt::AlignTop);
        row->addWidget(messageColumn, 1);
    }
}

QString ChatLine::bubbleText() const
{
    return m_bubbleText != nullptr ? m_bubbleText->text() : QString();
}

// ---- The stamp button ----------------------------------------------------------------------

ChatStampImageButton::ChatStampImageButton(std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent),
      m_picture(
          gameAssetPicture(assetPathFor(QStringLiteral("chat_stamp_ui"), QStringLiteral("button"))))
{
    setObjectName(QStringLiteral("chat-stamp-button"));
    // paintEvent draws no text, so this label does not appear on the button face.
    setText(QStringLiteral("スタンプ"));
    setAccessibleName(QStringLiteral("スタンプ"));
    setToolTip(QStringLiteral("スタンプ"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onTap) {
            // The handler may call setOnTap, which replaces m_onTap; running a copy keeps the
            // function alive until it returns.
            const std::function<void()> tap = m_onTap;
            tap();
        }
    });
    setOnTap(std::move(onTap));
    // Both ends of the fade become equal, so the first look shows at once even if setOnTap has
    // already started the animator.
    m_fromLook = m_toLook;
}

void ChatStampImageButton::setOnTap(std::function<void()> onTap)
{
    const bool was = bool(m_onTap);
    m_onTap = std::move(onTap);
    const bool now = bool(m_onTap);
    setEnabled(now);
    // Replacing one handler with another ends here: the new one is stored, but the look does not
    // change and no fade starts.
    if (was == now && m_toLook == (now ? 1.0 : 0.0)) {
        return;
    }
    // Read before m_toLook changes, so a fade cut short goes on from what is on screen. Disabled
    // at 0.4 on the way up, the button starts from 0.4 and is at 0.2 when the animator reaches
    // 0.5.
    m_fromLook = paintedLook();
    m_toLook = now ? 1.0 : 0.0;
    // Without an animator paintedLook returns m_toLook, so the update below shows the new look in
    // one step.
    if (toolkit::Animator *animation = animator()) {
        animation->forward(0.0);
    }
    update();
}

toolkit::Animator *ChatStampImageButton::animator()
{
    if (m_animator) {
        return m_animator;
    }
    // Needs a Navigator for its ticker. While none is found nothing is stored, so the next
    // setOnTap call tries again.
    if (toolkit::Navigator *navigator = toolkit::Navigator::of(this)) {
        m_animator = new toolkit::Animator(navigator->ticker(), sb::kAnimationMs, this);
        connect(m_animator, &toolkit::Animator::valueChanged, this, [this] { update(); });
    }
    return m_animator;
}

qreal ChatStampImageButton::paintedLook() const
{
    if (!m_animator || !m_animator->isAnimating()) {
        return m_toLook;
    }
    return m_fromLook + (m_toLook - m_fromLook) * m_animator->value();
}

QSize ChatStampImageButton::sizeHint() const
{
    return QSize(c::kStampButtonMinWidth, c::kStampButtonMinWidth);
}

QSize ChatStampImageButton::minimumSizeHint() const
{
    return QSize(c::kStampButtonMinWidth, sb::kPictureSize);
}

void ChatStampImageButton::paintEvent(QPaintEvent *)
{
    const qreal look = paintedLook();
    // A look of 0 gives the disabled value and 1 the enabled one; between 0.4 and 0.8, a look of
    // 0.5 gives 0.6.
    const auto mix = [look](qreal disabled, qreal enabled) {
        return disabled + (enabled - disabled) * look;
    };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A one-pixel pen straddles its path, so the half-pixel inset keeps the whole border inside
    // the widget: at width 48 the path runs from 0.5 to 47.5 and the stroke from 0 to 48.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(
        theme::withOpacity(theme::kAppColors.surface, mix(sb::kFillDisabled, sb::kFillEnabled)));
    painter.setPen(QPen(
        theme::withOpacity(theme::kAppColors.primary, mix(sb::kBorderDisabled, sb::kBorderEnabled)),
        1.0));
    painter.drawRoundedRect(box, sb::kRadius, sb::kRadius);
    if (!m_picture.isNull()) {
        // Fits the picture into a square without distortion: for a side of 40, a 200 by 100 image
        // becomes 40 by 20, centred in the box. A null picture skips this, leaving fill and
        // border.
        const QSizeF size =
            QSizeF(m_picture.size())
                .scaled(QSizeF(sb::kPictureSize, sb::kPictureSize), Qt::KeepAspectRatio);
        const QRectF target(
            QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2),
            size);
        painter.setOpacity(mix(sb::kPictureDisabled, 1.0));
        painter.drawImage(target, m_picture);
        // Put back to full so that the focus ring is not dimmed along with a disabled picture.
        painter.setOpacity(1.0);
    }
    if (hasFocus()) {
        toolkit::paintFocusRing(painter, box, sb::kRadius, QColor(theme::kAppColors.primary));
    }
}

}  // namespace home
