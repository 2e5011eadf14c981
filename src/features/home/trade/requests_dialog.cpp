/*
 * Shows the pending friend requests, link-stone transfers and incoming trade in one dialog and
 * passes the player's answers to the game client. showFriendRequestDialog creates the dialog and
 * binds it to the session; the binding's callback hands fresh data to setInputs, which shows or
 * hides the sections and syncs a column of cards for each kind of request. A card builds its
 * widgets once, and its present method fills them and rewires the buttons. Friend and link-stone
 * buttons call the client directly, while the trade button closes the dialog with the trade
 * session as its result, and the result handler then starts the trade and opens its dialog.
 */
#include "features/home/trade/requests_dialog.h"

#include "core/text/text_utils.h"
#include "features/game/data/character_model.h"
#include "features/game/presentation/character_visual.h"
#include "features/game/presentation/image_asset_icon.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/dialog_text.h"
#include "features/home/kit/display_helpers.h"
#include "features/home/kit/home_theme.h"
#include "features/home/kit/product_details.h"
#include "features/home/kit/session_binding.h"
#include "features/home/trade/trade_dialog.h"
#include "features/home/trade/trade_rules.h"
#include "features/home/trade/trade_theme.h"
#include "features/home/trade/trade_widgets.h"
#include "toolkit/navigator.h"
#include "toolkit/text_label.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace home {

namespace tt = theme::home::trade;
namespace rq = theme::home::trade::requests;

namespace trade {

namespace {

// Used for both the visible heading and the dialog's accessible name, so the two stay the same.
const QString kTitle = u"申請を確認"_s;

// A card: the leading picture, a column of texts and the buttons, which stand to the right on
// one line from a card width of 500, else under the face and texts, aligned right.
class RequestCard : public CardSurface
{
public:
    // Lays out an empty frame; the subclasses fill the text column and the button row through
    // addText and addButton, in the order in which the items should appear.
    RequestCard(QWidget *leading, const QString &key)
        : m_leading(leading), m_texts(new QVBoxLayout), m_buttons(new QHBoxLayout)
    {
        setObjectName(key);
        auto *identity = new QWidget;
        auto *identityRow = new QHBoxLayout(identity);
        identityRow->setContentsMargins(0, 0, 0, 0);
        identityRow->setSpacing(rq::kFaceGap);
        identityRow->addWidget(leading, 0, Qt::AlignTop);
        m_texts->setContentsMargins(0, 0, 0, 0);
        m_texts->setSpacing(rq::kButtonGap);
        // The stretch gives the texts the width that the picture leaves over.
        identityRow->addLayout(m_texts, 1);

        auto *buttons = new QWidget;
        m_buttons->setContentsMargins(0, 0, 0, 0);
        m_buttons->setSpacing(rq::kButtonGap);
        buttons->setLayout(m_buttons);

        // The row lies inside the card's margins, so the breakpoint is the card's width less the
        // padding on both sides. Without the subtraction the buttons would move to the right only
        // on a wider card than intended.
        auto *row = new ResponsiveRow(identity, buttons,
                                      {.breakpoint = rq::kWideCardWidth - 2 * rq::kCardPadding,
                                       .wideGap = rq::kFaceGap,
                                       .narrowGap = rq::kStackedGap,
                                       .leadStretch = 1,
                                       .trailStretch = 0,
                                       .narrowAlignment = Qt::AlignRight});
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(rq::kCardPadding, rq::kCardPadding, rq::kCardPadding,
                                   rq::kCardPadding);
        layout->addWidget(row);
    }

protected:
    QWidget *leading() const { return m_leading; }
    void addText(QWidget *text) { m_texts->addWidget(text); }
    void addButton(RichImageButton *button) { m_buttons->addWidget(button); }

private:
    QWidget *m_leading;
    QVBoxLayout *m_texts;
    QHBoxLayout *m_buttons;
};

// The optional profile goes to requestFace as it is, so the picture and colour for a requester
// without a profile are chosen there. The present methods ask the same function again, which keeps
// the first face and later updates alike.
CharacterFaceIcon *faceIcon(const std::optional<ChatCharacterProfileModel> &profile,
                            const QString &key)
{
    const RequestFace face = requestFace(profile);
    return new CharacterFaceIcon(face.iconImageId, rq::kFaceSize,
                                 characterIconColor(face.backgroundColor), key);
}

// The card of one friend request, with the requester's title and name and three buttons. The
// constructor creates the buttons with empty actions and the labels with no text, then lets
// present fill them, so first display and update share one path.
class FriendRequestCard final : public RequestCard
{
public:
    FriendRequestCard(const FriendRequestModel &request,
                      const FriendRequestDialog::Actions &actions)
        : RequestCard(faceIcon(request.requesterProfile, u"friend-request-icon-"_s + request.id),
                      u"friend-request-"_s + request.id),
          m_face(static_cast<CharacterFaceIcon *>(leading())),
          m_title(new toolkit::TextLabel),
          m_name(dialogMediumTitle(QString())),
          m_detail(new RichImageButton(tt::kCharacterImageAsset.toString(), u"詳細"_s, {},
                                       u"friend-request-detail-"_s + request.id)),
          m_accept(new RichImageButton(tt::kFriendLinkAsset.toString(), u"承認"_s, {},
                                       u"friend-request-accept-"_s + request.id)),
          m_ignore(new RichImageButton(tt::kDialogCancelAsset.toString(), u"無視"_s, {},
                                       u"friend-request-ignore-"_s + request.id))
    {
        m_title->setStyle(characterTitleTextStyle());
        m_title->setMaxLines(1);
        m_title->setEllipsis(true);
        addText(m_title);
        addText(m_name);
        addButton(m_detail);
        addButton(m_accept);
        addButton(m_ignore);
        // Has to come last, since present writes to the widgets created above.
        present(request, actions);
    }

