/*
 * Builds the contents of the status dialog's five tabs behind one small factory function each. A
 * tab creates its widgets once in its constructor; its refresh() then reads the shown character
 * from the dialog and the session data from the context's client, and updates those widgets in
 * place. Apart from the profile card, which is filled at construction, the tabs stay without data
 * until the first refresh(). User actions travel the other way through guarded pointers: to the
 * client for titles, stat points and the comment, and to the dialog for the appearance draft,
 * which the image tab reads but does not keep.
 */
#include "features/home/character/status_tabs.h"

#include "features/game/data/market_models.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/character/character_rules.h"
#include "features/home/character/character_theme.h"
#include "features/home/character/learned_detail_dialog.h"
#include "features/home/character/status_dialog.h"
#include "features/home/character/status_widgets.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/image_buttons.h"
#include "toolkit/keyed_rows.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace home::character {

namespace {

namespace st = theme::home::character::status;
namespace ch = theme::home::character;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

toolkit::TextStyle bodyText(qreal size)
{
    return theme::textStyleAt(theme::TextRole::bodySmall, size, onSurface());
}

// Returned without a parent; it is owned once the caller adds it to a layout.
toolkit::TextLabel *bodyLabel(const QString &text, qreal size = st::kBodySize)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(bodyText(size));
    return label;
}

// A tab's content in a vertical scroll view; the column of `content` is what scrolls.
toolkit::ScrollView *scrolling(QWidget *content, const QString &key = QString())
{
    // The key becomes the object name of the scroll view itself, not of the content inside it.
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(key);
    scroll->setContent(content);
    return scroll;
}

// Installs the layout on the owner, so call it once per widget. Margins are set to zero explicitly
// because Qt would otherwise apply those of the style.
QVBoxLayout *columnLayout(QWidget *owner, int spacing = 0)
{
    auto *column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// ---------------------------------------------------------------------------------------------
// The title selector
// ---------------------------------------------------------------------------------------------

// A field in the look of a drop-down: the label on top, the chosen title below and an arrow at
// the right; a press opens the list of choices over the dialog.
class TitleSelectorField final : public QAbstractButton
{
public:
    explicit TitleSelectorField(DialogContext &context)
        : m_context(&context),
          m_label(bodyLabel(u"称号（通り名）"_s, st::kTitleLabelSize)),
          m_value(new toolkit::TextLabel)
    {
        setObjectName(u"status-title-selector"_s);
        setFixedHeight(st::kTitleFieldHeight);
        setFocusPolicy(Qt::StrongFocus);
        m_label->setColor(theme::rgba(theme::kAppColors.onSurfaceVariant));
        m_value->setMaxLines(1);
        for (toolkit::TextLabel *label : {m_label, m_value}) {
            // The labels cover most of the field; letting mouse events pass through them makes a
            // press on the text count as a press on the button.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        auto *column = new QVBoxLayout(this);
        // The extra 32 px at the right keep the text clear of the arrow. The arrow is centred 8 px
        // inside the padding and reaches 7 px to each side, so it ends 15 px inside and leaves 17
        // px free.
        column->setContentsMargins(st::kTitleFieldPadding.left(), st::kTitleFieldPadding.top(),
                                   st::kTitleFieldPadding.right() + 32,
                                   st::kTitleFieldPadding.bottom());
        column->setSpacing(2);
        column->addWidget(m_label);
        column->addWidget(m_value, 1);
        connect(this, &QAbstractButton::clicked, this, [this] { openChoices(); });
    }

    // Finds the label for the shown value among the choices and falls back to the text for no
    // title when none matches. If several choices share the value, the last one wins.
    void setState(const TitleSelectorState &state)
    {
        m_state = state;
        QString shown = u"称号なし"_s;
        for (const TitleChoice &choice : state.choices) {
            if (choice.value == state.shownValue) {
                shown = choice.label;
            }
        }
        m_value->setText(shown);
        // An empty value stands for having no title and is set in plain body text, so that it does
        // not look like an earned title.
        if (state.shownValue.isEmpty()) {
            m_value->setStyle(bodyText(st::kTitleItemSize));
        } else {
            toolkit::TextStyle title = characterTitleTextStyle();
            title.pixelSize = st::kTitleItemSize;
            m_value->setStyle(title);
        }
        setEnabled(state.enabled);
        setAccessibleName(u"称号（通り名） "_s + shown);
        update();
    }

    const TitleSelectorState &state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Disabled is tested before focus, so a disabled field does not take the focus colour. The
        // same colour fills the arrow below.
        const QColor border = !isEnabled() ? theme::kAppColors.disabled()
                              : hasFocus() ? theme::rgba(theme::kAppColors.primary)
                                           : theme::rgba(theme::kAppColors.outline);
        painter.setPen(QPen(border, hasFocus() ? 2.0 : 1.0));
        painter.setBrush(Qt::NoBrush);
        // Drawn 1 px inside the edge, since a pen is centred on its line: the 2 px focus border
        // then just fits within the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), st::kTitleFieldRadius,
                                st::kTitleFieldRadius);
        // The arrow.
        const QPointF centre(width() - st::kTitleFieldPadding.right() - 8, height() / 2.0);
        QPainterPath arrow;
        arrow.moveTo(centre + QPointF(-7, -3));
        arrow.lineTo(centre + QPointF(7, -3));
        arrow.lineTo(centre + QPointF(0, 5));
        arrow.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(border);
        painter.drawPath(arrow);
        if (!isEnabled()) {
            painter.setOpacity(0.38);
        }
    }

private:
    // Builds one card per choice and shows them in a selection dialog. The choices are those of
    // the last setState(), so the list does not change while it is open.
    void openChoices()
    {
        if (!m_context || !m_state.enabled) {
            return;
        }
        DialogContext &context = *m_context;
        // The cards' callbacks have to close a dialog that is created only after the cards. They
        // share this holder, which is filled once the dialog exists; the QPointer inside turns
        // null if the dialog is destroyed first.
        auto chooser = std::make_shared<QPointer<QWidget>>();
        const QPointer<DialogContext> screen(&context);
        QList<QWidget *> cards;
        for (const TitleChoice &choice : m_state.choices) {
            toolkit::TextLabel *title = ListTile::titleText(choice.label);
            if (!choice.value.isEmpty()) {
                toolkit::TextStyle style = characterTitleTextStyle();
                style.pixelSize = st::kTitleItemSize;
                title->setStyle(style);
            } else {
                title->setPixelSize(st::kTitleItemSize);
            }
            const QString value = choice.value;
            ListTileParts parts;
            parts.title = title;
            parts.selected = choice.value == m_state.shownValue;
            // Removes the list first and then sends the choice. The screen is checked at the time
            // of the tap, because the context may have been destroyed or hidden since the list was
            // opened.
            parts.onTap = [chooser, screen, value] {
                removeGameDialogRoute(*chooser);
                if (screen && screen->isShown()) {
                    screen->client().selectTitle(value);
                }
            };
            auto *tile = new ListTile(parts);
            tile->setAccessibleName(choice.label);
            // The choice without a title has an empty value, so it gets a name of its own to keep
            // the key complete.
            const QString key = u"status-title-option-"_s + (value.isEmpty() ? u"none"_s : value);
            cards << buildInteractiveListCard(tile, true, {.key = key});
        }
        SelectionDialog *dialog = selectionDialog(
            u"称号（通り名）"_s, ch::kStatusDetailsAsset.toString(), cards, st::kTitleMenuWidth);
        dialog->setObjectName(u"status-title-choices"_s);
        *chooser = dialog;
        context.showDialog(dialog);
    }

    QPointer<DialogContext> m_context;
    toolkit::TextLabel *m_label;
    toolkit::TextLabel *m_value;
    TitleSelectorState m_state;
};

