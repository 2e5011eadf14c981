// The battle-logic dialogs on the game screen: the value inputs of conditions, the rule
// editor (rule operations, the fallback, saving only what really went out, deleting after
// the question) and the list of sets (limits, the single choice, battles).

#include "features/home/battle_logic/battle_logic_editor.h"
#include "features/home/battle_logic/battle_logic_list_dialog.h"
#include "features/home/battle_logic/rule_chooser.h"
#include "features/home/battle_logic/value_inputs.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/question_dialog.h"
#include "features/home/presentation/home_page.h"
#include "support/game_events.h"
#include "support/game_screen_fixture.h"
#include "toolkit/navigator.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QLineEdit>
#include <QTest>

using namespace home;
using namespace home::battleLogic;
using namespace Qt::StringLiterals;

namespace {

// Builds one rule in the JSON shape the character data carries. The action name stays 通常攻撃
// whatever id is passed, so another `action` changes the id alone.
Json ruleJson(const char *type = "always", const char *action = "basic_attack")
{
    return {{"enabled", true},
            {"condition", {{"type", type}}},
            {"action", {{"action_id", action}, {"action_name", "通常攻撃"}}}};
}

// Builds one set whose rules are identical copies of ruleJson(), so tests can tell sets apart by
// id, name and number of rules.
Json logicJson(const QString &id, const QString &name, int rules = 1, qint64 version = 3)
{
    // Starts as an explicit array, so a set with zero rules still carries an empty list and not
    // null.
    Json list = Json::array();
    for (int i = 0; i < rules; ++i) {
        list.push_back(ruleJson());
    }
    return {{"logic_id", toJsonText(id)},
            {"name", toJsonText(name)},
            {"version", version},
            {"rules", list},
            {"fallback_action", {{"action_id", "wait"}, {"action_name", "待機"}}}};
}

// A character with `count` sets named l-1.., the first in use.
Json characterWithSets(int count)
{
    // An explicit array again: with `count` 0 the character has an empty list of sets, which
    // listLimits relies on.
    Json sets = Json::array();
    for (int i = 1; i <= count; ++i) {
        // Set number i gets i rules, so l-2 has two. detailOpensTheSetOrTheActiveOne uses that to
        // check that the right set was opened.
        sets.push_back(
            logicJson(u"l-"_s + QString::number(i), u"セット"_s + QString::number(i), i));
    }
    // With no sets listed, the active set is "solo", which does not appear in the list. This is
    // the case of a character who has an active set and an empty collection.
    return {{"battle_logic", count > 0 ? sets.at(0) : logicJson(u"solo"_s, u"単独"_s)},
            {"battle_logics", sets}};
}

// Builds the model directly, without going through a character. The id l-7 and version 5 are fixed
// because savesTheEditedSet and deleteAsksFirst expect them back unchanged.
BattleLogicModel logicWithRules(int rules)
{
    BattleLogicModel logic;
    logic.logicId = u"l-7"_s;
    logic.name = u"速攻"_s;
    logic.version = 5;
    for (int i = 0; i < rules; ++i) {
        logic.rules.append(newRule());
    }
    return logic;
}

// Looks up a descendant by object name and type. A null root, an unknown name or a child of
// another type gives null, so negative checks can use the result directly, while callers that
// dereference it depend on the key existing.
template <typename T = QWidget>
T *find(QWidget *root, const QString &key)
{
    return root != nullptr ? root->findChild<T *>(key) : nullptr;
}

// An editor on the screen whose save and delete actions are recorded.
struct EditorProbe
{
    // One entry per call of the save action, so a test can check both what was sent and that
    // nothing was.
    QList<BattleLogicModel> saved;
    QStringList deleted;
    // The answer of the save action. True tells the editor that the set went out, after which
    // savesTheEditedSet expects it to close.
    bool sends = true;
    // The outer optional stays empty until the dialog reports its end. The inner one holds the
    // saved set, or is empty when the dialog ended without one, as after a delete.
    std::optional<std::optional<BattleLogicModel>> result;
    // A guarded pointer: it turns null once the editor is destroyed, so it can still be tested
    // after the dialog has closed.
    QPointer<BattleLogicEditor> editor;

