#pragma once

// The NPC message window of the scene: the NPC's name and the one line it speaks now, the
// store or bazaar buttons above it, and the tap that steps through the lines, reads a
// dialogue of the server to its end, or starts a quest interaction (a talk, the board of a
// guide room, a report, an offer). What a build shows and what its tap does are one plain
// value (`NpcWindowView`), computed by `npcWindowViewFor` from the session and the screen's
// dialogue memory; the window keeps the one of its last refresh for its tap.

#include "features/home/kit/scene_window.h"
#include "features/home/kit/screen_memory.h"
#include "features/home/kit/session_revisions.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

class GameClient;

namespace home {

class DialogContext;
class MessageWindow;
class RichImageButton;

// The buttons of the window, in their order.
enum class NpcWindowButton
{
    bazaarPurchase,
    bazaarListing,
    bankTransfer,
    bankStorage,
    shop,
    buyback,
    repair
};

struct NpcWindowView
{
    bool present = false;  // a sub-location with an NPC
    QString subLocationId;
    QString speaker;
    // The one line shown: "「…」", "" after a quest interaction, or the silent NPC's line.
    QString text;
    QList<NpcWindowButton> buttons;
    bool serverDialogue = false;
    std::optional<QString> reportDueQuestId;
    QStringList lines;  // the NPC's lines (before a remembered line replaced them)
    bool moreLines = false;
    bool questInteraction = false;
    bool unresolvedHere = false;
    bool store = false;
    bool bazaar = false;
    bool tappable = false;
    bool nextLineIndicator = false;
    QString keyPrefix;  // "npc", "store" or "bazaar"

    bool operator==(const NpcWindowView &) const = default;
};

NpcWindowView npcWindowViewFor(DialogContext &context);

// The label and key of a button.
QString npcWindowButtonLabel(NpcWindowButton button);
QString npcWindowButtonKey(NpcWindowButton button);

class NpcMessageWindow final : public SceneWindow
{
    Q_OBJECT

public:
    NpcMessageWindow(DialogContext &context, QWidget *parent = nullptr);

    void refresh() override;
    // The tap, as a press on the window does it.
    void tap();

    const NpcWindowView &view() const { return m_view; }
    MessageWindow *window() const { return m_window; }

private:
    RichImageButton *button(NpcWindowButton kind);
    void show(const NpcWindowView &view);
    void openQuestInteraction();

    DialogContext &m_context;
    MessageWindow *m_window;
    NpcWindowView m_view;
    bool m_shown = false;
    // What the last refresh read: the session's parts and the dialogue memory.
    ShownRevisions m_revisions;
    DialogueMemory m_memory;
    QHash<int, QPointer<RichImageButton>> m_buttons;
};

}  // namespace home
