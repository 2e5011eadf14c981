/*
 * Turns the codes in game records into the labels, icon paths and ranks that dialogs show, and
 * brings inventories into one order. Item kinds go through a shared table, while equipment is
 * judged by its normalised category, with artisan slots tested first where an icon or rank is
 * chosen. Sorting takes a CatalogKey from each item and compares ranks from the kind down to the
 * item id. inventoryItemsForDisplay() only adds the worn pieces to a list; ordering it is a
 * separate call to sortInventoryItems().
 */
#include "features/home/kit/display_helpers.h"

#include "core/text/text_utils.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/home_theme.h"

#include <QHBoxLayout>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace home {

namespace {

constexpr QRgb kDefaultIconColor = 0xFF263238;

const QString kItemIcon = QStringLiteral("assets/images/itemIcons/item.png");
const QString kBookIcon = QStringLiteral("assets/images/itemIcons/book.png");
const QString kFriendLinkIcon = QStringLiteral("assets/images/actions/friendLink.png");
const QString kItemsIcon = QStringLiteral("assets/images/actions/items.png");
const QString kCharacterImageIcon = QStringLiteral("assets/images/actions/characterImage.png");
const QString kChatIcon = QStringLiteral("assets/images/actions/chat.png");
const QString kArtisanToolIcon = QStringLiteral("assets/images/itemIcons/artisanTool.png");

struct KindRow
{
    const char16_t *kind;
    const char16_t *label;
    // The icons are references to the constants above. A row must not be given a temporary string,
    // which would be gone once the table is built.
    const QString &inventoryIcon;
    const QString &shopIcon;
    int rank;
};

// Item kinds in catalogue order; equipment draws its icon by category.
const QList<KindRow> &kindRows()
{
    // The ranks follow the row order. Only link_stone has a shop icon that differs from its
    // inventory icon.
    static const QList<KindRow> rows{
        {u"equipment", u"装備", kItemIcon, kItemIcon, 0},
        {u"consumable", u"消耗品", kItemIcon, kItemIcon, 1},
        {u"material", u"素材", kItemIcon, kItemIcon, 2},
        {u"bag", u"カバン", kItemIcon, kItemIcon, 3},
        {u"guidebook", u"指南書", kBookIcon, kBookIcon, 4},
        {u"spellbook", u"魔法書", kBookIcon, kBookIcon, 5},
        {u"recipe", u"レシピ", kBookIcon, kBookIcon, 6},
        {u"link_stone", u"リンクストーン", kFriendLinkIcon, kItemsIcon, 7},
        {u"link_stone_raw", u"リンクストーン原石", kFriendLinkIcon, kFriendLinkIcon, 8},
        {u"fashion", u"ファッション", kCharacterImageIcon, kCharacterImageIcon, 9},
        {u"chat_stamp_set", u"スタンプセット", kChatIcon, kChatIcon, 10},
    };
    return rows;
}
// One past the last rank in the table, so unknown kinds sort after the known ones. It has to grow
// when a row is added.
constexpr int kUnknownKindRank = 11;

// The pointer leads into the static table and stays valid; an unknown kind gives null, which
// callers turn into their own fallback.
const KindRow *kindRow(const QString &kind)
{
    for (const KindRow &row : kindRows()) {
        if (kind == QStringView(row.kind)) {
            return &row;
        }
    }
    return nullptr;
}

bool isArtisan(const QString &category, const QString &slot)
{
    // Either text may carry the artisan code, so both are tested.
    return isArtisanEquipmentSlot(category) || isArtisanEquipmentSlot(slot);
}

QString joined(const QStringList &parts, QStringView separator)
{
    return parts.join(separator);
}

}  // namespace

