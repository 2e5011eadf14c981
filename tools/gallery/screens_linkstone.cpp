// The link-stone group: the held stones (two, one set for chat, and none), a stone's details
// for a manager with an edit under way and for a holder who may only chat, the discard
// question, the offer to a player present (with stones and without), and the creation from a
// raw stone (with one, with the error shown, and without).

#include "features/home/kit/dialog_context.h"
#include "features/home/linkstone/link_stone_creation_dialog.h"
#include "features/home/linkstone/link_stone_detail_dialog.h"
#include "features/home/linkstone/link_stone_grant_dialog.h"
#include "features/home/linkstone/link_stone_management_dialog.h"
#include "features/home/linkstone/link_stone_widgets.h"
#include "features/home/presentation/home_page.h"
#include "gallery/gallery.h"
#include "services/assets/asset_mappings.h"
#include "support/fed_game_client.h"
#include "toolkit/text_field.h"

using namespace Qt::StringLiterals;
using namespace home;
using namespace home::linkstone;

namespace gallery {

namespace {

// Only this holder of the first stone carries a profile, so the holder list shows an entry with
// one beside entries without.
const Json kSoraProfile = {{"name", "ソラ"},
                           {"character_image_id", "female-starter-mage"},
                           {"icon_image_id", "female-starter-mage"},
                           {"icon_background_color", "#5C6BC0"},
                           {"title", "見習い魔術師"},
                           {"current_location_name", "サンデの町"}};

// The order matters, because heldStone() picks by index: 0 is the stone the player manages, 1 the
// one the player merely holds. Each "member_count" equals the length of its "holders" list, 3 and
// 2, and has to be kept in step by hand. Sora ("p-sora") holds the first stone but not the second,
// which the grant states below depend on.
Json stones()
{
    return Json::array(
        {{{"id", "ls-1"},
          {"name", "銀の鈴団"},
          {"description", "週末に北の森へ薬草を集めに行く仲間の集まりです。初心者も歓迎します。"},
          {"member_count", 3},
          {"is_member", true},
          {"can_manage", true},
          {"holders",
           Json::array(
               {{{"player_id", "p-1"},
                 {"display_name", "ミナ"},
                 {"can_manage", true},
                 {"is_online", true}},
                {{"player_id", "p-sora"},
                 {"display_name", "ソラ"},
                 {"can_manage", false},
                 {"is_online", true},
                 {"character_profile", kSoraProfile}},
                {{"player_id", "p-riku"}, {"display_name", "リクトール"}, {"can_manage", true}}})}},
         {{"id", "ls-2"},
          {"name", "夜更かし商会"},
          {"description", ""},
          {"member_count", 2},
          {"is_member", true},
          {"can_manage", false},
          {"holders",
           Json::array({{{"player_id", "p-kai"}, {"display_name", "カイ"}, {"can_manage", true}},
                        {{"player_id", "p-1"}, {"display_name", "ミナ"}}})}}});
}

// The game screen in the town with the player's stones and `inventory`.
DialogContext &townScreen(Fixture &f, const Json &held = stones(),
                          const Json &inventory = Json::array())
{
    // Waits for the asset mappings to finish loading before anything is fed or opened, so the
    // screen isn't built while they are still on their way. The feeds then follow, with
    // "sande-town" as the location id in the character, the room and the location alike, and
    // open() comes last.
    AssetMappingCatalog::load().waitForFinished();
    FedClient &game = f.game().fed;
    game.client.setAppBackgrounded(true);
    f.game().feedCharacter({{"location_id", "sande-town"}});
    game.feed(u"session.connected"_s, {{"current_room", {{"location_id", "sande-town"}}}});
    game.feed(u"location.state"_s,
              {{"location", {{"id", "sande-town"}, {"name", "サンデの町"}, {"description", ""}}}});
    // Replaces the held stones as a whole: an empty array gives a player without stones. The
    // inventory fed next is empty unless a raw stone is passed in.
    game.feed(u"social.state"_s, {{"link_stones", held}});
    game.feed(u"inventory.state"_s, {{"items", inventory}, {"capacity", 100}});
    f.game().open();
    return f.game().dialogs();
}

// Finds a dialog by its object name, searching the whole tree below the navigator. The frame is
// flushed first so that a dialog just requested is in place. The result is null if no widget has
// that name, so `key` has to match the dialog's own name exactly.
QWidget *shown(Fixture &f, const QString &key)
{
    f.game().flushFrame();
    return f.navigator().findChild<QWidget *>(key);
}

// Returns a copy, so the stone stays usable if the session's list is replaced later. `index` must
// lie within the stones fed, so townScreen() has to run first with a list long enough.
LinkStoneModel heldStone(DialogContext &context, int index)
{
    return context.client().linkStones().at(index);
}

// The kind "link_stone_raw" sets this item apart as a raw stone. The creation states differ in
// whether it is in the inventory.
Json rawStone()
{
    return {{"instance_id", "raw-1"},
            {"item_id", "link-stone-raw"},
            {"name", "リンクストーン原石"},
            {"kind", "link_stone_raw"},
            {"quantity", 1}};
}

}  // namespace

void registerLinkstoneScreens(Gallery &gallery)
{
    // Each of these names is used twice, as the gallery name and as the object name that shown()
    // searches for. The functions capture them by copy because these locals are gone once
    // registration returns.
    const QString management = u"link-stone-management-dialog"_s;
    const QString detail = u"link-stone-detail-dialog"_s;
    const QString grant = u"link-stone-grant-dialog"_s;
    const QString creation = u"link-stone-creation-dialog"_s;
    gallery.add(management, u"held"_s, [management](Fixture &f) {
        showLinkStoneDialog(townScreen(f));
        return shown(f, management);
    });
    gallery.add(management, u"none"_s, [management](Fixture &f) {
        showLinkStoneDialog(townScreen(f, Json::array()));
        return shown(f, management);
    });
    gallery.add(detail, u"manager-editing"_s, [detail](Fixture &f) {
        DialogContext &context = townScreen(f);
        showLinkStoneDetailDialog(context, heldStone(context, 0));
        QWidget *dialog = shown(f, detail);
        // Puts a text in the field that differs from the stone's stored description, which leaves
        // the dialog with an unsaved edit. Nothing is submitted, so the session keeps the old
        // text.
        if (auto *field = dialog->findChild<LimitedTextArea *>()) {
            field->setText(u"週末に北の森へ薬草を集めに行きます。"_s);
        }
        return dialog;
    });
    // Index 1 is the stone with "can_manage" false, so the details are those of a plain holder.
    gallery.add(detail, u"chat-only"_s, [detail](Fixture &f) {
        DialogContext &context = townScreen(f);
        showLinkStoneDetailDialog(context, heldStone(context, 1));
        return shown(f, detail);
    });
    gallery.add(u"link-stone-discard-dialog"_s, u"question"_s, [](Fixture &f) {
        DialogContext &context = townScreen(f);
        // The last argument is left empty, since the state ends at the question and nobody answers
        // it.
        confirmLinkStoneDiscard(context, heldStone(context, 1), {});
        return shown(f, u"link-stone-discard-dialog"_s);
    });
    // "p-yuu" is in neither holder list, so the first stone, which the player manages, can be
    // offered to this member.
    gallery.add(grant, u"candidates"_s, [grant](Fixture &f) {
        showLinkStoneGrantDialog(townScreen(f),
                                 MemberModel{.playerId = u"p-yuu"_s, .displayName = u"ユウ"_s});
        return shown(f, grant);
    });
    // "p-sora" already holds the first stone, and the player can't manage the second, so no stone
    // is left to offer. Removing Sora from the first stone's holders would turn this state into
    // the one above.
    gallery.add(grant, u"none"_s, [grant](Fixture &f) {
        showLinkStoneGrantDialog(townScreen(f),
                                 MemberModel{.playerId = u"p-sora"_s, .displayName = u"ソラ"_s});
        return shown(f, grant);
    });
    gallery.add(creation, u"raw-stone"_s, [creation](Fixture &f) {
        // stones() repeats the default here only because the inventory is the parameter after it.
        showLinkStoneRawCreationDialog(townScreen(f, stones(), Json::array({rawStone()})));
        return shown(f, creation);
    });
    gallery.add(creation, u"error"_s, [creation](Fixture &f) {
        showLinkStoneRawCreationDialog(townScreen(f, stones(), Json::array({rawStone()})));
        // The concrete type is needed to reach the name field and submit(). The name entered is
        // that of the first held stone, and the text must be set before submitting, as submit()
        // works on what the field holds.
        auto *dialog = qobject_cast<LinkStoneCreationDialog *>(shown(f, creation));
        dialog->nameField()->setText(u"銀の鈴団"_s);
        dialog->submit();
        return static_cast<QWidget *>(dialog);
    });
    gallery.add(creation, u"no-raw-stone"_s, [creation](Fixture &f) {
        // With the default arguments the inventory is empty, so the dialog opens with no raw stone
        // to use.
        showLinkStoneRawCreationDialog(townScreen(f));
        return shown(f, creation);
    });
}

}  // namespace gallery