    // Shows an editor whose actions only write into this probe. The callbacks capture the probe's
    // address, so it must stay where it is once open() has run.
    BattleLogicEditor *open(GameScreenFixture &f, const BattleLogicModel &logic,
                            bool canDelete = true)
    {
        LogicEditorInputs inputs{.logic = logic,
                                 .sources = {},
                                 .canDelete = canDelete,
                                 .save =
                                     [this](const BattleLogicModel &set) {
                                         saved << set;
                                         return sends;
                                     },
                                 .remove = [this](const QString &id) { deleted << id; }};
        editor = new BattleLogicEditor(f.dialogs(), std::move(inputs));
        f.dialogs().showDialog<BattleLogicModel>(
            editor, [this](const std::optional<BattleLogicModel> &set) { result = set; });
        f.flushFrame();
        return editor;
    }
};

}  // namespace

// The slots share no state: those that need the screen each build their own fixture, feed a
// character and open it. They reach widgets by object name, so renaming a key in the dialogs
// breaks the lookups here.
class tst_BattleLogicDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void steppers_data();
    void steppers();
    void cpField();
    void ruleOperations();
    void savesTheEditedSet();
    void ruleLimit();
    void unsentSaveKeepsTheEditor();
    void emptyNameIsRefused();
    void deleteAsksFirst();
    void detailOpensTheSetOrTheActiveOne();
    void listLimits_data();
    void listLimits();
    void listChoiceAndBattle();
};

// In `reported` the values stand in click order, decrease before increase, and a disabled button
// leaves no entry. Both clicks start from the row's value, because nobody writes the reported
// number back into the stepper.
void tst_BattleLogicDialogs::steppers_data()
{
    QTest::addColumn<bool>("percent");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("canDecrease");
    QTest::addColumn<bool>("canIncrease");
    QTest::addColumn<QList<qint64>>("reported");
    // The value is held to the range before stepping: 130 becomes 100, so decrease reports 90 and
    // not 120.
    QTest::newRow("percent above range")
        << true << qint64(130) << u"100%"_s << true << false << QList<qint64>{90};
    // Held to the lower end in the same way: -20 becomes 0, so increase reports 10 and not -10.
    QTest::newRow("percent below range")
        << true << qint64(-20) << u"0%"_s << false << true << QList<qint64>{10};
    // A value between steps is shown as it is and not rounded. Decrease gives 95 - 10 = 85, and
    // increase would give 105 but stops at 100.
    QTest::newRow("percent off step")
        << true << qint64(95) << u"95%"_s << true << true << QList<qint64>{85, 100};
    // The mirror case: 5 - 10 stops at 0, and 5 + 10 gives 15. A stepper that moved by itself
    // after the first click would report 10 instead of 15.
    QTest::newRow("percent near zero")
        << true << qint64(5) << u"5%"_s << true << true << QList<qint64>{0, 15};
    // The item count moves by one, and at its lower end only increase reports.
    QTest::newRow("count at zero")
        << false << qint64(0) << u"0"_s << false << true << QList<qint64>{1};
    // 9999 is the upper end of the item count, so increase is off and decrease reports 9998.
    QTest::newRow("count at top") << false << qint64(9999) << u"9999"_s << true << false
                                  << QList<qint64>{9998};
}

void tst_BattleLogicDialogs::steppers()
{
    QFETCH(bool, percent);
    QFETCH(qint64, value);
    QFETCH(QList<qint64>, reported);
    QList<qint64> got;
    // Only records the number and does not call setValue(), which keeps the second click
    // independent of the first.
    const ValueChanged record = [&got](qint64 v) { got << v; };
    std::unique_ptr<ValueStepper> stepper;
    if (percent) {
        stepper = std::make_unique<PercentStepper>(value, record);
    } else {
        stepper = std::make_unique<ItemCountStepper>(value, record);
    }
    QFETCH(QString, shown);
    QCOMPARE(stepper->shownText(), shown);
    QFETCH(bool, canDecrease);
    QCOMPARE(stepper->decreaseButton()->isEnabled(), canDecrease);
    QFETCH(bool, canIncrease);
    QCOMPARE(stepper->increaseButton()->isEnabled(), canIncrease);
    // A disabled button reports nothing.
    stepper->decreaseButton()->click();
    stepper->increaseButton()->click();
    QCOMPARE(got, reported);
    // The accessible name states the step size, so it differs between the two kinds: 10% against
    // one item.
    QCOMPARE(stepper->decreaseButton()->accessibleName(),
             percent ? u"10%減らす"_s : u"1個減らす"_s);
}

