/*
 * Turns product, recipe, inventory, character and bank models into the texts, detail entries, rows
 * and limits that the shop, buyback and bank screens show. The functions read their arguments and
 * return new values, so the same models give the same answer and no order of calls is kept in
 * hidden state. Some results feed others: buybackRows supplies the rows for the sale checks,
 * bankLimits supplies the status line and the transfer checks, and bankStorageFreePlaces supplies
 * storageCardState, whose result goes to the quantity line. Missing optional models lead to
 * fallbacks, empty results or refused actions.
 */
#include "features/home/economy/economy_rules.h"

#include "core/text/text_utils.h"
#include "features/game/data/ability_model.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/equipment_slots.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home {

namespace {

using Kind = ProductDetailEntry::Kind;

// The row kind uses both label and value; the title and text kinds below leave the label empty and
// carry their text as the value.
ProductDetailEntry row(const QString &label, const QString &value)
{
    return {Kind::row, label, value};
}

ProductDetailEntry title(const QString &text)
{
    return {Kind::title, QString(), text};
}

ProductDetailEntry divider()
{
    return {Kind::divider, QString(), QString()};
}

ProductDetailEntry textEntry(const QString &text)
{
    return {Kind::text, QString(), text};
}

QString withTwoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

// The option's item name, else the recipe's result item name, else the option's item id.
QString optionItemName(const CraftOptionModel &option, const CraftRecipeModel &recipe)
{
    // Trimming only decides whether the name is blank; the name is returned with its spaces, and
    // shopRecipeCraftResultText trims it afterwards.
    if (!text::trim(option.itemName).isEmpty()) {
        return option.itemName;
    }
    if (!text::trim(recipe.resultItemName).isEmpty()) {
        return recipe.resultItemName;
    }
    return option.itemId;
}

// The requirements of whichever payload teaches or equips: collection learning, unlocking
// learning, equipment, recipe; none without such a payload.
std::optional<EquipmentRequirementsModel> productRequirements(const ShopProductModel &product)
{
    if (product.collectionLearning) {
        return product.collectionLearning->requirements;
    }
    if (product.unlockingLearning) {
        return product.unlockingLearning->requirements;
    }
    if (product.equipment) {
        return product.equipment->requirements;
    }
    if (product.recipe) {
        return product.recipe->requirements;
    }
    return std::nullopt;
}

// A true result also proves that product.equipment is set, which is why callers dereference it
// without another check.
bool hasArtisanSlot(const ShopProductModel &product)
{
    return product.equipment && !product.equipment->artisanSlot.isEmpty();
}

// Shared by collection and unlocking learning, which have the same three fields. It adds no
// divider itself.
void appendLearning(QList<ProductDetailEntry> &entries, const QString &name, qint64 level,
                    const EquipmentRequirementsModel &requirements)
{
    entries << skillLearningEntries(name, level, requirements);
}

}  // namespace

// ---- Shop products ----------------------------------------------------------------------------

QString shopProductDisplayName(const ShopProductModel &product)
{
    // The catalogue name is looked up only for an empty itemName. A name made of spaces skips that
    // lookup and ends at the item id through the trimmed test below.
    const QString name =
        product.itemName.isEmpty() ? shopItemName(product.itemId) : product.itemName;
    return text::trim(name).isEmpty() ? product.itemId : name;
}

QString shopProductRowTitle(const ShopProductModel &product)
{
    QString title = shopProductDisplayName(product);
    // A single item shows the bare name; a product of 5 gets "（5個）" after it.
    if (product.quantity >= 2) {
        title += u"（"_s + QString::number(product.quantity) + u"個）"_s;
    }
    return title;
}

// Gold comes before silver, joined by " / " when the product sells for both. A product with
// neither price gives an empty string.
QString shopPriceText(const ShopProductModel &product)
{
    QStringList parts;
    if (product.canBuyWithGold()) {
        parts << formatPremiumGold(product.priceGold);
    }
    if (product.canBuyWithSilver()) {
        parts << formatSilver(product.silverPrice());
    }
    return parts.join(u" / "_s);
}

