#include "app/app_main.h"

namespace app {

Startup *appMain(QWidget *view, platform::PlatformRegistry &platform,
                 StartupEnvironment environment)
{
    return new Startup(view, platform, std::move(environment));
}

}  // namespace app
