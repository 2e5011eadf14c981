/*
 * Describes product details as a list of plain entries first and turns them into widgets
 * afterwards. The entry functions decide which facts appear and in what order, without touching
 * any widget, so lists can be compared before views are rebuilt. buildProductDetailEntry then maps
 * one entry to one view, and the text views share a single style helper.
 */
#include "features/home/kit/product_details.h"

#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "toolkit/text_label.h"
#include "toolkit/theme.h"

#include <QHBoxLayout>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace home {

namespace pd = theme::home::productDetail;

namespace {

toolkit::TextLabel *detailText(const QString &text, qreal size)
{
    auto *label = new toolkit::TextLabel(text);
    label->setStyle(theme::textStyleAt(theme::TextRole::bodySmall, size,
                                       theme::rgba(theme::kAppColors.onSurface)));
    return label;
}

}  // namespace

ProductDetailEntry productDetailRow(const QString &label, const QString &value)
{
    return {ProductDetailEntry::Kind::row, label, value};
}

ProductDetailEntry productDetailTitle(const QString &text)
{
    return {ProductDetailEntry::Kind::title, QString(), text};
}

ProductDetailEntry productDetailDivider()
{
    return {ProductDetailEntry::Kind::divider, QString(), QString()};
}

ProductDetailEntry productDetailText(const QString &text)
{
    return {ProductDetailEntry::Kind::text, QString(), text};
}

// The order of the statements is the order on screen. Optional facts are left out when their text
// is empty or their number is not above zero: a duration of 3 gives "3ターン", and 0 gives no row.
// Name, element, interval, CP cost and requirement are added unconditionally, so an interval of 0
// still reads "0ms".
QList<ProductDetailEntry> abilityLearningEntries(const AbilityModel &a)
{
    QList<ProductDetailEntry> entries;
    entries << productDetailRow(u"習得対象"_s, a.name);
    if (!a.description.isEmpty())
        entries << productDetailText(a.description);
    // Needs both conditions: a school on an ability of another kind is ignored, and a magic
    // ability whose school has no label gets no row.
    if (a.kind == u"magic"_s && !magicSchoolLabel(a.magicSchool).isEmpty())
        entries << productDetailRow(u"魔法体系"_s, magicSchoolLabel(a.magicSchool));
    entries << productDetailRow(u"属性"_s, elementLabel(a.element));
    if (!a.effectType.isEmpty())
        entries << productDetailRow(u"効果"_s, abilityEffectLabel(a.effectType));
    if (a.durationTurns > 0)
        entries << productDetailRow(u"効果ターン"_s,
                                    QString::number(a.durationTurns) + u"ターン"_s);
    if (a.effectCount > 0)
        entries << productDetailRow(u"無効化回数"_s, QString::number(a.effectCount) + u"回"_s);
    // The row's label is chosen from the ability as well as its value, so both helpers must be
    // given the same ability.
    if (abilityPowerValue(a) > 0)
        entries << productDetailRow(abilityPowerLabel(a), formatAbilityPowerValue(a));
    entries << productDetailRow(u"間隔"_s, QString::number(a.intervalMs) + u"ms"_s);
    if (a.powerRate > 0)
        entries << productDetailRow(u"威力"_s, QString::number(a.powerRate) + u"%"_s);
    entries << productDetailRow(u"CP消費"_s, QString::number(a.cpCost))
            << productDetailRow(u"使用条件"_s, abilityRequirementText(a));
    return entries;
}

// Opens with a divider because these entries are meant to follow others in a column. A skill "採掘"
// at level 3 reads "採掘 Lv.3".
QList<ProductDetailEntry> skillLearningEntries(const QString &name, qint64 level,
                                               const EquipmentRequirementsModel &requirements)
{
    return {productDetailDivider(),
            productDetailRow(u"習得対象"_s, name + u" Lv."_s + QString::number(level)),
            productDetailRow(u"使用条件"_s, equipmentRequirementText(requirements))};
}

DialogDivider::DialogDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(pd::kDividerHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize DialogDivider::sizeHint() const
{
    // The width is only a nominal hint; the expanding horizontal policy lets a layout stretch the
    // rule, while the height stays fixed.
    return {pd::kDividerHeight, pd::kDividerHeight};
}

void DialogDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::rgba(theme::kAppColors.outlineVariant));
}

// The returned row has no parent, so the caller has to place it in a layout or delete it.
QWidget *buildShopProductDetailRow(const QString &label, const QString &value, qreal size)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, pd::kRowPadding, 0, pd::kRowPadding);
    layout->setSpacing(0);
    toolkit::TextLabel *labelText = detailText(label, size);
    labelText->setFixedWidth(pd::kLabelWidth);
    // Top alignment keeps the label beside the first line of a value that wraps; the stretch of 1
    // on the value gives it the width left by the fixed label column.
    layout->addWidget(labelText, 0, Qt::AlignTop);
    layout->addWidget(detailText(value, size), 1, Qt::AlignTop);
    row->setAccessibleName(label + u" "_s + value);
    return row;
}

// Size has no effect on a divider, and textLines limits only the plain text kind, so titles and
// row values ignore it. The returned widget has no parent.
QWidget *buildProductDetailEntry(const ProductDetailEntry &entry, qreal size, int textLines)
{
    switch (entry.kind) {
    case ProductDetailEntry::Kind::title: {
        toolkit::TextLabel *title = detailText(entry.value, size);
        title->setWeight(QFont::Bold);
        return title;
    }
    case ProductDetailEntry::Kind::divider:
        return new DialogDivider;
    case ProductDetailEntry::Kind::text: {
        toolkit::TextLabel *text = detailText(entry.value, size);
        if (textLines > 0)
            text->setMaxLines(textLines);
        return text;
    }
    case ProductDetailEntry::Kind::row:
        // Leaves the switch for the shared return below, which also gives the function a result on
        // every path.
        break;
    }
    return buildShopProductDetailRow(entry.label, entry.value, size);
}

}  // namespace home
