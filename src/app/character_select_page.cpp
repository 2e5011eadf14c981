/*
 * Shows the account's characters as a row of cards and lets the player pick one, start with it,
 * open the creation of another, delete one, log out or delete the account. characterSelectInputs
 * takes a snapshot of the root state and wraps its actions in callbacks; the page keeps that
 * snapshot and adds only the selected id of its own. Whenever the root state reports a change,
 * setInputs swaps the snapshot and refresh() brings buttons, count and error up to date and makes
 * a new set of cards. A card builds its own content once it has a width, because the width decides
 * between two arrangements. Both deletions go through a confirmation dialog before their callback
 * runs.
 */
#include "app/character_select_page.h"

#include "app/application_fonts.h"
#include "app/onboarding_pages.h"
#include "app/onboarding_theme.h"
#include "app/veradune_app.h"
#include "core/text/text_utils.h"
#include "features/game/application/game_client.h"
#include "features/game/presentation/character_visual.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/button.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace app {

namespace cs = theme::characterselect;
namespace ob = theme::onboarding;
namespace dc = theme::dataclear;

namespace selecttext {

// Gives the head text followed by the used and the possible slots in full-width brackets, so two
// characters read as "（2/" plus kMaxSlots plus "）".
QString countText(int count)
{
    return kCountHead + u"（"_s + QString::number(count) + u"/"_s + QString::number(cs::kMaxSlots)
           + u"）"_s;
}

// The name is joined in rather than filled into a placeholder, so a name that holds something like
// "%1" is shown as it stands.
QString deleteCharacterBody(const QString &name)
{
    return u"「"_s + name
           + u"」を削除します。このキャラクターのデータは削除すると元に戻せません。"_s;
}

// The number has no thousands separators: 1234567 gives the head text followed by ": 1234567 G".
QString goldTotalLine(qint64 total)
{
    return kGoldTotalHead + u": "_s + QString::number(total) + u" G"_s;
}

}  // namespace selecttext

// The list is built on the first call and kept for the life of the program, so the returned
// reference stays valid. The first entry has a second role as the fallback of
// characterIconBackgroundColor; keep that in mind when reordering.
const QStringList &iconBackgroundPalette()
{
    static const QStringList palette{
        u"#263238"_s, u"#455A64"_s, u"#1565C0"_s, u"#2E7D32"_s, u"#6A1B9A"_s,
        u"#AD1457"_s, u"#8D6E63"_s, u"#B0BEC5"_s, u"#90CAF9"_s, u"#A5D6A7"_s,
        u"#CE93D8"_s, u"#F48FB1"_s, u"#D7CCC8"_s, u"#FFE082"_s,
    };
    return palette;
}

// Only exact palette texts are accepted. The comparison is case-sensitive, so "#1565C0" is used as
// given, while "#1565c0" or an empty text gives the first entry, "#263238".
QColor characterIconBackgroundColor(const QString &text)
{
    const QStringList &palette = iconBackgroundPalette();
    return ob::colorFromHex(palette.contains(text) ? text : palette.first());
}

