// The character group's rules as tables: the experience a level needs (with the clamp of the
// 64-bit range), the appearance working copy and the selectable appearances, the title choice,
// the fame per region, the learned details, the skills' use states and targets, and the values
// of the scene's status panel.

#include "features/home/character/character_rules.h"

#include <QTest>

#include <limits>

using namespace home::character;
using namespace Qt::StringLiterals;

namespace {

// The baseline character: p-1 at half CP. Tests overwrite just the fields their rule reads; gender
// is a parameter because it filters the selectable appearances.
CharacterModel characterWith(const QString &gender = u"male"_s)
{
    CharacterModel character;
    character.playerId = u"p-1"_s;
    character.name = u"ミナ"_s;
    character.gender = gender;
    character.cp = 50;
    character.maxCp = 100;
    return character;
}

// Works for any range whose elements have an id, and is used for images, icons and battle effects
// alike. Comparing ids in a list checks order and count together.
QStringList idsOf(const auto &options)
{
    QStringList ids;
    for (const auto &option : options) {
        ids << option.id;
    }
    return ids;
}

// Members carry playerId instead of id, so idsOf does not fit them.
QStringList playerIdsOf(const QList<MemberModel> &members)
{
    QStringList ids;
    for (const MemberModel &member : members) {
        ids << member.playerId;
    }
    return ids;
}

// An owned piece of clothing. The instance id is derived from the name, so items in one inventory
// need different names to stay distinct. The quantity matters: 0 stands for an item no longer
// owned.
InventoryItemModel fashion(const QString &name, qint64 quantity,
                           QList<FashionAppearanceModel> appearances)
{
    InventoryItemModel item;
    item.instanceId = u"f-"_s + name;
    item.kind = u"fashion"_s;
    item.name = name;
    item.quantity = quantity;
    item.fashion = FashionModel{.appearances = std::move(appearances), .role = u"騎士"_s};
    return item;
}

// The default CP of 10/20 differs from the character's values in these tests, so an expected
// number shows which source it came from.
MemberModel member(const QString &id, const QString &name, qint64 cp = 10, qint64 maxCp = 20)
{
    MemberModel m;
    m.playerId = id;
    m.displayName = name;
    m.currentCp = cp;
    m.maxCp = maxCp;
    return m;
}

// The selected id is stored as given, even if it is not among the titles; the selector tests rely
// on such a mismatch.
QuestStateModel questState(const QString &selected, QList<TitleDefinitionModel> titles)
{
    QuestStateModel state;
    state.selectedTitleId = selected;
    state.titles = std::move(titles);
    return state;
}

LocationModel locationIn(const QString &id, const QString &regionId, const QString &regionName)
{
    LocationModel location;
    location.id = id;
    location.regionId = regionId;
    location.regionName = regionName;
    return location;
}

// Uses the name as the item id too, since the expected texts contain names and quantities only.
CraftMaterialModel material(const QString &name, qint64 quantity)
{
    CraftMaterialModel m;
    m.itemId = name;
    m.itemName = name;
    m.quantity = quantity;
    return m;
}

}  // namespace