// ---------------------------------------------------------------------------------------------
// The ability tab
// ---------------------------------------------------------------------------------------------

// The 48 px "+" of a stat row.
class AllocateButton final : public QAbstractButton
{
public:
    AllocateButton(const QString &stat, const QString &label)
    {
        setObjectName(u"status-allocate-"_s + stat);
        setToolTip(u"能力値を1点増やす"_s);
        setAccessibleName(label + u"の能力値を1点増やす"_s);
        setFixedSize(st::kAllocateButtonSize, st::kAllocateButtonSize);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor primary = theme::rgba(theme::kAppColors.primary);
        const qreal inset = 6;
        const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(primary, hasFocus() ? 2.0 : 1.5));
        // The fill gets stronger from rest (0.1) to hover (0.2) to pressed (0.3). Pressed is
        // tested first, because the pointer is normally over the button then too.
        painter.setBrush(theme::withOpacity(theme::kAppColors.primary,
                                            isDown() ? 0.3 : (underMouse() ? 0.2 : 0.1)));
        painter.drawEllipse(box);
        painter.setPen(QPen(primary, 3, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = box.center();
        // Each arm is a quarter of the circle's width. A 48 px button less 6 px on both sides
        // gives a circle of 36 px, arms of 9 px and a plus sign 18 px across, before the round
        // caps.
        const qreal arm = box.width() * 0.25;
        painter.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
        painter.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
    }
};

// A snapshot of what the ability tab displays, compared as a whole to decide whether a refresh has
// work to do. A newly displayed value has to be added here as well, or a change in it alone would
// be skipped.
struct AbilityInputs
{
    TitleSelectorState title;
    qint64 gold = 0;
    qint64 silver = 0;
    QList<DetailLine> base;
    QList<DetailLine> combat;
    QList<DetailLine> artisan;
    // Holds only whether a point can be spent, not how many, so going from 3 points to 2 leaves
    // this field equal.
    bool canAllocate = false;