// Lists the available options as "name ×quantity", leaving out the quantity when it is below 1: A
// with 2 and B with 0 give "A ×2、B". Options whose names and ids are all blank are skipped. Only
// if nothing remains do the recipe's own result name, result id and finally the alchemy effect's
// name serve.
QString shopRecipeCraftResultText(const CraftRecipeModel &recipe)
{
    QStringList entries;
    for (const CraftOptionModel &option : recipe.availableCraftOptions()) {
        const QString name = text::trim(optionItemName(option, recipe));
        if (name.isEmpty()) {
            continue;
        }
        entries << (option.quantity >= 1 ? name + u" ×"_s + QString::number(option.quantity)
                                         : name);
    }
    if (!entries.isEmpty()) {
        return entries.join(u"、"_s);
    }
    // optionItemName has already tried the result name for each option, so that name can be found
    // here only when the recipe has no available option. The result id also serves when the
    // options were all blank.
    for (const QString &fallback : {recipe.resultItemName, recipe.resultItemId}) {
        if (!text::trim(fallback).isEmpty()) {
            return text::trim(fallback);
        }
    }
    return recipe.alchemyEffect ? recipe.alchemyEffect->name : QString();
}

// The artisan slot takes precedence over the product's general slot, as it does in the card lines
// and the overview entries.
QString shopProductSlot(const ShopProductModel &product)
{
    return hasArtisanSlot(product) ? product.equipment->artisanSlot : product.equipmentSlot;
}

QStringList shopProductCardLines(const ShopProductModel &product)
{
    QStringList lines;
    if (!product.description.isEmpty()) {
        lines << product.description;
    }
    // Both conditions are needed: the line speaks of recovery at the time of ordering, so an item
    // that merely has a recovery value does not get it here.
    if (product.isCPRecoveryPurchase() && product.cpRecovery > 0) {
        lines << u"注文時にCPを"_s + QString::number(product.cpRecovery) + u"回復"_s;
    }
    if (product.itemKind == itemKind::kEquipment) {
        lines << u"分類："_s
                     + (hasArtisanSlot(product) ? equipmentSlotLabel(product.equipment->artisanSlot)
                                                : equipmentCategoryLabel(product.equipmentCategory,
                                                                         product.equipmentSlot));
    }
    QString requirement;
    // An ability payload is tested first because its requirement has a type and a formatter of its
    // own; the other payloads go through productRequirements. At most one requirement line
    // results, and an empty text adds none.
    if (product.learning) {
        requirement = abilityRequirementText(product.learning);
    } else if (const auto requirements = productRequirements(product)) {
        requirement = equipmentRequirementText(*requirements);
    }
    if (!requirement.isEmpty()) {
        lines << requirement;
    }
    if (product.recipe) {
        const QString skill = craftSkillLabel(*product.recipe);
        if (!skill.isEmpty()) {
            lines << u"使用職人スキル："_s + skill;
        }
        const QString result = shopRecipeCraftResultText(*product.recipe);
        if (!result.isEmpty()) {
            lines << u"完成品："_s + result;
        }
    }
    return lines;
}

// Lists the currencies that pay for the product in full, silver before gold. A currency counts
// only if the product sells for it and the character holds at least the price, so holding exactly
// 100 for a price of 100 is enough. Without a character the list is empty.
QStringList shopPurchaseCurrencies(const std::optional<CharacterModel> &character,
                                   const ShopProductModel &product)
{
    QStringList currencies;
    if (!character) {
        return currencies;
    }
    if (product.canBuyWithSilver() && character->silver >= product.silverPrice()) {
        currencies << u"silver"_s;
    }
    if (product.canBuyWithGold() && character->gold >= product.priceGold) {
        currencies << u"gold"_s;
    }
    return currencies;
}

