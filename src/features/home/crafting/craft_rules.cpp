/*
 * Turns the session's recipes, the inventory and the character into the entries a player can
 * craft, and checks the pieces picked for a craft. Data runs from availableCraftRecipes through
 * craftableSelections to the single entries, whose materials come from chosenMaterials.
 * defaultMaterialSelections proposes pieces for them, changeMaterialQuantity edits that proposal
 * in place, and selectedMaterialsFor tests it against the inventory and flattens it into one list.
 * Nothing is kept between calls: the caller holds the selections and must pass the same materials
 * list to which their indexes refer.
 */
#include "features/home/crafting/craft_rules.h"

#include "core/text/text_utils.h"
#include "features/home/kit/display_helpers.h"

#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace {

// Finds the first entry with this instance id, or nullptr. The pointer goes into the caller's
// list, so it holds only while that list lives unchanged.
const InventoryItemModel *inventoryEntry(const QList<InventoryItemModel> &inventory,
                                         const QString &instanceId)
{
    for (const InventoryItemModel &item : inventory) {
        if (item.instanceId == instanceId) {
            return &item;
        }
    }
    return nullptr;
}

}  // namespace

QString CraftableSelection::key() const
{
    if (!option) {
        return u"craftable-alchemy-"_s + recipe.id;
    }
    return u"craftable-item-"_s + recipe.id + u'-' + option->id;
}

QString CraftableSelection::title() const
{
    if (!option) {
        return recipe.alchemyEffect ? recipe.alchemyEffect->name : recipe.name;
    }
    return craftProductName(recipe, option);
}

QString CraftableSelection::subtitle() const
{
    if (!option) {
        return u"付与効果 · 必要素材 "_s + QString::number(recipe.materials.size()) + u"種"_s;
    }
    return u"数量 "_s + QString::number(option->quantity) + u" · 必要素材 "_s
           + QString::number(option->materials.size()) + u"種"_s;
}

QList<CraftRecipeModel> availableCraftRecipes(const QList<CraftRecipeModel> &sessionRecipes,
                                              const QList<InventoryItemModel> &inventory,
                                              const std::optional<CharacterModel> &character)
{
    if (!character) {
        return {};
    }
    QHash<QString, CraftRecipeModel> byId;
    for (const CraftRecipeModel &recipe : sessionRecipes) {
        byId.insert(recipe.id, recipe);
    }
    // This pass runs after the session's recipes because insert overwrites: the copy carried by
    // the item wins for the same id.
    for (const InventoryItemModel &item : inventory) {
        if (item.kind == u"recipe" && item.recipe) {
            byId.insert(item.recipe->id, *item.recipe);
        }
    }
    QList<CraftRecipeModel> recipes;
    QSet<QString> seen;
    const QStringList &learned = character->learnedRecipeIds;
    // The ids are walked from the back, so of a repeated id the last occurrence fixes its place:
    // learned ids a, b, a give a, then b.
    for (auto id = learned.crbegin(); id != learned.crend(); ++id) {
        if (seen.contains(*id)) {
            continue;
        }
        seen.insert(*id);
        if (const auto found = byId.constFind(*id); found != byId.cend()) {
            recipes.append(*found);
        }
    }
    return recipes;
}

InventoryItemModel craftRecipeItem(const CraftRecipeModel &recipe)
{
    InventoryItemModel item;
    item.instanceId = u"learned-recipe-"_s + recipe.id;
    item.itemId = recipe.id;
    item.kind = u"recipe"_s;
    item.name = recipe.name;
    item.description = recipe.description;
    item.quantity = 1;
    item.stackable = true;
    item.tradable = false;
    item.ownershipType = u"exclusive"_s;
    item.bazaarTradable = false;
    item.deletable = true;
    item.recipe = recipe;
    return item;
}

QList<CraftableSelection> craftableSelections(const QList<CraftRecipeModel> &recipes)
{
    QList<CraftableSelection> selections;
    for (const CraftRecipeModel &recipe : recipes) {
        // The missing option marks an alchemy entry from here on: key(), title() and subtitle()
        // branch on it rather than on the recipe's type.
        if (recipe.isAlchemyEffect()) {
            selections.append({recipe, std::nullopt});
            continue;
        }
        for (const CraftOptionModel &option : recipe.availableCraftOptions()) {
            selections.append({recipe, option});
        }
    }
    return selections;
}

