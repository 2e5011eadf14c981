// The battle windows: the log's lines and their coloured pieces (names drawn as text, never
// read as markup), held lines, the defeat sentence and the reward line, the enemy CP shown
// while a hit is pending, status and effect badges, the battle context row and its clock.

#include "features/home/kit/battle_display.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/scene_window.h"
#include "features/home/presentation/home_page.h"
#include "features/home/presentation/home_page_state.h"
#include "services/assets/built_in_assets.h"
#include "support/fed_game_client.h"
#include "support/game_screen_fixture.h"
#include "support/game_session_harness.h"
#include "support/manual_ticker.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QApplication>
#include <QTest>

using namespace home;
using namespace Qt::StringLiterals;

namespace {

// Two kinds of test share the helpers below. Most call the free battle functions directly on
// models built by battle() and entry(). The last three go through Fixture, which feeds JSON events
// to a client, opens the page and reads the built windows back by object name. The ids have to
// agree across both sets of builders: battle b-1, p-1 as the own player, p-2 as another one, and
// this sub-location, which Fixture enters and uses as the scope of its battle events.
const QString kWolf = u"sl-wolf"_s;
// The defeat sentence in these tests is this name followed by を倒した. The JSON builders spell the
// name out again as a narrow literal, so a change here has to be made there too.
const QString kEnemy = u"灰色オオカミ"_s;

// These three are functions, so the colour is read when a test asks for it and not during static
// initialisation.
QColor own()
{
    return battleOwnCharacterNameColor();
}
QColor other()
{
    return battleOtherCharacterNameColor();
}
QColor monster()
{
    return battleMonsterNameColor();
}

// "name=colour" per piece, "text" for a plain one; colours as own, other, monster or #rrggbb.
QString describe(const QList<BattleLogSpan> &spans)
{
    // The three role colours are compared before the hex form is used, so expected strings don't
    // depend on the real colour values. For example, a span ミナ in the own colour followed by an
    // uncoloured が gives "ミナ=own | が".
    QStringList out;
    for (const BattleLogSpan &span : spans) {
        if (!span.color) {
            out << span.text;
        } else if (*span.color == own()) {
            out << span.text + u"=own"_s;
        } else if (*span.color == other()) {
            out << span.text + u"=other"_s;
        } else if (*span.color == monster()) {
            out << span.text + u"=monster"_s;
        } else {
            out << span.text + u'=' + span.color->name();
        }
    }
    return out.join(u" | "_s);
}

// An empty actor also empties actionId, which is how the tests build a plain narration; actorType
// and actorId still say character p-1. The last argument becomes the seconds of occurredAt, so it
// has to stay within 0 to 59, and entries of one log get different values to have different times.
BattleActionModel entry(const QString &message, const QString &actor = u"ミナ"_s, qint64 damage = 0,
                        qint64 second = 0)
{
    BattleActionModel action;
    action.battleId = u"b-1"_s;
    action.actorType = u"character"_s;
    action.actorId = u"p-1"_s;
    action.actorName = actor;
    action.actionId = actor.isEmpty() ? QString() : u"basic_attack"_s;
    action.message = message;
    action.targetType = u"monster"_s;
    action.targetName = kEnemy;
    action.damage = damage;
    action.occurredAt = QDateTime(QDate(2025, 1, 2), QTime(3, 4, int(second)), QTimeZone::utc());
    return action;
}

// Leaves participants, enemies and all times unset; tests that depend on them fill them in. The
// enemy's 40 of 60 CP is the value that enemyCpWhileAHitIsPending expects whenever no held value
// applies.
BattleModel battle(const QString &status = u"active"_s, QList<BattleActionModel> log = {},
                   const QString &lastAction = QString())
{
    BattleModel b;
    b.battleId = u"b-1"_s;
    b.enemyName = kEnemy;
    b.enemyCp = 40;
    b.enemyMaxCp = 60;
    b.status = status;
    b.actionLog = std::move(log);
    b.lastAction = lastAction;
    return b;
}

// Carries the same ids as entry() but no occurred_at; a test that needs a time adds the key to the
// returned object.
Json actionJson(qint64 damage, const char *message = "ミナの攻撃！灰色オオカミに命中")
{
    return {
        {"battle_id", "b-1"},       {"actor_type", "character"},   {"actor_id", "p-1"},
        {"actor_name", "ミナ"},     {"action_id", "basic_attack"}, {"message", message},
        {"target_type", "monster"}, {"target_id", "m-1"},          {"target_name", "灰色オオカミ"},
        {"damage", damage}};
}

Json battleJson(const char *status, qint64 enemyCp, const Json &extra = Json::object())
{
    // In these nested braces a list made up only of pairs that begin with a string becomes an
    // object, and other lists become arrays. The additional pair of braces around the single enemy
    // and the single effect therefore makes each a one-element array; without it they would turn
    // into objects. The two times are 4 minutes 7 seconds apart, which contextRowAndParticipant
    // expects as 04:07.
    Json battle = {
        {"battle_id", "b-1"},
        {"sub_location_id", "sl-wolf"},
        {"target_id", "t-wolf"},
        {"enemy_name", "灰色オオカミ"},
        {"enemy_cp", enemyCp},
        {"enemy_max_cp", 60},
        {"status", status},
        {"started_at", "2025-01-02T03:00:00Z"},
        {"last_action_at", "2025-01-02T03:04:07Z"},
        {"participants",
         {{{"player_id", "p-1"}, {"display_name", "ミナ"}, {"logic_set_name", "速攻"}},
          {{"player_id", "p-2"}, {"display_name", "リク"}}}},
        {"enemies",
         {{{"enemy_id", "e-1"},
           {"name", "灰色オオカミ"},
           {"effects", {{{"id", "damage_over_time"}, {"name", "猛毒"}, {"remaining_turns", 2}}}}}}},
        {"action_log", {actionJson(12)}}};
    battle.update(extra);
    return battle;
}

// The player_id matches the first participant of battleJson() and the actor of actionJson(), which
// makes ミナ the own character on the screen. The battle_logic name differs from that participant's
// logic_set_name, so a test can tell which of the two was shown.
Json characterJson()
{
    return {{"id", "c-1"},
            {"player_id", "p-1"},
            {"name", "ミナ"},
            {"cp", 50},
            {"max_cp", 100},
            {"location_id", "harbor"},
            {"battle_logic", {{"logic_id", "l-1"}, {"name", "基本ロジック"}}}};
}

// A game screen whose own character already stands in the wolf's sub-location. Tests feed a
// battle, call open(), build windows through window(), and after each later event call refresh()
// on those windows before reading them.
struct Fixture : GameScreenFixture
{
    // Parent handed to the windows under test. As a member of the derived struct it is destroyed
    // before the base fixture, so its child windows are gone before the page and state they were
    // built from.
    QWidget host;

