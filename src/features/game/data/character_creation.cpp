/*
 * Reads the choices offered for a new character and the answer to its creation, and supplies
 * built-in starter appearances. The options and the result are assembled from the smaller records'
 * own fromJson functions. The starter images and icons both come from one constant table; each
 * list is built on its first request and handed out by reference from then on.
 */
#include "features/game/data/character_creation.h"

using namespace Qt::StringLiterals;

CharacterGenderOptionModel CharacterGenderOptionModel::fromJson(const Json &object)
{
    CharacterGenderOptionModel o;
    o.id = reader::requiredText(object, "id");
    o.name = reader::requiredText(object, "name");
    return o;
}

CharacterImageOptionModel CharacterImageOptionModel::fromJson(const Json &object)
{
    CharacterImageOptionModel o;
    o.id = reader::requiredText(object, "id");
    o.name = reader::requiredText(object, "name");
    o.gender = reader::requiredText(object, "gender");
    o.role = reader::requiredText(object, "role");
    // The fallback repeats the member default in the header, so the two must change together; the
    // icon reader below does the same.
    o.ageGroup = reader::text(object, "age_group", u"adult"_s);
    return o;
}

CharacterIconOptionModel CharacterIconOptionModel::fromJson(const Json &object)
{
    CharacterIconOptionModel o;
    o.id = reader::requiredText(object, "id");
    o.name = reader::requiredText(object, "name");
    o.gender = reader::requiredText(object, "gender");
    o.ageGroup = reader::text(object, "age_group", u"adult"_s);
    return o;
}

StartingLocationOptionModel StartingLocationOptionModel::fromJson(const Json &object)
{
    StartingLocationOptionModel o;
    o.id = reader::requiredText(object, "id");
    o.name = reader::requiredText(object, "name");
    // Read for its check only; the record has no field for it.
    reader::optionalText(object, "start_sub_location_id");
    return o;
}

CharacterCreationOptionsModel CharacterCreationOptionsModel::fromJson(const Json &object)
{
    CharacterCreationOptionsModel o;
    // Restates the struct's default of 15, so an answer without the key and a default-made record
    // agree.
    o.abilityPoints = reader::integer(object, "ability_points", 15);
    o.genders = reader::list<CharacterGenderOptionModel>(object, "genders");
    o.characterImages = reader::list<CharacterImageOptionModel>(object, "character_images");
    o.iconImages = reader::list<CharacterIconOptionModel>(object, "icon_images");
    o.iconBackgroundColors = reader::textList(object, "icon_background_colors");
    o.startingLocations = reader::list<StartingLocationOptionModel>(object, "starting_locations");
    return o;
}

CharacterCreationResultModel CharacterCreationResultModel::fromJson(const Json &object)
{
    CharacterCreationResultModel r;
    // The new character must be present, while the account's list further down may be missing.
    r.character = reader::requiredNested<CharacterModel>(object, "character");
    // Both start locations are checked and dropped; an answer without "start_location_id" fails
    // although nothing here keeps it.
    reader::requiredText(object, "start_location_id");
    reader::optionalText(object, "start_sub_location_id");
    r.characters = reader::list<CharacterModel>(object, "characters");
    return r;
}

namespace {

// Holds plain pointers to UTF-16 literals, which live as long as the program, so the table can be
// constexpr and no QString is built at start-up.
struct StarterRow
{
    const char16_t *id;
    const char16_t *name;
    const char16_t *gender;
    const char16_t *role;
};

// Row order is the order of both lists. A row added here appears as an image and as an icon, so
// its id has to serve for both.
constexpr StarterRow kStarterRows[] = {
    {u"male-starter-warrior", u"若手男性・質素な戦士", u"male", u"戦士"},
    {u"male-starter-mage", u"若手男性・質素な魔法使い", u"male", u"魔法使い"},
    {u"male-starter-artisan", u"若手男性・質素な職人", u"male", u"職人"},
    {u"female-starter-warrior", u"若手女性・質素な戦士", u"female", u"戦士"},
    {u"female-starter-mage", u"若手女性・質素な魔法使い", u"female", u"魔法使い"},
    {u"female-starter-artisan", u"若手女性・質素な職人", u"female", u"職人"},
};

// Shared by all rows, and different from the "adult" that the readers assume when the server gives
// no age group.
constexpr auto kStarterAgeGroup = u"young";

}  // namespace

const QList<CharacterImageOptionModel> &starterCharacterImageOptions()
{
    // The lambda runs once, on the first call, and C++ guards that initialisation against
    // concurrent callers. The list is const afterwards, so the returned reference can be kept
    // while the program runs.
    static const QList<CharacterImageOptionModel> options = [] {
        QList<CharacterImageOptionModel> list;
        for (const StarterRow &row : kStarterRows) {
            // Five texts filled by position: they must follow the member order id, name, gender,
            // role, age group, since a swap would still compile.
            list.append({QString::fromUtf16(row.id), QString::fromUtf16(row.name),
                         QString::fromUtf16(row.gender), QString::fromUtf16(row.role),
                         QString::fromUtf16(kStarterAgeGroup)});
        }
        return list;
    }();
    return options;
}

const QList<CharacterIconOptionModel> &starterCharacterIconOptions()
{
    static const QList<CharacterIconOptionModel> options = [] {
        QList<CharacterIconOptionModel> list;
        for (const StarterRow &row : kStarterRows) {
            // Icons have no role, so the age group comes fourth here and the row's role is left
            // out.
            list.append({QString::fromUtf16(row.id), QString::fromUtf16(row.name),
                         QString::fromUtf16(row.gender), QString::fromUtf16(kStarterAgeGroup)});
        }
        return list;
    }();
    return options;
}
