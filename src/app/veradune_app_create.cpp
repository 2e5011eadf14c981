// The root state's operations behind character creation: opening creation of an additional
// character, the way back, the name check and the creation itself.

#include "app/character_create_page.h"
#include "app/veradune_app.h"

#include "features/game/application/game_client.h"

using namespace Qt::StringLiterals;

namespace app {

namespace {
const QString kNameCheckImpossible = u"名前を確認できませんでした。通信状態を確認してください"_s;
}  // namespace

// m_busy is not set while the options are fetched, so the player can go on and change the page
// meanwhile. That is why the answer checks the stage again on both paths.
void VeraduneApp::openAdditionalCharacterCreation()
{
    if (m_busy)
        return;
    m_api->fetchCharacterOptions(
        this, [this](const ApiResult<CharacterCreationOptionsModel> &result) {
            if (!result.ok()) {
                // The message belongs to character select. On another page it would appear without
                // any connection to what the player is doing there.
                if (m_stage == AppStage::characterSelect)
                    apply([&] { m_inlineError = result.error().message; });
                return;
            }
            // Kept before the check below, so options that arrive too late to open creation can
            // still serve a later one.
            m_characterOptions = result.value();
            // A logout or the end of the session while the options came in leaves nothing to
            // add a character beside.
            if (m_stage != AppStage::characterSelect || !m_client || !m_client->character())
                return;
            apply([&] {
                m_additionalCharacterCreation = true;
                m_inlineError.reset();
                m_stage = AppStage::characterCreate;
            });
            syncBackgroundMusic();
        });
}

void VeraduneApp::returnFromCharacterCreation()
{
    // A running character means creation was opened beside it, so the way back is character
    // select. Without one there is nothing to select, and going back means logging out.
    if (m_client && m_client->character()) {
        openCharacterSelect();
        return;
    }
    logout();
}

void VeraduneApp::checkCharacterName(const QString &name, QObject *context, ApiCallback<bool> done)
{
    if (!m_session) {
        // Queued so that `done` runs after this method has returned, as a caller expects of a
        // request, and is dropped if `context` is destroyed first.
        QMetaObject::invokeMethod(
            context,
            [done = std::move(done)] {
                done(GameApiError{GameApiError::Kind::Api, kNameCheckImpossible});
            },
            Qt::QueuedConnection);
        return;
    }
    m_api->checkCharacterName(name, m_session->token, context, std::move(done));
}

void VeraduneApp::submitCharacterCreation(const CharacterCreationData &data)
{
    if (m_busy || !m_session)
        return;
    clearAppErrorToast();
    apply([&] {
        m_busy = true;
        m_inlineError.reset();
    });
    m_api->createCharacter(
        data.name, data.gender, data.characterImageId, data.iconImageId, data.iconBackgroundColor,
        data.strength, data.agility, data.intelligence, data.dexterity, data.startLocationId,
        m_session->token, this, [this](const ApiResult<CharacterCreationResultModel> &result) {
            // The session may have ended while the request ran, and the new character could not be
            // attached to anything. In that case m_busy is released without a message; only a real
            // failure shows a toast.
            if (!result.ok() || !m_session) {
                apply([&] { m_busy = false; });
                if (!result.ok())
                    showAppErrorToast(result.error().message);
                return;
            }
            const CharacterCreationResultModel &answer = result.value();
            // An answer without a list still yields a usable one: the new character as its only
            // entry.
            const QList<CharacterModel> characters = answer.characters.isEmpty()
                                                         ? QList<CharacterModel>{answer.character}
                                                         : answer.characters;
            if (m_additionalCharacterCreation) {
                // The running session's character stays the selected one.
                CharacterModel keep = answer.character;
                // The running client decides first, then the session. The new character is
                // selected only if neither has one.
                if (m_client && m_client->character())
                    keep = *m_client->character();
                else if (m_session->character)
                    keep = *m_session->character;
                m_session = m_session->withCharacter(keep).withCharacters(characters);
                // The location names are loaded from the updated session, so this follows the
                // assignment above, and it precedes the stage change so that the page opens with
                // them.
                if (m_client)
                    m_characterLocationNames =
                        loadCharacterSelectLocationNames(*m_client, m_session);
                apply([&] {
                    m_stage = AppStage::characterSelect;
                    m_busy = false;
                    m_additionalCharacterCreation = false;
                });
                syncBackgroundMusic();
                return;
            }
            // For a first character the new one becomes the selected one and its game starts at
            // once. m_busy is still set when startAccountGame is called.
            const AccountSession session =
                m_session->withCharacter(answer.character).withCharacters(characters);
            m_session = session;
            startAccountGame(session, answer.character);
        });
}

}  // namespace app