    Fixture()
    {
        // Location, character and sub-location are in place before a test feeds its first battle
        // event, which is scoped to that sub-location.
        feedLocation();
        fed.feed(u"character.updated"_s, characterJson());
        enterSubLocation(kWolf);
    }

    // Hides the base method of the same name and returns its state directly. The qualified call is
    // needed, since an unqualified open() would call itself without end.
    HomePageState &open() { return GameScreenFixture::open().state(); }

    void feedBattle(const char *type, const Json &payload)
    {
        // Each battle event gets the scope of the sub-location entered in the constructor;
        // changing one without the other would send the events to a place where the character is
        // not.
        fed.feedFrame(eventFrame(QString::fromUtf8(type), payload, subLocationScope(kWolf)));
    }

    // A window of the state on a host of the scene pane's width, refreshed.
    template <typename Build>
    SceneWindow *window(Build build)
    {
        // The height is derived from the width, so the width of 800 is settled first and the
        // window asked for its height at that width. The closing refresh() fills the window from
        // the state as it is now.
        host.resize(800, 300);
        SceneWindow *w = build(&host);
        w->resize(800, w->heightForWidth(800));
        w->refresh();
        return w;
    }
};

QStringList logTexts(SceneWindow *window)
{
    QStringList texts;
    // isHidden() asks whether a line itself was hidden. isVisible() would not do here, because the
    // host is never shown and so none of its children count as visible.
    for (auto *line : window->findChildren<BattleLogLine *>()) {
        if (!line->isHidden()) {
            texts << line->text();
        }
    }
    return texts;
}

}  // namespace

