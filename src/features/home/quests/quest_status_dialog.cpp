/*
 * Shows quest progress as two tabs of foldable cards. Each new quest state goes into both tabs,
 * the hidden one too: its entries are picked by status, sorted, and matched by quest id to the
 * cards of that tab's list. A card is built from its progress entry alone, which decides only its
 * names and its first fold; title and body lines are written by setProgress, because they also
 * need the quest's definition from the state. One index ties together the tab bar, the stacked
 * pages and the stored tabs, so all three must keep the same order.
 */
#include "features/home/quests/quest_status_dialog.h"

#include "features/home/kit/dialog_context.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "features/home/quests/quest_texts.h"
#include "features/home/quests/quests_theme.h"
#include "toolkit/accessibility.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace q = theme::home::quests;

namespace {

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// The chevron of a card's header: down while folded, up while unfolded.
class FoldIcon final : public QWidget
{
public:
    FoldIcon() { setFixedSize(q::kFoldIconSize, q::kFoldIconSize); }

    void setUnfolded(bool unfolded)
    {
        if (unfolded != m_unfolded) {
            m_unfolded = unfolded;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(onSurface(), q::kFoldIconStroke, Qt::SolidLine, Qt::RoundCap));
        // The chevron is laid out on a grid of 24 units and scaled to the widget's width; at the
        // present icon size of 24 one unit is one pixel.
        const qreal u = width() / 24.0;
        QPainterPath path;
        // y grows downwards: folded, the ends lie at 9 and the tip at 15, so it points down;
        // unfolding swaps the two values.
        const qreal tip = m_unfolded ? 9 * u : 15 * u;
        const qreal ends = m_unfolded ? 15 * u : 9 * u;
        path.moveTo(7 * u, ends);
        path.lineTo(12 * u, tip);
        path.lineTo(17 * u, ends);
        painter.drawPath(path);
    }

private:
    bool m_unfolded = false;
};

// The header of a card: pressed as one control, it folds and unfolds the card.
class FoldHeader final : public QWidget
{
public:
    // onTap must hold a callable, since a release calls it without a check.
    explicit FoldHeader(std::function<void()> onTap) : m_onTap(std::move(onTap))
    {
        setProperty(toolkit::kButtonEnabledProperty, true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // QWidget ignores a press by default and passes it on to the parent; accepting it here makes
    // sure that the matching release comes to this header.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the header cancels the tap, and buttons other than the left do
        // nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

// Works on a copy of the matching entries, so the order inside the state stays as it was.
QList<QuestProgressModel> questProgressWithStatus(const QuestStateModel &state,
                                                  const QString &status)
{
    QList<QuestProgressModel> entries;
    for (const QuestProgressModel &progress : state.progress) {
        if (progress.status == status) {
            entries.append(progress);
        }
    }
    // An entry whose quest has no definition counts as 0 and so sorts with the unnumbered quests.
    const auto serialOf = [&state](const QuestProgressModel &progress) {
        const std::optional<QuestDefinitionModel> quest = state.definitionFor(progress.questId);
        return quest ? quest->serialNumber : 0;
    };
    // The sort has to be stable, because the comparison treats all unnumbered entries as equal and
    // leaves their order to the input. Serials 3, 0, 1, 0 come out as 1, 3, 0, 0, with the two
    // zeros in their first order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const QuestProgressModel &a, const QuestProgressModel &b) {
                         const qint64 sa = serialOf(a);
                         const qint64 sb = serialOf(b);
                         // Exactly one of the two is numbered: that one goes first.
                         if ((sa >= 1) != (sb >= 1)) {
                             return sa >= 1;
                         }
                         // Here both are numbered or neither is. For two unnumbered entries this
                         // is false both ways, so 0 and -1 count as equal and are not sorted by
                         // value.
                         return sa >= 1 && sa < sb;
                     });
    return entries;
}

// Builds the lines from top to bottom and leaves out each part that has nothing to say, so the
// number of lines differs between quests and between updates of one quest.
QStringList questProgressCardLines(const QuestStateModel &state, const QuestProgressModel &progress)
{
    QStringList lines;
    const std::optional<QuestDefinitionModel> quest = state.definitionFor(progress.questId);
    if (!quest) {
        lines << u"このクエストの詳細を表示できません。"_s;
    } else {
        if (!quest->description.isEmpty()) {
            lines << quest->description;
        }
        if (const QString prerequisites = questPrerequisiteText(*quest); !prerequisites.isEmpty()) {
            lines << prerequisites;
        }
        // The summary line appears only once at least one objective id is recorded as completed.
        if (!quest->objectives.isEmpty() && !progress.completedObjectiveIds.isEmpty()) {
            // Counts the quest's own objectives that are in the completed ids, not the ids
            // themselves, so an unknown or repeated id can't push the number above the total.
            // Objectives a, b, c with completed ids a and x give 1/3.
            const auto done =
                std::count_if(quest->objectives.begin(), quest->objectives.end(),
                              [&](const QuestObjectiveModel &o) {
                                  return progress.completedObjectiveIds.contains(o.id);
                              });
            lines << u"進行項目: "_s + QString::number(done) + u'/'
                         + QString::number(quest->objectives.size());
        }
        // One line per objective, done or not: type kill_monster with subject X, a count of 2 and
        // 5 required reads "討伐: X 2/5".
        for (const QuestObjectiveModel &o : quest->objectives) {
            lines << questObjectiveLabel(o.type) + u": "_s + questObjectiveSubject(o) + u' '
                         + QString::number(progress.countFor(o.id)) + u'/'
                         + QString::number(o.requiredCount);
        }
        // The lookups run only during this call, so holding the state by reference is enough.
        const QString reward = questRewardText(
            quest->reward, [](const QString &id) { return shopItemName(id); },
            [&state](const QString &id) { return state.titleNameFor(id); });
        if (!reward.isEmpty()) {
            lines << u"報酬: "_s + reward;
        }
    }
    // Stands outside the branch above, so a completed quest shows its count even when its
    // definition is missing.
    if (progress.status == u"completed") {
        lines << u"解決回数 "_s + QString::number(progress.completionCount);
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// A card
// ---------------------------------------------------------------------------------------------

QuestProgressCard::QuestProgressCard(const QuestProgressModel &progress, QWidget *parent)
    : QWidget(parent),
      m_header(new FoldHeader([this] { setUnfolded(!m_unfolded); })),
      m_titleBox(new QWidget),
      m_fold(new FoldIcon),
      m_body(new QWidget),
      m_unfolded(progress.status == u"accepted")
{
    // An accepted quest starts unfolded, one of any other status folded. The child widgets are
    // created without a parent; adding them to the layouts below gives them one, and with it Qt
    // deletes them along with the card.
    const QString id = progress.questId;
    setObjectName(u"quest-progress-"_s + id);
    m_header->setObjectName(u"quest-progress-tile-"_s + id);
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(q::kProgressLineGap);
    auto *titleLayout = new QVBoxLayout(m_titleBox);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    // The title box takes all spare width, which keeps the chevron at the right edge.
    headerRow->addWidget(m_titleBox, 1);
    headerRow->addWidget(m_fold, 0, Qt::AlignVCenter);

    auto *bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, q::kProgressLineGap, 0, 0);
    bodyColumn->setSpacing(q::kProgressLineGap);

    // As high as its content, whatever room the list has.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(q::kProgressCardPadding);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_body);
    // Applies the starting fold to the body, the chevron and the accessible description; it comes
    // last because it needs all of them to exist.
    setUnfolded(m_unfolded);
}

// Can be called again and again on the same card: it rewrites the texts, reuses the widgets it can
// and leaves the fold alone.
void QuestProgressCard::setProgress(const QuestStateModel &state,
                                    const QuestProgressModel &progress)
{
    const QString id = progress.questId;
    const std::optional<QuestDefinitionModel> quest = state.definitionFor(id);
    // The title: the quest's, or the fallback; its view is made again only when its kind
    // changes.
    auto *titleView = m_titleBox->findChild<QuestTitleView *>();
    // Looked up by name and not just by type, because the title view holds TextLabels of its own
    // and findChild searches those as well.
    auto *fallback = m_titleBox->findChild<toolkit::TextLabel *>(u"quest-progress-fallback"_s);
    const toolkit::TextStyle titleStyle =
        theme::textStyle(theme::TextRole::titleSmall, onSurface());
    if (quest) {
        if (fallback != nullptr) {
            // Deleting a widget also takes it out of its layout, so the box never holds both kinds
            // of title.
            delete fallback;
        }
        if (titleView == nullptr) {
            titleView = new QuestTitleView(titleStyle);
            m_titleBox->layout()->addWidget(titleView);
        }
        titleView->setQuest(*quest);
        titleView->setObjectName(u"quest-progress-title-"_s + id);
        m_title = questTitleText(*quest);
    } else {
        if (titleView != nullptr) {
            delete titleView;
        }
        if (fallback == nullptr) {
            fallback = new toolkit::TextLabel;
            fallback->setObjectName(u"quest-progress-fallback"_s);
            fallback->setStyle(titleStyle);
            m_titleBox->layout()->addWidget(fallback);
        }
        m_title = u"クエスト情報を取得できません"_s;
        fallback->setText(m_title);
    }
    // The header acts as one control, so it carries the whole title, number included, as its
    // accessible name.
    m_header->setAccessibleName(m_title);

    const QStringList lines = questProgressCardLines(state, progress);
    auto *column = static_cast<QVBoxLayout *>(m_body->layout());
    // Only the difference in line count creates or deletes labels: going from 3 lines to 5 adds
    // two, going to 2 deletes the last one. The others are kept and given new text.
    while (m_lines.size() < lines.size()) {
        auto *label = new toolkit::TextLabel;
        column->addWidget(label);
        m_lines << label;
    }
    while (m_lines.size() > lines.size()) {
        delete m_lines.takeLast();
    }
    const toolkit::TextStyle body = questDialogBodyTextStyle();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The style is set on each pass because a label belongs to a position, not to a kind of
        // line: what was an objective may now be the reward. The prefix must match the one
        // questProgressCardLines writes.
        m_lines.at(i)->setStyle(lines.at(i).startsWith(u"報酬: ") ? questRewardTextStyle(body)
                                                                  : body);
        m_lines.at(i)->setText(lines.at(i));
    }
}

// Header taps, the constructor and outside callers all change the fold here, which keeps the flag,
// the body, the chevron and the accessible description in step.
void QuestProgressCard::setUnfolded(bool unfolded)
{
    m_unfolded = unfolded;
    m_body->setVisible(unfolded);
    // The cast holds because the constructor puts a FoldIcon in m_fold.
    static_cast<FoldIcon *>(m_fold)->setUnfolded(unfolded);
    m_header->setAccessibleDescription(unfolded ? u"開いています"_s : u"閉じています"_s);
    // The card's height has changed, so the layout around it must ask for its size again.
    updateGeometry();
}

QString QuestProgressCard::title() const
{
    return m_title;
}

// Reads the labels back, so the list is empty until setProgress has run.
QStringList QuestProgressCard::bodyLines() const
{
    QStringList lines;
    for (const toolkit::TextLabel *label : m_lines) {
        lines << label->text();
    }
    return lines;
}

void QuestProgressCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::rgba(theme::kAppColors.card));
    painter.drawRoundedRect(QRectF(rect()), theme::home::cards::kCardRadius,
                            theme::home::cards::kCardRadius);
}