    friend bool operator==(const AbilityInputs &, const AbilityInputs &) = default;
};

class AbilityTab final : public StatusTab
{
public:
    explicit AbilityTab(StatusDialog &dialog)
    {
        setObjectName(u"status-ability-tab"_s);
        DialogContext &context = dialog.context();
        auto *content = new QWidget;
        QVBoxLayout *column = columnLayout(content);

        m_title = new TitleSelectorField(context);
        column->addWidget(m_title);
        column->addSpacing(st::kSectionGap);

        auto *currency = new QWidget;
        currency->setObjectName(u"status-currency-row"_s);
        auto *currencyRow = new QHBoxLayout(currency);
        currencyRow->setContentsMargins(0, 0, 0, 0);
        currencyRow->setSpacing(st::kCurrencyGap);
        m_gold = new DetailRow(u"ゴールド"_s, QString(), {.verticalPadding = 0});
        m_silver = new DetailRow(u"シルバー"_s, QString(), {.verticalPadding = 0});
        currencyRow->addWidget(m_gold, 1);
        currencyRow->addWidget(m_silver, 1);
        column->addWidget(currency);
        column->addSpacing(st::kSectionGap);
        column->addWidget(divider());
        column->addSpacing(st::kSectionGap);
        auto *heading = new toolkit::TextLabel(u"キャラクター能力"_s);
        heading->setStyle(
            theme::textStyleAt(theme::TextRole::titleSmall, st::kHeadingSize, onSurface()));
        column->addWidget(heading);
        column->addSpacing(st::kHeadingGap);

        auto *columns = new QHBoxLayout;
        columns->setSpacing(st::kColumnGap);
        // The number of rows is fixed here, and refresh() only changes their texts. A status list
        // that grows needs a larger count, since show() drops lines beyond the last row.
        m_baseRows = addColumn(columns, u"基礎能力"_s, u"status-ability-column-base"_s, 5,
                               {.fontSize = st::kBaseFontSize,
                                .labelWidth = st::kBaseLabelWidth,
                                .lineHeight = 1.35,
                                .verticalPadding = st::kBaseVerticalPadding});
        m_combatRows = addColumn(columns, u"戦闘能力"_s, u"status-ability-column-combat"_s, 8, {});
        m_artisanRows =
            addColumn(columns, u"職人能力"_s, u"status-ability-column-artisan"_s, 8, {});
        column->addLayout(columns);
        column->addStretch(1);

        auto *outer = columnLayout(this);
        outer->addWidget(scrolling(content, u"status-ability-scroll"_s));
    }

    // Collects the inputs, stops if they equal the last ones, and otherwise rewrites the texts
    // and, if needed, the buttons. Without a character the previous contents stay.
    void refresh(StatusDialog &dialog) override
    {
        const std::optional<CharacterModel> &character = dialog.shownCharacter();
        if (!character) {
            return;
        }
        AbilityInputs inputs{
            .title = titleSelectorState(dialog.context().client().questState()),
            .gold = character->gold,
            .silver = character->silver,
            .base = baseStatusLines(*character),
            .combat = combatStatusLines(*character),
            .artisan = artisanStatusLines(*character),
            .canAllocate = character->availableStatPoints >= 1,
        };
        // m_inputs is empty before the first refresh, and an empty optional equals no value, so
        // the first call goes through.
        if (m_inputs == inputs) {
            return;
        }
        m_title->setState(inputs.title);
        m_gold->setTexts(u"ゴールド"_s, formatPremiumGold(inputs.gold));
        m_silver->setTexts(u"シルバー"_s, formatSilver(inputs.silver));
        show(m_baseRows, inputs.base);
        show(m_combatRows, inputs.combat);
        show(m_artisanRows, inputs.artisan);
        // The buttons are replaced only when allocation becomes possible or impossible. While
        // points remain, a button therefore survives the refresh that follows its own click and
        // keeps its focus. The rows must already have their texts, because the buttons take their
        // accessible names from them.
        if (!m_inputs || m_inputs->canAllocate != inputs.canAllocate) {
            placeAllocateButtons(dialog.context(), inputs.canAllocate);
        }
        // Stored last, since the comparison just above still needs the previous inputs.
        m_inputs = inputs;
    }

private:
    // Adds a headed column with the given number of blank rows and returns the rows in display
    // order; the box, and through it the rows, belong to the surrounding layout's widget.
    static QList<DetailRow *> addColumn(QHBoxLayout *columns, const QString &heading,
                                        const QString &key, int rows,
                                        const DetailRowOptions &options)
    {
        auto *box = new QWidget;
        box->setObjectName(key);
        QVBoxLayout *column = columnLayout(box);
        column->addWidget(columnHeading(heading, st::kHeadingSize));
        QList<DetailRow *> list;
        for (int i = 0; i < rows; ++i) {
            auto *row = new DetailRow(QString(), QString(), options);
            column->addWidget(row);
            list << row;
        }
        column->addStretch(1);
        columns->addWidget(box, 1);
        return list;
    }

