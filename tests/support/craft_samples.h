/*
 * Builds the JSON for the recipes, the character and the inventory, and feed() hands all three to
 * a fixture. The parts hang together by their ids: the character's learned ids name the recipes,
 * and the materials' item ids name the stacks held, so an id changed in one place has to change in
 * the others. The quantities matter as well, as they decide what can be made.
 */
#pragma once

// A small crafting world for the craft dialogs' suites and the gallery: an iron sword made
// from five ore (held in stacks of three and four) with an iron-and-wood spear as its second
// option, a flame blessing that alchemy puts on a weapon, and the character who learned both.

#include "features/game/data/json_read.h"
#include "support/game_screen_fixture.h"

namespace craft_samples {

// The sword's 5 ore are covered by 3 + 4 = 7, but only by drawing on both stacks. The spear needs
// 2 oak wood and only 1 is held, so that option falls short.
inline Json swordRecipe()
{
    return {
        {"id", "r-sword"},
        {"name", "鉄の武器"},
        {"description", "鉄を鍛えて武器を作る。"},
        {"category", "work"},
        {"discipline", "ironworking"},
        {"recipe_type", "equipment"},
        {"difficulty", 3},
        {"craft_options",
         {{{"id", "sword"},
           {"item_id", "iron-sword"},
           {"item_name", "鉄の剣"},
           {"quantity", 1},
           {"materials", {{{"item_id", "iron-ore"}, {"item_name", "鉄鉱石"}, {"quantity", 5}}}}},
          {{"id", "spear"},
           {"item_id", "iron-spear"},
           {"item_name", "鉄の槍"},
           {"quantity", 1},
           {"materials",
            {{{"item_id", "iron-ore"}, {"item_name", "鉄鉱石"}, {"quantity", 2}},
             {{"item_id", "oak-wood"}, {"item_name", "樫の木材"}, {"quantity", 2}}}}}}}};
}

// Has no craft options: its materials stand at the top level. It takes 1 of the 2 fire stones
// held.
inline Json blessingRecipe()
{
    return {{"id", "r-flame"},
            {"name", "炎の加護の錬金"},
            {"category", "alchemy"},
            {"discipline", "equipment_effect"},
            {"recipe_type", "alchemy"},
            {"difficulty", 5},
            {"alchemy_effect", {{"name", "炎の加護"}, {"power", 4}, {"duration_turns", 3}}},
            {"materials", {{{"item_id", "fire-stone"}, {"item_name", "火の石"}, {"quantity", 1}}}}};
}

inline Json recipes()
{
    return {swordRecipe(), blessingRecipe()};
}

// Both recipes are learned, listed in the reverse of their order in recipes(). Work and alchemy
// have separate technique and stability values, all different, so a mix-up shows.
inline Json character()
{
    return {{"learned_recipe_ids", {"r-flame", "r-sword"}},
            {"work_technique", 14},
            {"work_stability", 9},
            {"alchemy_technique", 6},
            {"alchemy_stability", 4}};
}

// The ore is split on purpose of the sword recipe, two entries with one item id but ids of their
// own. The dagger is the only weapon here, and so the only one the blessing can go on.
inline Json inventory()
{
    using F = GameScreenFixture;
    return {F::sampleItem(QStringLiteral("ore-1"), QStringLiteral("iron-ore"),
                          QStringLiteral("material"),
                          {{"name", "鉄鉱石"}, {"quantity", 3}, {"stackable", true}}),
            F::sampleItem(QStringLiteral("ore-2"), QStringLiteral("iron-ore"),
                          QStringLiteral("material"),
                          {{"name", "鉄鉱石"}, {"quantity", 4}, {"stackable", true}}),
            F::sampleItem(QStringLiteral("wood-1"), QStringLiteral("oak-wood"),
                          QStringLiteral("material"),
                          {{"name", "樫の木材"}, {"quantity", 1}, {"stackable", true}}),
            F::sampleItem(QStringLiteral("stone-1"), QStringLiteral("fire-stone"),
                          QStringLiteral("material"),
                          {{"name", "火の石"}, {"quantity", 2}, {"stackable", true}}),
            F::sampleItem(QStringLiteral("dagger-1"), QStringLiteral("bronze-dagger"),
                          QStringLiteral("equipment"),
                          {{"name", "青銅の短剣"},
                           {"equipment",
                            {{"id", "bronze-dagger"},
                             {"name", "青銅の短剣"},
                             {"category", "weapon"},
                             {"slot", "right_hand"}}}})};
}

// The character, its inventory and the craft state, fed to the fixture's session.
inline void feed(GameScreenFixture &f)
{
    // Character and inventory go first, so they have been fed by the time the recipes arrive.
    f.feedCharacter(character());
    f.feedInventory(inventory());
    f.feed(QStringLiteral("craft.state"), {{"recipes", recipes()}});
}

}  // namespace craft_samples
