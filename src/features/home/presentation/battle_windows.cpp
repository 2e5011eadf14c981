// The battle windows of the scene pane: the close action, the status window and the message
// window, each refreshed in place from the screen's presentation of the battle.

#include "features/home/presentation/battle_windows.h"

#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/scene_window.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "features/home/presentation/page_theme.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace {

namespace bw = theme::home::battleWindows;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// Replaces the widget's whole size policy, so a policy set on it earlier is lost. The
// height-for-width flag tells a surrounding layout that the preferred height depends on the width
// it hands out.
void setHeightForWidthPolicy(QWidget *widget)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
}

// ---------------------------------------------------------------------------------------------
// The close action: "閉じる" at the bottom right of a 42 px row, once the battle is over.
// ---------------------------------------------------------------------------------------------

class BattleCloseAction final : public SceneWindow
{
public:
    // A single button placed by hand: there is no layout here, so the size methods below report
    // the row and resizeEvent positions the button.
    BattleCloseAction(GameClient &client, QWidget *parent) : SceneWindow(parent)
    {
        setObjectName(u"battle-close-action"_s);
        // The button's callback can outlive the client. The guarded pointer turns null when the
        // client is destroyed, and a late click then does nothing.
        QPointer<GameClient> session(&client);
        m_button = new RichImageButton(
            theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
            [session] {
                if (session) {
                    session->dismissBattleResult();
                }
            },
            u"battle-close-button"_s,
            {.height = bw::kCloseButtonHeight, .iconSize = bw::kCloseIconSize}, this);
        setFixedHeight(bw::kCloseRowHeight);
    }

    // The label, icon and row height are fixed at construction, so there is nothing to bring up to
    // date.
    void refresh() override {}

    RichImageButton *button() const { return m_button; }
    QSize sizeHint() const override { return {m_button->sizeHint().width(), bw::kCloseRowHeight}; }
    // The height is the same constant for any width. Answering true keeps a caller that measures
    // by width on the same row height as one that reads the size hint.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return bw::kCloseRowHeight; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QSize size = m_button->sizeHint();
        // Anchors the button to the right edge and a fixed gap above the bottom. With a hint of
        // 100 by 30 and a gap of 4, a row of 300 by 42 puts it at x 200, y 8. A row narrower than
        // the button gives a negative x, which cuts off its left side.
        m_button->setGeometry(width() - size.width(), height() - bw::kCloseBottom - size.height(),
                              size.width(), size.height());
    }

private:
    RichImageButton *m_button;
};

// ---------------------------------------------------------------------------------------------
// The status window: enemy, status badge, enemy CP meter, enemy effects.
// ---------------------------------------------------------------------------------------------

class BattleStatusWindow final : public SceneWindow
{
public:
    // Builds the widget tree once with placeholder values; the battle's own values first appear
    // with refresh(). The state is kept by reference and must outlive the window.
    BattleStatusWindow(HomePageState &state, QWidget *parent) : SceneWindow(parent), m_state(state)
    {
        setObjectName(u"battle-status-window-slot"_s);
        setHeightForWidthPolicy(this);
        const toolkit::TextStyle body =
            theme::textStyleAt(theme::TextRole::bodyMedium, bw::kStatusWindowTextSize, onSurface());

        // Created without a parent, filled first and then handed to the framed surface at the end
        // of the constructor.
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);

        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(new ImageAssetIcon(bw::kMonsterIconAsset.toString(), bw::kMonsterIconSize,
                                          QColor(), u"battle-enemy-icon"_s));
        row->addSpacing(bw::kMonsterIconGap);
        m_enemyName = new toolkit::TextLabel;
        m_enemyName->setStyle(
            theme::textStyleAt(theme::TextRole::titleMedium, bw::kEnemyNameSize, onSurface()));
        m_enemyName->setMaxLines(1);
        m_enemyName->setObjectName(u"battle-enemy-name"_s);
        // The stretch of 1 gives the name all the spare width, which keeps the badge at the right
        // edge however short the name is.
        row->addWidget(m_enemyName, 1);
        m_status = new BattleBadge(QString(),
                                   {.color = battleStatusColor(u"active"_s),
                                    .textColor = battleStatusColor(u"active"_s),
                                    .textSize = bw::kStatusTextSize,
                                    .fillOpacity = bw::kStatusFillOpacity,
                                    .borderOpacity = bw::kStatusBorderOpacity,
                                    .radius = bw::kStatusRadius},
                                   u"battle-status-badge"_s);
        m_status->labelView()->setObjectName(u"battle-status-label"_s);
        row->addWidget(m_status, 0, Qt::AlignVCenter);
        // The row has no parent widget until this call; adding it to the column's layout is what
        // gives the icon, name and badge their parent.
        layout->addLayout(row);