QColor characterIconColor(const QString &colorText)
{
    QString digits = QStringLiteral("FF") + colorText;
    // "#336699" becomes "FF#336699" and then "FF336699". Only the first "#" is removed, so a
    // second one fails the digit check and gives the default colour.
    if (const qsizetype hash = digits.indexOf(u'#'); hash >= 0) {
        digits.remove(hash, 1);
    }
    // A 64-bit number of hexadecimal digits only; its low 32 bits are the colour.
    const bool hex = std::all_of(digits.cbegin(), digits.cend(), [](QChar ch) {
        // The characters are checked here because toULongLong() would also accept surrounding
        // whitespace.
        return (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f')
               || (ch >= u'A' && ch <= u'F');
    });
    bool ok = false;
    // Text that fails the check leaves ok false. So does a number too long for 64 bits, and both
    // end in the default colour.
    const qulonglong value = hex ? digits.toULongLong(&ok, 16) : 0;
    if (!ok) {
        return QColor::fromRgba(kDefaultIconColor);
    }
    return QColor::fromRgba(QRgb(value & 0xFFFFFFFFull));
}

toolkit::TextStyle characterTitleTextStyle()
{
    toolkit::TextStyle style =
        theme::textStyle(theme::TextRole::bodySmall, theme::rgba(theme::kAppColors.primary));
    style.weight = QFont::Bold;
    return style;
}

bool usesForcePower(const AbilityModel &ability)
{
    // The value, its text and its label all ask this one test, so they agree on which power an
    // ability shows. Magic with another effect type uses the effect power.
    return ability.kind == u"magic"
           && (ability.effectType == u"attack" || ability.effectType == u"cp_recovery");
}

double abilityPowerValue(const AbilityModel &ability)
{
    return usesForcePower(ability) ? ability.forcePower : double(ability.effectPower);
}

QString formatAbilityPowerValue(const AbilityModel &ability)
{
    if (!usesForcePower(ability)) {
        return QString::number(ability.effectPower);
    }
    const double value = ability.forcePower;
    // Whole numbers below this limit are exact in a double and fit in qint64, so the cast loses
    // nothing. The finite test keeps infinities and NaN away from the cast.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 9.0e15) {
        return QString::number(qint64(value));
    }
    // The 17-digit text only tells whether the number needs an exponent. If it does, the shorter
    // default form is used, as in "1e-05"; otherwise 15 digits hide the rounding noise, so 0.1
    // shows as "0.1" and not "0.10000000000000001".
    return QString::number(value, 'g', 17).contains(u'e') ? QString::number(value)
                                                          : QString::number(value, 'g', 15);
}

QString abilityPowerLabel(const AbilityModel &ability)
{
    return usesForcePower(ability) ? QStringLiteral("理力倍率") : QStringLiteral("効果量");
}

QStringList equipmentRequirementValues(const EquipmentRequirementsModel &r)
{
    // The row order is the order of the output: strength 12 and battle level 5 give "力12" and then
    // "戦闘Lv5".
    const QList<std::pair<const char16_t *, qint64>> rows{
        {u"力", r.strength},      {u"素早さ", r.agility},     {u"知力", r.intelligence},
        {u"器用さ", r.dexterity}, {u"戦闘Lv", r.battleLevel}, {u"職人Lv", r.craftLevel},
    };
    QStringList values;
    for (const auto &[label, value] : rows) {
        if (value > 0) {
            values.append(QStringView(label).toString() + QString::number(value));
        }
    }
    return values;
}

QString equipmentRequirementText(const EquipmentRequirementsModel &requirements)
{
    const QStringList values = equipmentRequirementValues(requirements);
    if (values.isEmpty()) {
        return QStringLiteral("必要能力なし");
    }
    return QStringLiteral("必要能力: ") + joined(values, u"・");
}

QString abilityRequirementText(const std::optional<AbilityModel> &ability)
{
    // A missing ability gives an empty text, whereas an ability without requirements gives
    // "必要能力なし".
    return ability ? equipmentRequirementText(ability->requirements) : QString();
}

QString qualityDisplayText(qint64 quality)
{
    // Zero and negative qualities both read "ノーマル"; 3 reads "+3".
    return quality > 0 ? QStringLiteral("+") + QString::number(quality)
                       : QStringLiteral("ノーマル");
}

QString equipmentSummaryText(const EquipmentModel &e)
{
    // Combat power figures come from the effective…() methods, while weight and delay are the
    // record's plain fields.
    QString text = QStringLiteral("品質 ") + qualityDisplayText(e.quality)
                   + QStringLiteral(" · 継戦能力 ") + QString::number(e.effectiveCp())
                   + QStringLiteral(" · 攻撃力 ") + QString::number(e.effectiveAttackPower())
                   + QStringLiteral(" · 防御力 ") + QString::number(e.effectiveDefensePower())
                   + QStringLiteral(" · 理力 ") + QString::number(e.effectiveForcePower())
                   + QStringLiteral(" · 属性 ") + elementLabel(e.element)
                   + QStringLiteral(" · 重さ ") + QString::number(e.weight)
                   + QStringLiteral(" · 遅延 ") + QString::number(e.delayMs) + QStringLiteral("ms");
    // Only a piece with an artisan slot gets the crafting figures appended.
    if (!e.artisanSlot.isEmpty()) {
        text += QStringLiteral(" · ") + artisanEquipmentSummaryText(e);
    }
    return text;
}