    // Can run repeatedly on the same card. The object names contain the request's id and are set
    // only in the constructor, so the request passed here must have the id the card was made with.
    void present(const FriendRequestModel &request, const FriendRequestDialog::Actions &actions)
    {
        const RequestFace face = requestFace(request.requesterProfile);
        m_face->setIconId(face.iconImageId);
        m_face->setBackground(characterIconColor(face.backgroundColor));
        // A missing profile and a title of white space both end as an empty string, which hides
        // the label so that it leaves no blank line above the name.
        const QString title =
            request.requesterProfile ? ::text::trim(request.requesterProfile->title) : QString();
        m_title->setVisible(!title.isEmpty());
        m_title->setText(title);
        const QString name = characterNameForDisplay(
            requesterName(request.requesterProfile, request.requesterDisplayName));
        m_name->setText(name);
        setAccessibleName(name);
        // Makes a button action that holds its own copies of the request and the callback, because
        // both references may be gone by the time the button is pressed. An empty callback turns
        // the press into a no-op. Each call of present replaces the actions, so a press sends the
        // request as last presented.
        const auto run = [request](const std::function<void(const FriendRequestModel &)> &f) {
            return ImageButtonBase::Action([request, f] {
                if (f) {
                    f(request);
                }
            });
        };
        m_detail->setOnPressed(run(actions.showProfile));
        m_accept->setOnPressed(run(actions.acceptFriend));
        m_ignore->setOnPressed(run(actions.ignoreFriend));
    }

private:
    // The same widget as leading() in the base, under its real type. The static_cast holds because
    // the constructor passes the result of faceIcon to RequestCard.
    CharacterFaceIcon *m_face;
    toolkit::TextLabel *m_title;
    toolkit::TextLabel *m_name;
    RichImageButton *m_detail;
    RichImageButton *m_accept;
    RichImageButton *m_ignore;
};

// The card of one link-stone transfer, built and updated like the friend card but with no button
// for the requester's profile. Its lines name the requester, the stone and, where granted, the
// management rights.
class LinkStoneRequestCard final : public RequestCard
{
public:
    LinkStoneRequestCard(const LinkStoneRequestModel &request,
                         const FriendRequestDialog::Actions &actions)
        : RequestCard(
            faceIcon(request.requesterProfile, u"link-stone-request-icon-"_s + request.id),
            u"link-stone-request-"_s + request.id),
          m_face(static_cast<CharacterFaceIcon *>(leading())),
          m_requester(dialogText(QString(), tt::dialog::kLineSize)),
          m_stone(dialogMediumTitle(QString())),
          m_rights(dialogText(u"管理権限も付与されます"_s, tt::dialog::kLineSize)),
          m_accept(new RichImageButton(tt::kFriendLinkAsset.toString(), u"受け取る"_s, {},
                                       u"link-stone-request-accept-"_s + request.id)),
          m_ignore(new RichImageButton(tt::kDialogCancelAsset.toString(), u"無視"_s, {},
                                       u"link-stone-request-ignore-"_s + request.id))
    {
        addText(m_requester);
        addText(m_stone);
        addText(m_rights);
        addButton(m_accept);
        addButton(m_ignore);
        present(request, actions);
    }

