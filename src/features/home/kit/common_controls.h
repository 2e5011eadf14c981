#pragma once

// The common controls of the game screen and its dialogs: the framed auto-scrolling message
// window, the compact CP meter, the red unread badge, the currency balance with its coin icon
// and the character profile card. (The image buttons are in image_buttons.h.)

#include "features/game/data/social_models.h"
#include "toolkit/keyed_rows.h"
#include "toolkit/text.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPlainTextEdit;

namespace toolkit {
class Animator;
class ImageView;
class ScrollView;
class TextLabel;
class Ticker;
}  // namespace toolkit

class CharacterIdentity;
class CharacterImageView;

namespace home {

class FramedSurface;
class RichImageButton;

// ---------------------------------------------------------------------------------------------
// The message window
// ---------------------------------------------------------------------------------------------

struct MessageWindowFields
{
    // The title line; none: no title line.
    std::optional<QString> speaker{};
    QStringList lines{};
    // Shown in a band above the window, at its bottom right.
    QList<QWidget *> actions{};
    QString tapKey{};
    std::function<void()> onTap{};
    bool nextLineIndicator = false;
    QString listKey{};
    // A view for a line, or null for the plain two-line text.
    std::function<QWidget *(const QString &line, int index)> lineBuilder{};
    // One per line (none: the lines' texts): a line keeps its view while its key stays, and
    // gets a new one (lineBuilder) when its key changes. Keys may repeat.
    QStringList lineKeys{};
    QString key{};
};

// The framed log of the NPC, store and battle windows: a speaker line, the lines (the newest
// kept in view: the first build jumps to the end, later new lines scroll there over 180 ms),
// an optional next-line arrow and actions above. The whole is one tap area. The lines are kept
// by key: a new line adds its view, the lines that stay keep theirs.
class MessageWindow : public QWidget
{
    Q_OBJECT

public:
    MessageWindow(toolkit::Ticker &ticker, MessageWindowFields fields, QWidget *parent = nullptr);
    ~MessageWindow() override;

    // A rebuild with new fields; the lines scroll to the end only when they differ.
    void setFields(MessageWindowFields fields);
    const MessageWindowFields &fields() const { return m_fields; }
    // The lines as shown ("メッセージはありません。" for none).
    QStringList shownLines() const;
    toolkit::ScrollView *lineList() const { return m_list; }
    // The views of the lines, in order.
    QList<QWidget *> lineViews() const { return m_lineRows->rows(); }
    bool isPositioned() const { return m_positioned; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildLines();
    void rebuildHeader();
    void placeActions();
    void scheduleScrollToEnd();
    void scrollToEnd();

    toolkit::Ticker &m_ticker;
    MessageWindowFields m_fields;
    QWidget *m_tapArea;
    QWidget *m_band;
    FramedSurface *m_surface;
    QWidget *m_speakerRow;
    toolkit::TextLabel *m_speaker;
    toolkit::ScrollView *m_list;
    QWidget *m_lines;
    std::unique_ptr<toolkit::KeyedRows<QWidget>> m_lineRows;
    QWidget *m_nextIndicator;
    toolkit::Animator *m_scroll;
    int m_scrollFrom = 0;
    int m_scrollTo = 0;
    bool m_positioned = false;
    // New lines are followed to the end until the player scrolls the list themselves.
    bool m_followEnd = false;
};

// ---------------------------------------------------------------------------------------------
// Meter, badge and currency
// ---------------------------------------------------------------------------------------------

// A label and a value in one row over a 3 px bar filled to the fraction.
class CompactStatusMeter : public QWidget
{
    Q_OBJECT

public:
    CompactStatusMeter(const QString &label, const QString &valueText, qreal fraction,
                       const QColor &color, const toolkit::TextStyle &textStyle,
                       const QString &key = QString(), QWidget *parent = nullptr);

    void setValue(const QString &valueText, qreal fraction, const QColor &color);
    QString valueText() const { return m_valueText; }
    qreal fraction() const { return m_fraction; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont font() const;

    QString m_label;
    QString m_valueText;
    qreal m_fraction;
    QColor m_color;
    toolkit::TextStyle m_style;
};

// The child with a red 12 px dot at its top-right corner while the flag is on; the badge adds
// no size of its own.
class UnreadBadge : public QWidget
{
    Q_OBJECT

public:
    UnreadBadge(bool flag, const QString &dotKey, QWidget *child, QWidget *parent = nullptr);

    void setFlag(bool flag);
    bool flag() const { return m_flag; }
    QWidget *dot() const { return m_dot; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_child;
    QWidget *m_dot;
    bool m_flag;
};

enum class CurrencyCoinType
{
    gold,
    silver
};
QString currencyCoinName(CurrencyCoinType type);

// The 16 px coin, always from the application's own assets (never a downloaded copy).
class CurrencyCoinIcon : public QWidget
{
    Q_OBJECT

public:
    explicit CurrencyCoinIcon(CurrencyCoinType type, QWidget *parent = nullptr);

    bool hasPicture() const;

private:
    toolkit::ImageView *m_image;
};

// The coin, 3 px and the amount (formatted by the caller).
class CurrencyBalance : public QWidget
{
    Q_OBJECT

public:
    CurrencyBalance(CurrencyCoinType type, const QString &amountText,
                    const toolkit::TextStyle &textStyle, QWidget *parent = nullptr);

    void setAmountText(const QString &amountText);
    QString amountText() const;

private:
    toolkit::TextLabel *m_amount;
};

// ---------------------------------------------------------------------------------------------
// The character profile card
// ---------------------------------------------------------------------------------------------

// The left column's width of a profile card of `width`.
int profileCardLeftColumnWidth(int width);

struct CharacterProfileCardFields
{
    ChatCharacterProfileModel profile{};
    bool editable = false;
    // Receives the comment as typed (the session trims and checks it).
    std::function<void(const QString &)> saveComment{};
    // The larger layout of the player's own status.
    bool ownCharacter = false;
    std::function<void()> afterSave{};
    QString key{};
};

// Identity and picture on the left (5/9 of the width), the comment on the right; editable, the
// comment is a field of at most 200 characters with "コメントを保存" below it.
class CharacterProfileCard : public QWidget
{
    Q_OBJECT

public:
    explicit CharacterProfileCard(CharacterProfileCardFields fields, QWidget *parent = nullptr);

    // A rebuild: the field takes a changed stored comment, and keeps an edit in progress while
    // the stored comment stays.
    void setFields(CharacterProfileCardFields fields);
    const CharacterProfileCardFields &fields() const { return m_fields; }
    QPlainTextEdit *commentField() const { return m_field; }
    RichImageButton *saveButton() const { return m_save; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyProfile();
    void save();

    CharacterProfileCardFields m_fields;
    QWidget *m_left;
    QWidget *m_right;
    CharacterIdentity *m_identity;
    QWidget *m_imagePadding;
    CharacterImageView *m_image;
    toolkit::TextLabel *m_commentText = nullptr;
    QPlainTextEdit *m_field = nullptr;
    toolkit::TextLabel *m_counter = nullptr;
    RichImageButton *m_save = nullptr;
};

}  // namespace home