    // Pairs rows and lines by position and stops at the shorter list: 8 rows with 6 lines leave
    // the last two rows as they were.
    static void show(const QList<DetailRow *> &rows, const QList<DetailLine> &lines)
    {
        for (qsizetype i = 0; i < rows.size() && i < lines.size(); ++i) {
            rows.at(i)->setTexts(lines.at(i).label, lines.at(i).value);
        }
    }

    // Gives each allocatable stat's row a button, or takes the buttons away when no point is left.
    void placeAllocateButtons(DialogContext &context, bool canAllocate)
    {
        const QStringList &stats = allocatableStats();
        const QPointer<DialogContext> screen(&context);
        for (qsizetype i = 0; i < stats.size(); ++i) {
            // Row 0 of the base column is not a stat that can be raised, so stat i sits in row i +
            // 1: the first stat in row 1, the fourth in row 4. value() yields null past the end,
            // so a stat without a row is skipped. Changing the order of the base lines or of the
            // stats breaks this pairing.
            DetailRow *row = m_baseRows.value(i + 1);
            if (row == nullptr) {
                continue;
            }
            if (!canAllocate) {
                row->setTrailing(nullptr);
                continue;
            }
            const QString stat = stats.at(i);
            auto *button = new AllocateButton(stat, row->label());
            // The button is also the connection's context object, so the connection ends with it
            // when the button is replaced.
            QObject::connect(button, &QAbstractButton::clicked, button, [screen, stat] {
                if (screen && screen->isShown()) {
                    screen->client().allocateStatPoint(stat);
                }
            });
            row->setTrailing(button);
        }
    }

    TitleSelectorField *m_title;
    DetailRow *m_gold;
    DetailRow *m_silver;
    QList<DetailRow *> m_baseRows;
    QList<DetailRow *> m_combatRows;
    QList<DetailRow *> m_artisanRows;
    // The inputs last written to the widgets; empty until the first refresh with a character.
    std::optional<AbilityInputs> m_inputs;
};

// ---------------------------------------------------------------------------------------------
// The learned tab
// ---------------------------------------------------------------------------------------------

struct LearnedEntry
{
    // Identifies the entry between refreshes, so its row can be reused, and also serves as the
    // row's object name. It must be unique within a column.
    QString key;
    LearnedRow::Fields fields;
};

// One column: its rows by key, and the empty-state line when it has none.
class LearnedColumn final : public QWidget
{
public:
    // The empty-state line and the stretch are placed in the layout first; KeyedRows then manages
    // the entry rows in that same layout. Each column scrolls on its own.
    explicit LearnedColumn(const QString &key)
    {
        auto *rows = new QWidget;
        m_layout = columnLayout(rows);
        m_empty = emptyStateLine();
        m_layout->addWidget(m_empty);
        m_layout->addStretch(1);
        m_rows = std::make_unique<toolkit::KeyedRows<LearnedRow>>(m_layout);
        auto *outer = columnLayout(this);
        outer->addWidget(scrolling(rows, key));
    }

    // Matches entries to rows by key: a new key gets a new row, and a known one has its fields
    // replaced. The fields include the tap action, so a reused row opens the current data and not
    // that of an earlier refresh.
    void show(const QList<LearnedEntry> &entries)
    {
        m_rows->sync(
            entries, [](const LearnedEntry &entry) { return entry.key; },
            [](const LearnedEntry &entry) {
                auto *row = new LearnedRow(entry.fields);
                row->setObjectName(entry.key);
                return row;
            },
            [](LearnedRow &row, const LearnedEntry &entry) { row.setFields(entry.fields); });
        m_empty->setVisible(entries.isEmpty());
    }

