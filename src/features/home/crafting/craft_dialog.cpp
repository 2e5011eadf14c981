/*
 * Shows crafting as one widget that switches between three pages: the craftable entries, the
 * equipment for an alchemy effect, and the materials with the start button. The choices live in
 * m_flow; a click changes the flow and then calls present(), which picks the page from the flow's
 * step and fills it again from the flow. Session changes arrive through the binding made in
 * openCraftDialog and setInputs(), and requests leave through the two actions. Tapping a craftable
 * entry opens a further dialog for it, while tapping a piece of equipment goes on inside the same
 * dialog.
 */
#include "features/home/crafting/craft_dialog.h"

#include "features/home/crafting/crafting_theme.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/image_buttons.h"
#include "features/home/kit/progress_bar.h"
#include "features/home/kit/session_binding.h"
#include "toolkit/button.h"
#include "toolkit/keyed_rows.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace home {

namespace {

namespace cr = theme::home::crafting;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// The label is made without a parent; the layout it is added to gives it one, and with it an
// owner. An empty key leaves the object name empty.
toolkit::TextLabel *textLine(qreal size, const QString &key = QString(), bool bold = false)
{
    auto *label = new toolkit::TextLabel;
    label->setStyle(theme::textStyleAt(theme::TextRole::bodyMedium, size, onSurface()));
    if (bold) {
        label->setWeight(QFont::Bold);
    }
    label->setObjectName(key);
    return label;
}

toolkit::TextLabel *sectionHeading(const QString &text)
{
    toolkit::TextLabel *label = textLine(cr::kSectionHeadingSize, QString(), true);
    label->setText(text);
    return label;
}

// Lines that are refilled go through here so that the shown text and the accessible name can't
// drift apart.
void setLine(toolkit::TextLabel *label, const QString &text)
{
    label->setText(text);
    label->setAccessibleName(text);
}

// "label：value".
QString labelled(const QString &label, const QString &value)
{
    return label + u"："_s + value;
}

// A minus or plus drawn as thick white strokes, for the image-only quantity buttons.
QImage quantityGlyph(bool plus)
{
    QImage image(cr::kQuantityGlyphSize, cr::kQuantityGlyphSize,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, cr::kQuantityGlyphStroke, Qt::SolidLine, Qt::RoundCap));
    const qreal size = cr::kQuantityGlyphSize;
    // Both strokes leave 22% free at each end, so they cover the middle 56% of the image and the
    // round caps aren't cut off at its edge.
    const qreal inset = size * 0.22;
    painter.drawLine(QPointF(inset, size / 2), QPointF(size - inset, size / 2));
    if (plus) {
        painter.drawLine(QPointF(size / 2, inset), QPointF(size / 2, size - inset));
    }
    return image;
}

toolkit::Button *quantityButton(const QString &label, bool plus)
{
    auto *button = new toolkit::Button(label, theme::outlinedButtonStyle());
    button->setImage(quantityGlyph(plus));
    button->setImageOnly(true);
    button->setFixedSize(cr::kQuantityButtonSize, cr::kQuantityButtonSize);
    return button;
}

// One inventory piece that may serve a material: its name and stock, the minus button, the
// pieces chosen, the plus button.
class QuantityRow final : public QWidget
{
public:
    QuantityRow()
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        m_label = textLine(cr::kBodySize);
        m_label->setMaxLines(1);
        m_label->setEllipsis(true);
        m_minus = quantityButton(u"減らす"_s, false);
        m_plus = quantityButton(u"増やす"_s, true);
        m_count = textLine(cr::kBodySize, QString(), true);
        m_count->setAlignment(Qt::AlignCenter);
        m_count->setFixedWidth(cr::kQuantityWidth);
        row->addWidget(m_label, 1);
        row->addWidget(m_minus);
        row->addWidget(m_count);
        row->addWidget(m_plus);
        // The connections are made once and read m_onChange at the moment of the click, so a later
        // show() redirects them without reconnecting. show() has to run before a click can come,
        // because calling an empty std::function throws.
        connect(m_minus, &QAbstractButton::clicked, this, [this] { m_onChange(-1); });
        connect(m_plus, &QAbstractButton::clicked, this, [this] { m_onChange(+1); });
    }

    void show(int index, const InventoryItemModel &item, qint64 selected, bool minusEnabled,
              bool plusEnabled, std::function<void(int)> onChange)
    {
        // The material's index is part of the id because one inventory piece can be a candidate
        // for two materials and then has a row in both fields. Index 0 with instance "a" gives
        // "craft-material-row-0-a".
        const QString id = QString::number(index) + u'-' + item.instanceId;
        setObjectName(u"craft-material-row-"_s + id);
        m_minus->setObjectName(u"craft-material-minus-"_s + id);
        m_plus->setObjectName(u"craft-material-plus-"_s + id);
        setLine(m_label, item.name + u"（所持 "_s + QString::number(item.quantity) + u"）"_s);
        setLine(m_count, QString::number(selected));
        m_minus->setEnabled(minusEnabled);
        m_plus->setEnabled(plusEnabled);
        m_onChange = std::move(onChange);
    }