QList<InventoryItemModel> alchemyTargets(const QList<InventoryItemModel> &inventory)
{
    QList<InventoryItemModel> targets;
    for (const InventoryItemModel &item : inventory) {
        // Equipment whose details are absent passes too, because only a filled artisan slot
        // excludes an item here.
        if (item.isEquipment() && item.quantity >= 1
            && !(item.equipment && !item.equipment->artisanSlot.isEmpty())) {
            targets.append(item);
        }
    }
    return targets;
}

QList<CraftMaterialModel> chosenMaterials(const CraftRecipeModel &recipe,
                                          const std::optional<CraftOptionModel> &option)
{
    if (recipe.isAlchemyEffect()) {
        return recipe.materials;
    }
    // Without an option there is nothing to consume; selectedMaterialsFor returns no pieces for
    // such an empty list.
    return option ? option->materials : QList<CraftMaterialModel>();
}

QList<InventoryItemModel> materialCandidates(const QList<InventoryItemModel> &inventory,
                                             const CraftMaterialModel &material)
{
    QList<InventoryItemModel> candidates;
    for (const InventoryItemModel &item : inventory) {
        if (material.accepts(item.itemId) && item.quantity >= 1 && item.equippedSlot.isEmpty()) {
            candidates.append(item);
        }
    }
    return candidates;
}

MaterialSelections defaultMaterialSelections(const QList<InventoryItemModel> &inventory,
                                             const QList<CraftMaterialModel> &materials)
{
    MaterialSelections selections;
    // A piece serves one material only (the check refuses it twice), so a later material
    // looks past the pieces that earlier ones took.
    QSet<QString> taken;
    for (int index = 0; index < materials.size(); ++index) {
        const CraftMaterialModel &material = materials.at(index);
        QList<ItemQuantityModel> chosen;
        // Counts down what the material still needs. With 5 needed and stacks of 3 and 4, the
        // picks are 3 and 2; the second stack then counts as taken as a whole, so its other 2 go
        // to no later material.
        qint64 remaining = material.quantity;
        for (const InventoryItemModel &item : materialCandidates(inventory, material)) {
            if (remaining < 1) {
                break;
            }
            if (taken.contains(item.instanceId)) {
                continue;
            }
            const qint64 take = std::min(item.quantity, remaining);
            if (take > 0) {
                chosen.append({item.instanceId, take});
                taken.insert(item.instanceId);
                remaining -= take;
            }
        }
        // A material that ran short, or found nothing, still gets its entry. Its total stays below
        // the required quantity, which selectedMaterialsFor refuses.
        selections.insert(index, chosen);
    }
    return selections;
}

qint64 selectedMaterialQuantity(const MaterialSelections &selections, int index,
                                const QString &instanceId)
{
    // QMap::value gives an empty list for an index without an entry, so an untouched material
    // reads as 0 and nothing is added to the map.
    for (const ItemQuantityModel &piece : selections.value(index)) {
        if (piece.instanceId == instanceId) {
            return piece.quantity;
        }
    }
    return 0;
}

qint64 selectedMaterialTotal(const MaterialSelections &selections, int index)
{
    qint64 total = 0;
    for (const ItemQuantityModel &piece : selections.value(index)) {
        total += piece.quantity;
    }
    return total;
}

