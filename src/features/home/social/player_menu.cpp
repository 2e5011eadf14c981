/*
 * Builds the menus that act on another player and runs the choice once the menu dialog has ended.
 * The openers for list entries turn their entry into a chat message and go through
 * showChatCharacterMenu, which gathers the facts, asks the rules for the buttons and shows them. A
 * button does not act itself: it stores its choice in a shared optional and removes the dialog's
 * route, and the callback given to showDialog then reads the choice and acts on it. The
 * blocked-player menu takes the same path with two choices of its own. The callbacks hold the
 * screen through a QPointer and check it before use.
 */
#include "features/home/social/player_menu.h"

#include "features/home/kit/chat_player.h"
#include "features/home/kit/common_controls.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/home_theme.h"
#include "features/home/social/social_theme.h"
#include "toolkit/ticker.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace home::social {

namespace {

namespace so = theme::home::social;

// The menu's buttons in one column, each as wide as the menu.
QWidget *buttonColumn(const QList<RichImageButton *> &buttons)
{
    // The layout is installed on the column, so addWidget makes the buttons its children and they
    // are deleted with it.
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(so::kMenuButtonGap);
    for (RichImageButton *button : buttons) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        layout->addWidget(button);
    }
    return column;
}

// The key also becomes the object name, so both must stay unique to the menu; the blocked-player
// menu appends the player id to its key for that.
FramedDialog *menuDialog(const QList<RichImageButton *> &buttons, const QString &key)
{
    auto *dialog = new FramedDialog(
        new DialogHeading(QStringLiteral("メニュー"), so::kChatAsset.toString()),
        buttonColumn(buttons), {}, FramedDialogOptions{.width = so::kMenuWidth, .key = key});
    dialog->setObjectName(key);
    return dialog;
}

// Runs the chosen action once the menu has closed; `done` follows it (for the actions that
// open a dialog, once that dialog has closed).
void runChatCharacterAction(DialogContext &context, const ChatMessageModel &message,
                            const ChatCharacterMenuFacts &facts, ChatCharacterAction action,
                            const std::function<void()> &done)
{
    GameClient &client = context.client();
    const QString &target = message.playerId;
    switch (action) {
    // This case returns instead of breaking: `done` goes to the profile dialog, which calls it on
    // closing. A break here would call it a second time at the end.
    case ChatCharacterAction::viewCharacter:
        showChatCharacterProfileDialog(context, message, done);
        return;
    case ChatCharacterAction::blockPlayer:
        client.blockPlayer(target);
        break;
    case ChatCharacterAction::addFriend:
        client.addFriend(target);
        break;
    case ChatCharacterAction::openDirectChat:
        client.startDirectChat({memberForMessage(message)});
        break;
    case ChatCharacterAction::openFriendChat:
        client.selectChatChannel(ChatChannel::friend_,
                                 GameClient::ChatTarget{.friendPlayerId = target});
        break;
    case ChatCharacterAction::trade:
        context.openers().showTradeDialog(memberForMessage(message), true);
        break;
    case ChatCharacterAction::grantLinkStone:
        context.openers().showLinkStoneGrantDialog(memberForMessage(message));
        break;
    case ChatCharacterAction::revokeLinkStone:
        // Both values come from the facts taken when the menu opened. The rules offer this button
        // only with a stone and a holder, and the check keeps the dereferences below from ever
        // reading an empty optional.
        if (facts.linkStone && facts.holder) {
            client.kickLinkStone(*facts.linkStone, *facts.holder);
        }
        break;
    case ChatCharacterAction::grantLinkStonePermission:
        if (facts.linkStone && facts.holder) {
            client.updateLinkStonePermission(*facts.linkStone, *facts.holder, true);
        }
        break;
    }
    // Reached by the cases that break, after their call has returned.
    if (done) {
        done();
    }
}

}  // namespace

