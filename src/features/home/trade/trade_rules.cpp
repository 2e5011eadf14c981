/*
 * Turns trade session, inventory and profile records into the values the trade dialog and the
 * requests dialog show and send, holding no state of its own. On the way in, a session becomes a
 * view and the texts of the own offer. On the way out, the edited texts are checked against the
 * tradable stacks and the own silver and become a complete offer, or none. Missing data is
 * answered with defaults or an empty optional, so callers can pass on whatever they have. An empty
 * instance id means "no item" throughout the offer functions.
 */
#include "features/home/trade/trade_rules.h"

#include "core/text/text_utils.h"
#include "features/game/data/character_model.h"
#include "features/game/data/market_models.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace home::trade {

namespace {

// Shared by requestFace() and friendRequestProfile(), so a requester without a profile has the
// same face on the card and in the details.
const QString kDefaultFace = u"male-starter-warrior"_s;
const QString kDefaultFaceColor = u"#263238"_s;
// Used for a participant's card and for the first selector entry, which keeps the two wordings the
// same.
const QString kNoItem = u"アイテムを提示しない"_s;

// The trimmed text as a whole decimal number; none for anything else.
std::optional<qint64> readInteger(const QString &text)
{
    // toLongLong() clears ok for empty text, stray characters such as "12a" or "1.5", and values
    // beyond 64 bits. A negative number still reads as one, so callers check the range themselves.
    bool ok = false;
    const qint64 value = ::text::trim(text).toLongLong(&ok, 10);
    return ok ? std::optional(value) : std::nullopt;
}

// The result points into the session's own list, so it must not outlive the session or a change to
// its participants; the callers here copy what they need from it at once.
const TradeParticipantModel *firstOtherParticipant(const TradeSessionModel &session,
                                                   const QString &ownPlayerId)
{
    const auto found =
        std::find_if(session.participants.cbegin(), session.participants.cend(),
                     [&](const TradeParticipantModel &p) { return p.playerId != ownPlayerId; });
    return found == session.participants.cend() ? nullptr : &*found;
}

}  // namespace

// ---- The own offer ---------------------------------------------------------------------------

QList<InventoryItemModel> tradableItems(const QList<InventoryItemModel> &inventory)
{
    QList<InventoryItemModel> items;
    std::copy_if(
        inventory.cbegin(), inventory.cend(), std::back_inserter(items),
        [](const InventoryItemModel &item) { return item.canTrade() && item.quantity >= 1; });
    return items;
}

std::optional<TradeParticipantModel> ownParticipant(const std::optional<TradeSessionModel> &session,
                                                    const QString &ownPlayerId)
{
    return session ? session->participantFor(ownPlayerId) : std::nullopt;
}

// Without an own participant the defaults remain: no stack, "0" and "0". An own side with 500
// silver and no item gives an empty id, "0" and "500", because item and silver are filled in
// separately.
TradeOfferFields tradeFieldsFor(const std::optional<TradeSessionModel> &session,
                                const QString &ownPlayerId)
{
    const std::optional<TradeParticipantModel> own = ownParticipant(session, ownPlayerId);
    TradeOfferFields fields;
    if (own && own->item) {
        fields.selectedInstanceId = own->item->instanceId;
        fields.quantityText = QString::number(own->item->quantity);
    }
    if (own) {
        fields.silverText = QString::number(own->silver);
    }
    return fields;
}

// Compares optionals, so an absent side differs from one that is present with 0 silver: silverOf()
// yields none against 0. Readiness, names and other item data are left out, so a mere change of
// agreement still counts as the same offer.
bool sameTradeOffer(const std::optional<TradeParticipantModel> &a,
                    const std::optional<TradeParticipantModel> &b)
{
    const auto itemOf = [](const std::optional<TradeParticipantModel> &p) {
        return p ? p->item : std::nullopt;
    };
    const std::optional<InventoryItemModel> itemA = itemOf(a);
    const std::optional<InventoryItemModel> itemB = itemOf(b);
    const auto idOf = [](const std::optional<InventoryItemModel> &i) {
        return i ? std::optional(i->instanceId) : std::nullopt;
    };
    const auto quantityOf = [](const std::optional<InventoryItemModel> &i) {
        return i ? std::optional(i->quantity) : std::nullopt;
    };
    const auto silverOf = [](const std::optional<TradeParticipantModel> &p) {
        return p ? std::optional(p->silver) : std::nullopt;
    };
    return idOf(itemA) == idOf(itemB) && quantityOf(itemA) == quantityOf(itemB)
           && silverOf(a) == silverOf(b);
}

