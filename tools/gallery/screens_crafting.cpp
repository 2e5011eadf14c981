/*
 * Registers the shots of the craft dialog and of the execution dialog behind its entries. Both
 * start in craftList, which feeds the sample data, opens the game and then the dialog;
 * craftExecution goes on from there, taps one entry and plays session events into the game. A shot
 * returns the game's top content after the last flush, so the order feed, open, flush, read must
 * hold.
 */
#include "features/home/crafting/craft_dialog.h"
#include "features/home/kit/dialog_context.h"
#include "features/home/kit/dialog_kit.h"
#include "gallery/gallery.h"
#include "support/craft_samples.h"

using namespace Qt::StringLiterals;
using namespace home;

namespace gallery {

namespace {

// The craft dialog over the game screen, opened as the action bar opens it.
QWidget *craftList(Fixture &f)
{
    GameScreenFixture &game = f.game();
    game.feedLocation();
    craft_samples::feed(game);
    game.open();
    game.dialogs().openers().showCraftDialog();
    game.flushFrame();
    return game.topContent();
}

// The execution dialog of an entry of the list, after `events` reached the session.
QWidget *craftExecution(Fixture &f, const QString &tileKey,
                        const QList<std::pair<QString, Json>> &events = {})
{
    QWidget *list = craftList(f);
    // findChild goes by object name, so `tileKey` has to match the name the list gives its tile.
    // With no list or no match nothing is tapped, and the shot is of whatever is on top.
    if (auto *tile = list != nullptr ? list->findChild<ListTile *>(tileKey) : nullptr) {
        tile->tap();
    }
    GameScreenFixture &game = f.game();
    // The tap gets its frame before the events are fed, so they come after the execution dialog
    // was asked for.
    game.flushFrame();
    for (const auto &[type, payload] : events) {
        game.feed(type, payload);
    }
    game.flushFrame();
    return game.topContent();
}

// Has static storage, so the lambdas below use it without a capture.
const QString kSword = u"craftable-item-r-sword-sword"_s;

}  // namespace

void registerCraftingScreens(Gallery &gallery)
{
    gallery.add(u"craft-dialog"_s, u"recipes"_s, [](Fixture &f) { return craftList(f); });
    gallery.add(u"craft-execution-dialog"_s, u"before"_s,
                [](Fixture &f) { return craftExecution(f, kSword); });
    gallery.add(u"craft-execution-dialog"_s, u"short-of-materials"_s,
                [](Fixture &f) { return craftExecution(f, u"craftable-item-r-sword-spear"_s); });
    gallery.add(u"craft-execution-dialog"_s, u"during"_s, [](Fixture &f) {
        return craftExecution(f, kSword, {{u"craft.started"_s, {{"craft_time_ms", 5000}}}});
    });
    gallery.add(u"craft-execution-dialog"_s, u"after"_s, [](Fixture &f) {
        return craftExecution(
            f, kSword,
            {{u"craft.started"_s, {{"craft_time_ms", 5000}}},
             {u"craft.completed"_s,
              {{"result", {{"name", "鉄の剣"}, {"quantity", 1}, {"kind", "equipment"}}},
               {"resolution", {{"quality", 2}}}}}});
    });
    gallery.add(u"craft-execution-dialog"_s, u"failed"_s, [](Fixture &f) {
        return craftExecution(f, kSword,
                              {{u"craft.started"_s, {{"craft_time_ms", 5000}}},
                               {u"craft.failed"_s, {{"materials_preserved", true}}}});
    });
    gallery.add(u"craft-execution-dialog"_s, u"alchemy-target"_s,
                [](Fixture &f) { return craftExecution(f, u"craftable-alchemy-r-flame"_s); });
}

}  // namespace gallery