private:
    toolkit::TextLabel *m_label;
    toolkit::TextLabel *m_count;
    toolkit::Button *m_minus;
    toolkit::Button *m_plus;
    std::function<void(int)> m_onChange;
};

// One material: its name and quantity with the chosen total, then a row per candidate piece.
class MaterialField final : public QWidget
{
public:
    MaterialField()
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(cr::kFieldPadding, cr::kFieldPadding, cr::kFieldPadding,
                                   cr::kFieldPadding);
        column->setSpacing(cr::kRowGap);
        auto *header = new QHBoxLayout;
        m_name = textLine(cr::kBodySize, QString(), true);
        m_total = textLine(cr::kBodySize, QString(), true);
        header->addWidget(m_name, 1);
        header->addWidget(m_total);
        column->addLayout(header);
        m_none = textLine(cr::kBodySize);
        m_none->setText(u"所持していません"_s);
        column->addWidget(m_none);
        m_rowColumn = new QVBoxLayout;
        m_rowColumn->setSpacing(cr::kRowGap);
        column->addLayout(m_rowColumn);
        // The rows are kept by key and reused, so a refresh after a click updates the row that was
        // clicked instead of building a new one under the pointer.
        m_rows = std::make_unique<toolkit::KeyedRows<QuantityRow>>(m_rowColumn);
    }

    void show(int index, const CraftMaterialModel &material, const CraftFlow &flow,
              const std::function<void(int, const QString &, int)> &onChange)
    {
        const QList<InventoryItemModel> candidates =
            materialCandidates(flow.inputs().inventory, material);
        // The total runs over the pieces chosen for this material, not just one row, and every
        // row's plus button below is measured against it.
        const qint64 total = selectedMaterialTotal(flow.selections(), index);
        const QString quantity = QString::number(material.quantity);
        setObjectName(u"craft-material-field-"_s + QString::number(index));
        setLine(m_name, craftMaterialLabel(candidates, material) + u" ×"_s + quantity);
        setLine(m_total, QString::number(total) + u'/' + quantity);
        m_none->setVisible(candidates.isEmpty());
        const bool busy = flow.isBusy();
        m_rows->sync(
            candidates, [](const InventoryItemModel &item) { return item.instanceId; },
            [](const InventoryItemModel &) { return new QuantityRow; },
            [&](QuantityRow &row, const InventoryItemModel &item) {
                const qint64 selected =
                    selectedMaterialQuantity(flow.selections(), index, item.instanceId);
                // Copied for the callback, which outlives this call, while `item` refers to the
                // local candidate list that is gone when show() returns.
                const QString instanceId = item.instanceId;
                // Plus needs both a piece left in this stack and room in the material. With 3
                // needed and 2 chosen from a stack of 2, that row's plus is off but another
                // stack's is on; once the total is 3, plus is off in all the rows. Minus needs at
                // least one chosen from this very stack. While the flow is busy both are off.
                row.show(index, item, selected, !busy && selected >= 1,
                         !busy && selected < item.quantity && total < material.quantity,
                         [onChange, index, instanceId](int delta) {
                             onChange(index, instanceId, delta);
                         });
            });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::rgba(cr::kFieldFill));
        painter.drawRoundedRect(QRectF(rect()), cr::kFieldRadius, cr::kFieldRadius);
    }

private:
    toolkit::TextLabel *m_name;
    toolkit::TextLabel *m_total;
    toolkit::TextLabel *m_none;
    QVBoxLayout *m_rowColumn;
    std::unique_ptr<toolkit::KeyedRows<QuantityRow>> m_rows;
};