namespace {

toolkit::TextStyle kleeStyle(qreal size, const QColor &color, QFont::Weight weight = QFont::Normal)
{
    return {fonts::textFamily(), size, weight, color};
}

// Keeps the role's other settings, such as its colour, but replaces both size and weight. A caller
// that names no weight gets Normal, even if the role itself is bolder.
toolkit::TextStyle styleAt(theme::TextRole role, qreal size, QFont::Weight weight = QFont::Normal)
{
    toolkit::TextStyle style = ob::textStyle(role);
    style.pixelSize = size;
    style.weight = weight;
    return style;
}

// The two delete glyphs share one drawing of a bin; deleteForever adds a cross to it.
enum class Glyph
{
    play,
    personAdd,
    deleteOutline,
    deleteForever,
    spinner,
};

// A 32-px line icon drawn at twice its size.
QImage glyphImage(Glyph glyph, const QColor &color, int size = cs::kButtonIconSize)
{
    // Nearly all coordinates are fractions of s, so one description serves the button icons and
    // the dialog icon, which ask for different sizes.
    return theme::onboarding::lineIcon(size, [&](QPainter &painter, qreal s) {
        QPen pen(color, s / 12.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        switch (glyph) {
        case Glyph::play: {
            // The triangle is filled, so the pen set above is dropped; its round joins would
            // otherwise make the shape larger.
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
            QPainterPath path;
            path.moveTo(s * 0.32, s * 0.2);
            path.lineTo(s * 0.8, s * 0.5);
            path.lineTo(s * 0.32, s * 0.8);
            path.closeSubpath();
            painter.drawPath(path);
            break;
        }
        case Glyph::personAdd:
            painter.drawEllipse(QPointF(s * 0.4, s * 0.33), s * 0.15, s * 0.15);
            // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
            // 0 and 180 * 16 draw the upper half: the shoulders. The rectangle reaches down to
            // 1.08 s, but the half that is drawn ends at 0.83 s.
            painter.drawArc(QRectF(s * 0.12, s * 0.58, s * 0.56, s * 0.5), 0, 180 * 16);
            painter.drawLine(QPointF(s * 0.78, s * 0.3), QPointF(s * 0.78, s * 0.56));
            painter.drawLine(QPointF(s * 0.65, s * 0.43), QPointF(s * 0.91, s * 0.43));
            break;
        case Glyph::deleteOutline:
        case Glyph::deleteForever:
            painter.drawLine(QPointF(s * 0.2, s * 0.25), QPointF(s * 0.8, s * 0.25));
            painter.drawLine(QPointF(s * 0.4, s * 0.15), QPointF(s * 0.6, s * 0.15));
            painter.drawRoundedRect(QRectF(s * 0.28, s * 0.3, s * 0.44, s * 0.55), s * 0.05,
                                    s * 0.05);
            if (glyph == Glyph::deleteForever) {
                painter.drawLine(QPointF(s * 0.4, s * 0.45), QPointF(s * 0.6, s * 0.7));
                painter.drawLine(QPointF(s * 0.6, s * 0.45), QPointF(s * 0.4, s * 0.7));
            }
            break;
        case Glyph::spinner:
            // Pen width and margin are fixed here instead of following s. The arc starts at twelve
            // o'clock and runs 270 degrees anticlockwise to three o'clock, which leaves the upper
            // right quarter open.
            painter.setPen(QPen(color, 2.0, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(QRectF(2, 2, s - 4, s - 4), 90 * 16, 270 * 16);
            break;
        }
    });
}

// Works on its own copy of the style, so the caller's style keeps its icon size.
theme::ButtonStyle withIcon(theme::ButtonStyle style)
{
    style.iconSize = cs::kButtonIconSize;
    return style;
}

// The two levels; laid out at the given width, scaled down (never up) to fit the height.
class CharacterStats : public QWidget
{
public:
    // The values are turned into text once, here. A changed level therefore shows only after a new
    // widget has been made, which happens when the page makes new cards.
    CharacterStats(const CharacterModel &character, QWidget *parent)
        : QWidget(parent),
          m_rows{{selecttext::kBattleLevel, QString::number(character.battleLevel)},
                 {selecttext::kCraftLevel, QString::number(character.craftLevel)}}
    {
        setObjectName(u"character-select-stats"_s);
        // Clicks pass through to the card below, so a tap on the levels selects the character.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const toolkit::TextStyle style = styleAt(theme::TextRole::bodyMedium, cs::kStatsSize);
        QFont font(style.family);
        font.setPixelSize(int(style.pixelSize));
        font.setWeight(style.weight);
        const QFontMetricsF metrics(font);
        const qreal rowHeight = metrics.height() + 2 * cs::kStatsRowPadding;
        const qreal needed = rowHeight * m_rows.size();
        // Both rows shrink together when they need more height than there is. If they need 80 and
        // the widget has 60, the scale is 0.75; if they fit, it stays 1.
        const qreal scale = needed > height() && needed > 0 ? height() / needed : 1.0;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(scale, scale);
        painter.setFont(font);
        painter.setPen(style.color);
        // The painter is already scaled, so the width is divided by the scale to make the rows
        // still reach the right edge. At 0.75 a widget 300 wide is laid out as 400, which is
        // painted as 300 again.
        const qreal width = this->width() / scale;
        qreal y = 0;
        for (const auto &[label, value] : m_rows) {
            const QRectF row(0, y + cs::kStatsRowPadding, width, metrics.height());
            painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, label);
            painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, value);
            y += rowHeight;
        }
    }

private:
    QList<std::pair<QString, QString>> m_rows;
};

// Stands in a slot that has no character. It is a plain widget and takes no clicks; a new
// character is started with the page's create button. Its fill and corner radius are those of a
// real card, so the row looks even.
class EmptyCharacterSelectCard : public QWidget
{
public:
    EmptyCharacterSelectCard(int index, QWidget *parent) : QWidget(parent)
    {
        setObjectName(u"character-select-empty-slot-"_s + QString::number(index));
        auto *layout = new QVBoxLayout(this);
        auto *label = new toolkit::TextLabel(selecttext::kEmptySlot, this);
        label->setStyle(ob::textStyle(theme::TextRole::titleMedium));
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::rgba(cs::kCardFill));
        painter.drawRoundedRect(QRectF(rect()), cs::kCardRadius, cs::kCardRadius);
    }
};

class GlyphView : public QWidget
{
public:
    GlyphView(QImage image, QWidget *parent) : QWidget(parent), m_image(std::move(image))
    {
        // The widget takes half the image's pixel size, matching glyphs drawn at double size: an
        // image of 64 by 64 gives a widget of 32 by 32, and high-density screens have the extra
        // pixels to use.
        setFixedSize(m_image.size() / 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(rect()), m_image);
    }

private:
    QImage m_image;
};

// The confirmation question on the onboarding panel; its route's result is true for yes.
QWidget *makeConfirmation(const QString &panelKey, Glyph glyph, const QColor &iconColor,
                          const QString &title, const QStringList &body,
                          const theme::ButtonStyle &yesStyle, const QString &yesKey)
{
    // The title and cancel keys are derived from the panel key:
    // "character-delete-onboarding-panel" gives "character-delete-onboarding-panel-title" and
    // "character-delete-onboarding-panel-cancel". The key of the yes button is passed in
    // separately.
    return makeOnboardingQuestion({
        .panelKey = panelKey,
        .icon = new GlyphView(glyphImage(glyph, iconColor, dc::kIconSize), nullptr),
        .title = title,
        .titleKey = panelKey + u"-title"_s,
        .body = body,
        .bodyKey = {},
        .cancelText = selecttext::kCancel,
        .cancelKey = panelKey + u"-cancel"_s,
        .actionText = selecttext::kConfirmDelete,
        .actionStyle = yesStyle,
        .actionKey = yesKey,
    });
}

}  // namespace

