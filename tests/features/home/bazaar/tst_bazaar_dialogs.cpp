// The bazaar's dialogs on the game screen: the search by category, which button a listing
// offers, that a purchase confirmed on terms that have changed is not bought, the history, the
// listing of a held item with its digit editors, and the proceeds shown once, merged.

#include "features/home/bazaar/bazaar_listing_dialogs.h"
#include "features/home/bazaar/bazaar_purchase_dialogs.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/digit_editor.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/presentation/home_page.h"
#include "support/game_client_probe.h"
#include "support/game_screen_fixture.h"
#include "toolkit/button.h"
#include "toolkit/drop_down.h"
#include "toolkit/navigator.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// One listing in the form the server sends it, used both for the fed bazaar state and for
// BazaarListingModel::fromJson(). The item is fixed to "ore", so listings by different sellers
// belong to one product, and only the fields the tests turn on are parameters.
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

// Opens the screen with the bazaar in place. Location and character are fed before open(), the
// bazaar after it, and the closing flushFrame() lets the screen take in the listings before a test
// opens a dialog. The 5000 silver lies above every price listed here, the highest being 900.
void openAtBazaar(GameScreenFixture &f, const Json &listings)
{
    f.feedConnected();
    f.feedLocation();
    f.feedCharacter({{"silver", 5000}});
    f.open();
    f.feedBazaar({{"location_id", "harbor"}, {"listings", listings}});
    f.flushFrame();
}

// A purchase already made, in the form the server sends. The unit price and the total carry the
// same amount. Without a time the key is left out altogether rather than sent as null, which is
// the case of a row with no known date.
Json historyRow(const char *id, qint64 quantity, qint64 total, const char *time = nullptr)
{
    Json row = {{"id", id},
                {"item_id", "ore"},
                {"item_name", "鉄鉱石"},
                {"item_kind", "material"},
                {"quantity", quantity},
                {"price_silver", total},
                {"total_silver", total}};
    if (time)
        row["purchased_at"] = time;
    return row;
}

// The total is passed in, not summed, so a caller must keep it equal to the silver of its sales.
Json proceeds(const Json &sales, qint64 total)
{
    return {{"sales", sales}, {"total_silver", total}};
}

// The item's name is its id, so expected row texts start with the id. The location is fixed, so
// two sales of one item differ only in id, quantity and silver and can merge into one row.
Json sale(const char *id, const char *itemId, qint64 quantity, qint64 silver)
{
    return {{"id", id},
            {"location_id", "harbor"},
            {"item_id", itemId},
            {"item_name", itemId},
            {"quantity", quantity},
            {"total_silver", silver}};
}

// The commands the client has sent, as their types.
QStringList sentTypes(GameScreenFixture &f)
{
    // The frames are read without being used up: a second call returns the earlier ones again with
    // the new ones behind them. Comparing the lists taken before and after a step therefore shows
    // what the step sent.
    QStringList types;
    for (const QString &frame : GameClientProbe::outgoingFrames(f.client()))
        types << QString::fromStdString(
            Json::parse(frame.toStdString())["type"].get<std::string>());
    return types;
}

QString jsonText(const Json &value)
{
    return QString::fromStdString(value.get<std::string>());
}

// Needs at least one frame to have been sent, since last() must not be called on an empty list.
Json lastSent(GameScreenFixture &f)
{
    return Json::parse(GameClientProbe::outgoingFrames(f.client()).last().toStdString());
}

// Looks a widget up by object name through the whole tree under the navigator and gives null when
// there is none of that type. Hidden widgets are found too, so a test that cares about visibility
// uses shown() instead.
template <typename T = QWidget>
T *find(GameScreenFixture &f, const QString &key)
{
    return f.navigator.findChild<T *>(key);
}

// Visibility is asked relative to the window, so the answer depends on the widget and its parents
// below the window and holds even if the window itself is not on the screen. A missing widget
// counts as not shown.
bool shown(GameScreenFixture &f, const QString &key)
{
    auto *widget = f.navigator.findChild<QWidget *>(key);
    return widget != nullptr && widget->isVisibleTo(f.navigator.window());
}

}  // namespace

