/*
 * Holds the state of one craft dialog as ids plus material picks, and looks the recipe, option and
 * target up again in the latest inputs whenever they are needed. A refresh enters through update,
 * which notices the end of a craft, refills the default pieces and then drops a choice that no
 * longer resolves. A craft leaves through submit, whose caller then reports to submitted whether
 * the client took it up. The submitting flag set between these calls blocks a second craft until
 * the event version changes.
 */
#include "features/home/crafting/craft_flow.h"

namespace home {

// Taking the event version from the first inputs keeps a craft that ended before the dialog opened
// from counting as one that ends now.
CraftFlow::CraftFlow(const CraftDialogInputs &inputs,
                     const std::optional<CraftableSelection> &initial)
    : m_inputs(inputs),
      m_execution(initial.has_value()),
      m_lastCraftEventVersion(inputs.craftEventVersion)
{
    if (!initial) {
        return;
    }
    m_recipeId = initial->recipe.id;
    if (!initial->option) {
        // The pieces stay empty here, because selectAlchemyTarget fills them once a target is
        // chosen.
        m_step = CraftDialogStep::alchemyEquipment;
        return;
    }
    m_optionId = initial->option->id;
    m_selections = defaultMaterialSelections(m_inputs.inventory, initial->option->materials);
    m_step = CraftDialogStep::materials;
}

void CraftFlow::update(const CraftDialogInputs &inputs)
{
    // Must be compared before m_inputs is overwritten, or the two revisions would always be equal.
    const bool inventoryChanged = inputs.inventoryRevision != m_inputs.inventoryRevision;
    m_inputs = inputs;

    bool craftEnded = false;
    if (inputs.craftEventVersion != m_lastCraftEventVersion) {
        m_lastCraftEventVersion = inputs.craftEventVersion;
        m_submitting = false;
        m_refillPending = true;
        craftEnded = true;
        // (Only with a recipe: the execution layout needs one.)
        if (m_execution && m_recipeId) {
            m_step = CraftDialogStep::materials;
        }
    }

    // The end of a craft and the changed inventory may come in separate readings. If the event
    // version goes from 4 to 5 while the inventory revision stays at 7, the defaults are refilled
    // now from the old list, and again when revision 8 arrives. If both move in one reading, a
    // single refill is enough and nothing stays pending.
    if (m_refillPending && inventoryChanged) {
        m_refillPending = false;
        resetMaterialSelections();
    } else if (craftEnded) {
        resetMaterialSelections();
    }

    // Runs last, so that it judges the choice against the new inputs and can override the step set
    // above.
    checkChoice();
}

std::optional<CraftRecipeModel> CraftFlow::chosenRecipe() const
{
    if (!m_recipeId) {
        return std::nullopt;
    }
    for (const CraftRecipeModel &recipe : m_inputs.recipes) {
        if (recipe.id == *m_recipeId) {
            return recipe;
        }
    }
    return std::nullopt;
}

std::optional<CraftOptionModel> CraftFlow::chosenOption() const
{
    const std::optional<CraftRecipeModel> recipe = chosenRecipe();
    if (!recipe || !m_optionId) {
        return std::nullopt;
    }
    for (const CraftOptionModel &option : recipe->availableCraftOptions()) {
        if (option.id == *m_optionId) {
            return option;
        }
    }
    return std::nullopt;
}

std::optional<InventoryItemModel> CraftFlow::selectedAlchemyTarget() const
{
    if (!m_targetId) {
        return std::nullopt;
    }
    // Searches the allowed targets, not the whole inventory, so an item that is still held but no
    // longer qualifies counts as gone.
    for (const InventoryItemModel &item : alchemyTargets(m_inputs.inventory)) {
        if (item.instanceId == *m_targetId) {
            return item;
        }
    }
    return std::nullopt;
}

QList<CraftMaterialModel> CraftFlow::materials() const
{
    const std::optional<CraftRecipeModel> recipe = chosenRecipe();
    return recipe ? chosenMaterials(*recipe, chosenOption()) : QList<CraftMaterialModel>();
}

void CraftFlow::selectAlchemyTarget(const InventoryItemModel &item)
{
    const std::optional<CraftRecipeModel> recipe = chosenRecipe();
    if (!recipe || !recipe->isAlchemyEffect()) {
        return;
    }
    m_targetId = item.instanceId;
    m_selections = defaultMaterialSelections(m_inputs.inventory, recipe->materials);
    m_step = CraftDialogStep::materials;
}

void CraftFlow::changeMaterialQuantity(int index, const InventoryItemModel &item, int delta)
{
    const QList<CraftMaterialModel> list = materials();
    if (index < 0 || index >= list.size()) {
        return;
    }
    // The qualifier is needed because this method's own name hides the free function.
    home::changeMaterialQuantity(m_selections, index, list.at(index), item, delta);
}

std::optional<QList<ItemQuantityModel>> CraftFlow::choice() const
{
    return selectedMaterialsFor(m_inputs.inventory, materials(), m_selections);
}

bool CraftFlow::canCraft() const
{
    const std::optional<CraftRecipeModel> recipe = chosenRecipe();
    if (!recipe || isBusy() || !choice()) {
        return false;
    }
    if (recipe->isAlchemyEffect()) {
        return selectedAlchemyTarget().has_value();
    }
    return chosenOption().has_value();
}

std::optional<CraftRequest> CraftFlow::submit()
{
    const std::optional<QList<ItemQuantityModel>> pieces = choice();
    if (!pieces || !canCraft()) {
        return std::nullopt;
    }
    // Set only after canCraft has passed, since canCraft refuses while the flow is busy.
    m_submitting = true;
    const CraftRecipeModel recipe = *chosenRecipe();
    const bool alchemy = recipe.isAlchemyEffect();
    return CraftRequest{
        .recipe = recipe,
        .materialItems = *pieces,
        .optionId = alchemy ? std::nullopt : m_optionId,
        .targetEquipmentInstanceId = m_targetId,
    };
}

void CraftFlow::submitted(bool clientCrafting)
{
    // When the client did start, the flag stays set until update sees a new event version.
    if (!clientCrafting) {
        m_submitting = false;
    }
}

void CraftFlow::resetMaterialSelections()
{
    m_selections.clear();
    const std::optional<CraftRecipeModel> recipe = chosenRecipe();
    if (!recipe) {
        return;
    }
    if (recipe->isAlchemyEffect()) {
        m_selections = defaultMaterialSelections(m_inputs.inventory, recipe->materials);
    } else if (const std::optional<CraftOptionModel> option = chosenOption()) {
        m_selections = defaultMaterialSelections(m_inputs.inventory, option->materials);
    }
}

void CraftFlow::checkChoice()
{
    if (!m_recipeId) {
        return;
    }
    const std::optional<CraftRecipeModel> recipe = chosenRecipe();
    if (!recipe) {
        // Option, target and pieces only have meaning for their recipe, so they are cleared with
        // it.
        m_recipeId.reset();
        m_optionId.reset();
        m_targetId.reset();
        m_selections.clear();
        m_step = CraftDialogStep::option;
        return;
    }
    if (recipe->isAlchemyEffect()) {
        if (m_targetId && !selectedAlchemyTarget()) {
            m_targetId.reset();
            m_selections.clear();
            m_step = CraftDialogStep::alchemyEquipment;
        }
        return;
    }
    if (m_optionId && !chosenOption()) {
        m_optionId.reset();
        m_selections.clear();
        m_step = CraftDialogStep::option;
    }
}

}  // namespace home
