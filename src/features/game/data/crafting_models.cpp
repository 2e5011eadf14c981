/*
 * Reads crafting recipes, with their options, materials and effects, from decoded JSON into plain
 * value structs, and writes a chosen stack back as JSON. The recipe reader drives the others: it
 * keeps the usable options, lets the first of them supply the result, and falls back to the
 * recipe's own result keys when none is left. availableCraftOptions then gives callers one list to
 * work from, whichever way the recipe was sent. Several values are read and dropped, so that their
 * types are still checked.
 */
#include "features/game/data/crafting_models.h"

using namespace Qt::StringLiterals;

namespace {

// Decides which options a recipe keeps. The item name may be empty, and the material list only has
// to hold an entry; the ids and quantities inside it are not looked at.
bool isUsableOption(const CraftOptionModel &option)
{
    return !option.id.isEmpty() && !option.itemId.isEmpty() && option.quantity >= 1
           && !option.materials.isEmpty();
}

}  // namespace

CraftMaterialModel CraftMaterialModel::fromJson(const Json &object)
{
    CraftMaterialModel m;
    m.itemId = reader::text(object, "item_id");
    m.itemIds = reader::textList(object, "item_ids");
    m.itemName = reader::text(object, "item_name");
    m.itemNames = reader::textList(object, "item_names");
    m.quantity = reader::integer(object, "quantity");
    return m;
}

QStringList CraftMaterialModel::acceptedItemIds() const
{
    if (!itemIds.isEmpty())
        return itemIds;
    return {itemId};
}

QStringList CraftMaterialModel::acceptedItemNames() const
{
    if (!itemNames.isEmpty())
        return itemNames;
    if (!itemName.isEmpty())
        return {itemName};
    return {};
}

// The id list replaces the single id instead of adding to it: with item_id "a" and item_ids ["b",
// "c"], the candidate "a" is refused.
bool CraftMaterialModel::accepts(const QString &candidate) const
{
    return acceptedItemIds().contains(candidate);
}

CraftedEffectModel CraftedEffectModel::fromJson(const Json &object)
{
    reader::text(object, "id");
    reader::text(object, "kind");
    CraftedEffectModel e;
    e.name = reader::text(object, "name");
    e.power = reader::integer(object, "power");
    e.durationTurns = reader::numberAsInteger(object, "duration_turns");
    return e;
}

CraftAlchemyEffectModel CraftAlchemyEffectModel::fromJson(const Json &object)
{
    reader::text(object, "id");
    reader::text(object, "kind");
    CraftAlchemyEffectModel e;
    e.name = reader::text(object, "name");
    e.power = reader::numberAsInteger(object, "power");
    e.durationTurns = reader::numberAsInteger(object, "duration_turns");
    return e;
}

CraftEffectOptionModel CraftEffectOptionModel::fromJson(const Json &object)
{
    reader::text(object, "id");
    reader::text(object, "name");
    reader::text(object, "kind");
    reader::integer(object, "power");
    reader::integer(object, "required_alchemy");
    reader::numberAsInteger(object, "duration_turns");
    return {};
}

CraftOptionModel CraftOptionModel::fromJson(const Json &object)
{
    CraftOptionModel o;
    o.id = reader::text(object, "id");
    o.itemId = reader::text(object, "item_id");
    o.itemName = reader::text(object, "item_name");
    o.itemDescription = reader::text(object, "item_description");
    o.quantity = reader::numberAsInteger(object, "quantity");
    o.materials = reader::list<CraftMaterialModel>(object, "materials");
    return o;
}

CraftRecipeModel CraftRecipeModel::fromJson(const Json &object)
{
    CraftRecipeModel r;
    // Unusable options are dropped and the rest keep their order. With a first option of quantity
    // 0 and a second of quantity 2, only the second is kept, and it then names the result. A kept
    // option is moved from, so it must not be read after the append.
    for (CraftOptionModel &option : reader::list<CraftOptionModel>(object, "craft_options")) {
        if (isUsableOption(option))
            r.craftOptions.append(std::move(option));
    }

    r.id = reader::text(object, "id");
    r.name = reader::text(object, "name");
    r.description = reader::text(object, "description");

    // The first usable option names the result; the result keys are then not read at all.
    if (!r.craftOptions.isEmpty()) {
        // A reference into craftOptions, so the list must not change while it is in use. The
        // option's materials are not copied to the recipe, whose own list is read separately
        // below.
        const CraftOptionModel &primary = r.craftOptions.constFirst();
        r.resultItemId = primary.itemId;
        r.resultItemName = primary.itemName;
        r.resultItemDescription = primary.itemDescription;
        r.resultQuantity = primary.quantity;
    } else {
        r.resultItemId = reader::text(object, "result_item_id");
        r.resultItemName = reader::text(object, "result_item_name");
        r.resultItemDescription = reader::text(object, "result_item_description");
        r.resultQuantity = reader::numberAsInteger(object, "result_quantity");
    }

    r.materials = reader::list<CraftMaterialModel>(object, "materials");
    reader::integer(object, "craft_time_ms");
    reader::integer(object, "base_success_rate");
    reader::numberAsInteger(object, "material_preservation_rate");
    r.difficulty = reader::numberAsInteger(object, "difficulty");
    r.craftExperience = reader::numberAsInteger(object, "craft_experience");
    r.category = reader::text(object, "category");
    r.discipline = reader::text(object, "discipline");
    r.recipeType = reader::text(object, "recipe_type");
    r.alchemyEffect = reader::nested<CraftAlchemyEffectModel>(object, "alchemy_effect");
    r.requirements = reader::nestedOrEmpty<EquipmentRequirementsModel>(object, "requirements");
    reader::list<CraftEffectOptionModel>(object, "effect_options");
    return r;
}

bool CraftRecipeModel::isAlchemy() const
{
    return category == u"alchemy"_s || recipeType == u"alchemy"_s;
}

bool CraftRecipeModel::isAlchemyEffect() const
{
    // Either sign is enough, but only for an alchemy recipe: one of another category and type is
    // refused even if it carries an alchemy effect.
    return isAlchemy() && (discipline == u"equipment_effect"_s || alchemyEffect.has_value());
}

QList<CraftOptionModel> CraftRecipeModel::availableCraftOptions() const
{
    if (!craftOptions.isEmpty())
        return craftOptions;
    if (isAlchemyEffect())
        return {};
    // The values follow the field order of CraftOptionModel, and the first four are all texts, so
    // reordering those fields would still compile and mix them up. The result's item id also
    // serves as the option id. This option has not passed isUsableOption, so its quantity may be 0
    // and its materials empty.
    return {CraftOptionModel{resultItemId, resultItemId, resultItemName, resultItemDescription,
                             resultQuantity, materials}};
}

Json ItemQuantityModel::toJson() const
{
    Json json = Json::object();
    json["instance_id"] = toJsonText(instanceId);
    json["quantity"] = quantity;
    return json;
}
