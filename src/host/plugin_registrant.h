#pragma once

// Registers the desktop platform services with the registry that the client reads.

class QWidget;

namespace platform {
class PlatformRegistry;
}

namespace host {

// In this fixed order: audio, secure store, application information, preferences, URL
// opener, display-sleep blocker; then the services of the window: the life cycle of `window`
// and haptics.
void registerGeneratedPlugins(platform::PlatformRegistry &registry, QWidget *window);

}  // namespace host
