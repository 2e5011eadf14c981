// The craft dialogs on the game screen: the list opened from the action bar, the execution
// dialog with its default pieces and quantity buttons, a craft that the client dropped, the
// busy state, the result of a craft in its colours, and the alchemy target step.

#include "features/home/crafting/craft_dialog.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/session_binding.h"
#include "support/craft_samples.h"
#include "support/game_screen_fixture.h"
#include "toolkit/button.h"
#include "toolkit/text_label.h"

#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// Finds a descendant at any depth by its object name and type. A null root or a missing name gives
// null and a warning with the key; a widget of another type counts as missing too. Callers that
// use the result at once rely on the key being there.
template <typename T = QWidget>
T *child(QWidget *root, const QString &key)
{
    T *found = root != nullptr ? root->findChild<T *>(key) : nullptr;
    if (found == nullptr) {
        qWarning() << "missing" << key;
    }
    return found;
}

// A missing label reads as an empty string, so the comparison in the test fails with both texts
// printed and nothing is dereferenced.
QString textOf(QWidget *root, const QString &key)
{
    auto *label = child<toolkit::TextLabel>(root, key);
    return label != nullptr ? label->text() : QString();
}

// Looks for an exact text among the labels that are really on show. A label inside a hidden page
// does not count, as isVisible() is false when a parent is hidden. The root must not be null.
bool showsText(QWidget *root, const QString &text)
{
    for (auto *label : root->findChildren<toolkit::TextLabel *>()) {
        if (label->isVisible() && label->text() == text) {
            return true;
        }
    }
    return false;
}

// The craft dialog of the screen, opened as the action bar opens it.
CraftDialog *openCraftList(GameScreenFixture &f)
{
    f.dialogs().openers().showCraftDialog();
    f.flushFrame();
    // Null when something other than a craft dialog is on top, which the QVERIFY in the tests
    // turns into a failure.
    return qobject_cast<CraftDialog *>(f.topContent());
}

// Taps the card of an entry and returns the execution dialog above the list.
CraftDialog *openEntry(GameScreenFixture &f, CraftDialog *list, const QString &tileKey)
{
    // A null list passes through child() as a missing tile, so openEntry(f, openCraftList(f), ...)
    // needs no check in between: the result is null and the caller's QVERIFY stops the test.
    auto *tile = child<ListTile>(list, tileKey);
    if (tile == nullptr) {
        return nullptr;
    }
    tile->tap();
    f.flushFrame();
    return qobject_cast<CraftDialog *>(f.topContent());
}

// The label with chosen/needed, such as "4/5", for the material at this position in the recipe. It
// is found by its place among the field's labels, so a label added before the total in the header
// would shift it.
toolkit::TextLabel *fieldTotal(QWidget *dialog, int index)
{
    auto *field = child(dialog, u"craft-material-field-"_s + QString::number(index));
    const QList<toolkit::TextLabel *> labels = field != nullptr
                                                   ? field->findChildren<toolkit::TextLabel *>()
                                                   : QList<toolkit::TextLabel *>();
    // The header's name and total come first.
    return labels.size() > 1 ? labels.at(1) : nullptr;
}

}  // namespace

// The slots share no state: each builds its own fixture and feeds the location and the craft
// samples before it opens the screen. The dialogs read what the client holds, so the feeding comes
// first.
class TestCraftDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listAndExecutionDefaults();
    void quantityButtonsFollowTheChoice();
    void droppedCraftLeavesSubmitting();
    void busyDisablesEverything();
    void resultText_data();
    void resultText();
    void alchemyTargetStep();
};

void TestCraftDialog::listAndExecutionDefaults()
{
    GameScreenFixture f;
    f.feedLocation();
    craft_samples::feed(f);
    f.open();
    // A craft that ended before the dialog was opened. Its text must not greet the player: the
    // client has no result text once the list is open, and the message in the execution dialog
    // stays hidden.
    f.feed(u"craft.completed"_s, {{"message", "old"}});
    CraftDialog *list = openCraftList(f);
    QVERIFY(list);
    QCOMPARE(list->objectName(), u"craft-dialog-route"_s);
    // The newest recipe first: the sword's two options, then the blessing.
    QCOMPARE(textOf(list, u"craftable-item-r-sword-sword-name"_s), u"鉄の剣"_s);
    QCOMPARE(textOf(list, u"craftable-alchemy-r-flame-name"_s), u"炎の加護"_s);
    QVERIFY(child(list, u"craftable-item-r-sword-spear-card"_s));
    QVERIFY(!f.client().craftResultText());

    // The key of an entry joins the recipe's id and the option's id, here r-sword and sword; the
    // execution dialog's object name ends in the same pair.
    CraftDialog *execution = openEntry(f, list, u"craftable-item-r-sword-sword"_s);
    QVERIFY(execution);
    QCOMPARE(execution->objectName(), u"craft-execution-dialog-r-sword-sword"_s);
    QVERIFY(child(execution, u"craft-execution-dialog"_s));
    QCOMPARE(execution->flow().step(), CraftDialogStep::materials);
    // Five ore from stacks of three and four.
    QCOMPARE(fieldTotal(execution, 0)->text(), u"5/5"_s);
    auto *start = child<RichImageButton>(execution, u"craft-start-button"_s);
    // The button is judged by whether it has an action, as that decides if a tap starts the craft.
    QVERIFY(start->hasAction());
    QCOMPARE(start->text(), u"クラフトする"_s);
    QVERIFY(!child(execution, u"craft-result-message"_s)->isVisible());

    // Its close button leaves the list open beneath.
    execution->frame()->closeButton()->click();
    f.flushFrame();
    // The very same list object must be on top again, not a new one.
    QCOMPARE(f.topContent(), list);
}

