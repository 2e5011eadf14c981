/*
 * Turns the client's models into the values the link-stone dialogs show and decides what they
 * offer. The functions keep no state and build their results as new values, so a dialog can call
 * them again after each change. The two row builders put texts, images and button choices into
 * plain rows, which compare by value and so let a view skip an update that changes nothing. The
 * rest pick stones, holders or items from lists, or check text the player typed.
 */
#include "features/home/linkstone/link_stone_rules.h"

#include "core/text/text_utils.h"
#include "features/game/data/character_model.h"
#include "features/home/linkstone/link_stone_theme.h"

#include <algorithm>

namespace home::linkstone {

namespace {

namespace ls = theme::home::linkstone;

QString orDefault(const QString &value, QStringView fallback)
{
    return value.isEmpty() ? fallback.toString() : value;
}

bool hasLength(const QString &text, qsizetype max)
{
    // Counts code points, not UTF-16 units, so an emoji stored as a surrogate pair counts as 1.
    // The limit itself is still allowed.
    const qsizetype length = ::text::codePointLength(text);
    return length >= 1 && length <= max;
}

}  // namespace

QString ownPlayerId(const GameClient &client)
{
    return client.character() ? client.character()->playerId : QStringLiteral("preview");
}

LinkStoneRights linkStoneRights(const LinkStoneModel &stone)
{
    // Rights that do not depend on the manage right keep their defaults from the struct, which are
    // true.
    LinkStoneRights rights;
    rights.editDescription = stone.canManage;
    rights.changeRights = stone.canManage;
    rights.takeAway = stone.canManage;
    rights.offer = stone.canManage;
    return rights;
}

QString rightText(bool canManage)
{
    return canManage ? QStringLiteral("管理権限あり") : QStringLiteral("会話のみ");
}

QString memberCountText(qint64 memberCount)
{
    return QStringLiteral("現在人数 %1人 / 上限 %2人").arg(memberCount).arg(ls::kMemberCap);
}

QList<ManagementRow> managementRows(const QList<LinkStoneModel> &stones,
                                    const std::optional<QString> &chatStoneId)
{
    QList<ManagementRow> rows;
    rows.reserve(stones.size());
    for (const LinkStoneModel &stone : stones) {
        // Without a chat target the optional is empty and equals no id, so no row is selected.
        const bool selected = chatStoneId == stone.id;
        rows.append(ManagementRow{
            .id = stone.id,
            .name = stone.name,
            .description = stone.description,
            .countText = memberCountText(stone.memberCount),
            .selected = selected,
            .toggleLabel = selected ? QStringLiteral("セット解除") : QStringLiteral("セットする"),
            .toggleIconAsset =
                (selected ? ls::kDialogCancelAsset : ls::kDialogRefreshAsset).toString(),
        });
    }
    return rows;
}

QString memberRightButtonLabel(MemberRightButton button)
{
    switch (button) {
    case MemberRightButton::self:
        return QStringLiteral("自分");
    case MemberRightButton::grant:
        return QStringLiteral("権限付与");
    case MemberRightButton::revoke:
        return QStringLiteral("権限を外す");
    case MemberRightButton::none:
        // Leaves the switch for the empty label below. With no default case, a compiler can warn
        // when a new enum value is not handled.
        break;
    }
    return {};
}

QList<MemberRow> memberRows(const LinkStoneModel &stone, const QString &ownId)
{
    QList<MemberRow> rows;
    rows.reserve(stone.holders.size());
    for (const LinkStoneHolderModel &holder : stone.holders) {
        // These values stand for a holder without a profile: default face and colour, the display
        // name, and no title or location.
        MemberRow row{
            .playerId = holder.playerId,
            .iconImageId = ls::kDefaultCharacterImageId.toString(),
            .iconBackgroundColor = ls::kDefaultIconBackground.toString(),
            .name = holder.displayName,
            .rightText = rightText(holder.canManage),
            .isOnline = holder.isOnline,
        };
        if (const auto &profile = holder.characterProfile) {
            // A profile may be present with empty fields, so each image value falls back on its
            // own.
            row.iconImageId = orDefault(profile->iconImageId, ls::kDefaultCharacterImageId);
            row.iconBackgroundColor =
                orDefault(profile->iconBackgroundColor, ls::kDefaultIconBackground);
            const QString name = ::text::trim(profile->name);
            // A name of nothing but spaces is empty after the trim and gives way to the display
            // name.
            row.name = name.isEmpty() ? holder.displayName : name;
            row.title = ::text::trim(profile->title);
            row.locationName = profile->currentLocationName;
        }
        // Tested before the manage right, so the player's own row gets the chip and never a button
        // to change the own right.
        if (holder.playerId == ownId) {
            row.button = MemberRightButton::self;
        } else if (stone.canManage) {
            // The button asks for the opposite of the current right: a holder who can manage gets
            // revoke with grantsRight false, one who can't gets grant with grantsRight true.
            row.button = holder.canManage ? MemberRightButton::revoke : MemberRightButton::grant;
            row.grantsRight = !holder.canManage;
        }
        rows.append(row);
    }
    return rows;
}

std::optional<LinkStoneHolderModel> holderOf(const LinkStoneModel &stone, const QString &playerId)
{
    for (const LinkStoneHolderModel &holder : stone.holders) {
        if (holder.playerId == playerId) {
            return holder;
        }
    }
    return std::nullopt;
}

ChatMessageModel memberMenuMessage(const LinkStoneModel &stone, const LinkStoneHolderModel &holder)
{
    // The defaults replace a missing profile as a whole; a profile that is present is taken as it
    // is.
    const ChatCharacterProfileModel profile =
        holder.characterProfile.value_or(ChatCharacterProfileModel{
            .name = holder.displayName,
            .characterImageId = ls::kDefaultCharacterImageId.toString(),
            .iconImageId = ls::kDefaultCharacterImageId.toString(),
            .iconBackgroundColor = ls::kDefaultIconBackground.toString(),
        });
    ChatMessageModel message;
    // Joins both ids, so the same player gets a different message id in each stone: stone "a" and
    // player "7" give "link-stone-member-a-7".
    message.messageId = QStringLiteral("link-stone-member-") + stone.id + u'-' + holder.playerId;
    message.playerId = holder.playerId;
    message.displayName = holder.displayName;
    message.characterImageId = profile.characterImageId;
    message.iconImageId = profile.iconImageId;
    message.iconBackgroundColor = profile.iconBackgroundColor;
    message.characterProfile = profile;
    message.channel = QStringLiteral("location");
    return message;
}

QList<LinkStoneModel> grantCandidates(const QList<LinkStoneModel> &stones,
                                      const QString &targetPlayerId)
{
    QList<LinkStoneModel> candidates;
    for (const LinkStoneModel &stone : stones) {
        if (stone.canManage && !holderOf(stone, targetPlayerId)) {
            candidates.append(stone);
        }
    }
    return candidates;
}

QString grantHeading(const QString &targetDisplayName)
{
    return QStringLiteral("リンクストーンを渡す") + u'：'
           + characterNameForDisplay(targetDisplayName);
}

QList<InventoryItemModel> rawLinkStones(const QList<InventoryItemModel> &items)
{
    QList<InventoryItemModel> raw;
    // Keeps the order of the items and drops raw stones whose quantity has fallen to 0.
    std::copy_if(
        items.cbegin(), items.cend(), std::back_inserter(raw),
        [](const InventoryItemModel &item) { return item.isLinkStoneRaw() && item.quantity >= 1; });
    return raw;
}

std::optional<QString> creationError(const QString &name, const QString &description)
{
    // The lengths are taken after the trim, so a name of only spaces has length 0 and is refused.
    if (!hasLength(::text::trim(name), ls::kNameMaxLength)
        || !hasLength(::text::trim(description), ls::kDescriptionMaxLength)) {
        return QStringLiteral("リンクストーン名と説明を入力してください");
    }
    return std::nullopt;
}

std::optional<QString> descriptionFieldUpdate(const QString &previousDescription,
                                              const QString &newDescription,
                                              const QString &fieldText)
{
    // With "A" before and "B" now, a field holding "A!" is set to "B", and the edit gives way. If
    // the description stayed "A", the edit stays too. A field that already reads "B", as after
    // saving that text, is left alone.
    if (newDescription != previousDescription && fieldText != newDescription) {
        return newDescription;
    }
    return std::nullopt;
}

}  // namespace home::linkstone
