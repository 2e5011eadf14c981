// The scene content: the background, the scene pane with its layers, the action bar and the
// quick actions, and the location travel screen.

#include "features/home/presentation/home_page_state.h"

#include <QWidget>

namespace home {

QWidget *HomePageState::buildSceneContent(QWidget *parent)
{
    return new QWidget(parent);
}

QWidget *HomePageState::buildLocationTravelOverlay(QWidget *)
{
    return nullptr;
}

void HomePageState::refreshSceneContent()
{
    // Each part of the scene takes the domains it shows, e.g.
    //     if (m_shownScene.takeChanged(*m_client, {GameDomain::world})) ...
}

}  // namespace home
