#pragma once

// The skills dialog ("スキル"): the recovery magic the character can use outside battle, each
// with its power, CP cost and whether "使う" works now; "使う" opens the choice of the
// character to use it on (oneself or another character at the location). When the server
// reports a used spell, the screen plays the spell sound and flashes in its element's colour.

#include "features/game/data/ability_model.h"
#include "features/home/character/character_rules.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/session_binding.h"

#include <QPointer>

#include <optional>

namespace home {

class DialogContext;

// Nothing without a character.
void showSkillsDialog(DialogContext &context);
// The characters at the location for `ability`, fixed when it opens; a choice uses the
// ability on that character (while the screen is still shown).
void showNonCombatAbilityTargetDialog(DialogContext &context, const AbilityModel &ability);
// A step of the screen's change listener: once per new ability-used counter, for a spell,
// the spell sound and the element's flash.
void syncNonCombatAbilityFeedback(DialogContext &context);

namespace character {

class SkillCard;

struct SkillCardInputs
{
    AbilityModel ability;
    QString subtitle;
    SkillUseState use;

    friend bool operator==(const SkillCardInputs &a, const SkillCardInputs &b)
    {
        return a.ability.id == b.ability.id && a.ability.name == b.ability.name
               && a.subtitle == b.subtitle && a.use == b.use;
    }
};

// The listed abilities of `character` with their cards' texts and use states.
QList<SkillCardInputs> skillCards(const GameClient &client, const CharacterModel &character,
                                  bool otherMembersPresent);

class SkillsDialog final : public FramedDialog
{
    Q_OBJECT

public:
    explicit SkillsDialog(DialogContext &context, QWidget *parent = nullptr);

    QWidget *card(const QString &abilityId) const;

private:
    void refresh();

    QPointer<DialogContext> m_context;
    CharacterAtOpening m_character;
    QString m_openingPlayerId;
    class Content;
    Content *m_content = nullptr;
};

}  // namespace character

}  // namespace home