void showChatCharacterMenu(DialogContext &context, const ChatMessageModel &message,
                           const ChatCharacterMenuOptions &options, ChatCharacterMenuDone done)
{
    // Here `done` runs before this function returns, so a caller must have its own state ready
    // before the call.
    if (!canOpenChatCharacterMenu(message)) {
        if (done) {
            done(std::nullopt);
        }
        return;
    }
    // Taken once: an open menu does not follow the session.
    const ChatCharacterMenuFacts facts = chatCharacterMenuFacts(context.client(), message, options);
    // Shared by the buttons and the closing callback. It stays empty when the dialog ends without
    // a button, which is how "closed" is told from a choice.
    const auto chosen = std::make_shared<std::optional<ChatCharacterAction>>();
    // The buttons must exist before the dialog that holds them, so their handlers share this
    // holder and find the dialog in it later. A plain QPointer copied into them now would stay
    // null.
    const auto dialogRef = std::make_shared<QPointer<QWidget>>();
    const QPointer<DialogContext> screen(&context);

    QList<RichImageButton *> buttons;
    for (const ChatCharacterMenuButton &entry : chatCharacterMenuButtons(facts)) {
        const ChatCharacterAction action = entry.action;
        auto close = [chosen, dialogRef, action] {
            // A dialog that is gone or no longer visible takes no choice. This matters most for
            // the delayed friend chat, where the menu may have been closed between the press and
            // the timer.
            if (*dialogRef == nullptr || !(*dialogRef)->isVisible()) {
                return;
            }
            *chosen = action;
            removeGameDialogRoute(*dialogRef);
        };
        ImageButtonBase::Action onPressed = close;
        if (action == ChatCharacterAction::openFriendChat) {
            // The friend chat is handed over a moment later, if the menu is still there.
            onPressed = [screen, dialogRef, close] {
                // Checked at the press; `close` checks the dialog again when the timer fires.
                if (screen && *dialogRef) {
                    screen->ticker().startTimer(so::kFriendChatCloseDelayMs, *dialogRef, close);
                }
            };
        }
        auto *button = new RichImageButton(entry.iconAsset, entry.label, onPressed, entry.key);
        button->setAccessibleName(entry.label);
        buttons << button;
    }
    FramedDialog *dialog = menuDialog(buttons, QStringLiteral("chat-character-menu-dialog"));
    *dialogRef = dialog;
    // Message and facts are captured by value, because the references passed in need not live
    // until the dialog ends.
    context.showDialog(dialog,
                       [screen, message, facts, chosen, done = std::move(done)](const QVariant &) {
                           // `*chosen` is the optional itself, so `!*chosen` means that no button
                           // was taken. A choice made on a screen that has since gone or been
                           // hidden is dropped and reported as none.
                           if (!screen || !screen->isShown() || !*chosen) {
                               if (done) {
                                   done(std::nullopt);
                               }
                               return;
                           }
                           const ChatCharacterAction action = **chosen;
                           // Binds the action to `done`, since runChatCharacterAction takes a
                           // callback without arguments.
                           runChatCharacterAction(*screen, message, facts, action, [done, action] {
                               if (done) {
                                   done(action);
                               }
                           });
                       });
}

void showLocationMemberMenu(DialogContext &context, const MemberModel &member,
                            ChatCharacterMenuDone done)
{
    // Default options: no friend chat and no stone to revoke, so a chat button here is the direct
    // chat.
    showChatCharacterMenu(context, messageForLocationMember(member), {}, std::move(done));
}

void showFriendCharacterMenu(DialogContext &context, const SocialPlayerModel &player,
                             ChatCharacterMenuDone done)
{
    // With openFriendChat the chat button needs no shared location, and the rules leave out the
    // offer of a link stone.
    showChatCharacterMenu(context, messageForFriend(player), {.openFriendChat = true},
                          std::move(done));
}

void showReputationCharacterMenu(DialogContext &context, const FameRankingModel &row,
                                 ChatCharacterMenuDone done)
{
    showChatCharacterMenu(context, messageForRankingRow(row), {}, std::move(done));
}

