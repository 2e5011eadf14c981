/*
 * Builds the sub-location selector's cards from a location's targets. subLocationTargetCards goes
 * through the targets in order, drops some of the unavailable ones and fills a card for each of
 * the rest, taking its words and icon from the helpers above it. The cards hold the state as
 * passed in, so a change of targets, current sub-location or travel needs a new call.
 */
#include "features/home/world/travel_targets.h"

#include "features/home/kit/home_theme.h"
#include "features/home/world/world_theme.h"
#include "services/assets/asset_mappings.h"

#include <QHash>

namespace home {

QString activityLabel(const QString &activityType)
{
    // Built once, on the first call. The type is also passed as the fallback, so an unlisted type
    // comes back unchanged.
    static const QHash<QString, QString> labels{
        {QStringLiteral("travel"), QStringLiteral("移動")},
        {QStringLiteral("dialogue"), QStringLiteral("会話")},
        {QStringLiteral("battle"), QStringLiteral("戦闘")},
        {QStringLiteral("shop"), QStringLiteral("買い物")},
        {QStringLiteral("market"), QStringLiteral("バザー")},
        {QStringLiteral("collection"), QStringLiteral("収集")},
        {QStringLiteral("chest"), QStringLiteral("宝箱")},
    };
    return labels.value(activityType, activityType);
}

QString unavailableTargetLabel(const TargetModel &target)
{
    return target.targetType == u"monster" ? QStringLiteral("モンスター出現待ち")
                                           : QStringLiteral("現在利用できません");
}

QString targetIconAsset(const TargetModel &target)
{
    const QString category = QStringLiteral("target_icons");
    // The id is tried first, so a target's own icon wins over the shared one of its type.
    QString path = assetPathFor(category, target.id);
    if (path.isEmpty()) {
        path = assetPathFor(category, target.targetType);
    }
    return path.isEmpty() ? theme::home::travel::kOtherTargetIconAsset.toString() : path;
}

QList<SubLocationTargetCard> subLocationTargetCards(
    const QList<TargetModel> &targets, const std::optional<QString> &currentSubLocationId,
    bool travelEnabled)
{
    QList<SubLocationTargetCard> cards;
    for (const TargetModel &target : targets) {
        const bool hiddenWhileUnavailable = target.targetType == u"monster"
                                            || target.targetType == u"collection"
                                            || target.targetType == u"chest";
        if (!target.available && hiddenWhileUnavailable) {
            continue;
        }
        SubLocationTargetCard card;
        card.target = target;
        card.subtitle =
            target.available ? activityLabel(target.activityType) : unavailableTargetLabel(target);
        card.iconAsset = targetIconAsset(target);
        // Without a current sub-location no card is current.
        card.current = currentSubLocationId && target.subLocationId == *currentSubLocationId;
        card.enabled = travelEnabled && target.available && !card.current;
        // Being current is tested before availability, so an unavailable current target still gets
        // the current-location mark while its subtitle gives the reason.
        card.end = card.current       ? TargetCardEnd::currentLocation
                   : target.available ? TargetCardEnd::chevron
                                      : TargetCardEnd::unavailable;
        cards.append(card);
    }
    return cards;
}

}  // namespace home