toolkit::ScrollView *scrolled(QWidget *content, const QString &key)
{
    auto *scroll = new toolkit::ScrollView(Qt::Vertical);
    scroll->setObjectName(key);
    scroll->setContent(content);
    return scroll;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The card pages: what to craft, and the equipment that receives an alchemy effect
// ---------------------------------------------------------------------------------------------

class CraftDialog::CardPage final : public QWidget
{
public:
    CardPage(const QString &title, const QString &titleKey, const QString &emptyText,
             const QString &listKey)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(cr::kStepTitleGap);
        auto *heading = textLine(cr::kStepTitleSize, titleKey, true);
        setLine(heading, title);
        column->addWidget(heading);
        m_empty = textLine(cr::kBodySize);
        setLine(m_empty, emptyText);
        column->addWidget(m_empty);
        m_list = new TwoColumnList({}, true);
        m_scroll = scrolled(m_list, listKey);
        column->addWidget(m_scroll, 1);
        // Takes up the free height when the list is hidden, so the heading and the empty text stay
        // at the top. With the list visible its stretch of 1 claims that height instead.
        column->addStretch();
    }

    struct Card
    {
        // Identifies the card from one refresh to the next and is the base of the object names:
        // the title adds "-name" and the card "-card". It has to be unique within the list.
        QString key;
        QString title;
        QString subtitle;
        std::function<void()> onTap;
    };

    void show(const QList<Card> &cards)
    {
        m_empty->setVisible(cards.isEmpty());
        m_scroll->setVisible(!cards.isEmpty());
        // The second function builds the widget for a new key and the third fills it from the
        // current card. Whatever can change while the key stays the same has to be set in the
        // third, or a kept card would go on showing old values.
        m_list->sync(
            cards, [](const Card &card) { return card.key; },
            [](const Card &card) {
                ListTileParts parts;
                parts.leading = buildDialogCardIcon(cr::kCraftAsset.toString());
                toolkit::TextLabel *title = ListTile::titleText(card.title);
                title->setPixelSize(cr::kCardTitleSize);
                title->setObjectName(card.key + u"-name"_s);
                parts.title = title;
                toolkit::TextLabel *subtitle = ListTile::subtitleText(card.subtitle);
                subtitle->setPixelSize(cr::kCardSubtitleSize);
                parts.subtitle = subtitle;
                parts.key = card.key;
                auto *tile = new ListTile(parts);
                tile->setAccessibleName(card.title);
                return buildInteractiveListCard(
                    tile, true, {.key = card.key + u"-card"_s, .centerTrailingChevron = true});
            },
            [](QWidget &widget, const Card &card) {
                // The cast is unchecked and holds because the builder above returns the card made
                // by buildInteractiveListCard; changing what it returns means changing this line
                // too.
                auto &listCard = static_cast<ListCard &>(widget);
                ListTile *tile = listCard.listTile();
                tile->setTitle(card.title);
                tile->setSubtitle(card.subtitle);
                // Set on each update and not in the builder, because the closure carries a copy of
                // its selection or item; a kept card would otherwise act on the copy from when it
                // was built.
                tile->setOnTap(card.onTap);
                tile->setAccessibleName(card.title);
                listCard.setAccessibleName(card.title);
            });
    }

    TwoColumnList *list() const { return m_list; }

private:
    toolkit::TextLabel *m_empty;
    toolkit::ScrollView *m_scroll;
    TwoColumnList *m_list;
};

// ---------------------------------------------------------------------------------------------
// The execution layout: the overview, the materials and the start button
// ---------------------------------------------------------------------------------------------