// --- Card ---------------------------------------------------------------------------------

CharacterSelectCard::CharacterSelectCard(Inputs inputs, QWidget *parent)
    : QAbstractButton(parent), m_inputs(std::move(inputs))
{
    // Read from the member, since the constructor's parameter has already been moved from.
    const CharacterModel &character = m_inputs.character;
    setObjectName(u"character-select-card-"_s + character.id);
    // The inactive state is part of the accessible name, so that it does not depend on seeing the
    // label on the card.
    setAccessibleName(character.isActive ? character.name
                                         : character.name + u" "_s + selecttext::kInactive);
    // The widget stays enabled so that the delete button inside it works for an inactive
    // character too; a tap selects only a selectable card.
    setFocusPolicy(selectable() ? Qt::StrongFocus : Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (selectable() && m_inputs.select)
            m_inputs.select();
    });
}

// The limit itself belongs to the regular arrangement; only a smaller width is compact.
bool CharacterSelectCard::compact() const
{
    return width() < cs::kRegularMinWidth;
}

bool CharacterSelectCard::selectable() const
{
    return !m_inputs.busy && m_inputs.character.isActive;
}

void CharacterSelectCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Qt centres a border on the outline, so the box is drawn half a border further in; a border 4
    // wide needs an inset of 2 to stay inside the widget. The inset applies without a border too,
    // so selecting a card does not change the size of its box.
    const qreal half = cs::kSelectedBorder / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setBrush(theme::rgba(cs::kCardFill));
    painter.setPen(m_inputs.selected ? QPen(theme::rgba(ob::kPrimary), cs::kSelectedBorder)
                                     : QPen(Qt::NoPen));
    painter.drawRoundedRect(box, cs::kCardRadius, cs::kCardRadius);
}

// The content is first built here and not in the constructor, where the width that decides on the
// arrangement is not yet known. Qt delivers a resize event at the latest before a widget is first
// shown.
void CharacterSelectCard::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

