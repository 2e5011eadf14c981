#pragma once

// The product details that the shop and the bazaar share: the entries of a detail column
// (title, label-and-value row, divider, plain text), the row and divider views, and the entries
// of what a product teaches (an ability, a collection or unlocking skill).

#include "features/game/data/ability_model.h"
#include "features/game/data/equipment_model.h"

#include <QList>
#include <QString>
#include <QWidget>

namespace home {

// One entry of a product detail column: a bold title, a label-and-value row, a divider or a
// plain text.
struct ProductDetailEntry
{
    enum class Kind
    {
        title,
        row,
        divider,
        text
    };
    Kind kind = Kind::row;
    QString label{};
    QString value{};

    bool operator==(const ProductDetailEntry &) const = default;
};

ProductDetailEntry productDetailRow(const QString &label, const QString &value);
ProductDetailEntry productDetailTitle(const QString &text);
ProductDetailEntry productDetailDivider();
ProductDetailEntry productDetailText(const QString &text);

// What an ability teaches: its name, description, school (magic), element, effect, turns,
// count, power, interval, power rate, CP cost and requirement, each only where it applies.
QList<ProductDetailEntry> abilityLearningEntries(const AbilityModel &ability);
// A collection or unlocking skill: a divider, then its name with " Lv." and level, and its
// requirement.
QList<ProductDetailEntry> skillLearningEntries(const QString &name, qint64 level,
                                               const EquipmentRequirementsModel &requirements);

// A thin horizontal rule across the width.
class DialogDivider : public QWidget
{
    Q_OBJECT

public:
    explicit DialogDivider(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A label column 120 wide and the value filling the rest, both in the small body style at
// `size`, 3 px above and below.
QWidget *buildShopProductDetailRow(const QString &label, const QString &value, qreal size = 20);

// The view of one entry at `size`; a plain text shows at most `textLines` lines (0: all).
QWidget *buildProductDetailEntry(const ProductDetailEntry &entry, qreal size, int textLines = 0);

}  // namespace home
