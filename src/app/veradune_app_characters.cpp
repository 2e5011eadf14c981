// The root state's character operations behind character select: starting or switching the
// character, deleting a character and deleting the account.

#include "app/veradune_app.h"

#include "features/game/application/game_client.h"

using namespace Qt::StringLiterals;

namespace app {

// Switches the running character. The server is asked first, and only its agreement replaces the
// session and ends the running client, so a refusal leaves the current game usable.
void VeraduneApp::selectCharacter(const CharacterModel &character)
{
    if (m_busy || !m_session)
        return;
    // The chosen character is already running, so no request is needed and its client is kept.
    if (m_client && m_client->character() && m_client->character()->id == character.id) {
        enterGame();
        return;
    }
    apply([&] {
        m_busy = true;
        m_inlineError.reset();
    });
    m_api->selectCharacter(character.id, m_session->token, this,
                           [this, character](const ApiResult<AccountSession> &result) {
                               if (!result.ok()) {
                                   // The running session stays: its character can still be started.
                                   apply([&] {
                                       m_busy = false;
                                       m_inlineError = result.error().message;
                                   });
                                   return;
                               }
                               const AccountSession session = result.value();
                               m_session = session;
                               // The old client has to go before the new game starts, as it still
                               // plays the previous character. m_busy is still set at this point;
                               // on this path it is not released in this method.
                               discardClient();
                               // An answer that names no character falls back to the one that was
                               // clicked. The callback looks at the stage again because the player
                               // may have left character select while the game was starting, and
                               // must not be pulled into it from another page.
                               startAccountGame(session, session.character.value_or(character),
                                                [this] {
                                                    if (m_stage == AppStage::characterSelect)
                                                        enterGame();
                                                });
                           });
}

void VeraduneApp::deleteCharacter(const CharacterModel &character)
{
    if (m_busy || !m_session)
        return;
    apply([&] {
        m_busy = true;
        m_inlineError.reset();
    });
    m_api->deleteCharacter(
        character.id, m_session->token, this, [this](const ApiResult<AccountSession> &result) {
            if (!result.ok()) {
                apply([&] {
                    m_busy = false;
                    m_inlineError = result.error().message;
                });
                return;
            }
            const AccountSession session = result.value();
            m_session = session;
            // Whichever character was deleted, the running session ends.
            discardClient();
            // The answer decides what follows: if the account still has a character, the game
            // starts with that one, otherwise creation opens.
            if (session.character) {
                startAccountGame(session, *session.character);
                return;
            }
            // Shared by the two ways of getting the options, kept or freshly fetched. The
            // additional-creation flag must be off: no character is left, so
            // submitCharacterCreation has to start the game with the new one and not return to
            // character select.
            const auto openCreation = [this] {
                apply([&] {
                    m_stage = AppStage::characterCreate;
                    m_busy = false;
                    m_additionalCharacterCreation = false;
                });
                syncBackgroundMusic();
            };
            // Options from an earlier login or creation are reused, which saves a request and the
            // failure that could come with it.
            if (m_characterOptions) {
                openCreation();
                return;
            }
            m_api->fetchCharacterOptions(
                this,
                [this, openCreation](const ApiResult<CharacterCreationOptionsModel> &options) {
                    if (!options.ok()) {
                        // The session has ended and no character is left to select: the
                        // title, with the reason.
                        apply([&] {
                            m_characterLocationNames.clear();
                            m_additionalCharacterCreation = false;
                            m_busy = false;
                            m_inlineError = options.error().message;
                            m_stage = AppStage::title;
                        });
                        syncBackgroundMusic();
                        return;
                    }
                    m_characterOptions = options.value();
                    openCreation();
                });
        });
}

// Works from the outside in: the server deletes the account, then the store forgets the login,
// then the state in memory is cleared. A refusal by the server therefore leaves the session and
// the remembered login as they were.
void VeraduneApp::deleteAccount()
{
    if (m_busy || !m_session)
        return;
    apply([&] {
        m_busy = true;
        m_inlineError.reset();
    });
    m_api->deleteAccount(m_session->token, this, [this](const ApiResult<void> &result) {
        if (!result.ok()) {
            apply([&] {
                m_busy = false;
                m_inlineError = result.error().message;
            });
            return;
        }
        // The callback comes even if a key could not be deleted, so the state is always reset and
        // m_busy released. Until then m_busy keeps other operations from using the session of the
        // deleted account.
        clearRememberedLoginCredentials([this] {
            discardClient();
            m_session.reset();
            m_verificationRequest.reset();
            m_resetRequest.reset();
            apply([&] {
                m_characterLocationNames.clear();
                // The prefilled, registration and reset values outlive the session. Left in place,
                // they would put the deleted account's data back into the forms.
                m_loginPrefillId.clear();
                m_loginPrefillPassword.clear();
                m_registrationLoginId.clear();
                m_registrationEmail.clear();
                m_registrationPassword.clear();
                m_resetEmail.clear();
                m_registrationMode = false;
                m_busy = false;
                m_additionalCharacterCreation = false;
                m_inlineError.reset();
                m_stage = AppStage::title;
            });
            syncBackgroundMusic();
        });
    });
}

}  // namespace app