namespace {

// The profile card at its fixed height; saving closes the dialog that holds it.
CharacterProfileCard *profileCard(const ChatCharacterProfileModel &profile, bool editable,
                                  std::function<void(const QString &)> saveComment)
{
    // The card's fields need the afterSave handler before the card exists, so the handler reads
    // the card from this holder. The QPointer does not keep the card alive.
    const auto cardRef = std::make_shared<QPointer<QWidget>>();
    auto *card = new CharacterProfileCard(CharacterProfileCardFields{
        .profile = profile,
        .editable = editable,
        .saveComment = std::move(saveComment),
        .ownCharacter = false,
        .afterSave = [cardRef] { removeGameDialogRoute(*cardRef); },
    });
    *cardRef = card;
    card->setFixedHeight(so::kProfileCardHeight);
    return card;
}

}  // namespace

// The card is built while the base class is being initialised, so its handlers cannot rely on this
// dialog; it finds its route through the card instead.
ChatCharacterProfileDialog::ChatCharacterProfileDialog(
    const ChatCharacterProfileModel &profile, bool editable,
    std::function<void(const QString &)> saveComment, QWidget *parent)
    : FramedDialog(
        new DialogHeading(QStringLiteral("キャラクター情報"), so::kCharacterImageAsset.toString()),
        profileCard(profile, editable, std::move(saveComment)), {},
        FramedDialogOptions{.width = so::kProfileDialogWidth,
                            .key = QStringLiteral("chat-character-profile-dialog")},
        parent)
{
    setObjectName(QStringLiteral("chat-character-profile-dialog"));
}

void showChatCharacterProfileDialog(DialogContext &context, const ChatMessageModel &message,
                                    std::function<void()> done)
{
    // Resolved once, so an open dialog keeps showing the profile as it was at this moment.
    const ResolvedProfile resolved = resolveProfile(context.client(), message);
    const QPointer<DialogContext> screen(&context);
    auto *dialog = new ChatCharacterProfileDialog(
        resolved.profile, resolved.editable, [screen](const QString &comment) {
            if (screen && screen->isShown()) {
                screen->client().updateCharacterComment(comment);
            }
        });
    // The result is ignored: `done` follows however the dialog was closed.
    context.showDialog(dialog, [done = std::move(done)](const QVariant &) {
        if (done) {
            done();
        }
    });
}

void showBlockedPlayerMenu(DialogContext &context, const SocialPlayerModel &player)
{
    enum class Choice
    {
        profile,
        unblock
    };
    const auto chosen = std::make_shared<std::optional<Choice>>();
    const auto dialogRef = std::make_shared<QPointer<QWidget>>();
    // Makes the press handler for one choice. As in the character menu, the handler only records
    // and closes; the work waits for the callback below.
    auto choose = [chosen, dialogRef](Choice choice) {
        return [chosen, dialogRef, choice] {
            *chosen = choice;
            removeGameDialogRoute(*dialogRef);
        };
    };
    auto *profile = new RichImageButton(so::kCharacterImageAsset.toString(),
                                        QStringLiteral("プロフィール"), choose(Choice::profile),
                                        QStringLiteral("blocked-player-action-profile"));
    auto *unblock = new RichImageButton(so::kFriendLinkAsset.toString(),
                                        QStringLiteral("ブロック解除"), choose(Choice::unblock),
                                        QStringLiteral("blocked-player-action-unblock"));
    profile->setAccessibleName(QStringLiteral("プロフィール"));
    unblock->setAccessibleName(QStringLiteral("ブロック解除"));
    FramedDialog *dialog =
        menuDialog({profile, unblock}, QStringLiteral("blocked-player-menu-") + player.playerId);
    *dialogRef = dialog;
    const QPointer<DialogContext> screen(&context);
    context.showDialog(dialog, [screen, chosen, player](const QVariant &) {
        // Closing without a choice leaves the optional empty, and nothing happens.
        if (!screen || !screen->isShown() || !*chosen) {
            return;
        }
        if (**chosen == Choice::unblock) {
            screen->client().unblockPlayer(player.playerId);
        } else {
            showChatCharacterProfileDialog(*screen, messageForBlockedPlayer(player));
        }
    });
}

}  // namespace home::social