// Works in two stages. The children are made on the first call and again when the width crosses
// the compact limit, because sizes and text styles differ between the arrangements. Their
// positions are then worked out on every call.
void CharacterSelectCard::layoutContent()
{
    const bool isCompact = compact();
    const int m = isCompact ? cs::kCompactSpacing : cs::kRegularSpacing;
    const CharacterModel &character = m_inputs.character;
    if (!m_built || m_builtCompact != isCompact) {
        // Only direct children are listed, since each of them deletes its own children; a
        // recursive list would delete those twice. The member pointers are stale from here until
        // they are set again below.
        qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        m_built = true;
        m_builtCompact = isCompact;

        CharacterIdentity::Inputs identity;
        identity.name = character.name;
        // The title is trimmed, and a missing title or location becomes an empty text.
        identity.title = m_inputs.titleName ? text::trim(*m_inputs.titleName) : QString();
        identity.locationName = m_inputs.locationName.value_or(QString());
        identity.iconImageId = character.iconImageId;
        identity.iconBackground = characterIconBackgroundColor(character.iconBackgroundColor);
        identity.iconSize = isCompact ? cs::kCompactIconSize : cs::kRegularIconSize;
        identity.gap = m;
        identity.locationKey = u"character-select-current-location"_s;
        identity.titleStyle = styleAt(theme::TextRole::bodySmall, cs::kCardTitleSize, QFont::Bold);
        identity.titleStyle.color = theme::rgba(ob::kPrimary);
        identity.nameStyle =
            styleAt(isCompact ? theme::TextRole::titleMedium : theme::TextRole::titleLarge,
                    cs::kNameSize, QFont::Bold);
        identity.locationStyle = styleAt(theme::TextRole::bodySmall, cs::kLocationSize);
        auto *identityView = new CharacterIdentity(identity, this);
        // The identity and picture let clicks through to the card, which is what makes nearly the
        // whole surface selectable; the delete button keeps its own clicks.
        identityView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_identity = identityView;

        // Reset because the branch below makes the label only for an inactive character, and the
        // positioning code tests this pointer to decide whether to reserve a line.
        m_inactive = nullptr;
        if (!character.isActive) {
            m_inactive = new toolkit::TextLabel(selecttext::kInactive, this);
            m_inactive->setObjectName(u"character-select-inactive"_s);
            toolkit::TextStyle style = ob::textStyle(theme::TextRole::bodySmall);
            style.weight = QFont::Bold;
            style.color = theme::rgba(ob::kError);
            m_inactive->setStyle(style);
        }

        auto *picture = new CharacterImageView(character.characterImageId, this);
        picture->setObjectName(m_inputs.pictureKey);
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_picture = picture;
        m_stats = new CharacterStats(character, this);

        theme::ButtonStyle style = ob::backButtonStyle();
        style.minWidth = (isCompact ? cs::kCompactDeleteMinSize : cs::kDeleteMinSize).width();
        style.minHeight = (isCompact ? cs::kCompactDeleteMinSize : cs::kDeleteMinSize).height();
        style.padding = cs::kDeletePadding;
        // The label style is replaced as a whole, so the back button's label colour is handed over
        // to keep it.
        style.label = kleeStyle(isCompact ? cs::kCompactDeleteLabelSize : cs::kDeleteLabelSize,
                                style.label.color);
        m_delete = new toolkit::Button(selecttext::kDelete, style, this);
        m_delete->setObjectName(u"character-select-delete-"_s + character.id);
        // Depends on the busy flag alone, so an inactive character can still be deleted.
        m_delete->setEnabled(!m_inputs.busy);
        connect(m_delete, &QAbstractButton::clicked, this, [this] {
            if (m_inputs.remove)
                m_inputs.remove();
        });
        // Children made while the card is already visible stay hidden until they are shown
        // explicitly. That happens when a resize switches the arrangement.
        for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->show();
    }

    const int W = width();
    const QRect inner = rect().adjusted(m, m, -m, -m);
    int y = inner.top();
    // heightForWidth gives -1 for a widget whose height does not depend on its width; the size
    // hint is used then.
    const int identityHeight = m_identity->heightForWidth(inner.width()) > 0
                                   ? m_identity->heightForWidth(inner.width())
                                   : m_identity->sizeHint().height();
    m_identity->setGeometry(inner.left(), y, inner.width(), identityHeight);
    y += identityHeight;
    if (m_inactive) {
        const int h = m_inactive->heightForWidth(inner.width());
        m_inactive->setGeometry(inner.left(), y, inner.width(), h);
        y += h;
    }
    y += m;
    const QSize deleteSize = m_delete->sizeHint();
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, so 1 is
    // added to get the edge. The same applies to right() below.
    int rowBottom = inner.bottom() + 1;
    // In the compact arrangement the delete button has a line of its own below the picture and the
    // levels, so its height and one gap are taken from the row.
    if (isCompact)
        rowBottom -= deleteSize.height() + m;
    const int rowHeight = std::max(0, rowBottom - y);
    if (!isCompact) {
        // The picture takes a share of the card's width within a lower and an upper limit.
        // std::clamp requires that the upper limit is not below the lower one, so on a narrow card
        // it is raised: with a minimum of 100 and an upper limit that works out at 80, both become
        // 100.
        const int pictureWidth = int(std::clamp(
            (W - cs::kPictureWidthAllowance) * cs::kPictureWidthShare, qreal(cs::kPictureMinWidth),
            qreal(std::max(cs::kPictureMinWidth, W - cs::kPictureMaxAllowance))));
        m_picture->setGeometry(QRect(inner.left(), y, pictureWidth, rowHeight)
                                   .adjusted(cs::kPictureInset, cs::kPictureInset,
                                             -cs::kPictureInset, -cs::kPictureInset));
        const int statsLeft = inner.left() + pictureWidth + m;
        const int statsWidth = std::max(0, inner.right() + 1 - statsLeft);
        // The delete button sits below the levels, to the right of the picture, so its height and
        // one gap are kept free. On a very low card the levels get no height instead of a negative
        // one.
        const int statsHeight = std::max(0, rowHeight - m - deleteSize.height());
        m_stats->setGeometry(statsLeft, y, statsWidth, statsHeight);
        m_delete->setGeometry(inner.right() + 1 - deleteSize.width(),
                              rowBottom - deleteSize.height(), deleteSize.width(),
                              deleteSize.height());
    } else {
        m_picture->setGeometry(inner.left(), y, cs::kCompactPictureWidth, rowHeight);
        const int statsLeft = inner.left() + cs::kCompactPictureWidth + m;
        m_stats->setGeometry(statsLeft, y, std::max(0, inner.right() + 1 - statsLeft), rowHeight);
        // rowBottom already leaves out the button and the gap, so the button ends exactly at the
        // inner edge. With an edge at 300, a button 40 high and a gap of 8, the row ends at 252
        // and the button runs from 260 to 300.
        m_delete->setGeometry(inner.right() + 1 - deleteSize.width(), rowBottom + m,
                              deleteSize.width(), deleteSize.height());
    }
}