    LearnedRow *row(const QString &key) const { return m_rows->row(key); }

private:
    QVBoxLayout *m_layout;
    QWidget *m_empty;
    std::unique_ptr<toolkit::KeyedRows<LearnedRow>> m_rows;
};

class LearnedTab final : public StatusTab
{
public:
    LearnedTab()
    {
        setObjectName(u"status-learned-tab"_s);
        QVBoxLayout *column = columnLayout(this);
        // The headings sit outside the scrolling columns and so stay in view. They use the same
        // gap and stretch as the columns, which keeps each one above its list.
        auto *headings = new QHBoxLayout;
        headings->setSpacing(st::kColumnGap);
        auto *list = new QWidget;
        list->setObjectName(u"status-learned-list"_s);
        auto *columns = new QHBoxLayout(list);
        columns->setContentsMargins(0, st::kSectionGap / 2, 0, 0);
        columns->setSpacing(st::kColumnGap);
        // The order here fixes the positions in m_columns, which refresh() addresses by number: 0
        // for skills, 1 for magic, 2 for recipes.
        const std::pair<QString, QString> kinds[] = {
            {u"skill"_s, u"スキル"_s}, {u"magic"_s, u"魔法"_s}, {u"recipe"_s, u"レシピ"_s}};
        for (const auto &[code, label] : kinds) {
            headings->addWidget(
                columnHeading(label, st::kHeadingSize, u"status-learned-column-"_s + code), 1);
            auto *body = new LearnedColumn(u"status-learned-scroll-"_s + code);
            columns->addWidget(body, 1);
            m_columns << body;
        }
        column->addLayout(headings);
        column->addWidget(list, 1);
    }

    // Rebuilds the three entry lists on each call without comparing them to the last ones; the
    // keyed rows keep the widgets from being recreated.
    void refresh(StatusDialog &dialog) override
    {
        const std::optional<CharacterModel> &character = dialog.shownCharacter();
        if (!character) {
            return;
        }
        const QPointer<DialogContext> screen(&dialog.context());
        // Wraps a function that shows a detail dialog into a tap action that first checks that the
        // screen still exists and is shown. The wrapped function is copied into the action,
        // together with the model it captured.
        const auto open = [screen](auto show) {
            return [screen, show] {
                if (screen && screen->isShown()) {
                    show(*screen);
                }
            };
        };

        QList<LearnedEntry> skills;
        QList<LearnedEntry> magic;
        // Abilities are divided between two columns by isMagic(), which also selects the icon. The
        // ability is captured by value, because the character it came from may be replaced before
        // the row is tapped.
        for (const AbilityModel &ability : character->learnedAbilities) {
            const QString icon =
                (ability.isMagic() ? ch::kStatusDetailsAsset : ch::kLogicAsset).toString();
            LearnedEntry entry{u"status-learned-ability-"_s + ability.id,
                               {icon, ability.name, learnedAbilitySubtitle(ability),
                                open([ability](DialogContext &context) {
                                    showLearnedAbilityDetail(context, ability);
                                })}};
            (ability.isMagic() ? magic : skills) << entry;
        }
        // Collection skills and then unlocking skills follow the ordinary abilities in the skill
        // column. Each kind has its own key prefix, so an ability and a collection skill that both
        // have the id 7 still get separate rows.
        for (const CollectionSkillModel &skill : character->collectionSkills) {
            skills << LearnedEntry{
                u"status-learned-collection-skill-"_s + skill.id,
                {ch::kLogicAsset.toString(), skill.name, collectionSkillSubtitle(skill),
                 open([skill](DialogContext &context) {
                     showLearnedCollectionSkillDetail(context, skill);
                 })}};
        }
        for (const UnlockingSkillModel &skill : character->unlockingSkills) {
            skills << LearnedEntry{
                u"status-learned-unlocking-skill-"_s + skill.id,
                {ch::kLogicAsset.toString(), skill.name, unlockingSkillSubtitle(skill),
                 open([skill](DialogContext &context) {
                     showLearnedUnlockingSkillDetail(context, skill);
                 })}};
        }
        QList<LearnedEntry> recipes;
        // The character carries only recipe ids; names and descriptions come from the client's
        // recipe list, which may not contain each of them.
        const QList<CraftRecipeModel> &known = dialog.context().client().craftRecipes();
        for (const QString &recipeId : character->learnedRecipeIds) {
            const std::optional<CraftRecipeModel> recipe = knownRecipe(known, recipeId);
            // Starts as the entry for an unknown recipe: a notice instead of the name, no subtitle
            // and no tap action. A recipe that is found fills in the rest.
            LearnedRow::Fields fields{ch::kCraftAsset.toString(),
                                      recipe ? recipe->name : u"レシピ情報を取得できません"_s,
                                      std::nullopt,
                                      {}};
            if (recipe) {
                // An empty description leaves the subtitle unset, so the row is not given an empty
                // second line.
                if (!recipe->description.isEmpty()) {
                    fields.subtitle = recipe->description;
                }
                fields.onTap = open([recipe = *recipe](DialogContext &context) {
                    showLearnedRecipeDetail(context, recipe);
                });
            }
            recipes << LearnedEntry{u"status-learned-recipe-"_s + recipeId, fields};
        }
        m_columns.at(0)->show(skills);
        m_columns.at(1)->show(magic);
        m_columns.at(2)->show(recipes);
    }

private:
    QList<LearnedColumn *> m_columns;
};

// ---------------------------------------------------------------------------------------------
// The image tab
// ---------------------------------------------------------------------------------------------

// A round swatch of one palette colour; the selected one carries the mark.
class ColorSwatch final : public QAbstractButton
{
public:
    explicit ColorSwatch(const QString &color) : m_color(color)
    {
        setObjectName(u"status-icon-background-"_s + color);
        setAccessibleName(u"アイコン背景色 "_s + color);
        setCheckable(true);
        setFocusPolicy(Qt::StrongFocus);
        setFixedSize(2 * st::kSwatchRadius, 2 * st::kSwatchRadius);
        m_mark = new ImageAssetIcon(
            ch::kSelectionMarkAsset.toString(), st::kSwatchMarkSize,
            theme::rgba(isLightPaletteColor(color) ? st::kDarkMark : st::kLightMark), QString(),
            this);
        // Centres the mark in the circle. With a radius of 20 and a mark of 16 the offset is 20 -
        // 8 = 12, leaving 12 px on both sides of the 40 px swatch.
        const int offset = st::kSwatchRadius - st::kSwatchMarkSize / 2;
        m_mark->setGeometry(offset, offset, st::kSwatchMarkSize, st::kSwatchMarkSize);
        m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_mark->hide();
    }

