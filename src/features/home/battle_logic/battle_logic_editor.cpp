/*
 * Shows a battle logic set for editing: a scrolling list of rule cards on the left, the fallback
 * action, messages and buttons on the right. The draft m_draft holds the edited state, and the
 * widgets only display it. A rule or fallback control calls a handler, the handler changes the
 * draft, and refresh() presents the draft to the widgets again. Typing the name is the exception
 * and skips the refresh. save() hands the edited set to the inputs' save function, requestDelete()
 * asks first, and both leave through close(). showBattleLogicDetail() opens the dialog and ties it
 * to the game client.
 */
#include "features/home/battle_logic/battle_logic_editor.h"

#include "features/home/battle_logic/battle_logic_theme.h"
#include "features/home/battle_logic/logic_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/question_dialog.h"
#include "toolkit/navigator.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_field.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home::battleLogic {

namespace bl = theme::home::battleLogic;
namespace ed = theme::home::battleLogic::editor;
namespace rl = theme::home::battleLogic::rule;

namespace {

const QString kNameRequired = u"ロジックセット名を入力してください"_s;
const QString kNotSent =
    u"保存できませんでした。接続中でCPが1以上のときに、もう一度保存してください。"_s;

// The label is made without a parent; the layout it is added to gives it one.
toolkit::TextLabel *textLabel(const QString &text, qreal size, QRgb color)
{
    auto *label = new toolkit::TextLabel(text);
    label->setPixelSize(size);
    label->setColor(theme::rgba(color));
    return label;
}

// A rounded card in the theme's card colour.
class CardSurface : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::rgba(theme::kAppColors.outlineVariant), 1));
        painter.setBrush(theme::rgba(theme::kAppColors.card));
        // The half-pixel inset puts the centre of the 1 pixel outline in the middle of the edge
        // pixels. On the plain rect() half of the line would fall outside the widget and be
        // clipped.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                theme::home::cards::kCardRadius, theme::home::cards::kCardRadius);
    }
};

// The header row of a rule card: a press on it (outside its buttons) expands or collapses
// the card.
class RuleHeader : public QWidget
{
public:
    explicit RuleHeader(std::function<void()> onTap) : m_onTap(std::move(onTap)) {}

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and only inside the row, so dragging off the header before
        // letting go cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
    }

private:
    std::function<void()> m_onTap;
};

}  // namespace

// One rule: the header (priority, enabled switch, delete, up, down, expand) over the body,
// which exists only while the card is expanded.
class RuleCard : public CardSurface
{
public:
    // What the card asks of the editor. The card changes no rule itself: it calls one of these,
    // and the editor answers with a new present().
    struct Handlers
    {
        std::function<void(bool)> setEnabled;
        std::function<void()> remove;
        std::function<void(int)> move;
        std::function<void(bool)> setExpanded;
        RuleChanged change;
    };

