// The bazaar's product dialog and purchase confirmation on the game screen: which button a
// listing offers, and that a purchase confirmed on terms that have changed is not bought.

#include "features/home/bazaar/bazaar_purchase_dialogs.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/presentation/home_page.h"
#include "support/game_screen_fixture.h"
#include "toolkit/navigator.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

Json listing(const char *id, const char *sellerId, qint64 quantity, qint64 price)
{
    return {{"id", id},
            {"seller_player_id", sellerId},
            {"seller_name", "売り手"},
            {"item_id", "ore"},
            {"item_name", "鉄鉱石"},
            {"item_kind", "material"},
            {"remaining_quantity", quantity},
            {"price_silver", price}};
}

void openAtBazaar(GameScreenFixture &f, const Json &listings)
{
    f.feedLocation();
    f.feedCharacter({{"silver", 5000}});
    f.open();
    f.feedBazaar({{"location_id", "harbor"}, {"listings", listings}});
    f.flushFrame();
}

bool shown(GameScreenFixture &f, const QString &key)
{
    auto *widget = f.navigator.findChild<QWidget *>(key);
    return widget != nullptr && widget->isVisibleTo(f.navigator.window());
}

}  // namespace

class tst_BazaarDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productCardOpensProduct();
    void ownListingOffersWithdrawal();
    void staleTermsAreNotBought_data();
    void staleTermsAreNotBought();
};

// The purchase dialog lists one card per item and opens its product; the free word outlives
// the dialog; without bazaar state it says so.
void tst_BazaarDialogs::productCardOpensProduct()
{
    GameScreenFixture f;
    openAtBazaar(f, {listing("l-1", "p-2", 3, 300), listing("l-2", "p-3", 1, 90)});
    f.dialogs().memory().bazaarSearch.text = u"鉄"_s;
    showBazaarPurchaseDialog(f.dialogs());
    f.flushFrame();
    QVERIFY(qobject_cast<BazaarPurchaseDialog *>(f.topContent()));
    QCOMPARE(f.navigator.findChildren<QWidget *>(u"bazaar-product-card-ore"_s).size(), 1);
    auto *query = f.navigator.findChild<toolkit::TextField *>(u"bazaar-purchase-query-field"_s);
    QCOMPARE(query->text(), u"鉄"_s);

    auto *card = f.navigator.findChild<QWidget *>(u"bazaar-product-ore"_s);
    QVERIFY(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    f.flushFrame();
    QVERIFY(qobject_cast<BazaarProductDialog *>(f.topContent()));
}

void tst_BazaarDialogs::ownListingOffersWithdrawal()
{
    GameScreenFixture f;
    openAtBazaar(f, {listing("l-mine", "p-1", 1, 50), listing("l-other", "p-2", 3, 90)});
    showBazaarProductDialog(f.dialogs(),
                            BazaarListingModel::fromJson(listing("l-other", "p-2", 3, 90)));
    f.flushFrame();
    QVERIFY(qobject_cast<BazaarProductDialog *>(f.topContent()));
    const auto labels = [&f](const QString &id) {
        QStringList texts;
        for (auto *button :
             f.navigator.findChildren<QWidget *>(u"bazaar-purchase-listing-"_s + id)) {
            if (button->isVisibleTo(f.navigator.window()))
                texts << button->accessibleName();
        }
        return texts;
    };
    QCOMPARE(labels(u"l-mine"_s), QStringList{u"取り消し"_s});
    QCOMPARE(labels(u"l-other"_s), QStringList{u"購入"_s});
    QVERIFY(shown(f, u"bazaar-listing-price-l-other"_s));

    // The listing leaves the bazaar while the dialog is open.
    f.feedBazaar({{"location_id", "harbor"}, {"listings", {listing("l-mine", "p-1", 1, 50)}}});
    f.flushFrame();
    QCoreApplication::processEvents();
    QVERIFY(labels(u"l-other"_s).isEmpty());
}

void tst_BazaarDialogs::staleTermsAreNotBought_data()
{
    QTest::addColumn<Json>("now");
    QTest::addColumn<QString>("bought");
    QTest::addColumn<bool>("asksAgain");

    QTest::newRow("unchanged") << Json::array({listing("l-1", "p-2", 3, 300)}) << "l-1" << false;
    QTest::newRow("price raised") << Json::array({listing("l-1", "p-2", 3, 900)}) << "" << true;
    QTest::newRow("partly sold") << Json::array({listing("l-1", "p-2", 1, 300)}) << "" << true;
    QTest::newRow("sold out") << Json::array() << "" << false;
}

void tst_BazaarDialogs::staleTermsAreNotBought()
{
    QFETCH(Json, now);
    QFETCH(QString, bought);
    QFETCH(bool, asksAgain);
    GameScreenFixture f;
    openAtBazaar(f, {listing("l-1", "p-2", 3, 300)});
    const BazaarListingModel shown = BazaarListingModel::fromJson(listing("l-1", "p-2", 3, 300));
    f.feedBazaar({{"location_id", "harbor"}, {"listings", now}});
    f.flushFrame();

    QString purchased;
    confirmBazaarPurchase(f.dialogs(), shown,
                          [&purchased](const BazaarListingModel &l) { purchased = l.id; });
    f.flushFrame();
    QCOMPARE(purchased, bought);
    auto *question = qobject_cast<QuestionDialog *>(f.topContent());
    QCOMPARE(question != nullptr, asksAgain);
    if (question) {
        // The new terms are what is asked now.
        const auto texts = question->findChildren<toolkit::TextLabel *>();
        const bool showsNew = std::any_of(texts.begin(), texts.end(), [&](auto *label) {
            return label->text().startsWith(
                u"「鉄鉱石」を"_s + QString::number(now[0]["remaining_quantity"].get<qint64>())
                + u"個、"_s + formatSilver(now[0]["price_silver"].get<qint64>()));
        });
        QVERIFY(showsNew);
    }
}

QTEST_MAIN(tst_BazaarDialogs)
#include "tst_bazaar_dialogs.moc"
