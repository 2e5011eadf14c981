// The rules of the shop, the buyback and the bank as tables: which purchase buttons a product
// offers for a character's money, what its card and detail columns list, which stacks a shop
// buys back and what may be sold, the bank's transfer limits near the 64-bit bounds, and the
// storage cards' quantities.

#include "features/home/economy/economy_rules.h"
#include "features/home/kit/digit_editor.h"

#include <QTest>

#include <limits>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// Lays the given fields over a complete consumable named 回復薬, so a row states only what it tests.
// Each top-level key in fields replaces the default outright, which is how rows blank out
// item_name or change item_kind. Parsing with fromJson means the rules see a product as the model
// reads it, defaults included.
ShopProductModel product(const Json &fields)
{
    Json object = {{"item_id", "potion"}, {"item_name", "回復薬"}, {"item_kind", "consumable"}};
    object.update(fields);
    return ShopProductModel::fromJson(object);
}

// Only the money is set. Cases that need the character's looks, such as storageCards, fill them in
// afterwards.
CharacterModel character(qint64 silver, qint64 gold)
{
    CharacterModel c;
    c.silver = silver;
    c.gold = gold;
    return c;
}

// The item id doubles as the name, and the equipped slot and fashion stay at their defaults for
// the caller to set.
InventoryItemModel item(const QString &instanceId, const QString &itemId, qint64 quantity)
{
    InventoryItemModel i;
    i.instanceId = instanceId;
    i.itemId = itemId;
    i.name = itemId;
    i.quantity = quantity;
    return i;
}