    RuleCard(const RuleSources *sources, Handlers handlers)
        : m_sources(sources), m_handlers(std::move(handlers))
    {
        m_column = new QVBoxLayout(this);
        m_column->setContentsMargins(rl::kPadding);
        m_column->setSpacing(rl::kControlGap);

        // Asks for the opposite of the last presented state. m_expanded is not flipped here; it
        // changes when present() comes back with the new value.
        auto *header = new RuleHeader([this] { m_handlers.setExpanded(!m_expanded); });
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        m_expander = new ArrowButton(ArrowButton::Direction::right, u"詳細を開く"_s);
        connect(m_expander, &QAbstractButton::clicked, this,
                [this] { m_handlers.setExpanded(!m_expanded); });
        m_priority = textLabel(QString(), rl::kPrioritySize, theme::kAppColors.onSurface);
        m_enabledText = textLabel(QString(), rl::kEnabledSize, theme::kAppColors.onSurfaceVariant);
        m_switch = new ToggleSwitch(u"有効"_s);
        // Bound to clicked, which only a user's click emits. The setChecked() in present()
        // therefore does not come back as a change to the rule.
        connect(m_switch, &QAbstractButton::clicked, this,
                [this](bool checked) { m_handlers.setEnabled(checked); });
        auto *remove = new DialogImageButton(bl::kDeleteAsset.toString(), u"削除"_s,
                                             [this] { m_handlers.remove(); });
        m_up = new ArrowButton(ArrowButton::Direction::up, u"上へ"_s);
        m_down = new ArrowButton(ArrowButton::Direction::down, u"下へ"_s);
        // The step is added to the place in the list, where the first rule has the highest
        // priority: -1 moves the rule up, 1 moves it down.
        connect(m_up, &QAbstractButton::clicked, this, [this] { m_handlers.move(-1); });
        connect(m_down, &QAbstractButton::clicked, this, [this] { m_handlers.move(1); });
        row->addWidget(m_expander);
        row->addWidget(m_priority, 0, Qt::AlignVCenter);
        row->addStretch(1);
        row->addWidget(m_enabledText, 0, Qt::AlignVCenter);
        row->addWidget(m_switch);
        row->addWidget(remove);
        row->addWidget(m_up);
        row->addWidget(m_down);
        m_remove = remove;
        m_column->addWidget(header);
    }

    // Brings the card in line with a rule and its place in the list. It runs on every refresh of
    // the editor, so each property that depends on index, count, rule or expansion has to be set
    // here again, not just in the constructor.
    void present(int index, int count, const BattleLogicRuleModel &rule, bool expanded)
    {
        // Object names count from 0 and the visible priority from 1: index 0 gives
        // "battle-logic-rule-0-up" and the text "優先度 1".
        const QString prefix = u"battle-logic-rule-"_s + QString::number(index);
        setObjectName(u"battle-logic-rule-tile-"_s + QString::number(index));
        setAccessibleName(u"優先度 "_s + QString::number(index + 1));
        m_priority->setText(u"優先度 "_s + QString::number(index + 1));
        m_enabledText->setText(rule.enabled ? u"有効"_s : u"無効"_s);
        m_switch->setChecked(rule.enabled);
        m_switch->setObjectName(prefix + u"-enabled"_s);
        m_remove->setObjectName(prefix + u"-delete"_s);
        m_up->setObjectName(prefix + u"-up"_s);
        m_down->setObjectName(prefix + u"-down"_s);
        m_expander->setObjectName(prefix + u"-expand"_s);
        // The first rule cannot go up and the last cannot go down; with count 1 both arrows are
        // off.
        m_up->setEnabled(index > 0);
        m_down->setEnabled(index < count - 1);
        m_expanded = expanded;
        m_expander->setDirection(expanded ? ArrowButton::Direction::down
                                          : ArrowButton::Direction::right);
        m_expander->setAccessibleName(expanded ? u"詳細を閉じる"_s : u"詳細を開く"_s);
        // Reads back the name just set, so it must stay after setAccessibleName().
        m_expander->setToolTip(m_expander->accessibleName());
        // The body is built on first expansion and reused by later refreshes, so its controls are
        // not replaced while the user works in them.
        if (expanded && m_body == nullptr) {
            m_body = new RuleColumns(m_sources, m_handlers.change);
            m_column->addWidget(m_body);
        } else if (!expanded && m_body != nullptr) {
            // Hidden at once because deleteLater() waits for the event loop. Clearing the pointer
            // makes the next expansion build a new body instead of using the one about to go.
            m_body->hide();
            m_body->deleteLater();
            m_body = nullptr;
        }
        if (m_body != nullptr) {
            m_body->present(index, rule);
        }
    }

private:
    // Borrowed from the editor, where it points into m_inputs; the card does not own it.
    const RuleSources *m_sources;
    Handlers m_handlers;
    QVBoxLayout *m_column;
    ArrowButton *m_expander;
    toolkit::TextLabel *m_priority;
    toolkit::TextLabel *m_enabledText;
    ToggleSwitch *m_switch;
    QWidget *m_remove;
    ArrowButton *m_up;
    ArrowButton *m_down;
    // After present() this is set exactly when m_expanded is true.
    RuleColumns *m_body = nullptr;
    bool m_expanded = false;
};