class CraftDialog::ExecutionView final : public QWidget
{
public:
    explicit ExecutionView(CraftDialog &owner) : m_owner(owner)
    {
        setObjectName(u"craft-material-selection"_s);
        auto *whole = new QVBoxLayout(this);
        whole->setContentsMargins(0, 0, 0, 0);
        auto *columnBox = new QWidget;
        columnBox->setObjectName(u"craft-execution-columns"_s);
        whole->addWidget(columnBox);
        auto *columns = new QHBoxLayout(columnBox);
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(cr::kColumnGap);

        // The overview.
        auto *overview = new QWidget;
        auto *left = new QVBoxLayout(overview);
        left->setContentsMargins(0, 0, 0, 0);
        left->setSpacing(cr::kLineGap);
        m_name = sectionHeading(QString());
        m_category = textLine(cr::kBodySize);
        m_difficulty = textLine(cr::kBodySize);
        m_noCharacter = textLine(cr::kBodySize);
        setLine(m_noCharacter, u"職人能力を確認できません"_s);
        m_abilities = new QWidget;
        auto *halves = new QHBoxLayout(m_abilities);
        halves->setContentsMargins(0, 0, 0, 0);
        m_technique = textLine(cr::kBodySize);
        m_stability = textLine(cr::kBodySize);
        halves->addWidget(m_technique, 1);
        halves->addWidget(m_stability, 1);
        m_description = textLine(cr::kBodySize);
        m_summary = sectionHeading(u"概要"_s);
        m_effect = textLine(cr::kBodySize);
        m_target = textLine(cr::kBodySize);
        m_productHeading = sectionHeading(u"完成品"_s);
        m_product = textLine(cr::kBodySize);
        m_progress = new IndeterminateProgressBar(u"craft-progress"_s);
        m_waiting = textLine(cr::kBodySize);
        setLine(m_waiting, u"完成を待っています。"_s);
        m_result = textLine(cr::kBodySize, u"craft-result-message"_s, true);
        // The casts are needed because a braced list in a range-based for must have a single
        // element type, and the labels are a different pointer type from m_abilities.
        for (QWidget *line :
             {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_category),
              static_cast<QWidget *>(m_difficulty), static_cast<QWidget *>(m_noCharacter),
              m_abilities, static_cast<QWidget *>(m_description)}) {
            left->addWidget(line);
        }
        left->addSpacing(cr::kSectionGap);
        for (QWidget *line :
             {static_cast<QWidget *>(m_summary), static_cast<QWidget *>(m_effect),
              static_cast<QWidget *>(m_target), static_cast<QWidget *>(m_productHeading),
              static_cast<QWidget *>(m_product)}) {
            left->addWidget(line);
        }
        left->addSpacing(cr::kSectionGap);
        left->addWidget(m_progress);
        left->addWidget(m_waiting);
        left->addWidget(m_result);
        left->addStretch();
        columns->addWidget(scrolled(overview, u"craft-execution-overview"_s), cr::kOverviewStretch);

