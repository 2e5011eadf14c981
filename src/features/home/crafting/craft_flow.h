#pragma once

// What one craft dialog remembers between refreshes, apart from its widgets: its step, the
// chosen recipe, option and alchemy target, the chosen material pieces, and whether it has
// started a craft whose end it waits for. The dialog hands it every new reading of the session
// (update) and the player's choices; the flow decides the step, refills the default pieces
// after a craft and checks the choice. No widget is involved, so the tests drive it as a table.

#include "features/home/crafting/craft_rules.h"

#include <QList>
#include <QString>

#include <optional>

namespace home {

enum class CraftDialogStep
{
    // Choose what to craft.
    option,
    // Choose the equipment that receives an alchemy effect.
    alchemyEquipment,
    // Choose the materials and start.
    materials,
};

// The session as a craft dialog reads it.
struct CraftDialogInputs
{
    QList<CraftRecipeModel> recipes;
    // The client's inventory list (not the display list with worn pieces).
    QList<InventoryItemModel> inventory;
    std::optional<CharacterModel> character;
    // The client waits for a craft's result.
    bool crafting = false;
    // Rises by one each time a craft ends (success, failure or time-out).
    qint64 craftEventVersion = 0;
    std::optional<QString> resultText;
    bool resultFailed = false;
    // Moves whenever the inventory list may have changed.
    quint64 inventoryRevision = 0;
};

// What a started craft sends.
struct CraftRequest
{
    CraftRecipeModel recipe;
    QList<ItemQuantityModel> materialItems;
    std::optional<QString> optionId;
    std::optional<QString> targetEquipmentInstanceId;
};

class CraftFlow
{
public:
    // A list-mode flow without an initial selection; an execution flow with one.
    CraftFlow(const CraftDialogInputs &inputs, const std::optional<CraftableSelection> &initial);

    // A new reading of the session: a craft that has ended clears the submitting state and
    // refills the defaults (and once more when the inventory next changes); a choice whose
    // recipe, option or target is gone goes back a step.
    void update(const CraftDialogInputs &inputs);

    const CraftDialogInputs &inputs() const { return m_inputs; }
    bool isExecution() const { return m_execution; }
    CraftDialogStep step() const { return m_step; }
    const std::optional<QString> &chosenRecipeId() const { return m_recipeId; }
    const std::optional<QString> &chosenOptionId() const { return m_optionId; }
    const std::optional<QString> &alchemyTargetId() const { return m_targetId; }
    const MaterialSelections &selections() const { return m_selections; }
    bool isSubmitting() const { return m_submitting; }
    // The client waits for a result, or this dialog has just started a craft.
    bool isBusy() const { return m_inputs.crafting || m_submitting; }

    std::optional<CraftRecipeModel> chosenRecipe() const;
    std::optional<CraftOptionModel> chosenOption() const;
    std::optional<InventoryItemModel> selectedAlchemyTarget() const;
    QList<CraftMaterialModel> materials() const;

    // The target card of an alchemy-effect recipe was chosen: its materials are filled with
    // the defaults and the step moves on to them. Nothing for any other recipe.
    void selectAlchemyTarget(const InventoryItemModel &item);
    // One piece more or fewer of `item` for the material at `index`.
    void changeMaterialQuantity(int index, const InventoryItemModel &item, int delta);

    // The pieces to send, or none while the choice fails the check.
    std::optional<QList<ItemQuantityModel>> choice() const;
    bool canCraft() const;
    // Starts a craft when it may: the submitting state begins and the request is returned.
    std::optional<CraftRequest> submit();
    // After the request was handed to the client: when the client did not take it up (it
    // dropped the command), the submitting state ends at once.
    void submitted(bool clientCrafting);

private:
    void resetMaterialSelections();
    void checkChoice();

    CraftDialogInputs m_inputs;
    bool m_execution = false;
    CraftDialogStep m_step = CraftDialogStep::option;
    std::optional<QString> m_recipeId;
    std::optional<QString> m_optionId;
    std::optional<QString> m_targetId;
    MaterialSelections m_selections;
    bool m_submitting = false;
    bool m_refillPending = false;
    qint64 m_lastCraftEventVersion = 0;
};

}  // namespace home
