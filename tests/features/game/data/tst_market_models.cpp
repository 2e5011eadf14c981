/*
 * Checks how market JSON becomes shop, product, bank and bazaar values, and how currency amounts
 * are written out. Many tests are pairs of slots: the one ending in _data fills a table of inputs
 * and expected results, and its partner runs once for each row. JSON text goes through readRecord,
 * whose empty result stands for a failed read, while the sample tests call fromJson directly on
 * stored JSON. Between them the rows fix where a wrong type gives way to a default, where it drops
 * only one part, and where it fails the whole record.
 */
#include "features/game/data/market_models.h"

#include "support/read_record.h"

#include <QTest>
#include <QTimeZone>

#include <limits>

using namespace Qt::StringLiterals;

// Qt Test finds its tests through the private slots, so a new test belongs in that section. A slot
// ending in _data is not a test itself but is called ahead of the slot it is named after. Rename
// both together: without its table, QFETCH finds no data and aborts the run.
class TestMarketModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void money_data()
    {
        // Each row must stream one value per column, in this order and of exactly the column's
        // type. That is why numbers are wrapped in qint64(...): a bare int literal would fail Qt
        // Test's type check at run time.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("formatted");

        QTest::newRow("zero") << qint64(0) << u"0"_s;
        QTest::newRow("one") << qint64(1) << u"1"_s;
        QTest::newRow("999") << qint64(999) << u"999"_s;
        // 999 and 1000 stand on either side of the first separator.
        QTest::newRow("1000") << qint64(1000) << u"1,000"_s;
        QTest::newRow("100000") << qint64(100000) << u"100,000"_s;
        QTest::newRow("1234567") << qint64(1234567) << u"1,234,567"_s;
        QTest::newRow("-1") << qint64(-1) << u"-1"_s;
        // The sign must not count as a digit when grouping: -999 is four characters long, and
        // counting them all would give "-,999". The -100000 row guards the same edge one group
        // higher.
        QTest::newRow("-999") << qint64(-999) << u"-999"_s;
        QTest::newRow("-1234") << qint64(-1234) << u"-1,234"_s;
        QTest::newRow("-100000") << qint64(-100000) << u"-100,000"_s;
        QTest::newRow("largest") << std::numeric_limits<qint64>::max()
                                 << u"9,223,372,036,854,775,807"_s;
        // This value has no positive counterpart in qint64, so its digits cannot be had by simply
        // negating the amount, which would overflow.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min()
                                  << u"-9,223,372,036,854,775,808"_s;
    }

    void money()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, formatted);
        // One expected column serves three functions, because the silver and gold forms are the
        // plain form plus a suffix: 1234567 gives "1,234,567", "1,234,567 S" and "1,234,567 G".
        QCOMPARE(formatCurrencyAmount(amount), formatted);
        QCOMPARE(formatSilver(amount), formatted + u" S"_s);
        QCOMPARE(formatPremiumGold(amount), formatted + u" G"_s);
    }

    // Older servers sent silver under "gold" keys: the gold key counts only when the silver
    // key is missing or null.
    void legacyGoldKeys_data()
    {
        // Selects both the model and the field that legacyGoldKeys() reads. A new name needs its
        // own branch there, since unknown names are read as proceeds.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("silver");  // -1: the record is a read failure

        QTest::newRow("repair fee, silver")
            << u"shop"_s
            << QByteArray(R"({"repair_fee_per_percent_silver":7,"repair_fee_per_percent_gold":9})")
            << qint64(7);
        // Zero is a present value, so the gold 9 must not replace it. A check for "not zero"
        // instead of "not missing" would break this row.
        QTest::newRow("repair fee, silver 0 over gold")
            << u"shop"_s
            << QByteArray(R"({"repair_fee_per_percent_silver":0,"repair_fee_per_percent_gold":9})")
            << qint64(0);
        QTest::newRow("repair fee, only gold")
            << u"shop"_s << QByteArray(R"({"repair_fee_per_percent_gold":9})") << qint64(9);
        // Null counts as missing, so the gold key is used, and its 9.5 is cut to 9.
        QTest::newRow("repair fee, null silver")
            << u"shop"_s
            << QByteArray(
                   R"({"repair_fee_per_percent_silver":null,"repair_fee_per_percent_gold":9.5})")
            << qint64(9);
        // A silver key of the wrong type still blocks the gold one, and the text itself reads as 0
        // rather than 7.
        QTest::newRow("repair fee, text silver is present")
            << u"shop"_s
            << QByteArray(
                   R"({"repair_fee_per_percent_silver":"7","repair_fee_per_percent_gold":9})")
            << qint64(0);
        QTest::newRow("listing, only gold")
            << u"listing"_s << QByteArray(R"({"price_gold":30})") << qint64(30);
        QTest::newRow("listing, silver 0 over gold")
            << u"listing"_s << QByteArray(R"({"price_silver":0,"price_gold":30})") << qint64(0);
        // Listings are stricter than the shop: the text is not turned into 0, and the valid gold
        // 30 does not rescue the read.
        QTest::newRow("listing, text silver fails")
            << u"listing"_s << QByteArray(R"({"price_silver":"5","price_gold":30})") << qint64(-1);
        QTest::newRow("listing, text gold fails")
            << u"listing"_s << QByteArray(R"({"price_gold":"30"})") << qint64(-1);
        QTest::newRow("history total, only gold")
            << u"historyTotal"_s << QByteArray(R"({"total_gold":45})") << qint64(45);
        QTest::newRow("history total, silver first")
            << u"historyTotal"_s << QByteArray(R"({"total_silver":40,"total_gold":45})")
            << qint64(40);
        // The fraction is cut off, not rounded, or 15.9 would give 16.
        QTest::newRow("history price, only gold")
            << u"historyPrice"_s << QByteArray(R"({"price_gold":15.9})") << qint64(15);
        // The read succeeds with a total of 0, as total_gold is ignored here. That differs from
        // -1, which would mean a failed read.
        QTest::newRow("proceeds have no gold key")
            << u"proceeds"_s << QByteArray(R"({"total_gold":45})") << qint64(0);
    }

    void legacyGoldKeys()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, text);
        QFETCH(qint64, silver);
        // Stays empty when readRecord gives nothing, which keeps a failed read apart from a price
        // that really is 0.
        std::optional<qint64> read;
        if (record == u"shop") {
            if (const auto shop = readRecord<ShopModel>(text))
                read = shop->repairFeePerPercent;
        } else if (record == u"listing") {
            if (const auto listing = readRecord<BazaarListingModel>(text))
                read = listing->priceSilver;
        } else if (record == u"historyTotal" || record == u"historyPrice") {
            // Both history names read the same model, and the name only decides which field is
            // compared.
            if (const auto entry = readRecord<BazaarPurchaseHistoryModel>(text))
                read = record == u"historyTotal" ? entry->totalSilver : entry->priceSilver;
        } else if (const auto proceeds = readRecord<BazaarProceedsModel>(text)) {
            read = proceeds->totalSilver;
        }
        // No row may expect a genuine price of -1, as it would look the same as a failed read.
        QCOMPARE(read.value_or(-1), silver);
    }

    void productPrices_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("silverPrice");
        QTest::addColumn<bool>("withGold");
        QTest::addColumn<bool>("withSilver");

        // With no currency named, the gold price also serves as the silver price, so 100 can be
        // paid either way.
        QTest::newRow("gold price, no currency")
            << QByteArray(R"({"price_gold":100})") << qint64(1) << qint64(100) << true << true;
        // Naming gold ends that double use: the silver price becomes 0 and only the gold purchase
        // remains.
        QTest::newRow("gold price, currency gold")
            << QByteArray(R"({"price_gold":100,"currency":"gold"})") << qint64(1) << qint64(0)
            << true << false;
        // Here the amount under the gold key is a silver price of 100, and buying with gold is
        // ruled out.
        QTest::newRow("gold price, currency silver")
            << QByteArray(R"({"price_gold":100,"currency":"silver"})") << qint64(1) << qint64(100)
            << false << true;
        // An explicit silver price wins over the gold amount, giving 50 and not 10, and both ways
        // to pay stay open.
        QTest::newRow("both prices") << QByteArray(R"({"price_silver":50,"price_gold":10})")
                                     << qint64(1) << qint64(50) << true << true;
        QTest::newRow("no price") << QByteArray("{}") << qint64(1) << qint64(0) << false << false;
        // A quantity below 1 is raised to 1, the same value the rows without a quantity key
        // expect.
        QTest::newRow("quantity 0")
            << QByteArray(R"({"quantity":0})") << qint64(1) << qint64(0) << false << false;
        QTest::newRow("quantity -3")
            << QByteArray(R"({"quantity":-3})") << qint64(1) << qint64(0) << false << false;
        QTest::newRow("quantity 12.7")
            << QByteArray(R"({"quantity":12.7})") << qint64(12) << qint64(0) << false << false;
        // Each wrongly typed value acts as if its key were missing, so the result equals that of
        // the empty object above: quantity 1, silver price 0, no way to buy.
        QTest::newRow("wrongly typed values are lenient") << QByteArray(
            R"({"quantity":"5","price_gold":"9","price_silver":[],"currency":3,"item_id":{}})")
                                                          << qint64(1) << qint64(0) << false
                                                          << false;
    }

    void productPrices()
    {
        QFETCH(QByteArray, text);
        QFETCH(qint64, quantity);
        QFETCH(qint64, silverPrice);
        QFETCH(bool, withGold);
        QFETCH(bool, withSilver);
        const auto product = readRecord<ShopProductModel>(text);
        // QVERIFY leaves the slot on failure, so the lines below never dereference a product that
        // could not be read.
        QVERIFY(product);
        QCOMPARE(product->quantity, quantity);
        QCOMPARE(product->silverPrice(), silverPrice);
        QCOMPARE(product->canBuyWithGold(), withGold);
        QCOMPARE(product->canBuyWithSilver(), withSilver);
    }

    void shopFromSample()
    {
        // The counts, names and positions below mirror shop.json, so sample and test have to
        // change together.
        const auto shop = ShopModel::fromJson(testDataJson(u"shop.json"_s));
        QCOMPARE(shop.kind, QStringView(shopKind::kEquipment));
        QCOMPARE(shop.repairFeePerPercent, qint64(12));
        QCOMPARE(shop.products.size(), 3);  // the text among the products is skipped
        QCOMPARE(shop.buyProducts.size(), 1);

        const auto &sword = shop.products.at(0);
        // Must come before the equipment is dereferenced in the checks that follow.
        QVERIFY(sword.equipment);
        // The product names its equipment; "weapon" is the older name of the right hand.
        QCOMPARE(sword.equipment->id, u"iron-sword"_s);
        QCOMPARE(sword.equipment->name, u"鉄の剣"_s);
        QCOMPARE(sword.equipmentSlot, u"right_hand"_s);
        QCOMPARE(sword.equipmentCategory, u"weapon"_s);
        QCOMPARE(sword.equipment->requirements.strength, qint64(5));

        const auto &tea = shop.products.at(1);
        QVERIFY(tea.isCPRecoveryPurchase());
        QCOMPARE(tea.cpRecovery, qint64(40));
        QCOMPARE(tea.quantity, qint64(1));
        // The sword is the counterexample: a check that answered true for every product would pass
        // with the tea alone.
        QVERIFY(!sword.isCPRecoveryPurchase());

        QCOMPARE(shop.products.at(2).chatStampIds, (QStringList{u"daikichi"_s, u"kyou"_s}));
    }

    // Shop, products and bank tolerate wrong types except in a few lists; the guarded
    // payloads of a product give nothing instead of failing it.
    void shopTolerance_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("outcome");  // "fail", or what the test checks

        // A text in place of the product list reads as an empty list, while the same mistake in
        // buy_products, or in the stamp ids of a single product, fails the whole shop.
        QTest::newRow("products is a text")
            << u"shop"_s << QByteArray(R"({"products":"x"})") << u"0 products"_s;
        QTest::newRow("buy products is a text")
            << u"shop"_s << QByteArray(R"({"buy_products":"x"})") << u"fail"_s;
        QTest::newRow("stamp ids are a text")
            << u"shop"_s << QByteArray(R"({"products":[{"chat_stamp_ids":"x"}]})") << u"fail"_s;
        // Unreadable requirements drop the equipment as a whole. The valid "right_hand" goes with
        // it, and the test expects slot and category to be blank while the item id survives.
        QTest::newRow("equipment requirements are a text")
            << u"product"_s
            << QByteArray(
                   R"({"item_id":"a","item_name":"剣","equipment":{"slot":"right_hand","requirements":"x"}})")
            << u"no equipment"_s;
        // A wrong slot costs only the slot: it becomes empty and the category "armor" is still
        // taken over.
        QTest::newRow("equipment slot is a number")
            << u"product"_s
            << QByteArray(R"({"item_id":"a","equipment":{"slot":3,"category":"armor"}})")
            << u"equipment in '' as armor"_s;
        QTest::newRow("equipment is a list")
            << u"product"_s << QByteArray(R"({"item_id":"a","equipment":[]})") << u"no equipment"_s;
        QTest::newRow("learning cannot be read")
            << u"product"_s << QByteArray(R"({"learning":{"name":7}})") << u"no learning"_s;
        QTest::newRow("recipe cannot be read")
            << u"product"_s << QByteArray(R"({"recipe":{"materials":"x"}})") << u"no recipe"_s;
        // The payload is the same as in the learning row above, but here the product is lost with
        // it.
        QTest::newRow("collection learning is not guarded")
            << u"product"_s << QByteArray(R"({"collection_learning":{"name":7}})") << u"fail"_s;
        // "read" means only that the product could be read; the paralysis values themselves are
        // not compared.
        QTest::newRow("paralysis values are lenient")
            << u"product"_s
            << QByteArray(R"({"paralysis_probability_percent":"x","paralysis_duration_turns":[]})")
            << u"read"_s;
        // 100 is the capacity for a missing or wrongly typed key. The next row shows that an
        // explicit 0 is kept and not replaced by it.
        QTest::newRow("bank capacity is a text")
            << u"bank"_s << QByteArray(R"({"storage_capacity":"9"})") << u"capacity 100"_s;
        QTest::newRow("bank capacity 0")
            << u"bank"_s << QByteArray(R"({"storage_capacity":0})") << u"capacity 0"_s;
        // The text "true" does not open the storage, which the test checks for each bank row. The
        // 100 comes from the missing capacity key.
        QTest::newRow("bank opened as text")
            << u"bank"_s << QByteArray(R"({"storage_opened":"true"})") << u"capacity 100"_s;
        QTest::newRow("bank storage is a text")
            << u"bank"_s << QByteArray(R"({"storage_items":"x"})") << u"fail"_s;
    }

    void shopTolerance()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, text);
        QFETCH(QString, outcome);
        // Holds unless a read succeeds, so rows expecting "fail" need no branch of their own.
        QString seen = u"fail"_s;
        if (record == u"shop") {
            if (const auto shop = readRecord<ShopModel>(text))
                seen = QString::number(shop->products.size()) + u" products"_s;
        } else if (record == u"bank") {
            if (const auto bank = readRecord<BankStateModel>(text)) {
                // Applies to every bank row, so a row with an opened storage would need a column
                // of its own.
                QVERIFY(!bank->storageOpened);
                seen = u"capacity "_s + QString::number(bank->storageCapacity);
            }
        } else if (const auto product = readRecord<ShopProductModel>(text)) {
            // The expected outcome only chooses which part of the product to look at; each branch
            // then records what is really there. A product that reads although "fail" was expected
            // ends up as "read", and the comparison at the end catches it.
            if (outcome == u"no equipment") {
                seen = product->equipment ? u"equipment"_s : u"no equipment"_s;
                QVERIFY(product->equipmentCategory.isEmpty() && product->equipmentSlot.isEmpty());
                QCOMPARE(product->itemId, u"a"_s);
            } else if (outcome.startsWith(u"equipment in")) {
                // Passing both texts to one arg() call fills the two markers in a single pass, so
                // a marker inside the slot text would not be replaced by the category.
                seen = u"equipment in '%1' as %2"_s.arg(product->equipmentSlot,
                                                        product->equipmentCategory);
            } else if (outcome == u"no learning") {
                seen = product->learning ? u"learning"_s : u"no learning"_s;
            } else if (outcome == u"no recipe") {
                seen = product->recipe ? u"recipe"_s : u"no recipe"_s;
            } else {
                seen = u"read"_s;
            }
        }
        QCOMPARE(seen, outcome);
    }

    void bankState()
    {
        const auto bank = readRecord<BankStateModel>(R"({
            "location_id": "elte", "wallet_silver": 1500.9, "bank_silver": 30000, "message": "預けました",
            "storage_opened": true, "storage_capacity": 120, "storage_used_items": 2,
            "operation": "deposit", "amount": "all",
            "storage_items": [{"instance_id": "i1", "item_id": "herb", "quantity": 2}, null]})");
        QVERIFY(bank);
        // Fractions of silver are cut off: 1500.9 becomes 1500.
        QCOMPARE(bank->walletSilver, qint64(1500));
        QCOMPARE(bank->bankSilver, qint64(30000));
        QCOMPARE(bank->message, u"預けました"_s);
        QVERIFY(bank->storageOpened);
        // The null entry is skipped without failing the bank.
        QCOMPARE(bank->storageItems.size(), 1);
        QCOMPARE(bank->storageCapacity, qint64(120));
        // Read from its own key, not counted from the list: the JSON says 2 while only one item
        // was kept.
        QCOMPARE(bank->storageUsedItems, qint64(2));
    }

    void bazaarFromSample()
    {
        const auto bazaar = BazaarModel::fromJson(testDataJson(u"bazaar.json"_s));
        QCOMPARE(bazaar.locationId, u"elte"_s);
        QCOMPARE(bazaar.listings.size(), 2);
        QCOMPARE(bazaar.listings.at(0).priceSilver, qint64(30));
        QCOMPARE(bazaar.listings.at(0).remainingQuantity, qint64(2));
        QVERIFY(bazaar.listings.at(0).equipment);
        QCOMPARE(bazaar.listings.at(1).priceSilver, qint64(0));
        QCOMPARE(bazaar.listings.at(1).remainingQuantity, qint64(1));
        QVERIFY(bazaar.listings.at(1).collectionLearning);
        QCOMPARE(bazaar.purchaseHistory.size(), 2);
        // A time text that is no date leaves the time empty but keeps the entry and its total.
        QVERIFY(!bazaar.purchaseHistory.at(0).purchasedAt);  // not a date
        QCOMPARE(bazaar.purchaseHistory.at(0).totalSilver, qint64(30));
        // QDateTime equality compares moments, so this pins 19:05:06 UTC whichever zone the model
        // keeps.
        QCOMPARE(bazaar.purchaseHistory.at(1).purchasedAt,
                 QDateTime(QDate(2025, 2, 2), QTime(19, 5, 6), QTimeZone::utc()));
    }

    void bazaarFailures_data()
    {
        QTest::addColumn<QByteArray>("text");
        // A shop product with the same broken requirements only loses its equipment. Here one bad
        // listing fails the entire bazaar.
        QTest::newRow("listing equipment cannot be read")
            << QByteArray(R"({"listings":[{"equipment":{"requirements":"x"}}]})");
        QTest::newRow("listing text quantity") << QByteArray(R"({"listings":[{"quantity":"3"}]})");
        QTest::newRow("listing numeric creation time")
            << QByteArray(R"({"listings":[{"created_at":5}]})");
        QTest::newRow("listing numeric location")
            << QByteArray(R"({"listings":[{"location_id":5}]})");
        QTest::newRow("price levels are an object") << QByteArray(R"({"price_levels":{}})");
        QTest::newRow("price level text count")
            << QByteArray(R"({"price_levels":[{"listing_count":"1"}]})");
        QTest::newRow("price level text price")
            << QByteArray(R"({"price_levels":[{"price_gold":"1"}]})");
        // A number is the wrong type and fails the read, unlike a text that merely holds no date.
        QTest::newRow("history numeric time")
            << QByteArray(R"({"purchase_history":[{"purchased_at":5}]})");
        // The shop reads a text in place of its products as an empty list; the bazaar does not do
        // so for its listings.
        QTest::newRow("listings are a text") << QByteArray(R"({"listings":"x"})");
        QTest::newRow("numeric location") << QByteArray(R"({"location_id":1})");
    }

    void bazaarFailures()
    {
        QFETCH(QByteArray, text);
        // Only the absence of a result is checked, so each row should hold a single mistake; with
        // two, one could hide that the other is tolerated.
        QVERIFY(!readRecord<BazaarModel>(text));
    }

    void proceeds()
    {
        const auto proceeds = readRecord<BazaarProceedsModel>(R"({
            "total_silver": 150,
            "sales": [{"id": "s1", "location_id": "elte", "item_id": "herb", "item_name": "薬草",
                       "quantity": 3, "total_silver": 150, "purchased_at": "later"}, "x"]})");
        QVERIFY(proceeds);
        QCOMPARE(proceeds->totalSilver, qint64(150));
        // The stray text "x" is skipped, and the real sale stays although its time "later" cannot
        // be read.
        QCOMPARE(proceeds->sales.size(), 1);
        QCOMPARE(proceeds->sales.first().quantity, qint64(3));
        QVERIFY(!proceeds->sales.first().purchasedAt);
        // A wrong type inside a sale is not skipped like a stray entry: it fails the whole record.
        QVERIFY(!readRecord<BazaarProceedsModel>(R"({"sales":[{"quantity":"3"}]})"));
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc include after it is
// required because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestMarketModels)
#include "tst_market_models.moc"
