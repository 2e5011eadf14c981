// The rules of the bazaar purchase, the listing and the proceeds as tables: the products of a
// bazaar, a purchase confirmed on terms that have changed, what may be listed, and how proceeds
// delivered one after another merge.

#include "features/home/bazaar/bazaar_rules.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// A stack that may be listed as it is. Tests switch off one field at a time, so a refusal can have
// only one cause.
InventoryItemModel stack(const QString &instanceId, qint64 quantity)
{
    return InventoryItemModel{.instanceId = instanceId,
                              .itemId = u"item-"_s + instanceId,
                              .name = instanceId,
                              .quantity = quantity,
                              .tradable = true,
                              .bazaarTradable = true};
}

// The kind is always equipment, unlike the material of historyRow(), so a product's subtitle shows
// whether it was made from a listing or from a purchase.
BazaarListingModel listing(const QString &id, const QString &itemId, qint64 quantity, qint64 price)
{
    return BazaarListingModel{.id = id,
                              .itemId = itemId,
                              .itemName = itemId,
                              .itemKind = u"equipment"_s,
                              .remainingQuantity = quantity,
                              .priceSilver = price};
}

// One piece for 40 silver and no date. Tests that need other amounts or a time set them on the
// result.
BazaarPurchaseHistoryModel historyRow(const QString &id, const QString &itemId)
{
    return BazaarPurchaseHistoryModel{.id = id,
                                      .itemId = itemId,
                                      .itemName = itemId,
                                      .itemKind = u"material"_s,
                                      .quantity = 1,
                                      .priceSilver = 40,
                                      .totalSilver = 40};
}

// The location is a parameter because sales merge only within one location. No time is set, which
// lets a test see whether merging keeps the one time it adds.
BazaarProceedsSaleModel sale(const QString &id, const QString &location, const QString &item,
                             qint64 quantity, qint64 silver)
{
    return BazaarProceedsSaleModel{.id = id,
                                   .locationId = location,
                                   .itemId = item,
                                   .itemName = item,
                                   .quantity = quantity,
                                   .totalSilver = silver};
}

}  // namespace

// The rules are plain functions on models, tested here without a screen or a client. What the
// dialogs make of them is covered by the dialog tests.
class tst_BazaarRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void products();
    void staleListing_data();
    void staleListing();
    void historyTexts();
    void productDetails_data();
    void productDetails();
    void listable();
    void combineProceeds();
    void proceedsShowing();
};

// What the offer controls send; the wallet holds 500 silver and a stack of 5 "ore".

// The server's view replaces the fields only when the own offer changed between two sessions.

void tst_BazaarRules::products()
{
    // The items overlap on purpose: "sword" is listed twice and also bought once, "axe" is only
    // listed, and "ore" was only bought, twice.
    BazaarModel bazaar;
    bazaar.listings = {listing(u"l1"_s, u"sword"_s, 1, 900), listing(u"l2"_s, u""_s, 1, 5),
                       listing(u"l3"_s, u"sword"_s, 2, 700), listing(u"l4"_s, u"axe"_s, 1, 50)};
    bazaar.purchaseHistory = {historyRow(u"h1"_s, u"ore"_s), historyRow(u"h2"_s, u"sword"_s),
                              historyRow(u"h3"_s, u"ore"_s), historyRow(u"h4"_s, u""_s)};
    const QList<BazaarListingModel> products = bazaarProductsFor(bazaar);
    QStringList ids;
    for (const BazaarListingModel &p : products)
        ids << p.id;
    // One product for each item, represented by its first listing, so l3 adds none beside l1.
    // Items known only from purchases follow, with an id made from their first row: h1 gives
    // "history-h1", h3 repeats it, and h2 is already covered by the listed sword.
    QCOMPARE(ids, (QStringList{u"l1"_s, u"l4"_s, u"history-h1"_s}));
    // A product made from the history has nothing for sale, so its quantity is 0, while the price
    // is that of the purchase.
    QCOMPARE(products[2].remainingQuantity, 0);
    QCOMPARE(products[2].priceSilver, 40);
    // The counts are taken over the whole bazaar: l1 and l3 are the two offers of the sword, h2
    // its one purchase. For the ore there is no offer, and h1 and h3 are its two purchases.
    QCOMPARE(bazaarProductSubtitle(bazaar, products[0]), u"装備・出品2件・履歴1件"_s);
    QCOMPARE(bazaarProductSubtitle(bazaar, products[2]), u"素材・出品0件・履歴2件"_s);
    // A kind without a label of its own is shown as it came instead of being dropped.
    QCOMPARE(bazaarKindLabel(u"recipe"_s), u"recipe"_s);
}

