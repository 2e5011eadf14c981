/*
 * Builds the status panel of a scene as one widget tree that is created once and then only
 * refilled. The constructor lays out a loading text and a status body side by side in one column,
 * and refresh() shows one of the two, reads the character, quests and battle from the context's
 * client, and pushes the results into the child widgets. refresh() first compares the client's
 * revisions and the presentation revision with those last shown, so repeated calls without news
 * cost little. The two halves of the first line size themselves: the title yields to the name, and
 * the values shrink their text.
 */
#include "features/home/character/status_panel.h"

#include "features/game/data/market_models.h"
#include "features/game/presentation/character_visual.h"
#include "features/home/character/character_rules.h"
#include "features/home/character/character_theme.h"
#include "features/home/kit/battle_display.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_revisions.h"
#include "toolkit/text_label.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace home {

namespace {

namespace pn = theme::home::character::panel;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

toolkit::TextStyle smallText()
{
    return theme::textStyleAt(theme::TextRole::bodySmall, pn::kTextSize, onSurface());
}

// Replaces the widget's whole size policy, so one set earlier is lost. The flag tells Qt that the
// height depends on the width, as it does once text wraps or badges break into lines.
void setHeightForWidthPolicy(QWidget *widget)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
}

// The title and the name on one line: the name as wide as it needs, the title before it at
// most half of the line; without a title the name stands alone.
class TitleAndName final : public QWidget
{
public:
    TitleAndName()
        : m_title(new toolkit::TextLabel(QString(), this)),
          m_name(new toolkit::TextLabel(QString(), this))
    {
        toolkit::TextStyle title = characterTitleTextStyle();
        title.pixelSize = pn::kTitleSize;
        m_title->setStyle(title);
        m_title->setMaxLines(1);
        m_title->setObjectName(u"character-status-title"_s);
        m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        toolkit::TextStyle name =
            theme::textStyleAt(theme::TextRole::titleMedium, pn::kNameSize, onSurface());
        name.weight = QFont::Bold;
        m_name->setStyle(name);
        m_name->setMaxLines(1);
        m_name->setObjectName(u"character-status-name"_s);
        m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // With an ignored width the text length does not influence the parent row, so its stretch
        // factors alone decide the share; the height stays at sizeHint().
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setTexts(const QString &title, const QString &name)
    {
        m_title->setText(title);
        // Must come before place() and sizeHint() are used, since both ask whether the title is
        // hidden.
        m_title->setVisible(!title.isEmpty());
        m_name->setText(name);
        setAccessibleName(title.isEmpty() ? name : title + u' ' + name);
        // A new text does not resize this widget, so no resizeEvent follows and the labels have to
        // be placed here. updateGeometry() then reports a possibly changed height to the layout.
        place();
        updateGeometry();
    }

    toolkit::TextLabel *titleLabel() const { return m_title; }
    toolkit::TextLabel *nameLabel() const { return m_name; }

    QSize sizeHint() const override
    {
        // The height of the taller label. isHidden() is asked instead of isVisible(), because
        // isVisible() is also false while a parent has not been shown yet, and the title would
        // then be left out of the height.
        const int height = std::max(m_name->sizeHint().height(),
                                    !m_title->isHidden() ? m_title->sizeHint().height() : 0);
        return {m_name->sizeHint().width(), height};
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    void place()
    {
        const int w = width();
        const int h = height();
        int x = 0;
        if (!m_title->isHidden()) {
            // Half of what remains after the gap. With a gap of 10 and a width of 210 the share is
            // 100: a title measuring 60.2 px gets 61 + 1 = 62, and one measuring 140 px is held to
            // 100.
            const int share = std::max(0, (w - pn::kTitleGap) / 2);
            // Measured with the label's effective font, rounded up and given one spare pixel, so
            // that a title that fits is not cut by a fraction.
            const int natural =
                int(std::ceil(
                    QFontMetricsF(m_title->effectiveFont()).horizontalAdvance(m_title->text())))
                + 1;
            const int titleWidth = std::min(share, natural);
            m_title->setGeometry(0, 0, titleWidth, h);
            x = titleWidth + pn::kTitleGap;
        }
        // The name takes the rest of the line; the clamp keeps its width from going negative when
        // the widget is narrower than the title and gap.
        m_name->setGeometry(x, 0, std::max(0, w - x), h);
    }

    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_name;
};

// The levels and the two balances, aligned right and shrunk (never grown) to the width.
class StatusValues final : public QWidget
{
public:
    StatusValues()
        : m_battle(new toolkit::TextLabel),
          m_craft(new toolkit::TextLabel),
          m_gold(new CurrencyBalance(CurrencyCoinType::gold, QString(), smallText())),
          m_silver(new CurrencyBalance(CurrencyCoinType::silver, QString(), smallText()))
    {
        setObjectName(u"character-status-values"_s);
        for (toolkit::TextLabel *label : {m_battle, m_craft}) {
            label->setStyle(smallText());
            label->setMaxLines(1);
        }
        m_battle->setObjectName(u"character-status-battle-level"_s);
        m_craft->setObjectName(u"character-status-craft-level"_s);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(pn::kValuesGap);
        // The leading stretch takes the free space and so pushes the four parts to the right edge.
        row->addStretch(1);
        for (QWidget *part : {static_cast<QWidget *>(m_battle), static_cast<QWidget *>(m_craft),
                              static_cast<QWidget *>(m_gold), static_cast<QWidget *>(m_silver)}) {
            row->addWidget(part, 0, Qt::AlignVCenter);
        }
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    void setValues(qint64 battleLevel, qint64 craftLevel, qint64 gold, qint64 silver)
    {
        m_battle->setText(u"戦闘Lv."_s + QString::number(battleLevel));
        m_craft->setText(u"職人Lv."_s + QString::number(craftLevel));
        m_gold->setAmountText(formatPremiumGold(gold));
        m_silver->setAmountText(formatSilver(silver));
        // New texts have new widths, so the scale is worked out again even though the widget's own
        // size is unchanged.
        fit();
    }

    qreal scale() const { return m_scale; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        fit();
    }

private:
    // The two level labels and the label found inside each balance. fit() uses the pointers
    // without a check, so a CurrencyBalance has to contain a TextLabel.
    QList<toolkit::TextLabel *> texts() const
    {
        return {m_battle, m_craft, m_gold->findChild<toolkit::TextLabel *>(),
                m_silver->findChild<toolkit::TextLabel *>()};
    }

    // The texts at the size that lets the group fit the width, at most their own.
    void fit()
    {
        // Before the first layout there is no width to fit to; resizeEvent() calls again once
        // there is.
        if (width() <= 0) {
            return;
        }
        // The part that does not shrink: three gaps between four parts, and a coin with its own
        // gap in each of the two balances.
        const int fixed =
            3 * pn::kValuesGap + 2 * (theme::home::coin::kSize + theme::home::coin::kGap);
        // The labels are measured at their present scale, so dividing by it gives back the
        // full-size width. Hints adding up to 240 px at scale 0.8 mean 300 px at full size; with
        // 270 px free the new scale is 0.9.
        qreal natural = 0;
        for (toolkit::TextLabel *label : texts()) {
            natural += label->sizeHint().width() / m_scale;
        }
        // The lower bound of 1.0 for the divisor avoids a division by zero with empty texts, and
        // the clamp turns a negative remainder into the smallest scale, 0.1.
        const qreal scale = std::clamp((width() - fixed) / std::max<qreal>(natural, 1.0), 0.1, 1.0);
        // Differences under 0.01 are dropped, so rounding in the size hints does not make the text
        // size flicker between near-equal values.
        if (qAbs(scale - m_scale) < 0.01) {
            return;
        }
        m_scale = scale;
        for (toolkit::TextLabel *label : texts()) {
            label->setPixelSize(pn::kTextSize * m_scale);
        }
    }

    toolkit::TextLabel *m_battle;
    toolkit::TextLabel *m_craft;
    CurrencyBalance *m_gold;
    CurrencyBalance *m_silver;
    qreal m_scale = 1.0;
};

// `child` with `gap` above it; hidden and shown as one.
QWidget *withGapAbove(QWidget *child, int gap)
{
    // The gap is a margin of the wrapper and not spacing in the outer layout, because spacing
    // there would remain after the row is hidden. The wrapper becomes the child's parent through
    // its layout.
    auto *row = new QWidget;
    setHeightForWidthPolicy(row);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, gap, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(child);
    return row;
}

class StatusPanel final : public SceneWindow
{
public:
    StatusPanel(DialogContext &context, QWidget *parent) : SceneWindow(parent), m_context(&context)
    {
        setObjectName(u"status-panel-slot"_s);
        setHeightForWidthPolicy(this);
        const toolkit::TextStyle small = smallText();

        m_loading = new toolkit::TextLabel(u"キャラクターを読み込んでいます"_s);
        m_loading->setStyle(small);
        m_loading->setObjectName(u"character-status-loading"_s);

        m_status = new QWidget;
        setHeightForWidthPolicy(m_status);
        auto *status = new QVBoxLayout(m_status);
        status->setContentsMargins(0, 0, 0, 0);
        status->setSpacing(0);

        auto *main = new QHBoxLayout;
        main->setContentsMargins(0, 0, 0, 0);
        main->setSpacing(pn::kAvatarGap);
        m_avatar = new CharacterFaceIcon(QString(), pn::kAvatarSize, QColor(),
                                         u"character-status-avatar"_s);
        main->addWidget(m_avatar, 0, Qt::AlignTop);
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        auto *firstLine = new QHBoxLayout;
        firstLine->setSpacing(pn::kHalvesGap);
        m_titleAndName = new TitleAndName;
        m_values = new StatusValues;
        // Both halves have stretch 1 and ignore their own width, so the line is split evenly
        // however long the name or the amounts are.
        firstLine->addWidget(m_titleAndName, 1);
        firstLine->addWidget(m_values, 1);
        column->addLayout(firstLine);
        column->addSpacing(pn::kRowGap);
        m_meter = new CompactStatusMeter(u"継戦能力 (CP)"_s, QString(), 0.0,
                                         cpGaugeColorForValue(0), small, u"character-cp-meter"_s);
        column->addWidget(m_meter);
        column->addStretch(1);
        main->addLayout(column, 1);
        status->addLayout(main);

        m_battleContext = new BattleContextInfo;
        m_contextRow = withGapAbove(m_battleContext, pn::kRowGap);
        // Both optional rows start hidden, and refresh() shows them only when there is a battle or
        // an effect to display.
        m_contextRow->hide();
        status->addWidget(m_contextRow);
        m_effects = new BattleEffectBadges({}, u"character-battle-effects"_s);
        m_effectsRow = withGapAbove(m_effects, pn::kRowGap);
        m_effectsRow->hide();
        status->addWidget(m_effectsRow);

        // Holds the loading text and the status body together; refresh() keeps exactly one of them
        // visible.
        auto *body = new QWidget;
        setHeightForWidthPolicy(body);
        auto *bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        bodyLayout->setSpacing(0);
        bodyLayout->addWidget(m_loading);
        bodyLayout->addWidget(m_status);

        m_surface = new ScenePanel(body);
        m_surface->setObjectName(u"status-window-surface"_s);
        setHeightForWidthPolicy(m_surface);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(m_surface);
        // Comes last because refresh() writes to the widgets created above. The class is final, so
        // the virtual call from the constructor reaches this class's own version.
        refresh();
    }

    // As wide as the column that holds it.
    QSize sizeHint() const override { return {-1, SceneWindow::sizeHint().height()}; }

    // Returns early when nothing moved, shows the loading text without a character, and otherwise
    // derives the values through statusPanelValues() and writes them to the widgets.
    void refresh() override
    {
        if (!m_context) {
            return;
        }
        DialogContext &context = *m_context;
        const GameClient &client = context.client();
        // Kept as a statement of its own, so the revisions are taken on each refresh and not
        // skipped when the presentation alone has moved.
        const bool moved = m_shown.takeChanged(client, {GameDomain::character, GameDomain::quests,
                                                        GameDomain::battle, GameDomain::world});
        if (!moved && m_shownPresentation == context.presentationRevision()) {
            return;
        }
        // Recorded before the check for a character, so a panel that is still loading also skips
        // refreshes that bring nothing new.
        m_shownPresentation = context.presentationRevision();
        const std::optional<CharacterModel> &character = client.character();
        m_loading->setVisible(!character);
        m_status->setVisible(character.has_value());
        if (!character) {
            updateGeometry();
            return;
        }
        const bool battleScene = context.isBattleScene();
        const std::optional<BattleParticipantModel> participant =
            context.currentBattleParticipant();
        const character::StatusPanelValues values =
            character::statusPanelValues(*character, client.questState(), battleScene, participant);

        m_avatar->setIconId(character->iconImageId);
        m_avatar->setBackground(characterIconColor(character->iconBackgroundColor));
        m_titleAndName->setTexts(values.title, characterNameForDisplay(character->name));
        m_values->setValues(character->battleLevel, character->craftLevel, character->gold,
                            character->silver);
        // The bar's length follows the fraction, while its colour is chosen from the shown CP
        // amount.
        m_meter->setValue(
            QString::number(values.shownCp) + u'/' + QString::number(values.shownMaxCp),
            values.fraction, cpGaugeColorForValue(values.shownCp));

        // This row depends on the client holding a battle, not on battleScene. The logic set name
        // is passed only when there is a participant to take it from.
        const std::optional<BattleModel> &battle = client.battle();
        m_contextRow->setVisible(battle.has_value());
        if (battle) {
            context.updateBattleContextInfo(
                m_battleContext, *battle,
                participant ? std::optional<QString>(participant->logicSetName) : std::nullopt);
        }
        m_effects->setEffects(values.effects);
        m_effectsRow->setVisible(!values.effects.isEmpty());
        // Showing or hiding a row changes the height this panel asks for, so the layout around it
        // has to be told.
        updateGeometry();
    }

private:
    QPointer<DialogContext> m_context;
    ShownRevisions m_shown;
    // Starts at the largest value, which a counter does not reach in practice, so the first
    // refresh is not mistaken for a repeat.
    quint64 m_shownPresentation = std::numeric_limits<quint64>::max();
    ScenePanel *m_surface = nullptr;
    toolkit::TextLabel *m_loading = nullptr;
    QWidget *m_status = nullptr;
    CharacterFaceIcon *m_avatar = nullptr;
    TitleAndName *m_titleAndName = nullptr;
    StatusValues *m_values = nullptr;
    CompactStatusMeter *m_meter = nullptr;
    BattleContextInfo *m_battleContext = nullptr;
    QWidget *m_contextRow = nullptr;
    BattleEffectBadges *m_effects = nullptr;
    QWidget *m_effectsRow = nullptr;
};

}  // namespace

SceneWindow *buildStatusPanel(DialogContext &context, QWidget *parent)
{
    return new StatusPanel(context, parent);
}

}  // namespace home