// ---- The editor ---------------------------------------------------------------------------------

BattleLogicEditor::BattleLogicEditor(DialogContext &context, LogicEditorInputs inputs,
                                     QWidget *parent)
    : BattleLogicEditor(context, std::move(inputs), new QWidget, parent)
{
}

// Takes the body as a parameter because the base class and the cancel button both need it before
// the editor's own members exist. The cancel button removes the dialog route found from the body,
// and the draft goes with the editor, so unsaved edits are dropped. The draft reads m_inputs and
// not the moved-from parameter, which requires m_inputs to be declared before m_draft.
BattleLogicEditor::BattleLogicEditor(DialogContext &context, LogicEditorInputs inputs,
                                     QWidget *body, QWidget *parent)
    : FramedDialog(new DialogHeading(u"戦闘ロジックセット"_s, bl::kLogicAsset.toString()), body,
                   {new DialogImageButton(theme::home::kDialogCancelAsset.toString(), u"戻る"_s,
                                          [body] { removeGameDialogRoute(body); })},
                   {.maxWidth = ed::kMaxWidth, .key = u"battle-logic-editor"_s}, parent),
      m_context(&context),
      m_inputs(std::move(inputs)),
      m_draft(m_inputs.logic)
{
    setAccessibleName(u"戦闘ロジックセット"_s);
    // Building comes first: refresh() writes to the widgets and the row list that build() creates.
    build(body);
    refresh();
}

// Defined in this file because RuleCard is a complete type only here, and destroying m_rules may
// need that.
BattleLogicEditor::~BattleLogicEditor() = default;

void BattleLogicEditor::build(QWidget *body)
{
    body->setFixedSize(ed::kContentWidth, ed::kContentHeight);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(ed::kColumnGap);
    // The stretch factors share the width 2 to 1: of 900 pixels left beside the gap, the rules get
    // 600 and the fallback 300, unless a minimum size prevents it.
    row->addWidget(buildRulesColumn(), 2);
    row->addWidget(buildFallbackColumn(), 1);
}

QWidget *BattleLogicEditor::buildRulesColumn()
{
    auto *column = new QWidget;
    column->setObjectName(u"battle-logic-rules-column"_s);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_name = new toolkit::TextField;
    m_name->setObjectName(u"battle-logic-name"_s);
    m_name->setLabel(u"ロジックセット名"_s);
    // Filled before the signal is connected, so the initial text is not written back to the draft
    // as an edit.
    m_name->setText(m_draft.name());
    m_name->lineEdit()->setAccessibleName(u"ロジックセット名"_s);
    // The name is kept as typed; nothing else is shown again for it.
    connect(m_name, &toolkit::TextField::textChanged, this,
            [this](const QString &text) { m_draft.setName(text); });
    layout->addWidget(m_name);
    layout->addSpacing(ed::kNameGap);

    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(u"battle-logic-rule-list"_s);
    m_ruleList = new QWidget;
    auto *cards = new QVBoxLayout(m_ruleList);
    // The right margin keeps the cards clear of the scroll bar: its thickness plus its distance
    // from the edge.
    cards->setContentsMargins(0, 0, theme::scroll::kThickness + theme::scroll::kEdgeInset, 0);
    cards->setSpacing(theme::home::cards::kSpacing);
    // Takes up the height that the cards leave over, so that a short list is not stretched to fill
    // the view.
    cards->addStretch(1);
    m_rules = std::make_unique<toolkit::KeyedRows<RuleCard>>(cards);
    scroll->setContent(m_ruleList);
    layout->addWidget(scroll, 1);

    m_addRule =
        new RichImageButton(bl::kLogicAsset.toString(), u"ロジックを追加"_s, [this] { addRule(); },
                            u"battle-logic-add-rule"_s, {.height = ed::kAddHeight});
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, theme::home::cards::kSpacing, 0, 0);
    addRow->addWidget(m_addRule);
    addRow->addStretch(1);
    layout->addLayout(addRow);
    return column;
}