// A purchase confirmed on terms that no longer stand is not sent.
void tst_BazaarRules::staleListing_data()
{
    using O = BazaarListingCheck::Outcome;
    // What the bazaar holds at the moment of confirming, against seen terms of 3 pieces for 300.
    QTest::addColumn<bool>("hasBazaar");
    QTest::addColumn<qint64>("quantityNow");
    QTest::addColumn<qint64>("priceNow");
    QTest::addColumn<bool>("stillListed");
    QTest::addColumn<BazaarListingCheck::Outcome>("outcome");

    QTest::newRow("unchanged") << true << qint64(3) << qint64(300) << true << O::unchanged;
    QTest::newRow("price raised") << true << qint64(3) << qint64(900) << true << O::changed;
    QTest::newRow("partly sold") << true << qint64(2) << qint64(300) << true << O::changed;
    // The terms equal the seen ones, but they are not used: the test adds no such listing, so only
    // its absence decides.
    QTest::newRow("sold out") << true << qint64(3) << qint64(300) << false << O::gone;
    // Without a bazaar the outcome is "gone" whatever the other columns say.
    QTest::newRow("left the market") << false << qint64(3) << qint64(300) << true << O::gone;
}

void tst_BazaarRules::staleListing()
{
    QFETCH(bool, hasBazaar);
    QFETCH(qint64, quantityNow);
    QFETCH(qint64, priceNow);
    QFETCH(bool, stillListed);
    QFETCH(BazaarListingCheck::Outcome, outcome);
    const BazaarListingModel shown = listing(u"l1"_s, u"sword"_s, 3, 300);
    std::optional<BazaarModel> bazaar;
    if (hasBazaar) {
        bazaar = BazaarModel{};
        // Another listing with the same item, quantity and price is always there. It must not be
        // taken for the one confirmed, so in "sold out" only a search by id gives "gone".
        bazaar->listings.append(listing(u"l0"_s, u"sword"_s, 3, 300));
        if (stillListed)
            bazaar->listings.append(listing(u"l1"_s, u"sword"_s, quantityNow, priceNow));
    }
    const BazaarListingCheck check = checkBazaarListing(bazaar, shown);
    QCOMPARE(check.outcome, outcome);
    // The current listing is handed back for "changed" as well as "unchanged", because the player
    // is asked again on its terms. Only "gone" leaves it empty.
    QCOMPARE(check.current.has_value(), outcome != BazaarListingCheck::Outcome::gone);
    if (check.current)
        QCOMPARE(check.current->priceSilver, priceNow);
}