        // The materials and the start button.
        auto *right = new QVBoxLayout;
        right->setSpacing(cr::kStartButtonGap);
        auto *materials = new QWidget;
        auto *list = new QVBoxLayout(materials);
        list->setContentsMargins(0, 0, 0, 0);
        list->setSpacing(cr::kFieldGap);
        list->addWidget(sectionHeading(u"必要素材"_s));
        m_fieldColumn = new QVBoxLayout;
        m_fieldColumn->setSpacing(cr::kFieldGap);
        list->addLayout(m_fieldColumn);
        m_hint = textLine(cr::kBodySize);
        m_hint->setColor(theme::rgba(theme::kAppColors.error));
        list->addWidget(m_hint);
        list->addStretch();
        m_fields = std::make_unique<toolkit::KeyedRows<MaterialField>>(m_fieldColumn);
        right->addWidget(scrolled(materials, u"craft-material-list"_s), 1);
        m_start = new RichImageButton(cr::kCraftAsset.toString(), u"クラフトする"_s, {},
                                      u"craft-start-button"_s);
        right->addWidget(m_start, 0, Qt::AlignRight);
        columns->addLayout(right, cr::kMaterialsStretch);
    }

    void show(const CraftFlow &flow)
    {
        const std::optional<CraftRecipeModel> recipe = flow.chosenRecipe();
        // present() shows this page only with a chosen recipe; the check lets everything below
        // dereference `recipe` freely.
        if (!recipe) {
            return;
        }
        const CraftDialogInputs &inputs = flow.inputs();
        const std::optional<CraftOptionModel> option = flow.chosenOption();
        const bool alchemy = recipe->isAlchemyEffect();
        const bool busy = flow.isBusy();

        setLine(m_name, recipe->name);
        m_category->setVisible(!recipe->category.isEmpty());
        setLine(m_category,
                craftSkillLabel(*recipe) + u"・"_s + craftDisciplineLabel(recipe->discipline));
        setLine(m_difficulty, labelled(u"難易度"_s, QString::number(recipe->difficulty)));
        m_noCharacter->setVisible(!inputs.character);
        m_abilities->setVisible(inputs.character.has_value());
        // Without a character the ability labels keep their last text, which doesn't show because
        // their box was hidden just above and the notice stands in its place.
        if (inputs.character) {
            const CraftAbilityValues values = craftAbilityValues(*inputs.character, *recipe);
            setLine(m_technique, labelled(u"技術力"_s, QString::number(values.technique)));
            setLine(m_stability, labelled(u"安定性"_s, QString::number(values.stability)));
        }
        m_description->setVisible(!recipe->description.isEmpty());
        setLine(m_description, recipe->description);

        // An alchemy recipe shows its effect and target equipment, any other its product, so
        // exactly one of the two groups is visible. The switch is made on every call because the
        // page is reused.
        m_effect->setVisible(alchemy);
        m_target->setVisible(alchemy);
        m_productHeading->setVisible(!alchemy);
        m_product->setVisible(!alchemy);
        if (alchemy) {
            QString effect = u"錬金効果が設定されていません"_s;
            if (const std::optional<CraftAlchemyEffectModel> &granted = recipe->alchemyEffect) {
                effect = u"付与する効果："_s + granted->name + u" · 効果値 "_s
                         + QString::number(granted->power);
                // An effect with no turns leaves the duration out. With a power of 5 and 3 turns
                // the line ends in "効果値 5 · 3ターン"; with 0 turns it ends after the 5.
                if (granted->durationTurns >= 1) {
                    effect += u" · "_s + QString::number(granted->durationTurns) + u"ターン"_s;
                }
            }
            setLine(m_effect, effect);
            const std::optional<InventoryItemModel> target = flow.selectedAlchemyTarget();
            setLine(m_target,
                    u"対象装備："_s + (target ? target->name : u"装備を選択してください"_s));
        } else {
            // An empty product name brings up the prompt to choose an item. Otherwise the quantity
            // comes from the chosen option, or is 0 when there is none.
            const QString product = craftProductName(*recipe, option);
            setLine(m_product,
                    product.isEmpty()
                        ? u"製作するアイテムを選択してください"_s
                        : product + u" ×"_s + QString::number(option ? option->quantity : 0));
        }

        m_progress->setVisible(busy);
        m_waiting->setVisible(busy);
        m_result->setVisible(inputs.resultText.has_value());
        setLine(m_result, inputs.resultText.value_or(QString()));
        m_result->setColor(inputs.resultFailed ? theme::rgba(theme::kAppColors.error)
                                               : onSurface());

        const QList<CraftMaterialModel> materials = flow.materials();
        const auto onChange = [owner = &m_owner](int index, const QString &instanceId, int delta) {
            owner->changeQuantity(index, instanceId, delta);
        };
        // The fields are keyed by position, the same index the flow keeps its selections under.
        // Two materials of the same kind therefore stay apart, and a click in the second field
        // changes entry 1 and not entry 0.
        QList<int> indexes;
        for (int index = 0; index < materials.size(); ++index) {
            indexes.append(index);
        }
        m_fields->sync(
            indexes, [](int index) { return QString::number(index); },
            [](int) { return new MaterialField; },
            [&](MaterialField &field, int index) {
                field.show(index, materials.at(index), flow, onChange);
            });
        // The flow gives a choice only when the selection is complete, so the hint shows exactly
        // while there is none.
        const bool satisfied = flow.choice().has_value();
        m_hint->setVisible(!satisfied);
        setLine(m_hint, alchemy ? u"対象装備と必要数を満たす材料を選択してください"_s
                                : u"必要数を満たす材料を選択してください"_s);

        m_start->setText(busy ? u"クラフト中…"_s : u"クラフトする"_s);
        m_start->setAccessibleName(m_start->text());
        // The two texts differ in length, so the layout has to be told to ask for the button's
        // size again.
        m_start->updateGeometry();
        // An empty action stands in for the callback whenever the flow can't craft. This is
        // decided only here, so every change to the flow must be followed by present(), or the
        // button keeps its earlier state.
        m_start->setOnPressed(flow.canCraft() ? [owner = &m_owner] { owner->submit(); }
                                              : ImageButtonBase::Action());
    }

