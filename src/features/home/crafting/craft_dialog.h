#pragma once

// The craft dialog of the action bar ("クラフト") and its execution dialog. The craft dialog
// lists what the character can craft from the recipes it has learned; an entry opens the
// execution dialog above it, where the player picks the equipment that receives an alchemy
// effect, then the material pieces, starts the craft and follows its result. Both are one
// view, CraftDialog, in list or execution mode, following the session's crafting, inventory
// and character domains; what the view remembers between refreshes is its CraftFlow.

#include "features/game/application/game_client.h"
#include "features/home/crafting/craft_flow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace home {

class CharacterAtOpening;
class DialogContext;
class FramedDialog;

// Opens the craft dialog with the session's recipes, after asking the server for them; nothing
// when the screen is gone or the client has no character.
void showCraftDialog(DialogContext &context);

// The session as the craft dialogs read it, with the character the dialog opened with as the
// fallback.
CraftDialogInputs readCraftDialogInputs(const GameClient &client,
                                        const CharacterAtOpening &character);

class CraftDialog final : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        // Opens the execution dialog of an entry above this one.
        std::function<void(const CraftableSelection &)> openExecution;
        // Hands a craft to the session; answers whether the client now waits for its result.
        std::function<bool(const CraftRequest &)> submit;
    };

    // List mode without an initial selection, execution mode with one (whose first display
    // shows no result text).
    CraftDialog(CraftDialogInputs inputs, const std::optional<CraftableSelection> &initial,
                Actions actions, QWidget *parent = nullptr);
    ~CraftDialog() override;

    // A new reading of the session; nothing when it is the one shown.
    void setInputs(const CraftDialogInputs &inputs, quint64 revision);

    const CraftFlow &flow() const { return m_flow; }
    FramedDialog *frame() const { return m_frame; }
    // The key of an execution dialog: "craft-execution-dialog-", the recipe id, "-" and the
    // option id or "alchemy".
    static QString executionKey(const CraftableSelection &selection);

private:
    class CardPage;
    class ExecutionView;

    void present();
    void presentCraftables();
    void presentAlchemyTargets();
    void changeQuantity(int index, const QString &instanceId, int delta);
    void submit();

    CraftFlow m_flow;
    Actions m_actions;
    std::optional<quint64> m_revision;
    FramedDialog *m_frame;
    // The pages of the steps, made when a step first shows.
    CardPage *m_craftables = nullptr;
    CardPage *m_targets = nullptr;
    ExecutionView *m_execution = nullptr;
    QWidget *m_pages;
};

}  // namespace home
