/*
 * Runs a three-step form that makes a character: name and gender, then picture and icon, then
 * ability points and starting place. The choices live in the page's members, while the widgets of
 * a step are built by showStep and filled by refresh, so a choice outlives the step that shows it.
 * Edits change a member and call refresh, which asks canContinue whether the continue button may
 * be pressed. The name is checked when its field loses the focus, and a generation number drops
 * answers that come too late. The busy flag, the options and the callbacks arrive through
 * setInputs.
 */
#include "app/character_create_page.h"

#include "app/onboarding_drop_down.h"
#include "app/onboarding_pages.h"
#include "app/onboarding_theme.h"
#include "app/veradune_app.h"
#include "core/text/text_utils.h"
#include "features/game/data/character_model.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/image_asset_icon.h"
#include "services/assets/asset_mappings.h"
#include "toolkit/accessibility.h"
#include "toolkit/animator.h"
#include "toolkit/button.h"
#include "toolkit/cross_fade_switcher.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"
#include "toolkit/ticker.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace app {

namespace cc = theme::charactercreate;
namespace ob = theme::onboarding;

// Offered by iconBackgroundPalette when the options bring no colours. The order is the order of
// the swatches, and the first entry is the page's initial colour, so a swatch is marked from the
// start.
const QStringList &defaultIconBackgroundColors()
{
    static const QStringList palette{
        u"#263238"_s, u"#455A64"_s, u"#1565C0"_s, u"#2E7D32"_s, u"#6A1B9A"_s,
        u"#AD1457"_s, u"#8D6E63"_s, u"#B0BEC5"_s, u"#90CAF9"_s, u"#A5D6A7"_s,
        u"#CE93D8"_s, u"#F48FB1"_s, u"#D7CCC8"_s, u"#FFE082"_s,
    };
    return palette;
}

// Compares the exact text with the light half of the default palette. A colour outside this list
// counts as dark, so its swatch gets the light mark.
bool isLightIconBackground(const QString &color)
{
    static const QStringList light{u"#B0BEC5"_s, u"#90CAF9"_s, u"#A5D6A7"_s, u"#CE93D8"_s,
                                   u"#F48FB1"_s, u"#D7CCC8"_s, u"#FFE082"_s};
    return light.contains(color);
}

// The order is the order of the rows. The keys index m_stats and the button maps and are part of
// object names; submit() reads the same four keys as literals, so a key renamed only here would be
// sent as 0 there.
const QList<std::pair<QString, QString>> &characterCreationStats()
{
    static const QList<std::pair<QString, QString>> stats{
        {u"strength"_s, u"力"_s},
        {u"agility"_s, u"素早さ"_s},
        {u"intelligence"_s, u"知力"_s},
        {u"dexterity"_s, u"器用さ"_s},
    };
    return stats;
}

QColor iconBackgroundColorOf(const QString &text)
{
    // "#RRGGBB", or "#AARRGGBB" as the colour parser reads it; anything else the server might
    // send is drawn in the palette's first colour.
    static const QRegularExpression form(u"^#([0-9A-Fa-f]{6}|[0-9A-Fa-f]{8})$"_s);
    // "#1565C0" passes; "1565C0", a colour name or seven digits after the mark give the fallback.
    return form.match(text).hasMatch() ? ob::colorFromHex(text)
                                       : theme::rgba(ob::kIconBackgroundFallback);
}

namespace {

// The initial icon colour, whatever the palette holds.
const QString kInitialIconBackground = u"#263238"_s;

struct StepCaption
{
    QString title;
    QString subtitle;
};

// The index is clamped, so 5 gives the last caption instead of reading past the array.
const StepCaption &stepCaption(int index)
{
    static const StepCaption captions[] = {
        {u"名前と性別"_s, u"基本情報"_s},
        {u"画像とアイコン"_s, u"外見設定"_s},
        {u"能力値"_s, u"能力配分"_s},
    };
    return captions[std::clamp(index, 0, 2)];
}

// Takes the family and the rest from the role and sets size, weight and colour over it. A caller
// that wants another colour changes it on the returned style, as the name description does.
toolkit::TextStyle styleAt(theme::TextRole role, qreal size, QFont::Weight weight = QFont::Normal)
{
    toolkit::TextStyle style = ob::textStyle(role);
    style.pixelSize = size;
    style.weight = weight;
    style.color = theme::rgba(ob::kOnSurface);
    return style;
}

// Turns a label style into a font for text painted by hand. Pixel sizes of a QFont are whole
// numbers, so 14.5 is rounded to 15.
QFont fontOf(const toolkit::TextStyle &style)
{
    QFont font(style.family);
    font.setPixelSize(qRound(style.pixelSize));
    font.setWeight(style.weight);
    return font;
}

// Blends each channel, alpha included, in a straight line: t = 0 gives `from`, t = 1 gives `to`,
// and t = 0.25 takes red from 0.0 to 0.25 on its way to 1.0. Keep t between 0 and 1, as fromRgbF
// expects channels in that range.
QColor mix(QRgb from, QRgb to, qreal t)
{
    const QColor a = theme::rgba(from), b = theme::rgba(to);
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

enum class Glyph
{
    back,
    forward,
    minus,
    plus,
    star,
};

// A line icon drawn at twice its size for sharp scaling.
QImage glyphImage(Glyph glyph, const QColor &color, int size = cc::kButtonIconSize)
{
    return theme::onboarding::lineIcon(size, [&](QPainter &painter, qreal s) {
        // Lengths here are fractions of s, so shape and stroke scale together. With s = 100 the
        // stroke is 9 wide and the shaft of the back arrow runs from 20 to 80.
        painter.setPen(QPen(color, s * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        switch (glyph) {
        case Glyph::back:
            painter.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
            painter.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.45, s * 0.25));
            painter.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.45, s * 0.75));
            break;
        case Glyph::forward:
            painter.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
            painter.drawLine(QPointF(s * 0.8, s * 0.5), QPointF(s * 0.55, s * 0.25));
            painter.drawLine(QPointF(s * 0.8, s * 0.5), QPointF(s * 0.55, s * 0.75));
            break;
        case Glyph::plus:
            // Only the upright stroke is drawn here; the fall through to minus adds the level one.
            painter.drawLine(QPointF(s * 0.5, s * 0.22), QPointF(s * 0.5, s * 0.78));
            [[fallthrough]];
        case Glyph::minus:
            painter.drawLine(QPointF(s * 0.22, s * 0.5), QPointF(s * 0.78, s * 0.5));
            break;
        case Glyph::star: {
            QPainterPath path;
            // Ten points, 36 degrees apart, change between the outer radius 0.46 and the inner
            // 0.2, starting at the tip straight up. The star reaches less far down than up (0.46
            // against about 0.37), so it is moved down by 0.04: its top then lies at 0.08 of the
            // side and its feet at about 0.91, nearly the same margin.
            for (int i = 0; i < 10; ++i) {
                const qreal radius = (i % 2 == 0 ? 0.46 : 0.2) * s;
                const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
                const QPointF point(s / 2 + radius * std::cos(angle),
                                    s / 2 + 0.04 * s + radius * std::sin(angle));
                i == 0 ? path.moveTo(point) : path.lineTo(point);
            }
            path.closeSubpath();
            painter.setPen(Qt::NoPen);
            painter.fillPath(path, color);
            break;
        }
        }
    });
}