private:
    // The dialog this page sits in. The quantity and start callbacks hold its address, so the page
    // must not outlive it or be moved to another dialog.
    CraftDialog &m_owner;
    toolkit::TextLabel *m_name;
    toolkit::TextLabel *m_category;
    toolkit::TextLabel *m_difficulty;
    toolkit::TextLabel *m_noCharacter;
    QWidget *m_abilities;
    toolkit::TextLabel *m_technique;
    toolkit::TextLabel *m_stability;
    toolkit::TextLabel *m_description;
    toolkit::TextLabel *m_summary;
    toolkit::TextLabel *m_effect;
    toolkit::TextLabel *m_target;
    toolkit::TextLabel *m_productHeading;
    toolkit::TextLabel *m_product;
    IndeterminateProgressBar *m_progress;
    toolkit::TextLabel *m_waiting;
    toolkit::TextLabel *m_result;
    QVBoxLayout *m_fieldColumn;
    std::unique_ptr<toolkit::KeyedRows<MaterialField>> m_fields;
    toolkit::TextLabel *m_hint;
    RichImageButton *m_start;
};

// ---------------------------------------------------------------------------------------------
// The dialog
// ---------------------------------------------------------------------------------------------

namespace {

// Works on its own copy, so the caller's inputs keep their result.
CraftDialogInputs withoutResult(CraftDialogInputs inputs)
{
    inputs.resultText.reset();
    inputs.resultFailed = false;
    return inputs;
}

}  // namespace

// A dialog opened with a selection drops the result it is handed, since that belongs to an earlier
// craft; one opened without a selection keeps it. m_pages and its layout must exist before
// present() adds pages to them. m_revision stays unset here, so the first setInputs() is taken
// whatever its revision is.
CraftDialog::CraftDialog(CraftDialogInputs inputs, const std::optional<CraftableSelection> &initial,
                         Actions actions, QWidget *parent)
    : QWidget(parent),
      m_flow(initial ? withoutResult(std::move(inputs)) : std::move(inputs), initial),
      m_actions(std::move(actions))
{
    setObjectName(initial ? executionKey(*initial) : u"craft-dialog-route"_s);
    m_pages = new QWidget;
    // A fixed height keeps the dialog from changing size when one page replaces another or a list
    // grows.
    m_pages->setFixedHeight(cr::kContentHeight);
    auto *pages = new QVBoxLayout(m_pages);
    pages->setContentsMargins(0, 0, 0, 0);
    auto *heading = new DialogHeading(u"クラフト"_s, cr::kCraftAsset.toString());
    m_frame = new FramedDialog(heading, m_pages, {},
                               {.width = cr::kDialogWidth,
                                .maxWidth = cr::kDialogWidth,
                                .key = initial ? u"craft-execution-dialog"_s : u"craft-dialog"_s});
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    setAccessibleName(u"クラフト"_s);
    present();
}

CraftDialog::~CraftDialog() = default;

QString CraftDialog::executionKey(const CraftableSelection &selection)
{
    // Recipe "r1" with option "o2" gives "craft-execution-dialog-r1-o2"; a selection without an
    // option ends in "-alchemy".
    return u"craft-execution-dialog-"_s + selection.recipe.id + u'-'
           + (selection.option ? selection.option->id : u"alchemy"_s);
}

void CraftDialog::setInputs(const CraftDialogInputs &inputs, quint64 revision)
{
    // The same revision means nothing relevant has changed, and skipping it avoids filling the
    // page again. Inputs that differ must therefore come with a different revision.
    if (m_revision == revision) {
        return;
    }
    // Has to be read before m_revision is set. The constructor already dropped the old result, but
    // the first update reads the session again and could bring the same text back; from the second
    // revision on, a result is let through.
    const bool first = !m_revision.has_value();
    m_revision = revision;
    // The execution dialog's first display shows no earlier result.
    m_flow.update(first && m_flow.isExecution() ? withoutResult(inputs) : inputs);
    present();
}

