#pragma once

// The character status dialog ("状態"): five tabs over the own character (ability with the
// title choice and stat allocation, learned entries, appearance, fame per region, profile).
// It follows the session (character, quests, inventory, recipes, locations) and keeps its
// own state from opening to close: the selected tab, the loaded character options and the
// appearance being edited.

#include "features/game/data/character_creation.h"
#include "features/home/character/character_rules.h"
#include "features/home/kit/dialog_kit.h"
#include "features/home/kit/session_binding.h"

#include <QPointer>

#include <optional>

namespace home {

class DialogContext;
class DialogTabBar;

// Opens the status dialog once the character options have loaded (or failed to); nothing
// without a character, or when the screen is gone after the wait.
void showStatusDetails(DialogContext &context);

namespace character {

class StatusTab;

// The tabs in their order.
enum class StatusTabIndex
{
    ability = 0,
    learned = 1,
    image = 2,
    fame = 3,
    profile = 4,
};

class StatusDialog final : public FramedDialog
{
    Q_OBJECT

public:
    // `captured`: the character taken when the opening began (none: the client's now).
    StatusDialog(DialogContext &context, std::optional<CharacterCreationOptionsModel> options,
                 std::optional<CharacterModel> captured = std::nullopt, QWidget *parent = nullptr);

    int selectedTab() const { return m_selectedTab; }
    void selectTab(int index);
    // The content of the selected tab.
    QWidget *tabContent() const;
    DialogTabBar *tabBar() const { return m_tabBar; }

    const AppearanceDraft &appearance() const { return m_appearance; }
    void chooseAppearanceSet(const QString &id);
    void chooseIconBackground(const QString &color);
    void saveAppearance();

    // The character shown: the client's, else the one captured at opening.
    const std::optional<CharacterModel> &shownCharacter() const;
    const std::optional<CharacterCreationOptionsModel> &options() const { return m_options; }
    DialogContext &context() const { return *m_context; }

private:
    void refresh();
    void rebuildTab();

    QPointer<DialogContext> m_context;
    // Shown while the client has no character.
    std::optional<CharacterModel> m_captured;
    std::optional<CharacterCreationOptionsModel> m_options;
    AppearanceDraft m_appearance;
    int m_selectedTab = 0;
    DialogTabBar *m_tabBar = nullptr;
    QWidget *m_tabHolder = nullptr;
    StatusTab *m_tab = nullptr;
};

}  // namespace character

}  // namespace home
