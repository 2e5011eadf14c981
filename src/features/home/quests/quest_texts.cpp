/*
 * Turns quest data into the Japanese texts of the quest dialogs and draws a quest's title. Small
 * pieces feed larger ones: the serial prefix goes into both the plain title and the title view,
 * and the objective label and subject go into the objective lines. Parts that don't apply are left
 * out instead of being shown as zero, and an empty result tells the caller to add no line. Item
 * and title names come in through lookup functions, so the reward text doesn't depend on where
 * names are kept.
 */
#include "features/home/quests/quest_texts.h"

#include "features/game/data/market_models.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/quests/quest_rules.h"
#include "features/home/quests/quests_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

namespace home {

namespace q = theme::home::quests;

// Required quests are shown by id, not by name: ids q1 and q2 with a fame of 30 give "前提クエスト:
// q1、q2 / 必要名声: 30".
QString questPrerequisiteText(const QuestDefinitionModel &quest)
{
    QStringList parts;
    if (!quest.requiredQuestIds.isEmpty()) {
        parts << u"前提クエスト: "_s + quest.requiredQuestIds.join(u"、"_s);
    }
    if (quest.requiredFame > 0) {
        parts << u"必要名声: "_s + QString::number(quest.requiredFame);
    }
    return parts.join(u" / "_s);
}

// The order of the parts is fixed, and amounts of zero or less are skipped: 50 battle experience
// and 3 fame give "戦闘経験値 50・名声 3".
QString questRewardText(const QuestRewardModel &reward, const NameLookup &itemName,
                        const NameLookup &titleName)
{
    QStringList parts;
    if (reward.battleExperience > 0) {
        parts << u"戦闘経験値 "_s + QString::number(reward.battleExperience);
    }
    if (reward.craftExperience > 0) {
        parts << u"クラフト経験値 "_s + QString::number(reward.craftExperience);
    }
    if (reward.silver > 0) {
        parts << u"シルバー "_s + formatSilver(reward.silver);
    }
    if (reward.fame > 0) {
        parts << u"名声 "_s + QString::number(reward.fame);
    }
    for (const QuestItemRewardModel &item : reward.items) {
        parts << u"アイテム "_s + itemName(item.itemId) + u" ×"_s + QString::number(item.quantity);
    }
    // All titles form a single part with "、" between them, so "・" keeps separating kinds of
    // reward.
    if (!reward.titleIds.isEmpty()) {
        QStringList titles;
        for (const QString &id : reward.titleIds) {
            titles << titleName(id);
        }
        parts << u"称号 "_s + titles.join(u"、"_s);
    }
    return parts.join(u"・"_s);
}

QString questObjectiveLabel(const QString &type)
{
    // Built once, on the first call. Both kinds of visit share a label, and a type that isn't in
    // the table falls back to the general word.
    static const QHash<QString, QString> labels{
        {u"accept"_s, u"受注"_s},         {u"kill_monster"_s, u"討伐"_s},
        {u"visit_location"_s, u"訪問"_s}, {u"visit_sublocation"_s, u"訪問"_s},
        {u"talk_npc"_s, u"会話"_s},       {u"deliver_item"_s, u"納品"_s},
        {u"collect_item"_s, u"採取"_s},   {u"report"_s, u"報告"_s},
    };
    return labels.value(type, u"目標"_s);
}

QString questObjectiveSubject(const QuestObjectiveModel &objective)
{
    return objective.description.isEmpty() ? objective.targetId : objective.description;
}

QString questSerialText(const QuestDefinitionModel &quest)
{
    // Numbers start at 1, the same limit questProgressWithStatus uses to put numbered quests
    // first. The space after the dot belongs to the prefix, so a name can follow directly.
    return quest.serialNumber < 1 ? QString() : QString::number(quest.serialNumber) + u". "_s;
}

QString questTitleText(const QuestDefinitionModel &quest)
{
    return questSerialText(quest) + quest.name;
}

QStringList questOfferMessages(const QuestDefinitionModel &quest, const QuestProgressRules &rules)
{
    QStringList messages;
    if (!quest.description.isEmpty()) {
        messages << quest.description;
    }
    if (const QString prerequisites = questPrerequisiteText(quest); !prerequisites.isEmpty()) {
        messages << prerequisites;
    }
    // The counts come from the rules object here, whereas the status cards take them from a
    // progress entry.
    for (const QuestObjectiveModel &objective : quest.objectives) {
        messages << u"目標: "_s + questObjectiveLabel(objective.type) + u": "_s
                        + questObjectiveSubject(objective) + u' '
                        + QString::number(rules.objectiveCount(quest, objective)) + u'/'
                        + QString::number(objective.requiredCount);
    }
    const QString reward = questRewardText(
        quest.reward, [](const QString &id) { return shopItemName(id); },
        questTitleNameLookup(rules.state()));
    if (!reward.isEmpty()) {
        messages << u"報酬: "_s + reward;
    }
    return messages;
}

NameLookup questTitleNameLookup(const std::optional<QuestStateModel> &state)
{
    if (!state) {
        return [](const QString &id) { return id; };
    }
    // The closure owns a copy of the state, so the lookup stays valid after the caller's state is
    // gone or changed.
    return [state = *state](const QString &id) { return state.titleNameFor(id); };
}

toolkit::TextStyle questDialogBodyTextStyle()
{
    return theme::textStyleAt(theme::TextRole::bodySmall, q::kBodyTextSize,
                              theme::rgba(theme::kAppColors.onSurface));
}

toolkit::TextStyle questRewardTextStyle(const toolkit::TextStyle &style)
{
    // Only colour and size are replaced; the rest of the given style carries over. The size is the
    // quest body size, whatever size came in.
    toolkit::TextStyle reward = style;
    reward.color = theme::rgba(theme::kAppColors.primary);
    reward.pixelSize = q::kBodyTextSize;
    return reward;
}

// ---------------------------------------------------------------------------------------------

QuestTitleView::QuestTitleView(const toolkit::TextStyle &style, int maxLines, QWidget *parent)
    : QWidget(parent), m_serial(new toolkit::TextLabel), m_name(new toolkit::TextLabel)
{
    // The number is drawn at 0.75 of the name's size, so 24 gives 18. A style without a positive
    // size is reckoned from the body size instead.
    toolkit::TextStyle small = style;
    small.pixelSize =
        (style.pixelSize > 0 ? style.pixelSize : q::kBodyTextSize) * q::kSerialSizeFactor;
    m_serial->setStyle(small);
    m_serial->setMaxLines(1);
    m_name->setStyle(style);
    m_name->setMaxLines(maxLines);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The smaller number stands on the name's first line, its foot level with the name's.
    auto *serialColumn = new QVBoxLayout;
    serialColumn->setContentsMargins(0, 0, 0, 0);
    serialColumn->setSpacing(0);
    // Pushes the number down by the difference in size, 6 pixels for 24 and 18, which brings its
    // foot to that of the name's first line.
    serialColumn->addSpacing(int(std::lround(style.pixelSize - small.pixelSize)));
    serialColumn->addWidget(m_serial);
    // Takes up the height left over when the name wraps, so the number stays at the first line.
    serialColumn->addStretch(1);
    row->addLayout(serialColumn);
    row->addWidget(m_name, 1);
}

void QuestTitleView::setQuest(const QuestDefinitionModel &quest)
{
    const QString serial = questSerialText(quest);
    m_serial->setText(serial);
    // An unnumbered quest hides the label, and the name starts at the left edge.
    m_serial->setVisible(!serial.isEmpty());
    m_name->setText(quest.name);
    // Comes after both labels are set, because text() reads them.
    setAccessibleName(text());
}

QString QuestTitleView::text() const
{
    return m_serial->text() + m_name->text();
}

}  // namespace home
