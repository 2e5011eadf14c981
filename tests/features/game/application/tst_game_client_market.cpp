// The game session's economy: the NPC shop, the bank and its item storage, the bazaar and the
// gold checkout, with the payloads of their commands, their local refusals and their events.

#include "features/game/application/game_client.h"

#include "support/game_session_harness.h"
#include "support/wait_until.h"

#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Expected outcome of a call that neither sends a command nor sets a message. An outcome column
// holds one of three texts: a command as its type and payload, a refusal message, or this one.
const QString kSilent = u"<silent>"_s;

// Player "p-1" with the given CP, silver and gold.
CharacterModel trader(qint64 cp = 50, qint64 silver = 1000, qint64 gold = 20)
{
    const CharacterModel c = GameSessionHarness::character();
    return CharacterModel{.id = c.id,
                          .playerId = c.playerId,
                          .name = c.name,
                          .silver = silver,
                          .gold = gold,
                          .cp = cp,
                          .maxCp = 100,
                          .locationId = u"harbor"_s};
}

// A stack of five herbs that may be sold and listed, changed by the given fields. It is read
// through fromJson(), so the tests use the same field names as the server's payloads.
InventoryItemModel item(const QByteArray &fields = "{}")
{
    Json object = {{"instance_id", "i-1"}, {"item_id", "herb"}, {"name", "薬草"},
                   {"quantity", 5},        {"tradable", true},  {"bazaar_tradable", true}};
    // Given fields replace those of the same name and the others stay: {"quantity":120} still
    // yields "i-1" with both tradable flags true. A new key such as "equipped_slot" is added.
    object.update(jsonOf(fields));
    return InventoryItemModel::fromJson(object);
}

// A connected client in "harbor"; with a shop kind, standing in sub-location "sl-shop" with
// a shop of that kind at "harbor".
bool connectAt(GameSessionHarness &h, const CharacterModel &character,
               const QString &shopKind = u"general"_s)
{
    // The character has to be set up before connecting. QVERIFY returns from the function it
    // stands in, so this helper reports a failure as false and the calling test verifies it.
    if (!h.setUp({.initialCharacter = character}) || !h.connect())
        return false;
    // Without a kind no sub-location is delivered at all, which gives the "no shop" rows and the
    // bazaar tests a client that is merely connected.
    if (shopKind.isEmpty())
        return true;
    // The sub-location id in the payload and in the scope must agree, and the shop's location must
    // be the character's own. bankState() shows what a mismatch does to a later bank.state.
    return h.deliver(
        u"sublocation.state"_s,
        {{"sub_location", GameSessionHarness::subLocationJson(u"sl-shop"_s, u"shop"_s)},
         {"shop", {{"location_id", "harbor"}, {"kind", shopKind.toStdString()}, {"name", "店"}}}},
        subLocationScope(u"sl-shop"_s, u"harbor"_s));
}

// At the bank of "harbor", with the bank state the server sent for it.
bool connectAtBank(GameSessionHarness &h, const CharacterModel &character, bool storageOpened)
{
    // The order matters: the client keeps a bank.state only once it stands in a shop of kind
    // "bank", so the sub-location has to arrive first. The && also stops here when connecting
    // failed.
    return connectAt(h, character, u"bank"_s)
           && h.deliver(u"bank.state"_s,
                        {{"location_id", "harbor"},
                         {"wallet_silver", 1000},
                         {"bank_silver", 50},
                         {"storage_opened", storageOpened}},
                        subLocationScope(u"sl-shop"_s, u"harbor"_s));
}

}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot of the same name with
// "_data". A harness is built anew for every row, so no session state passes between rows and
// their order is free. Most tests connect a client, make one call inside outcome() and compare the
// resulting text; the event tests deliver a server event instead and read the client's state.
class tst_GameClientMarket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void purchaseShopItem_data();
    void purchaseShopItem();
    void sellShopItem_data();
    void sellShopItem();
    void shopEvents_data();
    void shopEvents();
    void bankCommands_data();
    void bankCommands();
    void bankState_data();
    void bankState();
    void syncBazaar();
    void listBazaarItem_data();
    void listBazaarItem();
    void purchaseAndCancelBazaarListing_data();
    void purchaseAndCancelBazaarListing();
    void bazaarEvents();
    void goldCheckout_data();
    void goldCheckout();
    void goldCheckoutWithoutSession();
};

// --- Shop ----------------------------------------------------------------------------------