    void present(const LinkStoneRequestModel &request, const FriendRequestDialog::Actions &actions)
    {
        const RequestFace face = requestFace(request.requesterProfile);
        m_face->setIconId(face.iconImageId);
        m_face->setBackground(characterIconColor(face.backgroundColor));
        // For a requester called Aki the line reads "Akiからの申請".
        m_requester->setText(requesterName(request.requesterProfile, request.requesterDisplayName)
                             + u"からの申請"_s);
        m_stone->setText(request.linkStoneName);
        // The text of this line is fixed in the constructor; only its visibility follows the
        // request, so an update can add or remove it.
        m_rights->setVisible(request.canManage);
        setAccessibleName(request.linkStoneName);
        // Same scheme as in the friend card, for the link-stone model: copies of request and
        // callback, and nothing happens without a callback.
        const auto run = [request](const std::function<void(const LinkStoneRequestModel &)> &f) {
            return ImageButtonBase::Action([request, f] {
                if (f) {
                    f(request);
                }
            });
        };
        m_accept->setOnPressed(run(actions.acceptLinkStone));
        m_ignore->setOnPressed(run(actions.ignoreLinkStone));
    }

private:
    CharacterFaceIcon *m_face;
    toolkit::TextLabel *m_requester;
    toolkit::TextLabel *m_stone;
    toolkit::TextLabel *m_rights;
    RichImageButton *m_accept;
    RichImageButton *m_ignore;
};

// The card of the incoming trade. It takes no Actions, because its one button answers through the
// result of the dialog's route. The picture is a fixed icon, so present has no face to update.
class TradeRequestCard final : public RequestCard
{
public:
    explicit TradeRequestCard(const TradeSessionModel &session)
        : RequestCard(new ImageAssetIcon(tt::kItemsAsset.toString(), rq::kFaceSize),
                      u"trade-request-"_s + session.tradeId),
          m_name(dialogText(QString(), tt::dialog::kLineSize)),
          m_start(new RichImageButton(tt::kItemsAsset.toString(), u"取り引きを開始"_s, {},
                                      u"trade-request-start-"_s + session.tradeId))
    {
        m_name->setMaxLines(1);
        m_name->setEllipsis(true);
        addText(m_name);
        addText(dialogText(u"取り引きの申請があります"_s, tt::dialog::kLineSize));
        addButton(m_start);
        present(session);
    }

