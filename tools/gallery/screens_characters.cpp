/*
 * Shows the character creation and selection pages in their various states, without a server or a
 * session. Plain input structs carry the data and the callbacks, and the callbacks do nothing
 * except for the name check, which answers as the screen demands. Creation screens build a page
 * and then drive it through its steps inside whenShown, because focus and menus need a visible
 * window. Selection screens mostly differ in the inputs alone. The sample data is computed from an
 * index, so the same index gives the same character wherever it is used.
 */
#include "app/character_create_page.h"
#include "app/character_select_page.h"
#include "app/onboarding_drop_down.h"
#include "gallery/gallery.h"
#include "toolkit/button.h"
#include "toolkit/text_field.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace gallery {

namespace {

// Derives a character from a zero-based index. Index 1 gives id c-2, battle level 12 + 7 = 19,
// craft level 3 + 5 = 8 and 1200 * 2 = 2400 gold. Names, images and colours wrap around after four
// entries, but the id does not, so ids stay unique. The index must not be negative.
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

// The current character is index 0 and so has the same id as the first list entry. With
// inactiveSecond the entry at index 1 is switched off, which has an effect only if count is at
// least 2.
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
        // Places are looked up by character id. Only the third character (c-3) gets a different
        // one, so a list of three or more shows two place names.
        inputs.locationNames.insert(character.id, i == 2 ? u"北の鉱山"_s : u"港町"_s);
    }
    inputs.characters = list;
    inputs.currentTitleName = u"駆け出しの冒険者"_s;
    // The actions are filled with functions that do nothing, so pressing a button in the gallery
    // has something to call but changes no data.
    inputs.select = [](const CharacterModel &) {};
    inputs.create = [] {};
    inputs.deleteCharacter = [](const CharacterModel &) {};
    inputs.deleteAccount = [] {};
    inputs.logout = [] {};
    return inputs;
}

// Offers 15 ability points, two genders and two starting places. Screens refer to the keys by name
// (female, harbor), so those have to remain valid here.
CharacterCreationOptionsModel creationOptions()
{
    CharacterCreationOptionsModel options;
    options.abilityPoints = 15;
    options.genders = {{u"male"_s, u"男性"_s}, {u"female"_s, u"女性"_s}};
    options.startingLocations = {{u"elte"_s, u"エルテの町"_s}, {u"harbor"_s, u"港町"_s}};
    return options;
}

// The name check answers at once with `forbidden`, or never (none).
app::CharacterCreateInputs createInputs(std::optional<bool> forbidden = false,
                                        CharacterCreationOptionsModel options = creationOptions())
{
    return {
        .options = std::move(options),
        .submitting = false,
        .checkName =
            [forbidden](const QString &, QObject *, ApiCallback<bool> done) {
                // Tests whether there is an answer at all, not whether it is true: false still
                // calls done(false), meaning the name is allowed, while an empty optional leaves
                // the check pending.
                if (forbidden)
                    done(*forbidden);
            },
        .submit = [](const app::CharacterCreationData &) {},
        .back = [] {},
        .logout = [] {},
    };
}

// Types `name` and leaves the field, which runs the check.
void enterName(app::CharacterCreatePage *page, const QString &name)
{
    // The field must have the focus before the page takes it, since losing the focus is what
    // starts the check. That is why callers run this from whenShown and not while building the
    // page.
    page->nameField()->lineEdit()->setFocus();
    page->nameField()->setText(name);
    page->setFocus();
}

// The page gets the fixture's ticker and no parent; the caller returns it to the gallery.
app::CharacterCreatePage *createPage(Fixture &f, app::CharacterCreateInputs inputs)
{
    return new app::CharacterCreatePage(std::move(inputs), f.ticker());
}

}  // namespace