void tst_GameClientMarket::purchaseShopItem_data()
{
    QTest::addColumn<QByteArray>("product");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<qint64>("silver");
    QTest::addColumn<qint64>("gold");
    QTest::addColumn<QString>("shopKind");  // "" for no shop
    // Either the command sent, written as its type and payload, or the message that refused the
    // purchase.
    QTest::addColumn<QString>("outcome");

    // It carries both prices, so the currency asked for decides which one is tested: 30 silver or
    // 2 gold.
    const QByteArray potion = R"({"item_id":"potion","price_silver":30,"price_gold":2})";
    const QString silverPurchase =
        uR"(shop.purchase {"item_id":"potion","quantity":1,"currency":"silver"})"_s;
    const QString goldPurchase =
        uR"(shop.purchase {"item_id":"potion","quantity":1,"currency":"gold"})"_s;
    const QString general = u"general"_s;

    // Having exactly the price is enough: 30 silver against 30. The command carries no price, only
    // the item, the quantity and the currency.
    QTest::newRow("silver") << potion << u"silver"_s << 50LL << 30LL << 0LL << general
                            << silverPurchase;
    // The unknown currency is not passed on; the command itself says "silver", and the silver
    // price of 30 is tested.
    QTest::newRow("another currency means silver")
        << potion << u"copper"_s << 50LL << 30LL << 0LL << general << silverPurchase;
    // No silver is needed for a gold purchase, and 2 gold exactly covers the price.
    QTest::newRow("gold") << potion << u"gold"_s << 50LL << 0LL << 2LL << general << goldPurchase;
    // 1 gold is less than 2, and the 1000 silver does not make up for it.
    QTest::newRow("gold short") << potion << u"gold"_s << 50LL << 1000LL << 1LL << general
                                << u"ゴールドが不足しています"_s;
    // One silver below the price of 30. The gold held is not used instead.
    QTest::newRow("silver short") << potion << u"silver"_s << 50LL << 29LL << 20LL << general
                                  << u"シルバーが不足しています"_s;
    // A product without a price is not free: it is refused as if silver were short, even with 1000
    // in hand.
    QTest::newRow("no price") << QByteArray(R"({"item_id":"potion"})") << u"silver"_s << 50LL
                              << 1000LL << 0LL << general << u"シルバーが不足しています"_s;
    // A single price sent as the gold price serves in silver too.
    QTest::newRow("gold price paid in silver")
        << QByteArray(R"({"item_id":"potion","price_gold":30})") << u"silver"_s << 50LL << 30LL
        << 0LL << general << silverPurchase;
    // The price of 30 came as price_gold but is charged in silver, so 29 silver is too little and
    // the 100 gold does not count.
    QTest::newRow("gold price, silver short")
        << QByteArray(R"({"item_id":"potion","price_gold":30})") << u"silver"_s << 50LL << 29LL
        << 100LL << general << u"シルバーが不足しています"_s;
    // Missing CP is reported with the text for a wrong quantity, although the silver would do.
    QTest::newRow("no CP") << potion << u"silver"_s << 0LL << 1000LL << 0LL << general
                           << u"購入数量が不正です"_s;
    // A product whose effect is CP recovery skips the CP test; otherwise a player at 0 CP could
    // not buy the very thing that restores it.
    QTest::newRow("no CP, CP recovery")
        << QByteArray(R"({"item_id":"potion","price_silver":30,"purchase_effect":"cp_recovery"})")
        << u"silver"_s << 0LL << 1000LL << 0LL << u"tavern"_s << silverPurchase;
    // Being outside a shop gives the same text as having no CP, so the message alone does not tell
    // the two causes apart.
    QTest::newRow("no shop") << potion << u"silver"_s << 50LL << 1000LL << 0LL << QString()
                             << u"購入数量が不正です"_s;
    // The player holds only the cape, not "stamps", so it is the quantity of 2 that leads to the
    // refusal here. 100 gold would have covered the price of 5.
    QTest::newRow("stamp set of two") << QByteArray(
        R"({"item_id":"stamps","item_kind":"chat_stamp_set","quantity":2,"price_gold":5})")
                                      << u"gold"_s << 50LL << 0LL << 100LL << general
                                      << u"このスタンプセットはすでに所有しています"_s;
    QTest::newRow("fashion of two")
        << QByteArray(R"({"item_id":"cape","item_kind":"fashion","quantity":2,"price_gold":5})")
        << u"gold"_s << 50LL << 0LL << 100LL << general
        << u"このファッションはすでに所有しています"_s;
    // Here the product names no quantity, so owning the cape is the only reason left for the
    // refusal.
    QTest::newRow("fashion owned")
        << QByteArray(R"({"item_id":"cape","item_kind":"fashion","price_gold":5})") << u"gold"_s
        << 50LL << 0LL << 100LL << general << u"このファッションはすでに所有しています"_s;
    // The held cape was delivered without any kind, so the match can rest only on the item id. The
    // product's kind then chooses the wording, stamp set instead of fashion.
    QTest::newRow("stamp set owned")
        << QByteArray(R"({"item_id":"cape","item_kind":"chat_stamp_set","price_gold":5})")
        << u"gold"_s << 50LL << 0LL << 100LL << general
        << u"このスタンプセットはすでに所有しています"_s;
    // The same kind with an item the player does not hold goes out as an ordinary gold purchase,
    // which shows that the kind alone refuses nothing.
    QTest::newRow("fashion not owned")
        << QByteArray(R"({"item_id":"potion","item_kind":"fashion","price_gold":5})") << u"gold"_s
        << 50LL << 0LL << 100LL << general << goldPurchase;
}