class GlyphView final : public QWidget
{
public:
    GlyphView(QImage image, QWidget *parent) : QWidget(parent), m_image(std::move(image))
    {
        // The pictures from glyphImage hold twice the pixels of their shown size, so one of 56 by
        // 56 makes a widget of 28 by 28 and is scaled down when painted.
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

// One cell of the step progress row: badge with the number, title over subtitle. The colours
// move between the current and the other look over 220 ms. It shows the progress and takes no
// input; the current cell is the selected one for assistive technology.
class StepCell final : public QWidget
{
public:
    StepCell(int index, toolkit::Ticker &ticker, QWidget *parent)
        : QWidget(parent),
          m_index(index),
          m_animation(new toolkit::Animator(ticker, cc::kStepAnimationMs, this))
    {
        setObjectName(u"character-create-step-indicator-"_s + QString::number(index));
        const StepCaption &caption = stepCaption(index);
        setAccessibleName(QString::number(index + 1) + u" "_s + caption.title + u" "_s
                          + caption.subtitle);
        toolkit::setAccessibleSelected(this, false);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(cc::kStepHeight);
        // With the width hint ignored, the caption's length has no say, and the equal stretch of
        // the row gives the cells equal widths.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        connect(m_animation, &toolkit::Animator::valueChanged, this, qOverload<>(&QWidget::update));
    }

    // The animator's value is 1 for the current look and 0 for the other. Without `animate` the
    // value jumps there, as for the first step when the page is made; otherwise it runs from where
    // it stands, so a change of step in mid-course turns round without a jump.
    void setCurrent(bool current, bool animate)
    {
        toolkit::setAccessibleSelected(this, current);
        if (!animate)
            m_animation->setValue(current ? 1.0 : 0.0);
        else if (current)
            m_animation->forward();
        else
            m_animation->reverse();
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal t = m_animation->value();
        const QColor accent = mix(cc::kStepOtherAccent, cc::kStepCurrentAccent, t);
        const QColor fill = mix(cc::kStepOtherFill, cc::kStepCurrentFill, t);
        const QColor number = mix(cc::kStepOtherNumber, cc::kStepCurrentNumber, t);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline is drawn centred on its path, so the path lies half a stroke inside the
        // widget and nothing is clipped at the edge.
        const qreal half = cc::kStepBorderWidth / 2;
        painter.setPen(QPen(accent, cc::kStepBorderWidth));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), cc::kStepRadius,
                                cc::kStepRadius);

        // The space that centres the badge from top to bottom also serves at its left, between
        // badge and text, and at the right end. In a cell 60 high, a badge of 40 leaves 10 on each
        // of these sides.
        const int padding = (height() - cc::kStepBadgeSize) / 2;
        const QRectF badge(padding, padding, cc::kStepBadgeSize, cc::kStepBadgeSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(badge);
        painter.setPen(number);
        painter.setFont(
            fontOf(styleAt(theme::TextRole::titleSmall, cc::kStepBadgeTextSize, QFont::Bold)));
        painter.drawText(badge, Qt::AlignCenter, QString::number(m_index + 1));

        const StepCaption &caption = stepCaption(m_index);
        const qreal left = badge.right() + padding;
        // A cell too narrow for any text gets a width of 0, not a negative one.
        const qreal width = std::max<qreal>(0, this->width() - left - padding);
        const QFont titleFont =
            fontOf(styleAt(theme::TextRole::titleSmall, cc::kStepTitleSize, QFont::Bold));
        const QFont subtitleFont =
            fontOf(styleAt(theme::TextRole::bodySmall, cc::kStepSubtitleSize));
        const QFontMetricsF titleMetrics(titleFont), subtitleMetrics(subtitleFont);
        // The two lines are centred as one block, so the title's top depends on the height of both
        // fonts.
        const qreal total = titleMetrics.height() + subtitleMetrics.height();
        const qreal top = (height() - total) / 2;
        painter.setPen(theme::rgba(ob::kOnSurface));
        painter.setFont(titleFont);
        painter.drawText(QRectF(left, top, width, titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         titleMetrics.elidedText(caption.title, Qt::ElideRight, width));
        painter.setPen(theme::withOpacity(ob::kOnSurface, 0.78));
        painter.setFont(subtitleFont);
        painter.drawText(QRectF(left, top + titleMetrics.height(), width, subtitleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         subtitleMetrics.elidedText(caption.subtitle, Qt::ElideRight, width));
    }

private:
    int m_index;
    toolkit::Animator *m_animation;
};

// A round swatch of the icon background palette; the chosen one shows the mark and is the
// selected one for assistive technology. A press chooses its colour, whatever it presses it
// with, so it is a plain button: the page says which one is chosen.
class ColorSwatch final : public QAbstractButton
{
public:
    ColorSwatch(const QString &color, QWidget *parent)
        : QAbstractButton(parent), m_color(color), m_fill(iconBackgroundColorOf(color))
    {
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(2 * cc::kSwatchRadius, 2 * cc::kSwatchRadius);
        setAccessibleName(createtext::kColorCaption + u" "_s + color);
        const QColor tint = isLightIconBackground(color) ? theme::rgba(cc::kSwatchMarkDark)
                                                         : theme::rgba(cc::kSwatchMarkLight);
        m_mark = new ImageAssetIcon(QString::fromLatin1(cc::kSwatchMark), cc::kSwatchMarkSize, tint,
                                    QString(), this);
        // The mark covers part of the button; without this it would take the presses meant for the
        // swatch. Its place is worked out from width() and height(), so the fixed size has to be
        // set first.
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->move((width() - cc::kSwatchMarkSize) / 2, (height() - cc::kSwatchMarkSize) / 2);
        m_mark->setVisible(false);
        toolkit::setAccessibleSelected(this, false);
    }

    const QString &color() const { return m_color; }
    void setChosen(bool chosen)
    {
        // refreshAppearance calls this for each swatch on every refresh. Leaving early keeps the
        // unchanged ones from repainting and from telling assistive technology the same again.
        if (chosen == m_chosen)
            return;
        m_chosen = chosen;
        m_mark->setVisible(chosen);
        toolkit::setAccessibleSelected(this, chosen);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The focus comes before the choice: a focused swatch has the primary colour around it
        // whether chosen or not, a chosen one without focus the plain text colour, and the others
        // a thin, faint line.
        painter.setPen(hasFocus() || m_chosen
                           ? QPen(theme::rgba(hasFocus() ? ob::kPrimary : ob::kOnSurface), 2.0)
                           : QPen(theme::withOpacity(ob::kOnSurface, 0.35), 1.0));
        painter.setBrush(m_fill);
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QString m_color;
    QColor m_fill;
    QWidget *m_mark;
    bool m_chosen = false;
};

// A row of swatches spread evenly over its width.
class SwatchRow final : public QWidget
{
public:
    explicit SwatchRow(QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(cc::kSwatchRowHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Only notes the swatch for placing; the swatch must already be a child of this row. Nothing
    // moves until the next resize, so add the swatches before the row gets its size.
    void add(ColorSwatch *swatch) { m_swatches.append(swatch); }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const int count = int(m_swatches.size());
        if (count == 0)
            return;
        const int size = 2 * cc::kSwatchRadius;
        // Each swatch is centred in an equal share of the width. With 14 swatches of 32 in a row
        // 700 wide, a share is 50, so they start at 9, 59, 109 and so on.
        const qreal step = qreal(width()) / count;
        for (int i = 0; i < count; ++i)
            m_swatches.at(i)->move(int(step * i + (step - size) / 2), 0);
    }

private:
    QList<ColorSwatch *> m_swatches;
};

// The box of the allocated points: a star and "allocated/points".
class PointsBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Paints the frame alone; the star and the number are child widgets that buildAbilitiesStep
    // puts in a layout on top.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::rgba(ob::kFieldBorder), 1.0));
        painter.setBrush(theme::rgba(cc::kPointsBoxFill));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), ob::kFieldRadius,
                                ob::kFieldRadius);
    }
};

toolkit::TextLabel *caption(const QString &text, qreal size, QWidget *parent)
{
    auto *label = new toolkit::TextLabel(text, parent);
    label->setStyle(styleAt(theme::TextRole::titleSmall, size, QFont::Bold));
    return label;
}

// Said in place of a picker that has nothing to offer (no picture for the gender).
toolkit::TextLabel *nothingToChoose(const QString &key, QWidget *parent)
{
    auto *label = new toolkit::TextLabel(createtext::kNoPictures, parent);
    label->setObjectName(key);
    toolkit::TextStyle style = ob::textStyle(theme::TextRole::bodyMedium);
    style.color = theme::rgba(ob::kFieldLabel);
    label->setStyle(style);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(int(cc::kNoPicturesHeight));
    return label;
}

// The appearance step: the pickers are sized by the area they get, so they are made again
// when that size changes the tile sizes.
class AppearanceStep final : public QWidget
{
public:
    using Rebuilt = std::function<void(AppearanceStep *)>;