// Collects the general facts as entries. The kind row is added for every product, with "商品" for an
// empty kind; the other rows depend on what the product carries.
QList<ProductDetailEntry> shopProductOverviewEntries(const ShopProductModel &product)
{
    QList<ProductDetailEntry> entries;
    if (!product.description.isEmpty()) {
        entries << textEntry(product.description);
    }
    QStringList price;
    if (product.canBuyWithGold()) {
        price << u"ゴールド "_s + formatPremiumGold(product.priceGold);
    }
    if (product.canBuyWithSilver()) {
        price << u"シルバー "_s + formatSilver(product.silverPrice());
    }
    if (!price.isEmpty()) {
        entries << row(u"価格"_s, price.join(u" / "_s));
    }
    if (product.quantity > 1) {
        entries << row(u"販売数量"_s, QString::number(product.quantity) + u"個"_s);
    }
    entries << row(u"種別"_s, product.itemKind.isEmpty()
                                  ? u"商品"_s
                                  : inventoryItemKindLabel(product.itemKind));
    if (product.fashion) {
        entries << row(u"セット内容"_s, u"キャラクター画像・顔アイコン"_s);
        if (!product.fashion->armorClass.isEmpty()) {
            entries << row(u"装備区分"_s, fashionArmorClassLabel(product.fashion->armorClass));
        }
    }
    // Unlike the card line, this row appears for any positive recovery value, and the label tells
    // whether it applies at the time of ordering.
    if (product.cpRecovery > 0) {
        entries << row(product.isCPRecoveryPurchase() ? u"注文時CP回復"_s : u"CP回復"_s,
                       QString::number(product.cpRecovery));
    }
    if (product.itemKind == itemKind::kEquipment) {
        // Artisan equipment gets only its slot row. Category, the slot wording for two-handed
        // items and the element are shown for other equipment.
        if (hasArtisanSlot(product)) {
            entries << row(u"部位"_s, equipmentSlotLabel(product.equipment->artisanSlot));
        } else {
            // The product kind can say equipment while the equipment payload is absent. The item
            // then counts as not two-handed, and its element below falls back to "none".
            const bool twoHanded = product.equipment && product.equipment->isTwoHanded();
            entries << row(u"分類"_s,
                           equipmentCategoryLabel(product.equipmentCategory, product.equipmentSlot))
                    << row(u"部位"_s, equipmentSlotLabel(product.equipmentSlot, twoHanded))
                    << row(u"属性"_s, elementLabel(product.equipment ? product.equipment->element
                                                                     : u"none"_s));
        }
    }
    return entries;
}

// Adds one section for each payload present: equipment, ability, collection learning, unlocking
// learning, then recipe. The sections are not exclusive, and a product without such a payload
// gives an empty list.
QList<ProductDetailEntry> shopProductStatusEntries(const ShopProductModel &product)
{
    QList<ProductDetailEntry> entries;
    // Remembers that an earlier section has been written, so a divider never opens the list. The
    // ability and recipe sections consult it.
    bool shownBefore = false;
    if (const auto &e = product.equipment) {
        entries << title(u"ステータス"_s) << row(u"継戦能力"_s, QString::number(e->cp))
                << row(u"攻撃力"_s, QString::number(e->attackPower))
                << row(u"防御力"_s, QString::number(e->defensePower))
                << row(u"理力"_s, QString::number(e->forcePower))
                << row(u"重さ"_s, QString::number(e->weight))
                << row(u"遅延"_s, QString::number(e->delayMs) + u"ms"_s)
                << row(u"装備条件"_s, equipmentRequirementText(e->requirements))
                << row(u"初期耐久"_s, withTwoDecimals(e->durabilityPercent) + u"%"_s)
                << row(u"消耗"_s, withTwoDecimals(e->wearPerActionPercent) + u"% / 回"_s)
                << row(u"最大修繕回数"_s, QString::number(e->maxRepairCount) + u"回"_s);
        // The work values come from the effective getters, the alchemy and cooking values straight
        // from the fields. Values of 0 or less are dropped below, so ordinary equipment shows no
        // artisan rows.
        const std::pair<QString, qint64> artisan[] = {
            {u"工作技術力"_s, e->effectiveWorkTechnique()},
            {u"工作安定性"_s, e->effectiveWorkStability()},
            {u"錬金技術力"_s, e->alchemyTechnique},
            {u"錬金安定性"_s, e->alchemyStability},
            {u"調理技術力"_s, e->cookingTechnique},
            {u"調理安定性"_s, e->cookingStability},
        };
        for (const auto &[label, value] : artisan) {
            if (value > 0) {
                entries << row(label, QString::number(value));
            }
        }
        shownBefore = true;
    }
    if (const auto &a = product.learning) {
        if (shownBefore) {
            entries << divider();
        }
        entries << abilityLearningEntries(*a);
        shownBefore = true;
    }
    if (const auto &c = product.collectionLearning) {
        appendLearning(entries, c->name, c->level, c->requirements);
        shownBefore = true;
    }
    if (const auto &u = product.unlockingLearning) {
        appendLearning(entries, u->name, u->level, u->requirements);
        shownBefore = true;
    }
    if (const auto &r = product.recipe) {
        // Any earlier section counts here, whereas the ability section could follow only the
        // equipment one.
        if (shownBefore) {
            entries << divider();
        }
        const QString skill = craftSkillLabel(*r);
        if (!skill.isEmpty()) {
            entries << row(u"職人スキル"_s, skill);
        }
        entries << row(u"使用条件"_s, equipmentRequirementText(r->requirements));
        // Each option writes its result, its description if there is one, and then its materials,
        // so a material row belongs to the nearest result row above it.
        for (const CraftOptionModel &option : r->availableCraftOptions()) {
            const QString name = !option.itemName.isEmpty()     ? option.itemName
                                 : !r->resultItemName.isEmpty() ? r->resultItemName
                                                                : option.itemId;
            // The quantity is printed even when it is 1, unlike the stack suffix in
            // shopProductRowTitle.
            entries << row(u"完成品"_s, name + u" ×"_s + QString::number(option.quantity));
            if (!option.itemDescription.isEmpty()) {
                entries << row(u"完成品の説明"_s, option.itemDescription);
            }
            for (const CraftMaterialModel &material : option.materials) {
                // Accepted items are alternatives sharing one quantity: A or B, 3 needed, reads "A
                // / B ×3". The ids are used only when there are no names at all.
                const QStringList names = material.acceptedItemNames();
                entries << row(u"必要素材"_s,
                               (names.isEmpty() ? material.acceptedItemIds() : names).join(u" / "_s)
                                   + u" ×"_s + QString::number(material.quantity));
            }
        }
    }
    return entries;
}