// Types into the real line edit, because the rules under test concern single keystrokes: what is
// reported, what is refused, and when the owner's value may replace the typed text.
void tst_BattleLogicDialogs::cpField()
{
    QList<qint64> reported;
    CPValueInput input(120, [&reported](qint64 v) { reported << v; });
    QLineEdit *edit = input.field()->lineEdit();
    QCOMPARE(edit->text(), u"120"_s);

    edit->selectAll();
    // With the whole text selected, one Backspace empties the field in a single change, so no
    // shortened number such as 12 is reported on the way.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(reported.isEmpty());  // an empty field keeps the owner's value
    QTest::keyClicks(edit, u"ab"_s);
    // Letters are refused by the field, so the text stays empty and no change is reported.
    QCOMPARE(edit->text(), QString());
    QVERIFY(reported.isEmpty());
    QTest::keyClicks(edit, u"007"_s);
    // Each key reports the number read from the whole text so far: "0" gives 0, "00" gives 0
    // again, "007" gives 7. The repeated 0 is not merged.
    QCOMPARE(reported, (QList<qint64>{0, 0, 7}));
    // The owner shows the reported value again: the text stays as typed.
    input.setValue(7);
    // The text already reads as 7, so setValue(7) must leave it alone. Rewriting it to "7" would
    // disturb the user in the middle of typing.
    QCOMPARE(edit->text(), u"007"_s);
    // Past the 64-bit range nothing is reported.
    reported.clear();
    // Twenty digits, above the largest signed 64-bit number 9223372036854775807.
    edit->setText(u"99999999999999999999"_s);
    QVERIFY(reported.isEmpty());
    // A reset by the owner replaces the text and puts the caret at its end.
    input.setValue(0);
    // Here the text on screen does not read as 0, unlike "007" for 7, so it is replaced.
    QCOMPARE(edit->text(), u"0"_s);
    QCOMPARE(edit->cursorPosition(), 1);
}

