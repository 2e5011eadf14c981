#pragma once

// The learned detail dialog: the full description of one learned ability, collection skill,
// unlocking skill or recipe, as it was when its row was tapped (it does not follow later
// changes).

#include "features/home/character/character_rules.h"
#include "features/home/kit/dialog_kit.h"

namespace home {

class DialogContext;

namespace character {

class LearnedDetailDialog final : public FramedDialog
{
    Q_OBJECT

public:
    LearnedDetailDialog(const QString &iconAsset, const QString &name,
                        const QList<DetailLine> &lines, const QString &key,
                        QWidget *parent = nullptr);

    const QList<DetailLine> &lines() const { return m_lines; }

private:
    QList<DetailLine> m_lines;
};

void showLearnedAbilityDetail(DialogContext &context, const AbilityModel &ability);
void showLearnedCollectionSkillDetail(DialogContext &context, const CollectionSkillModel &skill);
void showLearnedUnlockingSkillDetail(DialogContext &context, const UnlockingSkillModel &skill);
void showLearnedRecipeDetail(DialogContext &context, const CraftRecipeModel &recipe);

}  // namespace character

}  // namespace home
