// Feeds frames, as the game server could send them, into a game session that is connected:
// the frame intake, the dispatch table and every event handler, one frame after another on
// the same state. The session's timers are then run out. Any crash, leak or undefined
// behaviour is a finding; an unreadable frame only sets the session's message.
//
// An input is one or more frames separated by the byte 0x1E. A frame that starts with "{" is
// delivered as it stands; any other frame names an event by its first byte (an index into the
// dispatch table, with or without the room's scope) and the rest of it is that event's
// payload, so that the record JSON of the seeds reaches every handler.

#include "features/game/application/game_client.h"
#include "features/game/application/http_connector.h"

#include "support/game_client_probe.h"
#include "support/stepped_timer_source.h"

#include <QCoreApplication>
#include <QSslSocket>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

using namespace Qt::StringLiterals;

namespace {

constexpr char kFrameSeparator = '\x1e';
constexpr int kMaxFrames = 16;
// Far enough to fire every timer the session starts (the longest is a craft's response wait).
constexpr auto kRunTimersOut = std::chrono::hours(24);

// Opens no connection: the session's REST client (the location refresh after
// session.connected) must not reach the compiled-in server. Its requests end at their time
// limit when the timers are run out.
class NoNetwork : public HttpConnector
{
public:
    void open(QSslSocket &, const QUrl &) override {}
};

[[noreturn]] void finding(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

AccountSession session()
{
    AccountSession session;
    session.sessionId = u"s-1"_s;
    session.playerId = u"p-1"_s;
    session.displayName = u"ミナ"_s;
    session.token = u"token-1"_s;
    session.character = CharacterModel{.id = u"c-1"_s,
                                       .playerId = u"p-1"_s,
                                       .name = u"ミナ"_s,
                                       .cp = 50,
                                       .maxCp = 100,
                                       .locationId = u"harbor"_s};
    session.characters = {*session.character};
    return session;
}

// The session as the server leaves it after a connection: in "harbor", with a room to enter.
const std::string kPrologue[] = {
    R"({"type":"session.connected","event_id":"e-1","payload":{"current_room":{"location_id":"harbor"}}})",
    R"({"type":"location.state","event_id":"e-2","payload":{"location":{"id":"harbor","name":"港",)"
    R"("neighbor_location_ids":["field"],"targets":[{"id":"t-wolf","name":"狼","target_type":"monster",)"
    R"("activity_type":"battle","sub_location_id":"sl-wolf"}]}}})",
};

std::string wrapped(const std::string_view &frame, const QStringList &types)
{
    const auto selector = std::size_t(std::uint8_t(frame.front()));
    const std::string type =
        types.at(qsizetype(selector % std::size_t(types.size()))).toStdString();
    const bool scoped = (selector / std::size_t(types.size())) % 2 == 1;
    std::string text = R"({"type":")" + type + R"(","event_id":"f",)";
    if (scoped)
        text +=
            R"("scope":{"type":"location","location_id":"harbor","sub_location_id":"sl-wolf"},)";
    text += R"("payload":)";
    text += frame.substr(1);
    text += "}";
    return text;
}

void checkInvariants(const GameClient &client)
{
    if (client.chatHistories().size() > GameClient::kMaxChatConversations + 1)
        finding("more chat conversations than the limit");
    if (client.chatMessages().size() > GameClient::kMaxChatMessagesPerConversation)
        finding("a chat history above its limit");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static NoNetwork network;
    static const QStringList types = GameClientProbe::eventTypes();

    SteppedTimerSource timers;
    auto owned = std::make_unique<GameClient>(
        [] {},
        GameClient::Options{.initialSession = session(), .network = &network, .timers = &timers});
    GameClient &client = *owned;
    for (const std::string &frame : kPrologue)
        GameClientProbe::deliverFrame(client,
                                      QByteArrayView(frame.data(), qsizetype(frame.size())));

    std::string_view rest(reinterpret_cast<const char *>(data), size);
    for (int frames = 0; frames < kMaxFrames && !rest.empty(); ++frames) {
        const std::size_t end = std::min(rest.find(kFrameSeparator), rest.size());
        const std::string_view frame = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (frame.empty())
            continue;
        const std::string text = frame.front() == '{' ? std::string(frame) : wrapped(frame, types);
        GameClientProbe::deliverFrame(client, QByteArrayView(text.data(), qsizetype(text.size())));
        checkInvariants(client);
    }
    timers.advance(kRunTimersOut);
    checkInvariants(client);
    owned.reset();
    // What the client queued (refused requests, deferred deletions) runs now, so that nothing
    // piles up from one input to the next.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