// Follows one choice through the limits of the buttons: a full material blocks plus on all its
// stacks, and taking one piece off frees them again.
void TestCraftDialog::quantityButtonsFollowTheChoice()
{
    GameScreenFixture f;
    f.feedLocation();
    craft_samples::feed(f);
    f.open();
    CraftDialog *execution = openEntry(f, openCraftList(f), u"craftable-item-r-sword-spear"_s);
    QVERIFY(execution);
    // Ore 2 of 2 from the first stack; wood 1 of 2: the check fails.
    QCOMPARE(fieldTotal(execution, 0)->text(), u"2/2"_s);
    QCOMPARE(fieldTotal(execution, 1)->text(), u"1/2"_s);
    // One material short is enough to hold back the start, although the ore is complete.
    QVERIFY(!child<RichImageButton>(execution, u"craft-start-button"_s)->hasAction());
    QVERIFY(showsText(execution, u"必要数を満たす材料を選択してください"_s));

    auto *plusFirst = child<toolkit::Button>(execution, u"craft-material-plus-0-ore-1"_s);
    auto *plusSecond = child<toolkit::Button>(execution, u"craft-material-plus-0-ore-2"_s);
    auto *minusSecond = child<toolkit::Button>(execution, u"craft-material-minus-0-ore-2"_s);
    QVERIFY(!plusFirst->isEnabled());  // the material is full
    QVERIFY(!plusSecond->isEnabled());
    QVERIFY(!minusSecond->isEnabled());  // nothing chosen from it
    // Ore goes from 2 to 1 of 2. The free place can be filled from either stack, so plus on the
    // second one must come alive.
    child<toolkit::Button>(execution, u"craft-material-minus-0-ore-1"_s)->click();
    QCOMPARE(fieldTotal(execution, 0)->text(), u"1/2"_s);
    QVERIFY(plusSecond->isEnabled());
    // Now one piece from each stack: the material is full once more, and the second stack has
    // something to give back.
    plusSecond->click();
    QCOMPARE(fieldTotal(execution, 0)->text(), u"2/2"_s);
    QVERIFY(minusSecond->isEnabled());
    QVERIFY(!plusSecond->isEnabled());

    // A second wood stack arrives: the choice is the player's until a craft ends.
    Json inventory = craft_samples::inventory();
    // Accepted by the wood material that is one piece short. The samples are extended and fed as a
    // whole, because the feed takes the full inventory.
    inventory.push_back(GameScreenFixture::sampleItem(u"wood-2"_s, u"oak-wood"_s, u"material"_s,
                                                      {{"name", "樫の木材"}, {"quantity", 3}}));
    f.feedInventory(inventory);
    f.flushFrame();
    // A new default fill would show 2/2 here. New stock alone must not overwrite what is chosen;
    // the player adds the piece with the next click.
    QCOMPARE(fieldTotal(execution, 1)->text(), u"1/2"_s);
    child<toolkit::Button>(execution, u"craft-material-plus-1-wood-2"_s)->click();
    QVERIFY(child<RichImageButton>(execution, u"craft-start-button"_s)->hasAction());
}

// Guards against a dialog that stays busy forever when the client never took the craft up.
void TestCraftDialog::droppedCraftLeavesSubmitting()
{
    // The fixture's client has no socket: it drops every craft.
    GameScreenFixture f;
    f.feedLocation();
    craft_samples::feed(f);
    f.open();
    CraftDialog *execution = openEntry(f, openCraftList(f), u"craftable-item-r-sword-sword"_s);
    QVERIFY(execution);
    auto *start = child<RichImageButton>(execution, u"craft-start-button"_s);
    start->click();
    // Checked directly after the click, with no frame in between: the flow must be released within
    // the click itself, as no event will come later to do it.
    QVERIFY(!f.client().crafting());
    QVERIFY(!execution->flow().isSubmitting());
    QCOMPARE(start->text(), u"クラフトする"_s);
    QVERIFY(start->hasAction());
    QVERIFY(child<toolkit::Button>(execution, u"craft-material-minus-0-ore-1"_s)->isEnabled());
    QVERIFY(!child(execution, u"craft-progress"_s)->isVisible());
}