QWidget *BattleLogicEditor::buildFallbackColumn()
{
    auto *column = new QWidget;
    column->setObjectName(u"battle-logic-fallback-column"_s);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *card = new CardSurface;
    card->setObjectName(u"battle-logic-fallback-card"_s);
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(ed::kCardPadding, ed::kCardPadding, ed::kCardPadding,
                                   ed::kCardPadding);
    cardLayout->setSpacing(rl::kControlGap);
    cardLayout->addWidget(
        textLabel(u"フォールバック"_s, ed::kCardTitleSize, theme::kAppColors.onSurface));
    // A changed fallback goes into the draft first; the refresh then presents the draft's value
    // back to these same controls.
    m_fallback = new FallbackControls(&m_inputs.sources, [this](const BattleLogicActionModel &a) {
        m_draft.setFallbackAction(a);
        refresh();
    });
    cardLayout->addWidget(m_fallback);
    layout->addWidget(card);

    // Both error labels start empty and stay hidden until save() sets a message and refresh()
    // shows it.
    m_nameErrorLabel = textLabel(QString(), ed::kErrorSize, theme::kAppColors.error);
    m_nameErrorLabel->setObjectName(u"battle-logic-name-error"_s);
    m_sendErrorLabel = textLabel(QString(), ed::kErrorSize, theme::kAppColors.error);
    m_sendErrorLabel->setObjectName(u"battle-logic-send-error"_s);
    layout->addSpacing(ed::kFallbackGap);
    layout->addWidget(m_nameErrorLabel);
    layout->addWidget(m_sendErrorLabel);

    auto *description = textLabel(
        u"ロジックを上から順に評価し、最初に一致した行動を実行します。"
        u"保存内容は次の戦闘開始時から使用されます。"_s,
        ed::kDescriptionSize, theme::kAppColors.onSurfaceVariant);
    description->setObjectName(u"battle-logic-description"_s);
    layout->addWidget(description);
    layout->addSpacing(ed::kDescriptionGap);

    const RichImageButtonOptions small{.height = ed::kButtonHeight,
                                       .iconSize = ed::kButtonIconSize};
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    // Stays an empty function when the set may not be deleted; the button is added to the row
    // either way.
    RichImageButton::Action onDelete;
    if (m_inputs.canDelete) {
        onDelete = [this] { requestDelete(); };
    }
    buttons->addWidget(new RichImageButton(bl::kDeleteAsset.toString(), u"セットを削除"_s, onDelete,
                                           u"battle-logic-delete"_s, small));
    buttons->addStretch(1);
    buttons->addWidget(new RichImageButton(
        bl::kLogicAsset.toString(), u"保存"_s, [this] { save(); }, u"battle-logic-save"_s, small));
    layout->addLayout(buttons);
    layout->addStretch(1);
    return column;
}

