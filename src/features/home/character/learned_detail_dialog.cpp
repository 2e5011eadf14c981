/*
 * Builds the dialog that presents one learned entry in full. Each public opener turns its model
 * into label and value lines, picks an icon and a key, and passes them to one shared helper, which
 * hands a new dialog to the context. The constructor gives the frame a two-line heading and a
 * scrolling column of rows, both built once from the lines it received.
 */
#include "features/home/character/learned_detail_dialog.h"

#include "features/home/character/character_theme.h"
#include "features/home/character/status_widgets.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "toolkit/scroll_view.h"
#include "toolkit/text_label.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home::character {

namespace {

namespace ld = theme::home::character::learnedDetail;
namespace ch = theme::home::character;

QColor onSurface()
{
    return theme::rgba(theme::kAppColors.onSurface);
}

// "習得詳細" over the entry's name.
QWidget *headingTitle(const QString &name)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *eyebrow = new toolkit::TextLabel(u"習得詳細"_s);
    eyebrow->setStyle(theme::textStyleAt(theme::TextRole::bodySmall, ld::kEyebrowSize,
                                         theme::rgba(theme::kAppColors.onSurfaceVariant)));
    auto *title = new toolkit::TextLabel(name);
    title->setStyle(theme::textStyleAt(theme::TextRole::titleMedium,
                                       theme::home::dialog::kHeadingFontSize, onSurface()));
    // Caps the name at two lines, so that a long one cannot take ever more height from the rows
    // below the heading.
    title->setMaxLines(2);
    column->addWidget(eyebrow);
    column->addWidget(title);
    return box;
}

// The rows in a scroll area of at most 680 by 520.
class DetailContent final : public QWidget
{
public:
    explicit DetailContent(const QList<DetailLine> &lines)
    {
        auto *rows = new QWidget;
        auto *column = new QVBoxLayout(rows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        for (const DetailLine &line : lines) {
            column->addWidget(new DetailRow(line.label, line.value, {.fontSize = ld::kTextSize}));
        }
        // The stretch absorbs spare height, so a short list stays packed at the top instead of
        // spreading its rows over the area.
        column->addStretch(1);
        m_scroll = new toolkit::ScrollView(Qt::Vertical);
        m_scroll->setContent(rows);
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(m_scroll);
        setMaximumSize(ld::kContentWidth, ld::kContentHeight);
        m_rows = rows;
    }

    // Asks for the height the rows need at the full content width, up to the limit. Rows needing
    // 300 give 680 by 300; rows needing 900 give 680 by 520 and the rest scrolls. A height for
    // width of zero or less means the rows give no usable answer, so their plain size hint is used
    // instead.
    QSize sizeHint() const override
    {
        const int height = m_rows->heightForWidth(ld::kContentWidth);
        return {ld::kContentWidth,
                std::min(height > 0 ? height : m_rows->sizeHint().height(), ld::kContentHeight)};
    }
    // With no minimum, a small canvas can squeeze the area below its hint, and the scroll view
    // keeps the hidden rows reachable.
    QSize minimumSizeHint() const override { return {0, 0}; }

private:
    toolkit::ScrollView *m_scroll;
    // The widget inside the scroll view, kept so that sizeHint() can measure the rows themselves
    // rather than the scroll area.
    QWidget *m_rows;
};

void show(DialogContext &context, const QString &icon, const QString &name,
          const QList<DetailLine> &lines, const QString &key)
{
    context.showDialog(new LearnedDetailDialog(icon, name, lines, key));
}

}  // namespace

// The name goes to the heading twice, once inside the built title widget and once as plain text.
// The key names both the frame and the widget object.
LearnedDetailDialog::LearnedDetailDialog(const QString &iconAsset, const QString &name,
                                         const QList<DetailLine> &lines, const QString &key,
                                         QWidget *parent)
    : FramedDialog(new DialogHeading(headingTitle(name), name, iconAsset, Qt::AlignTop,
                                     u"learned-detail-dialog-heading"_s),
                   new DetailContent(lines), {},
                   {.maxWidth = ld::kMaxWidth, .actionGap = 10, .closable = true, .key = key},
                   parent),
      m_lines(lines)
{
    setObjectName(key);
}

void showLearnedAbilityDetail(DialogContext &context, const AbilityModel &ability)
{
    // Magic takes the status details icon; other abilities share the logic icon with the two skill
    // kinds below.
    show(context, (ability.isMagic() ? ch::kStatusDetailsAsset : ch::kLogicAsset).toString(),
         ability.name, learnedAbilityDetails(ability), u"status-learned-ability-detail-dialog"_s);
}

void showLearnedCollectionSkillDetail(DialogContext &context, const CollectionSkillModel &skill)
{
    show(context, ch::kLogicAsset.toString(), skill.name, collectionSkillDetails(skill),
         u"status-learned-collection-skill-detail-dialog"_s);
}

void showLearnedUnlockingSkillDetail(DialogContext &context, const UnlockingSkillModel &skill)
{
    show(context, ch::kLogicAsset.toString(), skill.name, unlockingSkillDetails(skill),
         u"status-learned-unlocking-skill-detail-dialog"_s);
}

void showLearnedRecipeDetail(DialogContext &context, const CraftRecipeModel &recipe)
{
    show(context, ch::kCraftAsset.toString(), recipe.name, learnedRecipeDetails(recipe),
         u"status-learned-recipe-detail-dialog"_s);
}

}  // namespace home::character