void CraftDialog::present()
{
    // Exactly one of the three flags is true. A step that needs a recipe falls back to the
    // craftable list when the flow no longer has one, so neither of the other pages is ever filled
    // without a recipe.
    const CraftDialogStep step = m_flow.step();
    const bool execution = step == CraftDialogStep::materials && m_flow.chosenRecipe();
    const bool targets = step == CraftDialogStep::alchemyEquipment && m_flow.chosenRecipe();
    const bool craftables = !execution && !targets;

    auto *pages = static_cast<QVBoxLayout *>(m_pages->layout());
    if (craftables) {
        // Each page is built the first time its step comes up. The other pages stay null until
        // then, which is why the visibility block at the end tests the pointers.
        if (m_craftables == nullptr) {
            m_craftables = new CardPage(u"作れるものを選択"_s, u"craftable-selection"_s,
                                        u"作れるものはありません"_s, u"craftable-item-list"_s);
            pages->addWidget(m_craftables);
        }
        presentCraftables();
    }
    if (targets) {
        if (m_targets == nullptr) {
            m_targets =
                new CardPage(u"錬金対象の装備を選択"_s, u"craft-alchemy-equipment-selection"_s,
                             u"錬金できる装備はありません"_s, u"craft-alchemy-equipment-list"_s);
            pages->addWidget(m_targets);
        }
        presentAlchemyTargets();
    }
    if (execution) {
        if (m_execution == nullptr) {
            m_execution = new ExecutionView(*this);
            pages->addWidget(m_execution);
        }
        m_execution->show(m_flow);
    }
    // Pages are filled first and switched afterwards, so a page never appears with old content.
    // They are hidden and not deleted, so the widget whose click led here still exists when its
    // handler returns.
    if (m_craftables != nullptr) {
        m_craftables->setVisible(craftables);
    }
    if (m_targets != nullptr) {
        m_targets->setVisible(targets);
    }
    if (m_execution != nullptr) {
        m_execution->setVisible(execution);
    }
}

void CraftDialog::presentCraftables()
{
    QList<CardPage::Card> cards;
    // The cards' callbacks hold a guarded pointer, which turns null when the dialog is deleted, so
    // a late tap does nothing. The selection is captured by value, as the list it comes from is a
    // temporary.
    const QPointer<CraftDialog> self(this);
    for (const CraftableSelection &selection : craftableSelections(m_flow.inputs().recipes)) {
        cards.append({
            .key = selection.key(),
            .title = selection.title(),
            .subtitle = selection.subtitle(),
            .onTap =
                [self, selection] {
                    if (self && self->m_actions.openExecution) {
                        self->m_actions.openExecution(selection);
                    }
                },
        });
    }
    m_craftables->show(cards);
}

void CraftDialog::presentAlchemyTargets()
{
    QList<CardPage::Card> cards;
    const QPointer<CraftDialog> self(this);
    for (const InventoryItemModel &item : alchemyTargets(m_flow.inputs().inventory)) {
        QStringList effects;
        if (item.equipment) {
            for (const CraftedEffectModel &effect : item.equipment->additionalEffects) {
                effects.append(effect.name);
            }
        }
        // Two effects "A" and "B" on a worn piece give "追加効果: A・B · 装備中". A piece without
        // equipment data reads like one without effects.
        QString subtitle =
            effects.isEmpty() ? u"追加効果なし"_s : u"追加効果: "_s + effects.join(u"・"_s);
        if (!item.equippedSlot.isEmpty()) {
            subtitle += u" · 装備中"_s;
        }
        cards.append({
            .key = u"craft-alchemy-target-"_s + item.instanceId,
            .title = item.name,
            .subtitle = subtitle,
            .onTap =
                [self, item] {
                    if (self) {
                        // The tap only changes the flow; present() then shows whichever page the
                        // flow's step asks for.
                        self->m_flow.selectAlchemyTarget(item);
                        self->present();
                    }
                },
        });
    }
    m_targets->show(cards);
}

void CraftDialog::changeQuantity(int index, const QString &instanceId, int delta)
{
    // The id is looked up again in the current inventory, so a click for a piece that is no longer
    // there changes nothing.
    for (const InventoryItemModel &item : m_flow.inputs().inventory) {
        if (item.instanceId == instanceId) {
            m_flow.changeMaterialQuantity(index, item, delta);
            present();
            // Leaves right after present(), which refills the rows and can replace the callback
            // that `instanceId` came from; neither it nor `item` should be used after that point.
            return;
        }
    }
}