// Each test builds its own GameScreenFixture, so no dialog memory, client state or open dialog
// passes from one test to the next. The usual step is to feed or click, flush the frame, then look
// at the top content of the navigator.
class tst_BazaarDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productCardOpensProduct();
    void ownListingOffersWithdrawal();
    // Qt Test pairs this slot with the one of the same name without "_data": it fills the table,
    // and the test then runs once for each row with a new fixture.
    void staleTermsAreNotBought_data();
    void staleTermsAreNotBought();
    void categoryDropDownSearches();
    void historyFollowsTheBazaar();
    void selectionOffersListableItems();
    void listingEditorSendsItsValues_data();
    void listingEditorSendsItsValues();
    void proceedsAreShownOnceMerged();
};

// The purchase dialog lists one card per item and opens its product; the free word outlives
// the dialog; without bazaar state it says so.
void tst_BazaarDialogs::productCardOpensProduct()
{
    GameScreenFixture f;
    openAtBazaar(f, {listing("l-1", "p-2", 3, 300), listing("l-2", "p-3", 1, 90)});
    // The remembered word has to be set before the dialog is built, because the dialog is expected
    // to start with it in its query field.
    f.dialogs().memory().bazaarSearch.text = u"鉄"_s;
    showBazaarPurchaseDialog(f.dialogs());
    f.flushFrame();
    QVERIFY(qobject_cast<BazaarPurchaseDialog *>(f.topContent()));
    // Two sellers offer "ore", yet one card is expected: cards stand for items, not for listings.
    QCOMPARE(f.navigator.findChildren<QWidget *>(u"bazaar-product-card-ore"_s).size(), 1);
    auto *query = f.navigator.findChild<toolkit::TextField *>(u"bazaar-purchase-query-field"_s);
    QCOMPARE(query->text(), u"鉄"_s);

    // The clickable part has a key of its own, different from the key of the card counted above.
    auto *card = f.navigator.findChild<QWidget *>(u"bazaar-product-ore"_s);
    QVERIFY(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    f.flushFrame();
    QVERIFY(qobject_cast<BazaarProductDialog *>(f.topContent()));
}

// Both listings are of the same item, so one product dialog shows them together. The seller "p-1"
// is the player, whose own listing must offer to take it back, while the listing of "p-2" offers a
// purchase.
void tst_BazaarDialogs::ownListingOffersWithdrawal()
{
    GameScreenFixture f;
    openAtBazaar(f, {listing("l-mine", "p-1", 1, 50), listing("l-other", "p-2", 3, 90)});
    showBazaarProductDialog(f.dialogs(),
                            BazaarListingModel::fromJson(listing("l-other", "p-2", 3, 90)));
    f.flushFrame();
    QVERIFY(qobject_cast<BazaarProductDialog *>(f.topContent()));
    // Collects the labels of the visible buttons for one listing. Hidden buttons with the same key
    // are skipped, and comparing the result with a list of one also fails if two buttons are
    // visible at once.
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
    // The dialog replaces its rows through queued events, so flushing the frame alone is not
    // enough before looking at them.
    QCoreApplication::processEvents();
    // An empty list covers both ways the button may go: deleted or merely hidden.
    QVERIFY(labels(u"l-other"_s).isEmpty());
}

void tst_BazaarDialogs::staleTermsAreNotBought_data()
{
    // The listings at the moment of confirming, the id handed to the purchase callback, and
    // whether a new question appears. The player has always seen 3 pieces for 300.
    QTest::addColumn<Json>("now");
    QTest::addColumn<QString>("bought");
    QTest::addColumn<bool>("asksAgain");

    QTest::newRow("unchanged") << Json::array({listing("l-1", "p-2", 3, 300)}) << "l-1" << false;
    QTest::newRow("price raised") << Json::array({listing("l-1", "p-2", 3, 900)}) << "" << true;
    // Fewer pieces at the same price are also new terms, not only a higher price.
    QTest::newRow("partly sold") << Json::array({listing("l-1", "p-2", 1, 300)}) << "" << true;
    // With the listing gone there are no new terms to ask about, so neither a purchase nor a
    // question follows.
    QTest::newRow("sold out") << Json::array() << "" << false;
}

void tst_BazaarDialogs::staleTermsAreNotBought()
{
    QFETCH(Json, now);
    QFETCH(QString, bought);
    QFETCH(bool, asksAgain);
    GameScreenFixture f;
    openAtBazaar(f, {listing("l-1", "p-2", 3, 300)});
    // The terms as the player saw them, kept apart from the state fed next. Inside this test the
    // name hides the helper shown().
    const BazaarListingModel shown = BazaarListingModel::fromJson(listing("l-1", "p-2", 3, 300));
    // The change must arrive before the confirmation, since confirmBazaarPurchase() compares the
    // seen terms with the bazaar as it then stands.
    f.feedBazaar({{"location_id", "harbor"}, {"listings", now}});
    f.flushFrame();

    QString purchased;
    // The callback stands in for sending the purchase: it runs only if the terms still hold, so
    // the id it records tells whether anything would be bought.
    confirmBazaarPurchase(f.dialogs(), shown,
                          [&purchased](const BazaarListingModel &l) { purchased = l.id; });
    f.flushFrame();
    QCOMPARE(purchased, bought);
    auto *question = qobject_cast<QuestionDialog *>(f.topContent());
    QCOMPARE(question != nullptr, asksAgain);
    if (question) {
        // The new terms are what is asked now.
        const auto texts = question->findChildren<toolkit::TextLabel *>();
        // Only the start of the text is compared, which leaves the rest of the wording free. For
        // "price raised" it is 3 pieces and 900 silver, for "partly sold" 1 piece and 300. Reading
        // now[0] is fine here because the rows that ask again have a listing.
        const bool showsNew = std::any_of(texts.begin(), texts.end(), [&](auto *label) {
            return label->text().startsWith(
                u"「鉄鉱石」を"_s + QString::number(now[0]["remaining_quantity"].get<qint64>())
                + u"個、"_s + formatSilver(now[0]["price_silver"].get<qint64>()));
        });
        QVERIFY(showsNew);
    }
}

// The drop-down shows the client's remembered category; choosing one with the keyboard sends it
// with the remembered free word.
void tst_BazaarDialogs::categoryDropDownSearches()
{
    GameScreenFixture f;
    openAtBazaar(f, Json::array({listing("l-1", "p-2", 3, 300)}));
    // Attached before the first command, as in the other test that reads the outgoing frames.
    GameClientProbe::attachUnopenedSocket(f.client());
    // The category is padded with blanks on purpose: the drop-down must still find the entry for
    // "material" and show its label.
    f.client().syncBazaar(u" material "_s, u"鉄"_s);
    showBazaarPurchaseDialog(f.dialogs());
    f.flushFrame();
    auto *category = find<toolkit::DropDown>(f, u"bazaar-category-dropdown"_s);
    QVERIFY(category);
    QCOMPARE(category->shownText(), u"素材"_s);

    category->setFocus();
    // On the closed drop-down, Down chooses the next entry at once, from "material" to "bag",
    // without opening the list or needing Enter.
    QTest::keyClick(category, Qt::Key_Down);
    f.flushFrame();
    QCOMPARE(f.client().bazaarCategory(), u"bag"_s);
    const Json sent = lastSent(f);
    QCOMPARE(jsonText(sent["type"]), u"bazaar.sync"_s);
    QCOMPARE(jsonText(sent["payload"]["category"]), u"bag"_s);
    // Changing the category must not drop the free word: the search sent carries both.
    QCOMPARE(jsonText(sent["payload"]["query"]), u"鉄"_s);

    // The open list: the current entry has the focus; Up and Enter choose the one above.
    QTest::keyClick(category, Qt::Key_Return);
    QVERIFY(category->isMenuOpen());
    // Asked anew at each use, because the keys below move the focus. The window's own focus widget
    // is read, which does not need the window to be the active one.
    const auto focused = [category] { return category->window()->focusWidget(); };
    QCOMPARE(focused()->objectName(), u"bazaar-category-dropdown-item-4"_s);
    QTest::keyClick(focused(), Qt::Key_Up);
    QCOMPARE(focused()->accessibleName(), u"素材"_s);
    QTest::keyClick(focused(), Qt::Key_Return);
    f.flushFrame();
    // The list is given time to close before it is asked whether it is open.
    f.advance(400);
    QVERIFY(!category->isMenuOpen());
    QCOMPARE(f.client().bazaarCategory(), u"material"_s);
    QCOMPARE(category->shownText(), u"素材"_s);
}

// The history lists the item's rows (the date only when known), names the item as the rows
// do, and follows the bazaar.
void tst_BazaarDialogs::historyFollowsTheBazaar()
{
    GameScreenFixture f;
    openAtBazaar(f, Json::array());
    // The name passed here is used in the title while no row gives a better one. It differs from
    // the name in the rows fed later, so the test can tell which of the two is shown.
    showBazaarPurchaseHistoryDialog(f.dialogs(), u"ore"_s, u"鉱石"_s);
    f.flushFrame();
    auto *dialog = qobject_cast<BazaarPurchaseHistoryDialog *>(f.topContent());
    QVERIFY(dialog);
    QCOMPARE(dialog->accessibleName(), u"鉱石の購入履歴"_s);
    QVERIFY(shown(f, u"bazaar-purchase-history-dialog-close"_s));
    // Without purchases the list itself is not shown, only the dialog around it.
    QVERIFY(!shown(f, u"bazaar-product-history"_s));

    f.feedBazaar({{"location_id", "harbor"},
                  {"listings", Json::array()},
                  {"purchase_history",
                   {historyRow("h-1", 3, 900, "2026-03-04T12:00:00Z"), historyRow("h-2", 1, 80)}}});
    f.flushFrame();
    QCoreApplication::processEvents();  // new rows are shown once queued events ran
    QCOMPARE(dialog->accessibleName(), u"鉄鉱石の購入履歴"_s);
    QVERIFY(shown(f, u"bazaar-product-history"_s));
    QStringList texts;
    // Only labels visible within the dialog count, so hidden ones cannot add texts. Their order is
    // that of the rows.
    for (auto *label :
         find<QWidget>(f, u"bazaar-product-history"_s)->findChildren<toolkit::TextLabel *>()) {
        if (label->isVisibleTo(dialog))
            texts << label->text();
    }
    // The date is shown in local time, so the expected day is computed on the machine that runs
    // the test. Noon UTC on 4 March is already 5 March in a zone 13 hours ahead, and a fixed day
    // would fail there.
    const QDate local = QDateTime(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC).toLocalTime().date();
    QCOMPARE(texts, (QStringList{
                        u"3個・束価格 "_s + formatSilver(900)
                            + u"\n%1/%2/%3"_s.arg(local.year()).arg(local.month()).arg(local.day()),
                        u"1個・束価格 "_s + formatSilver(80)}));
}

// Only stacks that are tradable, not worn and held are offered; a card opens the editor, whose
// quantity starts at 01 and goes to the stack's size, at most 99.
void tst_BazaarDialogs::selectionOffersListableItems()
{
    GameScreenFixture f;
    openAtBazaar(f, Json::array());
    // A stack that may be listed unless the extra fields say otherwise: update() overwrites the
    // defaults, so passing "bazaar_tradable" as false turns that one condition off.
    const auto tradable = [](const char *id, qint64 quantity, const Json &more = Json::object()) {
        Json fields = {{"quantity", quantity}, {"bazaar_tradable", true}};
        fields.update(more);
        return GameScreenFixture::sampleItem(QString::fromUtf8(id), u"ore"_s, u"material"_s,
                                             fields);
    };
    // Each of the last three stacks breaks exactly one condition: worn, not tradable, none held. A
    // card that appears by mistake thus names the condition that failed.
    f.feedInventory({tradable("i-ore", 150),
                     tradable("i-worn", 1, {{"equipped_slot", "right_hand"}}),
                     tradable("i-bound", 3, {{"bazaar_tradable", false}}), tradable("i-none", 0)});
    showBazaarListingSelectionDialog(f.dialogs());
    f.flushFrame();
    QVERIFY(qobject_cast<BazaarListingSelectionDialog *>(f.topContent()));
    QVERIFY(shown(f, u"bazaar-list-card-i-ore"_s));
    // The cards must not exist at all, which is stricter than being hidden. The id is the failure
    // message, so the stack at fault can be told.
    for (const char *id : {"i-worn", "i-bound", "i-none"})
        QVERIFY2(!find(f, u"bazaar-list-card-"_s + QString::fromUtf8(id)), id);

    auto *card = find(f, u"bazaar-list-item-i-ore"_s);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    f.flushFrame();
    auto *editor = qobject_cast<BazaarListingEditorDialog *>(f.topContent());
    QVERIFY(editor);
    // The stack holds 150, and the limit for one listing cuts that to 99.
    QCOMPARE(editor->maxQuantity(), 99);
    QCOMPARE(find<DigitEditor>(f, u"bazaar-listing-quantity-digits"_s)->text(), u"01"_s);
    // Both editors start at 1, padded to their full width: two digits for the quantity, six for
    // the price.
    QCOMPARE(find<DigitEditor>(f, u"bazaar-listing-price-digits"_s)->text(), u"000001"_s);

    // The stack leaves the inventory: the selection below says there is nothing to list.
    f.feedInventory(Json::array());
    f.flushFrame();
    QVERIFY(!shown(f, u"bazaar-list-card-i-ore"_s));
    // The selection stays open although its only card is gone.
    QVERIFY(shown(f, u"bazaar-list-dialog"_s));
}

// Digits are counted from the left: "quantity-0" is the tens and "quantity-1" the ones, "price-0"
// the hundred thousands and "price-5" the ones. Both values start at 1, and a press adds or takes
// the worth of its digit, held within the allowed range.
void tst_BazaarDialogs::listingEditorSendsItsValues_data()
{
    QTest::addColumn<qint64>("held");
    QTest::addColumn<QStringList>("presses");  // digit button keys without "bazaar-digit-"
    QTest::addColumn<bool>("submit");
    QTest::addColumn<qint64>("quantity");
    QTest::addColumn<qint64>("price");

    // 1 + 10 would be 11, but only 7 are held, so the press ends on 7 instead of being refused.
    QTest::newRow("tens plus lands on the stack")
        << qint64(7) << QStringList{u"plus-quantity-0"_s} << true << qint64(7) << qint64(1);
    QTest::newRow("minus at 1 does nothing")
        << qint64(7) << QStringList{u"minus-quantity-1"_s, u"minus-price-5"_s} << true << qint64(1)
        << qint64(1);
    // Nine presses lead from 1 to 91. The tenth would give 101 and stops at 99, though the stack
    // would allow more.
    QTest::newRow("at most 99 of 150")
        << qint64(150) << QStringList(10, u"plus-quantity-0"_s) << true << qint64(99) << qint64(1);
    // Nine presses give 900001, and the tenth would pass six digits, so it ends at 999999.
    QTest::newRow("price to its top")
        << qint64(5) << QStringList(10, u"plus-price-0"_s) << true << qint64(1) << qint64(999'999);
    // Five presses of the ten thousands give 50001. Taking 100000 away would fall below zero, so
    // the price stops at 1 and no digit borrows.
    QTest::newRow("price down to 1")
        << qint64(5) << QStringList{u"plus-price-1"_s, u"plus-price-1"_s, u"plus-price-1"_s,
                                    u"plus-price-1"_s, u"plus-price-1"_s, u"minus-price-0"_s}
        << true << qint64(1) << qint64(1);
    // The last two values are not looked at in this row, because the test ends once it has seen
    // that nothing was sent.
    QTest::newRow("cancelled") << qint64(5) << QStringList{u"plus-quantity-1"_s} << false
                               << qint64(0) << qint64(0);
}

void tst_BazaarDialogs::listingEditorSendsItsValues()
{
    QFETCH(qint64, held);
    QFETCH(QStringList, presses);
    QFETCH(bool, submit);
    QFETCH(qint64, quantity);
    QFETCH(qint64, price);
    GameScreenFixture f;
    openAtBazaar(f, Json::array());
    GameClientProbe::attachUnopenedSocket(f.client());
    const Json item = GameScreenFixture::sampleItem(
        u"i-ore"_s, u"ore"_s, u"material"_s, {{"quantity", held}, {"bazaar_tradable", true}});
    // The inventory and the dialog get the same item, so the editor finds the stack it was opened
    // for with the same quantity.
    f.feedInventory(Json::array({item}));
    showBazaarListDialog(f.dialogs(), InventoryItemModel::fromJson(item));
    f.flushFrame();
    for (const QString &press : presses) {
        // The button is looked up again for each press and clicked directly. A disabled button
        // ignores click(), so "minus at 1" holds whether the editor disables the button or leaves
        // the value alone.
        auto *button = find<QAbstractButton>(f, u"bazaar-digit-"_s + press);
        QVERIFY2(button, qPrintable(press));
        button->click();
        f.flushFrame();
    }
    // Taken after the presses, so the comparison below covers only what the answer itself sends.
    const QStringList before = sentTypes(f);
    auto *editor = qobject_cast<BazaarListingEditorDialog *>(f.topContent());
    QVERIFY(editor);
    // Answers in place of the dialog's own buttons: true lists the item, false cancels.
    editor->answer(submit);
    f.advance(400);
    QVERIFY(!qobject_cast<BazaarListingEditorDialog *>(f.topContent()));
    const QStringList after = sentTypes(f);
    if (!submit) {
        QCOMPARE(after, before);
        return;
    }
    // Exactly one command more, so a listing sent twice would fail here.
    QCOMPARE(after.size(), before.size() + 1);
    const Json sent = lastSent(f);
    QCOMPARE(jsonText(sent["type"]), u"bazaar.list"_s);
    QCOMPARE(jsonText(sent["payload"]["item_instance_id"]), u"i-ore"_s);
    QCOMPARE(sent["payload"]["quantity"].get<qint64>(), quantity);
    QCOMPARE(sent["payload"]["price_silver"].get<qint64>(), price);
}

// Proceeds delivered before the screen are not shown; one delivery opens the dialog after the
// frame; two more while it is open come as one merged dialog once it is closed.
void tst_BazaarDialogs::proceedsAreShownOnceMerged()
{
    // openAtBazaar() is not used, because the first proceeds have to arrive before open().
    GameScreenFixture f;
    f.feedLocation();
    f.feedCharacter({{"silver", 5000}});
    f.feed(u"bazaar.proceeds.received"_s, proceeds(Json::array({sale("s-0", "old", 1, 5)}), 5));
    f.open();
    f.flushFrame();
    QVERIFY(!find(f, u"bazaar-proceeds-dialog"_s));

    f.feed(u"bazaar.proceeds.received"_s, proceeds(Json::array({sale("s-1", "ore", 2, 100)}), 100));
    QVERIFY(!find(f, u"bazaar-proceeds-dialog"_s));  // after the frame
    f.flushFrame();

    QVERIFY(qobject_cast<BazaarProceedsDialog *>(f.topContent()));
    QCOMPARE(find<toolkit::TextLabel>(f, u"bazaar-proceeds-total"_s)->text(),
             u"合計 "_s + formatSilver(100) + u" を受け取りました"_s);

    // Both deliveries come while the first dialog is open. They must neither change it nor put a
    // second one on top, but wait for it to close.
    f.feed(u"bazaar.proceeds.received"_s,
           proceeds(Json::array({sale("s-2", "ore", 1, 60), sale("s-3", "herb", 4, 40)}), 100));
    f.feed(u"bazaar.proceeds.received"_s, proceeds(Json::array({sale("s-4", "ore", 3, 150)}), 150));
    f.flushFrame();
    QCOMPARE(f.navigator.findChildren<BazaarProceedsDialog *>().size(), 1);

    find<QAbstractButton>(f, u"bazaar-proceeds-dialog-close"_s)->click();
    f.advance(400);
    f.flushFrame();
    // A closed dialog is deleted later and until then is still a child of the navigator. Running
    // the pending deletions here keeps it out of the count below and keeps find() from returning
    // its old total.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto dialogs = f.navigator.findChildren<BazaarProceedsDialog *>();
    QCOMPARE(dialogs.size(), 1);
    // 100 + 150 from the two waiting deliveries. The 100 already shown is not added again, or the
    // total would be 350.
    QCOMPARE(find<toolkit::TextLabel>(f, u"bazaar-proceeds-total"_s)->text(),
             u"合計 "_s + formatSilver(250) + u" を受け取りました"_s);
    QStringList rows;
    // A row is a direct child of the list with an accessible name. The labels inside the rows are
    // found as well and are left out by the check of the parent.
    for (auto *row : find(f, u"bazaar-proceeds-sales"_s)->findChildren<QWidget *>()) {
        if (!row->accessibleName().isEmpty()
            && row->parentWidget()->objectName() == u"bazaar-proceeds-sales"_s)
            rows << row->accessibleName();
    }
    // The ore of the two deliveries is one row: 1 + 3 = 4 pieces and 60 + 150 = 210 silver. It
    // stays first because its first sale came before the herb.
    QCOMPARE(rows,
             (QStringList{u"ore 4個 "_s + formatSilver(210), u"herb 4個 "_s + formatSilver(40)}));

    find<QAbstractButton>(f, u"bazaar-proceeds-dialog-close"_s)->click();
    f.advance(400);
    f.flushFrame();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Nothing is waiting any more, so closing the merged dialog must not open another.
    QVERIFY(f.navigator.findChildren<BazaarProceedsDialog *>().isEmpty());
}

// Creates the application object that widgets need before any of them is built. The include of the
// moc file after it is needed because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_BazaarDialogs)
#include "tst_bazaar_dialogs.moc"