    void present(const TradeSessionModel &session)
    {
        m_name->setText(tradeRequesterName(session));
        setAccessibleName(m_name->text());
        // The action may run when the card is already gone; the guarded pointer then reads null
        // and the press does nothing.
        const QPointer<QWidget> self(this);
        m_start->setOnPressed([self, session] {
            // Closes the requests dialog with the session; the opener starts the trade.
            toolkit::Navigator *navigator = self ? toolkit::Navigator::of(self) : nullptr;
            // Pops only while this card's own dialog is the top route; otherwise the pop would hit
            // whatever lies above it.
            if (navigator && navigator->topRoute() == toolkit::Route::of(self)) {
                // The type wrapped here has to match the one that showFriendRequestDialog gives to
                // showDialog, which is how the session reaches the result handler.
                navigator->pop(QVariant::fromValue(session));
            }
        });
    }

private:
    toolkit::TextLabel *m_name;
    RichImageButton *m_start;
};

}  // namespace

// Creates the widgets of every section up front. The frame starts without content and gets it
// through setContent below, and no section is chosen until setInputs runs.
FriendRequestDialog::FriendRequestDialog(Actions actions, QWidget *parent)
    : FramedDialog(new DialogHeading(kTitle, tt::kFriendLinkAsset.toString()), nullptr, {},
                   {.width = rq::kWidth,
                    .maxWidth = rq::kMaxWidth,
                    .closable = true,
                    .key = u"friend-request-dialog"_s},
                   parent),
      m_actions(std::move(actions)),
      m_empty(dialogText(u"新しい申請はありません。"_s, tt::dialog::kLineSize,
                         u"friend-request-empty"_s)),
      m_friendTitle(dialogSmallTitle(u"フレンド登録申請"_s, u"friend-request-title"_s)),
      m_friends(new CardColumn),
      m_linkStoneDivider(new DialogDivider),
      m_linkStoneTitle(
          dialogSmallTitle(u"リンクストーン譲渡申請"_s, u"link-stone-request-title"_s)),
      m_linkStones(new CardColumn),
      m_tradeDivider(new DialogDivider),
      m_tradeTitle(dialogSmallTitle(u"取り引き申請"_s, u"trade-request-title"_s)),
      m_trade(new CardColumn)
{
    m_linkStoneDivider->setObjectName(u"link-stone-request-divider"_s);
    m_tradeDivider->setObjectName(u"trade-request-divider"_s);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rq::kSectionGap);
    // The order in this list is the order on screen. setInputs only switches visibility, so it has
    // to agree with the order that requestSections returns, or a divider would stand in the wrong
    // place.
    for (QWidget *part :
         QList<QWidget *>{m_empty, m_friendTitle, m_friends, m_linkStoneDivider, m_linkStoneTitle,
                          m_linkStones, m_tradeDivider, m_tradeTitle, m_trade}) {
        column->addWidget(part);
    }
    // Takes up spare height, so a few requests stay at the top instead of spreading out.
    column->addStretch(1);
    auto *scrolled = new ScrolledContent(content);
    scrolled->setMaximumSize(rq::kContentMaxWidth, rq::kContentMaxHeight);
    setContent(scrolled);
    auto *close = new DialogImageButton(theme::home::kDialogCloseAsset.toString(), u"閉じる"_s,
                                        [this] { removeGameDialogRoute(this); });
    setDialogActions({close});
    setAccessibleName(kTitle);
}

// Brings the dialog in line with the inputs: first which sections show, then the cards in them. It
// can be called again at any time with new data.
void FriendRequestDialog::setInputs(const RequestsInputs &inputs)
{
    const QList<RequestSection> sections =
        requestSections(int(inputs.friendRequests.size()), int(inputs.linkStoneRequests.size()),
                        inputs.incomingTrade.has_value());
    const auto shows = [&sections](RequestSection section) { return sections.contains(section); };
    // indexOf gives -1 for an absent section. Hence the tests below: >= 0 means that the section
    // is shown, and > 0 that an entry precedes it, which also keeps the index minus one inside the
    // list.
    const int linkStones = int(sections.indexOf(RequestSection::linkStones));
    const int trade = int(sections.indexOf(RequestSection::trade));
    m_empty->setVisible(shows(RequestSection::none));
    m_friendTitle->setVisible(shows(RequestSection::friends));
    m_friends->setVisible(shows(RequestSection::friends));
    // With the sections friends, divider, trade, linkStones is -1 and its parts are hidden; trade
    // is 2 and entry 1 is a divider, so the trade's divider shows. A section at index 0 gets none.
    m_linkStoneDivider->setVisible(linkStones > 0
                                   && sections[linkStones - 1] == RequestSection::divider);
    m_linkStoneTitle->setVisible(linkStones >= 0);
    m_linkStones->setVisible(linkStones >= 0);
    m_tradeDivider->setVisible(trade > 0 && sections[trade - 1] == RequestSection::divider);
    m_tradeTitle->setVisible(trade >= 0);
    m_trade->setVisible(trade >= 0);

    // Names the member, so the lambdas below can capture the callbacks without capturing this.
    const Actions &actions = m_actions;
    // The three functions give a request's id, make a card for it and refresh an existing card.
    m_friends->sync(
        inputs.friendRequests, [](const FriendRequestModel &r) { return r.id; },
        [&actions](const FriendRequestModel &r) -> QWidget * {
            return new FriendRequestCard(r, actions);
        },
        [&actions](QWidget &card, const FriendRequestModel &r) {
            // The cast is valid because the function above puts only FriendRequestCard objects in
            // this column; the other two columns follow the same rule with their own types.
            static_cast<FriendRequestCard &>(card).present(r, actions);
        });
    m_linkStones->sync(
        inputs.linkStoneRequests, [](const LinkStoneRequestModel &r) { return r.id; },
        [&actions](const LinkStoneRequestModel &r) -> QWidget * {
            return new LinkStoneRequestCard(r, actions);
        },
        [&actions](QWidget &card, const LinkStoneRequestModel &r) {
            static_cast<LinkStoneRequestCard &>(card).present(r, actions);
        });
    // There is at most one incoming trade; as a list of one or none it can go through the same
    // sync as the other columns.
    QList<TradeSessionModel> trades;
    if (inputs.incomingTrade) {
        trades.append(*inputs.incomingTrade);
    }
    m_trade->sync(
        trades, [](const TradeSessionModel &s) { return s.tradeId; },
        [](const TradeSessionModel &s) -> QWidget * { return new TradeRequestCard(s); },
        [](QWidget &card, const TradeSessionModel &s) {
            static_cast<TradeRequestCard &>(card).present(s);
        });
}

}  // namespace trade