    // Sets the checked state and the mark together. paintEvent() does not look at the checked
    // state, so the mark is what makes the selection visible.
    void setSelected(bool selected)
    {
        setChecked(selected);
        m_mark->setVisible(selected);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The outline appears only with keyboard or click focus and is separate from the
        // selection.
        painter.setPen(hasFocus() ? QPen(theme::rgba(theme::kAppColors.primary), 2) : Qt::NoPen);
        painter.setBrush(characterIconColor(m_color));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    QString m_color;
    QWidget *m_mark;
};

struct ImageInputs
{
    QList<CharacterImageOptionModel> images;
    QList<CharacterIconOptionModel> icons;
    AppearanceDraft draft;
};

// Reduces options to strings that can be compared cheaply. The line break keeps id and name apart:
// without it "a" with "bc" would equal "ab" with "c". A changed id, name or order counts as a
// change; other fields do not.
QStringList idsOf(const auto &options)
{
    QStringList ids;
    for (const auto &option : options) {
        ids << option.id + u'\n' + option.name;
    }
    return ids;
}

class ImageTab final : public StatusTab
{
public:
    explicit ImageTab(StatusDialog &dialog)
    {
        setObjectName(u"status-image-tab"_s);
        auto *content = new QWidget;
        QVBoxLayout *column = columnLayout(content);
        column->addWidget(
            bodyLabel(u"キャラクター画像と顔アイコンは外見セットとして変更されます。"_s));
        column->addSpacing(st::kEditorTextGap);

        const QPointer<StatusDialog> owner(&dialog);
        // Both carousels use this same callback, because picture and face icon are chosen together
        // as one appearance set. The dialog is held weakly, so a late call after its end does
        // nothing.
        const auto choose = [owner](const QString &id) {
            if (owner) {
                owner->chooseAppearanceSet(id);
            }
        };
        // The carousels start without options. Each is paired with a notice, and refresh() shows
        // one or the other depending on whether there are options.
        m_images = new CharacterImageCarousel({}, QString(), choose, st::kImageTileWidth,
                                              u"character-image-option-status"_s);
        m_images->setObjectName(u"character-image-carousel-status"_s);
        m_noImages = bodyLabel(u"キャラクター画像候補を読み込めませんでした"_s);
        column->addWidget(m_images);
        column->addWidget(m_noImages);
        column->addSpacing(st::kEditorGap);
        m_icons =
            new CharacterIconCarousel({}, QString(), QColor(), choose, st::kIconCarouselHeight,
                                      st::kIconTileSize, u"character-icon-option-status"_s);
        m_icons->setObjectName(u"character-icon-carousel-status"_s);
        m_noIcons = bodyLabel(u"アイコン画像候補を読み込めませんでした"_s);
        column->addWidget(m_icons);
        column->addWidget(m_noIcons);
        column->addSpacing(st::kEditorGap);

        auto *heading = new toolkit::TextLabel(u"アイコン背景色"_s);
        heading->setStyle(theme::textStyle(theme::TextRole::titleSmall, onSurface()));
        column->addWidget(heading);
        column->addSpacing(st::kEditorTextGap);
        auto *swatches = new QHBoxLayout;
        swatches->setSpacing(st::kSwatchSpacing);
        // The swatches are created in palette order, and refresh() relies on this when it compares
        // swatch i with palette colour i.
        for (const QString &color : iconBackgroundPalette()) {
            auto *swatch = new ColorSwatch(color);
            QObject::connect(swatch, &QAbstractButton::clicked, swatch, [owner, color] {
                if (owner) {
                    owner->chooseIconBackground(color);
                }
            });
            swatches->addWidget(swatch);
            m_swatches << swatch;
        }
        swatches->addStretch(1);
        column->addLayout(swatches);
        column->addSpacing(st::kEditorGap);
        // Created with an empty action; refresh() supplies the real one once there is something to
        // save.
        m_save = new RichImageButton(ch::kCharacterImageAsset.toString(), u"この設定を保存"_s, {},
                                     u"status-image-save"_s,
                                     {.height = st::kSaveButtonHeight,
                                      .iconSize = st::kSaveButtonIconSize,
                                      .hoverEnlarge = true});
        column->addWidget(m_save, 0, Qt::AlignLeft);
        column->addStretch(1);

        auto *outer = columnLayout(this);
        outer->addWidget(scrolling(content, u"status-image-scroll"_s));
    }