QList<ChatStampDefinition> shopProductStampSamples(const ShopProductModel &product)
{
    QList<ChatStampDefinition> samples;
    if (product.itemKind != itemKind::kChatStampSet) {
        return samples;
    }
    // The outer loop runs over the product's ids, so the samples keep the product's order rather
    // than that of the definitions. An id without a definition adds nothing, and a repeated id
    // gives a repeated sample.
    for (const QString &id : product.chatStampIds) {
        for (const ChatStampDefinition &stamp : chatStampDefinitions()) {
            if (stamp.id == id) {
                samples << stamp;
            }
        }
    }
    return samples;
}

// ---- Buyback ----------------------------------------------------------------------------------

QList<BuybackRow> buybackRows(const QList<ShopProductModel> &buyProducts,
                              const QList<InventoryItemModel> &inventory)
{
    QList<BuybackRow> rows;
    // The buy list is the outer loop and so decides the order, with inventory order inside each
    // product. A buy list of B, A and stacks A1, B1, A2 give B1, A1, A2. Stacks with a quantity of
    // 0 or less are left out.
    for (const ShopProductModel &product : buyProducts) {
        for (const InventoryItemModel &item : inventory) {
            if (item.itemId == product.itemId && item.quantity > 0) {
                rows << BuybackRow{item, product};
            }
        }
    }
    return rows;
}

// The price is that of one item, not of the stack: 12 held gives "所持数 12個・1個 " followed by the
// unit price.
QString buybackRowLine(const BuybackRow &row)
{
    return u"所持数 "_s + QString::number(row.item.quantity) + u"個・1個 "_s
           + formatSilver(row.product.silverPrice());
}

// Needs a character and a price of at least 1. The quantity is not tested because buybackRows
// admits only stacks with something in them.
bool canSellOne(bool hasCharacter, const BuybackRow &row)
{
    return hasCharacter && row.product.silverPrice() >= 1;
}

// Builds on canSellOne, so a stack that cannot be sold singly cannot be sold in bulk either. The
// stack must cover the whole bulk quantity; a smaller remainder is not sold through this button.
bool canSellTen(bool hasCharacter, const BuybackRow &row)
{
    return canSellOne(hasCharacter, row) && row.item.quantity >= kBulkSaleQuantity;
}

// ---- Bank -------------------------------------------------------------------------------------

BankLimits bankLimits(const std::optional<BankStateModel> &bank,
                      const std::optional<CharacterModel> &character)
{
    // The bank state's wallet figure wins over the character's silver, which serves until a bank
    // state exists. With neither, the wallet counts as 0.
    const qint64 wallet = bank ? bank->walletSilver : character ? character->silver : 0;
    const qint64 balance = bank ? bank->bankSilver : 0;
    // Both within 0..cap first: the cap minus a value from the server then cannot overflow.
    const qint64 heldWallet = std::clamp<qint64>(wallet, 0, kBankSilverCap);
    const qint64 heldBalance = std::clamp<qint64>(balance, 0, kBankSilverCap);
    // The wallet and balance fields keep the values as received, for display, while the maxima
    // below are computed from the clamped ones and cannot be negative.
    BankLimits limits;
    limits.wallet = wallet;
    limits.balance = balance;
    // A transfer is limited by what the source holds and by the room left at the destination. If
    // the cap were 1000, a wallet of 300 and a balance of 900 would allow a deposit of min(100,
    // 300) = 100 and a withdrawal of min(700, 900) = 700.
    limits.depositMaximum = std::min(kBankSilverCap - heldBalance, heldWallet);
    limits.withdrawMaximum = std::min(kBankSilverCap - heldWallet, heldBalance);
    // One amount serves both directions, so the editor accepts the larger maximum, bounded by its
    // own limit. The amount can therefore exceed what one direction allows, and each direction
    // needs its own check before sending.
    limits.editorMaximum =
        std::min(kBankEditorMaximum, std::max(limits.depositMaximum, limits.withdrawMaximum));
    return limits;
}

