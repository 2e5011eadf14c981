/*
 * Shows a character's battle logic sets as cards and turns taps into calls on the session. State
 * comes in one way: logicListInputs gathers it from the client, setInputs drops it when nothing
 * changed, and present writes it into the count, the hint, the cards and the add button. The
 * player's input goes out through LogicListActions, which showBattleLogicEditor wires to the
 * client and, for a tap on a card, to showBattleLogicDetail. A choice does not wait for the
 * session: selectLogic stores the id in m_activeLogicId and redraws before it calls the select
 * action.
 */
#include "features/home/battle_logic/battle_logic_list_dialog.h"

#include "features/home/battle_logic/battle_logic_editor.h"
#include "features/home/battle_logic/battle_logic_theme.h"
#include "features/home/battle_logic/logic_controls.h"
#include "features/home/battle_logic/logic_draft.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace home::battleLogic {

namespace bl = theme::home::battleLogic;
namespace ls = theme::home::battleLogic::list;

// Compares ids, names, versions and rule counts, not the rules themselves. A field newly shown on
// a card has to be added here, or setInputs would skip the redraw when that field alone changes.
bool operator==(const LogicListInputs &a, const LogicListInputs &b)
{
    if (a.activeId != b.activeId || a.battle != b.battle || a.sets.size() != b.sets.size()) {
        return false;
    }
    // Sets are paired by index, so the same sets in another order count as different. The size
    // check above keeps b.sets.at(i) in range.
    for (qsizetype i = 0; i < a.sets.size(); ++i) {
        const BattleLogicModel &x = a.sets.at(i);
        const BattleLogicModel &y = b.sets.at(i);
        if (x.logicId != y.logicId || x.name != y.name || x.version != y.version
            || x.rules.size() != y.rules.size()) {
            return false;
        }
    }
    return true;
}

// One set: the radio of the single choice, the name, the number of rules, "使用中" on the set
// in use and the copy button. Updated in place.
class LogicSetCard : public ListCard
{
public:
    // What one card needs for a redraw. battle locks the radio but leaves copying and opening
    // alone; canCopy turns false on all cards together once the limit of sets is reached.
    struct Shown
    {
        BattleLogicModel set;
        bool active = false;
        bool battle = false;
        bool canCopy = false;
    };

    explicit LogicSetCard(ListTile *tile, RadioMark *radio, QWidget *inUse,
                          RichImageButton *duplicate, const QString &logicId)
        : ListCard(tile, true, {.key = u"battle-logic-entry-"_s + logicId}),
          m_radio(radio),
          m_inUse(inUse),
          m_duplicate(duplicate)
    {
    }

    // Builds the widgets with empty texts and fixes logicId into the object names and the radio's
    // handler. Texts, check mark and the tap and copy handlers come from present, so a fresh card
    // has to be presented before it is of use.
    static LogicSetCard *make(const QString &logicId, const LogicListActions &actions,
                              std::function<void(const QString &)> onChoose)
    {
        auto *radio = new RadioMark(QString());
        // The signal has to be clicked, not toggled: setChecked in present emits toggled but not
        // clicked, so redrawing the marks does not report a choice of its own.
        QObject::connect(radio, &QAbstractButton::clicked, radio,
                         [onChoose, logicId] { onChoose(logicId); });
        auto *trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *inUse = new toolkit::TextLabel(u"使用中"_s);
        inUse->setPixelSize(ls::kInUseSize);
        inUse->setWeight(QFont::Bold);
        inUse->setColor(theme::rgba(theme::kAppColors.primary));
        inUse->setObjectName(u"battle-logic-in-use-"_s + logicId);
        // The box carries the gap as its right margin, so hiding the box takes away the label and
        // the 8 pixels beside it together.
        auto *inUseBox = new QWidget;
        auto *inUseRow = new QHBoxLayout(inUseBox);
        inUseRow->setContentsMargins(0, 0, ls::kInUseGap, 0);
        inUseRow->addWidget(inUse);
        auto *duplicate = new RichImageButton(bl::kLogicAsset.toString(), u"複製"_s, {},
                                              u"battle-logic-duplicate-"_s + logicId,
                                              {.height = ls::kDuplicateHeight,
                                               .iconSize = ls::kDuplicateIconSize,
                                               .labelFontSize = ls::kDuplicateLabelSize,
                                               .hoverEnlarge = false});
        row->addWidget(inUseBox, 0, Qt::AlignVCenter);
        row->addWidget(duplicate, 0, Qt::AlignVCenter);
        ListTileParts parts;
        parts.leading = radio;
        parts.title = ListTile::titleText(QString());
        parts.subtitle = ListTile::subtitleText(QString());
        parts.trailing = trailing;
        parts.alignTop = false;
        auto *tile = new ListTile(parts);
        auto *card = new LogicSetCard(tile, radio, inUseBox, duplicate, logicId);
        card->m_actions = actions;
        return card;
    }

