/*
 * Reads an objective's dialogue from either of its JSON forms and chooses the set of lines that
 * suits a player. The condition factories reduce free-form values to a few flags and bounds, which
 * the matching code then tests. Selection brings both forms into one candidate list, orders it,
 * and asks each condition first for its shape and then whether the player meets it. The two small
 * predicates on conditions are shared by matching, emptiness and selection, so that these agree on
 * what counts as a fame or region demand.
 */
#include "features/game/data/quest_dialogue.h"

#include "core/text/text_utils.h"

#include <algorithm>

namespace {

constexpr char kNone[] = "none";

bool isNoneWord(const Json &value)
{
    // The kind is tested first because get_ref throws on a value that is not a string. The
    // comparison is exact, so "None" is not the word.
    return value.is_string() && value.get_ref<const std::string &>() == kNone;
}

// A number as integer, or nothing when the key is missing.
std::optional<qint64> optionalNumberAsInteger(const Json &object, const reader::Key &key)
{
    // Keeps a missing bound apart from a bound of 0. A missing maximum taken as 0 would shut out a
    // player with fame 5.
    if (!reader::find(object, key))
        return std::nullopt;
    return reader::numberAsInteger(object, key);
}

bool hasFameCondition(const QuestDialogueConditionModel &condition)
{
    // A fame condition without bounds still counts here, so a set with "fame_condition": null
    // ranks among the sets that ask for fame.
    return condition.fameCondition && !condition.fameCondition->isNone;
}

bool hasStartRegion(const QuestDialogueConditionModel &condition)
{
    return !condition.startRegionId.isEmpty();
}

}  // namespace

QuestNPCDialogueModel QuestNPCDialogueModel::fromJson(const Json &object)
{
    return {
        reader::text(object, "npc_id"),
        reader::textList(object, "lines"),
    };
}

QuestDialogueFameConditionModel QuestDialogueFameConditionModel::fromJson(const Json &value)
{
    QuestDialogueFameConditionModel condition;
    if (isNoneWord(value)) {
        condition.isNone = true;
        return condition;
    }
    if (!value.is_object())
        return condition;
    condition.regionId = reader::text(value, "region_id");
    condition.minimumFame = optionalNumberAsInteger(value, "minimum_fame");
    condition.maximumFame = optionalNumberAsInteger(value, "maximum_fame");
    return condition;
}

QuestDialogueConditionModel QuestDialogueConditionModel::fromJson(const Json &value)
{
    QuestDialogueConditionModel condition;
    if (isNoneWord(value)) {
        condition.isNone = true;
        return condition;
    }
    if (!value.is_object())
        return condition;
    condition.startRegionId = reader::text(value, "start_region_id");
    condition.excludedStartRegionId = reader::text(value, "excluded_start_region_id");
    condition.requiredTitleId = reader::text(value, "required_title_id");
    // The null value is passed on too, and the fame factory turns it into a condition without
    // bounds.
    if (const auto fame = value.find("fame_condition"); fame != value.end())
        condition.fameCondition = QuestDialogueFameConditionModel::fromJson(*fame);
    return condition;
}

bool QuestDialogueConditionModel::matches(const QSet<QString> &heldTitleIds,
                                          const QMap<QString, qint64> &fameByRegion,
                                          const QString &startRegionId) const
{
    if (isNone)
        return false;
    // The parameter hides the member of the same name; without this-> the parameter would be
    // compared with itself.
    if (!this->startRegionId.isEmpty() && this->startRegionId != startRegionId)
        return false;
    // The emptiness test matters when the player's start region is "" too: without it, a condition
    // that excludes nothing would reject that player.
    if (!excludedStartRegionId.isEmpty() && excludedStartRegionId == startRegionId)
        return false;
    if (!requiredTitleId.isEmpty() && !heldTitleIds.contains(requiredTitleId))
        return false;
    if (hasFameCondition(*this)) {
        const qint64 fame = fameByRegion.value(fameCondition->regionId, 0);
        // With bounds 10 and 20, fame 10 and 20 pass while 9 and 21 fail. An absent bound is
        // skipped.
        if (fameCondition->minimumFame && fame < *fameCondition->minimumFame)
            return false;
        if (fameCondition->maximumFame && fame > *fameCondition->maximumFame)
            return false;
    }
    return true;
}