// --- Page ---------------------------------------------------------------------------------

CharacterSelectPage::CharacterSelectPage(CharacterSelectInputs inputs, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    setObjectName(u"character-select-page"_s);
    // The current character is selected at first; refresh() at the end of the constructor relies
    // on this to mark a card and enable the start button.
    m_selectedCharacterId = m_inputs.currentCharacter.id;

    auto *background = new TownBackground(this);
    background->setObjectName(u"character-select-background"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto *content = new QWidget;
    background->setChild(content);
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(cs::kSideMargin, cs::kTopBottomMargin, cs::kSideMargin,
                               cs::kTopBottomMargin);
    m_content = new QWidget(content);
    // On a wide window the column stops growing here, and the layout centres it because no
    // alignment is given.
    m_content->setMaximumWidth(cs::kMaxContentWidth);
    centre->addWidget(m_content);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The title, the account's ways out and the count stand on a plate over the sky.
    auto *headerPlate =
        new Backing(theme::rgba(cs::kCardFill), cs::kCardRadius, cs::kHeaderPadding, m_content);
    headerPlate->setObjectName(u"character-select-header"_s);
    auto *header = new QHBoxLayout;
    header->setSpacing(cs::kGap);
    auto *title = new toolkit::TextLabel(selecttext::kTitle, headerPlate);
    title->setObjectName(u"character-select-title"_s);
    title->setStyle(styleAt(theme::TextRole::headlineSmall, cs::kTitleSize));
    header->addWidget(title, 1);
    theme::ButtonStyle deleteStyle = withIcon(
        ob::linkButtonStyle(theme::textStyleAt(theme::TextRole::labelLarge,
                                               ob::kStartButtonLabelSize, theme::rgba(ob::kError)),
                            ob::kError));
    deleteStyle.minHeight = ob::kStartButtonMinHeight;
    m_deleteAccount = new toolkit::Button(selecttext::kDeleteAccount, deleteStyle, headerPlate);
    m_deleteAccount->setObjectName(u"account-delete-button"_s);
    m_deleteAccount->setImage(glyphImage(Glyph::deleteForever, theme::rgba(ob::kError)));
    // Account deletion asks first, whereas logout below calls its callback at once.
    connect(m_deleteAccount, &QAbstractButton::clicked, this, [this] { confirmDeleteAccount(); });
    header->addWidget(m_deleteAccount);
    m_logout =
        new toolkit::Button(selecttext::kLogout, withIcon(ob::backButtonStyle()), headerPlate);
    m_logout->setObjectName(u"character-select-logout"_s);
    m_logout->setImage(gameAssetPicture(u"assets/images/actions/logout.png"_s));
    connect(m_logout, &QAbstractButton::clicked, this, [this] {
        if (m_inputs.logout)
            m_inputs.logout();
    });
    header->addWidget(m_logout);
    headerPlate->contentLayout()->addLayout(header);
    headerPlate->contentLayout()->addSpacing(cs::kHeaderCountGap);

    // Created without text; refresh() fills it in.
    m_count = new toolkit::TextLabel(QString(), headerPlate);
    m_count->setObjectName(u"character-select-count"_s);
    m_count->setStyle(styleAt(theme::TextRole::bodyLarge, cs::kCountSize));
    headerPlate->contentLayout()->addWidget(m_count);
    column->addWidget(headerPlate);
    column->addSpacing(cs::kGap);

    m_cardRow = new QWidget(m_content);
    m_cardRow->setObjectName(u"character-select-card-row"_s);
    m_cardRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The row gets its size from the inner layouts, which can happen after the page's own resize
    // event. Watching the row itself makes sure the cards are placed with its final size.
    m_cardRow->installEventFilter(this);
    column->addWidget(m_cardRow, 1);
    column->addSpacing(cs::kGap);

    m_error = new toolkit::TextLabel(QString(), m_content);
    m_error->setObjectName(u"character-select-error"_s);
    toolkit::TextStyle errorStyle = ob::textStyle(theme::TextRole::bodyMedium);
    errorStyle.color = theme::rgba(ob::kError);
    m_error->setStyle(errorStyle);
    column->addWidget(m_error);
    column->addSpacing(cs::kErrorGap);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(cs::kGap);
    m_create = new toolkit::Button(selecttext::kCreate, withIcon(ob::backButtonStyle()), m_content);
    m_create->setObjectName(u"character-select-create"_s);
    m_create->setImage(glyphImage(Glyph::personAdd, theme::rgba(ob::kPrimary)));
    connect(m_create, &QAbstractButton::clicked, this, [this] {
        if (m_inputs.create)
            m_inputs.create();
    });
    m_start =
        new toolkit::Button(selecttext::kStart, withIcon(ob::primaryButtonStyle()), m_content);
    m_start->setObjectName(u"character-select-start"_s);
    connect(m_start, &QAbstractButton::clicked, this, [this] { startSelectedCharacter(); });
    // The width hint is ignored so that the label lengths have no influence: with equal stretch
    // both buttons get the same width. When the create button is hidden, the start button takes
    // the whole line.
    for (toolkit::Button *button : {m_create, m_start})
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    actions->addWidget(m_create, 1);
    actions->addWidget(m_start, 1);
    column->addLayout(actions);

    // Must stay last, since it uses the labels, buttons and card row created above.
    refresh();
}

// A missing or empty account list is replaced by the current character alone, so the result has at
// least one entry and the count never shows zero.
QList<CharacterModel> CharacterSelectPage::characters() const
{
    if (m_inputs.characters && !m_inputs.characters->isEmpty())
        return *m_inputs.characters;
    return {m_inputs.currentCharacter};
}

// Looks the id up in the present list each time, so the result carries the latest data. It is
// empty when the selected character is no longer in the list.
std::optional<CharacterModel> CharacterSelectPage::selectedCharacter() const
{
    for (const CharacterModel &character : characters()) {
        if (character.id == m_selectedCharacterId)
            return character;
    }
    return std::nullopt;
}

void CharacterSelectPage::setInputs(CharacterSelectInputs inputs)
{
    // The new inputs must be in place before the selection is checked, as selectedCharacter()
    // searches them. A selection that still exists is kept; one that has gone, for example after
    // its deletion, returns to the current character.
    m_inputs = std::move(inputs);
    if (!selectedCharacter())
        m_selectedCharacterId = m_inputs.currentCharacter.id;
    refresh();
}

// Brings everything that depends on the inputs or the selection up to date. The header and the
// buttons are adjusted in place, while the cards are made anew because a card takes its inputs
// only in its constructor.
void CharacterSelectPage::refresh()
{
    const QList<CharacterModel> list = characters();
    const bool busy = m_inputs.busy;
    m_deleteAccount->setEnabled(!busy);
    m_logout->setEnabled(!busy);
    m_count->setText(selecttext::countText(int(list.size())));
    m_error->setText(m_inputs.errorText.value_or(QString()));
    m_error->setVisible(m_inputs.errorText.has_value());
    // A full account has no create button at all; with a free slot the button is shown but
    // disabled while a request runs.
    m_create->setVisible(list.size() < cs::kMaxSlots);
    m_create->setEnabled(!busy && bool(m_inputs.create));
    const std::optional<CharacterModel> selected = selectedCharacter();
    m_start->setEnabled(!busy && selected && selected->isActive);
    m_start->setImage(busy ? glyphImage(Glyph::spinner, theme::rgba(ob::kOnPrimary))
                           : glyphImage(Glyph::play, theme::rgba(ob::kOnPrimary)));

    for (const QPointer<QWidget> &slot : std::as_const(m_slots))
        delete slot.data();
    m_slots.clear();
    // The row gets exactly kMaxSlots widgets, with empty cards after the last character.
    // Characters beyond that number get no card, though the count above includes them.
    for (int i = 0; i < cs::kMaxSlots; ++i) {
        if (i >= list.size()) {
            m_slots.append(new EmptyCharacterSelectCard(i, m_cardRow));
            continue;
        }
        // This refers into the local list, which ends with this method, so the callbacks below
        // capture copies.
        const CharacterModel &character = list.at(i);
        const bool current = character.id == m_inputs.currentCharacter.id;
        // A name stored under the character's id comes first, even an empty one. Otherwise the
        // current character falls back to the location of the running game, and any other
        // character gets none.
        std::optional<QString> location;
        if (m_inputs.locationNames.contains(character.id))
            location = m_inputs.locationNames.value(character.id);
        else if (current)
            location = m_inputs.currentLocationName;
        // The title is known only for the current character. The picture key has no suffix when
        // there is one character; with more, the id and the slot are added, so id "a7" in slot 1
        // ends in "-a7-1".
        CharacterSelectCard::Inputs card{
            .character = character,
            .selected = character.id == m_selectedCharacterId,
            .titleName = current ? m_inputs.currentTitleName : std::nullopt,
            .locationName = location,
            .busy = busy,
            .pictureKey = list.size() == 1 ? u"character-select-character-image"_s
                                           : u"character-select-character-image-"_s + character.id
                                                 + u"-"_s + QString::number(i),
            .select =
                [this, id = character.id] {
                    // Selecting changes only this page's own state; the root state hears of the
                    // choice when the start button is pressed.
                    m_selectedCharacterId = id;
                    refresh();
                },
            .remove = [this, character] { confirmDelete(character); },
        };
        m_slots.append(new CharacterSelectCard(std::move(card), m_cardRow));
    }
    // Places the cards before they are shown, so that they have their real width when they first
    // build their content.
    layoutCards();
    for (const QPointer<QWidget> &slot : std::as_const(m_slots))
        slot->show();
}

void CharacterSelectPage::layoutCards()
{
    const int rowWidth = m_cardRow->width();
    // The two gaps taken off are those between three cards, so this line and kMaxSlots have to
    // change together. A row of 924 with gaps of 12 gives (924 - 24) / 3 = 300 each, before the
    // upper limit. A row narrower than its gaps gives 0.
    const int w = std::clamp((rowWidth - 2 * cs::kGap) / cs::kMaxSlots, 0, cs::kMaxSlotWidth);
    const int h = std::min(cs::kSlotHeight, m_cardRow->height());
    for (int i = 0; i < m_slots.size(); ++i) {
        if (m_slots.at(i))
            m_slots.at(i)->setGeometry(i * (w + cs::kGap), 0, w, h);
    }
}

void CharacterSelectPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

bool CharacterSelectPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_cardRow && event->type() == QEvent::Resize)
        layoutCards();
    // The event is only observed; passing it on to the base class lets the row handle its resize
    // as usual.
    return QWidget::eventFilter(watched, event);
}