    AppearanceStep(Rebuilt rebuilt, QWidget *parent = nullptr)
        : QWidget(parent), m_rebuilt(std::move(rebuilt))
    {
        setObjectName(u"character-create-appearance-step"_s);
    }

    // One short side is enough: a wide but low area is compact too.
    bool compact() const
    {
        return height() < cc::kCompactAreaHeight || width() < cc::kCompactAreaWidth;
    }
    qreal imageTileWidth() const
    {
        // The limit of three fifths of the width without the gap matches the picture column's
        // stretch of 3 against 2 in buildAppearanceStep. With 100 left the limit is 60; with 50 it
        // would be 30, and the floor makes it 40.
        return std::max<qreal>(
            40.0, std::min(compact() ? cc::kCompactImageTileWidth : cc::kImageTileWidth,
                           (width() - cc::kColumnGap) * 3.0 / 5.0));
    }
    qreal iconTileSize() const
    {
        // The icon column has the other two fifths. Here 100 left allows 40, and nothing goes
        // below 24.
        return std::max<qreal>(24.0,
                               std::min(compact() ? cc::kCompactIconTileSize : cc::kIconTileSize,
                                        (width() - cc::kColumnGap) * 2.0 / 5.0));
    }
    qreal iconRowHeight() const
    {
        // The row is no taller than a tile, so a tile shrunk by a narrow area shrinks its row as
        // well.
        return std::min(compact() ? cc::kCompactIconRowHeight : cc::kIconRowHeight, iconTileSize());
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The key holds what the pickers are sized by. The row height is left out, since it
        // follows from the compact flag and the icon tile size. m_built covers the first resize,
        // when the stored key stands for nothing yet.
        const auto key = std::make_tuple(compact(), imageTileWidth(), iconTileSize());
        if (m_built && key == m_builtKey)
            return;
        // Stored before the callback runs: a resize with the same sizes that comes during the
        // rebuild then returns above instead of starting a second one.
        m_built = true;
        m_builtKey = key;
        if (m_rebuilt)
            m_rebuilt(this);
    }

private:
    Rebuilt m_rebuilt;
    bool m_built = false;
    std::tuple<bool, qreal, qreal> m_builtKey;
};

}  // namespace

// --- Page -------------------------------------------------------------------------------------