bool QuestDialogueConditionModel::isEmpty() const
{
    return startRegionId.isEmpty() && excludedStartRegionId.isEmpty() && requiredTitleId.isEmpty()
           && !hasFameCondition(*this);
}

QuestDialogueSetModel QuestDialogueSetModel::fromJson(const Json &object)
{
    // A missing condition is replaced by a null value, which the condition factory reads as the
    // empty condition.
    const Json *condition = reader::find(object, "condition");
    return {
        reader::text(object, "id"),
        QuestDialogueConditionModel::fromJson(condition ? *condition : Json()),
        reader::list<QuestNPCDialogueModel>(object, "lines"),
        reader::list<QuestNPCDialogueModel>(object, "after_lines"),
        reader::list<QuestNPCDialogueModel>(object, "accept_lines"),
        reader::list<QuestNPCDialogueModel>(object, "decline_lines"),
    };
}

QuestObjectiveDialoguesModel QuestObjectiveDialoguesModel::fromJson(const Json &value)
{
    QuestObjectiveDialoguesModel dialogues;
    if (value.is_array()) {
        // Entries that are not objects are skipped and do not fail the list; the remaining sets
        // keep the order they were sent in.
        for (const Json &element : value) {
            if (element.is_object())
                dialogues.sets.append(QuestDialogueSetModel::fromJson(element));
        }
    } else if (value.is_object()) {
        dialogues.lines = reader::list<QuestNPCDialogueModel>(value, "lines");
        dialogues.afterLines = reader::list<QuestNPCDialogueModel>(value, "after_lines");
        dialogues.acceptLines = reader::list<QuestNPCDialogueModel>(value, "accept_lines");
        dialogues.declineLines = reader::list<QuestNPCDialogueModel>(value, "decline_lines");
    }
    return dialogues;
}

std::optional<QuestDialogueSetModel> QuestObjectiveDialoguesModel::selectFor(
    const QSet<QString> &heldTitleIds, const QMap<QString, qint64> &fameByRegion,
    const QString &startRegionId) const
{
    // A copy, since this method is const and the sort below must not reorder the stored sets.
    QList<QuestDialogueSetModel> candidates = sets;
    if (candidates.isEmpty()) {
        // Its empty condition matches in the last pass below, so the plain form gives a result
        // even when all four line lists are empty.
        candidates.append({QStringLiteral("legacy"), QuestDialogueConditionModel(), lines,
                           afterLines, acceptLines, declineLines});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QuestDialogueSetModel &a, const QuestDialogueSetModel &b) {
                         // Ids are compared as text, not as numbers: "10" comes before "9".
                         return text::compareCodeUnits(a.id, b.id) < 0;
                     });

    // (has a fame condition, has a start region), most specific first.
    constexpr std::pair<bool, bool> kShapes[] = {
        {true, true}, {true, false}, {false, true}, {false, false}};
    // Shape outranks id: if set "a" asks for a start region and "b" for fame, and both match, "b"
    // is shown.
    for (const auto &[fame, region] : kShapes) {
        for (const QuestDialogueSetModel &candidate : std::as_const(candidates)) {
            const QuestDialogueConditionModel &condition = candidate.condition;
            // A required title or an excluded region does not enter the shape. A set asking only
            // for a title therefore competes with unconditional ones by id alone.
            if (condition.isNone || hasFameCondition(condition) != fame
                || hasStartRegion(condition) != region)
                continue;
            if (condition.matches(heldTitleIds, fameByRegion, startRegionId))
                return candidate;
        }
    }
    // Reached only when no candidate matched. The "none" sets passed over above can now be taken,
    // the lowest id first.
    for (const QuestDialogueSetModel &candidate : std::as_const(candidates)) {
        if (candidate.condition.isNone || candidate.condition.isEmpty())
            return candidate;
    }
    return std::nullopt;
}