// Checks the same conditions as the button's enabled state, plus the callback, so the rule also
// holds if this is called in another way.
void CharacterSelectPage::startSelectedCharacter()
{
    const std::optional<CharacterModel> selected = selectedCharacter();
    if (selected && selected->isActive && !m_inputs.busy && m_inputs.select)
        m_inputs.select(*selected);
}

void CharacterSelectPage::confirmDelete(const CharacterModel &character)
{
    toolkit::Navigator *navigator = toolkit::Navigator::of(this);
    // Without a navigator there is nowhere to show the question, so nothing is deleted.
    if (navigator == nullptr || m_inputs.busy)
        return;
    QWidget *dialog = makeConfirmation(u"character-delete-onboarding-panel"_s, Glyph::deleteOutline,
                                       theme::rgba(ob::kPrimary), selecttext::kDeleteCharacterTitle,
                                       {selecttext::deleteCharacterBody(character.name)},
                                       ob::primaryButtonStyle(), u"character-delete-confirm"_s);
    // The dialog may be dismissed by a tap outside it. An answer without a value converts to
    // false, so only an explicit yes deletes. The character is captured by copy because the answer
    // arrives later, when the cards may have been replaced.
    navigator->push(toolkit::Route::dialog(dialog, {.barrierDismissible = true}), this,
                    [this, character](const QVariant &answer) {
                        // The callback is read when the answer arrives, so inputs set while the
                        // dialog was open are the ones used.
                        if (answer.toBool() && m_inputs.deleteCharacter)
                            m_inputs.deleteCharacter(character);
                    });
}