    void present(const Shown &shown)
    {
        // The handlers set below run after this call has returned, when the referenced shown may
        // be gone, so they capture this copy. Each present replaces them with handlers that hold
        // the set it was given.
        const BattleLogicModel set = shown.set;
        listTile()->setTitle(set.name);
        listTile()->setSubtitle(u"ロジック "_s + QString::number(set.rules.size()) + u"件"_s);
        setAccessibleName(set.name);
        m_radio->setAccessibleName(set.name + u"を使用"_s);
        m_radio->setChecked(shown.active);
        m_radio->setEnabled(!shown.battle);
        m_inUse->setVisible(shown.active);
        const LogicListActions actions = m_actions;
        m_duplicate->setOnPressed(
            shown.canCopy ? RichImageButton::Action([actions, set] { actions.duplicate(set); })
                          : RichImageButton::Action());
        // A tap opens the set in the editor, also during a battle.
        listTile()->setOnTap([actions, set] { actions.open(set); });
    }

private:
    RadioMark *m_radio;
    QWidget *m_inUse;
    RichImageButton *m_duplicate;
    // duplicate and open are called from here without a test for an empty function, so whoever
    // fills LogicListActions must supply both. The dialog tests add and select before it calls
    // them.
    LogicListActions m_actions;
};

namespace {

toolkit::TextLabel *headingTitle(const QString &text)
{
    auto *label = new toolkit::TextLabel(text);
    label->setPixelSize(theme::home::dialog::kHeadingFontSize);
    label->setColor(theme::rgba(theme::kAppColors.onSurface));
    return label;
}

}  // namespace

// Creates the body and the count label before delegating, because the base class already needs
// them while the dialog's own members do not exist yet. The private constructor receives both
// pointers and can go on filling them.
BattleLogicListDialog::BattleLogicListDialog(LogicListActions actions,
                                             const QString &activeIdAtOpening, QWidget *parent)
    : BattleLogicListDialog(std::move(actions), activeIdAtOpening, new QWidget,
                            headingTitle(QString()), parent)
{
}

// The title lambda is called on the spot while the base is being built, so it has to use the count
// parameter; m_count is set only afterwards.
BattleLogicListDialog::BattleLogicListDialog(LogicListActions actions,
                                             const QString &activeIdAtOpening, QWidget *body,
                                             toolkit::TextLabel *count, QWidget *parent)
    : FramedDialog(new DialogHeading(
                       [count] {
                           auto *title = new QWidget;
                           auto *row = new QHBoxLayout(title);
                           row->setContentsMargins(0, 0, 0, 0);
                           row->addWidget(headingTitle(u"戦闘ロジックセット"_s), 1);
                           count->setObjectName(u"battle-logic-count"_s);
                           // Replaces the heading size that headingTitle gave this label; its
                           // colour stays.
                           count->setPixelSize(ls::kCountSize);
                           row->addWidget(count, 0, Qt::AlignVCenter);
                           return title;
                       }(),
                       u"戦闘ロジックセット"_s, bl::kLogicAsset.toString()),
                   body, {}, {.maxWidth = ls::kMaxWidth, .key = u"battle-logic-list"_s}, parent),
      m_actions(std::move(actions)),
      m_activeLogicId(activeIdAtOpening),
      m_count(count)
{
    setAccessibleName(u"戦闘ロジックセット"_s);
    build(body);
}

// Defined here because LogicSetCard is complete in this file, while the header only declares it
// and still holds a KeyedRows of it.
BattleLogicListDialog::~BattleLogicListDialog() = default;

void BattleLogicListDialog::build(QWidget *body)
{
    body->setFixedSize(ls::kContentWidth, ls::kContentHeight);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(theme::home::cards::kSpacing);
    m_hint = new toolkit::TextLabel;
    m_hint->setObjectName(u"battle-logic-hint"_s);
    m_hint->setPixelSize(ls::kHintSize);
    m_hint->setColor(theme::rgba(theme::kAppColors.onSurfaceVariant));
    column->addWidget(m_hint);

    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    m_list = new QWidget;
    auto *cards = new QVBoxLayout(m_list);
    // The right margin is as wide as the scroll bar plus its inset from the edge, which keeps the
    // cards clear of it.
    cards->setContentsMargins(0, 0, theme::scroll::kThickness + theme::scroll::kEdgeInset, 0);
    cards->setSpacing(theme::home::cards::kSpacing);
    // Takes up the spare height, so a few cards are not spread over the whole view.
    cards->addStretch(1);
    m_cards = std::make_unique<toolkit::KeyedRows<LogicSetCard>>(cards);
    scroll->setContent(m_list);
    column->addWidget(scroll, 1);

    m_add = new RichImageButton(bl::kLogicAsset.toString(), u"ロジックセットを追加"_s,
                                [this] {
                                    if (m_actions.add) {
                                        m_actions.add();
                                    }
                                },
                                u"battle-logic-add"_s,
                                {.height = ls::kAddHeight, .iconSize = ls::kAddIconSize});
    column->addWidget(m_add, 0, Qt::AlignLeft);
}

