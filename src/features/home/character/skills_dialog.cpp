/*
 * Lists the abilities a character can use outside battle, lets the player choose a target and
 * plays the feedback for a used spell. The session binding calls refresh(), which builds card
 * inputs from the client's current state and hands them to the content widget, where they are
 * matched to cards by ability id. A card's button opens the target dialog, and a choice there
 * closes it and sends the request to the client. The outcome travels separately: the feedback step
 * compares the client's counter with the one kept in the context's memory. Handlers that run later
 * hold a QPointer to the context and check that it is still shown.
 */
#include "features/home/character/skills_dialog.h"

#include "features/home/character/character_theme.h"
#include "features/home/kit/battle_display.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/image_buttons.h"
#include "services/audio/battle_sound_effects.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace home {

namespace character {

namespace {

namespace sk = theme::home::character::skills;
namespace ch = theme::home::character;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

toolkit::TextLabel *textAt(const QString &text, qreal size)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(theme::textStyleAt(theme::TextRole::bodySmall, size, onSurface()));
    return label;
}

// Declares that the widget's height depends on its width, as it does when text wraps onto more
// lines in a narrow column. The policy is built first and then set whole, because sizePolicy()
// returns a copy and changing that copy would not reach the widget.
void setHeightForWidthPolicy(QWidget *widget)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    widget->setSizePolicy(policy);
}

// A content area of a fixed size that gives way to a smaller canvas (its list scrolls).
class FixedArea final : public QWidget
{
public:
    FixedArea(int width, int height) : m_size(width, height) {}

    QSize sizeHint() const override { return m_size; }
    // Only the height may shrink to zero; the width stays at its full value as the minimum.
    QSize minimumSizeHint() const override { return {m_size.width(), 0}; }
    // Its height is its own, whatever the list inside would take for a width.
    bool hasHeightForWidth() const override { return false; }

private:
    QSize m_size;
};

}  // namespace

// One ability: the tile (icon, name, subtitle) and, under it at the right, "使う" with the
// reason it is disabled.
class SkillCard final : public QWidget
{
public:
    // Creates the widgets with empty texts and no button handler. show() fills them in, so the
    // same card can take new inputs without being rebuilt.
    explicit SkillCard(const QPointer<DialogContext> &screen) : m_screen(screen)
    {
        setHeightForWidthPolicy(this);
        m_title = ListTile::titleText(QString());
        m_title->setPixelSize(sk::kCardTitleSize);
        m_subtitle = ListTile::subtitleText(QString());
        m_subtitle->setPixelSize(sk::kCardSubtitleSize);
        ListTileParts parts;
        parts.leading = buildDialogCardIcon(ch::kSkillsAsset.toString());
        parts.title = m_title;
        parts.subtitle = m_subtitle;
        auto *tile = new ListTile(parts);

        m_use = new RichImageButton(ch::kSkillsAsset.toString(), u"使う"_s, {}, QString(),
                                    {.height = sk::kUseButtonHeight,
                                     .iconSize = sk::kUseButtonIconSize,
                                     .hoverEnlarge = true});
        m_reason = textAt(QString(), sk::kReasonSize);
        m_reason->setAlignment(Qt::AlignRight | Qt::AlignTop);
        m_reason->setColor(theme::rgba(theme::kAppColors.onSurfaceVariant));

        auto *useArea = new QVBoxLayout;
        useArea->setContentsMargins(sk::kUseAreaPadding);
        useArea->setSpacing(0);
        useArea->addWidget(m_use, 0, Qt::AlignRight);
        useArea->addWidget(m_reason);

        auto *column = new QVBoxLayout(this);
        // paintEvent() insets the background by this same margin, so the tile and the button stay
        // inside the painted shape. Change both together.
        column->setContentsMargins(theme::home::cards::kCardMargin, theme::home::cards::kCardMargin,
                                   theme::home::cards::kCardMargin,
                                   theme::home::cards::kCardMargin);
        column->setSpacing(0);
        column->addWidget(tile);
        column->addLayout(useArea);
    }