    // Works out the available images and icons, passes them to the carousels if they changed, and
    // then marks the selection from the dialog's draft.
    void refresh(StatusDialog &dialog) override
    {
        const std::optional<CharacterModel> &character = dialog.shownCharacter();
        if (!character) {
            return;
        }
        const QList<InventoryItemModel> &inventory = dialog.context().client().inventory();
        const QList<CharacterImageOptionModel> images =
            availableCharacterImages(*character, dialog.options(), inventory);
        const QList<CharacterIconOptionModel> icons =
            availableCharacterIcons(*character, dialog.options(), inventory);
        // The draft belongs to the dialog. The tab only displays it, so an unsaved choice does not
        // depend on this widget's lifetime.
        const AppearanceDraft &draft = dialog.appearance();

        m_images->setVisible(!images.isEmpty());
        m_noImages->setVisible(images.isEmpty());
        const QStringList imageIds = idsOf(images);
        // Choosing an option changes the draft but not the list, so the carousel is not given its
        // options again on each selection.
        if (imageIds != m_imageIds) {
            m_imageIds = imageIds;
            m_images->setOptions(images);
        }
        // Set on each refresh and after the options, since the id refers to one of them.
        m_images->setSelectedId(draft.characterImageId);

        m_icons->setVisible(!icons.isEmpty());
        m_noIcons->setVisible(icons.isEmpty());
        const QStringList iconIds = idsOf(icons);
        if (iconIds != m_iconIds) {
            m_iconIds = iconIds;
            m_icons->setOptions(icons);
        }
        m_icons->setSelectedId(draft.iconImageId);
        m_icons->setBackground(characterIconColor(draft.iconBackgroundColor));

        const QStringList &palette = iconBackgroundPalette();
        for (qsizetype i = 0; i < m_swatches.size(); ++i) {
            m_swatches.at(i)->setSelected(palette.at(i) == draft.iconBackgroundColor);
        }
        // An appearance consists of a picture and an icon, so saving is offered only when both
        // lists have entries.
        const bool canSave = !images.isEmpty() && !icons.isEmpty();
        // The action is replaced only when its availability changes, which leaves the button alone
        // during ordinary refreshes.
        if (canSave != m_save->hasAction()) {
            const QPointer<StatusDialog> owner(&dialog);
            m_save->setOnPressed(canSave ? ImageButtonBase::Action([owner] {
                if (owner) {
                    owner->saveAppearance();
                }
            })
                                         : ImageButtonBase::Action());
        }
    }

private:
    CharacterImageCarousel *m_images;
    QWidget *m_noImages;
    CharacterIconCarousel *m_icons;
    QWidget *m_noIcons;
    QList<ColorSwatch *> m_swatches;
    RichImageButton *m_save;
    QStringList m_imageIds;
    QStringList m_iconIds;
};

// ---------------------------------------------------------------------------------------------
// The fame tab
// ---------------------------------------------------------------------------------------------

// A region's row with the divider above it (hidden on the first row).
class FameRowView final : public QWidget
{
public:
    FameRowView()
    {
        QVBoxLayout *column = columnLayout(this);
        m_divider = divider();
        m_row = new DetailRow(QString(), QString());
        column->addWidget(m_divider);
        column->addWidget(m_row);
    }

    void show(const FameRow &row) { m_row->setTexts(row.name, QString::number(row.fame)); }
    // Only the divider is affected; the row itself stays visible.
    void setFirst(bool first) { m_divider->setVisible(!first); }

private:
    QWidget *m_divider;
    DetailRow *m_row;
};

class FameTab final : public StatusTab
{
public:
    FameTab()
    {
        setObjectName(u"status-fame-tab"_s);
        auto *content = new QWidget;
        QVBoxLayout *column = columnLayout(content);
        m_empty = bodyLabel(u"名声情報はありません。"_s);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setObjectName(u"status-fame-empty"_s);
        column->addWidget(m_empty);
        column->addStretch(1);
        // The rows start at index 1 of the column: after the empty-state label at 0 and ahead of
        // the stretch that keeps them at the top.
        m_rows = std::make_unique<toolkit::KeyedRows<FameRowView>>(column, 1);
        auto *outer = columnLayout(this);
        outer->addWidget(scrolling(content, u"status-fame-scroll"_s));
    }