void tst_BazaarRules::historyTexts()
{
    BazaarModel bazaar;
    bazaar.listings = {listing(u"l1"_s, u"sword"_s, 1, 900)};
    BazaarPurchaseHistoryModel row = historyRow(u"h1"_s, u"ore"_s);
    row.quantity = 3;
    // The price of the row stays at 40, so the 1200 expected below can only come from the total.
    row.totalSilver = 1200;
    QCOMPARE(bazaarHistoryRowText(row), u"3個・束価格 "_s + formatSilver(1200));
    // A local time, so the day shown is the same in every time zone. Month and day are written
    // without leading zeros.
    row.purchasedAt = QDateTime(QDate(2026, 3, 4), QTime(12, 0));
    QVERIFY(bazaarHistoryRowText(row).endsWith(u"\n2026/3/4"_s));

    bazaar.purchaseHistory = {row};
    // The four lookups in turn: "ore" is named by a purchase, "sword" only by a listing, "axe" by
    // neither and so takes the given name, as does any item when there is no bazaar.
    QCOMPARE(bazaarHistoryTitleName(bazaar, u"ore"_s, u"given"_s), u"ore"_s);
    QCOMPARE(bazaarHistoryTitleName(bazaar, u"sword"_s, u"given"_s), u"sword"_s);
    QCOMPARE(bazaarHistoryTitleName(bazaar, u"axe"_s, u"given"_s), u"given"_s);
    QCOMPARE(bazaarHistoryTitleName(std::nullopt, u"ore"_s, u"given"_s), u"given"_s);
}

void tst_BazaarRules::productDetails_data()
{
    QTest::addColumn<Json>("listing");
    // Each entry: "#" a title, "-" a divider, "~" a plain text, else "label=value" (the value
    // left out where it does not matter: "label").
    QTest::addColumn<QStringList>("entries");

    // The fields each row starts from. Every case copies them and adds its own, so the rows do not
    // affect one another.
    const Json base = {{"id", "l-1"}, {"item_id", "x"}, {"item_name", "品"}};
    Json kindless = base;
    // A listing without a kind still gets a kind row, with the general label for goods.
    QTest::newRow("no kind") << kindless << QStringList{u"#"_s, u"種別=商品"_s};
    Json described = base;
    described["item_kind"] = "material";
    described["description"] = "硬い";
    // The description comes before the kind, and neither needs a divider.
    QTest::newRow("described material")
        << described << QStringList{u"#"_s, u"説明=硬い"_s, u"種別=素材"_s};
    Json sword = base;
    sword["item_kind"] = "equipment";
    sword["equipment"] = {{"id", "sword"},
                          {"name", "剣"},
                          {"slot", "right_hand"},
                          {"category", "weapon"},
                          {"element", "fire"}};
    // The kind alone is named here, as its value is covered by the rows above. The equipment's own
    // details follow behind a divider, with slot, category and element turned into labels.
    QTest::newRow("equipment") << sword
                               << QStringList{u"#"_s,         u"種別"_s,      u"-"_s,
                                              u"分類=武器"_s, u"部位=右手"_s, u"属性=火"_s};
    Json book = base;
    book["item_kind"] = "spellbook";
    book["learning"] = {
        {"id", "fire"},      {"name", "ファイア"}, {"kind", "magic"},    {"magic_school", "attack"},
        {"element", "fire"}, {"cp_cost", 3},       {"interval_ms", 1500}};
    // The order is part of the rule. The interval is shown in milliseconds as it came, 1500 as
    // "1500ms", and the condition of use is checked only for being there.
    QTest::newRow("spellbook") << book << QStringList{u"#"_s,
                                                      u"種別"_s,
                                                      u"-"_s,
                                                      u"習得対象=ファイア"_s,
                                                      u"魔法体系=攻撃魔法"_s,
                                                      u"属性=火"_s,
                                                      u"間隔=1500ms"_s,
                                                      u"CP消費=3"_s,
                                                      u"使用条件"_s};
    Json guide = base;
    guide["item_kind"] = "guidebook";
    guide["collection_learning"] = {{"id", "mining"}, {"name", "採掘"}, {"level", 2}};
    guide["unlocking_learning"] = {{"id", "lockpick"}, {"name", "解錠"}, {"level", 1}};
    // A book that teaches two skills has one divider, then a target and a condition for each, the
    // collection skill first. The level is added to the name: "採掘" at level 2 reads "採掘 Lv.2".
    QTest::newRow("collection and unlocking skills")
        << guide << QStringList{u"#"_s,        u"種別"_s,
                                u"-"_s,        u"習得対象=採掘 Lv.2"_s,
                                u"使用条件"_s, u"習得対象=解錠 Lv.1"_s,
                                u"使用条件"_s};
}

