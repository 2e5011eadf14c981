#pragma once

// The quest board of a town guide room and the quest offer dialog, with the answer to an offer
// and the board's return after a quest was accepted from it.
//
// The board is a snapshot of the entries when it opens; a card replaces it by the offer
// dialog of its quest. The offer dialog follows the session (the quest's record, its counts
// and whether it can be completed) and offers "引き受ける" and "断る" for an offered quest (an
// offer that cannot be declined has neither "断る" nor a close control) or "解決する" for an
// accepted one. Answers are recorded in the screen's dialogue memory before they are sent.

#include "features/game/data/quest_models.h"
#include "features/game/data/world_models.h"
#include "features/home/kit/dialog_kit.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;
class QuestTitleView;
struct QuestBoardEntry;

// Tells the NPC window that the dialogue memory changed without a change of the session.
class DialogueMemorySignal : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // The screen's one signal (made on first use, a child of the screen's context).
    static DialogueMemorySignal &of(DialogContext &context);

Q_SIGNALS:
    void changed();
};

// Opens the board of the NPC at the sub-location (nothing once the screen is gone).
void showQuestBoardDialog(DialogContext &context, const NPCModel &npc,
                          const QString &subLocationId);
// Opens the offer dialog of the quest: to answer an offer, or to complete an accepted quest.
void showQuestOfferDialog(DialogContext &context, const QuestDefinitionModel &quest,
                          bool accepted = false);
// Records the answer in the dialogue memory and sends it.
void handleQuestOffer(DialogContext &context, const QuestDefinitionModel &quest, bool accept);
// Reopens the board of a guide room once a quest accepted from it shows as accepted and no
// dialogue of the room is left to read; forgets the quest outside the guide rooms.
void maybeReturnToQuestBoardAfterAccept(DialogContext &context);

// The board: the entries' cards in two columns (a single card keeps one column's width), or
// "現在、選べる討伐依頼はありません。".
class QuestBoardDialog : public FramedDialog
{
    Q_OBJECT

public:
    QuestBoardDialog(const QList<QuestBoardEntry> &entries,
                     std::function<void(const QuestBoardEntry &)> onSelect,
                     QWidget *parent = nullptr);

    QList<QWidget *> cards() const;
};

// What the offer dialog shows at one refresh.
struct QuestOfferInputs
{
    QuestDefinitionModel quest;
    QStringList messages;
    bool completable = false;

    bool operator==(const QuestOfferInputs &other) const
    {
        return quest.id == other.quest.id && quest.name == other.quest.name
               && quest.serialNumber == other.quest.serialNumber && messages == other.messages
               && completable == other.completable;
    }
};

class QuestOfferDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> accept;
        std::function<void()> decline;
        std::function<void()> resolve;
    };

    // `closable`: accepted, or the offer can be declined.
    QuestOfferDialog(const QuestOfferInputs &inputs, bool accepted, Actions actions,
                     QWidget *parent = nullptr);

    void setInputs(const QuestOfferInputs &inputs);
    const QuestOfferInputs &inputs() const { return m_inputs; }
    QStringList shownMessages() const;
    RichImageButton *resolveButton() const { return m_resolve; }

private:
    QuestOfferInputs m_inputs;
    Actions m_actions;
    bool m_accepted;
    QuestTitleView *m_title;
    QWidget *m_lines;
    QList<toolkit::TextLabel *> m_messageLabels;
    QPointer<RichImageButton> m_resolve;
};

}  // namespace home