void CraftDialog::submit()
{
    // The flow decides whether there is anything to send; without a request nothing is shown anew
    // and the action isn't called.
    const std::optional<CraftRequest> request = m_flow.submit();
    if (!request) {
        return;
    }
    // Shows the flow's state after its submit() before the action runs, so the page is up to date
    // while the session is being called.
    present();
    // The action runs outside code that may lead to this dialog being deleted, so the guard is
    // checked before any member is used again.
    const QPointer<CraftDialog> self(this);
    const bool crafting = m_actions.submit && m_actions.submit(*request);
    if (self) {
        // The flow has to hear how the action ended, false included, which is also the outcome
        // when no submit action was given. The second present() then shows it.
        m_flow.submitted(crafting);
        present();
    }
}

// ---------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------

CraftDialogInputs readCraftDialogInputs(const GameClient &client,
                                        const CharacterAtOpening &character)
{
    CraftDialogInputs inputs;
    inputs.character = character.current(client);
    inputs.inventory = client.inventory();
    // The recipes are filtered by the inventory and the character, so both must have been read
    // into `inputs` first.
    inputs.recipes =
        availableCraftRecipes(client.craftRecipes(), inputs.inventory, inputs.character);
    inputs.crafting = client.crafting();
    inputs.craftEventVersion = client.craftResultCounter();
    inputs.resultText = client.craftResultText();
    inputs.resultFailed = client.craftFailed();
    inputs.inventoryRevision = client.revision(GameDomain::inventory);
    return inputs;
}

namespace {

// Used both for the binding and for the revision. A domain that was bound but missing from the
// revision would trigger refreshes that setInputs() drops as already seen.
constexpr std::initializer_list<GameDomain> kCraftDomains{
    GameDomain::crafting, GameDomain::inventory, GameDomain::character};

// The highest revision stands for all the domains: 4, 7 and 5 give 7. This counts on a change
// lifting its domain above that maximum; a step from 4 to 6 would leave the result at 7.
quint64 craftRevision(const GameClient &client)
{
    quint64 revision = 0;
    for (const GameDomain domain : kCraftDomains) {
        revision = std::max(revision, client.revision(domain));
    }
    return revision;
}

void openCraftDialog(DialogContext &context, const std::optional<CraftableSelection> &initial)
{
    GameClient &client = context.client();
    // Shared between the first read below and the binding's callback, so every later refresh
    // resolves the character from the same starting point as the opening did.
    const auto character = std::make_shared<CharacterAtOpening>(client);
    const QPointer<DialogContext> screen(&context);
    CraftDialog::Actions actions;
    actions.submit = [screen](const CraftRequest &request) {
        if (!screen) {
            return false;
        }
        GameClient &session = screen->client();
        session.startCraft(craftRecipeItem(request.recipe), request.materialItems, request.optionId,
                           request.targetEquipmentInstanceId);
        // Read right after startCraft(), so it tells whether the session is crafting now; submit()
        // hands this on to the flow.
        return session.crafting();
    };
    actions.openExecution = [screen, list = !initial](const CraftableSelection &selection) {
        // The tap can come after the screen has gone or while it isn't shown; no dialog is opened
        // then and the last result is left alone.
        if (!screen || !screen->isShown()) {
            return;
        }
        // The craft dialog clears the last result before an entry opens; an execution
        // dialog that fell back to its list does not.
        if (list) {
            screen->client().clearCraftResult();
        }
        // Opens a second dialog with its own flow and actions; nothing here closes the current
        // one. As `initial` is set this time, the new dialog's `list` is false.
        openCraftDialog(*screen, selection);
    };
    auto *dialog =
        new CraftDialog(readCraftDialogInputs(client, *character), initial, std::move(actions));
    SessionBinding::bind(dialog, context, kCraftDomains, [screen, dialog, character] {
        if (screen) {
            const GameClient &session = screen->client();
            // The inputs and the revision are taken from the session in the same call, so the
            // number setInputs() remembers belongs to exactly these inputs.
            dialog->setInputs(readCraftDialogInputs(session, *character), craftRevision(session));
        }
    });
    context.showDialog(dialog);
}

}  // namespace

void showCraftDialog(DialogContext &context)
{
    GameClient &client = context.client();
    if (!context.isShown() || !client.character()) {
        return;
    }
    // Must come before openCraftDialog reads the inputs: a dialog opened without a selection keeps
    // the result it is given, so an earlier craft's message would otherwise be carried into it.
    client.clearCraftResult();
    client.syncCraftRecipes();
    openCraftDialog(context, std::nullopt);
}

}  // namespace home
