#pragma once

// What the game screen remembers for its dialogs between their openings and rebuilds: the
// fields that the dialog groups share through the screen rather than through a dialog of
// their own. The screen makes them with itself (all empty, zero or none) and lets go of them
// with itself; a dialog reaches them through DialogContext::memory().

#include "features/game/data/market_models.h"

#include <QSet>
#include <QString>

#include <optional>

namespace home {

// The text being typed in a field whose widget may be made and dropped by rebuilds: the
// widget edits the controller's text, which outlives it.
struct TextController
{
    QString text;
};

// The NPC conversation carried from one rebuild of the NPC message window to the next.
struct DialogueMemory
{
    // The last composite key seen by the scene message step (sub-location, the NPC's quest
    // dialogue phase, the client's dialogue counter).
    QString phaseKey;
    // The line of the NPC window shown now.
    qint64 lineIndex = 0;
    // Offers accepted or declined since the last reset.
    QSet<QString> handledOfferIds;
    // The last quest interaction: where, which quest, and the line kept on show after it.
    std::optional<QString> lastTalkSubLocationId;
    std::optional<QString> lastTalkQuestId;
    std::optional<QString> rememberedLine;
    // A quest just accepted from a guide room's board, whose board reopens.
    std::optional<QString> boardReturnQuestId;
};

// The bazaar's proceeds as the screen has shown them.
struct BazaarProceedsMemory
{
    // The client's proceeds counter last seen (seeded with the client's at start-up).
    qint64 lastCounter = 0;
    std::optional<BazaarProceedsModel> pending;
    bool showingScheduled = false;
    bool dialogOpen = false;
};

struct ScreenMemory
{
    DialogueMemory dialogue;
    // The sub-location whose resource entry dialog was offered on this visit, and whether
    // that dialog is open now.
    std::optional<QString> resourceEntrySubLocationId;
    bool resourceEntryDialogOpen = false;
    // The client's ability-used counter last presented (seeded at start-up).
    qint64 lastNonCombatAbilityCounter = 0;
    // The reports and inquiries are being reloaded; the start-up announcement check ran.
    bool supportRefreshRunning = false;
    bool startupAnnouncementChecked = false;
    // The chat pane's input and the bazaar's free word: both survive their widgets.
    TextController chatInput;
    TextController bazaarSearch;
    BazaarProceedsMemory bazaarProceeds;
};

}  // namespace home
