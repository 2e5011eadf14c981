#pragma once

// The client's entry point. The host calls it once, after it has registered the platform
// services, with the content area of its window; from then on the client draws everything
// in that area.

#include "app/startup.h"

class QWidget;

namespace platform {
class PlatformRegistry;
}

namespace app {

// Fills `view` with the fixed canvas and starts the client. `platform` must outlive the
// widgets the client puts into `view`. The returned object belongs to `view`; the window
// asks it before it closes (Startup::requestExit).
Startup *appMain(QWidget *view, platform::PlatformRegistry &platform,
                 StartupEnvironment environment = {});

// The application's look: the client's fonts, one fixed style and the theme's palette, so no
// stock widget follows the desktop's theme. appMain sets it; the screen gallery does too, so
// that its pictures show what the program shows.
void setUpApplicationLook();

}  // namespace app