QString artisanEquipmentSummaryText(const EquipmentModel &e)
{
    QString text;
    // Collection power is shown only for a piece tied to a collection skill. The separator is
    // added with it, so the text never starts with a stray dot.
    if (!e.collectionSkillId.isEmpty()) {
        text += QStringLiteral("収集力 ") + QString::number(e.effectiveCollectionPower())
                + QStringLiteral(" · ");
    }
    text += QStringLiteral("工作技術力 ") + QString::number(e.effectiveWorkTechnique())
            + QStringLiteral(" · 工作安定性 ") + QString::number(e.effectiveWorkStability())
            + QStringLiteral(" · 錬金技術力 ") + QString::number(e.alchemyTechnique)
            + QStringLiteral(" · 錬金安定性 ") + QString::number(e.alchemyStability)
            + QStringLiteral(" · 調理技術力 ") + QString::number(e.cookingTechnique)
            + QStringLiteral(" · 調理安定性 ") + QString::number(e.cookingStability);
    return text;
}

QString equipmentCategoryLabel(const QString &category, const QString &slot)
{
    const QString normalised = normalizeEquipmentCategory(category, slot);
    if (normalised == u"weapon") {
        return QStringLiteral("武器");
    }
    if (normalised == u"shield") {
        return QStringLiteral("盾");
    }
    if (normalised == u"ammunition") {
        return QStringLiteral("矢");
    }
    if (normalised == u"armor") {
        return QStringLiteral("防具");
    }
    // Any other category is shown in its normalised form, not as it was passed in.
    return normalised;
}

QString inventoryItemKindLabel(const QString &kind)
{
    const KindRow *row = kindRow(kind);
    return row != nullptr ? QStringView(row->label).toString() : kind;
}

QString inventoryItemSlot(const InventoryItemModel &item)
{
    if (item.equipment) {
        if (!item.equipment->artisanSlot.isEmpty()) {
            return item.equipment->artisanSlot;
        }
        if (!item.equipment->slot.isEmpty()) {
            return item.equipment->slot;
        }
    }
    // Reached by items without equipment and by equipment whose own slots are both empty.
    return item.equippedSlot;
}

QString inventoryItemIconAsset(const InventoryItemModel &item)
{
    if (item.kind == u"equipment") {
        // An item of this kind may lack its equipment record. The category is then empty and the
        // worn slot alone decides the icon.
        return equipmentIconAssetForCategory(item.equipment ? item.equipment->category : QString(),
                                             inventoryItemSlot(item));
    }
    const KindRow *row = kindRow(item.kind);
    return row != nullptr ? row->inventoryIcon : kItemsIcon;
}

QString equipmentIconAssetForCategory(const QString &category, const QString &slot)
{
    // Artisan pieces are picked out before normalising, so they get the tool icon whatever their
    // category becomes.
    if (isArtisan(category, slot)) {
        return kArtisanToolIcon;
    }
    const QString normalised = normalizeEquipmentCategory(category, slot);
    if (normalised == u"weapon") {
        return QStringLiteral("assets/images/itemIcons/weapon.png");
    }
    if (normalised == u"shield") {
        return QStringLiteral("assets/images/itemIcons/shield.png");
    }
    if (normalised == u"ammunition") {
        return QStringLiteral("assets/images/itemIcons/ammunition.png");
    }
    if (normalised == u"armor") {
        return QStringLiteral("assets/images/itemIcons/armor.png");
    }
    return kItemIcon;
}

QString shopProductIconAsset(const QString &kind, const QString &category, const QString &slot)
{
    if (kind == u"equipment") {
        return equipmentIconAssetForCategory(category, slot);
    }
    // Same lookup as in inventoryItemIconAsset(), but with the shop column of the table; an
    // unknown kind gets the same general icon.
    const KindRow *row = kindRow(kind);
    return row != nullptr ? row->shopIcon : kItemsIcon;
}

