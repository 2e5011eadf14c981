#pragma once

// The screen gallery: every page and dialog of the client built with fixture state on the
// canvas the program uses (a FixedAspectRatioViewport holding a Navigator, as appMain sets
// it up), shot as PNG at each window size of kShotSizes, with an index page that shows the
// shots side by side under their names.
//
// A screen area registers its entries in a file screens_<area>.cpp, one line per screen and
// state, in its function registerAreaScreens; the area's name is one line of the list in
// tools/gallery/CMakeLists.txt, from which the build writes allScreens():
//
//     gallery.add(u"login-page"_s, u"error"_s, [](Fixture &f) { return loginPage(f, ...); });
//
// A builder returns the widget the shot is about. A widget that lies on no route yet is
// shown as a page; a dialog is opened by the builder itself (over a page it showed first)
// with Fixture::openDialog, or a game dialog with its opener over the game screen:
//
//     GameScreenFixture &game = f.game();
//     game.feedLocation();
//     game.open();
//     showLocationSelector(game.dialogs());
//     return game.topContent();
//
// Steps that need the shown canvas (keyboard focus, hover, a scroll position that needs the
// laid-out content) go to Fixture::whenShown. A shot of a moment of an animation steps the
// ticker there and then calls Fixture::holdTime.

#include "app/fixed_aspect_ratio_viewport.h"
#include "features/game/presentation/screen_context.h"
#include "support/fake_platform.h"
#include "support/game_screen_fixture.h"
#include "support/manual_ticker.h"
#include "toolkit/navigator.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace gallery {

// The world a screen is built in: a stepped ticker, fake platform services, the canvas with
// its navigator, and the screen context that hands them to pages. The REST client and the
// audio controllers are none; the game screen and its session come from game().
class Fixture
{
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture &) = delete;
    Fixture &operator=(const Fixture &) = delete;

    ManualTicker &ticker() { return m_ticker; }
    FakePlatform &platform() { return m_platform; }
    FixedAspectRatioViewport &viewport() { return *m_viewport; }
    toolkit::Navigator &navigator() { return *m_navigator; }
    // What a page receives from the program.
    ScreenContext &screen() { return m_screen; }
    // The game screen on this canvas over a session that is never started, fed with server
    // events by the builder (game().feedLocation(), game().feed(type, payload)); made on first
    // use, its session then also in screen().
    GameScreenFixture &game();

    // Shows `page` as a page route on the navigator.
    QWidget *showPage(QWidget *page);
    // Opens `dialog` over what is shown, as a dialog route.
    QWidget *openDialog(QWidget *dialog,
                        toolkit::Route::DialogOptions options = toolkit::Route::DialogOptions());
    // Runs `step` once the canvas is shown, active and settled, before the shots.
    void whenShown(std::function<void()> step);
    // Stops the clock from here on: the shot is of a moment the builder (or a step) stepped
    // the ticker to, and settling only runs the event loop.
    void holdTime() { m_timeHeld = true; }
    bool timeHeld() const { return m_timeHeld; }

    // Used by the gallery itself: runs the steps given to whenShown, in order.
    void runShownSteps();

private:
    ManualTicker m_ticker;
    FakePlatform m_platform;
    std::unique_ptr<FixedAspectRatioViewport> m_viewport;
    toolkit::Navigator *m_navigator;
    ScreenContext m_screen;
    std::unique_ptr<GameScreenFixture> m_game;
    QList<std::function<void()>> m_shownSteps;
    bool m_timeHeld = false;
};

using Builder = std::function<QWidget *(Fixture &)>;

struct Entry
{
    // Lower-case words joined by "-": the screen ("login-page") and its state ("error").
    QString name;
    QString state;
    Builder build;

    // "<name>-<state>-<width>x<height>.png"
    QString fileName(const QSize &size) const;
};

class Gallery
{
public:
    // Adds a screen in one state. Names and states are lower-case words joined by "-"; a
    // pair given twice, or a name that is not such words, stops the program (a mistake in
    // the registration, not in a screen).
    void add(const QString &name, const QString &state, Builder build);
    const QList<Entry> &entries() const { return m_entries; }

private:
    QList<Entry> m_entries;
};

// Every screen of the client (screens.cpp).
Gallery allScreens();

// The window sizes every entry is shot at; the canvas is 1280x720 in each.
inline const QList<QSize> kShotSizes{QSize(1280, 720), QSize(1920, 1080)};
inline const QString kIndexFileName = QStringLiteral("index.html");

// Shoots the entries (all, or those whose name is in `only`) into `directory` and writes its
// index page. False when an entry could not be built or shot (each failure is reported on
// standard error; the others are still shot).
bool writeGallery(const Gallery &gallery, const QString &directory,
                  const QStringList &only = QStringList());

}  // namespace gallery
