#pragma once

// What a page or dialog needs from the program, handed to it when it is built instead of
// being reached through process-wide singletons: the ticker for time, the root navigator for
// routes, the running game session (none before a character is chosen), the audio
// controllers and the platform services. The owner of each is the root state (the program)
// or the fixture of a test or of the screen gallery; a screen only borrows them. It names the
// services by declaration only, so the pages of the app layer and the game screen both take it
// from here, below them.

class BackgroundMusicController;
class BattleSoundEffectsController;
class GameApiClient;
class GameClient;

namespace platform {
class PlatformRegistry;
}

namespace toolkit {
class Navigator;
class Ticker;
}  // namespace toolkit

struct ScreenContext
{
    toolkit::Ticker *ticker = nullptr;
    // The navigator on the canvas; dialogs are pushed here.
    toolkit::Navigator *navigator = nullptr;
    // The REST client of the account operations.
    GameApiClient *api = nullptr;
    // The game session of the chosen character; none before one is chosen.
    GameClient *gameClient = nullptr;
    BackgroundMusicController *music = nullptr;
    BattleSoundEffectsController *soundEffects = nullptr;
    platform::PlatformRegistry *platform = nullptr;
};