// The number in each object name is the rule's current position, not a fixed identity. After a
// move or a delete the same rule is therefore found under another key.
void tst_BattleLogicDialogs::ruleOperations()
{
    GameScreenFixture f;
    f.feedCharacter();
    f.open();
    EditorProbe probe;
    BattleLogicEditor *editor = probe.open(f, logicWithRules(2));

    // Loaded rules start collapsed: no columns are built for them.
    QVERIFY(find(editor, u"battle-logic-rule-tile-1"_s));
    QVERIFY(!find(editor, u"battle-logic-rule-0-condition-column"_s));
    // The ends of the list are closed: the first rule cannot go up and the last one cannot go
    // down.
    QVERIFY(!find<QAbstractButton>(editor, u"battle-logic-rule-0-up"_s)->isEnabled());
    QVERIFY(find<QAbstractButton>(editor, u"battle-logic-rule-0-down"_s)->isEnabled());
    QVERIFY(!find<QAbstractButton>(editor, u"battle-logic-rule-1-down"_s)->isEnabled());

    // A new rule opens expanded at the end with its three columns.
    find<QAbstractButton>(editor, u"battle-logic-add-rule"_s)->click();
    QCOMPARE(editor->draft().rules().size(), 3);
    QVERIFY(find(editor, u"battle-logic-rule-2-condition-column"_s));
    QVERIFY(find(editor, u"battle-logic-rule-2-target-column"_s));
    // Rule 1 was last before the new rule was appended, so its down button must have been switched
    // on again.
    QVERIFY(find<QAbstractButton>(editor, u"battle-logic-rule-1-down"_s)->isEnabled());

    // Its type chooser is set to the item count; moved up, it keeps its state and its body.
    auto *type = find<RuleChooser>(editor, u"battle-logic-rule-2-condition"_s);
    // Chooses by position in the type list, so a reordered list of types needs a new index here.
    type->choose(6);  // アイテムの所持数
    QCOMPARE(editor->draft().rules().at(2).condition.type, u"item_count"_s);
    find<QAbstractButton>(editor, u"battle-logic-rule-2-up"_s)->click();
    // Widgets dropped with deleteLater() remain children until this event is delivered. Without it
    // the negative lookup below could still find the old column.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The rule moved from index 2 to index 1 and took its item-count condition along.
    QCOMPARE(editor->draft().rules().at(1).condition.type, u"item_count"_s);
    QVERIFY(find(editor, u"battle-logic-rule-1-condition-value"_s));
    QVERIFY(!find(editor, u"battle-logic-rule-2-condition-column"_s));
    // Object names count from 0 and the spoken priority counts from 1, so tile 1 is announced as
    // 優先度 2.
    QCOMPARE(find(editor, u"battle-logic-rule-tile-1"_s)->accessibleName(), u"優先度 2"_s);

    // The switch disables, delete removes at once.
    find<QAbstractButton>(editor, u"battle-logic-rule-0-enabled"_s)->click();
    QVERIFY(!editor->draft().rules().at(0).enabled);
    find<QAbstractButton>(editor, u"battle-logic-rule-1-delete"_s)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(editor->draft().rules().size(), 2);
    // Index 1 held the item-count rule. Finding "always" there now shows that this rule was
    // removed and the one behind it moved up.
    QCOMPARE(editor->draft().rules().at(1).condition.type, u"always"_s);
    QVERIFY(!find(editor, u"battle-logic-rule-tile-2"_s));
    // The rule that moved up was collapsed and must stay so. The expanded state belongs to the
    // rule, not to the position.
    QVERIFY(!find(editor, u"battle-logic-rule-1-condition-column"_s));
}

// Follows one set through the widgets to the save action and compares the whole JSON, so a field
// lost or added on the way fails the test too.
void tst_BattleLogicDialogs::savesTheEditedSet()
{
    GameScreenFixture f;
    f.feedCharacter();
    f.open();
    EditorProbe probe;
    BattleLogicEditor *editor = probe.open(f, logicWithRules(1));

    // The blanks around the name are dropped when saving, hence the plain 守り expected below.
    find<toolkit::TextField>(editor, u"battle-logic-name"_s)->setText(u"  守り  "_s);
    // A loaded rule starts collapsed and has no choosers yet, so it must be expanded before the
    // lookups that follow.
    find<QAbstractButton>(editor, u"battle-logic-rule-0-expand"_s)->click();
    find<RuleChooser>(editor, u"battle-logic-rule-0-condition"_s)->choose(1);  // 自分のCP
    // Relies on the increase button being the last button inside the value input. The percentage
    // starts at 0, so one click makes it 10.
    find(editor, u"battle-logic-rule-0-condition-value"_s)
        ->findChildren<QAbstractButton *>()
        .last()
        ->click();                                                            // +10 %
    find<RuleChooser>(editor, u"battle-logic-rule-0-target"_s)->choose(1);    // 自分
    find<RuleChooser>(editor, u"battle-logic-fallback-action"_s)->choose(0);  // 通常攻撃
    find<QAbstractButton>(editor, u"battle-logic-save"_s)->click();

    QCOMPARE(probe.saved.size(), 1);
    // The CP type is written as the condition's target as well, "below" is the comparison nobody
    // chose, and the target chosen once appears in both the rule and its action. Id and version
    // come back as loaded.
    const Json expected = {
        {"logic_id", "l-7"},
        {"name", "守り"},
        {"version", 5},
        {"rules",
         {{{"enabled", true},
           {"target_policy", "self"},
           {"condition",
            {{"type", "self_cp"}, {"target", "self_cp"}, {"comparison", "below"}, {"value", 10}}},
           {"action",
            {{"action_id", "basic_attack"},
             {"action_name", "通常攻撃"},
             {"target_policy", "self"},
             {"power_rate", 100}}}}}},
        {"fallback_action",
         {{"action_id", "basic_attack"},
          {"action_name", "通常攻撃"},
          {"target_policy", "current_target"},
          {"power_rate", 100}}}};
    QCOMPARE(QString::fromStdString(probe.saved.first().toJson().dump()),
             QString::fromStdString(expected.dump()));
    // Sent: the editor closes with the saved set.
    QVERIFY(probe.result.has_value());
    QCOMPARE(probe.result->value().name, u"守り"_s);
    // The editor may already be destroyed or may still exist while it closes. Both count as
    // closed, as long as no active route is left.
    const toolkit::Route *route = probe.editor ? toolkit::Route::of(probe.editor) : nullptr;
    QVERIFY(route == nullptr || !route->isActive());
}