void tst_BazaarRules::productDetails()
{
    QFETCH(Json, listing);
    QFETCH(QStringList, entries);
    const QList<ProductDetailEntry> shown =
        bazaarProductDetailEntries(BazaarListingModel::fromJson(listing));
    // The entries are turned into the short notation of the table, so one comparison checks kind,
    // order and number together and a failure shows where they part.
    QStringList described;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const ProductDetailEntry &entry = shown.at(i);
        // value() gives an empty string past the end, so a surplus entry is still written out and
        // fails the comparison instead of reading outside the list.
        const QString expected = entries.value(i);
        switch (entry.kind) {
        case ProductDetailEntry::Kind::title:
            described << u"#"_s;
            break;
        case ProductDetailEntry::Kind::divider:
            described << u"-"_s;
            break;
        case ProductDetailEntry::Kind::text:
            described << u"~"_s;
            break;
        case ProductDetailEntry::Kind::row:
            // Whether the value is compared depends on what the table expects at the same
            // position: with "=" both label and value, otherwise the label alone.
            described << (expected.contains(u'=') ? entry.label + u"="_s + entry.value
                                                  : entry.label);
            break;
        }
    }
    QCOMPARE(described, entries);
}

void tst_BazaarRules::listable()
{
    // Worn, not tradable and empty stacks are each refused for one reason. They stand between the
    // two good stacks, so the result also shows that the order of the inventory is kept.
    InventoryItemModel worn = stack(u"worn"_s, 1);
    worn.equippedSlot = u"weapon"_s;
    InventoryItemModel bound = stack(u"bound"_s, 3);
    bound.bazaarTradable = false;
    const QList<InventoryItemModel> inventory = {stack(u"ore"_s, 150), worn, bound,
                                                 stack(u"none"_s, 0), stack(u"herb"_s, 7)};
    const QList<InventoryItemModel> listable = bazaarListableItems(inventory);
    QCOMPARE(listable.size(), 2);
    QCOMPARE(listable[0].instanceId, u"ore"_s);
    // The smaller of the stack and 99: 150 gives 99, and 7 stays 7.
    QCOMPARE(bazaarListingMaxQuantity(listable[0]), 99);
    QCOMPARE(bazaarListingMaxQuantity(listable[1]), 7);
    // With nothing to list the result is an empty list, which the selection has to be able to
    // show.
    QVERIFY(bazaarListableItems({worn, bound}).isEmpty());
}

void tst_BazaarRules::combineProceeds()
{
    // Two sales of ore in "town" and one in "port": the older proceeds already hold a pair to be
    // merged before the newer ones come in.
    BazaarProceedsModel older{.sales = {sale(u"s1"_s, u"town"_s, u"ore"_s, 2, 100),
                                        sale(u"s2"_s, u"port"_s, u"ore"_s, 1, 60),
                                        sale(u"s3"_s, u"town"_s, u"ore"_s, 1, 50)},
                              .totalSilver = 210};
    // Only this sale carries a time.
    older.sales[0].purchasedAt = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
    BazaarProceedsModel newer{.sales = {sale(u"s4"_s, u"town"_s, u"herb"_s, 4, 20),
                                        sale(u"s5"_s, u"town"_s, u"ore"_s, 3, 150)},
                              .totalSilver = 170};
    // The latest sale of the ore has another name, to show which name a merged sale keeps.
    newer.sales[1].itemName = u"鉱石"_s;

    const BazaarProceedsModel merged = combineBazaarProceeds(older, newer);
    // The totals are added, 210 + 170, which agrees with the sum of the merged sales: 300 + 60 +
    // 20.
    QCOMPARE(merged.totalSilver, 380);
    QCOMPARE(merged.sales.size(), 3);
    // s1, s3 and s5 share location and item: 2 + 1 + 3 = 6 pieces and 100 + 50 + 150 = 300 silver.
    // The id is that of the first sale, the name that of the last.
    const BazaarProceedsSaleModel &ore = merged.sales[0];
    QCOMPARE(ore.id, u"s1"_s);
    QCOMPARE(ore.itemName, u"鉱石"_s);
    QCOMPARE(ore.quantity, 6);
    QCOMPARE(ore.totalSilver, 300);
    QCOMPARE(ore.purchasedAt, older.sales[0].purchasedAt);  // the later ones carry no time
    // The same item sold elsewhere stays a sale of its own. Merged sales stand in the order of
    // their first sale, so the herb comes last although s4 precedes s5.
    QCOMPARE(merged.sales[1].locationId, u"port"_s);
    QCOMPARE(merged.sales[2].itemId, u"herb"_s);
}