// Several slots have the name of the rule they test. Inside the class that name finds the slot
// first, so the rule has to be called with its full home::character:: qualification; without it
// the call would not reach the rule.
class TestCharacterRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The expected values are 10 x 1.5^(level - 1), rounded down. Level 3 gives 22.5 and so 22,
    // level 5 gives 50.625 and so 50, level 8 gives about 170.86 and so 170. Levels below 1 count
    // as 1 and give 10.
    void experienceForNextLevel_data()
    {
        QTest::addColumn<qint64>("level");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("negative") << qint64(-5) << qint64(10);
        QTest::newRow("zero") << qint64(0) << qint64(10);
        QTest::newRow("one") << qint64(1) << qint64(10);
        QTest::newRow("two") << qint64(2) << qint64(15);
        QTest::newRow("three") << qint64(3) << qint64(22);
        QTest::newRow("five") << qint64(5) << qint64(50);
        QTest::newRow("eight") << qint64(8) << qint64(170);
        // 10 x 1.5^103 is above the 64-bit range: clamped, not undefined.
        QTest::newRow("first beyond the range")
            << qint64(104) << std::numeric_limits<qint64>::max();
        // Far above the limit the result stays at the maximum; it must not wrap round to a small
        // or negative number.
        QTest::newRow("far beyond") << qint64(5000) << std::numeric_limits<qint64>::max();
        // The level itself can be the largest 64-bit value, so the rule may neither overflow on
        // the level nor need a step per level.
        QTest::newRow("largest level")
            << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::max();
    }
    void experienceForNextLevel()
    {
        QFETCH(qint64, level);
        QFETCH(qint64, expected);
        QCOMPARE(home::character::experienceForNextLevel(level), expected);
    }

    void experienceJustBelowTheRangeIsExact()
    {
        // Level 103 is the last one that fits: 10 x 1.5^102 is about 9.147e18, and the largest
        // 64-bit value is about 9.223e18. The two bounds show that the value is neither clamped
        // early nor far off.
        const qint64 value = home::character::experienceForNextLevel(103);
        QVERIFY(value > 9'000'000'000'000'000'000LL);
        QVERIFY(value < std::numeric_limits<qint64>::max());
    }

    void artisanColumnFallsBackBelowOne()
    {
        CharacterModel character = characterWith();
        // The two pairs are set so that one falls back and the other does not: work technique 0 is
        // below 1 and gives way to the artisan value 14, work stability 5 is used although the
        // artisan value is 9.
        character.artisanTechnique = 14;
        character.artisanStability = 9;
        character.workTechnique = 0;
        character.workStability = 5;
        character.craftLevel = 2;
        character.craftExperience = 3;
        const QList<DetailLine> lines = artisanStatusLines(character);
        // The denominator is the experience needed at craft level 2, which is 15. The lines are
        // read by position, so their order is part of the rule.
        QCOMPARE(lines.at(1), (DetailLine{u"職人経験値"_s, u"3/15"_s}));
        QCOMPARE(lines.at(2), (DetailLine{u"工作技術力"_s, u"14"_s}));
        QCOMPARE(lines.at(3), (DetailLine{u"工作安定性"_s, u"5"_s}));
    }

    // The image is expected back unchanged in each row, so there are expected columns for the icon
    // and the colour alone.
    void initialAppearance_data()
    {
        QTest::addColumn<QString>("image");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("expectedIcon");
        QTest::addColumn<QString>("expectedColor");
        QTest::newRow("palette colour kept")
            << u"male-starter-mage"_s << u"male-starter-mage"_s << u"#1565C0"_s
            << u"male-starter-mage"_s << u"#1565C0"_s;
        // Palette colours are compared as text, including case: #1565c0 is the same colour as
        // #1565C0 but is not recognised, and the draft falls back to #263238.
        QTest::newRow("lower-case digits are not the palette's")
            << u"male-starter-mage"_s << u"male-starter-mage"_s << u"#1565c0"_s
            << u"male-starter-mage"_s << u"#263238"_s;
        QTest::newRow("colour outside the palette")
            << u"male-starter-mage"_s << u"male-starter-mage"_s << u"#123456"_s
            << u"male-starter-mage"_s << u"#263238"_s;
        // An empty icon id is filled from the image id, here male-prime-knight becoming
        // male-prime. The colour is in the palette and stays.
        QTest::newRow("empty icon derived from the image")
            << u"male-prime-knight"_s << QString() << u"#FFE082"_s << u"male-prime"_s
            << u"#FFE082"_s;
    }
    void initialAppearance()
    {
        QFETCH(QString, image);
        QFETCH(QString, icon);
        QFETCH(QString, color);
        QFETCH(QString, expectedIcon);
        QFETCH(QString, expectedColor);
        CharacterModel character = characterWith();
        character.characterImageId = image;
        character.iconImageId = icon;
        character.iconBackgroundColor = color;
        const AppearanceDraft draft = home::character::initialAppearance(character);
        QCOMPARE(draft.characterImageId, image);
        QCOMPARE(draft.iconImageId, expectedIcon);
        QCOMPARE(draft.iconBackgroundColor, expectedColor);
        // A choice in either carousel moves both.
        const AppearanceDraft chosen = withAppearanceSet(draft, u"x"_s);
        // The id "x" belongs to no known appearance: the rule copies the id into both fields
        // without checking it and leaves the colour alone.
        QCOMPARE(chosen.characterImageId, u"x"_s);
        QCOMPARE(chosen.iconImageId, u"x"_s);
        QCOMPARE(chosen.iconBackgroundColor, expectedColor);
    }

    void paletteSplitsDarkAndLight()
    {
        // Pins the size of the palette, so adding or removing a colour has to be reflected here.
        QCOMPARE(iconBackgroundPalette().size(), qsizetype(14));
        QVERIFY(!isLightPaletteColor(u"#8D6E63"_s));
        QVERIFY(isLightPaletteColor(u"#B0BEC5"_s));
        QVERIFY(isLightPaletteColor(u"#FFE082"_s));
        // The lookup is case-sensitive here too. A colour that is not found counts as not light,
        // so false does not prove that a colour is one of the dark ones.
        QVERIFY(!isLightPaletteColor(u"#ffe082"_s));
    }

    void availableAppearancesFollowGenderAndOwnership()
    {
        const CharacterModel female = characterWith(u"female"_s);
        // No options: the three female starter rows only.
        QCOMPARE(idsOf(availableCharacterImages(female, std::nullopt, {})),
                 (QStringList{u"female-starter-warrior"_s, u"female-starter-mage"_s,
                              u"female-starter-artisan"_s}));
        // The icons fall back to three starter rows by the same rule as the images.
        QCOMPARE(idsOf(availableCharacterIcons(female, std::nullopt, {})).size(), qsizetype(3));

        // Three cases in one inventory: a dress with an appearance for each gender, of which the
        // female one counts; an item with quantity 0, which adds nothing; and an item whose image
        // id repeats a starter's.
        const QList<InventoryItemModel> inventory{
            fashion(u"ドレス"_s, 1,
                    {{u"female-dress"_s, u"female-dress-icon"_s, u"female"_s},
                     {u"male-dress"_s, u"male-dress-icon"_s, u"male"_s}}),
            fashion(u"手放した服"_s, 0, {{u"female-gone"_s, u"female-gone"_s, u"female"_s}}),
            fashion(u"重複"_s, 2, {{u"female-starter-mage"_s, u"x"_s, u"female"_s}}),
        };
        const QList<CharacterImageOptionModel> images =
            availableCharacterImages(female, std::nullopt, inventory);
        // Starters come first and owned fashion after them. female-starter-mage appears once,
        // although the third item offers it again.
        QCOMPARE(idsOf(images), (QStringList{u"female-starter-warrior"_s, u"female-starter-mage"_s,
                                             u"female-starter-artisan"_s, u"female-dress"_s}));
        // The option takes its name from the item and its role from the item's fashion data.
        QCOMPARE(images.last().name, u"ドレス"_s);
        QCOMPARE(images.last().role, u"騎士"_s);
        // Duplicates are judged separately for images and icons. The third item's image is a
        // repeat and is dropped, but its icon id "x" is new and is added.
        QCOMPARE(idsOf(availableCharacterIcons(female, std::nullopt, inventory)).last(), u"x"_s);

        // Options with images replace the starter rows; an empty list of icons does not.
        CharacterCreationOptionsModel options;
        // One option for each gender, so the result shows both that the starter rows are gone and
        // that the male option is filtered out.
        options.characterImages = {{u"female-prime-a"_s, u"A"_s, u"female"_s, u"r"_s, u"prime"_s},
                                   {u"male-prime-b"_s, u"B"_s, u"male"_s, u"r"_s, u"prime"_s}};
        QCOMPARE(idsOf(availableCharacterImages(female, options, {})),
                 QStringList{u"female-prime-a"_s});
        // These options hold no icons, so the icon list keeps its three starters while the image
        // list is replaced.
        QCOMPARE(idsOf(availableCharacterIcons(female, options, {})).size(), qsizetype(3));
    }

    void titleSelector_data()
    {
        QTest::addColumn<std::optional<QuestStateModel>>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("choices");
        // Two owned titles make three choices, because the "no title" entry is added in front.
        const QList<TitleDefinitionModel> owned{{u"t-1"_s, u"旅人"_s}, {u"t-2"_s, u"勇者"_s}};
        QTest::newRow("no quest state")
            << std::optional<QuestStateModel>() << QString() << false << 1;
        // An existing quest state without titles behaves like no state at all: one choice, and the
        // selector disabled.
        QTest::newRow("no owned titles")
            << std::optional<QuestStateModel>(questState(QString(), {})) << QString() << false << 1;
        QTest::newRow("owned title selected")
            << std::optional<QuestStateModel>(questState(u"t-2"_s, owned)) << u"t-2"_s << true << 3;
        // The id t-9 matches no owned title, so the shown value falls back to empty. The selector
        // stays enabled, because there are still titles to choose from.
        QTest::newRow("selected title not owned")
            << std::optional<QuestStateModel>(questState(u"t-9"_s, owned)) << QString() << true
            << 3;
    }
    void titleSelector()
    {
        QFETCH(std::optional<QuestStateModel>, state);
        QFETCH(QString, shown);
        QFETCH(bool, enabled);
        QFETCH(int, choices);
        const TitleSelectorState selector = titleSelectorState(state);
        QCOMPARE(selector.shownValue, shown);
        QCOMPARE(selector.enabled, enabled);
        QCOMPARE(int(selector.choices.size()), choices);
        // The "no title" choice has an empty value and comes first in each case, so an empty shown
        // value still matches an entry of the list.
        QCOMPARE(selector.choices.first(), (TitleChoice{QString(), u"称号なし"_s}));
    }

    void fameRows_data()
    {
        QTest::addColumn<QList<LocationModel>>("locations");
        QTest::addColumn<std::optional<QuestStateModel>>("state");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("nothing") << QList<LocationModel>() << std::optional<QuestStateModel>()
                                 << QStringList();
        // Regions known from locations start with fame 0. a-region has no name and shows its id
        // instead, and the location without a region id adds no row.
        QTest::newRow("regions of the locations only, ordered by id")
            << QList<LocationModel>{locationIn(u"a"_s, u"z-region"_s, u"ゼータ"_s),
                                    locationIn(u"b"_s, u"a-region"_s, QString()),
                                    locationIn(u"c"_s, QString(), u"無"_s)}
            << std::optional<QuestStateModel>()
            << QStringList{u"a-region:a-region:0"_s, u"z-region:ゼータ:0"_s};

        QuestStateModel state;
        state.currentRegionId = u"m-region"_s;
        state.currentFame = 40;
        // Covers three rules at once. The entry 7 for m-region replaces the current fame 40, the
        // later x-region entry 6 replaces 5, and the entry with an empty region id is dropped.
        // x-region belongs to no location, so its id serves as its name.
        state.fame = {{u"x-region"_s, 5}, {u"m-region"_s, 7}, {QString(), 99}, {u"x-region"_s, 6}};
        QTest::newRow("regional entries replace the current fame")
            << QList<LocationModel>{locationIn(u"a"_s, u"m-region"_s, u"ミドル"_s)}
            << std::optional<QuestStateModel>(state)
            << QStringList{u"m-region:ミドル:7"_s, u"x-region:x-region:6"_s};

        // With no entry in the fame list, the current fame 40 is used for the current region.
        QuestStateModel current;
        current.currentRegionId = u"m-region"_s;
        current.currentFame = 40;
        QTest::newRow("current region without an entry")
            << QList<LocationModel>() << std::optional<QuestStateModel>(current)
            << QStringList{u"m-region:m-region:40"_s};
    }
    void fameRows()
    {
        QFETCH(QList<LocationModel>, locations);
        QFETCH(std::optional<QuestStateModel>, state);
        QFETCH(QStringList, expected);
        QStringList rows;
        for (const FameRow &row : home::character::fameRows(locations, state)) {
            // Joins id, name and fame into one string, so a single list comparison covers the
            // content and the order of the rows.
            rows << row.regionId + u':' + row.name + u':' + QString::number(row.fame);
        }
        QCOMPARE(rows, expected);
    }

    void learnedAbilityTexts()
    {
        AbilityModel spell;
        spell.id = u"mystery"_s;
        spell.name = u"謎の呪文"_s;
        spell.kind = u"magic"_s;
        // A school the rules have no text for. The subtitle then says just "魔法", and the details
        // leave out the school line instead of showing the raw value.
        spell.magicSchool = u"forbidden"_s;
        spell.magicRank = u"ra"_s;
        spell.element = u"water"_s;
        spell.cpCost = 0;
        QCOMPARE(learnedAbilitySubtitle(spell), u"魔法 · 属性 水"_s);
        const QList<DetailLine> details = learnedAbilityDetails(spell);
        QCOMPARE(details.first(), (DetailLine{u"種別"_s, u"魔法"_s}));
        QVERIFY(std::none_of(details.begin(), details.end(),
                             [](const DetailLine &line) { return line.label == u"魔法体系"; }));
        // The stored rank "ra" is turned into its display text, as is the element in the subtitle.
        QVERIFY(details.contains(DetailLine{u"ランク"_s, u"ラ"_s}));
        // The detail shows the cost as stored; the skills dialog counts it as at least 1.
        QVERIFY(details.contains(DetailLine{u"CP消費"_s, u"0"_s}));
        QCOMPARE(details.last().label, u"使用条件"_s);

        // No kind and no element are set. The type text then comes from the skill type, the
        // element reads "無", and a description that is not empty is appended as the last part.
        AbilityModel passive;
        passive.name = u"二刀流"_s;
        passive.skillType = u"passive"_s;
        passive.description = u"両手に武器"_s;
        QCOMPARE(learnedAbilitySubtitle(passive), u"パッシブスキル · 属性 無 · 両手に武器"_s);
    }

    void recipeDetails_data()
    {
        QTest::addColumn<CraftRecipeModel>("recipe");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("materials");

        CraftRecipeModel alchemy;
        alchemy.name = u"炎の付与"_s;
        alchemy.category = u"alchemy"_s;
        alchemy.discipline = u"equipment_effect"_s;
        // The recipe names no result item, so the product line shows the name of the effect. The
        // materials stand one to a line without a heading.
        alchemy.alchemyEffect = CraftAlchemyEffectModel{u"炎の加護"_s, 3, 2};
        alchemy.materials = {material(u"火の粉"_s, 2), material(u"油"_s, 1)};
        QTest::newRow("alchemy effect without options")
            << alchemy << u"炎の加護"_s << u"火の粉 ×2\n油 ×1"_s;

        // With no options listed, one is formed from the result item: its name is the heading, and
        // the materials follow on a single line, as in "鉄 ×3、木材 ×1".
        CraftRecipeModel ordinary;
        ordinary.name = u"鉄の剣のレシピ"_s;
        ordinary.resultItemId = u"iron-sword"_s;
        ordinary.resultItemName = u"鉄の剣"_s;
        ordinary.resultQuantity = 1;
        ordinary.materials = {material(u"鉄"_s, 3), material(u"木材"_s, 1)};
        QTest::newRow("one option from the result")
            << ordinary << u"鉄の剣 ×1"_s << u"鉄の剣\n鉄 ×3、木材 ×1"_s;
    }
    void recipeDetails()
    {
        QFETCH(CraftRecipeModel, recipe);
        QFETCH(QString, product);
        QFETCH(QString, materials);
        const QList<DetailLine> lines = learnedRecipeDetails(recipe);
        const auto value = [&lines](const QString &label) {
            for (const DetailLine &line : lines) {
                if (line.label == label) {
                    return line.value;
                }
            }
            return u"<none>"_s;
        };
        QCOMPARE(value(u"完成品"_s), product);
        QCOMPARE(value(u"必要素材"_s), materials);
        QCOMPARE(lines.last().label, u"使用条件"_s);
        // Compares two truth values: the effect line must be missing exactly when the recipe has
        // no alchemy effect, which checks both directions with one line.
        QCOMPARE(value(u"付与効果"_s) == u"<none>", !recipe.alchemyEffect.has_value());
    }

    void knownRecipeTakesTheLaterOfTwo()
    {
        CraftRecipeModel first;
        first.id = u"r"_s;
        first.name = u"古い"_s;
        // A copy with the same id and another name, so the returned name tells which of the two
        // was taken.
        CraftRecipeModel second = first;
        second.name = u"新しい"_s;
        QCOMPARE(knownRecipe({first, second}, u"r"_s)->name, u"新しい"_s);
        QVERIFY(!knownRecipe({first}, u"other"_s));
    }

    void skillUseState_data()
    {
        QTest::addColumn<NonCombatAbilityUseStatus>("status");
        QTest::addColumn<bool>("others");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("reason");
        using S = NonCombatAbilityUseStatus;
        // "others" says whether somebody else is at the location. It lifts just the two refusals
        // about the player's own condition, full CP and no poison, since another target may still
        // need the spell.
        QTest::newRow("available alone") << S::available << false << true << QString();
        QTest::newRow("full alone") << S::cpFull << false << false << u"CPが満タンです"_s;
        QTest::newRow("full with others") << S::cpFull << true << true << QString();
        QTest::newRow("no poison alone")
            << S::poisonAbsent << false << false << u"解毒する毒がありません"_s;
        QTest::newRow("no poison with others") << S::poisonAbsent << true << true << QString();
        // Too little CP stays a refusal even with others present, because the caster pays whoever
        // the target is.
        QTest::newRow("too little CP with others")
            << S::cpInsufficient << true << false << u"CPが不足しています"_s;
        // Disabled without a reason text, so the reason can be missing on a disabled state too.
        QTest::newRow("unavailable") << S::unavailable << true << false << QString();
    }
    void skillUseState()
    {
        QFETCH(NonCombatAbilityUseStatus, status);
        QFETCH(bool, others);
        QFETCH(bool, enabled);
        QFETCH(QString, reason);
        const SkillUseState state = home::character::skillUseState(status, others);
        QCOMPARE(state.enabled, enabled);
        // A missing reason compares as an empty string, so the table does not distinguish "no
        // reason" from an empty one.
        QCOMPARE(state.reason.value_or(QString()), reason);
    }

    void abilityCardSubtitle()
    {
        AbilityModel heal;
        heal.kind = u"magic"_s;
        heal.magicSchool = u"recovery"_s;
        heal.effectType = u"cp_recovery"_s;
        heal.forcePower = 1.5;
        heal.description = u"CPを回復する"_s;
        // The cost shown is the one passed in, not the ability's own field, which is not set here.
        QCOMPARE(home::character::abilityCardSubtitle(heal, 1),
                 u"回復魔法 · 理力倍率 1.5 · CP消費 1 · CPを回復する"_s);
        // The copy still has a force power of 1.5, yet its subtitle shows no multiplier. The
        // cleared description leaves no trailing separator behind.
        AbilityModel cure = heal;
        cure.effectType = u"cure_poison"_s;
        cure.effectPower = 0;
        cure.description.clear();
        QCOMPARE(home::character::abilityCardSubtitle(cure, 4), u"回復魔法 · CP消費 4"_s);
        QVERIFY(isNonCombatAbility(heal));
        // Differs from the heal in its school alone, so the recovery effect is not enough to make
        // a spell usable outside combat.
        AbilityModel attack = heal;
        attack.magicSchool = u"attack"_s;
        QVERIFY(!isNonCombatAbility(attack));
    }

    void targetEntries()
    {
        // CP 33/90 occurs in no member, so it identifies the character as the source of the own
        // entry's values.
        CharacterModel character = characterWith();
        character.playerId = u"p-5"_s;
        character.cp = 33;
        character.maxCp = 90;
        // The own entry is appended when the location does not list it, named after the
        // character; a repeated member replaces the earlier one; all sorted by id.
        QList<MemberModel> entries = nonCombatTargetEntries(
            character, {member(u"p-9"_s, u"ユウ"_s), member(u"p-1"_s, u"古い"_s),
                        member(u"p-1"_s, u"アキ"_s)});
        // Three members and the own entry give three rows, because the two p-1 entries collapse
        // into one. The list went in as p-9, p-1, p-1.
        QCOMPARE(playerIdsOf(entries), QStringList() << u"p-1"_s << u"p-5"_s << u"p-9"_s);
        QCOMPARE(entries.at(0).displayName, u"アキ"_s);
        QCOMPARE(entries.at(1).displayName, u"ミナ"_s);
        QCOMPARE(entries.at(1).currentCp, qint64(33));

        // Listed: its name, the character's CP.
        entries = nonCombatTargetEntries(character, {member(u"p-5"_s, u"ミナ改"_s, 1, 2)});
        QCOMPARE(entries.size(), qsizetype(1));
        QCOMPARE(entries.at(0).displayName, u"ミナ改"_s);
        // The location reported 1/2 for the player; the character's 33/90 takes precedence, and
        // the list does not grow by a second own entry.
        QCOMPARE(entries.at(0).currentCp, qint64(33));
        QCOMPARE(entries.at(0).maxCp, qint64(90));

        // Without a character: "preview", named "自分".
        entries = nonCombatTargetEntries(std::nullopt, {});
        // Even with neither a character nor members, the list is not empty, so it can be shown
        // without a special case.
        QCOMPARE(entries.at(0).playerId, u"preview"_s);
        QCOMPARE(entries.at(0).displayName, u"自分"_s);
    }

    // The inputs are the character's CP, maximum and poison, whether the scene is a battle, and
    // the own participant; the other columns are the expected panel values.
    void statusPanel_data()
    {
        QTest::addColumn<qint64>("cp");
        QTest::addColumn<qint64>("maxCp");
        QTest::addColumn<qint64>("poison");
        QTest::addColumn<bool>("battleScene");
        QTest::addColumn<std::optional<BattleParticipantModel>>("participant");
        QTest::addColumn<qint64>("shownCp");
        QTest::addColumn<qint64>("shownMax");
        QTest::addColumn<qreal>("fraction");
        QTest::addColumn<QStringList>("effects");

        const std::optional<BattleParticipantModel> none;
        QTest::newRow("outside battle") << qint64(50) << qint64(100) << qint64(0) << false << none
                                        << qint64(50) << qint64(100) << 0.5 << QStringList();
        // Counting a maximum of 0 as 1 avoids dividing by zero: 0/1 gives the fraction 0.0.
        QTest::newRow("max CP 0 counts as 1")
            << qint64(0) << qint64(0) << qint64(0) << false << none << qint64(0) << qint64(1) << 0.0
            << QStringList();
        // Poison damage above 0 yields one effect outside battle, even at CP 1.
        QTest::newRow("poisoned") << qint64(1) << qint64(100) << qint64(3) << false << none
                                  << qint64(1) << qint64(100) << 0.01
                                  << QStringList{u"damage_over_time"_s};
        // At CP 0 the poison no longer yields an effect, although the damage value is still 3.
        QTest::newRow("poisoned at CP 0") << qint64(0) << qint64(100) << qint64(3) << false << none
                                          << qint64(0) << qint64(100) << 0.0 << QStringList();

        BattleParticipantModel me;
        me.playerId = u"p-1"_s;
        me.currentCp = 30;
        // A participant's maximum of 0 is shown as 0, unlike the character's, which is raised to
        // 1. The fraction is still limited to 1.0, so the meter cannot overrun.
        me.maxCp = 0;
        me.effects = {BattleEffectModel{u"paralysis"_s, QString(), u"none"_s, 2, 0}};
        // The character's poison of 3 is left out: in battle the effects are those of the
        // participant, here the paralysis alone.
        QTest::newRow("battle participant with max 0")
            << qint64(50) << qint64(100) << qint64(3) << true
            << std::optional<BattleParticipantModel>(me) << qint64(30) << qint64(0) << 1.0
            << QStringList{u"paralysis"_s};
        // CP falls back to the character's 50/100, but the poison does not come back as an effect,
        // because the scene is still a battle.
        QTest::newRow("battle without own participant")
            << qint64(50) << qint64(100) << qint64(3) << true << none << qint64(50) << qint64(100)
            << 0.5 << QStringList();
    }
    void statusPanel()
    {
        QFETCH(qint64, cp);
        QFETCH(qint64, maxCp);
        QFETCH(qint64, poison);
        QFETCH(bool, battleScene);
        QFETCH(std::optional<BattleParticipantModel>, participant);
        QFETCH(qint64, shownCp);
        QFETCH(qint64, shownMax);
        QFETCH(qreal, fraction);
        QFETCH(QStringList, effects);
        CharacterModel character = characterWith();
        character.cp = cp;
        character.maxCp = maxCp;
        character.poisonDamage = poison;
        const StatusPanelValues values =
            statusPanelValues(character, std::nullopt, battleScene, participant);
        QCOMPARE(values.shownCp, shownCp);
        QCOMPARE(values.shownMaxCp, shownMax);
        // QCOMPARE allows a small relative tolerance for floating-point values. With an expected
        // 0.0 that leaves no room, so those rows need an exact zero.
        QCOMPARE(values.fraction, fraction);
        QCOMPARE(idsOf(values.effects), effects);
        // The second argument is nullopt in each row, and the title must then be empty.
        QCOMPARE(values.title, QString());
    }
};

// Starts a QCoreApplication without GUI support, so the rules tested here must not come to depend
// on widgets, fonts or pixmaps.
QTEST_GUILESS_MAIN(TestCharacterRules)
#include "tst_character_rules.moc"