// The limit is 16 rules. It stops the adding of rules and does not cut down a set that already has
// more.
void tst_BattleLogicDialogs::ruleLimit()
{
    GameScreenFixture f;
    f.feedCharacter();
    f.open();
    EditorProbe probe;
    BattleLogicEditor *editor = probe.open(f, logicWithRules(15));
    auto *add = find<QWidget>(editor, u"battle-logic-add-rule"_s);
    QVERIFY(!add->isHidden());
    // Calls addRule() directly, because the button cannot be clicked once it is hidden. The first
    // call brings 15 rules to 16, and the second must change nothing.
    editor->addRule();
    QVERIFY(add->isHidden());
    editor->addRule();
    QCOMPARE(editor->draft().rules().size(), 16);

    // A set that arrives with more rules is shown and saved whole.
    EditorProbe large;
    // Seventeen rules are one above the limit, so the last tile has index 16 and the add button is
    // hidden from the start.
    BattleLogicEditor *big = large.open(f, logicWithRules(17));
    QVERIFY(find(big, u"battle-logic-rule-tile-16"_s));
    QVERIFY(find<QWidget>(big, u"battle-logic-add-rule"_s)->isHidden());
    big->save();
    QCOMPARE(large.saved.first().rules.size(), 17);
}

void tst_BattleLogicDialogs::unsentSaveKeepsTheEditor()
{
    GameScreenFixture f;
    f.feedCharacter({{"cp", 0}});
    f.open();
    // The real save action of the screen: the session refuses at CP 0 and while not
    // connected.
    showBattleLogicDetail(f.dialogs(), u"character"_s);
    f.flushFrame();
    auto *editor = qobject_cast<BattleLogicEditor *>(f.topContent());
    QVERIFY(editor);
    // Read from the draft and not written as a number, since the fixture's default character
    // decides how many rules there are.
    const qsizetype rules = editor->draft().rules().size();
    editor->addRule();
    find<toolkit::TextField>(editor, u"battle-logic-name"_s)->setText(u"新しい名前"_s);
    editor->save();
    // The editor is still the top dialog, so a save that did not go out must not close it.
    QCOMPARE(f.topContent(), editor);
    QVERIFY(!editor->sendError().isEmpty());
    // isVisibleTo() asks whether the label would show when the editor does, so the result does not
    // depend on the window itself being visible.
    QVERIFY(find<toolkit::TextLabel>(editor, u"battle-logic-send-error"_s)->isVisibleTo(editor));
    QCOMPARE(editor->draft().rules().size(), rules + 1);
    QCOMPARE(editor->draft().name(), u"新しい名前"_s);
}

void tst_BattleLogicDialogs::emptyNameIsRefused()
{
    GameScreenFixture f;
    f.feedCharacter();
    f.open();
    EditorProbe probe;
    BattleLogicEditor *editor = probe.open(f, logicWithRules(1));
    // A blank name must count as empty even when it contains U+3000, the full-width space that
    // Japanese input produces.
    find<toolkit::TextField>(editor, u"battle-logic-name"_s)->setText(u" \u3000 "_s);
    editor->save();
    QVERIFY(probe.saved.isEmpty());
    QCOMPARE(find<toolkit::TextLabel>(editor, u"battle-logic-name-error"_s)->text(),
             u"ロジックセット名を入力してください"_s);
    QCOMPARE(f.topContent(), editor);
}