QWidget *buildShopProductIcon(const QString &assetPath)
{
    auto *box = new QWidget;
    box->setFixedWidth(theme::home::cards::kShopProductIconWidth);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The alignment holds the icon at the top centre when the card makes the box taller than the
    // icon.
    row->addWidget(buildDialogCardIcon(assetPath), 0, Qt::AlignHCenter | Qt::AlignTop);
    return box;
}

QString craftRecipeCategory(const CraftRecipeModel &recipe)
{
    // A category on the record wins; the rest derives one from the recipe type.
    if (!recipe.category.isEmpty()) {
        return recipe.category;
    }
    // Tested before the type names, so a recipe that counts as alchemy gives "alchemy" even if its
    // type is "material".
    if (recipe.isAlchemy()) {
        return QStringLiteral("alchemy");
    }
    if (recipe.recipeType == u"cooking") {
        return QStringLiteral("cooking");
    }
    if (recipe.recipeType == u"equipment" || recipe.recipeType == u"material") {
        return QStringLiteral("work");
    }
    return QString();
}

QString craftSkillLabel(const CraftRecipeModel &recipe)
{
    const QString category = craftRecipeCategory(recipe);
    if (category == u"work") {
        return QStringLiteral("工作");
    }
    if (category == u"alchemy") {
        return QStringLiteral("錬金");
    }
    if (category == u"cooking") {
        return QStringLiteral("調理");
    }
    // This is either a category of the record without a label here, or an empty text when none
    // could be derived.
    return category;
}

QString craftDisciplineLabel(const QString &discipline)
{
    static const QList<std::pair<const char16_t *, const char16_t *>> labels{
        {u"ironworking", u"鉄工"},  {u"goldsmithing", u"金工"},
        {u"woodworking", u"木工"},  {u"equipment_effect", u"装備効果付与"},
        {u"scroll", u"スクロール"}, {u"potion", u"薬"},
        {u"material", u"素材精製"}, {u"cooking", u"料理"},
    };
    for (const auto &[code, label] : labels) {
        if (discipline == QStringView(code)) {
            return QStringView(label).toString();
        }
    }
    return discipline;
}

QString craftMaterialDisplayName(const CraftMaterialModel &material)
{
    QStringList names;
    for (const QString &name : material.acceptedItemNames()) {
        // Trimming serves only this test; a name that is kept goes in with its own spacing.
        // Accepted names "A", "" and "B" show as "A / B".
        if (!text::trim(name).isEmpty()) {
            names.append(name);
        }
    }
    if (!names.isEmpty()) {
        return joined(names, u" / ");
    }
    // The ids appear only when every name is blank. With some names present, blank ones are
    // dropped without showing their ids.
    return joined(material.acceptedItemIds(), u" / ");
}

QString fashionArmorClassLabel(const QString &armorClass)
{
    if (armorClass == u"light") {
        return QStringLiteral("軽装");
    }
    if (armorClass == u"heavy") {
        return QStringLiteral("重装");
    }
    return armorClass;
}

QString shopItemName(const QString &itemId)
{
    static const QList<std::pair<const char16_t *, const char16_t *>> names{
        {u"traveler-ration", u"旅人の保存食"},
        {u"additional-bag", u"追加カバン"},
        {u"starter-weapon", u"鉄の短剣"},
        {u"starter-armor", u"革鎧"},
        {u"starter-accessory", u"革紐のお守り"},
        {u"starter-guidebook", u"初歩の必殺指南書"},
        {u"starter-spellbook", u"スパークの魔法書"},
    };
    for (const auto &[id, name] : names) {
        if (itemId == QStringView(id)) {
            return QStringView(name).toString();
        }
    }
    return itemId;
}

int itemKindSortOrder(const QString &kind)
{
    const KindRow *row = kindRow(kind);
    return row != nullptr ? row->rank : kUnknownKindRank;
}

int equipmentCategorySortOrder(const QString &category, const QString &slot)
{
    // Artisan pieces share rank 3 with armour. The slot comparison that follows in
    // compareCatalogOrder() then places artisan slots, from 7 up, after head to accessory, 2 to 6.
    if (isArtisan(category, slot)) {
        return 3;
    }
    const QString normalised = normalizeEquipmentCategory(category, slot);
    if (normalised == u"weapon") {
        return 0;
    }
    if (normalised == u"shield") {
        return 1;
    }
    if (normalised == u"ammunition") {
        return 2;
    }
    if (normalised == u"armor") {
        return 3;
    }
    // Higher than the ranks above, so unknown categories come last.
    return 5;
}