        layout->addSpacing(bw::kMeterGap);
        m_meter = new CompactStatusMeter(u"敵継戦能力 (CP)"_s, QString(), 0.0,
                                         cpGaugeColorForValue(0), body, u"battle-enemy-cp-meter"_s);
        layout->addWidget(m_meter);

        // The gap above the badges is the top margin of this wrapper, not spacing in the column.
        // Hiding the wrapper therefore removes the gap together with the badges.
        m_effectsRow = new QWidget;
        auto *effects = new QVBoxLayout(m_effectsRow);
        effects->setContentsMargins(0, bw::kEffectsGap, 0, 0);
        effects->setSpacing(0);
        m_effects = new BattleEffectBadges({}, u"battle-enemy-effects"_s);
        effects->addWidget(m_effects);
        m_effectsRow->hide();
        layout->addWidget(m_effectsRow);

        m_surface = new FramedSurface(column, bw::kStatusWindowPadding, u"battle-status-window"_s);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(m_surface);
    }

    void refresh() override
    {
        HomePageState &state = m_state;
        const GameClient &client = state.client();
        // Returns early only when neither the battle data nor the presentation has moved on. The
        // presentation needs its own check because the status and CP shown come from the screen's
        // state, not straight from the battle. takeChanged stands left of the && so that it runs
        // on every refresh.
        if (!m_shown.takeChanged(client, {GameDomain::battle})
            && m_shownPresentation == state.presentationRevision()) {
            return;
        }
        m_shownPresentation = state.presentationRevision();
        // Without a battle the previous contents stay in place, and the revision recorded above
        // already counts as shown.
        if (!client.battle()) {
            return;
        }
        const BattleModel &battle = *client.battle();
        const QString status = state.battlePresentationStatus(battle);
        m_enemyName->setText(battle.enemyName);
        const QColor statusColor = battleStatusColor(status);
        m_status->setLabel(battleStatusLabel(status), statusColor, statusColor);
        // The text, the bar and the colour all use this one value, so they agree with each other;
        // only the maximum is read directly from the battle. A shown CP of 30 with a maximum of
        // 120 reads "30/120".
        const qint64 cp = state.shownEnemyCp(battle);
        const qreal fraction = battleEnemyCpFraction(cp, battle.enemyMaxCp);
        m_meter->setValue(QString::number(cp) + u'/' + QString::number(battle.enemyMaxCp), fraction,
                          cpGaugeColorForValue(cp));
        const QList<BattleEffectModel> effects = HomePageState::battleEnemyEffects(battle);
        m_effects->setEffects(effects);
        m_effectsRow->setVisible(!effects.isEmpty());
        // Showing or hiding the effects row changes the preferred height, so the parent layout has
        // to be told to measure again.
        updateGeometry();
    }

private:
    HomePageState &m_state;
    FramedSurface *m_surface;
    toolkit::TextLabel *m_enemyName;
    BattleBadge *m_status;
    CompactStatusMeter *m_meter;
    QWidget *m_effectsRow;
    BattleEffectBadges *m_effects;
    ShownRevisions m_shown;
    quint64 m_shownPresentation = 0;
};

// ---------------------------------------------------------------------------------------------
// The message window: the log as sentences, the reward line and the way back.
// ---------------------------------------------------------------------------------------------

class BattleMessageWindow final : public SceneWindow
{
public:
    // Starts with no lines and no actions. The line builder handed over here captures this window
    // and reads m_spans when it is called, not when it is created.
    BattleMessageWindow(HomePageState &state, QWidget *parent) : SceneWindow(parent), m_state(state)
    {
        setObjectName(u"battle-message-window-slot"_s);
        m_window = new MessageWindow(state.ticker(), fields({}, {}));
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(m_window);
    }