// Shows the whole draft again. Every handler that changes rules or the fallback ends here, so a
// new piece of draft state needs its display updated in this method. The rows are matched by rule
// key, not by position.
void BattleLogicEditor::refresh()
{
    const QList<BattleLogicRuleModel> &rules = m_draft.rules();
    const QList<quint64> &keys = m_draft.ruleKeys();
    const int count = int(rules.size());
    // The row items are just the positions 0 to count - 1; the callbacks below look up key and
    // rule from them. With keys 7 and 9 the rows are "7" and "9", and after a swap "9" and "7".
    QList<int> positions;
    for (int i = 0; i < count; ++i) {
        positions << i;
    }
    m_rules->sync(
        positions, [&keys](int i) { return QString::number(keys.at(i)); },
        [this, &keys](int i) {
            // Copied by value because the handlers outlive this call, while i and the reference to
            // the key list are good only during it.
            const quint64 key = keys.at(i);
            // Finds the rule's place at the moment of the press. A card made for key 7 at position
            // 0 may show that rule at position 1 later, and a stored index would then change the
            // wrong rule.
            const auto at = [this, key] { return m_draft.indexOf(key); };
            return new RuleCard(
                &m_inputs.sources,
                {.setEnabled =
                     [this, at](bool on) {
                         const int index = at();
                         // Checked here because the rule is read from the list before
                         // replaceRule() is called; a negative index would read outside it.
                         if (index >= 0) {
                             replaceRule(index,
                                         m_draft.rules().at(index).copyWith({.enabled = on}));
                         }
                     },
                 .remove = [this, at] { removeRule(at()); },
                 .move = [this, at](int step) { moveRule(at(), step); },
                 .setExpanded = [this, at](bool on) { setRuleExpanded(at(), on); },
                 .change = [this,
                            at](const BattleLogicRuleModel &rule) { replaceRule(at(), rule); }});
        },
        [this, &rules, &keys, count](RuleCard &card, int i) {
            // Every card gets the current count, since adding or removing a rule also changes
            // which card is last and may not move down.
            card.present(i, count, rules.at(i), m_draft.isExpanded(keys.at(i)));
        });
    // The button disappears while the draft accepts no further rule, and comes back once one is
    // removed and there is room again.
    m_addRule->setVisible(m_draft.canAddRule());
    m_fallback->present(m_draft.fallbackAction());
    m_nameErrorLabel->setText(m_nameError);
    m_nameErrorLabel->setVisible(!m_nameError.isEmpty());
    m_sendErrorLabel->setText(m_sendError);
    m_sendErrorLabel->setVisible(!m_sendError.isEmpty());
}

void BattleLogicEditor::addRule()
{
    // Asked again here, so the limit holds even if the call comes from somewhere other than the
    // visible button.
    if (!m_draft.canAddRule()) {
        return;
    }
    m_draft.addRule();
    refresh();
}

void BattleLogicEditor::removeRule(int index)
{
    m_draft.removeRule(index);
    refresh();
}

void BattleLogicEditor::moveRule(int index, int step)
{
    m_draft.moveRule(index, step);
    refresh();
}

// Receives both the switch in the header and edits in an expanded body. For a body edit the path
// is: control, change handler, draft, refresh, then present() on the same body with the new rule.
void BattleLogicEditor::replaceRule(int index, const BattleLogicRuleModel &rule)
{
    m_draft.replaceRule(index, rule);
    refresh();
}

void BattleLogicEditor::setRuleExpanded(int index, bool expanded)
{
    // The key list is indexed below, so a rule that is no longer in the draft (a negative index)
    // has to stop here.
    if (index < 0 || index >= m_draft.ruleKeys().size()) {
        return;
    }
    // Expansion is stored under the rule's key, so an open card stays open when its rule moves up
    // or down.
    m_draft.setExpanded(m_draft.ruleKeys().at(index), expanded);
    refresh();
}

void BattleLogicEditor::save()
{
    // A name of spaces only counts as missing too. Nothing is sent in that case.
    if (m_draft.trimmedName().isEmpty()) {
        m_nameError = kNameRequired;
        refresh();
        return;
    }
    // One copy serves both for sending and as the dialog's result, so the caller gets exactly what
    // was sent.
    const BattleLogicModel edited = m_draft.edited();
    // The editor closes only when the set really went out; otherwise the edits stay.
    if (!m_inputs.save || !m_inputs.save(edited)) {
        // Also reached when no save function was given. The dialog stays open with the draft
        // untouched, and the user can press save again.
        m_sendError = kNotSent;
        refresh();
        return;
    }
    close(edited);
}