CharacterCreatePage::CharacterCreatePage(CharacterCreateInputs inputs, toolkit::Ticker &ticker,
                                         QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_ticker(ticker)
{
    setObjectName(u"character-create-page"_s);
    for (const auto &[key, label] : characterCreationStats())
        m_stats.insert(key, 0);
    const CharacterCreationOptionsModel &options = m_inputs.options;
    // The gender is settled before the lists are asked for, because both are filtered by it.
    // Without genders it stays empty, and canContinue then refuses every step.
    m_gender = options.genders.isEmpty() ? QString() : options.genders.first().id;
    const QList<CharacterImageOptionModel> images = imagesForGender();
    const QList<CharacterIconOptionModel> icons = iconsForGender();
    // Picture and icon each take the first entry of their own list. hasValidAppearance accepts the
    // pair only when both carry the same id.
    m_characterImageId = images.isEmpty() ? QString() : images.first().id;
    m_iconImageId = icons.isEmpty() ? QString() : icons.first().id;
    m_iconBackgroundColor = kInitialIconBackground;
    m_startLocationId =
        options.startingLocations.isEmpty() ? QString() : options.startingLocations.first().id;

    auto *background = new TownBackground(this);
    background->setObjectName(u"character-create-background"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    auto *content = new QWidget;
    background->setChild(content);
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(cc::kPageMargin, cc::kPageMargin, cc::kPageMargin, cc::kPageMargin);
    auto *panel = new OnboardingPanel(cc::kPanelOuterPadding, cc::kPanelInnerPadding, content);
    panel->setObjectName(u"character-create-onboarding-panel"_s);
    panel->setMaximumSize(cc::kPanelMaxWidth, cc::kPanelMaxHeight);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    centre->addWidget(panel);
    QVBoxLayout *column = panel->contentLayout();
    column->setSpacing(0);

    // Header.
    auto *header = new QHBoxLayout;
    auto *title = new toolkit::TextLabel(createtext::kTitle, panel);
    title->setObjectName(u"character-create-title"_s);
    title->setStyle(styleAt(theme::TextRole::titleLarge, cc::kTitleSize, QFont::Bold));
    header->addWidget(title, 1, Qt::AlignVCenter);
    theme::ButtonStyle logoutStyle = ob::backButtonStyle();
    logoutStyle.iconSize = cc::kButtonIconSize;
    m_logout = new toolkit::Button(createtext::kLogout, logoutStyle, panel);
    m_logout->setObjectName(u"character-create-logout-button"_s);
    m_logout->setImage(gameAssetPicture(u"assets/images/actions/logout.png"_s));
    connect(m_logout, &QAbstractButton::clicked, this, [this] {
        // The callback is looked up at the time of the click, since setInputs may have replaced or
        // emptied it after the connection was made.
        if (!m_inputs.submitting && m_inputs.logout)
            m_inputs.logout();
    });
    header->addWidget(m_logout);
    column->addLayout(header);
    column->addSpacing(cc::kSectionGap);

    // Step progress.
    auto *steps = new QHBoxLayout;
    steps->setSpacing(cc::kStepGap);
    // The cells stand in the order of the CharacterCreationStep values; showStep compares each
    // index with the number of the current step.
    for (int i = 0; i < 3; ++i) {
        auto *cell = new StepCell(i, m_ticker, panel);
        m_stepCells.append(cell);
        steps->addWidget(cell, 1);
    }
    column->addLayout(steps);
    column->addSpacing(cc::kSectionGap);

    // Step content.
    m_switcher = new toolkit::CrossFadeSwitcher(m_ticker, cc::kStepFadeMs, panel);
    m_switcher->setObjectName(u"character-create-step-content"_s);
    m_switcher->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(m_switcher, 1);
    column->addSpacing(cc::kSectionGap);

    // Buttons.
    auto *buttons = new QHBoxLayout;
    theme::ButtonStyle backStyle = ob::backButtonStyle();
    backStyle.iconSize = cc::kButtonIconSize;
    m_back = new toolkit::Button(createtext::kBack, backStyle, panel);
    m_back->setImage(glyphImage(Glyph::back, theme::rgba(ob::kOnSurface)));
    // One button with two meanings: on the first step it leaves the page through the given
    // callback, on the later ones it goes back a step and keeps the choices.
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_inputs.submitting)
            return;
        if (m_step == CharacterCreationStep::identity) {
            if (m_inputs.back)
                m_inputs.back();
            return;
        }
        goToPreviousStep();
    });
    buttons->addWidget(m_back);
    buttons->addStretch(1);
    theme::ButtonStyle continueStyle = ob::primaryButtonStyle();
    continueStyle.iconSize = cc::kButtonIconSize;
    m_continue = new toolkit::Button(createtext::kNext, continueStyle, panel);
    m_continue->setObjectName(u"character-create-continue-button"_s);
    m_continue->setImage(glyphImage(Glyph::forward, theme::rgba(ob::kOnPrimary)));
    // Room for the longer label, so the button keeps its width between steps.
    m_continue->setLabel(createtext::kCreate);
    m_continue->setMinimumWidth(m_continue->sizeHint().width());
    m_continue->setLabel(createtext::kNext);
    connect(m_continue, &QAbstractButton::clicked, this, &CharacterCreatePage::goToNextStep);
    // As a child of the continue button the spinner sits on top of it, in the place of the label
    // and the arrow that refresh takes away while a request runs.
    auto *spinner = new Spinner(m_ticker, cc::kSpinnerSize, cc::kSpinnerStroke,
                                theme::rgba(ob::kOnPrimary), m_continue, 270);
    spinner->setObjectName(u"character-create-busy-spinner"_s);
    spinner->hide();
    spinner->centreInParent();
    m_spinner = spinner;
    buttons->addWidget(m_continue);
    column->addLayout(buttons);

    // Has to come last: it uses the cells and the switcher, and the refresh it ends with touches
    // the header and footer buttons.
    showStep(false);
}

CharacterCreatePage::~CharacterCreatePage()
{
    // The name field goes with the page; its last loss of focus starts no check.
    if (m_nameField)
        m_nameField->lineEdit()->removeEventFilter(this);
}

// Takes new inputs without touching the choices or rebuilding the step. The carousels get the new
// options through refresh, while the drop-down entries and the swatches stay as they were last
// built. A gender or picture that the new options no longer hold is caught by canContinue and
// hasValidAppearance.
void CharacterCreatePage::setInputs(CharacterCreateInputs inputs)
{
    m_inputs = std::move(inputs);
    refresh();
}

// Null on every step but the first, because showStep clears the pointer before it builds another
// step.
toolkit::TextField *CharacterCreatePage::nameField() const
{
    return m_nameField.data();
}

// --- Derived values ---------------------------------------------------------------------------

QList<CharacterImageOptionModel> CharacterCreatePage::imagesForGender() const
{
    // The starter pictures stand in only for a list that is empty altogether. A list that has
    // pictures, but none for this gender, gives an empty result, and the appearance step then says
    // so in place of the carousel.
    const QList<CharacterImageOptionModel> &all = m_inputs.options.characterImages.isEmpty()
                                                      ? starterCharacterImageOptions()
                                                      : m_inputs.options.characterImages;
    QList<CharacterImageOptionModel> result;
    for (const CharacterImageOptionModel &option : all) {
        if (option.gender == m_gender)
            result.append(option);
    }
    return result;
}

QList<CharacterIconOptionModel> CharacterCreatePage::iconsForGender() const
{
    // Falls back apart from the pictures, so given pictures can meet starter icons. The two only
    // make a valid pair where their ids agree.
    const QList<CharacterIconOptionModel> &all = m_inputs.options.iconImages.isEmpty()
                                                     ? starterCharacterIconOptions()
                                                     : m_inputs.options.iconImages;
    QList<CharacterIconOptionModel> result;
    for (const CharacterIconOptionModel &option : all) {
        if (option.gender == m_gender)
            result.append(option);
    }
    return result;
}

QStringList CharacterCreatePage::iconBackgroundPalette() const
{
    return m_inputs.options.iconBackgroundColors.isEmpty() ? defaultIconBackgroundColors()
                                                           : m_inputs.options.iconBackgroundColors;
}

// Worked out anew on each call, so no stored total can drift from the values: 3, 2, 0 and 1 give
// 6.
qint64 CharacterCreatePage::allocatedPoints() const
{
    qint64 total = 0;
    for (const auto &[key, label] : characterCreationStats())
        total += m_stats.value(key, 0);
    return total;
}

// Picture and icon must be the same id, and both lists for the present gender must hold it. The
// second test refuses ids left over from another gender, as when changeGender found nothing to
// choose, or from options that were since replaced.
bool CharacterCreatePage::hasValidAppearance() const
{
    if (m_characterImageId != m_iconImageId)
        return false;
    const QList<CharacterImageOptionModel> images = imagesForGender();
    const QList<CharacterIconOptionModel> icons = iconsForGender();
    const bool image = std::any_of(images.begin(), images.end(), [this](const auto &option) {
        return option.id == m_characterImageId;
    });
    const bool icon = std::any_of(icons.begin(), icons.end(), [this](const auto &option) {
        return option.id == m_iconImageId;
    });
    return image && icon;
}

// Decides for the current step, but the tests of name and gender apply on all three, so a later
// step cannot be passed on a name that lost its approval. The name must equal the one the last
// good answer was for; after an edit m_checkedName is empty, so a fresh check is needed even when
// the old text is typed again.
bool CharacterCreatePage::canContinue() const
{
    const QString name = text::trim(m_nameText);
    if (!isValidCharacterName(name) || m_isCheckingName || m_nameIsForbidden || m_nameCheckFailed
        || m_checkedName != name) {
        return false;
    }
    // Options without genders leave nothing to choose: no step can be passed.
    const bool genderChosen =
        std::any_of(m_inputs.options.genders.begin(), m_inputs.options.genders.end(),
                    [this](const CharacterGenderOptionModel &option) {
                        return !option.id.isEmpty() && option.id == m_gender;
                    });
    if (!genderChosen)
        return false;
    switch (m_step) {
    case CharacterCreationStep::identity:
        return true;
    case CharacterCreationStep::appearance:
        return hasValidAppearance();
    case CharacterCreationStep::abilities:
        // The points must be used up exactly: with 10 to give, 3 + 3 + 2 + 1 = 9 keeps the button
        // off and one more turns it on.
        return allocatedPoints() == m_inputs.options.abilityPoints && !m_startLocationId.isEmpty();
    }
    return false;
}