// Works on its own copy of the fields. A quantity other than "0" survives a change of stack: with
// "5" typed, choosing a stack of 3 keeps "5", and tradeOfferFromFields() then refuses the offer
// until the text is corrected.
TradeOfferFields chooseTradeItem(TradeOfferFields fields, const QString &instanceId)
{
    fields.selectedInstanceId = instanceId;
    if (instanceId.isEmpty()) {
        fields.quantityText = u"0"_s;
    } else if (fields.quantityText == u"0"_s) {
        fields.quantityText = u"1"_s;
    }
    return fields;
}

// With 100 silver owned, silver text "30" and a stack of 5, the quantity "5" gives an offer, while
// "6" or "0" gives none. Silver is checked with or without an item; the quantity matters only once
// a stack was found.
std::optional<GameClient::TradeOffer> tradeOfferFromFields(
    const TradeOfferFields &fields, const QList<InventoryItemModel> &tradable, qint64 silver)
{
    GameClient::TradeOffer offer;
    if (!fields.selectedInstanceId.isEmpty()) {
        const auto found =
            std::find_if(tradable.cbegin(), tradable.cend(), [&](const InventoryItemModel &item) {
                return item.instanceId == fields.selectedInstanceId;
            });
        // A stack that has left the inventory leaves the item unset instead of refusing the offer,
        // so the silver can still be sent.
        if (found != tradable.cend()) {
            offer.item = *found;
        }
    }
    if (offer.item) {
        // Unreadable text becomes 0, which the range check further down refuses just like a typed
        // 0.
        offer.quantity = readInteger(fields.quantityText).value_or(0);
    }
    const std::optional<qint64> offered = readInteger(fields.silverText);
    // Offering exactly the whole own silver is allowed; the optional is tested first because the
    // comparisons dereference it.
    if (!offered || *offered < 0 || *offered > silver) {
        return std::nullopt;
    }
    offer.silver = *offered;
    if (offer.item && (offer.quantity < 1 || offer.quantity > offer.item->quantity)) {
        return std::nullopt;
    }
    return offer;
}

// ---- What the trade dialog shows --------------------------------------------------------------

bool tradeHasOffers(const TradeSessionModel &session)
{
    return std::any_of(session.participants.cbegin(), session.participants.cend(),
                       [](const TradeParticipantModel &p) { return p.item || p.silver >= 1; });
}

TradeParticipantModel tradeOtherParticipant(const TradeSessionModel &session,
                                            const QString &ownPlayerId, const MemberModel &partner)
{
    if (const TradeParticipantModel *other = firstOtherParticipant(session, ownPlayerId)) {
        return *other;
    }
    return TradeParticipantModel{.playerId = partner.playerId, .displayName = partner.displayName};
}

// The flag for the own side changes just the title. An item named 薬草 with quantity 3 reads "薬草
// ×3", and readiness stays unset unless asked for.
TradeParticipantLines tradeParticipantLines(const TradeParticipantModel &participant, bool own,
                                            bool showReadiness)
{
    TradeParticipantLines lines;
    lines.title = own ? u"自分："_s + participant.displayName : participant.displayName;
    lines.item = participant.item ? participant.item->name + u" ×"_s
                                        + QString::number(participant.item->quantity)
                                  : kNoItem;
    lines.silver = u"シルバー："_s + formatSilver(participant.silver);
    if (showReadiness) {
        lines.readiness = participant.ready ? u"合意済み"_s : u"未合意"_s;
    }
    return lines;
}

// A missing session and one still opening look alike: waiting keeps its default of true and only
// the partner's name is filled in. A session that is neither opening nor active still shows both
// cards and its message, but no controls, hint or button.
TradeDialogView tradeDialogView(const std::optional<TradeSessionModel> &session,
                                const QString &ownPlayerId, const MemberModel &partner)
{
    TradeDialogView view;
    if (!session || session->status == u"opening"_s) {
        view.other =
            TradeParticipantModel{.playerId = partner.playerId, .displayName = partner.displayName};
        return view;
    }
    const bool active = session->isActive();
    const bool offers = tradeHasOffers(*session);
    view.waiting = false;
    view.own = session->participantFor(ownPlayerId);
    view.other = tradeOtherParticipant(*session, ownPlayerId, partner);
    view.showReadiness = offers;
    view.showControls = active;
    view.showHint = active && !offers;
    view.message = session->message;
    if (active && view.own) {
        const bool ready = view.own->ready;
        // Agreeing needs an offer from some side, withdrawing does not: without offers an unready
        // player gets a disabled "合意する", while a ready one can still press "合意を解除". The requested
        // state is the opposite of the current one.
        view.ready = TradeReadyButton{.label = ready ? u"合意を解除"_s : u"合意する"_s,
                                      .enabled = ready || offers,
                                      .nextReady = !ready};
    }
    return view;
}