int equipmentSlotSortOrder(const QString &slot)
{
    // "hand" and "right_hand" share rank 0 and so sort as the same slot.
    static const QList<std::pair<const char16_t *, int>> ranks{
        {u"hand", 0},
        {u"right_hand", 0},
        {u"left_hand", 1},
        {u"head", 2},
        {u"body", 3},
        {u"arm", 4},
        {u"foot", 5},
        {u"accessory", 6},
        {u"artisan_work_tool", 7},
        {u"artisan_work_stabilizer", 8},
        {u"artisan_alchemy_tool", 9},
        {u"artisan_alchemy_stabilizer", 10},
        {u"artisan_cooking_tool", 11},
        {u"artisan_cooking_stabilizer", 12},
        {u"artisan_gathering_tool", 13},
        {u"artisan_mining_tool", 14},
        {u"artisan_logging_tool", 15},
        {u"artisan_fishing_tool", 16},
        {u"artisan_collection_tool", 17},
    };
    for (const auto &[name, rank] : ranks) {
        if (slot == QStringView(name)) {
            return rank;
        }
    }
    // One past the last listed slot; it has to grow with the table.
    return 18;
}

int equipmentTypeSortOrder(const QString &itemId, const std::optional<EquipmentModel> &equipment)
{
    // Artisan pieces all get one rank, so a word such as "hammer" in a tool's name does not affect
    // its place.
    if (equipment && !equipment->artisanSlot.isEmpty()) {
        return 0;
    }
    // The id and the name are searched together, and the space keeps a word from matching across
    // their border. The id "starter-weapon" with the name "鉄の短剣" matches through "剣" and ranks 0.
    const QString text = itemId + u' ' + (equipment ? equipment->name : QString());
    auto holds = [&text](std::initializer_list<const char16_t *> words) {
        return std::any_of(words.begin(), words.end(), [&text](const char16_t *word) {
            return text.contains(QStringView(word));
        });
    };
    // The first match decides, so a text holding both "sword" and "staff" ranks as a sword. The
    // search is case-sensitive.
    if (holds({u"sword", u"rapier", u"剣"})) {
        return 0;
    }
    if (holds({u"spear", u"槍"})) {
        return 1;
    }
    if (holds({u"staff", u"杖"})) {
        return 2;
    }
    if (holds({u"hammer", u"鎚", u"ハンマー"})) {
        return 3;
    }
    if (holds({u"club", u"棍棒"})) {
        return 4;
    }
    return 5;
}

CatalogKey catalogKeyOf(const InventoryItemModel &item)
{
    // Category and slot are worked out once here, so comparisons need not look into the item
    // again.
    return CatalogKey{item.kind, item.itemId, item.equipment,
                      item.equipment ? item.equipment->category : QString(),
                      inventoryItemSlot(item)};
}