// The fixture's client drops crafts and so never reports one as running. The inputs are read from
// it, the flag is set by hand, and the dialog is built from them outside the screen.
void TestCraftDialog::busyDisablesEverything()
{
    GameScreenFixture f;
    f.feedLocation();
    craft_samples::feed(f);
    f.open();
    CraftDialogInputs inputs = readCraftDialogInputs(f.client(), CharacterAtOpening(f.client()));
    inputs.crafting = true;
    // The sword is the recipe learned last, and the newest comes first.
    const CraftRecipeModel sword = inputs.recipes.at(0);
    CraftDialog dialog(inputs, CraftableSelection{sword, sword.craftOptions.first()}, {});
    dialog.resize(960, 600);
    // Without this the progress check below would fail, since a child of a hidden window is not
    // visible.
    dialog.show();
    auto *start = child<RichImageButton>(&dialog, u"craft-start-button"_s);
    QCOMPARE(start->text(), u"クラフト中…"_s);
    QVERIFY(!start->hasAction());
    QVERIFY(!child<toolkit::Button>(&dialog, u"craft-material-minus-0-ore-1"_s)->isEnabled());
    QVERIFY(child(&dialog, u"craft-progress"_s)->isVisible());
}

// The text is built from the event's payload: the name and quantity of the result on success, the
// fate of the materials on failure.
void TestCraftDialog::resultText_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<Json>("payload");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("failed");
    QTest::newRow("success") << u"craft.completed"_s
                             << Json{{"result", {{"name", "鉄の剣"}, {"quantity", 1}}}}
                             << u"完成しました：鉄の剣 ×1"_s << false;
    QTest::newRow("failure") << u"craft.failed"_s << Json{{"materials_preserved", true}}
                             << u"クラフトに失敗しました（材料は失われませんでした）"_s << true;
}

void TestCraftDialog::resultText()
{
    QFETCH(QString, event);
    QFETCH(Json, payload);
    QFETCH(QString, text);
    QFETCH(bool, failed);
    GameScreenFixture f;
    f.feedLocation();
    craft_samples::feed(f);
    f.open();
    CraftDialog *execution = openEntry(f, openCraftList(f), u"craftable-item-r-sword-sword"_s);
    QVERIFY(execution);
    // The player takes one piece off; the end of a craft refills the defaults.
    child<toolkit::Button>(execution, u"craft-material-minus-0-ore-2"_s)->click();
    // The defaults were 3 from the first stack and 2 from the second; one off the second leaves 3
    // + 1.
    QCOMPARE(fieldTotal(execution, 0)->text(), u"4/5"_s);

    // The event alone counts as the end of a craft; none was started from this dialog.
    f.feed(event, payload);
    f.flushFrame();
    auto *message = child<toolkit::TextLabel>(execution, u"craft-result-message"_s);
    QVERIFY(message->isVisible());
    QCOMPARE(message->text(), text);
    QCOMPARE(message->color(), failed ? theme::rgba(theme::kAppColors.error)
                                      : theme::rgba(theme::kAppColors.onSurface));
    // Both outcomes refill the choice, which is why the piece was taken off before: 4/5 would mean
    // that the old choice survived.
    QCOMPARE(fieldTotal(execution, 0)->text(), u"5/5"_s);
    QCOMPARE(f.topContent(), execution);
}

void TestCraftDialog::alchemyTargetStep()
{
    GameScreenFixture f;
    f.feedLocation();
    craft_samples::feed(f);
    f.open();
    CraftDialog *execution = openEntry(f, openCraftList(f), u"craftable-alchemy-r-flame"_s);
    QVERIFY(execution);
    // An alchemy recipe has no option, so the name ends in "alchemy" where an option's id would
    // stand.
    QCOMPARE(execution->objectName(), u"craft-execution-dialog-r-flame-alchemy"_s);
    QVERIFY(child(execution, u"craft-alchemy-equipment-selection"_s)->isVisible());
    QCOMPARE(textOf(execution, u"craft-alchemy-target-dagger-1-name"_s), u"青銅の短剣"_s);

    // Choosing the target is what fills the default materials and leads on to them; a single ore
    // is needed and found.
    child<ListTile>(execution, u"craft-alchemy-target-dagger-1"_s)->tap();
    QCOMPARE(execution->flow().step(), CraftDialogStep::materials);
    QCOMPARE(fieldTotal(execution, 0)->text(), u"1/1"_s);
    QVERIFY(child<RichImageButton>(execution, u"craft-start-button"_s)->hasAction());

    // The dagger leaves the inventory: back to the targets, none left.
    Json inventory = craft_samples::inventory();
    // Removes the last entry, so the dagger must stay at the end of the sample inventory.
    inventory.erase(inventory.size() - 1);
    f.feedInventory(inventory);
    f.flushFrame();
    QCOMPARE(execution->flow().step(), CraftDialogStep::alchemyEquipment);
    // The materials go with the target. Left in place, they would belong to a step that the player
    // has not reached again.
    QVERIFY(execution->flow().selections().isEmpty());
    QVERIFY(showsText(execution, u"錬金できる装備はありません"_s));
}

// Real widgets are shown, so this needs the full application object and not the guiless one.
QTEST_MAIN(TestCraftDialog)
#include "tst_craft_dialog.moc"
