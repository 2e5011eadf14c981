#pragma once

// The rules of the trade dialog and the requests dialog as pure functions of the session's
// records: what the offer fields send and how they follow the server's view of the own offer,
// what the dialog shows for a trade session (waiting line, cards, controls, hint, the agree
// button), the item selector's entries, and the blocks, faces, names and placeholder profile
// of the requests dialog. The dialogs show what these return; the suites read them as tables.

#include "features/game/application/game_client.h"
#include "features/game/data/inventory_models.h"
#include "features/game/data/social_models.h"

#include <QList>
#include <QString>

#include <optional>

namespace home::trade {

// ---- The own offer ---------------------------------------------------------------------------

// What may be offered: the stacks that can be traded and hold at least one, in inventory order.
QList<InventoryItemModel> tradableItems(const QList<InventoryItemModel> &inventory);

// The texts of the own offer's controls: the chosen stack (empty for none), the quantity and
// the silver, as typed.
struct TradeOfferFields
{
    QString selectedInstanceId{};
    QString quantityText = QStringLiteral("0");
    QString silverText = QStringLiteral("0");

    bool operator==(const TradeOfferFields &) const = default;
};

// The own participant of `session` (none without a session or a match).
std::optional<TradeParticipantModel> ownParticipant(const std::optional<TradeSessionModel> &session,
                                                    const QString &ownPlayerId);

// The fields that show the own participant's offer in `session` (empty ones without it).
TradeOfferFields tradeFieldsFor(const std::optional<TradeSessionModel> &session,
                                const QString &ownPlayerId);

// Two views of one side's offer are the same: the same stack (both none counts as the same),
// the same quantity and the same silver; a missing side offers nothing.
bool sameTradeOffer(const std::optional<TradeParticipantModel> &a,
                    const std::optional<TradeParticipantModel> &b);

// The fields after choosing an entry of the selector (empty: offer no item): a stack chosen
// while the quantity reads exactly "0" makes it "1"; no item makes it "0".
TradeOfferFields chooseTradeItem(TradeOfferFields fields, const QString &instanceId);

// The whole offer the fields stand for, or none when it must not be sent: silver that does
// not read as a whole number, is negative or above the own silver; with a stack, a quantity
// below 1 or above the stack. A selected id that no tradable stack has offers no item.
std::optional<GameClient::TradeOffer> tradeOfferFromFields(
    const TradeOfferFields &fields, const QList<InventoryItemModel> &tradable, qint64 silver);

// ---- What the trade dialog shows --------------------------------------------------------------

// Some participant offers an item or silver of 1 or more.
bool tradeHasOffers(const TradeSessionModel &session);

// The other side: the first participant who is not the own player, else one made from the
// partner (nothing offered, not ready).
TradeParticipantModel tradeOtherParticipant(const TradeSessionModel &session,
                                            const QString &ownPlayerId, const MemberModel &partner);

// The lines of a participant's card.
struct TradeParticipantLines
{
    QString title;
    QString item;
    QString silver;
    // "合意済み" / "未合意"; none while nobody offers anything.
    std::optional<QString> readiness;

    bool operator==(const TradeParticipantLines &) const = default;
};
TradeParticipantLines tradeParticipantLines(const TradeParticipantModel &participant, bool own,
                                            bool showReadiness);

// The agree button: shown only while the trade is active and the own side takes part.
struct TradeReadyButton
{
    QString label;  // "合意する" / "合意を解除"
    bool enabled = false;
    // What pressing it asks for.
    bool nextReady = true;

    bool operator==(const TradeReadyButton &) const = default;
};

struct TradeDialogView
{
    // "取り引き相手の応答を待っています" instead of everything else.
    bool waiting = true;
    std::optional<TradeParticipantModel> own;
    TradeParticipantModel other;
    bool showReadiness = false;
    bool showControls = false;
    // "アイテムまたはシルバーを提示してください".
    bool showHint = false;
    QString message;
    std::optional<TradeReadyButton> ready;
};
TradeDialogView tradeDialogView(const std::optional<TradeSessionModel> &session,
                                const QString &ownPlayerId, const MemberModel &partner);

// One entry of the item selector: the value (an instance id, empty for no item) and its label.
struct TradeItemEntry
{
    QString value;
    QString label;

    bool operator==(const TradeItemEntry &) const = default;
};
// "アイテムを提示しない" first, then name + "（" + quantity + "個）" per tradable stack.
QList<TradeItemEntry> tradeItemEntries(const QList<InventoryItemModel> &tradable);
// The value the selector shows: the selected id when a tradable stack has it, else none ("").
QString shownTradeItem(const QString &selectedInstanceId,
                       const QList<InventoryItemModel> &tradable);

// The partner of an incoming trade that was started: the first participant who is not the own
// player, as a member; none when there is none or its player id is empty.
std::optional<MemberModel> incomingTradePartner(const TradeSessionModel &session,
                                                const QString &ownPlayerId);

// ---- The requests dialog ----------------------------------------------------------------------

// One block of the requests dialog, in the order shown.
enum class RequestSection
{
    none,        // "新しい申請はありません。"
    friends,     // the title and the friend request cards
    linkStones,  // the title and the link-stone request cards
    trade,       // the title and the trade request card
    divider
};
QList<RequestSection> requestSections(int friendRequests, int linkStoneRequests, bool pendingTrade);

// The face of a request card: the profile's icon image and background, with defaults.
struct RequestFace
{
    QString iconImageId{};
    QString backgroundColor{};

    bool operator==(const RequestFace &) const = default;
};
RequestFace requestFace(const std::optional<ChatCharacterProfileModel> &profile);

// The requester's name: the profile's trimmed name, else the display name. A friend request
// card shows it shortened (characterNameForDisplay), a link-stone request card whole.
QString requesterName(const std::optional<ChatCharacterProfileModel> &profile,
                      const QString &displayName);

// The profile "詳細" shows: the request's requester profile, or a placeholder made of the
// display name at battle and craft level 1.
ChatCharacterProfileModel friendRequestProfile(const FriendRequestModel &request);

// The display name of a trade's first participant (empty without participants).
QString tradeRequesterName(const TradeSessionModel &session);

}  // namespace home::trade