void tst_GameClientMarket::purchaseShopItem()
{
    // QFETCH finds a column by the variable's name and type, so renaming or retyping one here
    // means changing addColumn above as well.
    QFETCH(QByteArray, product);
    QFETCH(QString, currency);
    QFETCH(qint64, cp);
    QFETCH(qint64, silver);
    QFETCH(qint64, gold);
    QFETCH(QString, shopKind);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    // The client must be connected before the inventory is delivered, and both must be done before
    // the purchase, since ownership is judged from the inventory held at that moment.
    QVERIFY(connectAt(h, trader(cp, silver, gold), shopKind));
    // The player owns the cape: another of it, as fashion or stamps, cannot be bought.
    QVERIFY(
        h.deliver(u"inventory.state"_s,
                  {{"items", {{{"instance_id", "f-1"}, {"item_id", "cape"}, {"quantity", 1}}}}}));
    // Parsed from JSON rather than built by hand, so the rows that leave out a price, kind or
    // quantity go through the model's own handling of missing fields.
    const ShopProductModel model = ShopProductModel::fromJson(jsonOf(product));
    QCOMPARE(h.outcome([&] { h.client->purchaseShopItem(model, currency); }), outcome);
}

void tst_GameClientMarket::sellShopItem_data()
{
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<qint64>("priceSilver");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<bool>("atShop");
    QTest::addColumn<QString>("outcome");

    // Five different causes share this text: no quantity, more than held, 100 pieces, no CP and no
    // shop.
    const QString wrongQuantity = u"買い取り数量が不正です"_s;
    // The whole stack of 5 may go at once. The price of 10 only has to be above zero and is not
    // part of the command.
    QTest::newRow("sold") << 5LL << 10LL << 50LL << true
                          << uR"(shop.sell {"item_instance_id":"i-1","quantity":5})"_s;
    QTest::newRow("none") << 0LL << 10LL << 50LL << true << wrongQuantity;
    // item() holds 5 herbs, so 6 is the first quantity beyond the stack.
    QTest::newRow("more than held") << 6LL << 10LL << 50LL << true << wrongQuantity;
    QTest::newRow("100 pieces") << 100LL << 10LL << 50LL << true << wrongQuantity;
    QTest::newRow("no CP") << 1LL << 10LL << 0LL << true << wrongQuantity;
    QTest::newRow("no shop") << 1LL << 10LL << 50LL << false << wrongQuantity;
    // A price of 0 means the shop does not buy the item. It has its own message, which appears
    // here with a valid quantity, CP and a shop.
    QTest::newRow("not bought") << 1LL << 0LL << 50LL << true
                                << u"このアイテムは買い取り対象外です"_s;
}

void tst_GameClientMarket::sellShopItem()
{
    QFETCH(qint64, quantity);
    QFETCH(qint64, priceSilver);
    QFETCH(qint64, cp);
    QFETCH(bool, atShop);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAt(h, trader(cp), atShop ? u"general"_s : QString()));
    // The buyback names the same item id, "herb", as the stack made by item(); only the price
    // varies by row.
    const ShopProductModel buyback{.itemId = u"herb"_s, .priceSilver = priceSilver};
    // Nothing but the held stack's instance id and the quantity goes out; no price.
    QCOMPARE(h.outcome([&] { h.client->sellShopItem(buyback, item(), quantity); }), outcome);
}

