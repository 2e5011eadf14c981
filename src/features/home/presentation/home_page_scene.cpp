// The scene content: the background, the scene pane with its layers, the action bar and the
// quick actions, and the location travel screen.

#include "features/home/kit/scene_window.h"
#include "features/home/presentation/home_page_state.h"
#include "services/assets/asset_mappings.h"

#include <QWidget>

namespace home {

// ---- Scene predicates -------------------------------------------------------------------------

bool HomePageState::isStoreScene() const
{
    // The sub-location is optional and is tested before it is read, so having none means no store.
    // The shop's own data is not looked at: a store scene can be true while the client holds no
    // shop yet.
    return m_client->subLocation() && m_client->subLocation()->activityType == u"shop";
}

// Narrower than isStoreScene(): the client must also hold a shop, and of the tavern kind. Until
// that shop is there, a tavern counts as a store scene but not as a recovery scene.
bool HomePageState::isTavernRecoveryScene() const
{
    return isStoreScene() && m_client->shop() && m_client->shop()->kind == shopKind::kTavern;
}

bool HomePageState::isBazaarScene() const
{
    return m_client->subLocation() && m_client->subLocation()->activityType == u"market";
}

bool HomePageState::isNpcScene() const
{
    // A battle scene wins over the NPC: at a sub-location with an NPC this turns false as soon as
    // the battle scene shows.
    return !isBattleScene() && m_client->subLocation() && m_client->subLocation()->npc;
}

// ---- What the scene shows ---------------------------------------------------------------------

SceneFacts HomePageState::sceneFacts() const
{
    const GameClient &client = *m_client;
    const std::optional<BattleModel> &battle = client.battle();
    // Designated initialisers have to follow the order in which SceneFacts declares its fields.
    // The battle gives three separate facts: that it exists, that it is the scene, and that its
    // presentation status is active, which may differ from the battle's own status. The window
    // buttons wait for the shop or bazaar data and not just for the place, and any one kind of
    // request sets hasRequests.
    return SceneFacts{
        .hasCharacter = client.character().has_value(),
        .characterCp = client.character() ? client.character()->cp : 0,
        .battleExists = battle.has_value(),
        .battleScene = isBattleScene(),
        .battleActive = battle && battlePresentationStatus(*battle) == u"active",
        .npcScene = isNpcScene(),
        .tavernRecoveryScene = isTavernRecoveryScene(),
        .subLocationCurrent = client.subLocation().has_value(),
        .npcWindowButtons =
            (isStoreScene() && client.shop()) || (isBazaarScene() && client.bazaar()),
        .hasBattleActionVisual = m_battleActionVisual.has_value(),
        .hasRequests = !client.friendRequests().isEmpty() || !client.linkStoneRequests().isEmpty()
                       || client.incomingTrade().has_value(),
    };
}

ScenePaneInputs HomePageState::scenePaneInputs() const
{
    const GameClient &client = *m_client;
    // Taken once, so that the layers and the flags copied below come from the same facts.
    const SceneFacts facts = sceneFacts();
    const std::optional<CharacterModel> &character = client.character();
    const std::optional<BattleModel> &battle = client.battle();
    const std::optional<SubLocationModel> &subLocation = client.subLocation();
    ScenePaneInputs inputs;
    inputs.layers = sceneLayersFor(facts);
    // Without a character the image path keeps its default; the NPC and monster parts below work
    // the same way.
    if (character) {
        inputs.characterImagePath =
            assetPathFor(QStringLiteral("characters"), character->characterImageId);
    }
    if (subLocation && subLocation->npc) {
        inputs.npcImagePath = assetPathFor(QStringLiteral("npcs"), subLocation->npc->imageId);
    }
    inputs.storeScene = isStoreScene();
    // Filled for any battle the client holds, active or not; battleActive tells the pane the
    // difference.
    if (battle) {
        inputs.monsterImagePath = assetPathFor(QStringLiteral("monsters"), battle->enemyImageId);
        inputs.enemy = EnemyDisplay::fromBattle(*battle);
    }
    inputs.battleActive = facts.battleActive;
    inputs.subLocationCurrent = facts.subLocationCurrent;
    inputs.npcWindowButtons = facts.npcWindowButtons;
    inputs.hasCharacter = facts.hasCharacter;
    // The badge starts at one unspent point: 0 shows none, 1 or more shows it, and no character
    // means no badge.
    inputs.statusBadge = character && character->availableStatPoints >= 1;
    inputs.settingsBadge = client.hasUnreadAnnouncements() || client.hasUnreadSupportMessages();
    return inputs;
}

QString HomePageState::locationBackgroundPath() const
{
    return sceneBackgroundPath(m_client->battle(), isBattleScene(), m_client->subLocation(),
                               m_client->location());
}

// ---- Building and refreshing ------------------------------------------------------------------

SceneMenuActions HomePageState::sceneMenuActions()
{
    // The actions keep a reference to the member table and look their entry up when they run, so
    // they need the state to be alive but not the entry to be filled yet.
    const OpenerTable &t = m_openers;
    return SceneMenuActions{
        .locationMove = [&t] { t.showLocationSelector(); },
        .subLocationMove = [&t] { t.showSubLocationSelector(); },
        .inventory = [&t] { t.showInventoryDialog(); },
        .skills = [&t] { t.showSkillsDialog(); },
        .battleLogic = [&t] { t.showBattleLogicEditor(); },
        .craft = [&t] { t.showCraftDialog(); },
        .quest = [&t] { t.showQuestDialog(); },
        .statusDetails = [&t] { t.showStatusDetails(); },
        .goldPurchase = [&t] { t.showGoldPurchaseDialog(); },
        .social = [&t] { t.showSocialDialog(); },
        .reputation = [&t] { t.showReputationDialog(); },
        .settings = [&t] { t.showSettings(); },
        .friendRequests = [&t] { t.showFriendRequestDialog(); },
    };
}

namespace {

// A group's window for a slot of the scene, or none when no group fills it.
SceneWindow *buildGroupWindow(const SceneWindowBuilder &builder, QWidget *parent)
{
    // Null is a proper result here: it goes into the window slots as it is, and
    // refreshSceneContent() passes over it.
    return builder ? builder(parent) : nullptr;
}

}  // namespace

// Needs the opener table filled and the action effect's animator made, both of which initState()
// does before buildBody().
QWidget *HomePageState::buildSceneContent(QWidget *parent)
{
    // The pane comes first because the scene view takes it and the windows below use it as their
    // parent.
    m_scenePane = new ScenePane(sceneMenuActions());
    m_sceneView = new SceneContent(m_scenePane, parent);
    m_scenePane->setWindows(SceneWindows{
        .statusPanel = buildGroupWindow(m_openers.buildStatusPanel, m_scenePane),
        .npcMessageWindow = buildGroupWindow(m_openers.buildNpcMessageWindow, m_scenePane),
        .battleCloseAction = buildBattleCloseAction(m_scenePane),
        .battleStatusWindow = buildBattleStatusWindow(m_scenePane),
        .battleMessageWindow = buildBattleMessageWindow(m_scenePane),
    });
    // The chat pane belongs to the scene view and not to the pane's window slots, so it is kept in
    // a field of its own for the refresh loop.
    m_chatPane = buildGroupWindow(m_openers.buildChatPane, m_sceneView);
    m_sceneView->setChatPane(m_chatPane);
    // The effect and the monster's shake move with their animations, between refreshes.
    connect(m_battleActionEffectController, &toolkit::Animator::valueChanged, m_scenePane,
            [this](double value) { m_scenePane->setBattleEffect(m_battleActionVisual, value); });
    // The accessor makes the animator on first use, so this connects to the same one whichever
    // caller came first. The tick's value is ignored, as monsterShakeOffset() works out the
    // offset.
    connect(battleMonsterShakeController(), &toolkit::Animator::valueChanged, m_scenePane,
            [this] { m_scenePane->setMonsterShake(monsterShakeOffset()); });
    // The first scene shows at once, before any change of the session.
    refreshSceneContent();
    return m_sceneView;
}

QWidget *HomePageState::buildLocationTravelOverlay(QWidget *parent)
{
    m_travelView = new LocationTravelOverlay(parent);
    // layoutBody() shows and hides the overlay, so filling it on being shown gives it the current
    // target and picture.
    m_travelView->setOnShown([this] { refreshLocationTravelView(); });
    return m_travelView;
}

void HomePageState::refreshLocationTravelView()
{
    // The scene content is built and first refreshed before the overlay exists, so the pointer can
    // still be null.
    if (m_travelView != nullptr) {
        m_travelView->setTravel(m_locationTravelImagePath,
                                locationTravelLabel(m_locationTravelTarget));
    }
}

void HomePageState::refreshSceneContent()
{
    // The shown revision starts at the largest quint64 while the current one starts at 0, so the
    // first call counts as moved. Later, shown 4 against current 6 gives one update for both
    // changes.
    const bool presentationMoved = m_shownScenePresentation != m_presentationRevision;
    m_shownScenePresentation = m_presentationRevision;
    // Called before the test and not inside it, where a moved presentation would skip the call.
    // When the pane's inputs or the background come to read another domain, it has to join this
    // list, or its changes alone will not update them.
    const bool sessionMoved = m_shownScene.takeChanged(
        *m_client,
        {GameDomain::world, GameDomain::character, GameDomain::battle, GameDomain::market,
         GameDomain::trade, GameDomain::support, GameDomain::social, GameDomain::linkStones});
    if (sessionMoved || presentationMoved) {
        m_sceneView->setBackgroundPath(locationBackgroundPath());
        m_scenePane->setInputs(scenePaneInputs());
        // The animator connections reach the pane only on ticks; a visual that was set or cleared
        // between ticks gets there through this line.
        m_scenePane->setBattleEffect(m_battleActionVisual, m_battleActionEffectController->value());
        m_scenePane->setMonsterShake(monsterShakeOffset());
    }
    // The windows refresh themselves and skip what they have shown.
    const SceneWindows &windows = m_scenePane->windows();
    // Runs on every call, even when neither revision moved, since each window decides for itself.
    // The chat pane is added by hand because it is not among the pane's windows.
    for (SceneWindow *window :
         {windows.statusPanel, windows.npcMessageWindow, windows.battleCloseAction,
          windows.battleStatusWindow, windows.battleMessageWindow, m_chatPane}) {
        if (window != nullptr) {
            window->refresh();
        }
    }
    // A window that grew or shrank is stacked again.
    m_scenePane->relayout();
    // Outside the revision test, so the travel picture and label are set again on each refresh
    // during a travel.
    if (m_isLocationTravelling) {
        refreshLocationTravelView();
    }
}

}  // namespace home
