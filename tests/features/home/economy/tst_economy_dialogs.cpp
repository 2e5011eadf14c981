// The shop, the product details, the buyback, the bank dialogs and the gold purchase on the
// game screen: what they show for the session's state, what their buttons hand on, and how
// they follow the session while open.

#include "features/home/economy/bank_dialogs.h"
#include "features/home/economy/buyback_dialog.h"
#include "features/home/economy/gold_purchase_dialog.h"
#include "features/home/economy/shop_dialog.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/digit_editor.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/presentation/home_page.h"
#include "support/fake_platform.h"
#include "support/game_screen_fixture.h"
#include "toolkit/button.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QCoreApplication>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

Json generalShop(const Json &products = Json::array(), const Json &buyProducts = Json::array())
{
    return {{"kind", "general"},
            {"name", "港の道具屋"},
            {"products", products},
            {"buy_products", buyProducts}};
}

Json potion(const Json &fields = Json::object())
{
    Json p = {{"item_id", "potion"},
              {"item_name", "回復薬"},
              {"item_kind", "consumable"},
              {"price_silver", 100},
              {"price_gold", 5}};
    p.update(fields);
    return p;
}

template <typename T = QWidget>
T *find(GameScreenFixture &f, const QString &key)
{
    return f.navigator.findChild<T *>(key);
}

bool visible(GameScreenFixture &f, const QString &key)
{
    QWidget *widget = find(f, key);
    return widget != nullptr && widget->isVisibleTo(f.navigator.window());
}

// Lets closing routes finish and their widgets go, and parts added to shown views show.
void settle(GameScreenFixture &f)
{
    f.advance(1000);
    QCoreApplication::processEvents();
    f.topContent();
}

bool pressable(GameScreenFixture &f, const QString &key)
{
    auto *button = find<QAbstractButton>(f, key);
    return button != nullptr && button->isEnabled() && visible(f, key);
}

}  // namespace