    // Applies new inputs, or returns early when they equal the last ones, which spares the texts
    // and the layout on refreshes that change nothing here. Equality looks at the ability's id and
    // name, the subtitle and the use state, so anything new that the card displays must also enter
    // that comparison, or its changes will not appear.
    void show(const SkillCardInputs &inputs)
    {
        if (m_inputs && *m_inputs == inputs) {
            return;
        }
        m_inputs = inputs;
        setObjectName(u"skills-ability-"_s + inputs.ability.id);
        m_title->setText(inputs.ability.name);
        m_subtitle->setText(inputs.subtitle);
        m_use->setObjectName(u"skill-use-"_s + inputs.ability.id);
        m_use->setAccessibleName(u"使う "_s + inputs.ability.name);
        if (inputs.use.enabled) {
            // The handler captures copies instead of the card itself, so it does not rely on the
            // card's members when pressed. The QPointer reads as null once the context has been
            // destroyed.
            const QPointer<DialogContext> screen = m_screen;
            const AbilityModel ability = inputs.ability;
            m_use->setOnPressed([screen, ability] {
                if (screen && screen->isShown()) {
                    showNonCombatAbilityTargetDialog(*screen, ability);
                }
            });
        } else {
            // Replaces any handler left from an earlier enabled state; without this, a card whose
            // ability became unusable would still open the target dialog.
            m_use->setOnPressed({});
        }
        m_reason->setObjectName(u"skill-use-reason-"_s + inputs.ability.id);
        m_reason->setText(inputs.use.reason.value_or(QString()));
        // Hiding the label, rather than leaving it blank, takes it out of the layout, so a card
        // without a reason has no empty line under its button.
        m_reason->setVisible(inputs.use.reason.has_value());
        // New texts and the reason's visibility can change the height the card needs, so the
        // surrounding layout is told to measure it again.
        updateGeometry();
    }

    RichImageButton *useButton() const { return m_use; }
    toolkit::TextLabel *reason() const { return m_reason; }

protected:
    // Draws the background by hand, inset by the card margin on every side. The unpainted border
    // is what separates neighbouring cards.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::rgba(theme::kAppColors.card));
        const int m = theme::home::cards::kCardMargin;
        painter.drawRoundedRect(QRectF(rect()).adjusted(m, m, -m, -m),
                                theme::home::cards::kCardRadius, theme::home::cards::kCardRadius);
    }

private:
    QPointer<DialogContext> m_screen;
    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_subtitle;
    RichImageButton *m_use;
    toolkit::TextLabel *m_reason;
    // The inputs last applied. It is unset until the first show(), so that first call cannot
    // return early and leave the card blank.
    std::optional<SkillCardInputs> m_inputs;
};

// The body of the skills dialog: an introduction, the CP line, and below them either the card list
// or the empty notice. The widgets are made once, and show() only changes their texts, visibility
// and cards.
class SkillsDialog::Content final : public QWidget
{
public:
    explicit Content(const QPointer<DialogContext> &screen) : m_screen(screen)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(textAt(u"非戦闘中に使用できる回復・解毒魔法を確認して使用できます。"_s,
                                 sk::kIntroSize));
        column->addSpacing(sk::kIntroGap);
        m_cp = textAt(QString(), sk::kCpSize);
        m_cp->setObjectName(u"skills-current-cp"_s);
        column->addWidget(m_cp);
        column->addSpacing(sk::kCpGap);

        m_listArea = new QWidget;
        auto *list = new QVBoxLayout(m_listArea);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(0);
        auto *heading = new toolkit::TextLabel(u"回復魔法"_s);
        heading->setStyle(
            theme::textStyleAt(theme::TextRole::titleSmall, sk::kHeadingSize, onSurface()));
        list->addWidget(heading);
        list->addSpacing(sk::kHeadingGap);
        m_cards = new TwoColumnList({}, true);
        auto *scroll = new toolkit::ScrollView(Qt::Vertical);
        scroll->setObjectName(u"skills-list-scroll"_s);
        scroll->setContent(m_cards);
        list->addWidget(scroll, 1);
        // The list area and the empty notice both have a stretch of 1, and show() leaves just one
        // of them visible, so the visible one gets all the height under the CP line.
        column->addWidget(m_listArea, 1);

        m_empty = textAt(u"現在、非戦闘中に使用できるスキルはありません。"_s, sk::kIntroSize);
        m_empty->setObjectName(u"skills-empty"_s);
        m_empty->setAlignment(Qt::AlignCenter);
        column->addWidget(m_empty, 1);
    }

    QSize sizeHint() const override { return {sk::kContentWidth, sk::kContentHeight}; }
    // The height may drop to zero because the list scrolls; the heading of the list and the CP
    // line stay outside the scroll view.
    QSize minimumSizeHint() const override { return {sk::kContentWidth, 0}; }

    void show(const CharacterModel &character, const QList<SkillCardInputs> &cards)
    {
        m_cp->setText(u"現在のCP："_s + QString::number(character.cp) + u'/'
                      + QString::number(character.maxCp));
        m_listArea->setVisible(!cards.isEmpty());
        m_empty->setVisible(cards.isEmpty());
        const QPointer<DialogContext> screen = m_screen;
        // Cards are keyed by ability id. The second callback makes a bare card and the third fills
        // it through SkillCard::show(), so the texts are set in one place. The cast is valid
        // because the second callback is the list's only source of cards.
        m_cards->sync(
            cards, [](const SkillCardInputs &card) { return card.ability.id; },
            [screen](const SkillCardInputs &) { return new SkillCard(screen); },
            [](QWidget &card, const SkillCardInputs &inputs) {
                static_cast<SkillCard &>(card).show(inputs);
            });
    }

    QWidget *card(const QString &abilityId) const { return m_cards->card(abilityId); }

