#pragma once

// The rules of the NPC shop, the buyback, the bank and the gold purchase, as pure functions of
// the session's records: what a product is called and costs, which purchase buttons it offers,
// what its detail dialog lists, which held stacks a shop buys back, the bank's transfer limits
// and the storage cards' quantities. The dialogs show what these return.

#include "features/game/data/character_model.h"
#include "features/game/data/chat_stamps.h"
#include "features/game/data/crafting_models.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/market_models.h"
#include "features/home/kit/product_details.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace home {

// ---- Shop products ----------------------------------------------------------------------------

// The item name; else the shop's own name of the item id; when that is blank, the item id.
QString shopProductDisplayName(const ShopProductModel &product);
// The display name, followed by "（n個）" for a bundle of two or more.
QString shopProductRowTitle(const ShopProductModel &product);
// The gold price and the silver price that apply, joined by " / "; empty when none does.
QString shopPriceText(const ShopProductModel &product);
// What a recipe makes, on one line; empty when it names nothing.
QString shopRecipeCraftResultText(const CraftRecipeModel &recipe);
// The slot a product's icon and label go by: its equipment's artisan slot, else its slot.
QString shopProductSlot(const ShopProductModel &product);
// The detail lines of a product card (description, CP on order, category, requirement,
// craft skill, result), each only when it applies.
QStringList shopProductCardLines(const ShopProductModel &product);

// The purchase currencies a character can afford for a product, in button order: "silver"
// when the product sells for silver and the character holds that much, then "gold" likewise.
// None without a character.
QStringList shopPurchaseCurrencies(const std::optional<CharacterModel> &character,
                                   const ShopProductModel &product);

// The overview column below the product's name: description, price, bundle, kind, fashion
// class, CP, equipment category, slot and element.
QList<ProductDetailEntry> shopProductOverviewEntries(const ShopProductModel &product);
// The status column's text blocks: equipment, ability, collection and unlocking learning,
// recipe (the picture samples of fashion and stamp sets come before them).
QList<ProductDetailEntry> shopProductStatusEntries(const ShopProductModel &product);
// The stamps a stamp set shows as samples: for each of its ids in order, the table's stamps of
// that id; an unknown id adds nothing. None for a product of another kind.
QList<ChatStampDefinition> shopProductStampSamples(const ShopProductModel &product);

// ---- Buyback ----------------------------------------------------------------------------------

// One held stack that the shop buys, with the shop's product for it.
struct BuybackRow
{
    InventoryItemModel item;
    ShopProductModel product;
};
// For each bought product in the shop's order, each held stack of its item id with a quantity
// above 0, in inventory order.
QList<BuybackRow> buybackRows(const QList<ShopProductModel> &buyProducts,
                              const QList<InventoryItemModel> &inventory);
// "所持数 12個・1個 30 S".
QString buybackRowLine(const BuybackRow &row);
// Whether selling one, and selling ten, is offered for the row.
bool canSellOne(bool hasCharacter, const BuybackRow &row);
bool canSellTen(bool hasCharacter, const BuybackRow &row);
inline constexpr qint64 kBulkSaleQuantity = 10;

// ---- Bank -------------------------------------------------------------------------------------

// The most the wallet or the balance may hold after a transfer.
inline constexpr qint64 kBankSilverCap = 9'000'000'000'000'000;
// The largest amount the ten-digit editor can show.
inline constexpr qint64 kBankEditorMaximum = 9'999'999'999;
inline constexpr int kBankEditorDigits = 10;
inline constexpr qint64 kStorageOpeningFee = 1000;

struct BankLimits
{
    qint64 wallet = 0;
    qint64 balance = 0;
    qint64 depositMaximum = 0;
    qint64 withdrawMaximum = 0;
    qint64 editorMaximum = 0;

    bool operator==(const BankLimits &) const = default;
};
// The wallet (the bank state's, else the character's silver, else 0), the balance and the
// transfer maxima. Wallet and balance are taken into 0..cap before anything is subtracted from
// the cap, so no server value overflows them.
BankLimits bankLimits(const std::optional<BankStateModel> &bank,
                      const std::optional<CharacterModel> &character);
// The transfer dialog's status line: the bank's message, the loading line, or the line that
// nothing can be moved; none otherwise.
std::optional<QString> bankTransferStatusLine(const std::optional<BankStateModel> &bank,
                                              const BankLimits &limits);
bool canDepositSilver(bool hasBankState, qint64 amount, const BankLimits &limits);
bool canWithdrawSilver(bool hasBankState, qint64 amount, const BankLimits &limits);

// Free places of the storage (0 without a bank state).
qint64 bankStorageFreePlaces(const std::optional<BankStateModel> &bank);

// One card of the storage dialog.
struct StorageCardState
{
    bool equipped = false;
    bool worn = false;
    qint64 maximum = 0;
    qint64 chosen = 0;
    bool actionEnabled = false;

    bool operator==(const StorageCardState &) const = default;
};
// `chosenEntry` is the quantity the player chose for the stack (none: not chosen yet).
StorageCardState storageCardState(const InventoryItemModel &item, bool depositing,
                                  qint64 freePlaces, std::optional<qint64> chosenEntry,
                                  bool hasBankState,
                                  const std::optional<CharacterModel> &character);
// "数量：5 個", with " 装備中" or " 着用中".
QString storageCardQuantityLine(const InventoryItemModel &item, const StorageCardState &state);

// ---- Gold -------------------------------------------------------------------------------------

// The amounts of gold on sale, in the order offered.
const QList<qint64> &goldPurchaseAmounts();

}  // namespace home