// Flattens detail entries into plain strings so that a whole block, its order included, can be
// compared with one QCOMPARE. A divider becomes "--", a title "# value", a text its bare value and
// a row "label: value".
QStringList rowTexts(const QList<ProductDetailEntry> &entries)
{
    QStringList texts;
    for (const ProductDetailEntry &e : entries) {
        // There is no default branch: an entry of a kind not listed here would add nothing to the
        // result, so a new kind needs its own case.
        switch (e.kind) {
        case ProductDetailEntry::Kind::divider:
            texts << u"--"_s;
            break;
        case ProductDetailEntry::Kind::title:
            texts << u"# "_s + e.value;
            break;
        case ProductDetailEntry::Kind::text:
            texts << e.value;
            break;
        case ProductDetailEntry::Kind::row:
            texts << e.label + u": "_s + e.value;
            break;
        }
    }
    return texts;
}

}  // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, and once if there
// is none. The slots share no members, so each row stands alone. Q_OBJECT in a source file is why
// the moc output is included at the end.
class tst_EconomyRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Only affordable buttons are shown, silver first; a single price serves both currencies.
    void purchaseCurrencies_data()
    {
        // The values streamed into a row must follow the order and the exact types of these
        // columns, and QFETCH looks them up by name and type. That is why the numbers carry LL: a
        // plain int does not match a qint64 column.
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("hasCharacter");
        QTest::addColumn<qint64>("silver");
        QTest::addColumn<qint64>("gold");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("priceText");

        const QByteArray both = R"({"price_silver":100,"price_gold":5})";
        // Money exactly equal to the price is enough: 100 silver for 100 and 5 gold for 5.
        QTest::newRow("both affordable") << both << true << 100LL << 5LL
                                         << QStringList{u"silver"_s, u"gold"_s} << u"5 G / 100 S"_s;
        // One silver short removes the silver button only. The price text still names both prices,
        // since it does not depend on the character.
        QTest::newRow("99 silver: gold only")
            << both << true << 99LL << 5LL << QStringList{u"gold"_s} << u"5 G / 100 S"_s;
        // The 1000s are never used: with hasCharacter false the test passes nullopt, and no button
        // may be offered.
        QTest::newRow("no character")
            << both << false << 1000LL << 1000LL << QStringList{} << u"5 G / 100 S"_s;
        // Plenty of silver does not bring up a silver button when the product is sold for gold,
        // and the price text leaves silver out too.
        QTest::newRow("gold only, silver price 0")
            << QByteArray(R"({"currency":"gold","price_gold":3})") << true << 1000LL << 10LL
            << QStringList{u"gold"_s} << u"3 G"_s;
        // Only price_gold is given, yet 100 also becomes the silver price, so both buttons appear
        // and the text names both.
        QTest::newRow("no currency, one price serves both")
            << QByteArray(R"({"currency":"","price_gold":100})") << true << 100LL << 100LL
            << QStringList{u"silver"_s, u"gold"_s} << u"100 G / 100 S"_s;
        // The currency overrides a price that is present: 2 gold would cover price_gold 2, but
        // neither the button nor the text mentions gold.
        QTest::newRow("silver only")
            << QByteArray(R"({"currency":"silver","price_silver":40,"price_gold":2})") << true
            << 40LL << 2LL << QStringList{u"silver"_s} << u"40 S"_s;
        // Without a price the product must not turn into a free one: no buttons, and an empty
        // price text.
        QTest::newRow("no usable price")
            << QByteArray(R"({})") << true << 100LL << 100LL << QStringList{} << QString();
    }
    void purchaseCurrencies()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, hasCharacter);
        QFETCH(qint64, silver);
        QFETCH(qint64, gold);
        QFETCH(QStringList, expected);
        QFETCH(QString, priceText);
        const ShopProductModel p = product(Json::parse(fields.toStdString()));
        // The silver and gold columns count only when hasCharacter is true.
        const std::optional<CharacterModel> c =
            hasCharacter ? std::optional(character(silver, gold)) : std::nullopt;
        QCOMPARE(shopPurchaseCurrencies(c, p), expected);
        QCOMPARE(shopPriceText(p), priceText);
    }

    void displayNames_data()
    {
        // The plain name and the row title are checked side by side, because the title is the name
        // plus the bundle size when that is above 1.
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("rowTitle");
        // A bundle of 1 adds no count to the title.
        QTest::newRow("name, bundle of 1")
            << QByteArray(R"({"quantity":1})") << u"回復薬"_s << u"回復薬"_s;
        QTest::newRow("bundle of 3")
            << QByteArray(R"({"quantity":3})") << u"回復薬"_s << u"回復薬（3個）"_s;
        // A missing name is looked up by item id first; starter-weapon has a Japanese name of its
        // own there.
        QTest::newRow("starter item without name")
            << QByteArray(R"({"item_id":"starter-weapon","item_name":""})") << u"鉄の短剣"_s
            << u"鉄の短剣"_s;
        // An id without such a name is shown as it is, so the product never appears nameless.
        QTest::newRow("other item without name")
            << QByteArray(R"({"item_id":"odd-rock","item_name":""})") << u"odd-rock"_s
            << u"odd-rock"_s;
        // The name is a full-width space followed by an ordinary one. Both count as blank, so the
        // id takes over as it does for a missing name.
        QTest::newRow("blank name") << QByteArray(R"({"item_id":"odd-rock","item_name":"　 "})")
                                    << u"odd-rock"_s << u"odd-rock"_s;
    }
    void displayNames()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, name);
        QFETCH(QString, rowTitle);
        const ShopProductModel p = product(Json::parse(fields.toStdString()));
        QCOMPARE(shopProductDisplayName(p), name);
        QCOMPARE(shopProductRowTitle(p), rowTitle);
    }

    void recipeResultText_data()
    {
        QTest::addColumn<QByteArray>("recipe");
        QTest::addColumn<QString>("expected");
        // Each option yields "name ×quantity", joined with 、. The second option has no name and is
        // expected to read 鉄剣 like the first one, neither its id b nor the recipe's own 剣.
        QTest::newRow("options with quantities") << QByteArray(R"({"id":"r","craft_options":[
            {"id":"o1","item_id":"a","item_name":"鉄剣","quantity":1,"materials":[{"item_id":"ore","quantity":2}]},
            {"id":"o2","item_id":"b","item_name":"","quantity":2,"materials":[{"item_id":"ore","quantity":2}]}],
            "result_item_name":"剣"})") << u"鉄剣 ×1、鉄剣 ×2"_s;
        // The spaces around the name are trimmed, and a quantity of 0 drops the × part instead of
        // printing ×0.
        QTest::newRow("result name only")
            << QByteArray(R"({"id":"r","result_item_name":" 薬 ","result_quantity":0})") << u"薬"_s;
        // With no name at all, the result's id stands in for it.
        QTest::newRow("result id only")
            << QByteArray(R"({"id":"r","result_item_id":"potion"})") << u"potion"_s;
        // A recipe that names no result gives an empty text, which lets a caller leave the line
        // out.
        QTest::newRow("nothing") << QByteArray(R"({"id":"r"})") << QString();
    }
    void recipeResultText()
    {
        QFETCH(QByteArray, recipe);
        QFETCH(QString, expected);
        QCOMPARE(shopRecipeCraftResultText(
                     CraftRecipeModel::fromJson(Json::parse(recipe.toStdString()))),
                 expected);
    }

    // The card lines and the detail blocks, each only when it applies, in their order.
    void detailBlocks_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QStringList>("cardLines");
        QTest::addColumn<QStringList>("overview");
        QTest::addColumn<QStringList>("status");

        // The kind 消耗品 comes from the defaults in product(). price_silver alone gives just a
        // silver price, unlike price_gold alone in the fashion row. The recovery shows on the card
        // and in the overview, and the status block stays empty.
        QTest::newRow("cp recovery on order") << QByteArray(
            R"({"description":"一杯の茶","price_silver":150,"purchase_effect":"cp_recovery","cp_recovery":40,"quantity":2})")
                                              << QStringList{u"一杯の茶"_s, u"注文時にCPを40回復"_s}
                                              << QStringList{u"一杯の茶"_s,
                                                             u"価格: シルバー 150 S"_s,
                                                             u"販売数量: 2個"_s, u"種別: 消耗品"_s,
                                                             u"注文時CP回復: 40"_s}
                                              << QStringList{};
        // The weapon's demand of strength 5 appears only under 装備条件 in the status. The card's
        // 必要能力なし belongs to the taught ability, which demands nothing. Likewise 属性 is 無 for the
        // sword and 火 for the ability. Defence, 理力, initial durability and wear are not in the
        // JSON, so those lines show the model's defaults. The divider separates the stats from the
        // learning block.
        QTest::newRow("equipment that teaches an ability") << QByteArray(
            R"({"item_id":"sword","item_name":"剣","item_kind":"equipment","price_gold":7,"currency":"gold",
                "equipment":{"slot":"weapon","category":"weapon","cp":3,"attack_power":9,"weight":4,"delay_ms":800,
                             "max_repair_count":2,"requirements":{"strength":5}},
                "learning":{"id":"slash","name":"斬撃","element":"fire","cp_cost":2,"interval_ms":900}})")
                                                           << QStringList{u"分類：武器"_s,
                                                                          u"必要能力なし"_s}
                                                           << QStringList{u"価格: ゴールド 7 G"_s,
                                                                          u"種別: 装備"_s,
                                                                          u"分類: 武器"_s,
                                                                          u"部位: 右手"_s,
                                                                          u"属性: 無"_s}
                                                           << QStringList{
                                                                  u"# ステータス"_s,
                                                                  u"継戦能力: 3"_s,
                                                                  u"攻撃力: 9"_s,
                                                                  u"防御力: 0"_s,
                                                                  u"理力: 0"_s,
                                                                  u"重さ: 4"_s,
                                                                  u"遅延: 800ms"_s,
                                                                  u"装備条件: 必要能力: 力5"_s,
                                                                  u"初期耐久: 100.00%"_s,
                                                                  u"消耗: 0.50% / 回"_s,
                                                                  u"最大修繕回数: 2回"_s,
                                                                  u"--"_s,
                                                                  u"習得対象: 斬撃"_s,
                                                                  u"属性: 火"_s,
                                                                  u"間隔: 900ms"_s,
                                                                  u"CP消費: 2"_s,
                                                                  u"使用条件: 必要能力なし"_s};
        // The learning block brings its own divider even when no stats come before it. The level
        // is appended as Lv.2, and the dexterity demand shows both on the card and in the status.
        QTest::newRow("guidebook teaching a collection skill")
            << QByteArray(R"({"item_kind":"guidebook","item_name":"採集の書","price_silver":10,
                "collection_learning":{"id":"gathering","name":"採集","level":2,"requirements":{"dexterity":3}}})")
            << QStringList{u"必要能力: 器用さ3"_s}
            << QStringList{u"価格: シルバー 10 S"_s, u"種別: 指南書"_s}
            << QStringList{u"--"_s, u"習得対象: 採集 Lv.2"_s, u"使用条件: 必要能力: 器用さ3"_s};
        // A result quantity of 1 is written out as ×1 here, while a product bundle of 1 is not.
        // Unlike the learning block, the recipe block starts without a divider.
        QTest::newRow("recipe with materials")
            << QByteArray(R"({"item_kind":"recipe","item_name":"鉄剣のレシピ","price_silver":10,
                "recipe":{"id":"r","category":"work","result_item_id":"iron-sword","result_item_name":"鉄剣",
                          "result_quantity":1,"materials":[{"item_id":"ore","item_name":"鉄鉱石","quantity":3}]}})")
            << QStringList{u"必要能力なし"_s, u"使用職人スキル：工作"_s, u"完成品：鉄剣 ×1"_s}
            << QStringList{u"価格: シルバー 10 S"_s, u"種別: レシピ"_s}
            << QStringList{u"職人スキル: 工作"_s, u"使用条件: 必要能力なし"_s, u"完成品: 鉄剣 ×1"_s,
                           u"必要素材: 鉄鉱石 ×3"_s};
        // price_gold 3 without a currency serves as the silver price as well. With no description,
        // the card has no lines at all; the contents and armour class go to the overview, not the
        // status.
        QTest::newRow("fashion")
            << QByteArray(R"({"item_kind":"fashion","item_name":"旅装","price_gold":3,
                "fashion":{"armor_class":"light","appearances":[{"gender":"female","character_image_id":"f","icon_image_id":"fi"}]}})")
            << QStringList{}
            << QStringList{u"価格: ゴールド 3 G / シルバー 3 S"_s, u"種別: ファッション"_s,
                           u"セット内容: キャラクター画像・顔アイコン"_s, u"装備区分: 軽装"_s}
            << QStringList{};
    }
    void detailBlocks()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QStringList, cardLines);
        QFETCH(QStringList, overview);
        QFETCH(QStringList, status);
        const ShopProductModel p = product(Json::parse(fields.toStdString()));
        // The card lines are plain strings already; the two entry lists go through rowTexts so
        // that kinds, labels and order are compared together.
        QCOMPARE(shopProductCardLines(p), cardLines);
        QCOMPARE(rowTexts(shopProductOverviewEntries(p)), overview);
        QCOMPARE(rowTexts(shopProductStatusEntries(p)), status);
    }

    void stampSamples()
    {
        // The unknown id nope sits between two known ones, to show that it is skipped without
        // ending the list or changing the order.
        const ShopProductModel set = product(
            {{"item_kind", "chat_stamp_set"}, {"chat_stamp_ids", {"ohayou", "nope", "kyou"}}});
        QStringList ids;
        for (const ChatStampDefinition &stamp : shopProductStampSamples(set))
            ids << stamp.id;
        QCOMPARE(ids, (QStringList{u"ohayou"_s, u"kyou"_s}));
        // The kind remains consumable from product(), so the stamp ids are ignored although ohayou
        // is a known stamp.
        QVERIFY(shopProductStampSamples(product({{"chat_stamp_ids", {"ohayou"}}})).isEmpty());
    }

    // Rows follow the shop's list, one per held stack; quantity 0 gives none.
    void buybackRowsFollowTheShopsOrder()
    {
        const QList<ShopProductModel> buy = {product({{"item_id", "gel"}, {"price_silver", 30}}),
                                             product({{"item_id", "ore"}, {"price_silver", 5}})};
        // The inventory starts with ore while the shop's list starts with gel. Gel therefore gives
        // i-2 and i-4 first, in inventory order, with the empty i-3 left out, then ore gives i-1.
        // The shop does not buy herb, so i-5 has no row.
        const QList<InventoryItemModel> inventory = {
            item(u"i-1"_s, u"ore"_s, 3), item(u"i-2"_s, u"gel"_s, 12), item(u"i-3"_s, u"gel"_s, 0),
            item(u"i-4"_s, u"gel"_s, 9), item(u"i-5"_s, u"herb"_s, 4)};
        QStringList order;
        for (const BuybackRow &row : buybackRows(buy, inventory))
            order << row.item.instanceId;
        QCOMPARE(order, (QStringList{u"i-2"_s, u"i-4"_s, u"i-1"_s}));
        // The first row is i-2: 12 held at 30 silver for one piece.
        QCOMPARE(buybackRowLine(buybackRows(buy, inventory).first()), u"所持数 12個・1個 30 S"_s);
    }

    void saleQuantities_data()
    {
        QTest::addColumn<bool>("hasCharacter");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<qint64>("held");
        QTest::addColumn<bool>("one");
        QTest::addColumn<bool>("ten");
        // Ten is the lowest quantity that allows a sale of ten; the next row, with 9, still allows
        // single sales.
        QTest::newRow("stack of 10") << true << 30LL << QString() << 10LL << true << true;
        QTest::newRow("stack of 9") << true << 30LL << QString() << 9LL << true << false;
        // A stack of 20 is large enough for both sales, so it is the price that blocks them.
        QTest::newRow("price 0, gold") << true << 0LL << u"gold"_s << 20LL << false << false;
        // The stack and price would allow both sales; without a character neither is offered.
        QTest::newRow("no character") << false << 30LL << QString() << 20LL << false << false;
    }
    void saleQuantities()
    {
        QFETCH(bool, hasCharacter);
        QFETCH(qint64, price);
        QFETCH(QString, currency);
        QFETCH(qint64, held);
        QFETCH(bool, one);
        QFETCH(bool, ten);
        // The price column is written to price_silver, and both halves of the row carry the item
        // id gel, as a row from buybackRows would.
        const BuybackRow row{item(u"i-1"_s, u"gel"_s, held),
                             product({{"item_id", "gel"},
                                      {"price_silver", price},
                                      {"currency", currency.toStdString()}})};
        QCOMPARE(canSellOne(hasCharacter, row), one);
        QCOMPARE(canSellTen(hasCharacter, row), ten);
    }

    // The maxima, with wallet and balance taken into 0..cap first (values near the 64-bit
    // bounds from the server neither overflow nor open a transfer).
    void bankMaximum_data()
    {
        QTest::addColumn<bool>("hasBank");
        QTest::addColumn<qint64>("wallet");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<qint64>("characterSilver");
        QTest::addColumn<qint64>("deposit");
        QTest::addColumn<qint64>("withdraw");
        QTest::addColumn<qint64>("editor");

        constexpr qint64 cap = kBankSilverCap;
        constexpr qint64 top = std::numeric_limits<qint64>::max();
        constexpr qint64 bottom = std::numeric_limits<qint64>::min();
        // A deposit is limited by the wallet and by the room left in the bank, a withdrawal by the
        // balance and by the room left in the wallet. The editor takes the larger of the two
        // maxima, here 500, cut at kBankEditorMaximum.
        QTest::newRow("wallet 500") << true << 500LL << 0LL << 0LL << 500LL << 0LL << 500LL;
        QTest::newRow("nothing to move") << true << 0LL << 0LL << 0LL << 0LL << 0LL << 0LL;
        // The bank has room for only 100 of the 1000 in the wallet. The wallet can take cap -
        // 1000, which is less than the balance of cap - 100.
        QTest::newRow("balance near the cap")
            << true << 1000LL << cap - 100 << 0LL << 100LL << cap - 1000 << kBankEditorMaximum;
        // The deposit maximum keeps the full 20,000,000,000; only the editor's maximum is cut, as
        // it cannot show more digits.
        QTest::newRow("large wallet, editor cut at ten digits")
            << true << 20'000'000'000LL << 0LL << 0LL << 20'000'000'000LL << 0LL
            << kBankEditorMaximum;
        // The balance is taken as the cap, so nothing can be deposited, and the wallet's 500
        // leaves room for cap - 500.
        QTest::newRow("balance at the 64-bit top")
            << true << 500LL << top << 0LL << 0LL << cap - 500 << kBankEditorMaximum;
        QTest::newRow("wallet at the 64-bit top")
            << true << top << 0LL << 0LL << cap << 0LL << kBankEditorMaximum;
        // The balance counts as 0. Subtracting the raw value from the cap would overflow.
        QTest::newRow("negative balance at the 64-bit bottom")
            << true << 500LL << bottom << 0LL << 500LL << 0LL << 500LL;
        // The wallet counts as 0 and not as -5, so the whole balance of 300 can be withdrawn.
        QTest::newRow("negative wallet") << true << -5LL << 300LL << 0LL << 0LL << 300LL << 300LL;
        // Until the bank state is there, the character's 700 silver stands in for the wallet and
        // the balance counts as 0.
        QTest::newRow("no bank state: the character's silver")
            << false << 0LL << 0LL << 700LL << 700LL << 0LL << 700LL;
    }
    void bankMaximum()
    {
        QFETCH(bool, hasBank);
        QFETCH(qint64, wallet);
        QFETCH(qint64, balance);
        QFETCH(qint64, characterSilver);
        QFETCH(qint64, deposit);
        QFETCH(qint64, withdraw);
        QFETCH(qint64, editor);
        std::optional<BankStateModel> bank;
        if (hasBank) {
            bank = BankStateModel{};
            bank->walletSilver = wallet;
            bank->bankSilver = balance;
        }
        // The character is passed in each row. Where a bank state exists, its silver is 0 and must
        // not lower the deposit maximum, which shows that the bank's wallet takes precedence.
        const BankLimits limits = bankLimits(bank, character(characterSilver, 0));
        QCOMPARE(limits.depositMaximum, deposit);
        QCOMPARE(limits.withdrawMaximum, withdraw);
        QCOMPARE(limits.editorMaximum, editor);
    }

    void bankStatusAndButtons()
    {
        BankStateModel bank;
        bank.walletSilver = 500;
        // A wallet of 500 and an empty account give a deposit maximum of 500 and a withdrawal
        // maximum of 0. The checks below test both sides of these bounds; with the first argument
        // false, even an amount in range is refused.
        const BankLimits limits = bankLimits(bank, std::nullopt);
        QVERIFY(canDepositSilver(true, 500, limits));
        QVERIFY(!canDepositSilver(true, 501, limits));
        QVERIFY(!canDepositSilver(true, 0, limits));
        QVERIFY(!canDepositSilver(false, 100, limits));
        QVERIFY(!canWithdrawSilver(true, 1, limits));
        // No line is due when the bank state is there, carries no message and leaves something to
        // move.
        QVERIFY(!bankTransferStatusLine(bank, limits));
        // The missing bank state decides this even though the limits passed would allow 500.
        // value_or turns an absent line into an empty string, so a failure prints a readable
        // comparison.
        QCOMPARE(bankTransferStatusLine(std::nullopt, limits).value_or(QString()),
                 u"銀行情報を読み込み中です"_s);
        const BankStateModel empty;
        QCOMPARE(bankTransferStatusLine(empty, bankLimits(empty, std::nullopt)).value_or(QString()),
                 u"移動できるシルバーがありません"_s);
        // Nothing can be moved here either, but the bank's own message takes precedence over that
        // notice.
        BankStateModel told = empty;
        told.message = u"預け入れました"_s;
        QCOMPARE(bankTransferStatusLine(told, bankLimits(told, std::nullopt)).value_or(QString()),
                 u"預け入れました"_s);
    }

    void storageCards_data()
    {
        QTest::addColumn<bool>("depositing");
        QTest::addColumn<qint64>("held");
        QTest::addColumn<qint64>("freePlaces");
        QTest::addColumn<qint64>("chosenEntry");  // -1: none
        QTest::addColumn<QString>("equippedSlot");
        QTest::addColumn<bool>("wornFashion");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<qint64>("chosen");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("line");

        // A deposit is limited by the free places, so the maximum is 2 of the 5 held; the line
        // still names the whole stack. Without an earlier choice the quantity starts at 1.
        QTest::newRow("stack of 5, 2 places") << true << 5LL << 2LL << -1LL << QString() << false
                                              << 2LL << 1LL << true << u"数量：5 個"_s;
        // A choice of 4 is pulled down to 2, as happens when places fill up after the choice was
        // made.
        QTest::newRow("chosen above the maximum") << true << 5LL << 2LL << 4LL << QString() << false
                                                  << 2LL << 2LL << true << u"数量：5 個"_s;
        // With a maximum of 0 the chosen quantity drops to 0 too, below the usual start of 1, and
        // the action is off.
        QTest::newRow("storage full") << true << 5LL << 0LL << 3LL << QString() << false << 0LL
                                      << 0LL << false << u"数量：5 個"_s;
        // Free places limit deposits only; a full storage can still be emptied, here by up to 5.
        QTest::newRow("storage full, withdrawing")
            << false << 5LL << 0LL << -1LL << QString() << false << 5LL << 1LL << true
            << u"数量：5 個"_s;
        // The quantities are worked out as usual; being equipped only switches the action off and
        // adds 装備中.
        QTest::newRow("equipped") << true << 1LL << 10LL << -1LL << u"head"_s << false << 1LL << 1LL
                                  << false << u"数量：1 個 装備中"_s;
        QTest::newRow("worn fashion") << true << 1LL << 10LL << -1LL << QString() << true << 1LL
                                      << 1LL << false << u"数量：1 個 着用中"_s;
        // Both marks are set on purpose: when withdrawing, neither the slot nor the matching
        // fashion disables the card or adds to its line.
        QTest::newRow("stored pieces are never worn")
            << false << 1LL << 10LL << -1LL << u"head"_s << true << 1LL << 1LL << true
            << u"数量：1 個"_s;
    }
    void storageCards()
    {
        QFETCH(bool, depositing);
        QFETCH(qint64, held);
        QFETCH(qint64, freePlaces);
        QFETCH(qint64, chosenEntry);
        QFETCH(QString, equippedSlot);
        QFETCH(bool, wornFashion);
        QFETCH(qint64, maximum);
        QFETCH(qint64, chosen);
        QFETCH(bool, enabled);
        QFETCH(QString, line);
        InventoryItemModel stack = item(u"i-1"_s, u"cloak"_s, held);
        stack.equippedSlot = equippedSlot;
        CharacterModel wearer = character(0, 0);
        wearer.gender = u"female"_s;
        wearer.characterImageId = u"f-cloak"_s;
        wearer.iconImageId = u"f-cloak-icon"_s;
        FashionModel fashion;
        // Only the character image differs between worn and not worn. The icon and gender match
        // the wearer in each row, so they alone must not make a piece count as worn.
        fashion.appearances = {
            {wornFashion ? u"f-cloak"_s : u"other"_s, u"f-cloak-icon"_s, u"female"_s}};
        stack.fashion = fashion;
        // The -1 in the table becomes nullopt here, meaning that no quantity was chosen. The fifth
        // argument stays true, so the enabled column depends on the stack, the places and the
        // wearer alone.
        const StorageCardState state = storageCardState(
            stack, depositing, freePlaces,
            chosenEntry < 0 ? std::nullopt : std::optional(chosenEntry), true, wearer);
        QCOMPARE(state.maximum, maximum);
        QCOMPARE(state.chosen, chosen);
        QCOMPARE(state.actionEnabled, enabled);
        QCOMPARE(storageCardQuantityLine(stack, state), line);
    }

    // A step that would cross a bound lands on it; a press at the bound does nothing.
    void digitSteps_data()
    {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("digits");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<qint64>("maximum");
        QTest::addColumn<bool>("up");
        QTest::addColumn<qint64>("expected");  // -1: nothing happens
        // Positions count from the left, so position p of d digits steps by 10^(d-1-p). Position 0
        // of 2 is the tens: 5 + 10 = 15 passes 7 and lands on 7.
        QTest::newRow("tens plus to the maximum") << 5LL << 0 << 2 << 1LL << 7LL << true << 7LL;
        QTest::newRow("ones minus at the minimum") << 1LL << 1 << 2 << 1LL << 7LL << false << -1LL;
        // The step is 100,000, so 1,050,000 is brought back to 999,999.
        QTest::newRow("leftmost plus to 999,999")
            << 950'000LL << 0 << 6 << 1LL << 999'999LL << true << 999'999LL;
        // 50,000 - 100,000 would be negative; the result is the minimum of 1, not 0.
        QTest::newRow("leftmost minus to 1")
            << 50'000LL << 0 << 6 << 1LL << 999'999LL << false << 1LL;
        // Position 8 of 10 is the tens, so 300 becomes 290 with no bound involved.
        QTest::newRow("ordinary step") << 300LL << 8 << 10 << 0LL << 500LL << false << 290LL;
        // Minimum and maximum are both 0, so the value is already at its bound and the press is
        // reported as nothing.
        QTest::newRow("maximum 0") << 0LL << 9 << 10 << 0LL << 0LL << true << -1LL;
        QTest::newRow("leftmost of ten digits")
            << 0LL << 0 << 10 << 0LL << kBankEditorMaximum << true << 1'000'000'000LL;
    }
    void digitSteps()
    {
        QFETCH(qint64, value);
        QFETCH(int, position);
        QFETCH(int, digits);
        QFETCH(qint64, minimum);
        QFETCH(qint64, maximum);
        QFETCH(bool, up);
        QFETCH(qint64, expected);
        const std::optional<qint64> next =
            digitEditorStep(value, position, digits, minimum, maximum, up);
        // No row has a minimum below 0, so -1 can never be a real result and is free to mark a
        // press without effect.
        QCOMPARE(next, expected < 0 ? std::nullopt : std::optional(expected));
    }

    // The digit count is a minimum width: shorter values are padded with zeros, while 12345 at
    // width 3 keeps all its digits instead of showing a wrong amount.
    void digitText()
    {
        QCOMPARE(digitEditorText(1, 2), u"01"_s);
        QCOMPARE(digitEditorText(0, 10), u"0000000000"_s);
        QCOMPARE(digitEditorText(12345, 3), u"12345"_s);
    }
};

// Runs with a QCoreApplication only. The cases call plain functions, including those from the
// digit editor's header; a case that creates a widget would abort here and needs QTEST_MAIN.
QTEST_GUILESS_MAIN(tst_EconomyRules)
#include "tst_economy_rules.moc"