void CharacterSelectPage::confirmDeleteAccount()
{
    toolkit::Navigator *navigator = toolkit::Navigator::of(this);
    if (navigator == nullptr || m_inputs.busy)
        return;
    // Adds up the gold of all listed characters, inactive ones included, to show what would be
    // lost: 1200 and 300 give 1500.
    qint64 total = 0;
    for (const CharacterModel &character : characters())
        total += character.gold;
    theme::ButtonStyle yes = ob::primaryButtonStyle();
    // Only the enabled state is recoloured to the error colours; the style's other states stay
    // those of the primary button.
    yes.enabled.fill = theme::rgba(ob::kError);
    yes.enabled.border = theme::rgba(ob::kError);
    yes.enabled.text = theme::rgba(ob::kOnError);
    yes.label.color = theme::rgba(ob::kOnError);
    QWidget *dialog =
        makeConfirmation(u"account-delete-onboarding-panel"_s, Glyph::deleteForever,
                         theme::rgba(ob::kError), selecttext::kDeleteAccountTitle,
                         {selecttext::goldTotalLine(total), selecttext::kDeleteAccountBody}, yes,
                         u"account-delete-confirm"_s);
    navigator->push(toolkit::Route::dialog(dialog, {.barrierDismissible = true}), this,
                    [this](const QVariant &answer) {
                        if (answer.toBool() && m_inputs.deleteAccount)
                            m_inputs.deleteAccount();
                    });
}