private:
    QPointer<DialogContext> m_screen;
    toolkit::TextLabel *m_cp;
    QWidget *m_listArea;
    TwoColumnList *m_cards;
    toolkit::TextLabel *m_empty;
};

// Keeps the order of the learned abilities and drops those that fail isNonCombatAbility() or that
// the client reports as unavailable. Any other status still yields a card, whose use state may be
// disabled with a reason. Of five learned abilities, two failing the first test and one
// unavailable, two cards remain.
QList<SkillCardInputs> skillCards(const GameClient &client, const CharacterModel &character,
                                  bool otherMembersPresent)
{
    QList<SkillCardInputs> cards;
    for (const AbilityModel &ability : character.learnedAbilities) {
        if (!isNonCombatAbility(ability)) {
            continue;
        }
        const NonCombatAbilityUseStatus status = client.nonCombatAbilityUseStatus(ability);
        if (status == NonCombatAbilityUseStatus::unavailable) {
            continue;
        }
        cards.append({ability, abilityCardSubtitle(ability, client.abilityCPCost(ability)),
                      skillUseState(status, otherMembersPresent)});
    }
    return cards;
}

SkillsDialog::SkillsDialog(DialogContext &context, QWidget *parent)
    : FramedDialog(new DialogHeading(u"スキル"_s, ch::kSkillsAsset.toString()),
                   new FixedArea(sk::kContentWidth, sk::kContentHeight), {},
                   {.maxWidth = sk::kMaxWidth,
                    .actionGap = 10,
                    .closable = true,
                    .scroll = false,
                    .key = u"skills-dialog"_s},
                   parent),
      m_context(&context),
      m_character(context.client()),
      m_openingPlayerId(ownPlayerId(context.client().character()))
{
    setObjectName(u"skills-dialog"_s);
    // The content must exist before the binding below, because refresh() uses it without a null
    // check. It brings its own scroll view, which is why the frame's scrolling is turned off
    // above.
    m_content = new Content(m_context);
    auto *area = new QVBoxLayout(content());
    area->setContentsMargins(0, 0, 0, 0);
    area->addWidget(m_content);
    SessionBinding::bind(
        this, context,
        {GameDomain::character, GameDomain::members, GameDomain::world, GameDomain::battle},
        [this] { refresh(); });
}

QWidget *SkillsDialog::card(const QString &abilityId) const
{
    return m_content->card(abilityId);
}

// Rebuilds the card inputs from the client's current state. If the context is gone or there is no
// character to show, it returns and leaves the last cards as they were.
void SkillsDialog::refresh()
{
    if (!m_context) {
        return;
    }
    const GameClient &client = m_context->client();
    const std::optional<CharacterModel> &character = m_character.current(client);
    if (!character) {
        return;
    }
    // Becomes true once any member at the location has an id other than the one the player had
    // when the dialog opened. With an opening id of 7, members 7 and 9 give true, while 7 alone or
    // an empty list gives false.
    bool others = false;
    for (const MemberModel &member : client.locationMembers()) {
        others = others || member.playerId != m_openingPlayerId;
    }
    m_content->show(*character, skillCards(client, *character, others));
}

}  // namespace character

// ---------------------------------------------------------------------------------------------
// Openers and the feedback
// ---------------------------------------------------------------------------------------------

void showSkillsDialog(DialogContext &context)
{
    if (!context.client().character()) {
        return;
    }
    context.showDialog(new character::SkillsDialog(context));
}

