#include "app/character_select_page.h"
#include "gallery/gallery.h"
#include "gallery/screens.h"
#include "toolkit/button.h"

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

CharacterModel sampleCharacter(int index)
{
    static const QStringList names{u"ミナ"_s, u"リク"_s, u"アオイ"_s, u"ソラ"_s};
    static const QStringList images{u"female-starter-mage"_s, u"male-starter-warrior"_s,
                                    u"female-starter-artisan"_s, u"male-starter-mage"_s};
    static const QStringList colours{u"#1565C0"_s, u"#2E7D32"_s, u"#AD1457"_s, u"#FFE082"_s};
    CharacterModel character;
    character.id = u"c-"_s + QString::number(index + 1);
    character.name = names.at(index % names.size());
    character.characterImageId = images.at(index % images.size());
    character.iconImageId = character.characterImageId;
    character.iconBackgroundColor = colours.at(index % colours.size());
    character.battleLevel = 12 + 7 * index;
    character.craftLevel = 3 + 5 * index;
    character.gold = 1200 * (index + 1);
    return character;
}

app::CharacterSelectInputs selectInputs(int count, bool inactiveSecond = false)
{
    app::CharacterSelectInputs inputs;
    inputs.currentCharacter = sampleCharacter(0);
    QList<CharacterModel> list;
    for (int i = 0; i < count; ++i) {
        CharacterModel character = sampleCharacter(i);
        if (inactiveSecond && i == 1)
            character.isActive = false;
        list.append(character);
        inputs.locationNames.insert(character.id, i == 2 ? u"北の鉱山"_s : u"港町"_s);
    }
    inputs.characters = list;
    inputs.currentTitleName = u"駆け出しの冒険者"_s;
    inputs.select = [](const CharacterModel &) {};
    inputs.create = [] {};
    inputs.deleteCharacter = [](const CharacterModel &) {};
    inputs.deleteAccount = [] {};
    inputs.logout = [] {};
    return inputs;
}

}  // namespace

void registerCharacterScreens(Gallery &gallery)
{
    for (int count : {1, 2, 3, 4}) {
        gallery.add(
            u"character-select-page"_s, QString::number(count) + u"-characters"_s,
            [count](Fixture &) { return new app::CharacterSelectPage(selectInputs(count)); });
    }
    gallery.add(u"character-select-page"_s, u"inactive"_s,
                [](Fixture &) { return new app::CharacterSelectPage(selectInputs(2, true)); });
    gallery.add(u"character-select-page"_s, u"busy-error"_s, [](Fixture &) {
        app::CharacterSelectInputs inputs = selectInputs(2);
        inputs.busy = true;
        inputs.errorText = u"サーバー応答エラー（500）"_s;
        return new app::CharacterSelectPage(inputs);
    });
    gallery.add(u"character-select-page"_s, u"delete-character-question"_s, [](Fixture &f) {
        auto *page = new app::CharacterSelectPage(selectInputs(2));
        f.whenShown([page] { page->confirmDelete(sampleCharacter(1)); });
        return page;
    });
    gallery.add(u"character-select-page"_s, u"delete-account-question"_s, [](Fixture &f) {
        auto *page = new app::CharacterSelectPage(selectInputs(3));
        f.whenShown([page] { page->confirmDeleteAccount(); });
        return page;
    });
}

}  // namespace gallery