QString CharacterCreatePage::nameDescription() const
{
    return m_isCheckingName ? createtext::kChecking : createtext::kNameRule;
}

// The methods that set these flags leave at most one of them true, so the order of the tests
// matters only if that changes. An empty result clears the field's error.
QString CharacterCreatePage::nameError() const
{
    if (m_nameHasInvalidCharacters)
        return createtext::kInvalidCharacters;
    if (m_nameIsForbidden)
        return createtext::kForbidden;
    if (m_nameCheckFailed)
        return createtext::kCheckFailed;
    return QString();
}

// --- Name -------------------------------------------------------------------------------------

void CharacterCreatePage::onNameChanged(const QString &text)
{
    m_nameText = text;
    // Makes an answer still on its way out of date. With the cleared m_checkedName it also turns
    // the continue button off: after "Ann" was accepted and "Anna" typed, the button waits until
    // the field loses the focus and the new answer is in.
    ++m_nameCheckGeneration;
    m_checkedName.clear();
    m_isCheckingName = false;
    m_nameHasInvalidCharacters = false;
    m_nameIsForbidden = false;
    m_nameCheckFailed = false;
    refresh();
}

// Started when the name field loses the focus. A name that breaks the local rule is settled at
// once without a request; any other goes to the checkName callback and counts as being checked
// until the answer comes. A name accepted earlier is asked for again, and the checking flag blocks
// canContinue meanwhile.
void CharacterCreatePage::checkCurrentCharacterName()
{
    const QString name = text::trim(m_nameText);
    const int generation = ++m_nameCheckGeneration;
    if (name.isEmpty() || !isValidCharacterName(name)) {
        m_checkedName.clear();
        m_isCheckingName = false;
        // An empty field is no error to show: the message stays away, although the continue button
        // stays off.
        m_nameHasInvalidCharacters = !name.isEmpty();
        m_nameIsForbidden = false;
        m_nameCheckFailed = false;
        refresh();
        return;
    }
    m_isCheckingName = true;
    m_nameHasInvalidCharacters = false;
    m_nameIsForbidden = false;
    m_nameCheckFailed = false;
    refresh();
    // The answer counts only for the check that is still the newest, on the same name.
    const auto current = [this, generation, name] {
        // If check 5 is running and an edit raises the count to 6, the answer to 5 finds 6 here
        // and is dropped, even if the text was changed back to the same name.
        return m_nameCheckGeneration == generation && text::trim(m_nameText) == name;
    };
    const auto failed = [this] {
        m_checkedName.clear();
        m_isCheckingName = false;
        m_nameHasInvalidCharacters = false;
        m_nameIsForbidden = false;
        m_nameCheckFailed = true;
        refresh();
    };
    if (!m_inputs.checkName) {
        // Without a checker the check fails, but from the event loop, so the state changes after
        // this method has returned and not within the focus event. Qt discards the queued call if
        // the page is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [current, failed] {
                if (current())
                    failed();
            },
            Qt::QueuedConnection);
        return;
    }
    m_inputs.checkName(name, this, [this, current, failed, name](const ApiResult<bool> &result) {
        if (!current())
            return;
        if (!result.ok()) {
            failed();
            return;
        }
        m_checkedName = name;
        m_isCheckingName = false;
        m_nameHasInvalidCharacters = false;
        // The answer `true` means forbidden. The name is stored as checked either way; for a
        // forbidden one it is this flag that holds canContinue back.
        m_nameIsForbidden = result.value();
        m_nameCheckFailed = false;
        refresh();
    });
}

// Only looks on: the event goes to the base class, so the line edit still handles its own loss of
// focus. The comparison is with the inner line edit, which the filter was installed on.
bool CharacterCreatePage::eventFilter(QObject *watched, QEvent *event)
{
    if (m_nameField && watched == m_nameField->lineEdit() && event->type() == QEvent::FocusOut)
        checkCurrentCharacterName();
    return QWidget::eventFilter(watched, event);
}