void showNonCombatAbilityTargetDialog(DialogContext &context, const AbilityModel &ability)
{
    namespace sk = theme::home::character::skills;
    namespace ch = theme::home::character;
    const GameClient &client = context.client();
    const QString ownId = character::ownPlayerId(client.character());
    const QList<MemberModel> entries =
        character::nonCombatTargetEntries(client.character(), client.locationMembers());

    // The tap handlers are created before the dialog they must close, so they share this holder,
    // which is filled in after the dialog is constructed and before it is shown. The inner
    // QPointer becomes null if the dialog is destroyed first.
    auto dialogRef = std::make_shared<QPointer<QWidget>>();
    const QPointer<DialogContext> screen(&context);
    auto *cards = new CardColumn;
    cards->setObjectName(u"ability-target-list"_s);
    // One card per member, keyed by player id. The update callback at the end is empty because
    // this list is synced only once, here, and the create callback already sets everything.
    cards->sync(
        entries, [](const MemberModel &member) { return member.playerId; },
        [&](const MemberModel &member) -> QWidget * {
            const bool own = member.playerId == ownId;
            const QString name = own ? member.displayName + u"（自分）"_s : member.displayName;
            toolkit::TextLabel *title = ListTile::titleText(name);
            title->setPixelSize(sk::kTargetTextSize);
            toolkit::TextLabel *subtitle =
                ListTile::subtitleText(u"現在CP："_s + QString::number(member.currentCp) + u'/'
                                       + QString::number(member.maxCp));
            subtitle->setPixelSize(sk::kTargetTextSize);
            ListTileParts parts;
            parts.leading = buildDialogCardIcon(ch::kSkillsAsset.toString());
            parts.title = title;
            parts.subtitle = subtitle;
            parts.key = u"ability-target-"_s + member.playerId;
            const QString playerId = member.playerId;
            // The enclosing callback captures by reference, but this handler copies what it needs,
            // since a tap comes after the function has returned and its locals are gone. The
            // dialog is removed first, and the request is sent only if the screen is still shown.
            parts.onTap = [dialogRef, screen, ability, playerId] {
                removeGameDialogRoute(*dialogRef);
                if (screen && screen->isShown()) {
                    screen->client().useNonCombatAbility(ability, playerId);
                }
            };
            auto *tile = new ListTile(parts);
            tile->setAccessibleName(name);
            return buildInteractiveListCard(tile, true,
                                            {.key = u"ability-target-card-"_s + member.playerId,
                                             .centerTrailingChevron = true});
        },
        [](QWidget &, const MemberModel &) {});

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *intro =
        new toolkit::TextLabel(u"同じロケーションにいるキャラクターを選択してください。"_s);
    intro->setStyle(theme::textStyleAt(theme::TextRole::bodySmall, sk::kTargetTextSize,
                                       theme::rgba(theme::kAppColors.onSurface)));
    column->addWidget(intro);
    column->addSpacing(sk::kTargetGap);
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setContent(cards);
    column->addWidget(scroll, 1);
    // This is an upper limit, not a fixed size: a short list can leave the dialog smaller, and a
    // long one scrolls within 460.
    body->setMaximumSize(sk::kTargetMaxWidth, sk::kTargetContentHeight);

    // Only this effect type gets the detoxification title; every other one falls back to the
    // recovery title.
    const bool cure = ability.effectType == u"cure_poison";
    auto *dialog = new FramedDialog(
        new DialogHeading(cure ? u"解毒対象"_s : u"回復対象"_s, ch::kSkillsAsset.toString()), body,
        {},
        {.maxWidth = sk::kTargetMaxWidth,
         .actionGap = 10,
         .closable = true,
         .key = u"ability-target-dialog-"_s + ability.id});
    dialog->setObjectName(u"ability-target-dialog-"_s + ability.id);
    *dialogRef = dialog;
    context.showDialog(dialog);
}

void syncNonCombatAbilityFeedback(DialogContext &context)
{
    const GameClient &client = context.client();
    // A reference into the context's memory, so the assignment below is what the next call
    // compares against.
    qint64 &presented = context.memory().lastNonCombatAbilityCounter;
    if (client.abilityUsedCounter() == presented) {
        return;
    }
    // Recorded before the checks below, so a use that has nothing to present is still consumed and
    // not looked at again. With 4 remembered and 7 reported, the value becomes 7 and there is one
    // round of feedback, for the last used ability; the next call with 7 returns at once.
    presented = client.abilityUsedCounter();
    const std::optional<AbilityModel> &ability = client.lastUsedAbility();
    if (!ability || !ability->isMagic()) {
        return;
    }
    // The controller may be absent; the flash after it does not depend on the sound.
    if (BattleSoundEffectsController *effects = context.soundEffects()) {
        effects->playAction(u"magic"_s, 0);
    }
    context.flashScreen(battleElementColor(ability->element));
}

}  // namespace home
