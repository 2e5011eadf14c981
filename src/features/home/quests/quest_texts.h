#pragma once

// The texts of a quest that the offer dialog and the quest status dialog show: the title with
// its serial number, the prerequisites, the reward, the objective labels and lines, and the
// view that draws a title with the number smaller before the name.

#include "features/game/data/quest_models.h"
#include "toolkit/text.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {

class QuestProgressRules;

using NameLookup = std::function<QString(const QString &)>;

// "前提クエスト: " with the required quests, "必要名声: " with the fame, joined by " / ".
QString questPrerequisiteText(const QuestDefinitionModel &quest);
// The reward parts that apply, joined by "・"; "" without any.
QString questRewardText(const QuestRewardModel &reward, const NameLookup &itemName,
                        const NameLookup &titleName);
// "受注", "討伐", "訪問", "会話", "納品", "採取", "報告", else "目標".
QString questObjectiveLabel(const QString &type);
// The objective's description, or its target when it has none.
QString questObjectiveSubject(const QuestObjectiveModel &objective);
// The serial number part of a title ("3. "), "" for an unnumbered quest.
QString questSerialText(const QuestDefinitionModel &quest);
// The title as one plain text (the serial part, then the name).
QString questTitleText(const QuestDefinitionModel &quest);
// The lines of the offer dialog: description, prerequisites, one "目標: " line per objective
// with its count, and "報酬: " with the reward.
QStringList questOfferMessages(const QuestDefinitionModel &quest, const QuestProgressRules &rules);
// The title lookup of the quest state, or the title id itself without one.
NameLookup questTitleNameLookup(const std::optional<QuestStateModel> &state);

// The body text of the quest dialogs, and the reward line in the primary colour.
toolkit::TextStyle questDialogBodyTextStyle();
toolkit::TextStyle questRewardTextStyle(const toolkit::TextStyle &style);

// A quest's title: the serial number at three quarters of the name's size, then the name.
class QuestTitleView : public QWidget
{
    Q_OBJECT

public:
    QuestTitleView(const toolkit::TextStyle &style, int maxLines = 0, QWidget *parent = nullptr);

    void setQuest(const QuestDefinitionModel &quest);
    QString text() const;
    toolkit::TextLabel *serialLabel() const { return m_serial; }
    toolkit::TextLabel *nameLabel() const { return m_name; }

private:
    toolkit::TextLabel *m_serial;
    toolkit::TextLabel *m_name;
};

}  // namespace home
