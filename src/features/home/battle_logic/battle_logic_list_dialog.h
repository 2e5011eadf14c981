#pragma once

// The list of the character's battle logic sets behind the action bar's "ロジック": the set
// in use (a single choice, locked during a battle), a new set, a copy of a set, and a tap on a
// set opens it in the rule editor. It shows what the session holds and changes nothing
// itself; a set the player chose shows "使用中" at once, before the server confirms.

#include "features/game/application/game_client.h"
#include "features/home/kit/dialog_kit.h"
#include "toolkit/keyed_rows.h"

#include <functional>

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;

namespace battleLogic {

// What the list shows from the session.
struct LogicListInputs
{
    QList<BattleLogicModel> sets;
    // The character's active set.
    QString activeId;
    bool battle = false;

    friend bool operator==(const LogicListInputs &a, const LogicListInputs &b);
};

struct LogicListActions
{
    std::function<void()> add;
    std::function<void(const BattleLogicModel &)> duplicate;
    std::function<void(const QString &)> select;
    std::function<void(const BattleLogicModel &)> open;
};

class LogicSetCard;

class BattleLogicListDialog : public FramedDialog
{
    Q_OBJECT

public:
    BattleLogicListDialog(LogicListActions actions, const QString &activeIdAtOpening,
                          QWidget *parent = nullptr);
    ~BattleLogicListDialog() override;

    void setInputs(const LogicListInputs &inputs);
    const LogicListInputs &inputs() const { return m_inputs; }
    // The set shown as in use: the one the player chose while it exists, else the active one.
    QString shownActiveId() const;

    // The player's choice of a set (nothing during a battle).
    void selectLogic(const QString &logicId);

private:
    BattleLogicListDialog(LogicListActions actions, const QString &activeIdAtOpening, QWidget *body,
                          toolkit::TextLabel *count, QWidget *parent);
    void build(QWidget *body);
    void present();

    LogicListActions m_actions;
    QString m_activeLogicId;
    LogicListInputs m_inputs;
    bool m_shown = false;

    toolkit::TextLabel *m_count;
    toolkit::TextLabel *m_hint = nullptr;
    QWidget *m_list = nullptr;
    std::unique_ptr<toolkit::KeyedRows<LogicSetCard>> m_cards;
    QWidget *m_add = nullptr;
};

// The list's inputs from the session: the character's sets (or those of the character seen
// at opening while the client has none), its active set and the battle flag.
LogicListInputs logicListInputs(const GameClient &client,
                                const std::optional<CharacterModel> &character);

// Opens the list from the action bar; nothing without a character or once the screen is
// gone.
void showBattleLogicEditor(DialogContext &context);

}  // namespace battleLogic
}  // namespace home