void changeMaterialQuantity(MaterialSelections &selections, int index,
                            const CraftMaterialModel &material, const InventoryItemModel &item,
                            int delta)
{
    const qint64 current = selectedMaterialQuantity(selections, index, item.instanceId);
    const qint64 total = selectedMaterialTotal(selections, index);
    // The upper bound is raised to at least 0 because std::clamp needs its lower bound not to
    // exceed the upper one.
    qint64 next = std::clamp<qint64>(current + delta, 0, std::max<qint64>(item.quantity, 0));
    // The other pieces of this material hold total - current. With 5 needed, this piece at 2 and
    // the others at 3, a step of +1 asks for 3, which would make 6, so next falls back to 5 - 3 =
    // 2. Lowering skips this cap, so an overfull choice can still be reduced step by step.
    if (delta > 0 && total - current + next > material.quantity) {
        next = material.quantity - (total - current);
    }
    // When the other pieces alone exceed the material's quantity, the cap above comes out
    // negative.
    next = std::max<qint64>(next, 0);

    QList<ItemQuantityModel> &pieces = selections[index];
    const auto piece = std::find_if(pieces.begin(), pieces.end(), [&](const auto &entry) {
        return entry.instanceId == item.instanceId;
    });
    if (next == 0) {
        if (piece != pieces.end()) {
            pieces.erase(piece);
        }
    } else if (piece != pieces.end()) {
        piece->quantity = next;
    } else {
        pieces.append({item.instanceId, next});
    }
}

std::optional<QList<ItemQuantityModel>> selectedMaterialsFor(
    const QList<InventoryItemModel> &inventory, const QList<CraftMaterialModel> &materials,
    const MaterialSelections &selections)
{
    QList<ItemQuantityModel> result;
    QSet<QString> used;
    for (int index = 0; index < materials.size(); ++index) {
        const CraftMaterialModel &material = materials.at(index);
        if (selectedMaterialTotal(selections, index) != material.quantity) {
            return std::nullopt;
        }
        for (const ItemQuantityModel &piece : selections.value(index)) {
            if (piece.quantity < 1 || used.contains(piece.instanceId)) {
                return std::nullopt;
            }
            used.insert(piece.instanceId);
            const InventoryItemModel *item = inventoryEntry(inventory, piece.instanceId);
            // A selection holds just ids and quantities, so whether the piece is still there,
            // unworn and large enough is read from the inventory given now.
            if (item == nullptr || !material.accepts(item->itemId) || !item->equippedSlot.isEmpty()
                || item->quantity < piece.quantity) {
                return std::nullopt;
            }
            result.append(piece);
        }
    }
    // Reached with nothing when the materials list is empty or each material asks for 0.
    if (result.isEmpty()) {
        return std::nullopt;
    }
    return result;
}

QString craftEffectiveAbilityCategory(const CraftRecipeModel &recipe)
{
    const QString category = craftRecipeCategory(recipe);
    return category.isEmpty() ? u"work"_s : category;
}

CraftAbilityValues craftAbilityValues(const CharacterModel &character,
                                      const CraftRecipeModel &recipe)
{
    const QString category = craftEffectiveAbilityCategory(recipe);
    if (category == u"alchemy") {
        return {character.alchemyTechnique, character.alchemyStability};
    }
    if (category == u"cooking") {
        return {character.cookingTechnique, character.cookingStability};
    }
    // Any category other than alchemy and cooking lands here. Each value falls back by itself:
    // work technique 0 and work stability 4 with artisan technique 7 give 7 and 4.
    return {
        character.workTechnique >= 1 ? character.workTechnique : character.artisanTechnique,
        character.workStability >= 1 ? character.workStability : character.artisanStability,
    };
}

QString craftMaterialLabel(const QList<InventoryItemModel> &candidates,
                           const CraftMaterialModel &material)
{
    QStringList names;
    for (const InventoryItemModel &item : candidates) {
        const QString name = text::trim(item.name);
        // Names are compared after trimming, so several stacks of one item contribute one name.
        if (!name.isEmpty() && !names.contains(name)) {
            names.append(name);
        }
    }
    if (names.isEmpty()) {
        for (const QString &name : material.acceptedItemNames()) {
            if (!text::trim(name).isEmpty()) {
                names.append(name);
            }
        }
    }
    if (names.isEmpty()) {
        names = material.acceptedItemIds();
    }
    return names.join(u" / "_s);
}

QString craftProductName(const CraftRecipeModel &recipe,
                         const std::optional<CraftOptionModel> &option)
{
    if (option && !option->itemName.isEmpty()) {
        return option->itemName;
    }
    if (!recipe.resultItemName.isEmpty()) {
        return recipe.resultItemName;
    }
    return option ? option->itemId : QString();
}

}  // namespace home
