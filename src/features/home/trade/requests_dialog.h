#pragma once

// The requests dialog ("申請を確認"): what other players ask of the player, in three blocks:
// the friend requests, the link-stone transfer requests and the pending incoming trade. From
// it the player accepts or ignores a request, looks at a friend requester's profile, or starts
// the incoming trade, which closes the dialog and opens the trade. It follows the social,
// link-stone and trade domains; an answered request leaves once the server's answer changes
// the session's lists.

#include "features/game/data/social_models.h"
#include "features/home/kit/dialog_kit.h"

#include <functional>
#include <optional>

namespace toolkit {
class TextLabel;
}

namespace home {

class DialogContext;

// Opens the requests dialog; once it closes with a pending trade and the screen is still
// shown, starts that trade and opens the trade dialog with its other participant.
void showFriendRequestDialog(DialogContext &context);

namespace trade {

struct RequestsInputs
{
    QList<FriendRequestModel> friendRequests;
    QList<LinkStoneRequestModel> linkStoneRequests;
    std::optional<TradeSessionModel> incomingTrade;
};

class FriendRequestDialog : public FramedDialog
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const FriendRequestModel &)> acceptFriend;
        std::function<void(const FriendRequestModel &)> ignoreFriend;
        std::function<void(const FriendRequestModel &)> showProfile;
        std::function<void(const LinkStoneRequestModel &)> acceptLinkStone;
        std::function<void(const LinkStoneRequestModel &)> ignoreLinkStone;
    };

    // "取り引きを開始" closes the dialog with the session as its result (a TradeSessionModel).
    explicit FriendRequestDialog(Actions actions, QWidget *parent = nullptr);

    void setInputs(const RequestsInputs &inputs);

private:
    Actions m_actions;
    toolkit::TextLabel *m_empty;
    toolkit::TextLabel *m_friendTitle;
    CardColumn *m_friends;
    QWidget *m_linkStoneDivider;
    toolkit::TextLabel *m_linkStoneTitle;
    CardColumn *m_linkStones;
    QWidget *m_tradeDivider;
    toolkit::TextLabel *m_tradeTitle;
    CardColumn *m_trade;
};

}  // namespace trade
}  // namespace home