void tst_BattleLogicDialogs::deleteAsksFirst()
{
    GameScreenFixture f;
    f.feedCharacter();
    f.open();
    EditorProbe single;
    BattleLogicEditor *editor = single.open(f, logicWithRules(1), false);
    QVERIFY(!find<QAbstractButton>(editor, u"battle-logic-delete"_s)->isEnabled());
    // Takes the first editor off the screen, so that the topContent() checks below can only meet
    // the second editor and its question.
    removeGameDialogRoute(editor);

    EditorProbe probe;
    editor = probe.open(f, logicWithRules(2));
    // Makes an unsaved edit, three rules instead of two, to see whether it survives a refused
    // question.
    editor->addRule();
    find<QAbstractButton>(editor, u"battle-logic-delete"_s)->click();
    auto *question = qobject_cast<QuestionDialog *>(f.topContent());
    QVERIFY(question);
    QCOMPARE(question->fields().title, u"ロジックセットを削除しますか？"_s);
    question->answer(false);
    QCOMPARE(f.topContent(), editor);
    QCOMPARE(editor->draft().rules().size(), 3);  // the edits stay
    QVERIFY(probe.deleted.isEmpty());

    // Opens the question a second time, now through the method instead of the button.
    editor->requestDelete();
    qobject_cast<QuestionDialog *>(f.topContent())->answer(true);
    QCOMPARE(probe.deleted, QStringList{u"l-7"_s});
    QVERIFY(probe.result.has_value());
    // The dialog has ended, but without a set: the outer optional is filled and the inner one is
    // empty.
    QVERIFY(!probe.result->has_value());
    // Deleting must not send the pending edit first.
    QVERIFY(probe.saved.isEmpty());
}

void tst_BattleLogicDialogs::detailOpensTheSetOrTheActiveOne()
{
    GameScreenFixture f;
    f.feedCharacter(characterWithSets(3));
    f.open();
    showBattleLogicDetail(f.dialogs(), u"l-2"_s);
    auto *editor = qobject_cast<BattleLogicEditor *>(f.topContent());
    QVERIFY(editor);
    QCOMPARE(editor->draft().original().logicId, u"l-2"_s);
    // Two rules, as characterWithSets() gives to l-2, so the contents belong to the requested set
    // and not just the id.
    QCOMPARE(editor->draft().rules().size(), 2);
    QVERIFY(find<QAbstractButton>(editor, u"battle-logic-delete"_s)->isEnabled());
    removeGameDialogRoute(editor);

    // An id that is not among the character's sets falls back to the active set, here l-1.
    showBattleLogicDetail(f.dialogs(), u"gone"_s);
    editor = qobject_cast<BattleLogicEditor *>(f.topContent());
    QCOMPARE(editor->draft().original().logicId, u"l-1"_s);
}

// Adding is possible up to three sets and closed at four, so the rows stand on both sides of that
// limit.
void tst_BattleLogicDialogs::listLimits_data()
{
    QTest::addColumn<int>("sets");
    QTest::addColumn<QString>("count");
    QTest::addColumn<bool>("canAdd");
    // An empty list still counts as one set, because the dialog then shows the active set by
    // itself.
    QTest::newRow("none listed: the active set alone") << 0 << u"1件"_s << true;
    QTest::newRow("three") << 3 << u"3件"_s << true;
    QTest::newRow("four") << 4 << u"4件"_s << false;
}

void tst_BattleLogicDialogs::listLimits()
{
    QFETCH(int, sets);
    QFETCH(bool, canAdd);
    GameScreenFixture f;
    f.feedCharacter(characterWithSets(sets));
    f.open();
    showBattleLogicEditor(f.dialogs());
    f.flushFrame();
    auto *list = qobject_cast<BattleLogicListDialog *>(f.topContent());
    QVERIFY(list);
    QFETCH(QString, count);
    QCOMPARE(find<toolkit::TextLabel>(list, u"battle-logic-count"_s)->text(), count);
    QCOMPARE(!find<QWidget>(list, u"battle-logic-add"_s)->isHidden(), canAdd);
    const QString first = sets == 0 ? u"solo"_s : u"l-1"_s;
    QVERIFY(find(list, u"battle-logic-entry-"_s + first));
    // Duplicating also creates a set, so it is disabled at the same limit at which the add button
    // disappears.
    QCOMPARE(find<QAbstractButton>(list, u"battle-logic-duplicate-"_s + first)->isEnabled(),
             canAdd);
    QVERIFY(find<QWidget>(list, u"battle-logic-in-use-"_s + first)->isVisibleTo(list));
}