// The first match wins: the bank's message, then loading, then nothing to move. A message thus
// hides the other two. The editor maximum is 0 with both sides empty, but also with both at the
// cap, where neither has room.
std::optional<QString> bankTransferStatusLine(const std::optional<BankStateModel> &bank,
                                              const BankLimits &limits)
{
    if (bank && !bank->message.isEmpty()) {
        return bank->message;
    }
    if (!bank) {
        return u"銀行情報を読み込み中です"_s;
    }
    if (limits.editorMaximum == 0) {
        return u"移動できるシルバーがありません"_s;
    }
    return std::nullopt;
}

// Without a bank state the limits may still allow a deposit from the character's silver, so the
// state is required separately. An amount of 0, as in a fresh editor, is refused.
bool canDepositSilver(bool hasBankState, qint64 amount, const BankLimits &limits)
{
    return hasBankState && amount >= 1 && amount <= limits.depositMaximum;
}

// Tests the withdrawal limit alone: with maxima of 100 for deposits and 700 for withdrawals, an
// amount of 500 passes here and fails in canDepositSilver.
bool canWithdrawSilver(bool hasBankState, qint64 amount, const BankLimits &limits)
{
    return hasBankState && amount >= 1 && amount <= limits.withdrawMaximum;
}

// Places are counted in items, not stacks: a capacity of 100 with 97 used leaves 3. Use beyond the
// capacity gives 0 instead of a negative number, and so does a missing bank state.
qint64 bankStorageFreePlaces(const std::optional<BankStateModel> &bank)
{
    return bank ? std::max<qint64>(0, bank->storageCapacity - bank->storageUsedItems) : 0;
}

StorageCardState storageCardState(const InventoryItemModel &item, bool depositing,
                                  qint64 freePlaces, std::optional<qint64> chosenEntry,
                                  bool hasBankState, const std::optional<CharacterModel> &character)
{
    StorageCardState state;
    // Worn applies only to deposits of fashion items. Both the character image and the face icon
    // must match the appearance for the character's gender; one match alone does not count, and
    // without a character the item is not worn.
    if (depositing && item.fashion) {
        const auto appearance =
            item.fashion->appearanceForGender(character ? character->gender : QString());
        state.worn = appearance && character
                     && appearance->characterImageId == character->characterImageId
                     && appearance->iconImageId == character->iconImageId;
    }
    state.equipped = depositing && !item.equippedSlot.isEmpty();
    // A deposit is limited by the free places as well as the stack, a withdrawal only by the
    // stored stack.
    state.maximum = depositing ? std::min(freePlaces, item.quantity) : item.quantity;
    // An untouched stepper starts at 1, and an earlier choice is pulled back into range when the
    // stack or the free places shrink: 8 chosen, 5 held and 3 places free give 3. A maximum below
    // 1 is handled first, because std::clamp requires its lower bound not to exceed the upper.
    state.chosen =
        state.maximum < 1 ? 0 : std::clamp<qint64>(chosenEntry.value_or(1), 1, state.maximum);
    // Equipped and worn items keep their maximum and chosen quantity; only the action is refused.
    state.actionEnabled = hasBankState && state.maximum >= 1 && !state.equipped && !state.worn;
    return state;
}

// Shows the whole stack's quantity, not the chosen one. An item that is both equipped and worn
// gets only the equipped mark.
QString storageCardQuantityLine(const InventoryItemModel &item, const StorageCardState &state)
{
    QString line = u"数量："_s + QString::number(item.quantity) + u" 個"_s;
    if (state.equipped) {
        line += u" 装備中"_s;
    } else if (state.worn) {
        line += u" 着用中"_s;
    }
    return line;
}

// ---- Gold -------------------------------------------------------------------------------------

const QList<qint64> &goldPurchaseAmounts()
{
    // The list is built on the first call and kept as a static, so the returned reference stays
    // valid after the function ends and callers share one list.
    static const QList<qint64> amounts = {50, 100, 200, 500, 1000};
    return amounts;
}

}  // namespace home