// Example: the session has sets A and B with A active, and the player picks B. B is returned while
// the list contains it, even though activeId is still A; once B is gone from the sets, A is
// returned.
QString BattleLogicListDialog::shownActiveId() const
{
    const bool chosenShown =
        std::any_of(m_inputs.sets.cbegin(), m_inputs.sets.cend(),
                    [this](const BattleLogicModel &set) { return set.logicId == m_activeLogicId; });
    return chosenShown ? m_activeLogicId : m_inputs.activeId;
}

// m_shown lets the first call through even when the inputs equal the empty defaults. Without it a
// list with no sets would keep a blank count and hint.
void BattleLogicListDialog::setInputs(const LogicListInputs &inputs)
{
    if (m_shown && inputs == m_inputs) {
        return;
    }
    m_inputs = inputs;
    m_shown = true;
    present();
}

// Writes the whole of m_inputs into the widgets and may be called at any time after build. With 3
// sets, adding and copying are offered; with 4, the add button is hidden and the copy buttons get
// an empty action.
void BattleLogicListDialog::present()
{
    const int count = int(m_inputs.sets.size());
    const bool belowLimit = count < bl::kMaxLogicSets;
    const QString active = shownActiveId();
    m_count->setText(QString::number(count) + u"件"_s);
    m_hint->setText(m_inputs.battle
                        ? u"戦闘中は切り替えできません"_s
                        : u"登録済みのロジックセットを選択し、タップすると詳細を確認できます。"_s);
    // The key must be logicId, since make builds that id into the card and present cannot change
    // it there.
    m_cards->sync(
        m_inputs.sets, [](const BattleLogicModel &set) { return set.logicId; },
        [this](const BattleLogicModel &set) {
            return LogicSetCard::make(set.logicId, m_actions,
                                      [this](const QString &id) { selectLogic(id); });
        },
        [&](LogicSetCard &card, const BattleLogicModel &set) {
            // active and belowLimit are captured by reference, so this function is good only while
            // sync is running.
            card.present({.set = set,
                          .active = set.logicId == active,
                          .battle = m_inputs.battle,
                          .canCopy = belowLimit});
        });
    m_add->setVisible(belowLimit);
}

void BattleLogicListDialog::selectLogic(const QString &logicId)
{
    // The session may be in a battle by now, although the radios were enabled.
    if (m_inputs.battle) {
        // The click has already flipped the checkable radio, so a redraw is needed to put the
        // marks back to the set in use.
        present();
        return;
    }
    // Stored before the redraw, so the mark moves at once, and before the action, so inputs that
    // arrive during the call already meet the new choice.
    m_activeLogicId = logicId;
    present();
    if (m_actions.select) {
        m_actions.select(logicId);
    }
}

// Without a character the sets and the active id stay empty, but the battle flag is still read.
// battleLogicsFor turns an empty list of sets into one holding just the active set.
LogicListInputs logicListInputs(const GameClient &client,
                                const std::optional<CharacterModel> &character)
{
    LogicListInputs inputs;
    if (character) {
        inputs.sets = battleLogicsFor(*character);
        inputs.activeId = character->battleLogic.logicId;
    }
    inputs.battle = client.isBattleActive();
    return inputs;
}

void showBattleLogicEditor(DialogContext &context)
{
    const std::optional<CharacterModel> &character = context.client().character();
    if (!character || !context.isShown()) {
        return;
    }
    // The actions run later, on a tap, so they hold guarded pointers that turn null when the
    // object is destroyed, and test them on every call.
    const QPointer<DialogContext> screen(&context);
    const QPointer<GameClient> client(&context.client());
    LogicListActions actions{.add =
                                 [client] {
                                     if (client) {
                                         client->createBattleLogic();
                                     }
                                 },
                             .duplicate =
                                 [client](const BattleLogicModel &set) {
                                     if (client) {
                                         client->duplicateBattleLogic(set.logicId);
                                     }
                                 },
                             .select =
                                 [client](const QString &id) {
                                     if (client) {
                                         client->selectBattleLogic(id);
                                     }
                                 },
                             .open =
                                 [screen](const BattleLogicModel &set) {
                                     // Tested again at the tap, because the check at opening says
                                     // nothing about the screen's state by then.
                                     if (screen && screen->isShown()) {
                                         showBattleLogicDetail(*screen, set.logicId);
                                     }
                                 }};
    auto *dialog = new BattleLogicListDialog(std::move(actions), character->battleLogic.logicId);
    const CharacterAtOpening atOpening(context.client());
    // The two domains match what logicListInputs reads: sets and active id from the character, the
    // flag from the battle. The dialog is captured as a plain pointer, so the binding must not
    // outlive it.
    SessionBinding::bind(
        dialog, context, {GameDomain::character, GameDomain::battle}, [client, dialog, atOpening] {
            if (client) {
                dialog->setInputs(logicListInputs(*client, atOpening.current(*client)));
            }
        });
    context.showDialog(dialog);
}

}  // namespace home::battleLogic