// Qt Test pairs each slot X with X_data and runs X once per row of its table. QFETCH finds a
// column by name and type, so a renamed or retyped column has to be changed in both slots.
class tst_BattleWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once before the first test, so built-in assets are looked up in the directory that
        // the build defines, whatever the working directory is.
        BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    }

    // ---- Splitting ------------------------------------------------------------------------

    void splitLogMessage_data()
    {
        // The column plain selects between two ways of splitting. A plain text breaks only at line
        // breaks and keeps each 。 as 、, while the other mode breaks at 。 as well and drops it. The
        // actor matters only for joining that actor's own fatigue to the line before.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QStringList>("lines");
        const QString d = kEnemy + u"を倒した"_s;
        QTest::newRow("plain: 。 becomes 、, split at line breaks only")
            << u"  戦闘開始。\n 灰色オオカミが現れた。 "_s << true << QString()
            << QStringList{u"戦闘開始、"_s, u"灰色オオカミが現れた、"_s};
        // Pieces that are empty after trimming are dropped, so blank text gives an empty list and
        // not a list with an empty line.
        QTest::newRow("plain: nothing") << u" \n "_s << true << QString() << QStringList{};
        QTest::newRow("at 。 and line breaks, trimmed")
            << u"一つ目。 二つ目\n三つ目。"_s << false << QString()
            << QStringList{u"一つ目"_s, u"二つ目"_s, u"三つ目"_s};
        QTest::newRow("the defeat sentence gets its own line")
            << u"ミナの斬撃！"_s + d << false << u"ミナ"_s << QStringList{u"ミナの斬撃！"_s, d};
        // The line break first gives two pieces. The second tells of the actor's own fatigue, so
        // it is appended to the first, and since that ends in ！ no space goes between them. The
        // next row ends in した instead and therefore gets one.
        QTest::newRow("own fatigue follows ！ directly")
            << u"ミナの斬撃！灰色オオカミが 12疲弊した！\nミナも 3疲弊した"_s << false << u"ミナ"_s
            << QStringList{u"ミナの斬撃！灰色オオカミが 12疲弊した！ミナも 3疲弊した"_s};
        QTest::newRow("own fatigue after any other ending follows a space")
            << u"ミナが祈った\nミナも 3疲弊した"_s << false << u"ミナ"_s
            << QStringList{u"ミナが祈った ミナも 3疲弊した"_s};
        QTest::newRow("another's fatigue stays a line")
            << u"ミナが祈った\nリクも 3疲弊した"_s << false << u"ミナ"_s
            << QStringList{u"ミナが祈った"_s, u"リクも 3疲弊した"_s};
        // With no earlier line to join, the fatigue piece has to survive as a line of its own.
        QTest::newRow("own fatigue without a line before it")
            << u"ミナも 3疲弊した"_s << false << u"ミナ"_s << QStringList{u"ミナも 3疲弊した"_s};
        // The same message as two rows above the last one, but with no actor there is no way to
        // tell whose fatigue it is, so nothing is joined.
        QTest::newRow("no actor: every piece a line")
            << u"ミナが祈った\nミナも 3疲弊した"_s << false << QString()
            << QStringList{u"ミナが祈った"_s, u"ミナも 3疲弊した"_s};
    }

    void splitLogMessage()
    {
        QFETCH(QString, message);
        QFETCH(bool, plain);
        QFETCH(QString, actor);
        QFETCH(QStringList, lines);
        QCOMPARE(splitBattleLogMessage(message, kEnemy + u"を倒した"_s, plain, actor), lines);
    }

    // ---- Coloured pieces ------------------------------------------------------------------

    void textSpans_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("spans");
        QTest::newRow("a name twice")
            << u"ミナがミナを庇った"_s << u"ミナ=own | が | ミナ=own | を庇った"_s;
        // Both 灰色 and 灰色オオカミ match at the first character. Were the shorter one taken, the result
        // would be 灰色 in red followed by オオカミが倒れた as plain text.
        QTest::newRow("the longer name at the same place")
            << u"灰色オオカミが倒れた"_s << u"灰色オオカミ=monster | が倒れた"_s;
        QTest::newRow("the shorter one elsewhere")
            << u"灰色の風がリクに"_s << u"灰色=#ff0000 | の風が | リク=other | に"_s;
        QTest::newRow("ends with a name") << u"倒したのはリク"_s << u"倒したのは | リク=other"_s;
        // The plain name ミナ also occurs inside this one, three characters further in. The match
        // that starts earlier wins, so the tags stay part of the coloured name.
        QTest::newRow("markup stays text")
            << u"<b>ミナ</b>の攻撃"_s << u"<b>ミナ</b>=own | の攻撃"_s;
        QTest::newRow("no name") << u"静かだ"_s << u"静かだ"_s;
    }

    void textSpans()
    {
        QFETCH(QString, line);
        QFETCH(QString, spans);
        // The shorter 灰色 is set before 灰色オオカミ, so a search that simply took the first name
        // registered would fail the row about the longer name.
        BattleNameColors colors;
        colors.set(u"ミナ"_s, own());
        colors.set(u"<b>ミナ</b>"_s, own());
        colors.set(u"灰色"_s, QColor(0xFF0000));
        colors.set(u"灰色オオカミ"_s, monster());
        colors.set(u"リク"_s, other());
        QCOMPARE(describe(battleLogTextSpans(line, colors)), spans);
    }

    void aLineIsDrawnAsTextNeverAsMarkup()
    {
        BattleNameColors colors;
        colors.set(u"<b>ミナ</b>"_s, own());
        const QString line = u"<b>ミナ</b>の攻撃 &amp; <i>x</i>"_s;
        BattleLogLine view(battleLogLineSpans(line, std::nullopt, colors), Qt::white);
        // Wrapping depends on the width, so the line needs a size before visibleLines() is asked.
        // Read as rich text, the tags would vanish and &amp; would turn into a single &; both
        // comparisons expect the source string unchanged.
        view.resize(600, view.heightForWidth(600));
        QCOMPARE(view.text(), line);
        QCOMPARE(view.visibleLines(), QStringList{line});
        // The reward line: one piece in its colour; a line without a known name: one plain one.
        QCOMPARE(describe(battleLogLineSpans(u"ミナ"_s, QColor(0x123456), colors)),
                 u"ミナ=#123456"_s);
        // ミナ alone is not the registered name, which includes the tags, so without a line colour
        // it stays one uncoloured piece.
        QCOMPARE(describe(battleLogLineSpans(u"ミナ"_s, std::nullopt, colors)), u"ミナ"_s);
        // At most two lines, the cut one ending in an ellipsis.
        BattleLogLine longView({{QString(u"長い行です。"_s).repeated(30), std::nullopt}},
                               Qt::white);
        // The text is 6 characters repeated 30 times, 180 in all. Two lines of 300 px would have
        // to hold 90 characters each, so the text is sure to be cut.
        longView.resize(300, longView.heightForWidth(300));
        QCOMPARE(longView.visibleLines().size(), 2);
        QVERIFY(longView.visibleLines().last().endsWith(u'…'));
    }

    void nameColours()
    {
        BattleModel b = battle();
        // The third participant bears the enemy's name on purpose. As a participant it would get
        // the other players' colour, so the test can see that the enemy's entry replaces it.
        for (const auto &[id, name] :
             {std::pair{u"p-1"_s, u"ミナ"_s}, std::pair{u"p-2"_s, u"リク"_s},
              std::pair{u"p-3"_s, kEnemy}}) {
            BattleParticipantModel participant;
            participant.playerId = id;
            participant.displayName = name;
            b.participants << participant;
        }
        // Only the cub is in the enemies list, so the monster colour of 灰色オオカミ has to come from
        // the battle's enemyName, and the cub's from this list.
        BattleEnemyModel cub;
        cub.name = u"子オオカミ"_s;
        b.enemies = {cub};
        const std::optional<QString> me = u"p-1"_s;
        // A later entry overwrites: the enemy's name is the monster's, whoever bore it first.
        QCOMPARE(
            describe(battleLogTextSpans(u"ミナとリクと子オオカミと灰色オオカミ"_s,
                                        battleKnownNameColors(b, me))),
            u"ミナ=own | と | リク=other | と | 子オオカミ=monster | と | 灰色オオカミ=monster"_s);
        // Without a character every participant is another player.
        QCOMPARE(battleKnownNameColors(b, std::nullopt).colorOf(u"ミナ"_s), other());
        QVERIFY(battleKnownNameColors(std::nullopt, me).isEmpty());

        // entry() leaves actorId at p-1, the own player. The first check therefore shows that a
        // monster type decides before the id is compared.
        BattleActionModel a = entry(QString(), u"ゴースト"_s);
        a.actorType = u"monster"_s;
        QCOMPARE(battleActorLogColor(a, me), monster());
        a.actorType = u"character"_s;
        a.actorId = u"p-1"_s;
        QCOMPARE(battleActorLogColor(a, me), own());
        // p-9 is not among the participants; a character whose id is not the own one counts as
        // another player all the same.
        a.actorId = u"p-9"_s;
        QCOMPARE(battleActorLogColor(a, me), other());
        a.actorType = u"npc"_s;
        QCOMPARE(battleActorLogColor(a, me), std::nullopt);

        // A target of another kind counts as the monster when it is the battle's enemy.
        BattleActionModel t = entry(QString());
        t.targetType = u"other"_s;
        t.targetName = kEnemy;
        QCOMPARE(battleTargetLogColor(t, b, me), monster());
        t.targetName = u"樽"_s;
        QCOMPARE(battleTargetLogColor(t, b, me), std::nullopt);
        // targetName is still the barrel 樽, which alone gave no colour. One match with the enemy
        // anywhere in targetNames is enough.
        t.targetNames = {u"樽"_s, kEnemy};
        QCOMPARE(battleTargetLogColor(t, b, me), monster());

        // A character target without an id leaves known names alone; with an id it colours them.
        BattleActionModel heal = entry(QString(), u"ゴースト"_s);
        heal.actorType = u"monster"_s;
        heal.targetType = u"character"_s;
        heal.targetName = u"リク"_s;
        heal.targetNames = {u"ミナ"_s, u"見知らぬ人"_s};
        // リク and ミナ keep the colours they have as participants. 見知らぬ人 is unknown to the battle and
        // gets the other players' colour as the target of a character action.
        BattleNameColors colors = battleLogNameColors(heal, b, me);
        QCOMPARE(colors.colorOf(u"ゴースト"_s), monster());
        QCOMPARE(colors.colorOf(u"リク"_s), other());
        QCOMPARE(colors.colorOf(u"ミナ"_s), own());
        QCOMPARE(colors.colorOf(u"見知らぬ人"_s), other());
        // The id is the own player's, so リク now turns to the own colour although the participants
        // list gave it another. ミナ has the own colour either way.
        heal.targetId = u"p-1"_s;
        colors = battleLogNameColors(heal, b, me);
        QCOMPARE(colors.colorOf(u"リク"_s), own());
        QCOMPARE(colors.colorOf(u"ミナ"_s), own());
    }

    // ---- The window's lines ---------------------------------------------------------------

    void messageLines_data()
    {
        // serverStatus goes into the battle model and shownStatus is what the player is being
        // shown; they differ while the end of a battle is still held back.
        QTest::addColumn<QString>("serverStatus");
        QTest::addColumn<QString>("shownStatus");
        QTest::addColumn<int>("heldFrom");  // index of the first held entry, -1 for none
        QTest::addColumn<bool>("reward");
        QTest::addColumn<QStringList>("lines");
        const QString d = kEnemy + u"を倒した"_s;
        const QStringList log{u"戦闘開始、"_s, u"ミナの攻撃！"_s, u"ミナの斬撃！"_s};
        // The defeat sentence stands here even though the battle is active. It is held back only
        // where the server already reports the victory and the window doesn't, as two rows below.
        QTest::newRow("active, last action added") << u"active"_s << u"active"_s << -1 << false
                                                   << log + QStringList{d, u"遠吠えが響いた"_s};
        QTest::newRow("a held entry hides itself, the rest and the last action")
            << u"active"_s << u"active"_s << 1 << false << QStringList{u"戦闘開始、"_s};
        // A reward text is passed in this row too, yet it has to stay out for as long as the shown
        // status is active.
        QTest::newRow("the defeat sentence waits while shown as active")
            << u"victory"_s << u"active"_s << -1 << true << log + QStringList{u"遠吠えが響いた"_s};
        QTest::newRow("victory: defeat sentence and reward")
            << u"victory"_s << u"victory"_s << -1 << true
            << log + QStringList{d, u"遠吠えが響いた"_s, u"報酬: 戦闘経験値 +5"_s};
        QTest::newRow("victory without a reward") << u"victory"_s << u"victory"_s << -1 << false
                                                  << log + QStringList{d, u"遠吠えが響いた"_s};
        // A reward text is supplied here as well; a lost battle ignores it and says that there is
        // none.
        QTest::newRow("defeat") << u"defeat"_s << u"defeat"_s << -1 << true
                                << log
                                       + QStringList{d, u"遠吠えが響いた"_s,
                                                     u"今回の戦闘報酬はない"_s};
        // The held third entry takes the last action with it, but the closing line about the
        // reward depends on the shown status alone and still appears.
        QTest::newRow("left") << u"left"_s << u"left"_s << 2 << false
                              << QStringList{u"戦闘開始、"_s, u"ミナの攻撃！"_s,
                                             u"今回の戦闘報酬はない"_s};
    }

    void messageLines()
    {
        QFETCH(QString, serverStatus);
        QFETCH(QString, shownStatus);
        QFETCH(int, heldFrom);
        QFETCH(bool, reward);
        QFETCH(QStringList, lines);
        // A plain narration first; the last action repeats nothing and describes no damage.
        BattleActionModel narration = entry(u"戦闘開始。"_s, QString());
        const QList<BattleActionModel> log{
            narration, entry(u"ミナの攻撃！"_s, u"ミナ"_s, 0, 1),
            entry(u"ミナの斬撃！"_s + kEnemy + u"を倒した"_s, u"ミナ"_s, 9, 2)};
        // The last action splits into two pieces. ミナの攻撃！ is already a line of the log, so only
        // 遠吠えが響いた is added.
        const BattleModel b = battle(serverStatus, log, u"遠吠えが響いた。ミナの攻撃！"_s);
        QStringList held;
        // A heldFrom of -1 ends the loop before its first step; the maximum only keeps the start
        // index valid. With 1, entries 1 and 2 are held. The keys are dereferenced unchecked, so
        // every entry of this log must be one that has a key.
        for (int i = std::max(heldFrom, 0); heldFrom >= 0 && i < log.size(); ++i) {
            held << *HomePageState::battleActionKey(log.at(i));
        }
        // The last action is tied to the key of the last log entry. Holding that entry therefore
        // holds the last action's text as well.
        const BattleMessageLines out = battleMessageLines(
            {.battle = b,
             .presentationStatus = shownStatus,
             .heldKeys = held,
             .lastActionKey = HomePageState::battleActionKey(log.last()),
             .rewardText = reward ? std::optional<QString>(u"報酬: 戦闘経験値 +5"_s) : std::nullopt,
             .rewardColor = QColor(0x123456)});
        QCOMPARE(out.lines, lines);
        // The three lists run in parallel, with index i describing the same line in each, so they
        // must have equal lengths.
        QCOMPARE(out.actions.size(), out.lines.size());
        QCOMPARE(out.colors.size(), out.lines.size());
        // Only the reward line has a colour of its own; log lines keep their action.
        for (qsizetype i = 0; i < out.lines.size(); ++i) {
            // The line 今回の戦闘報酬はない contains 報酬 but doesn't begin with it, so it is expected to have
            // no colour of its own.
            QCOMPARE(out.colors.at(i).has_value(), out.lines.at(i).startsWith(u"報酬"_s));
        }
        // With heldFrom at 0 the narration would be held too, and the first line would have no
        // such action to look at.
        if (!log.isEmpty() && heldFrom != 0) {
            QCOMPARE(out.actions.first()->message, narration.message);
        }
    }

    void lastActionIsAddedOnlyWhenNew()
    {
        // Damage texts are carried by the entries; a plain first entry repeats last_action.
        const BattleActionModel narration = entry(u"戦闘開始。\n構えた"_s, QString());
        // Both texts are new to the log and would be added if novelty were the only test; their
        // wording about fatigue or damage keeps them out.
        for (const QString &last : {u"ミナが 3疲弊した"_s, u"10ダメージを与えました"_s}) {
            const BattleModel b = battle(u"active"_s, {narration}, last);
            QCOMPARE(battleMessageLines({.battle = b, .presentationStatus = u"active"_s}).lines,
                     (QStringList{u"戦闘開始、"_s, u"構えた"_s}));
        }
        // The last action equals the entry's raw message, while the shown lines have 、 in place of
        // 。, and it still must not appear twice.
        const BattleModel repeated = battle(u"active"_s, {narration}, narration.message);
        QCOMPARE(battleMessageLines({.battle = repeated, .presentationStatus = u"active"_s}).lines,
                 (QStringList{u"戦闘開始、"_s, u"構えた"_s}));
        // A held last action adds nothing even when every entry was shown.
        BattleActionModel hit = entry(u"ミナの攻撃！"_s, u"ミナ"_s, 5);
        // This text is new and mentions no damage, so only the held key can keep it out. The hit
        // itself is not in the log, so no entry is hidden along with it.
        const BattleModel b = battle(u"active"_s, {narration}, u"新しい一撃"_s);
        const QString key = *HomePageState::battleActionKey(hit);
        QCOMPARE(battleMessageLines({.battle = b,
                                     .presentationStatus = u"active"_s,
                                     .heldKeys = {key},
                                     .lastActionKey = key})
                     .lines,
                 (QStringList{u"戦闘開始、"_s, u"構えた"_s}));
    }

    void rewardText()
    {
        BattleRewardModel reward;
        reward.experience = 120;
        reward.silver = 12345;
        reward.items = {BattleRewardItemModel{u"herb"_s, u"薬草"_s, 2},
                        BattleRewardItemModel{u"fang"_s, QString(), 1}};
        // The text function gets item names through this callback, which here supplies 牙 for the
        // item whose own name is empty.
        const auto name = [](const BattleRewardItemModel &item) {
            return item.name.isEmpty() ? u"牙"_s : item.name;
        };
        QCOMPARE(battleRewardText(reward, name),
                 u"報酬: 戦闘経験値 +120、シルバー +12,345 S、薬草 ×2、牙 ×1"_s);
        // Silver stays at its default and there are no items, so both parts are left out, together
        // with the separators before them.
        BattleRewardModel small;
        small.experience = 3;
        QCOMPARE(battleRewardText(small, name), u"報酬: 戦闘経験値 +3"_s);
    }

    // ---- Status, effects, time ------------------------------------------------------------

    void statusBadge_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        QTest::newRow("active") << u"active"_s << u"戦闘中"_s << QColor(0x64B5F6);
        QTest::newRow("victory") << u"victory"_s << u"勝利"_s << QColor(0x81C784);
        QTest::newRow("defeat") << u"defeat"_s << u"敗北"_s << QColor(0xE57373);
        QTest::newRow("timeout") << u"timeout"_s << u"時間切れ"_s << QColor(0xFFB74D);
        QTest::newRow("left") << u"left"_s << u"離脱"_s << QColor(0xB0BEC5);
        QTest::newRow("defeated") << u"defeated"_s << u"戦闘不能"_s << QColor(0xE57373);
        // A status without a label of its own is shown as it came, in the app's primary colour.
        QTest::newRow("other") << u"draw"_s << u"draw"_s << theme::rgba(theme::kAppColors.primary);
    }

    void statusBadge()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        QCOMPARE(battleStatusLabel(status), label);
        QCOMPARE(battleStatusColor(status), color);
    }

    void effectBadges_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("element");
        QTest::addColumn<int>("turns");
        QTest::addColumn<int>("uses");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        // The id decides first: label and colour are those of poison, although the name is 猛毒 and
        // the element is fire.
        QTest::newRow("poison, whatever its element")
            << u"damage_over_time"_s << u"猛毒"_s << u"fire"_s << 2 << 0 << u"毒（2ターン）"_s
            << QColor(0xAB47BC);
        QTest::newRow("fire") << u"burn"_s << u"火傷"_s << u"fire"_s << 0 << 1 << u"火傷（1回）"_s
                              << QColor(0xFF7043);
        QTest::newRow("water") << u"x"_s << u"水"_s << u"water"_s << 0 << 0 << u"水"_s
                               << QColor(0x42A5F5);
        // With turns and uses both set, only the turns are shown. Uses appear when there are no
        // turns, as in the fire row, and with neither there are no brackets.
        QTest::newRow("earth") << u"x"_s << u"土"_s << u"earth"_s << 1 << 3 << u"土（1ターン）"_s
                               << QColor(0x8D6E63);
        QTest::newRow("wind") << u"x"_s << u"風"_s << u"wind"_s << 0 << 0 << u"風"_s
                              << QColor(0x66BB6A);
        QTest::newRow("paralysis without a name, no element")
            << u"paralysis"_s << QString() << u"none"_s << 0 << 0 << u"マヒ"_s << QColor(Qt::white);
    }

    void effectBadges()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, element);
        QFETCH(int, turns);
        QFETCH(int, uses);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        const BattleEffectModel effect{.id = id,
                                       .name = name,
                                       .element = element,
                                       .remainingTurns = turns,
                                       .remainingUses = uses};
        QCOMPARE(battleEffectBadgeColor(effect), color);
        // The same effect is passed twice and has to give two badges; equal effects are not
        // merged.
        BattleEffectBadges badges({effect, effect}, u"battle-enemy-effects"_s);
        QCOMPARE(badges.badges().size(), 2);
        QCOMPARE(badges.badges().first()->label(), label);
        QCOMPARE(badges.badges().first()->color(), color);
        // Two badges of 6 px apart fit in one row where there is room, and wrap where not.
        const int one = badges.badges().first()->sizeHint().height();
        QCOMPARE(badges.heightForWidth(2000), one);
        // One pixel more than a single badge leaves no room for the gap and a second one, so it
        // moves to a new row. The height is then two badges plus 4 px between the rows.
        QCOMPARE(badges.heightForWidth(badges.badges().first()->sizeHint().width() + 1),
                 2 * one + 4);
    }

    void enemyCpWhileAHitIsPending_data()
    {
        QTest::addColumn<QString>("heldBattle");
        QTest::addColumn<int>("held");
        QTest::addColumn<qint64>("shown");
        QTest::newRow("a hit of this battle pending") << u"b-1"_s << 55 << qint64(55);
        QTest::newRow("no held value") << u"b-1"_s << -1 << qint64(40);
        QTest::newRow("held for another battle") << u"b-0"_s << 55 << qint64(40);
        QTest::newRow("nothing held") << QString() << -1 << qint64(40);
    }

    void enemyCpWhileAHitIsPending()
    {
        QFETCH(QString, heldBattle);
        QFETCH(int, held);
        QFETCH(qint64, shown);
        // The table's columns hold plain types, so an empty id and a negative CP stand for nothing
        // held and are turned into empty optionals here.
        const std::optional<QString> id =
            heldBattle.isEmpty() ? std::nullopt : std::optional<QString>(heldBattle);
        const std::optional<qint64> cp = held < 0 ? std::nullopt : std::optional<qint64>(held);
        // The held value is used only if it exists and belongs to the battle asked about, b-1; in
        // the other cases the battle's own 40 is shown.
        QCOMPARE(shownBattleEnemyCp(battle(), id, cp), shown);
        // The fraction is kept between 0 and 1. 90 of 60 would be 1.5 and is cut to 1, and a
        // negative CP gives 0, so a meter can't be drawn beyond its ends.
        QCOMPARE(battleEnemyCpFraction(30, 60), 0.5);
        QCOMPARE(battleEnemyCpFraction(90, 60), 1.0);
        QCOMPARE(battleEnemyCpFraction(-5, 60), 0.0);
        QCOMPARE(battleEnemyCpFraction(1, 0), 1.0);  // a maximum of 0 counts as 1
    }

    void durations_data()
    {
        QTest::addColumn<int>("startOffsetS");  // from "now"
        QTest::addColumn<int>("lastActionOffsetS");
        QTest::addColumn<bool>("running");
        QTest::addColumn<qint64>("maxMs");
        QTest::addColumn<QString>("text");
        // 247 seconds are 4 minutes and 7 seconds. The last action 10 seconds ago plays no part
        // while the battle runs.
        QTest::newRow("running: to now") << -247 << -10 << true << qint64(300000) << u"04:07"_s;
        // Measured from 247 to 200 seconds before now, which leaves 47 seconds.
        QTest::newRow("over: to the last action")
            << -247 << -200 << false << qint64(300000) << u"00:47"_s;
        // 900 seconds have passed, but the maximum of 300000 ms cuts them to 5 minutes.
        QTest::newRow("never above the maximum")
            << -900 << 0 << true << qint64(300000) << u"05:00"_s;
        QTest::newRow("a start in the future reads 00:00")
            << 30 << 60 << true << qint64(300000) << u"00:00"_s;
        // 7500 seconds are 125 minutes, and the maximum is raised to 8000 seconds so that it
        // doesn't cut in first.
        QTest::newRow("minutes are not wrapped")
            << -7500 << 0 << true << qint64(8000000) << u"125:00"_s;
    }

    void durations()
    {
        QFETCH(int, startOffsetS);
        QFETCH(int, lastActionOffsetS);
        QFETCH(bool, running);
        QFETCH(qint64, maxMs);
        QFETCH(QString, text);
        // The time is fixed and passed in, so the results don't depend on when the test runs.
        const QDateTime now(QDate(2025, 1, 2), QTime(12, 0), QTimeZone::utc());
        BattleModel b = battle();
        b.startedAt = now.addSecs(startOffsetS);
        b.lastActionAt = now.addSecs(lastActionOffsetS);
        QCOMPARE(formatBattleDuration(elapsedBattleDurationMs(b, maxMs, running, now)), text);
        // Parts of a second are dropped and not rounded: 59999 ms must not read as one minute.
        QCOMPARE(formatBattleDuration(59999), u"00:59"_s);
        // A maximum of 0 counts as not given, and the default of five minutes takes its place.
        b.maxDurationMs = 0;
        QCOMPARE(battleMaxDurationMs(b), qint64(300000));
    }

    // ---- On the game screen ---------------------------------------------------------------

    void windowsFollowTheBattleAsPresented()
    {
        Fixture f;
        f.feedBattle("battle.state", battleJson("active", 40));
        HomePageState &state = f.open();
        SceneWindow *status =
            f.window([&](QWidget *p) { return state.buildBattleStatusWindow(p); });
        SceneWindow *message =
            f.window([&](QWidget *p) { return state.buildBattleMessageWindow(p); });
        // The label is looked up anew at each call, so the test holds no pointer to a child that a
        // refresh might replace.
        auto badgeLabel = [&] {
            return status->findChild<toolkit::TextLabel *>(u"battle-status-label"_s)->text();
        };
        auto meter = [&] {
            return status->findChild<CompactStatusMeter *>(u"battle-enemy-cp-meter"_s);
        };
        auto returnButtons = [&] {
            // Unlike logTexts(), this counts hidden buttons too, so a count of 0 means that the
            // window has no such button at all.
            int shown = 0;
            for (auto *b : message->findChildren<RichImageButton *>()) {
                shown += b->text() == u"親Locationへ戻る"_s ? 1 : 0;
            }
            return shown;
        };
        QCOMPARE(badgeLabel(), u"戦闘中"_s);
        QCOMPARE(meter()->valueText(), u"40/60"_s);
        QCOMPARE(status->findChild<BattleEffectBadges *>(u"battle-enemy-effects"_s)
                     ->badges()
                     .first()
                     ->label(),
                 u"毒（2ターン）"_s);
        QVERIFY(message->findChild<MessageWindow *>(u"battle-message-window"_s));
        QVERIFY(message->findChild<QWidget *>(u"battle-message-scroll"_s));
        QCOMPARE(logTexts(message), QStringList{u"ミナの攻撃！灰色オオカミに命中"_s});
        QVERIFY(message->findChild<BattleLogLine *>(u"battle-log-entry-0"_s));
        QCOMPARE(returnButtons(), 0);

        // A victory while the enemy still has CP stays on "active": no reward, no way back.
        Json rewardOnly = {{"experience", 8}, {"silver", 1200}, {"items", Json::array()}};
        f.feedBattle("battle.completed",
                     {{"battle", battleJson("victory", 5)}, {"reward", rewardOnly}});
        // This event brings no new log entry, so no hit is waiting. It is the enemy's remaining 5
        // CP that keeps the shown status on active after the step.
        f.ticker.advance(20);
        status->refresh();
        message->refresh();
        QCOMPARE(badgeLabel(), u"戦闘中"_s);
        QVERIFY(!logTexts(message).contains(u"灰色オオカミを倒した"_s));
        QCOMPARE(returnButtons(), 0);

        Json won = battleJson("victory", 0);
        // The second entry is new to the page and holds the defeat sentence. With the enemy at 0
        // CP, this entry is now the one thing the presentation waits for.
        won["action_log"] = {actionJson(12), actionJson(5, "ミナの斬撃！灰色オオカミを倒した")};
        f.feedBattle("battle.completed", {{"battle", won}, {"reward", rewardOnly}});
        status->refresh();
        message->refresh();
        // The final hit has not been shown yet: its line, the reward and the way back wait.
        QCOMPARE(badgeLabel(), u"戦闘中"_s);
        QCOMPARE(logTexts(message), QStringList{u"ミナの攻撃！灰色オオカミに命中"_s});
        QCOMPARE(returnButtons(), 0);
        // Time moves only when the test steps the ticker, which is why the waiting state could be
        // checked just before. The windows need a refresh after the step to show the result.
        f.ticker.advance(1000);
        status->refresh();
        message->refresh();
        QCOMPARE(badgeLabel(), u"勝利"_s);
        QCOMPARE(meter()->valueText(), u"0/60"_s);
        QCOMPARE(logTexts(message), (QStringList{u"ミナの攻撃！灰色オオカミに命中"_s,
                                                 u"ミナの斬撃！"_s, u"灰色オオカミを倒した"_s,
                                                 u"報酬: 戦闘経験値 +8、シルバー +1,200 S"_s}));
        QCOMPARE(returnButtons(), 1);
        // The monster's name is coloured, the reward line is one piece in the primary colour.
        const auto lines = message->findChildren<BattleLogLine *>();
        // The search result is dereferenced unchecked. That holds because the comparison of the
        // log texts above has already found the reward line, and a failed QCOMPARE leaves the
        // test.
        const auto reward = std::find_if(lines.cbegin(), lines.cend(), [](BattleLogLine *line) {
            return line->text().startsWith(u"報酬"_s);
        });
        QCOMPARE((*reward)->spans().size(), 1);
        QCOMPARE((*reward)->spans().first().color, theme::rgba(theme::kAppColors.primary));

        // A defeat ends without a reward.
        f.feedBattle("battle.state", battleJson("defeat", 30));
        // The log holds only the entry already shown, so no hit has to land first and the ticker
        // isn't stepped. Unlike the early victory, a defeat is shown although the enemy still has
        // CP.
        status->refresh();
        message->refresh();
        QCOMPARE(badgeLabel(), u"敗北"_s);
        QCOMPARE(logTexts(message).last(), u"今回の戦闘報酬はない"_s);
    }

    void theEnemyCpWaitsForTheHit()
    {
        Fixture f;
        f.feedBattle("battle.state", battleJson("active", 40));
        HomePageState &state = f.open();
        SceneWindow *status =
            f.window([&](QWidget *p) { return state.buildBattleStatusWindow(p); });
        SceneWindow *message =
            f.window([&](QWidget *p) { return state.buildBattleMessageWindow(p); });
        // Refreshes the window before reading, so each call shows the state of that moment.
        auto meter = [&] {
            status->refresh();
            return status->findChild<CompactStatusMeter *>(u"battle-enemy-cp-meter"_s)->valueText();
        };
        Json hit = actionJson(12, "ミナの斬撃！灰色オオカミが 12疲弊した！");
        // The same object is sent as the action event and again in the log of the following state,
        // so that both describe one hit at one time.
        hit["occurred_at"] = "2025-01-02T03:01:00Z";
        f.feedBattle("battle.action", hit);
        // 28 is the earlier 40 less the 12 of this hit.
        Json after = battleJson("active", 28);
        after["action_log"] = {actionJson(12), hit};
        f.feedBattle("battle.state", after);
        // The client holds 28 already; the window shows 40 until the hit lands.
        QCOMPARE(f.fed.client.battle()->enemyCp, 28);
        QCOMPARE(meter(), u"40/60"_s);
        message->refresh();
        QVERIFY(!logTexts(message).contains(u"ミナの斬撃！灰色オオカミが 12疲弊した！"_s));
        // The hit lands during this step; from here on the window may show the CP that the client
        // has held since the state event.
        f.ticker.advance(1000);
        QCOMPARE(meter(), u"28/60"_s);
        message->refresh();
        QCOMPARE(logTexts(message).last(), u"ミナの斬撃！灰色オオカミが 12疲弊した！"_s);
    }

    void contextRowAndParticipant()
    {
        Fixture f;
        f.feedBattle("battle.state", battleJson("active", 40));
        HomePageState &state = f.open();
        // 4 minutes and 7 seconds after the start in battleJson(). The JSON names no maximum, so
        // the row shows the default of 05:00.
        const QDateTime now(QDate(2025, 1, 2), QTime(3, 4, 7), QTimeZone::utc());
        // Replaces the page's clock, so the duration shown doesn't depend on the real time.
        state.setBattleClock([now] { return now; });
        const std::optional<BattleParticipantModel> me = state.currentBattleParticipant();
        QVERIFY(me);
        QCOMPARE(me->logicSetName, u"速攻"_s);
        const BattleModel &b = *f.fed.client.battle();
        // Built without a parent, so the test owns the row and deletes it through the pointer.
        std::unique_ptr<BattleContextInfo> row(state.buildBattleContextInfo(b, me->logicSetName));
        QCOMPARE(row->objectName(), u"character-battle-context-info"_s);
        QCOMPARE(row->logicText(), u"使用ロジックセット: 速攻"_s);
        QCOMPARE(row->participantsText(), u"参加者 2人"_s);
        // The sub-location is a battle room and the battle runs: measured to now.
        QCOMPARE(row->durationText(), u"戦闘時間 04:07 / 05:00"_s);
        QCOMPARE(row->findChild<toolkit::TextLabel *>(u"battle-duration"_s)->text(),
                 row->durationText());
        // Without a given name, the character's active logic.
        state.updateBattleContextInfo(row.get(), b, std::nullopt);
        QCOMPARE(row->logicText(), u"使用ロジックセット: 基本ロジック"_s);
        // An ended battle is measured to its last action.
        f.feedBattle("battle.state", battleJson("defeat", 40));
        // The clock jumps 600 seconds ahead. A battle still measured to now would reach 847
        // seconds and read 05:00 at the maximum, so an unchanged 04:07 shows that the last action
        // was used.
        state.setBattleClock([now] { return now.addSecs(600); });
        state.updateBattleContextInfo(row.get(), *f.fed.client.battle(), u"速攻"_s);
        QCOMPARE(row->durationText(), u"戦闘時間 04:07 / 05:00"_s);
        BattleEffectModel poison;
        poison.id = u"damage_over_time"_s;
        poison.remainingTurns = 1;
        std::unique_ptr<BattleEffectBadges> badges(
            state.buildBattleEffectBadges({poison}, u"character-battle-effects"_s));
        QCOMPARE(badges->objectName(), u"character-battle-effects"_s);
    }
};

// Creates the application object that widgets need and runs the private slots. The .moc include
// that follows is required because the Q_OBJECT class is defined in a .cpp file; without it the
// class's meta-object code would be missing at link time.
QTEST_MAIN(tst_BattleWindows)
#include "tst_battle_windows.moc"
