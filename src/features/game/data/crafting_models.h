#pragma once

#include "features/game/data/equipment_requirements.h"
#include "features/game/data/json_read.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One material line of a recipe, a craft option or a repair: the items it accepts and how
// many of them it takes.
struct CraftMaterialModel
{
    QString itemId{};
    QStringList itemIds{};
    QString itemName{};
    QStringList itemNames{};
    qint64 quantity = 0;

    static CraftMaterialModel fromJson(const Json &object);

    // `itemIds` when not empty, else `itemId` alone (so never empty; it may hold one "").
    QStringList acceptedItemIds() const;
    // `itemNames` when not empty, else `itemName` alone when that is not empty, else empty.
    QStringList acceptedItemNames() const;
    // Whether `acceptedItemIds` holds `candidate` (exact comparison).
    bool accepts(const QString &candidate) const;
};

// An additional effect that crafting put on a piece of equipment.
struct CraftedEffectModel
{
    QString name{};
    qint64 power = 0;
    qint64 durationTurns = 0;

    static CraftedEffectModel fromJson(const Json &object);
};

// The equipment effect that an alchemy recipe grants.
struct CraftAlchemyEffectModel
{
    QString name{};
    qint64 power = 0;
    qint64 durationTurns = 0;

    static CraftAlchemyEffectModel fromJson(const Json &object);
};

// One entry of a recipe's effect options. The client keeps nothing of it; reading it only
// checks its values, so that a wrongly typed option fails the recipe.
struct CraftEffectOptionModel
{
    static CraftEffectOptionModel fromJson(const Json &object);
};

// One selectable variant of a recipe: what it makes, how many, and from which materials.
struct CraftOptionModel
{
    QString id{};
    QString itemId{};
    QString itemName{};
    QString itemDescription{};
    qint64 quantity = 0;
    QList<CraftMaterialModel> materials{};

    static CraftOptionModel fromJson(const Json &object);
};

// One crafting recipe.
struct CraftRecipeModel
{
    QString id{};
    QString name{};
    QString description{};
    // Taken from the first usable craft option when there is one, else from the
    // "result_..." keys.
    QString resultItemId{};
    QString resultItemName{};
    QString resultItemDescription{};
    qint64 resultQuantity = 0;
    QList<CraftMaterialModel> materials{};
    qint64 difficulty = 0;
    qint64 craftExperience = 0;
    QString category{};    // "work", "alchemy", "cooking"
    QString discipline{};  // "ironworking", ..., "equipment_effect", "cooking"
    QString recipeType{};  // "equipment", "material", "cooking", "alchemy"
    std::optional<CraftAlchemyEffectModel> alchemyEffect{};
    EquipmentRequirementsModel requirements{};
    // Only the usable options (id and item id set, quantity of 1 or more, some material),
    // in the server's order.
    QList<CraftOptionModel> craftOptions{};

    static CraftRecipeModel fromJson(const Json &object);

    // The category or the recipe type is "alchemy".
    bool isAlchemy() const;
    // An alchemy recipe that puts an effect on an existing piece of equipment instead of
    // making an item.
    bool isAlchemyEffect() const;
    // `craftOptions` when not empty; else nothing for an alchemy-effect recipe; else one
    // option made from the recipe's result and materials.
    QList<CraftOptionModel> availableCraftOptions() const;
};

// One chosen inventory stack and how many of it to use, as the client sends it for a craft
// or a repair.
struct ItemQuantityModel
{
    QString instanceId{};
    qint64 quantity = 0;

    // {"instance_id": ..., "quantity": ...}, in this order.
    Json toJson() const;
};
