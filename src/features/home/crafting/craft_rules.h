#pragma once

// The rules of crafting as the craft dialogs apply them, as pure functions of the session's
// records: which recipes the character can craft and in which order, what each recipe offers
// to craft, which inventory pieces may serve a material, the default choice of pieces, the
// quantity steps, the check that decides whether a craft may start, and the technique and
// stability that apply to a recipe.

#include "features/game/data/character_model.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/inventory_models.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace home {

// One entry of the craft dialog: a recipe with one of its options, or with none for a recipe
// that puts an alchemy effect on a piece of equipment.
struct CraftableSelection
{
    CraftRecipeModel recipe;
    std::optional<CraftOptionModel> option;

    // "craftable-alchemy-<recipe>" or "craftable-item-<recipe>-<option>".
    QString key() const;
    QString title() const;
    QString subtitle() const;
};

// The chosen pieces per material: the material's index in the chosen materials list, then the
// pieces in the order they were chosen. A quantity is never 0 (setting 0 removes the piece).
using MaterialSelections = QMap<int, QList<ItemQuantityModel>>;

// The recipes the character has learned, the most recently learned first: each learned id
// once, looked up among the session's recipes, where a recipe carried by an inventory item
// replaces the session's one of the same id. Ids without a recipe are left out.
QList<CraftRecipeModel> availableCraftRecipes(const QList<CraftRecipeModel> &sessionRecipes,
                                              const QList<InventoryItemModel> &inventory,
                                              const std::optional<CharacterModel> &character);

// The inventory entry that carries a learned recipe to GameClient::startCraft.
InventoryItemModel craftRecipeItem(const CraftRecipeModel &recipe);

// One entry per alchemy-effect recipe, one per available option of any other.
QList<CraftableSelection> craftableSelections(const QList<CraftRecipeModel> &recipes);

// Equipment without an artisan slot, held at least once, in inventory order.
QList<InventoryItemModel> alchemyTargets(const QList<InventoryItemModel> &inventory);

// The materials a selection consumes: the recipe's own for an alchemy effect, else the
// option's.
QList<CraftMaterialModel> chosenMaterials(const CraftRecipeModel &recipe,
                                          const std::optional<CraftOptionModel> &option);

// The pieces that may serve `material`: an accepted item, held at least once, not worn.
QList<InventoryItemModel> materialCandidates(const QList<InventoryItemModel> &inventory,
                                             const CraftMaterialModel &material);

// The default choice: each material, in order, takes candidates in inventory order until its
// quantity is reached, from the pieces that earlier materials have not taken.
MaterialSelections defaultMaterialSelections(const QList<InventoryItemModel> &inventory,
                                             const QList<CraftMaterialModel> &materials);

qint64 selectedMaterialQuantity(const MaterialSelections &selections, int index,
                                const QString &instanceId);
qint64 selectedMaterialTotal(const MaterialSelections &selections, int index);

// One piece more (delta +1) or fewer (-1) of `item` for the material at `index`, kept within
// the piece's quantity and, when raising, within the material's quantity.
void changeMaterialQuantity(MaterialSelections &selections, int index,
                            const CraftMaterialModel &material, const InventoryItemModel &item,
                            int delta);

// The pieces to send, or none when the choice does not satisfy the materials: every material
// gets exactly its quantity, every piece is held, accepted, not worn, held in that quantity
// and used by one material only; a choice without any piece is none too.
std::optional<QList<ItemQuantityModel>> selectedMaterialsFor(
    const QList<InventoryItemModel> &inventory, const QList<CraftMaterialModel> &materials,
    const MaterialSelections &selections);

// The recipe's craft category, "work" when it has none.
QString craftEffectiveAbilityCategory(const CraftRecipeModel &recipe);

struct CraftAbilityValues
{
    qint64 technique = 0;
    qint64 stability = 0;
};
// The character's technique and stability for the recipe's category; work falls back to the
// general artisan values below 1.
CraftAbilityValues craftAbilityValues(const CharacterModel &character,
                                      const CraftRecipeModel &recipe);

// The header name of a material: the candidates' names, else the accepted names, else the
// accepted ids, joined with " / ".
QString craftMaterialLabel(const QList<InventoryItemModel> &candidates,
                           const CraftMaterialModel &material);

// The product name of an option: its item name, the recipe's result name, else its item id.
QString craftProductName(const CraftRecipeModel &recipe,
                         const std::optional<CraftOptionModel> &option);

}  // namespace home