void CharacterCreatePage::mousePressEvent(QMouseEvent *event)
{
    // A press beside the controls takes the focus from the name field: the page itself takes
    // it (which also works on the scaled canvas, where clearing the focus would not).
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

// --- Edits ------------------------------------------------------------------------------------

void CharacterCreatePage::changeGender(const QString &genderId)
{
    // An empty id would match no option and leave the form without a gender, so the old choice
    // stays.
    if (genderId.isEmpty())
        return;
    m_gender = genderId;
    const QList<CharacterImageOptionModel> images = imagesForGender();
    const QList<CharacterIconOptionModel> icons = iconsForGender();
    // Both ids are set to the same value, because hasValidAppearance wants them equal; the
    // pictures' first entry leads and the icons' first stands in. With neither list the old ids
    // stay, and as the new gender's lists do not hold them, the appearance step cannot be passed.
    if (!images.isEmpty()) {
        m_characterImageId = images.first().id;
        m_iconImageId = images.first().id;
    } else if (!icons.isEmpty()) {
        m_characterImageId = icons.first().id;
        m_iconImageId = icons.first().id;
    }
    refresh();
}

// Meant for steps of one, as the buttons use it. The limit is tested on the total before the
// change, so at 9 of 10 points a delta of 2 would reach 11, and -2 on a value of 1 would go below
// zero. At 10 of 10 a raise returns early, while a lowered 4 becomes 3 and frees a point.
void CharacterCreatePage::changeStat(const QString &key, int delta)
{
    const qint64 current = m_stats.value(key, 0);
    if (delta > 0 && allocatedPoints() >= m_inputs.options.abilityPoints)
        return;
    if (delta >= 0 || current > 0)
        m_stats.insert(key, current + delta);
    refresh();
}

// Serves both carousels: choosing a picture also selects the icon with that id, and the other way
// round, which keeps the pair valid.
void CharacterCreatePage::chooseAppearance(const QString &id)
{
    m_characterImageId = id;
    m_iconImageId = id;
    refresh();
}

// Kept as the palette's own text, since refreshAppearance finds the chosen swatch by comparing
// strings. If a given palette lacks the initial colour, no swatch is marked until one is pressed,
// yet submit() still sends that colour.
void CharacterCreatePage::chooseIconBackgroundColor(const QString &color)
{
    m_iconBackgroundColor = color;
    refresh();
}

void CharacterCreatePage::chooseStartLocation(const QString &locationId)
{
    m_startLocationId = locationId;
    refresh();
}

// --- Navigation -------------------------------------------------------------------------------

void CharacterCreatePage::goToNextStep()
{
    // Repeats the test behind the button's enabled state, so the step also holds when this is
    // reached in another way.
    if (m_inputs.submitting || !canContinue())
        return;
    switch (m_step) {
    case CharacterCreationStep::identity:
        m_step = CharacterCreationStep::appearance;
        break;
    case CharacterCreationStep::appearance:
        m_step = CharacterCreationStep::abilities;
        break;
    case CharacterCreationStep::abilities:
        // The last step leaves the page where it is; the submitting flag in later inputs is what
        // blocks the controls and shows the spinner.
        submit();
        return;
    }
    showStep(true);
}

// Going back asks for no valid input, so a wrong choice on a later step never holds the user
// there.
void CharacterCreatePage::goToPreviousStep()
{
    if (m_inputs.submitting || m_step == CharacterCreationStep::identity)
        return;
    m_step = m_step == CharacterCreationStep::abilities ? CharacterCreationStep::appearance
                                                        : CharacterCreationStep::identity;
    showStep(true);
}

void CharacterCreatePage::submit()
{
    // On the last step canContinue does not look at the appearance, and the options may have been
    // replaced since that step was passed, so the pair is tested once more.
    if (!canContinue() || !hasValidAppearance() || !m_inputs.submit)
        return;
    m_inputs.submit({
        .name = text::trim(m_nameText),
        .gender = m_gender,
        .characterImageId = m_characterImageId,
        .iconImageId = m_iconImageId,
        .iconBackgroundColor = m_iconBackgroundColor,
        .strength = m_stats.value(u"strength"_s),
        .agility = m_stats.value(u"agility"_s),
        .intelligence = m_stats.value(u"intelligence"_s),
        .dexterity = m_stats.value(u"dexterity"_s),
        .startLocationId = m_startLocationId,
    });
}

// Swaps the step's widgets in a fixed order: progress cells, letting go of the old widgets,
// building the new ones, then filling them. It runs after m_step has changed.
void CharacterCreatePage::showStep(bool animate)
{
    for (int i = 0; i < m_stepCells.size(); ++i)
        static_cast<StepCell *>(m_stepCells.at(i))->setCurrent(i == int(m_step), animate);
    // The old step's loss of focus must not start another name check. The pointers below are then
    // cleared, so that refresh no longer writes to a step that is leaving; the builders set those
    // that the new step has.
    if (m_nameField)
        m_nameField->lineEdit()->removeEventFilter(this);
    m_nameField.clear();
    m_nameDescription.clear();
    m_genderChoice.clear();
    m_imageCarousel.clear();
    m_iconCarousel.clear();
    m_swatches.clear();
    m_pointsText.clear();
    m_minusButtons.clear();
    m_plusButtons.clear();
    m_statValues.clear();
    m_startChoice.clear();
    // The builders mostly make empty widgets and note them in the members; the refresh after it
    // gives them their values. It must follow the build, or the new widgets would stay blank until
    // the next edit.
    m_switcher->setPage(buildStepContent());
    refresh();
}

QWidget *CharacterCreatePage::buildStepContent()
{
    switch (m_step) {
    case CharacterCreationStep::identity:
        return buildIdentityStep();
    case CharacterCreationStep::appearance:
        return buildAppearanceStep();
    case CharacterCreationStep::abilities:
        return buildAbilitiesStep();
    }
    return new QWidget;
}

QWidget *CharacterCreatePage::buildIdentityStep()
{
    auto *step = new QWidget;
    step->setObjectName(u"character-create-identity-step"_s);
    auto *row = new QHBoxLayout(step);
    row->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget(step);
    inner->setMaximumWidth(cc::kIdentityMaxWidth);
    row->addWidget(inner);
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // With the stretch of 2 at the end, a third of the spare height goes above the form and two
    // thirds below: 300 to spare gives 100 and 200.
    column->addStretch(1);
    auto *heading = caption(createtext::kIdentityCaption, cc::kCaptionSize, inner);
    heading->setObjectName(u"character-create-identity-caption"_s);
    column->addWidget(heading);
    column->addSpacing(cc::kSectionGap);

    auto *field = new toolkit::TextField(
        ob::inputFieldStyle(
            styleAt(theme::TextRole::bodyLarge, theme::fontSize(theme::TextRole::bodyLarge))),
        inner);
    field->setObjectName(u"character-create-name-field"_s);
    field->setLabel(createtext::kNameLabel);
    field->setTextFilter({{}, cc::kNameMaxLength});
    field->setText(m_nameText);
    // Counts code points and not the UTF-16 units of QString, so a character outside the basic
    // plane, which takes two units, counts as one.
    field->setCounterText(QString::number(text::codePointLength(m_nameText)) + u"/"_s
                          + QString::number(cc::kNameMaxLength));
    // Connected after the text is put back, so returning to the step is not an edit.
    connect(field, &toolkit::TextField::textChanged, this, &CharacterCreatePage::onNameChanged);
    // Enter starts the name check by a detour: the page takes the focus, the field loses it, and
    // eventFilter reacts to that.
    connect(field, &toolkit::TextField::returnPressed, this,
            [this] { setFocus(Qt::OtherFocusReason); });
    field->lineEdit()->installEventFilter(this);
    m_nameField = field;
    column->addWidget(field);

    auto *descriptionGap = new QWidget(inner);
    descriptionGap->setObjectName(u"character-create-name-description-gap"_s);
    descriptionGap->setFixedHeight(cc::kNameDescriptionGap);
    column->addWidget(descriptionGap);
    auto *description = new toolkit::TextLabel(QString(), inner);
    description->setObjectName(u"character-create-name-description"_s);
    toolkit::TextStyle descriptionStyle = styleAt(theme::TextRole::bodySmall, cc::kDescriptionSize);
    descriptionStyle.color = theme::rgba(ob::kFieldLabel);
    description->setStyle(descriptionStyle);
    m_nameDescription = description;
    column->addWidget(description);

    auto *genderGap = new QWidget(inner);
    genderGap->setObjectName(u"character-create-name-gender-gap"_s);
    genderGap->setFixedHeight(cc::kNameGenderGap);
    column->addWidget(genderGap);
    auto *gender = new OnboardingDropDown(createtext::kGender, inner);
    gender->setObjectName(u"character-create-gender"_s);
    QList<OnboardingDropDown::Entry> entries;
    for (const CharacterGenderOptionModel &option : m_inputs.options.genders)
        entries.append({option.id, option.name});
    gender->setEntries(entries);
    // Connected to changeGender, which also picks a new picture and icon. The value shown comes
    // from m_gender through refreshIdentity, so returning to this step brings back the earlier
    // choice.
    gender->setOnChosen([this](const QString &id) { changeGender(id); });
    m_genderChoice = gender;
    column->addWidget(gender);
    column->addStretch(2);
    return step;
}

QWidget *CharacterCreatePage::buildAppearanceStep()
{
    // The step's content is made in this callback and not here, since the tile sizes depend on the
    // area, which is known only once the step is resized. Until then the carousel pointers are
    // empty and refreshAppearance passes over them.
    auto *step = new AppearanceStep([this](AppearanceStep *area) {
        // Clears what an earlier size built. Direct children are enough, as each takes its own
        // children along. The layout must go too: a widget holds one layout at a time, and the new
        // column could not be installed over the old.
        qDeleteAll(area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
        delete area->layout();
        m_swatches.clear();
        const bool compact = area->compact();
        const qreal captionSize = compact ? cc::kCompactCaptionSize : cc::kCaptionSize;

        auto *column = new QVBoxLayout(area);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *columns = new QHBoxLayout;
        columns->setSpacing(cc::kColumnGap);
        auto *left = new QVBoxLayout;
        left->setSpacing(cc::kSectionGap / 2);
        left->addWidget(caption(createtext::kImageCaption, captionSize, area));
        if (imagesForGender().isEmpty()) {
            left->addWidget(nothingToChoose(u"character-create-no-images"_s, area));
        } else {
            // The tile width is fixed when the carousel is made, which is why a change of size
            // builds a new one instead of adjusting this.
            auto *images = new CharacterImageCarousel(
                imagesForGender(), m_characterImageId,
                [this](const QString &id) { chooseAppearance(id); }, area->imageTileWidth(),
                u"character-image-option"_s, area);
            images->setObjectName(u"character-image-carousel-create"_s);
            images->setTileColors(theme::rgba(ob::kPrimary), theme::rgba(ob::kFieldBorder));
            m_imageCarousel = images;
            left->addWidget(images);
        }
        left->addStretch(1);
        // The stretch of 3 here and 2 for the icons matches the fifths in imageTileWidth and
        // iconTileSize; change them together or the tiles no longer fit their columns.
        columns->addLayout(left, 3);

        auto *right = new QVBoxLayout;
        right->setSpacing(cc::kSectionGap / 2);
        right->addWidget(caption(createtext::kIconCaption, captionSize, area));
        if (iconsForGender().isEmpty()) {
            right->addWidget(nothingToChoose(u"character-create-no-icons"_s, area));
        } else {
            auto *icons = new CharacterIconCarousel(
                iconsForGender(), m_iconImageId, iconBackgroundColorOf(m_iconBackgroundColor),
                [this](const QString &id) { chooseAppearance(id); }, area->iconRowHeight(),
                area->iconTileSize(), u"character-icon-option"_s, area);
            icons->setObjectName(u"character-icon-carousel-create"_s);
            icons->setTileColors(theme::rgba(ob::kPrimary), theme::rgba(ob::kFieldBorder));
            m_iconCarousel = icons;
            right->addWidget(icons);
        }
        right->addStretch(1);
        columns->addLayout(right, 2);
        column->addLayout(columns, 1);

        column->addSpacing(cc::kSectionGap / 2);
        column->addWidget(caption(createtext::kColorCaption, captionSize, area));
        column->addSpacing(cc::kSectionGap / 2);
        auto *swatches = new SwatchRow(area);
        swatches->setObjectName(u"character-create-icon-colors"_s);
        const QStringList palette = iconBackgroundPalette();
        for (qsizetype i = 0; i < palette.size(); ++i) {
            auto *swatch = new ColorSwatch(palette.at(i), swatches);
            swatch->setObjectName(u"character-create-icon-color-"_s + QString::number(i));
            // The colour is copied into the handler, because the palette is local and gone long
            // before a press.
            connect(swatch, &QAbstractButton::clicked, this,
                    [this, color = palette.at(i)] { chooseIconBackgroundColor(color); });
            swatches->add(swatch);
            m_swatches.append(swatch);
        }
        column->addWidget(swatches);
        // Children added to a parent that is already visible stay hidden until they are shown,
        // which is the case when a resize rebuilds a step on screen.
        for (QWidget *child : area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->show();
        // Lays the column out now instead of at the next layout event. The row of swatches is then
        // given the full width by hand, since it places its swatches only when resized.
        column->activate();
        swatches->resize(area->width(), swatches->height());
        // The new widgets missed the refresh of showStep, so the selection and the mark on the
        // chosen colour are set here.
        refreshAppearance();
    });
    return step;
}

QWidget *CharacterCreatePage::buildAbilitiesStep()
{
    auto *outer = new QWidget;
    outer->setObjectName(u"character-create-abilities-step"_s);
    auto *centre = new QHBoxLayout(outer);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *step = new QWidget(outer);
    step->setMaximumWidth(cc::kIdentityMaxWidth);
    centre->addWidget(step);
    auto *column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *head = new QHBoxLayout;
    head->addWidget(caption(createtext::kAbilityCaption, cc::kCaptionSize, step), 1,
                    Qt::AlignVCenter);
    auto *box = new PointsBox(step);
    box->setObjectName(u"character-creation-ability-points"_s);
    auto *boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(cc::kPointsBoxPadding, cc::kPointsBoxPadding / 2,
                               cc::kPointsBoxPadding, cc::kPointsBoxPadding / 2);
    boxRow->addWidget(new GlyphView(glyphImage(Glyph::star, theme::rgba(ob::kPrimary)), box));
    auto *points = new toolkit::TextLabel(QString(), box);
    points->setObjectName(u"character-creation-ability-points-text"_s);
    points->setStyle(styleAt(theme::TextRole::titleSmall, cc::kStatTextSize, QFont::Bold));
    m_pointsText = points;
    boxRow->addWidget(points);
    head->addWidget(box);
    column->addLayout(head);
    column->addSpacing(cc::kSectionGap);

    for (const auto &[key, label] : characterCreationStats()) {
        auto *row = new QWidget(step);
        row->setObjectName(u"character-creation-stat-"_s + key);
        row->setFixedHeight(cc::kStatRowHeight);
        auto *cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 0, 0, 0);
        auto *name = new toolkit::TextLabel(label, row);
        name->setStyle(styleAt(theme::TextRole::bodyLarge, cc::kStatTextSize));
        name->setFixedWidth(cc::kStatLabelWidth);
        cells->addWidget(name, 0, Qt::AlignVCenter);
        theme::ButtonStyle style = ob::backButtonStyle();
        style.minHeight = cc::kStatButtonSize;
        style.minWidth = cc::kStatButtonSize;
        style.padding = QMargins(6, 6, 6, 6);
        style.iconSize = cc::kButtonIconSize;
        auto *minus = new toolkit::Button(label + createtext::kDecreaseTail, style, row);
        minus->setObjectName(u"character-creation-stat-"_s + key + u"-minus"_s);
        minus->setImage(glyphImage(Glyph::minus, theme::rgba(ob::kOnSurface)));
        minus->setImageOnly(true);
        // The handler keeps its own copy of the key, as the loop's name for it ends with the
        // round.
        connect(minus, &QAbstractButton::clicked, this, [this, key] { changeStat(key, -1); });
        cells->addWidget(minus);
        auto *value = new toolkit::TextLabel(QString(), row);
        value->setObjectName(u"character-creation-stat-"_s + key + u"-value"_s);
        value->setStyle(styleAt(theme::TextRole::bodyLarge, cc::kStatTextSize, QFont::Bold));
        value->setAlignment(Qt::AlignCenter);
        value->setFixedWidth(cc::kStatValueWidth);
        cells->addWidget(value, 0, Qt::AlignVCenter);
        auto *plus = new toolkit::Button(label + createtext::kIncreaseTail, style, row);
        plus->setObjectName(u"character-creation-stat-"_s + key + u"-plus"_s);
        plus->setImage(glyphImage(Glyph::plus, theme::rgba(ob::kOnSurface)));
        plus->setImageOnly(true);
        connect(plus, &QAbstractButton::clicked, this, [this, key] { changeStat(key, +1); });
        cells->addWidget(plus);
        cells->addStretch(1);
        // Filed under the stat's key, so refreshAbilities can find the widgets of each row; the
        // number label starts empty and gets its text there.
        m_minusButtons.insert(key, minus);
        m_plusButtons.insert(key, plus);
        m_statValues.insert(key, value);
        column->addWidget(row);
        column->addSpacing(cc::kStatRowGap);
    }
    column->addSpacing(cc::kSectionGap);

    const QList<StartingLocationOptionModel> &locations = m_inputs.options.startingLocations;
    // Without places the constructor left m_startLocationId empty, so the last step cannot be
    // passed; the text in the error colour tells the user why the button stays off.
    if (!locations.isEmpty()) {
        auto *choice = new OnboardingDropDown(createtext::kStartLocation, step);
        choice->setObjectName(u"character-create-starting-location"_s);
        QList<OnboardingDropDown::Entry> entries;
        for (const StartingLocationOptionModel &location : locations)
            entries.append({location.id, location.name});
        choice->setEntries(entries);
        choice->setOnChosen([this](const QString &id) { chooseStartLocation(id); });
        m_startChoice = choice;
        column->addWidget(choice);
    } else {
        auto *none = new toolkit::TextLabel(createtext::kNoStartLocation, step);
        none->setObjectName(u"character-create-no-starting-location"_s);
        toolkit::TextStyle style = styleAt(theme::TextRole::bodyMedium, cc::kCaptionSize);
        style.color = theme::rgba(ob::kError);
        none->setStyle(style);
        column->addWidget(none);
    }
    column->addStretch(1);
    return outer;
}

// --- Refresh ----------------------------------------------------------------------------------

void CharacterCreatePage::refresh()
{
    // Brings the widgets in line with the members and inputs. The parts of all three steps are
    // refreshed each time, since each part tests its pointers and does nothing for a step that is
    // not built.
    const bool submitting = m_inputs.submitting;
    m_logout->setEnabled(!submitting);
    m_back->setEnabled(!submitting);
    // The object name follows the button's meaning: on the first step it leaves the page, on the
    // others it goes back one step. Code that looks the button up by name must know the step.
    m_back->setObjectName(m_step == CharacterCreationStep::identity
                              ? u"character-create-back-button"_s
                              : u"character-create-previous-button"_s);
    const QString label =
        m_step == CharacterCreationStep::abilities ? createtext::kCreate : createtext::kNext;
    m_continue->setEnabled(!submitting && canContinue());
    // While a request runs the spinner stands in for the label; the name stays.
    m_continue->setLabel(submitting ? QString() : label);
    m_continue->setImage(submitting ? QImage()
                                    : glyphImage(Glyph::forward, theme::rgba(ob::kOnPrimary)));
    m_continue->setAccessibleName(label);
    m_spinner->setVisible(submitting);
    refreshIdentity();
    refreshAppearance();
    refreshAbilities();
}

void CharacterCreatePage::refreshIdentity()
{
    if (m_nameField) {
        m_nameField->setErrorText(nameError());
        m_nameField->setCounterText(QString::number(text::codePointLength(m_nameText)) + u"/"_s
                                    + QString::number(cc::kNameMaxLength));
    }
    if (m_nameDescription)
        m_nameDescription->setText(nameDescription());
    if (m_genderChoice)
        m_genderChoice->setValue(m_gender);
}

void CharacterCreatePage::refreshAppearance()
{
    if (m_imageCarousel) {
        // The options go in before the selection, so that after a change of gender the new id is
        // looked for among the new gender's entries.
        m_imageCarousel->setOptions(imagesForGender());
        m_imageCarousel->setSelectedId(m_characterImageId);
    }
    if (m_iconCarousel) {
        m_iconCarousel->setOptions(iconsForGender());
        m_iconCarousel->setSelectedId(m_iconImageId);
        m_iconCarousel->setBackground(iconBackgroundColorOf(m_iconBackgroundColor));
    }
    // The list holds guarded pointers, which turn null when a rebuild deletes the swatches. The
    // cast relies on buildAppearanceStep adding nothing but ColorSwatch objects to it.
    for (const QPointer<QAbstractButton> &swatch : std::as_const(m_swatches)) {
        if (auto *shown = static_cast<ColorSwatch *>(swatch.data()))
            shown->setChosen(shown->color() == m_iconBackgroundColor);
    }
}

void CharacterCreatePage::refreshAbilities()
{
    const bool submitting = m_inputs.submitting;
    const qint64 allocated = allocatedPoints();
    if (m_pointsText) {
        m_pointsText->setText(QString::number(allocated) + u"/"_s
                              + QString::number(m_inputs.options.abilityPoints));
    }
    for (const auto &[key, label] : characterCreationStats()) {
        const qint64 value = m_stats.value(key, 0);
        // The same bounds as in changeStat, shown on the buttons: minus needs a value above 0,
        // plus needs points left. With 10 of 10 given out every plus is off, and one press of a
        // minus brings them all back.
        if (const auto minus = m_minusButtons.value(key))
            minus->setEnabled(!submitting && value > 0);
        if (const auto plus = m_plusButtons.value(key))
            plus->setEnabled(!submitting && allocated < m_inputs.options.abilityPoints);
        if (const auto shown = m_statValues.value(key))
            shown->setText(QString::number(value));
    }
    if (m_startChoice)
        m_startChoice->setValue(m_startLocationId);
}

// --- Root state -------------------------------------------------------------------------------

CharacterCreateInputs characterCreateInputs(VeraduneApp &app)
{
    // The callbacks keep this pointer, so the root state must outlive the page that holds them.
    // The rest is a snapshot of the moment: without loaded options it holds an empty set, and a
    // later change of the busy flag needs a new call.
    VeraduneApp *root = &app;
    return {
        .options = app.characterOptions().value_or(CharacterCreationOptionsModel{}),
        .submitting = app.busy(),
        .checkName =
            [root](const QString &name, QObject *context, ApiCallback<bool> done) {
                root->checkCharacterName(name, context, std::move(done));
            },
        .submit =
            [root](const CharacterCreationData &data) { root->submitCharacterCreation(data); },
        .back = [root] { root->returnFromCharacterCreation(); },
        .logout = [root] { root->logout(); },
    };
}

QWidget *makeCharacterCreatePage(VeraduneApp &app)
{
    // The form takes its first choices from the options in its constructor, so it is not built
    // without them.
    if (!app.characterOptions())
        return makeStagePlaceholderPage(app);
    auto *page = new CharacterCreatePage(characterCreateInputs(app), app.ticker());
    // Naming the page as the receiver ends the connection when the page is destroyed. The stage
    // test keeps a page that still exists after the stage has moved on from taking inputs meant
    // for another screen; it stays as it last was.
    QObject::connect(&app, &VeraduneApp::changed, page, [page, root = &app] {
        if (root->stage() == AppStage::characterCreate)
            page->setInputs(characterCreateInputs(*root));
    });
    // Made without a parent, so the caller has to take ownership.
    return page;
}

}  // namespace app