int compareCatalogOrder(const CatalogKey &a, const CatalogKey &b)
{
    auto order = [](qint64 x, qint64 y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (const int kind = order(itemKindSortOrder(a.kind), itemKindSortOrder(b.kind)); kind != 0) {
        return kind;
    }
    // Kinds of equal rank are the same known kind or two unknown ones. Outside equipment they
    // count as equal, which leaves their order to the caller.
    if (a.kind != u"equipment" || b.kind != u"equipment") {
        return 0;
    }
    if (const int r = order(equipmentCategorySortOrder(a.category, a.slot),
                            equipmentCategorySortOrder(b.category, b.slot));
        r != 0) {
        return r;
    }
    if (const int r = order(equipmentSlotSortOrder(a.slot), equipmentSlotSortOrder(b.slot));
        r != 0) {
        return r;
    }
    if (const int r = order(equipmentTypeSortOrder(a.itemId, a.equipment),
                            equipmentTypeSortOrder(b.itemId, b.equipment));
        r != 0) {
        return r;
    }
    // Sums wrap instead of overflowing, as the model's derived sums do.
    auto power = [](const std::optional<EquipmentModel> &e) -> qint64 {
        if (!e) {
            return 0;
        }
        // The plain fields are summed, not the effective values that equipmentSummaryText() shows.
        // A missing record counts as 0.
        return qint64(quint64(e->cp) + quint64(e->attackPower) + quint64(e->forcePower)
                      + quint64(e->defensePower));
    };
    auto needs = [](const std::optional<EquipmentModel> &e) -> qint64 {
        if (!e) {
            return 0;
        }
        const EquipmentRequirementsModel &r = e->requirements;
        // Battle level and craft level are left out of this sum.
        return qint64(quint64(r.strength) + quint64(r.agility) + quint64(r.intelligence)
                      + quint64(r.dexterity));
    };
    if (const int r = order(power(a.equipment), power(b.equipment)); r != 0) {
        return r;
    }
    if (const int r = order(needs(a.equipment), needs(b.equipment)); r != 0) {
        return r;
    }
    // Reached when all ranks and sums tie; zero then means that both keys have the same item id.
    return text::compareCodeUnits(a.itemId, b.itemId);
}

QList<InventoryItemModel> sortInventoryItems(const QList<InventoryItemModel> &items)
{
    // Positions are sorted instead of the items, so the larger records are copied only once, into
    // the result.
    QList<qsizetype> positions(items.size());
    std::iota(positions.begin(), positions.end(), 0);
    QList<CatalogKey> keys;
    keys.reserve(items.size());
    // The keys stay in input order, so a position finds both its key and its item.
    for (const InventoryItemModel &item : items) {
        keys.append(catalogKeyOf(item));
    }
    std::sort(positions.begin(), positions.end(), [&keys](qsizetype x, qsizetype y) {
        const int r = compareCatalogOrder(keys.at(x), keys.at(y));
        // std::sort() does not keep equal elements in order, so ties fall back to the original
        // position: items 4 and 7 with equal keys stay 4 before 7.
        return r != 0 ? r < 0 : x < y;
    });
    QList<InventoryItemModel> sorted;
    sorted.reserve(items.size());
    for (const qsizetype position : std::as_const(positions)) {
        sorted.append(items.at(position));
    }
    return sorted;
}

QList<InventoryItemModel> inventoryItemsForDisplay(const QList<InventoryItemModel> &inventory,
                                                   const std::optional<CharacterModel> &character)
{
    QList<InventoryItemModel> items = inventory;
    if (!character) {
        return items;
    }
    QSet<QString> ids;
    for (const InventoryItemModel &item : inventory) {
        ids.insert(item.instanceId);
    }
    QList<std::pair<EquipmentModel, QString>> worn;
    for (const EquipmentModel &piece : character->equipment) {
        QString slot = piece.slot;
        // Worn pieces may name their slot "weapon" or "armor". These are mapped to "right_hand"
        // and "body" before the slot goes into the made-up id and the entry's worn slot.
        if (slot == u"weapon") {
            slot = QStringLiteral("right_hand");
        } else if (slot == u"armor") {
            slot = QStringLiteral("body");
        }
        worn.append({piece, slot});
    }
    // Artisan pieces follow the ordinary ones, which is also the order in which they are appended.
    for (const EquipmentModel &piece : character->artisanEquipment) {
        worn.append({piece, piece.artisanSlot});
    }
    for (const auto &[piece, slot] : std::as_const(worn)) {
        // A piece without an instance id gets one from its item id and slot, such as
        // "equipped-starter-weapon-right_hand". The slot keeps two copies of one item worn in
        // different places apart.
        const QString id = piece.instanceId.isEmpty()
                               ? QStringLiteral("equipped-") + piece.id + u'-' + slot
                               : piece.instanceId;
        if (ids.contains(id)) {
            continue;
        }
        // Recording the id also stops a second worn piece with the same id from being listed
        // twice.
        ids.insert(id);
        // The kind "equipment" makes the entry follow the equipment rules for icons and order. It
        // stands for one piece that can be neither stacked nor traded.
        items.append(InventoryItemModel{
            .instanceId = id,
            .itemId = piece.id,
            .kind = QStringLiteral("equipment"),
            .name = piece.name,
            .description = QString(),
            .quantity = 1,
            .stackable = false,
            .tradable = false,
            .bazaarTradable = false,
            .deletable = true,
            .ownershipType = QStringLiteral("exclusive"),
            .equippedSlot = slot,
            .equipment = piece,
        });
    }
    return items;
}

}  // namespace home