void tst_GameClientMarket::shopEvents_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("payload");  // a character of 777 silver is added unless named
    QTest::addColumn<QString>("message");
    // 1000 is the silver trader() starts with, so that number means the event left the character
    // alone. 777 means the character in the payload was taken over.
    QTest::addColumn<qint64>("silver");  // the character's afterwards

    const QByteArray none = "{}";
    QTest::newRow("purchased") << u"shop.purchased"_s << none << u"商品を購入しました"_s << 777LL;
    QTest::newRow("CP recovered") << u"shop.purchased"_s << QByteArray(R"({"cp_recovered":30})")
                                  << u"注文してCPが30回復しました"_s << 777LL;
    // The fraction is cut off, not rounded: 12.9 is announced as 12.
    QTest::newRow("CP recovered, fraction")
        << u"shop.purchased"_s << QByteArray(R"({"cp_recovered":12.9})")
        << u"注文してCPが12回復しました"_s << 777LL;
    // A recovery of 0 is no recovery, so the plain purchase text is used.
    QTest::newRow("no CP recovered") << u"shop.purchased"_s << QByteArray(R"({"cp_recovered":0})")
                                     << u"商品を購入しました"_s << 777LL;
    // Only a JSON number counts. The text "30" is ignored, without making the event unreadable.
    QTest::newRow("CP recovered as a text")
        << u"shop.purchased"_s << QByteArray(R"({"cp_recovered":"30"})") << u"商品を購入しました"_s
        << 777LL;
    // The event's own message comes after the character's level-up message.
    QTest::newRow("level up")
        << u"shop.purchased"_s
        << QByteArray(
               R"({"character":{"id":"c-1","player_id":"p-1","name":"ミナ","battle_level":2}})")
        << u"商品を購入しました"_s << 0LL;
    // A character that is not an object is skipped: the old one keeps its 1000 silver and the
    // event's own message still appears.
    QTest::newRow("character not an object")
        << u"shop.purchased"_s << QByteArray(R"({"character":"c-1"})") << u"商品を購入しました"_s
        << 1000LL;
    QTest::newRow("sold") << u"shop.sold"_s << none << u"アイテムを買い取りました"_s << 777LL;
    QTest::newRow("repaired") << u"shop.repaired"_s << none << u"装備を修繕しました"_s << 777LL;
    QTest::newRow("bazaar purchase")
        << u"bazaar.purchased"_s << none << u"バザーで購入しました"_s << 777LL;
    // The added character has 777 silver here too, yet 1000 is expected: listing and cancelling do
    // not take the character from the payload.
    QTest::newRow("listed") << u"bazaar.listed"_s << none << u"バザーへ出品しました"_s << 1000LL;
    QTest::newRow("listing cancelled")
        << u"bazaar.cancelled"_s << none << u"バザーの出品を取り消しました"_s << 1000LL;
}

void tst_GameClientMarket::shopEvents()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, payload);
    QFETCH(QString, message);
    QFETCH(qint64, silver);

    GameSessionHarness h;
    QVERIFY(connectAt(h, trader()));
    // A row that names its own character keeps it as written. The "level up" character has no
    // silver field, so it replaces the old one and reads as 0, not as the earlier 1000.
    Json event = jsonOf(payload);
    if (!event.contains("character"))
        event["character"] = {
            {"id", "c-1"}, {"player_id", "p-1"}, {"name", "ミナ"}, {"silver", 777}};
    QVERIFY(h.deliver(type, event));
    // lastError() holds the latest message of whatever kind, successes included.
    QCOMPARE(textOrNone(h.client->lastError()), message);
    QCOMPARE(h.client->character()->silver, silver);
}

// --- Bank ----------------------------------------------------------------------------------

