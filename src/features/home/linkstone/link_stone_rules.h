#pragma once

// The rules of the link-stone dialogs, free of widgets: what a holder may do with a stone,
// the cards of the held stones, the member rows and their right buttons, the stones that can
// be offered to a player, the raw stones a new stone is made from, the creation form's check
// and the description field kept while the player edits it.

#include "features/game/application/game_client.h"
#include "features/game/data/chat_models.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/social_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace home::linkstone {

// The own character's player id, or "preview" without a character.
QString ownPlayerId(const GameClient &client);

// What the player may do with a held stone (the server decides in the end).
struct LinkStoneRights
{
    // Every holder: set or unset the stone for chat, see the members, discard it.
    bool setForChat = true;
    bool seeMembers = true;
    bool discard = true;
    // With the manage right: edit the description, give and take the right, take the stone
    // from a member, offer it to another player.
    bool editDescription = false;
    bool changeRights = false;
    bool takeAway = false;
    bool offer = false;

    bool operator==(const LinkStoneRights &) const = default;
};
LinkStoneRights linkStoneRights(const LinkStoneModel &stone);

// "管理権限あり" or "会話のみ".
QString rightText(bool canManage);
// "現在人数 N人 / 上限 100人".
QString memberCountText(qint64 memberCount);

// One card of the management dialog.
struct ManagementRow
{
    QString id{};
    QString name{};
    QString description{};  // empty: no description line
    QString countText{};
    bool selected = false;  // the stone set for chat: the badge "セット中"
    QString toggleLabel{};  // "セット解除" on the stone set for chat, else "セットする"
    QString toggleIconAsset{};

    bool operator==(const ManagementRow &) const = default;
};
QList<ManagementRow> managementRows(const QList<LinkStoneModel> &stones,
                                    const std::optional<QString> &chatStoneId);

// The button at the right of a member row.
enum class MemberRightButton
{
    none,    // the player may not manage the stone
    self,    // the player's own row: the chip "自分"
    grant,   // "権限付与"
    revoke,  // "権限を外す"
};
QString memberRightButtonLabel(MemberRightButton button);

// One member row of the detail dialog.
struct MemberRow
{
    QString playerId{};
    QString iconImageId{};
    QString iconBackgroundColor{};
    QString name{};
    QString title{};
    QString locationName{};
    QString rightText{};
    bool isOnline = false;
    MemberRightButton button = MemberRightButton::none;
    // The right the button asks for (the holder's current right turned over).
    bool grantsRight = false;

    bool operator==(const MemberRow &) const = default;
};
QList<MemberRow> memberRows(const LinkStoneModel &stone, const QString &ownId);

// The stone's holder with `playerId`, or none.
std::optional<LinkStoneHolderModel> holderOf(const LinkStoneModel &stone, const QString &playerId);

// The message that stands for a member in the player menu (a holder without a profile gets
// the default face on the default colour).
ChatMessageModel memberMenuMessage(const LinkStoneModel &stone, const LinkStoneHolderModel &holder);

// The held stones the player may offer to `targetPlayerId`: with the manage right and no
// holder of that id, in the held order.
QList<LinkStoneModel> grantCandidates(const QList<LinkStoneModel> &stones,
                                      const QString &targetPlayerId);
// "リンクストーンを渡す：" and the target's name as the player menu shows it.
QString grantHeading(const QString &targetDisplayName);

// The raw link stones a new stone can be made from: held entries with a quantity of 1 or more.
QList<InventoryItemModel> rawLinkStones(const QList<InventoryItemModel> &items);

// The creation form's check on what the player typed: the error text, or none when the
// trimmed name (1 to 32 code points) and description (1 to 200) may be sent.
std::optional<QString> creationError(const QString &name, const QString &description);

// The description field of the detail dialog after a rebuild with a new version of the stone:
// the new description when it differs from the previous version's and from the field's text,
// else none (the field keeps what the player typed).
std::optional<QString> descriptionFieldUpdate(const QString &previousDescription,
                                              const QString &newDescription,
                                              const QString &fieldText);

}  // namespace home::linkstone