// Deliveries before the screen are not shown; those that arrive while a dialog is open are
// shown merged in one dialog after it closes.
void tst_BazaarRules::proceedsShowing()
{
    const BazaarProceedsModel first{.sales = {sale(u"a"_s, u"town"_s, u"ore"_s, 1, 10)},
                                    .totalSilver = 10};
    const BazaarProceedsModel second{.sales = {sale(u"b"_s, u"town"_s, u"ore"_s, 2, 20)},
                                     .totalSilver = 20};
    const BazaarProceedsModel third{.sales = {sale(u"c"_s, u"town"_s, u"herb"_s, 1, 5)},
                                    .totalSilver = 5};

    BazaarProceedsMemory memory;
    // The counter of the last delivery already dealt with. Setting it to the current one when the
    // screen starts is what keeps earlier deliveries from being shown.
    memory.lastCounter = 3;
    QVERIFY(!noteBazaarProceeds(memory, 3, first));  // delivered before the screen existed
    // A higher counter is a new delivery: it is kept as pending, and true tells the caller to
    // schedule a showing.
    QVERIFY(noteBazaarProceeds(memory, 4, first));
    QVERIFY(!noteBazaarProceeds(memory, 4, first));  // already scheduled
    // Taking hands over what is pending and marks a dialog as open in one step, so a second
    // showing cannot start in between.
    QCOMPARE(takeBazaarProceedsForShowing(memory)->totalSilver, 10);
    QVERIFY(memory.dialogOpen);

    // False only means that nothing is to be scheduled now. The proceeds are still kept and merged
    // with what is waiting.
    QVERIFY(!noteBazaarProceeds(memory, 5, second));
    QVERIFY(!noteBazaarProceeds(memory, 6, third));
    // A refused attempt must leave the pending proceeds in place, as the merged total below
    // depends on them.
    QVERIFY(!takeBazaarProceedsForShowing(memory));  // one dialog at a time
    // Closing the dialog is reported by clearing this flag. Until then nothing more is shown.
    memory.dialogOpen = false;
    // The counter has not moved, so the third delivery is not added again. True comes from what is
    // still waiting now that no dialog is open.
    QVERIFY(noteBazaarProceeds(memory, 6, third));
    const std::optional<BazaarProceedsModel> merged = takeBazaarProceedsForShowing(memory);
    // 20 + 5. The 10 of the first delivery was handed over before and is not counted again, and
    // the ore likewise stands at 2, not 3.
    QCOMPARE(merged->totalSilver, 25);
    QCOMPARE(merged->sales.size(), 2);
    QCOMPARE(merged->sales[0].quantity, 2);
    QVERIFY(!memory.pending);
}

// These rules need no windows, so the test runs with a core application only and works without a
// display.
QTEST_GUILESS_MAIN(tst_BazaarRules)
#include "tst_bazaar_rules.moc"