void tst_GameClientMarket::bankCommands_data()
{
    // Chooses the client call made below: "deposit", "withdraw", "open" or "store"; anything else
    // takes an item out of storage.
    QTest::addColumn<QString>("command");
    QTest::addColumn<qint64>("amount");    // silver, or the quantity of an item
    QTest::addColumn<QByteArray>("item");  // fields of the item moved
    QTest::addColumn<QString>("shopKind");
    QTest::addColumn<bool>("storageOpened");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    const QString bank = u"bank"_s;
    const QByteArray plain = "{}";
    const QByteArray worn = R"({"equipped_slot":"head"})";
    QTest::newRow("deposit") << u"deposit"_s << 500LL << plain << bank << false << 50LL
                             << uR"(bank.deposit {"amount":500})"_s;
    // 500 is sent although the bank state holds only 50 silver: the client does not compare a
    // withdrawal with the balance and leaves that to the server.
    QTest::newRow("withdraw") << u"withdraw"_s << 500LL << plain << bank << false << 50LL
                              << uR"(bank.withdraw {"amount":500})"_s;
    // The limit itself is still allowed. The next row, one silver more, is dropped.
    QTest::newRow("largest deposit") << u"deposit"_s << 9000000000000000LL << plain << bank << false
                                     << 50LL << uR"(bank.deposit {"amount":9000000000000000})"_s;
    QTest::newRow("deposit too large")
        << u"deposit"_s << 9000000000000001LL << plain << bank << false << 50LL << kSilent;
    QTest::newRow("deposit nothing")
        << u"deposit"_s << 0LL << plain << bank << false << 50LL << kSilent;
    // Silver transfers need CP. Moving items does not, as the "store" row with 0 CP shows.
    QTest::newRow("withdraw without CP")
        << u"withdraw"_s << 5LL << plain << bank << false << 0LL << kSilent;
    // At a general shop there is no bank and no bank state, so the deposit goes nowhere.
    QTest::newRow("deposit at a shop")
        << u"deposit"_s << 5LL << plain << u"general"_s << false << 50LL << kSilent;
    QTest::newRow("open storage") << u"open"_s << 0LL << plain << bank << false << 50LL
                                  << u"bank.storage.open {}"_s;
    // Opening the storage is not tied to CP either.
    QTest::newRow("open storage without CP")
        << u"open"_s << 0LL << plain << bank << false << 0LL << u"bank.storage.open {}"_s;
    // The bank state already says the storage is open, so a second request is not sent.
    QTest::newRow("open an open storage")
        << u"open"_s << 0LL << plain << bank << true << 50LL << kSilent;
    // Part of a stack may be stored: 2 of the 5 held, and that with no CP left.
    QTest::newRow("store") << u"store"_s << 2LL << plain << bank << true << 0LL
                           << uR"(bank.storage.deposit {"instance_id":"i-1","quantity":2})"_s;
    QTest::newRow("store all") << u"store"_s << 5LL << plain << bank << true << 50LL
                               << uR"(bank.storage.deposit {"instance_id":"i-1","quantity":5})"_s;
    QTest::newRow("store more than held")
        << u"store"_s << 6LL << plain << bank << true << 50LL << kSilent;
    QTest::newRow("store none") << u"store"_s << 0LL << plain << bank << true << 50LL << kSilent;
    // An item in an equipment slot cannot be stored, even though one piece is held and the storage
    // is open.
    QTest::newRow("store worn") << u"store"_s << 1LL << worn << bank << true << 50LL << kSilent;
    QTest::newRow("store, storage closed")
        << u"store"_s << 1LL << plain << bank << false << 50LL << kSilent;
    // The empty id replaces the "i-1" of item(). Without an id the command could not say which
    // stack is meant.
    QTest::newRow("store without instance id")
        << u"store"_s << 1LL << QByteArray(R"({"instance_id":""})") << bank << true << 50LL
        << kSilent;
    // The slot is tested only on the way in: the same worn item is accepted for taking out.
    QTest::newRow("take out") << u"take"_s << 1LL << worn << bank << true << 50LL
                              << uR"(bank.storage.withdraw {"instance_id":"i-1","quantity":1})"_s;
    QTest::newRow("take out, storage closed")
        << u"take"_s << 1LL << plain << bank << false << 50LL << kSilent;
}

void tst_GameClientMarket::bankCommands()
{
    QFETCH(QString, command);
    QFETCH(qint64, amount);
    QFETCH(QByteArray, item);
    QFETCH(QString, shopKind);
    QFETCH(bool, storageOpened);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    // Only at a bank is a bank.state delivered, so storageOpened has no effect on a row with
    // another shop kind.
    QVERIFY(shopKind == u"bank" ? connectAtBank(h, trader(cp), storageOpened)
                                : connectAt(h, trader(cp), shopKind));
    // The fetched variable named item hides the helper function, hence the leading "::".
    const InventoryItemModel moved = ::item(item);
    // Stays empty for the three storage commands, so the check at the end applies to deposits and
    // withdrawals of silver only.
    std::optional<bool> transferSent;
    QCOMPARE(h.outcome([&] {
        if (command == u"deposit")
            transferSent = h.client->depositBankSilver(amount);
        else if (command == u"withdraw")
            transferSent = h.client->withdrawBankSilver(amount);
        else if (command == u"open")
            h.client->openBankStorage();
        else if (command == u"store")
            h.client->depositBankItem(moved, amount);
        else
            h.client->withdrawBankItem(moved, amount);
    }),
             outcome);
    // A transfer tells whether it went out: the bank dialog keeps a dropped amount.
    if (transferSent)
        QCOMPARE(*transferSent, outcome != kSilent);
}

void tst_GameClientMarket::bankState_data()
{
    // The first three columns are the conditions for accepting a bank.state: the kind of shop, the
    // sub-location in the event's scope and the location in its payload. Each refused row breaks
    // exactly one of them.
    QTest::addColumn<QString>("shopKind");
    QTest::addColumn<QString>("scopeSubLocation");
    QTest::addColumn<QString>("locationId");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("this bank") << u"bank"_s << u"sl-shop"_s << u"harbor"_s << true;
    QTest::newRow("another sub-location") << u"bank"_s << u"sl-other"_s << u"harbor"_s << false;
    QTest::newRow("another location") << u"bank"_s << u"sl-shop"_s << u"field"_s << false;
    QTest::newRow("not a bank") << u"general"_s << u"sl-shop"_s << u"harbor"_s << false;
}

