#pragma once

// The quest status dialog ("クエスト状況"): the accepted and the resolved quests in two tabs,
// each quest a card that unfolds to its description, prerequisites, objective progress and
// reward. The action bar's "クエスト" opens it; it asks the server for the quest state as it
// opens and follows the session's quests while it is shown. Cards are kept by quest id, so
// a card's fold and the list's scroll survive an update.

#include "features/game/data/quest_models.h"
#include "features/home/kit/dialog_kit.h"

#include <QStringList>

namespace toolkit {
class TextLabel;
}

namespace home {

class CardColumn;
class DialogContext;
class DialogTabBar;

// The progress entries of a status ("accepted", "completed") in display order: numbered
// quests first by number, the others after; equal numbers keep the server's order.
QList<QuestProgressModel> questProgressWithStatus(const QuestStateModel &state,
                                                  const QString &status);
// The lines of a progress card's unfolded body (the reward line, when any, starts "報酬: ").
QStringList questProgressCardLines(const QuestStateModel &state,
                                   const QuestProgressModel &progress);

// One quest of a tab: a header that folds and unfolds the body.
class QuestProgressCard : public QWidget
{
    Q_OBJECT

public:
    explicit QuestProgressCard(const QuestProgressModel &progress, QWidget *parent = nullptr);

    void setProgress(const QuestStateModel &state, const QuestProgressModel &progress);
    bool isUnfolded() const { return m_unfolded; }
    void setUnfolded(bool unfolded);
    QString title() const;
    QStringList bodyLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_header;
    QWidget *m_titleBox;
    QWidget *m_fold;
    QWidget *m_body;
    QList<toolkit::TextLabel *> m_lines;
    bool m_unfolded;
    QString m_title;
};

class QuestStatusDialog : public FramedDialog
{
    Q_OBJECT

public:
    explicit QuestStatusDialog(QWidget *parent = nullptr);

    void setQuestState(const QuestStateModel &state);
    int selectedTab() const { return m_selected; }
    void selectTab(int index);
    DialogTabBar *tabBar() const { return m_tabs; }
    // The cards of a tab, in order.
    QList<QuestProgressCard *> cards(int tab) const;

private:
    struct Tab
    {
        QString status;
        QWidget *page = nullptr;
        toolkit::TextLabel *empty = nullptr;
        QWidget *scroll = nullptr;
        CardColumn *list = nullptr;
    };
    void fillTab(Tab &tab, const QuestStateModel &state);

    DialogTabBar *m_tabs;
    QWidget *m_content;
    QList<Tab> m_pages;
    int m_selected = 0;
};

// Opens the dialog when the screen is shown and the client has a character, after asking the
// server for the quest state.
void showQuestDialog(DialogContext &context);

}  // namespace home