// ---------------------------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------------------------

QuestStatusDialog::QuestStatusDialog(QWidget *parent)
    : FramedDialog(new DialogHeading(u"クエスト状況"_s, q::kQuestAsset.toString()), nullptr, {},
                   {.maxWidth = q::kStatusMaxWidth,
                    .actionGap = theme::home::dialog::kDefaultActionGap,
                    .closable = true,
                    .scroll = false,
                    .key = u"quest-status-dialog"_s},
                   parent),
      m_tabs(new DialogTabBar({u"受注済み"_s, u"解決済み"_s}, 0,
                              [this](int index) { selectTab(index); })),
      m_content(new QWidget)
{
    setObjectName(u"quest-status-dialog"_s);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabs);
    column->addSpacing(q::kStatusTabGap);
    auto *stack = new QStackedLayout;
    column->addLayout(stack, 1);
    // Must follow the order of the tab labels given above, accepted then completed, since the tab
    // index picks the page.
    for (const QString &status : {u"accepted"_s, u"completed"_s}) {
        Tab tab;
        tab.status = status;
        tab.page = new QWidget;
        auto *pageLayout = new QVBoxLayout(tab.page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        tab.empty =
            new toolkit::TextLabel(status == u"accepted" ? u"受注済みのクエストはありません。"_s
                                                         : u"解決済みのクエストはありません。"_s);
        tab.empty->setStyle(questDialogBodyTextStyle());
        tab.empty->setAlignment(Qt::AlignCenter);
        // The text and the scroll view share the page with equal stretch; fillTab shows just one
        // of them, which then gets all the room.
        pageLayout->addWidget(tab.empty, 1);
        auto *scroll = new toolkit::ScrollView(Qt::Vertical);
        tab.list = new CardColumn;
        tab.list->setObjectName(u"quest-progress-list-"_s + status);
        scroll->setContent(tab.list);
        tab.scroll = scroll;
        pageLayout->addWidget(scroll, 1);
        stack->addWidget(tab.page);
        m_pages << tab;
    }
    // A fixed height keeps the content area the same size whichever tab is open and however many
    // cards it has.
    m_content->setFixedHeight(int(theme::canvas::kHeight * q::kStatusContentHeightFactor));
    m_content->setMinimumWidth(q::kStatusMaxWidth - theme::home::dialog::kPadding.left()
                               - theme::home::dialog::kPadding.right());
    setContent(m_content, false);
    setDialogActions({new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                                            [this] { removeGameDialogRoute(this); })});
    // Both tabs show their empty text until a real state arrives.
    setQuestState({});
    // Needs the pages from the loop above, because the index is clamped to their number.
    selectTab(0);
}

