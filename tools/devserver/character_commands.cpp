// The development server's own answers to the character's commands: stat allocation, the
// appearance and the profile comment, and recovery magic used outside battle. Each changes the
// connection's character the way the game server would and answers with the character.

#include "game_session.h"

#include "json_fields.h"

#include <QString>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace devserver {

// Returns true also after sending an error, so false means only that the type is none of these and
// that nothing was sent or changed.
bool GameSession::runCharacterCommand(const QString &type, const Json &payload)
{
    if (type == u"character.stat.allocate"_s) {
        const std::string stat = textAt(payload, "stat");
        const bool known = stat == "strength" || stat == "agility" || stat == "intelligence"
                           || stat == "dexterity";
        // The stat name becomes a key of the character in the lines below, so the fixed list keeps
        // a payload from writing any other field. The check comes before either write, so a
        // refused request costs no point.
        if (!known || numberAt(m_character, "available_stat_points") < 1) {
            sendError(u"invalid_stat"_s, u"能力値を配分できません"_s);
            return true;
        }
        // With strength 7 and 3 free points the character ends with 8 and 2; the sum of the two
        // stays the same.
        m_character[stat] = numberAt(m_character, stat.c_str()) + 1;
        m_character["available_stat_points"] = numberAt(m_character, "available_stat_points") - 1;
        sendEvent(u"character.updated"_s, m_character, Json::object());
        return true;
    }
    if (type == u"character.appearance.update"_s) {
        for (const char *key : {"character_image_id", "icon_image_id", "icon_background_color"}) {
            // An empty text leaves the stored value alone, so a request may change just one of the
            // three.
            if (!textAt(payload, key).empty())
                m_character[key] = textAt(payload, key);
        }
        sendEvent(u"character.updated"_s, m_character, Json::object());
        return true;
    }
    if (type == u"character.profile.update"_s) {
        // Taken without a test for empty text, unlike the appearance fields, so an empty comment
        // clears the old one.
        m_character["comment"] = textAt(payload, "comment");
        sendEvent(u"character.updated"_s, m_character, Json::object());
        return true;
    }
    if (type == u"ability.use"_s) {
        const std::string abilityId = textAt(payload, "ability_id");
        const std::string target = textAt(payload, "target_player_id");
        // Stays null when the character has not learned the ability, which the test below relies
        // on. The loop runs to its end, so the last of several entries with the same id wins.
        Json ability;
        for (const Json &learned : m_character.value("learned_abilities", Json::array())) {
            if (textAt(learned, "id") == abilityId)
                ability = learned;
        }
        // An ability listed with a cost of 0 still takes 1 CP.
        const qint64 cost = std::max<qint64>(numberAt(ability, "cp_cost"), 1);
        if (ability.is_null() || numberAt(m_character, "cp") < cost) {
            sendError(u"ability_unavailable"_s, u"この能力は使えません"_s);
            return true;
        }
        // No target means the character itself.
        const bool self = target.empty() || target == textAt(m_character, "player_id");
        const std::string name = textAt(ability, "name");
        qint64 cp = numberAt(m_character, "cp") - cost;
        std::string message;
        if (textAt(ability, "effect_type") == "cure_poison") {
            if (self)
                m_character["poison_damage"] = 0;
            message = name + "で毒を消しました";
        } else {
            const double force = ability.value("force_power", 1.0);
            // Rounded to the nearest whole number: a force of 1.5 restores 30, and a missing force
            // counts as 1.0 and restores 20.
            const qint64 amount = qint64(std::lround(20.0 * force));
            // The cost has already been taken off, and the cap applies afterwards: with 50 of 60
            // CP, a cost of 5 and 20 restored, 45 + 20 is cut to 60.
            if (self)
                cp = std::min(cp + amount, numberAt(m_character, "max_cp"));
            message = name + "でCPが" + std::to_string(amount) + "回復しました";
        }
        // Stored once for both effects and before the event is built, so the character in the
        // answer shows the new CP.
        m_character["cp"] = cp;
        sendEvent(u"ability.used"_s,
                  {{"ability", ability}, {"character", m_character}, {"message", message}},
                  Json::object());
        return true;
    }
    return false;
}

}  // namespace devserver