void BattleLogicEditor::requestDelete()
{
    // Repeats the check made when the button was built, and needs the context to open the
    // question.
    if (!m_inputs.canDelete || !m_context) {
        return;
    }
    // The answer arrives later, when the editor may already be destroyed; a plain this would then
    // dangle.
    const QPointer<BattleLogicEditor> editor(this);
    askQuestion(*m_context,
                {.title = u"ロジックセットを削除しますか？"_s,
                 .iconAssetPath = bl::kDeleteAsset.toString(),
                 .message = u"このロジックセットの設定は元に戻せません。"_s,
                 .confirmLabel = u"セットを削除"_s,
                 .confirmIconAssetPath = bl::kDeleteAsset.toString(),
                 .maxWidth = ed::kQuestionMaxWidth,
                 .actionGap = ed::kQuestionActionGap,
                 .scroll = true,
                 .key = u"battle-logic-delete-confirm"_s,
                 .confirmKey = u"battle-logic-delete-confirm-yes"_s,
                 .cancelKey = u"battle-logic-delete-confirm-cancel"_s},
                m_context->whileShown([editor](std::optional<bool> yes) {
                    // Closing the question without an answer gives no value, which counts as a no.
                    if (!yes.value_or(false) || !editor) {
                        return;
                    }
                    // The editor may still exist while its route has already ended. A late yes
                    // then neither deletes the set nor closes anything.
                    const toolkit::Route *route = toolkit::Route::of(editor);
                    if (route == nullptr || !route->isActive()) {
                        return;
                    }
                    if (editor->m_inputs.remove) {
                        // Uses the id of the set as it was opened, independent of the edits in the
                        // draft.
                        editor->m_inputs.remove(editor->m_draft.original().logicId);
                    }
                    // Closes without a result: a deletion is not reported as a saved set.
                    editor->close(std::nullopt);
                }));
}

// Ends the dialog, with the saved set as its result when there is one and the route is on top;
// otherwise the route is just removed.
void BattleLogicEditor::close(const std::optional<BattleLogicModel> &saved)
{
    toolkit::Route *route = toolkit::Route::of(this);
    // pop() names no route, so it may be used only while this one is current. With another route
    // above it, the pop would hit that one instead.
    if (saved && route != nullptr && route->isCurrent()) {
        route->navigator()->pop(QVariant::fromValue(*saved));
        return;
    }
    removeGameDialogRoute(this);
}

void showBattleLogicDetail(DialogContext &context, const QString &logicId,
                           std::function<void(const std::optional<BattleLogicModel> &)> done)
{
    const std::optional<CharacterModel> &character = context.client().character();
    // Without a character there is nothing to edit. The callback, if there is one, still hears at
    // once that nothing was saved, so a caller waiting for it is not left hanging.
    if (!character || !context.isShown()) {
        if (done) {
            done(std::nullopt);
        }
        return;
    }
    GameClient *client = &context.client();
    // The save and remove functions run long after this call, and the client may be gone by then;
    // the guard turns null in that case.
    const QPointer<GameClient> guard(client);
    // The inputs are gathered once, on opening. canDelete in particular is not worked out again
    // while the dialog is open: one set gives false, two give true, so the last set cannot be
    // deleted.
    LogicEditorInputs inputs{.logic = battleLogicOrActive(*character, logicId),
                             .sources = {.abilities = character->learnedAbilities,
                                         .inventory = context.client().inventory()},
                             .canDelete = battleLogicsFor(*character).size() > 1,
                             .save =
                                 [guard](const BattleLogicModel &logic) {
                                     // A vanished client gives false, which save() treats like a
                                     // failed send: the message appears and the edits stay.
                                     return guard && guard->updateBattleLogic(logic);
                                 },
                             .remove =
                                 [guard](const QString &id) {
                                     if (guard) {
                                         guard->deleteBattleLogic(id);
                                     }
                                 }};
    // The editor takes over the inputs, and done is passed on to receive the dialog's result: the
    // set from close(), or no value.
    context.showDialog<BattleLogicModel>(new BattleLogicEditor(context, std::move(inputs)),
                                         std::move(done));
}

}  // namespace home::battleLogic
