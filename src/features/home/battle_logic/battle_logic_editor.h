#pragma once

// The rule editor of one battle logic set: the name, the rules as expandable cards (priority
// from the top, each with its three columns while expanded), the fallback action, delete
// (after a question) and save. It edits a working copy (LogicDraft) and hands the whole set to
// its save action only when the player saves; it closes with the saved set as its result only
// when the save action reports that the set went out, and otherwise stays open with every
// edit and says so.

#include "features/game/data/battle_logic_model.h"
#include "features/home/battle_logic/logic_draft.h"
#include "features/home/battle_logic/rule_columns.h"
#include "features/home/kit/dialog_kit.h"
#include "toolkit/keyed_rows.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace toolkit {
class TextField;
class TextLabel;
}  // namespace toolkit

namespace home {

class DialogContext;

namespace battleLogic {

class FallbackControls;
class RuleCard;

struct LogicEditorInputs
{
    BattleLogicModel logic;
    RuleSources sources;
    bool canDelete = false;
    // True when the set went to the server.
    std::function<bool(const BattleLogicModel &)> save;
    std::function<void(const QString &)> remove;
};

class BattleLogicEditor : public FramedDialog
{
    Q_OBJECT

public:
    BattleLogicEditor(DialogContext &context, LogicEditorInputs inputs, QWidget *parent = nullptr);
    ~BattleLogicEditor() override;

    const LogicDraft &draft() const { return m_draft; }

    // The editor's operations; each shows the result at once.
    void addRule();
    void removeRule(int index);
    void moveRule(int index, int step);
    void replaceRule(int index, const BattleLogicRuleModel &rule);
    void setRuleExpanded(int index, bool expanded);
    void save();
    // Asks before the set is deleted; only with the can-delete flag.
    void requestDelete();

    QString nameError() const { return m_nameError; }
    QString sendError() const { return m_sendError; }

private:
    BattleLogicEditor(DialogContext &context, LogicEditorInputs inputs, QWidget *body,
                      QWidget *parent);
    void build(QWidget *body);
    QWidget *buildRulesColumn();
    QWidget *buildFallbackColumn();
    void refresh();
    // Closes the editor; with the saved set as its result when given.
    void close(const std::optional<BattleLogicModel> &saved);

    QPointer<DialogContext> m_context;
    LogicEditorInputs m_inputs;
    LogicDraft m_draft;
    QString m_nameError;
    QString m_sendError;

    toolkit::TextField *m_name = nullptr;
    QWidget *m_ruleList = nullptr;
    std::unique_ptr<toolkit::KeyedRows<RuleCard>> m_rules;
    QWidget *m_addRule = nullptr;
    FallbackControls *m_fallback = nullptr;
    toolkit::TextLabel *m_nameErrorLabel = nullptr;
    toolkit::TextLabel *m_sendErrorLabel = nullptr;
};

// Opens the editor for the character's set with `logicId` (its active set when none has it)
// above what is open. `done` runs with the saved set, or none when the editor closed
// otherwise. Nothing without a character or once the screen is gone.
void showBattleLogicDetail(DialogContext &context, const QString &logicId,
                           std::function<void(const std::optional<BattleLogicModel> &)> done = {});

}  // namespace battleLogic
}  // namespace home