    // Uses only locations and quest state, so unlike the ability, learned and image tabs it also
    // works while there is no character.
    void refresh(StatusDialog &dialog) override
    {
        const GameClient &client = dialog.context().client();
        const QList<FameRow> rows = fameRows(client.locations(), client.questState());
        // m_shown is an optional so that "nothing shown yet" differs from "shown and empty". A
        // first result without rows therefore still gets through and brings up the empty-state
        // label.
        if (m_shown && *m_shown == rows) {
            return;
        }
        m_shown = rows;
        // Rows are matched by region id. The creating function only makes and names the view and
        // leaves its texts to the updating function.
        m_rows->sync(
            rows, [](const FameRow &row) { return row.regionId; },
            [](const FameRow &row) {
                auto *view = new FameRowView;
                view->setObjectName(u"status-fame-row-"_s + row.regionId);
                return view;
            },
            [](FameRowView &view, const FameRow &row) { view.show(row); });
        const QList<FameRowView *> views = m_rows->rows();
        // Done for each row after the sync, because a row that was first before may now stand
        // further down, or the other way round.
        for (qsizetype i = 0; i < views.size(); ++i) {
            views.at(i)->setFirst(i == 0);
        }
        m_empty->setVisible(rows.isEmpty());
    }

private:
    toolkit::TextLabel *m_empty;
    std::unique_ptr<toolkit::KeyedRows<FameRowView>> m_rows;
    std::optional<QList<FameRow>> m_shown;
};

// ---------------------------------------------------------------------------------------------
// The profile tab
// ---------------------------------------------------------------------------------------------

class ProfileTab final : public StatusTab
{
public:
    explicit ProfileTab(StatusDialog &dialog)
    {
        setObjectName(u"status-profile-tab"_s);
        // Created with the current fields right away, so the card has contents before the first
        // refresh.
        m_card = new CharacterProfileCard(fieldsFor(dialog));
        auto *content = new QWidget;
        QVBoxLayout *column = columnLayout(content);
        column->addWidget(m_card);
        column->addStretch(1);
        auto *outer = columnLayout(this);
        outer->addWidget(scrolling(content, u"status-profile-scroll"_s));
    }

    // Passes fresh fields on each call without a comparison of its own.
    void refresh(StatusDialog &dialog) override { m_card->setFields(fieldsFor(dialog)); }

    CharacterProfileCard *card() const { return m_card; }

private:
    // Assembles the card's profile from the shown character and the client. It is static because
    // the constructor needs it before m_card exists. Without a character the character fields keep
    // their defaults, while title and location are still filled in.
    static CharacterProfileCardFields fieldsFor(StatusDialog &dialog)
    {
        const GameClient &client = dialog.context().client();
        ChatCharacterProfileModel profile;
        if (const std::optional<CharacterModel> &character = dialog.shownCharacter()) {
            profile.name = character->name;
            profile.characterImageId = character->characterImageId;
            profile.iconImageId = character->iconImageId;
            profile.iconBackgroundColor = character->iconBackgroundColor;
            profile.battleLevel = character->battleLevel;
            profile.craftLevel = character->craftLevel;
            profile.comment = character->comment;
        }
        profile.title = selectedTitleName(client.questState());
        // The client may have no current location; the name is then an empty string.
        profile.currentLocationName = client.location() ? client.location()->name : QString();
        const QPointer<DialogContext> screen(&dialog.context());
        return {.profile = profile,
                .editable = true,
                .saveComment =
                    [screen](const QString &comment) {
                        // The card may call this long after the fields were built, so the screen
                        // is checked again before the comment is sent.
                        if (screen && screen->isShown()) {
                            screen->client().updateCharacterComment(comment);
                        }
                    },
                .ownCharacter = true,
                .key = u"status-profile-card"_s};
    }

    CharacterProfileCard *m_card;
};

}  // namespace

// Like the other factories, returns a tab without a parent, so the caller has to place it in a
// widget or delete it.
StatusTab *makeAbilityTab(StatusDialog &dialog)
{
    return new AbilityTab(dialog);
}

// The dialog is not needed for building here, as refresh() receives it; the parameter keeps the
// signature the same as that of the other factories.
StatusTab *makeLearnedTab(StatusDialog &)
{
    return new LearnedTab;
}

StatusTab *makeImageTab(StatusDialog &dialog)
{
    return new ImageTab(dialog);
}

StatusTab *makeFameTab(StatusDialog &)
{
    return new FameTab;
}

StatusTab *makeProfileTab(StatusDialog &dialog)
{
    return new ProfileTab(dialog);
}

}  // namespace home::character
