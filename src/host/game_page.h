#pragma once

namespace app {
class VeraduneApp;
}

namespace host {

// Gives the root application the game screen as the page of its game stage, wired to the
// root's account and settings operations.
void installGamePage(app::VeraduneApp &root);

}  // namespace host