    void refresh() override
    {
        HomePageState &state = m_state;
        GameClient &client = state.client();
        // Watches more than the battle because the output also depends on name colours and on
        // whether the client is in a sub-location, which decides the way back.
        if (!m_shown.takeChanged(client, {GameDomain::battle, GameDomain::character,
                                          GameDomain::inventory, GameDomain::world})
            && m_shownPresentation == state.presentationRevision()) {
            return;
        }
        m_shownPresentation = state.presentationRevision();
        if (!client.battle()) {
            return;
        }
        const BattleModel &battle = *client.battle();
        const BattleMessageLines lines = state.battleMessageLines();
        const BattleNameColors known = state.battleKnownNameColors();
        QList<QList<BattleLogSpan>> spans;
        for (qsizetype i = 0; i < lines.lines.size(); ++i) {
            // The lines, colours and actions are parallel lists: entry i of each describes the
            // same line, so colours and actions must be at least as long as lines. A line without
            // an action takes the general set of known name colours.
            const std::optional<BattleActionModel> &action = lines.actions.at(i);
            spans << battleLogLineSpans(lines.lines.at(i), lines.colors.at(i),
                                        action ? state.battleLogNameColors(*action) : known);
        }
        QList<QWidget *> actions;
        const bool over = state.battlePresentationStatus(battle) != u"active";
        if (over && client.subLocation()) {
            // The button is created once and reused by later refreshes while it stays on show, so
            // a new log line does not replace it under the pointer.
            if (!m_return) {
                QPointer<GameClient> session(&client);
                m_return = new RichImageButton(
                    bw::kReturnAsset.toString(), u"親Locationへ戻る"_s,
                    [session] {
                        if (session) {
                            session->leaveSubLocation();
                        }
                    },
                    QString(),
                    {.height = bw::kReturnButtonHeight, .iconSize = bw::kReturnIconSize});
            }
            actions << m_return;
        } else {
            m_return = nullptr;  // the window lets go of an action it no longer shows
        }
        // Must be set before setFields below, since the line builder looks up its pieces here by
        // index. With the old list, new lines would get stale pieces or none.
        m_spans = spans;
        QStringList keys;
        for (const QList<BattleLogSpan> &line : std::as_const(spans)) {
            keys << lineKey(line);
        }
        m_window->setFields(fields(lines.lines, actions, keys));
        // A kept line may stand elsewhere now: the keys follow the order shown.
        const QList<QWidget *> views = m_window->lineViews();
        for (qsizetype i = 0; i < views.size(); ++i) {
            // If the first line drops out and the second keeps its view, that view was named with
            // index 1 and is renamed to index 0 here.
            views.at(i)->setObjectName(u"battle-log-entry-"_s + QString::number(i));
        }
    }

    MessageWindow *window() const { return m_window; }

private:
    // A line keeps its view while its pieces and their colours stay.
    static QString lineKey(const QList<BattleLogSpan> &spans)
    {
        // Joins each piece's text and colour, ending both with a separator character. A piece
        // "Hit" in opaque red followed by an uncoloured " 5" gives Hit, #ffff0000, " 5" and an
        // empty field. The empty field keeps an uncoloured piece distinct from a coloured one, and
        // the alpha in the colour name makes a change of opacity count too.
        QString key;
        for (const BattleLogSpan &span : spans) {
            key += span.text + u'\x1e'
                   + (span.color ? span.color->name(QColor::HexArgb) : QString()) + u'\x1e';
        }
        return key;
    }

    // Gathers everything the message window shows. The constructor passes no keys; refresh()
    // passes one per line, in the same order as the lines.
    MessageWindowFields fields(const QStringList &lines, const QList<QWidget *> &actions,
                               const QStringList &keys = {})
    {
        return {.speaker = std::nullopt,
                .lines = lines,
                .actions = actions,
                .nextLineIndicator = false,
                .listKey = u"battle-message-scroll"_s,
                .lineBuilder = [this](const QString &line, int index) -> QWidget * {
                    // An index beyond the stored pieces yields no view instead of reading past the
                    // end of the list.
                    if (index >= m_spans.size()) {
                        return nullptr;
                    }
                    auto *view = new BattleLogLine(m_spans.at(index), onSurface(),
                                                   u"battle-log-entry-"_s + QString::number(index));
                    // The plain text is not needed, as the pieces at the same index already carry
                    // the text with its colours.
                    Q_UNUSED(line);
                    return view;
                },
                .lineKeys = keys,
                .key = u"battle-message-window"_s};
    }

    HomePageState &m_state;
    MessageWindow *m_window;
    QList<QList<BattleLogSpan>> m_spans;
    // A guarded pointer, because the button is handed to the message window: if it is deleted
    // there, this turns null and the next refresh that needs it builds a new one.
    QPointer<RichImageButton> m_return;
    ShownRevisions m_shown;
    quint64 m_shownPresentation = 0;
};

}  // namespace

// The caller sees only the SceneWindow interface. A parent, when given, owns the window; otherwise
// the caller does.
SceneWindow *makeBattleCloseAction(GameClient &client, QWidget *parent)
{
    return new BattleCloseAction(client, parent);
}

// The window shows placeholders until its first refresh(), and the state must outlive it.
SceneWindow *makeBattleStatusWindow(HomePageState &state, QWidget *parent)
{
    return new BattleStatusWindow(state, parent);
}

// Like the status window, it borrows the state and stays empty until refresh() runs while there is
// a battle.
SceneWindow *makeBattleMessageWindow(HomePageState &state, QWidget *parent)
{
    return new BattleMessageWindow(state, parent);
}

}  // namespace home