void tst_BattleLogicDialogs::listChoiceAndBattle()
{
    GameScreenFixture f;
    // The battle further down takes place in a sub-location, so the player needs a location before
    // the screen opens.
    f.feedLocation();
    f.feedCharacter(characterWithSets(3));
    f.open();
    showBattleLogicEditor(f.dialogs());
    f.flushFrame();
    auto *list = qobject_cast<BattleLogicListDialog *>(f.topContent());
    QVERIFY(list);

    // A choice shows "使用中" at once, and keeps it while the server switches elsewhere.
    find<ListCard>(list, u"battle-logic-entry-l-3"_s)->findChild<QAbstractButton *>()->click();
    QCOMPARE(list->shownActiveId(), u"l-3"_s);
    QVERIFY(find<QWidget>(list, u"battle-logic-in-use-l-3"_s)->isVisibleTo(list));
    // The choice is single: marking l-3 must take the mark away from l-1, although the character
    // data still names l-1 as active.
    QVERIFY(!find<QWidget>(list, u"battle-logic-in-use-l-1"_s)->isVisibleTo(list));
    Json moved = characterWithSets(3);
    // Index 1 is l-2, so the character's active set now differs both from the first one and from
    // the user's choice l-3.
    moved["battle_logic"] = moved["battle_logics"][1];
    f.feedCharacter(moved);
    f.flushFrame();
    QCOMPARE(list->shownActiveId(), u"l-3"_s);
    // Once the chosen set is gone, the mark follows the character's active set.
    moved["battle_logics"].erase(2);
    // Index 2 was l-3. With two sets left, the remembered choice points to nothing and l-2 takes
    // over.
    f.feedCharacter(moved);
    f.flushFrame();
    QCOMPARE(list->shownActiveId(), u"l-2"_s);
    // Delivers the pending deletion of the removed card, so that the lookup below sees the cards
    // that remain.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!find(list, u"battle-logic-entry-l-3"_s));

    // During a battle: the hint says so, the radios are locked, a tap still opens the editor.
    f.enterSubLocation(u"sl-wolf"_s);
    // The battle is scoped to the sub-location just entered, and its target belongs to the same
    // place.
    f.feed(u"battle.state"_s,
           {{"battle_id", "b-1"},
            {"sub_location_id", "sl-wolf"},
            {"target_id", "t-sl-wolf"},
            {"started_at", "2025-01-02T03:00:00Z"},
            {"last_action_at", "2025-01-02T03:04:00Z"},
            {"participants", {{{"player_id", "p-1"}, {"display_name", "ミナ"}}}},
            {"status", "active"},
            {"enemy_name", "灰色オオカミ"},
            {"enemy_cp", 40},
            {"enemy_max_cp", 60}},
           subLocationScope(u"sl-wolf"_s, u"harbor"_s));
    f.flushFrame();
    // Makes sure the battle really counts as active before the locked state is checked. Otherwise
    // a rejected event would look like a fault of the list.
    QVERIFY(f.client().isBattleActive());
    QCOMPARE(find<toolkit::TextLabel>(list, u"battle-logic-hint"_s)->text(),
             u"戦闘中は切り替えできません"_s);
    auto *card = find<ListCard>(list, u"battle-logic-entry-l-1"_s);
    QVERIFY(!card->findChild<QAbstractButton *>()->isEnabled());
    // Goes around the disabled radio button: the method itself must refuse the switch during a
    // battle as well.
    list->selectLogic(u"l-1"_s);
    QCOMPARE(list->shownActiveId(), u"l-2"_s);
    card->listTile()->tap();
    auto *editor = qobject_cast<BattleLogicEditor *>(f.topContent());
    QVERIFY(editor);
    QCOMPARE(editor->draft().original().logicId, u"l-1"_s);
}

// Creates the application object the widgets need. The moc file is included below because the
// class with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_BattleLogicDialogs)
#include "tst_battle_logic_dialogs.moc"