// Opens the requests dialog over the current screen and follows up on a trade chosen in it. Does
// nothing when the screen is not shown.
void showFriendRequestDialog(DialogContext &context)
{
    GameClient &client = context.client();
    if (!context.isShown()) {
        return;
    }
    // The callbacks are copied into the cards' buttons and run on a later press, so they hold
    // guarded pointers and test them before each use.
    const QPointer<GameClient> session(&client);
    const QPointer<DialogContext> screen(&context);
    auto *dialog = new trade::FriendRequestDialog(
        {.acceptFriend =
             [session](const FriendRequestModel &request) {
                 if (session) {
                     session->acceptFriendRequest(request);
                 }
             },
         .ignoreFriend =
             [session](const FriendRequestModel &request) {
                 if (session) {
                     session->ignoreFriendRequest(request);
                 }
             },
         .showProfile =
             [screen](const FriendRequestModel &request) {
                 // Opening a profile needs the screen to be shown as well as alive, unlike the
                 // four answers, which only need the client.
                 if (screen && screen->isShown()) {
                     screen->openers().showCharacterProfile(trade::friendRequestProfile(request));
                 }
             },
         .acceptLinkStone =
             [session](const LinkStoneRequestModel &request) {
                 if (session) {
                     session->acceptLinkStoneRequest(request);
                 }
             },
         .ignoreLinkStone =
             [session](const LinkStoneRequestModel &request) {
                 if (session) {
                     session->ignoreLinkStoneRequest(request);
                 }
             }});
    // The three domains match the three values read in the callback. This is the only place that
    // feeds setInputs, so a further input also needs its domain listed here.
    SessionBinding::bind(dialog, context,
                         {GameDomain::social, GameDomain::linkStones, GameDomain::trade},
                         [dialog, &client] {
                             dialog->setInputs({.friendRequests = client.friendRequests(),
                                                .linkStoneRequests = client.linkStoneRequests(),
                                                .incomingTrade = client.incomingTrade()});
                         });
    // The handler receives the session popped by the trade card, or nothing when the dialog closed
    // without one, and whileShown ties it to the screen being shown.
    context.showDialog<TradeSessionModel>(
        dialog, context.whileShown([&context](const std::optional<TradeSessionModel> &chosen) {
            if (!chosen) {
                return;
            }
            GameClient &client = context.client();
            // The client may decline to start the trade, and then no trade dialog opens. From here
            // on the returned session counts, not the one that the card carried.
            const std::optional<TradeSessionModel> started = client.startIncomingTrade(*chosen);
            if (!started) {
                return;
            }
            // The partner is worked out from the session and the player's own id; without one the
            // trade dialog stays closed, as it needs a member to open with.
            const std::optional<MemberModel> partner =
                trade::incomingTradePartner(*started, client.ownPlayerId());
            if (partner) {
                showTradeDialog(context, *partner, false);
            }
        }));
}

}  // namespace home