void QuestStatusDialog::fillTab(Tab &tab, const QuestStateModel &state)
{
    const QList<QuestProgressModel> entries = questProgressWithStatus(state, tab.status);
    tab.empty->setVisible(entries.isEmpty());
    tab.scroll->setVisible(!entries.isEmpty());
    // Each tab has its own list, so a quest that goes from accepted to completed gets a new card
    // in the second list, and that card starts folded.
    tab.list->sync(
        entries, [](const QuestProgressModel &p) { return p.questId; },
        [](const QuestProgressModel &p) { return new QuestProgressCard(p); },
        [&state](QWidget &card, const QuestProgressModel &p) {
            static_cast<QuestProgressCard &>(card).setProgress(state, p);
        });
}

void QuestStatusDialog::setQuestState(const QuestStateModel &state)
{
    for (Tab &tab : m_pages) {
        fillTab(tab, state);
    }
}

void QuestStatusDialog::selectTab(int index)
{
    // With two pages, 5 becomes 1 and -1 becomes 0.
    m_selected = std::clamp(index, 0, int(m_pages.size()) - 1);
    m_tabs->setSelectedIndex(m_selected);
    // Item 2 of the column is the stacked layout, after the tab bar at 0 and the gap at 1. Putting
    // anything before it means changing this index too, or the cast meets the wrong item.
    static_cast<QStackedLayout *>(
        static_cast<QVBoxLayout *>(m_content->layout())->itemAt(2)->layout())
        ->setCurrentIndex(m_selected);
    m_content->setObjectName(u"quest-tab-content-"_s + QString::number(m_selected));
}

QList<QuestProgressCard *> QuestStatusDialog::cards(int tab) const
{
    QList<QuestProgressCard *> cards;
    // tab must be 0 or 1, as the list of the page is used without a check.
    for (QWidget *card : m_pages.value(tab).list->cards()) {
        cards << static_cast<QuestProgressCard *>(card);
    }
    return cards;
}

void showQuestDialog(DialogContext &context)
{
    if (!context.isShown() || !context.client().character()) {
        return;
    }
    context.client().syncQuests();
    auto *dialog = new QuestStatusDialog;
    // The callback keeps a reference to the context and reads the state afresh at each run, so the
    // context has to outlive the binding.
    SessionBinding::bind(dialog, context, {GameDomain::quests}, [dialog, &context] {
        // While the client has no quest state, an empty one stands in and both tabs show their
        // empty text.
        dialog->setQuestState(context.client().questState().value_or(QuestStateModel{}));
    });
    context.showDialog(dialog);
}

}  // namespace home