class tst_EconomyDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The shop lists the products with only the buttons the money affords, and shows new
    // money while it stays open.
    void shopFollowsTheCharactersMoney()
    {
        GameScreenFixture f;
        f.feedLocation();
        f.feedCharacter({{"silver", 99}, {"gold", 5}});
        f.enterShop(u"sl-shop"_s, generalShop(Json::array({potion()})));
        f.open();
        showShopDialog(f.dialogs());
        f.flushFrame();
        QVERIFY(find(f, u"shop-dialog"_s));
        QVERIFY(visible(f, u"shop-product-card-potion"_s));
        QCOMPARE(find<toolkit::TextLabel>(f, u"shop-price-potion"_s)->text(), u"5 G / 100 S"_s);
        QCOMPARE(find<toolkit::TextLabel>(f, u"shop-money"_s)->text(), u"5 G / 99 S"_s);
        QVERIFY(!find(f, u"shop-purchase-silver-potion"_s));
        QVERIFY(pressable(f, u"shop-purchase-gold-potion"_s));
        // A wide list: the header stands over both columns.
        QVERIFY(visible(f, u"shop-product-header-left"_s));
        QVERIFY(!visible(f, u"shop-product-header-single"_s));

        f.feedCharacter({{"silver", 100}, {"gold", 4}});
        f.flushFrame();
        settle(f);
        QVERIFY(pressable(f, u"shop-purchase-silver-potion"_s));
        QVERIFY(!find(f, u"shop-purchase-gold-potion"_s));
        QCOMPARE(find<toolkit::TextLabel>(f, u"shop-money"_s)->text(), u"4 G / 100 S"_s);
    }

    void emptyShopSaysSo()
    {
        GameScreenFixture f;
        f.feedLocation();
        f.enterShop(u"sl-shop"_s, generalShop());
        f.open();
        showShopDialog(f.dialogs());
        f.flushFrame();
        QVERIFY(visible(f, u"shop-empty"_s));
        QVERIFY(!visible(f, u"shop-product-header"_s));
        // Without a character: no money in the heading.
        QVERIFY(!visible(f, u"shop-money"_s));
    }

    // A purchase from the details hands on the product and currency, closes the details and
    // leaves the shop open.
    void buyingFromTheDetailsClosesThem()
    {
        GameScreenFixture f;
        f.open();
        QList<QPair<QString, QString>> bought;
        auto *shop = new ShopDialog([&](const ShopProductModel &product, const QString &currency) {
            bought.append({product.itemId, currency});
        });
        ShopModel model =
            ShopModel::fromJson(generalShop(Json::array({potion({{"quantity", 3}})})));
        CharacterModel rich;
        rich.silver = 1000;
        rich.gold = 1000;
        shop->setInputs({model, rich});
        f.dialogs().showDialog(shop);
        f.flushFrame();
        shop->showProductDetails(model.products.first());
        f.flushFrame();
        QVERIFY(find(f, u"shop-product-detail-dialog"_s));
        QVERIFY(pressable(f, u"shop-product-detail-purchase-silver"_s));
        find<QAbstractButton>(f, u"shop-product-detail-purchase-gold"_s)->click();
        settle(f);
        QCOMPARE(bought, (QList<QPair<QString, QString>>{{u"potion"_s, u"gold"_s}}));
        QVERIFY(!find(f, u"shop-product-detail-dialog"_s));
        QCOMPARE(f.topContent(), static_cast<QWidget *>(shop));
        // A press on the card's own button buys and leaves the shop as it is.
        find<QAbstractButton>(f, u"shop-purchase-silver-potion"_s)->click();
        QCOMPARE(bought.size(), 2);
        QCOMPARE(f.topContent(), static_cast<QWidget *>(shop));
    }

    // A shop of kind "bank" opens the silver transfer instead of a product list.
    void bankShopOpensTheTransfer()
    {
        GameScreenFixture f;
        f.feedLocation();
        f.enterShop(u"sl-bank"_s, {{"kind", "bank"}, {"name", "港の銀行"}});
        f.open();
        showShopDialog(f.dialogs());
        f.flushFrame();
        QVERIFY(!find(f, u"shop-dialog"_s));
        QVERIFY(find(f, u"bank-transfer-dialog"_s));
        // Before the bank state arrives: the loading line, both buttons off.
        QCOMPARE(find<toolkit::TextLabel>(f, u"bank-transfer-status"_s)->text(),
                 u"銀行情報を読み込み中です"_s);
        QVERIFY(!pressable(f, u"bank-deposit-button"_s));
        QVERIFY(!pressable(f, u"bank-withdrawal-button"_s));

        f.feedBankHere(
            {{"wallet_silver", 500}, {"bank_silver", 0}, {"message", "いらっしゃいませ"}});
        f.flushFrame();
        QCOMPARE(find<toolkit::TextLabel>(f, u"bank-transfer-result-message"_s)->text(),
                 u"いらっしゃいませ"_s);
        QCOMPARE(find<toolkit::TextLabel>(f, u"bank-transfer-wallet"_s)->text(),
                 u"所持シルバー：500 S"_s);
    }

    // The amount is emptied only when the client sent the transfer; a dropped one stays.
    void transferAmountStaysWhenDropped()
    {
        GameScreenFixture f;
        f.open();
        QList<qint64> sent;
        bool accept = false;
        auto *dialog = new BankTransferDialog(
            [&](qint64 amount) {
                sent << amount;
                return accept;
            },
            [](qint64) { return true; });
        BankStateModel bank;
        bank.walletSilver = 500;
        dialog->setInputs({u"港の銀行"_s, bank, std::nullopt, {}});
        f.dialogs().showDialog(dialog);
        f.flushFrame();
        // Hundreds up to the maximum of 500; a step past it lands on it and then stays.
        for (int i = 0; i < 7; ++i)
            dialog->editor()->plusButton(7)->click();
        dialog->editor()->plusButton(8)->click();
        QCOMPARE(dialog->amount(), 500LL);
        QCOMPARE(dialog->editor()->text(), u"0000000500"_s);
        QVERIFY(!dialog->withdrawButton()->isEnabled());
        dialog->depositButton()->click();
        QCOMPARE(sent, QList<qint64>{500});
        QCOMPARE(dialog->amount(), 500LL);
        accept = true;
        dialog->depositButton()->click();
        QCOMPARE(sent, (QList<qint64>{500, 500}));
        QCOMPARE(dialog->amount(), 0LL);
        QVERIFY(!dialog->depositButton()->isEnabled());
    }

    // The storage: loading, the opening offer, then the tabs with the stepper per stack.
    void storageOpensAndSteps()
    {
        GameScreenFixture f;
        f.feedLocation();
        f.feedCharacter({{"silver", 999}});
        f.feedInventory(
            {GameScreenFixture::sampleItem(u"i-gel"_s, u"gel"_s, u"material"_s,
                                           {{"name", "スライムゼリー"}, {"quantity", 5}}),
             GameScreenFixture::sampleItem(u"i-hat"_s, u"hat"_s, u"equipment"_s,
                                           {{"name", "帽子"}, {"equipped_slot", "head"}})});
        f.enterShop(u"sl-bank"_s, {{"kind", "bank"}, {"name", "港の銀行"}});
        f.open();
        bool opened = false;
        QList<QPair<QString, qint64>> deposited;
        auto *dialog =
            new BankStorageDialog({.open = [&] { opened = true; },
                                   .deposit =
                                       [&](const InventoryItemModel &item, qint64 quantity) {
                                           deposited.append({item.instanceId, quantity});
                                       },
                                   .withdraw = {}});
        const auto inputs = [&] {
            GameClient &c = f.client();
            return BankInputs{u"港の銀行"_s, c.bankState(), c.character(), c.inventory()};
        };
        dialog->setInputs(inputs());
        f.dialogs().showDialog(dialog);
        f.flushFrame();
        QVERIFY(visible(f, u"bank-storage-loading"_s));

        f.feedBankHere({{"wallet_silver", 999}, {"storage_opened", false}});
        dialog->setInputs(inputs());
        QVERIFY(visible(f, u"bank-storage-open-button"_s));
        QVERIFY(!pressable(f, u"bank-storage-open-button"_s));
        f.feedBankHere({{"wallet_silver", 1000}, {"storage_opened", false}});
        dialog->setInputs(inputs());
        find<QAbstractButton>(f, u"bank-storage-open-button"_s)->click();
        QVERIFY(opened);

        f.feedBankHere({{"wallet_silver", 1000},
                        {"storage_opened", true},
                        {"storage_capacity", 100},
                        {"storage_used_items", 98}});
        dialog->setInputs(inputs());
        QCOMPARE(find<toolkit::TextLabel>(f, u"bank-storage-used"_s)->text(),
                 u"預り品：98 / 100 点"_s);
        QVERIFY(visible(f, u"bank-storage-item-deposit-i-gel"_s));
        // The equipped hat cannot be deposited.
        QVERIFY(!pressable(f, u"bank-storage-deposit-button-i-hat"_s));
        // Two free places: the stepper runs 1 / 2 to 2 / 2.
        auto *gel = find(f, u"bank-storage-item-deposit-i-gel"_s);
        QList<toolkit::Button *> steppers = gel->findChildren<toolkit::Button *>();
        QCOMPARE(steppers.size(), 2);
        QVERIFY(!steppers.at(0)->isEnabled());
        steppers.at(1)->click();
        QCOMPARE(dialog->chosenQuantity(u"i-gel"_s), std::optional<qint64>(2));
        QVERIFY(!steppers.at(1)->isEnabled());
        find<QAbstractButton>(f, u"bank-storage-deposit-button-i-gel"_s)->click();
        QCOMPARE(deposited, (QList<QPair<QString, qint64>>{{u"i-gel"_s, 2}}));

        // The storage tab lists what was stored.
        find<QAbstractButton>(f, u"bank-storage-tab-storage"_s)->click();
        QCOMPARE(dialog->selectedTab(), 1);
        QVERIFY(!visible(f, u"bank-storage-inventory-list"_s));
    }

    // One row per held stack, keyed by its instance id, ten only from a stack of ten.
    void buybackRowsPerStack()
    {
        GameScreenFixture f;
        f.feedLocation();
        f.feedCharacter();
        f.feedInventory(
            {GameScreenFixture::sampleItem(u"i-1"_s, u"gel"_s, u"material"_s, {{"quantity", 10}}),
             GameScreenFixture::sampleItem(u"i-2"_s, u"gel"_s, u"material"_s, {{"quantity", 9}})});
        const Json gel = {{"item_id", "gel"},
                          {"item_name", "スライムゼリー"},
                          {"item_kind", "material"},
                          {"price_silver", 30}};
        f.enterShop(u"sl-shop"_s, generalShop(Json::array(), Json::array({gel})));
        f.open();
        showBuybackDialog(f.dialogs());
        f.flushFrame();
        QVERIFY(find(f, u"shop-buyback-dialog"_s));
        QVERIFY(pressable(f, u"shop-sell-10-gel-i-1"_s));
        QVERIFY(pressable(f, u"shop-sell-gel-i-1"_s));
        QVERIFY(!pressable(f, u"shop-sell-10-gel-i-2"_s));
        QVERIFY(pressable(f, u"shop-sell-gel-i-2"_s));

        // A sold-out stack leaves the list while the dialog stays open.
        f.feedInventory(Json::array(
            {GameScreenFixture::sampleItem(u"i-2"_s, u"gel"_s, u"material"_s, {{"quantity", 9}})}));
        f.flushFrame();
        f.topContent();
        QVERIFY(!find(f, u"shop-sell-gel-i-1"_s));
        QVERIFY(!visible(f, u"shop-buyback-empty"_s));
        f.feedInventory(Json::array());
        f.flushFrame();
        QVERIFY(visible(f, u"shop-buyback-empty"_s));
    }

    // Closing sends nothing; an amount closes the dialog and asks for a checkout (refused here
    // without a login); a page the platform cannot open says so.
    void goldPurchase()
    {
        FakePlatform platform;
        GameScreenFixture f;
        f.screen.platform = &platform.registry;
        f.open();
        showGoldPurchaseDialog(f.dialogs());
        f.flushFrame();
        QVERIFY(find(f, u"gold-purchase-dialog"_s));
        for (const qint64 amount : {50, 100, 200, 500, 1000})
            QVERIFY(pressable(f, u"gold-purchase-option-"_s + QString::number(amount)));
        auto *frame = find<FramedDialog>(f, u"gold-purchase-dialog"_s);
        frame->closeButton()->click();
        settle(f);
        QVERIFY(!find(f, u"gold-purchase-dialog"_s));
        QVERIFY(!f.client().lastError());

        showGoldPurchaseDialog(f.dialogs());
        f.flushFrame();
        find<QAbstractButton>(f, u"gold-purchase-option-1000"_s)->click();
        settle(f);
        QTRY_COMPARE(f.client().lastError(), std::optional(u"決済はログイン後に利用できます"_s));
        QVERIFY(!find(f, u"gold-purchase-dialog"_s));
        QVERIFY(platform.urlOpener->opened.isEmpty());

        openCheckoutPage(f.dialogs(), QUrl(u"https://pay.test/c/1"_s));
        QCOMPARE(platform.urlOpener->opened, QList<QUrl>{QUrl(u"https://pay.test/c/1"_s)});
        platform.urlOpener->succeeds = false;
        openCheckoutPage(f.dialogs(), QUrl(u"https://pay.test/c/2"_s));
        QCOMPARE(f.client().lastError(), std::optional(u"決済ページを開けませんでした"_s));
    }
};

QTEST_MAIN(tst_EconomyDialogs)
#include "tst_economy_dialogs.moc"