void tst_GameClientMarket::bankState()
{
    QFETCH(QString, shopKind);
    QFETCH(QString, scopeSubLocation);
    QFETCH(QString, locationId);
    QFETCH(bool, accepted);

    GameSessionHarness h;
    // No bank state is delivered while connecting, so any state found afterwards comes from the
    // event under test.
    QVERIFY(connectAt(h, trader(), shopKind));
    const int changes = h.changeCount();
    QVERIFY(h.deliver(
        u"bank.state"_s,
        {{"location_id", locationId.toStdString()},
         {"bank_silver", 70},
         {"storage_opened", true},
         {"storage_items", {{{"instance_id", "s-1"}, {"item_id", "ore"}, {"quantity", 3}}}}},
        subLocationScope(scopeSubLocation, u"harbor"_s)));
    // Listeners are notified once whether or not the state was accepted, so a change signal does
    // not prove that a bank state is held.
    QCOMPARE(h.changeCount(), changes + 1);
    QCOMPARE(h.client->bankState().has_value(), accepted);
    if (accepted) {
        QCOMPARE(h.client->bankState()->bankSilver, 70);
        QCOMPARE(h.client->bankState()->storageItems.first().instanceId, u"s-1"_s);
        // Entering another sub-location forgets it.
        QVERIFY(h.deliver(
            u"sublocation.state"_s,
            {{"sub_location", GameSessionHarness::subLocationJson(u"sl-inn"_s, u"shop"_s)},
             {"shop", {{"location_id", "harbor"}, {"kind", "bank"}}}}));
        // The new place is a bank in "harbor" as well, so the state goes because the sub-location
        // changed, not because the player left a bank.
        QVERIFY(!h.client->bankState());
    }
}

// --- Bazaar --------------------------------------------------------------------------------

void tst_GameClientMarket::syncBazaar()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h, trader(0)));
    // No CP test; both texts trimmed, also of ideographic spaces.
    QCOMPARE(h.outcome([&] { h.client->syncBazaar(u" equipment "_s, u"\u3000剣 "_s); }),
             uR"(bazaar.sync {"category":"equipment","query":"剣"})"_s);
    // The client keeps the trimmed texts, the same ones it sent.
    QCOMPARE(h.client->bazaarCategory(), u"equipment"_s);
    QCOMPARE(h.client->bazaarQuery(), u"剣"_s);

    // When nothing can be sent the search is still kept, without a notification.
    QCOMPARE(h.outcome([&] {
        // A client in the background sends nothing. Coming back to the foreground lies inside the
        // measured step too, so the silence also shows that the kept search is not sent at that
        // point.
        h.client->setAppBackgrounded(true);
        h.client->syncBazaar(u" material"_s, u""_s);
        h.client->setAppBackgrounded(false);
    }),
             kSilent);
    QCOMPARE(h.client->bazaarCategory(), u"material"_s);
    // An empty query is a real value: it replaces the earlier one instead of leaving it in place.
    QCOMPARE(h.client->bazaarQuery(), QString());
}

void tst_GameClientMarket::listBazaarItem_data()
{
    QTest::addColumn<QByteArray>("item");
    QTest::addColumn<qint64>("price");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<QString>("outcome");

    // One text serves every refusal in this table, whether the cause is the quantity, the price,
    // the item or missing CP.
    const QString refused = u"このアイテムはその数量・価格では出品できません"_s;
    // With 120 pieces held, the limit of 99 per listing can be tested apart from the size of the
    // stack.
    const QByteArray stack = R"({"quantity":120})";
    QTest::newRow("listed")
        << stack << 500LL << 99LL << 50LL
        << uR"(bazaar.list {"item_instance_id":"i-1","quantity":99,"price_silver":500})"_s;
    // One above the limit, with plenty held. The quantity is refused, not cut down to 99.
    QTest::newRow("100 pieces") << stack << 500LL << 100LL << 50LL << refused;
    // This item keeps the default quantity of 5, so 6 fails on the stack size, well below the
    // limit of 99.
    QTest::newRow("more than held") << QByteArray("{}") << 500LL << 6LL << 50LL << refused;
    QTest::newRow("none") << stack << 500LL << 0LL << 50LL << refused;
    QTest::newRow("free") << stack << 0LL << 1LL << 50LL << refused;
    // The general tradable flag stays true from item(), so the bazaar's own flag is enough to
    // refuse.
    QTest::newRow("not for the bazaar")
        << QByteArray(R"({"bazaar_tradable":false})") << 5LL << 1LL << 50LL << refused;
    QTest::newRow("worn") << QByteArray(R"({"equipped_slot":"body"})") << 5LL << 1LL << 50LL
                          << refused;
    QTest::newRow("no CP") << stack << 5LL << 1LL << 0LL << refused;
}

