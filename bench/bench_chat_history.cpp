// Chat intake at the bounds of the histories, against the bare JSON parse of the same frames.
//
// - BM_ChatIntakeFullConversation: each chat.message joins a conversation that already holds
//   its 500 messages, so the oldest one goes. Argument 0: no listener keeps the shown list;
//   1: a listener copies the shown list on every notification, as a chat pane that keeps
//   what it drew (the list it holds must stay as it was, so the next message copies it).
// - BM_ChatIntakeManyConversations: each message opens a new link-stone conversation while
//   500 are held, so the one with the oldest message goes.
// The program prints the ratio of each to the parse at the end.

#include "features/game/application/game_client.h"

#include "ratio_reporter.h"
#include "support/game_client_probe.h"

#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Enough distinct message ids that a repeated frame was dropped from the history long ago.
constexpr int kPoolSize = 2048;

std::string frame(const std::string &type, const std::string &scope, const std::string &payload)
{
    static int eventId = 0;
    return R"({"type":")" + type + R"(","event_id":"e-)" + std::to_string(++eventId)
           + R"(","occurred_at":"2025-01-02T03:04:05.123Z","scope":)" + scope + R"(,"payload":)"
           + payload + "}";
}

std::string chatPayload(int i)
{
    return R"({"message_id":"m-)" + std::to_string(i)
           + R"(","player_id":"p-101","display_name":"旅人1","text":"こんにちは！一緒に行きませんか",)"
             R"("character_image_id":"female-prime","icon_image_id":"female-prime","icon_background_color":"#263238",)"
             R"("character_profile":{"name":"旅人1","character_image_id":"female-prime","icon_image_id":"female-prime",)"
             R"("icon_background_color":"#263238","battle_level":12,"craft_level":4,"title":"見習い冒険者",)"
             R"("comment":"よろしく","current_location_name":"港町ミルナ"}})";
}

std::vector<QByteArray> locationChat()
{
    std::vector<QByteArray> frames;
    for (int i = 0; i < kPoolSize; ++i) {
        frames.push_back(QByteArray::fromStdString(frame(
            "chat.message", R"({"type":"location","location_id":"harbor"})", chatPayload(i))));
    }
    return frames;
}

std::vector<QByteArray> linkStoneChat()
{
    std::vector<QByteArray> frames;
    for (int i = 0; i < kPoolSize; ++i) {
        frames.push_back(QByteArray::fromStdString(
            frame("chat.message",
                  R"({"type":"link_stone","link_stone_id":"ls-)" + std::to_string(i) + R"("})",
                  chatPayload(i))));
    }
    return frames;
}

// A client standing at the harbour whose location chat has started.
void arrive(GameClient &client)
{
    GameClientProbe::deliverFrame(
        client,
        QByteArray::fromStdString(frame(
            "location.state", R"({"type":"location","location_id":"harbor"})",
            R"({"location":{"id":"harbor","name":"港町ミルナ","description":""},"members":[]})")));
}

void fill(GameClient &client, const std::vector<QByteArray> &frames, int count)
{
    for (int i = 0; i < count; ++i)
        GameClientProbe::deliverFrame(client, frames[size_t(i) % frames.size()]);
}

void BM_ChatParseOnly(benchmark::State &state)
{
    static const std::vector<QByteArray> frames = locationChat();
    size_t i = 0;
    for (auto _ : state) {
        const QByteArray &bytes = frames[i++ % frames.size()];
        auto parsed = parseJson(std::string_view(bytes.constData(), size_t(bytes.size())));
        benchmark::DoNotOptimize(parsed);
    }
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(BM_ChatParseOnly);

void BM_ChatIntakeFullConversation(benchmark::State &state)
{
    static const std::vector<QByteArray> frames = locationChat();
    GameClient client([] {});
    QList<ChatMessageModel> shown;
    if (state.range(0) == 1)
        QObject::connect(&client, &GameClient::changed, [&] { shown = client.chatMessages(); });
    arrive(client);
    fill(client, frames, int(GameClient::kMaxChatMessagesPerConversation));
    size_t i = GameClient::kMaxChatMessagesPerConversation;
    for (auto _ : state)
        GameClientProbe::deliverFrame(client, frames[i++ % frames.size()]);
    if (client.chatMessages().size() != GameClient::kMaxChatMessagesPerConversation
        || client.lastError())
        state.SkipWithError("the conversation is not at its bound");
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(BM_ChatIntakeFullConversation)->Arg(0)->Arg(1);

void BM_ChatIntakeManyConversations(benchmark::State &state)
{
    static const std::vector<QByteArray> frames = linkStoneChat();
    GameClient client([] {});
    arrive(client);
    fill(client, frames, int(GameClient::kMaxChatConversations));
    size_t i = GameClient::kMaxChatConversations;
    for (auto _ : state)
        GameClientProbe::deliverFrame(client, frames[i++ % frames.size()]);
    if (client.chatHistories().size() != GameClient::kMaxChatConversations || client.lastError())
        state.SkipWithError("the histories are not at their bound");
    state.SetItemsProcessed(qint64(state.iterations()));
}
BENCHMARK(BM_ChatIntakeManyConversations);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto parse = reporter.times.find("BM_ChatParseOnly");
    if (parse != reporter.times.end() && parse->second > 0) {
        for (const auto &[name, time] : reporter.times) {
            if (name != parse->first)
                std::printf("%s / parse: %.2f\n", name.c_str(), time / parse->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