QList<TradeItemEntry> tradeItemEntries(const QList<InventoryItemModel> &tradable)
{
    // The empty value of the first entry is what chooseTradeItem() takes as "no item" and what
    // shownTradeItem() returns when nothing is held.
    QList<TradeItemEntry> entries{{QString(), kNoItem}};
    for (const InventoryItemModel &item : tradable) {
        entries.append(
            {item.instanceId, item.name + u"（"_s + QString::number(item.quantity) + u"個）"_s});
    }
    return entries;
}

QString shownTradeItem(const QString &selectedInstanceId, const QList<InventoryItemModel> &tradable)
{
    if (selectedInstanceId.isEmpty()) {
        return QString();
    }
    // The chosen id can outlast its stack when the inventory changes; showing no item then agrees
    // with tradeOfferFromFields(), which sends none.
    const bool held = std::any_of(
        tradable.cbegin(), tradable.cend(),
        [&](const InventoryItemModel &item) { return item.instanceId == selectedInstanceId; });
    return held ? selectedInstanceId : QString();
}

std::optional<MemberModel> incomingTradePartner(const TradeSessionModel &session,
                                                const QString &ownPlayerId)
{
    const TradeParticipantModel *other = firstOtherParticipant(session, ownPlayerId);
    // An empty player id cannot name a partner, so it is treated like a missing participant.
    if (!other || other->playerId.isEmpty()) {
        return std::nullopt;
    }
    return MemberModel{.playerId = other->playerId, .displayName = other->displayName};
}

// ---- The requests dialog ----------------------------------------------------------------------

QList<RequestSection> requestSections(int friendRequests, int linkStoneRequests, bool pendingTrade)
{
    QList<RequestSection> sections;
    // Puts a divider before each block except the first, so dividers never lead or trail. Two
    // friend requests and a trade give friends, divider, trade.
    const auto add = [&sections](RequestSection section) {
        if (!sections.isEmpty()) {
            sections.append(RequestSection::divider);
        }
        sections.append(section);
    };
    if (friendRequests > 0) {
        add(RequestSection::friends);
    }
    if (linkStoneRequests > 0) {
        add(RequestSection::linkStones);
    }
    if (pendingTrade) {
        add(RequestSection::trade);
    }
    // The "none" block appears alone, and without a divider, when neither count is above 0 and no
    // trade is pending.
    if (sections.isEmpty()) {
        sections.append(RequestSection::none);
    }
    return sections;
}

RequestFace requestFace(const std::optional<ChatCharacterProfileModel> &profile)
{
    // Image and colour fall back separately: a profile with an icon but an empty background keeps
    // its icon on the default colour.
    RequestFace face{kDefaultFace, kDefaultFaceColor};
    if (profile && !profile->iconImageId.isEmpty()) {
        face.iconImageId = profile->iconImageId;
    }
    if (profile && !profile->iconBackgroundColor.isEmpty()) {
        face.backgroundColor = profile->iconBackgroundColor;
    }
    return face;
}

QString requesterName(const std::optional<ChatCharacterProfileModel> &profile,
                      const QString &displayName)
{
    // A name made of blanks trims to nothing and so gives way to the display name.
    const QString name = profile ? ::text::trim(profile->name) : QString();
    return name.isEmpty() ? displayName : name;
}

ChatCharacterProfileModel friendRequestProfile(const FriendRequestModel &request)
{
    if (request.requesterProfile) {
        return *request.requesterProfile;
    }
    return ChatCharacterProfileModel{.name = request.requesterDisplayName,
                                     .characterImageId = kDefaultFace,
                                     .iconImageId = kDefaultFace,
                                     .iconBackgroundColor = kDefaultFaceColor,
                                     .battleLevel = 1,
                                     .craftLevel = 1};
}

// Takes the first entry without comparing it with the own player id, unlike
// incomingTradePartner(), so the result depends on the order of the participants.
QString tradeRequesterName(const TradeSessionModel &session)
{
    return session.participants.isEmpty() ? QString() : session.participants.first().displayName;
}

}  // namespace home::trade