void tst_GameClientMarket::listBazaarItem()
{
    QFETCH(QByteArray, item);
    QFETCH(qint64, price);
    QFETCH(qint64, quantity);
    QFETCH(qint64, cp);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    // Listing works without a shop: an empty kind means no sub-location was entered.
    QVERIFY(connectAt(h, trader(cp), QString()));
    const InventoryItemModel listed = ::item(item);
    QCOMPARE(h.outcome([&] { h.client->listBazaarItem(listed, price, quantity); }), outcome);
}

void tst_GameClientMarket::purchaseAndCancelBazaarListing_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<qint64>("price");
    QTest::addColumn<qint64>("cp");
    QTest::addColumn<qint64>("silver");
    QTest::addColumn<QString>("outcome");

    // Used both for a listing without a price and for too little silver. The trailing underscore
    // is there because "short" is a C++ keyword.
    const QString short_ = u"出品価格またはシルバーが不足しています"_s;
    // Silver equal to the price is enough. Only the listing id is sent, neither a price nor a
    // quantity.
    QTest::newRow("bought") << false << 300LL << 50LL << 300LL
                            << uR"(bazaar.purchase {"listing_id":"l-1"})"_s;
    QTest::newRow("too dear") << false << 301LL << 50LL << 300LL << short_;
    QTest::newRow("free") << false << 0LL << 50LL << 300LL << short_;
    // Without CP nothing is said at all, unlike a shop purchase, which reports a wrong quantity.
    QTest::newRow("no CP") << false << 300LL << 0LL << 300LL << kSilent;
    // Cancelling costs nothing, so it goes out with 0 silver, but it needs CP as the last row
    // shows.
    QTest::newRow("cancelled") << true << 300LL << 50LL << 0LL
                               << uR"(bazaar.cancel {"listing_id":"l-1"})"_s;
    QTest::newRow("cancel without CP") << true << 300LL << 0LL << 0LL << kSilent;
}

void tst_GameClientMarket::purchaseAndCancelBazaarListing()
{
    QFETCH(bool, cancel);
    QFETCH(qint64, price);
    QFETCH(qint64, cp);
    QFETCH(qint64, silver);
    QFETCH(QString, outcome);

    GameSessionHarness h;
    QVERIFY(connectAt(h, trader(cp, silver), QString()));
    const BazaarListingModel listing{.id = u"l-1"_s, .remainingQuantity = 3, .priceSilver = price};
    QCOMPARE(h.outcome([&] {
        if (cancel)
            h.client->cancelBazaarListing(listing);
        else
            h.client->purchaseBazaarItem(listing);
    }),
             outcome);
}

void tst_GameClientMarket::bazaarEvents()
{
    GameSessionHarness h;
    QVERIFY(connectAt(h, trader()));
    QVERIFY(h.deliver(
        u"bazaar.state"_s,
        jsonOf(R"({"location_id":"harbor","listings":[{"id":"l-1","price_silver":40}]})")));
    QCOMPARE(h.client->bazaar()->listings.first().priceSilver, 40);

    // Each delivery of proceeds replaces the last one and counts, without a message.
    const qint64 messages = h.client->messageCounter();
    // This first delivery carries neither sales nor a character, and it is still read and counted.
    QVERIFY(h.deliver(u"bazaar.proceeds.received"_s, jsonOf(R"({"total_silver":100})")));
    QVERIFY(h.deliver(
        u"bazaar.proceeds.received"_s,
        jsonOf(R"({"total_silver":250,"sales":[{"id":"s-1","total_silver":250}],)"
               R"("character":{"id":"c-1","player_id":"p-1","name":"ミナ","silver":1250}})")));
    // The character in the second delivery is taken over, which is how the proceeds reach the
    // silver shown.
    QCOMPARE(h.client->character()->silver, 1250);
    QCOMPARE(h.client->bazaarProceedsCounter(), 2);
    // 250, not 350: totals are not added up, so a view that misses one delivery does not find its
    // amount in the next.
    QCOMPARE(h.client->bazaarProceeds()->totalSilver, 250);
    QCOMPARE(h.client->bazaarProceeds()->sales.size(), 1);
    QCOMPARE(h.client->messageCounter(), messages);

    // Proceeds that cannot be read are not counted.
    QVERIFY(h.deliver(u"bazaar.proceeds.received"_s, jsonOf(R"({"total_silver":"many"})")));
    // Unreadable proceeds do set a message, in contrast to the readable ones above.
    QCOMPARE(textOrNone(h.client->lastError()), u"イベントを読み込めませんでした"_s);
    QCOMPARE(h.client->bazaarProceedsCounter(), 2);
    QCOMPARE(h.client->bazaarProceeds()->totalSilver, 250);
}