void registerCharactersScreens(Gallery &gallery)
{
    gallery.add(u"character-create-page"_s, u"identity"_s,
                [](Fixture &f) { return createPage(f, createInputs()); });
    // The check is given no answer, so the page stays in its waiting state for as long as the
    // screen is open.
    gallery.add(u"character-create-page"_s, u"identity-checking"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs(std::nullopt));
        f.whenShown([page] { enterName(page, u"アリア"_s); });
        return page;
    });
    gallery.add(u"character-create-page"_s, u"identity-forbidden"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs(true));
        f.whenShown([page] { enterName(page, u"アリア＝ロウ"_s); });
        return page;
    });
    // The name ends in a Latin letter. The callback would answer that the name is not forbidden,
    // so a complaint on this screen comes from the page's own rules.
    gallery.add(u"character-create-page"_s, u"identity-invalid"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs());
        f.whenShown([page] { enterName(page, u"アリアa"_s); });
        return page;
    });
    gallery.add(u"character-create-page"_s, u"identity-passed"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs());
        f.whenShown([page] { enterName(page, u"アリア"_s); });
        return page;
    });
    // The name is entered first because enterName moves the focus to the page; the menu is opened
    // as the last step. The drop-down is found by its object name.
    gallery.add(u"character-create-page"_s, u"gender-menu"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs());
        f.whenShown([page] {
            enterName(page, u"アリア"_s);
            page->findChild<app::OnboardingDropDown *>(u"character-create-gender"_s)->openMenu();
        });
        return page;
    });
    gallery.add(u"character-create-page"_s, u"appearance"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs());
        f.whenShown([page] {
            enterName(page, u"アリア"_s);
            // The gender is set on the first step, before moving on, and the picture chosen
            // afterwards is one for that gender.
            page->changeGender(u"female"_s);
            page->goToNextStep();
            page->chooseAppearance(u"female-starter-mage"_s);
            page->chooseIconBackgroundColor(u"#90CAF9"_s);
        });
        return page;
    });
    gallery.add(u"character-create-page"_s, u"appearance-without-pictures"_s, [](Fixture &f) {
        CharacterCreationOptionsModel options = creationOptions();
        // With this single gender on offer no changeGender call is made. The colour list mixes two
        // #RRGGBB values with a plain colour name, so the page gets both spellings.
        options.genders = {{u"other"_s, u"その他"_s}};
        options.iconBackgroundColors = {u"#263238"_s, u"red"_s, u"#AD1457"_s};
        auto *page = createPage(f, createInputs(false, options));
        f.whenShown([page] {
            enterName(page, u"アリア"_s);
            page->goToNextStep();
        });
        return page;
    });
    // Two steps forward lead from identity past appearance to the abilities. Four presses on
    // strength and three on intelligence ask for 7 of the 15 points, so the page is shown with
    // points left over.
    gallery.add(u"character-create-page"_s, u"abilities"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs());
        f.whenShown([page] {
            enterName(page, u"アリア"_s);
            page->goToNextStep();
            page->goToNextStep();
            for (int i = 0; i < 4; ++i)
                page->changeStat(u"strength"_s, +1);
            for (int i = 0; i < 3; ++i)
                page->changeStat(u"intelligence"_s, +1);
        });
        return page;
    });
    gallery.add(u"character-create-page"_s, u"abilities-complete"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs());
        f.whenShown([page] {
            enterName(page, u"アリア"_s);
            page->goToNextStep();
            page->goToNextStep();
            // Goes through the page's own list of stats, so a stat added there is raised here too,
            // without naming it.
            for (const auto &[key, label] : app::characterCreationStats()) {
                for (int i = 0; i < 4; ++i)
                    page->changeStat(key, +1);
            }
            page->chooseStartLocation(u"harbor"_s);
        });
        return page;
    });
    // The starting places are removed before the page is built, and no stat is raised, so the last
    // step appears untouched and without a place to choose.
    gallery.add(u"character-create-page"_s, u"abilities-without-start"_s, [](Fixture &f) {
        CharacterCreationOptionsModel options = creationOptions();
        options.startingLocations.clear();
        auto *page = createPage(f, createInputs(false, options));
        f.whenShown([page] {
            enterName(page, u"アリア"_s);
            page->goToNextStep();
            page->goToNextStep();
        });
        return page;
    });
    gallery.add(u"character-create-page"_s, u"submitting"_s, [](Fixture &f) {
        auto *page = createPage(f, createInputs());
        f.whenShown([page] {
            enterName(page, u"アリア"_s);
            page->goToNextStep();
            page->goToNextStep();
            for (const auto &[key, label] : app::characterCreationStats()) {
                for (int i = 0; i < 4; ++i)
                    page->changeStat(key, +1);
            }
            // Works on a copy of the page's present inputs, so options and callbacks stay as they
            // are and only the flag changes. It is set last, when all steps have been filled in.
            app::CharacterCreateInputs inputs = page->inputs();
            inputs.submitting = true;
            page->setInputs(inputs);
        });
        return page;
    });

    // One screen for each list length. The count is captured by value, so each function keeps its
    // own number after the loop has moved on.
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
        // Index 1 rebuilds the same data as the second entry of the list (c-2), so the question is
        // about a character that is on the page. It is asked only once the page is shown.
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