// --- Root state ---------------------------------------------------------------------------

CharacterSelectInputs characterSelectInputs(VeraduneApp &app)
{
    // The callbacks keep this pointer, so the root state has to outlive the page.
    VeraduneApp *root = &app;
    CharacterSelectInputs inputs;
    GameClient *client = app.gameClient();
    // Location and title describe the running character, so they are read only when there is one.
    // Otherwise currentCharacter stays default-constructed and both names stay unset.
    if (client && client->character()) {
        inputs.currentCharacter = *client->character();
        if (client->location())
            inputs.currentLocationName = client->location()->name;
        if (client->questState())
            inputs.currentTitleName = client->questState()->selectedTitleName();
    }
    // Without an account session the list stays unset, and the page falls back to the current
    // character.
    if (app.accountSession())
        inputs.characters = app.accountSession()->characters;
    inputs.locationNames = app.characterLocationNames();
    inputs.select = [root](const CharacterModel &character) { root->selectCharacter(character); };
    inputs.create = [root] { root->openAdditionalCharacterCreation(); };
    inputs.deleteCharacter = [root](const CharacterModel &character) {
        root->deleteCharacter(character);
    };
    inputs.deleteAccount = [root] { root->deleteAccount(); };
    inputs.logout = [root] { root->logout(); };
    // The busy flag and the error are values of this moment, unlike the callbacks, which reach the
    // live root state. A later change shows only when these inputs are built again.
    inputs.busy = app.busy();
    inputs.errorText = app.inlineError();
    return inputs;
}

QWidget *makeCharacterSelectPage(VeraduneApp &app)
{
    auto *page = new CharacterSelectPage(characterSelectInputs(app));
    // The page is the context object, so the connection ends when the page is destroyed.
    QObject::connect(&app, &VeraduneApp::changed, page, [page, root = &app] {
        // A change may also be one that leaves this stage or drops the running character. The page
        // then keeps its last inputs instead of being refilled with an empty character.
        if (root->stage() == AppStage::characterSelect && root->gameClient()
            && root->gameClient()->character())
            page->setInputs(characterSelectInputs(*root));
    });
    return page;
}

}  // namespace app