// --- Gold checkout -------------------------------------------------------------------------

void tst_GameClientMarket::goldCheckout_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("url");      // the answer, "" for none
    QTest::addColumn<QString>("message");  // the last message

    QTest::newRow("https page")
        << 200 << QByteArray(R"({"checkout_url":"https://pay.example/c/1","gold_amount":100})")
        << u"https://pay.example/c/1"_s << u"<none>"_s;
    // The request succeeded, but only an https page is accepted; any other gives no page and a
    // message.
    QTest::newRow("http page") << 200 << QByteArray(R"({"checkout_url":"http://pay.example/c/1"})")
                               << QString() << u"決済ページのURLが不正です"_s;
    // The text in the server's refusal is shown to the player as it is.
    QTest::newRow("refused") << 400 << QByteArray(R"({"message":"購入できない数量です"})")
                             << QString() << u"購入できない数量です"_s;
}

void tst_GameClientMarket::goldCheckout()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(QString, url);
    QFETCH(QString, message);

    GameSessionHarness h;
    QVERIFY(connectAt(h, trader(), QString()));
    // Scripted before the call, so that the answer is ready when the request arrives.
    h.rest.script("POST", "/api/v1/payments/stripe/checkout-session",
                  ScriptedAnswer::json(status, answer));
    // The outer optional says whether the callback has run, the inner one whether it brought a
    // page. A single optional could not tell "not answered yet" from "answered without a page".
    std::optional<std::optional<QUrl>> result;
    h.client->createGoldCheckoutSession(100, nullptr,
                                        [&](const std::optional<QUrl> &page) { result = page; });
    QVERIFY(!result);  // never inside the call
    QVERIFY(waitUntil([&] { return result.has_value(); }));
    // A missing page becomes an empty URL and so an empty text, which matches the "" in the table.
    QCOMPARE(result->value_or(QUrl()).toString(), url);
    QCOMPARE(textOrNone(h.client->lastError()), message);

    const RecordedRequest &request = h.rest.requests().last();
    // Only the amount is sent; the player is identified by the session's token in the header.
    QCOMPARE(request.body, QByteArray(R"({"gold_amount":100})"));
    QCOMPARE(request.header("Authorization"), QByteArray("Bearer token-1"));
}

void tst_GameClientMarket::goldCheckoutWithoutSession()
{
    // Built directly, without the harness, so there is no session and no login.
    GameClient client([] {});
    QSignalSpy changes(&client, &GameClient::changed);
    bool answered = false;
    // Set to some page beforehand, so that finding it empty at the end proves the callback wrote
    // it.
    std::optional<QUrl> page = QUrl(u"https://unset"_s);
    client.createGoldCheckoutSession(100, nullptr, [&](const std::optional<QUrl> &value) {
        answered = true;
        page = value;
    });
    // The message and its notification happen inside the call, while the callback comes only later
    // through the event loop. That is why the answer alone is waited for.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(textOrNone(client.lastError()), u"決済はログイン後に利用できます"_s);
    QVERIFY(waitUntil([&] { return answered; }));
    QCOMPARE(page, std::nullopt);

    // An answer whose context is gone is dropped.
    answered = false;
    auto context = std::make_unique<QObject>();
    // The call gets a plain pointer and the test keeps ownership, so the test decides when the
    // context dies.
    client.createGoldCheckoutSession(100, context.get(),
                                     [&](const std::optional<QUrl> &) { answered = true; });
    // Destroyed before the event loop runs again, while the answer is still outstanding.
    context.reset();
    // Answers run in the order of the calls: once a later one has run, so would have this.
    bool laterAnswered = false;
    // Waiting for a callback that must not come would need an arbitrary delay. This second call,
    // which has no context to lose, marks the point by which the first answer would have run.
    client.createGoldCheckoutSession(100, nullptr,
                                     [&](const std::optional<QUrl> &) { laterAnswered = true; });
    QVERIFY(waitUntil([&] { return laterAnswered; }));
    QVERIFY(!answered);
}

// The class is declared in a .cpp file, so the moc output has to be included here, after the
// class; without it the test would not link.
QTEST_MAIN(tst_GameClientMarket)
#include "tst_game_client_market.moc"
