// Event intake of the game session: a frame of text decoded into an event, dispatched to its
// handler and notified to a listener, against the bare JSON parse of the same bytes.
//
// The frames are a realistic mix of one round of play: a location state with its members,
// chat lines, battle actions and character updates (1 : 4 : 4 : 1). Both figures come from
// the same run; the program prints their ratio at the end.

#include "features/game/application/game_client.h"

#include "ratio_reporter.h"
#include "support/game_client_probe.h"
#include "support/read_record.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// The builders here write ten events as JSON text, and a single Round, made on first use, holds
// them for both benchmarks. One benchmark only parses the bytes; the other delivers the same texts
// to one GameClient, after putting it in the location and sub-location that the events name.
// main() takes both times from the reporter and divides them, which works because an iteration of
// either benchmark is one whole round.
std::string envelope(const std::string &type, const std::string &scope, const std::string &payload)
{
    // The counter lasts across calls, so each envelope built gets its own event id. Added to
    // 100000000000 it keeps the last group at twelve digits: the first id ends in 100000000001.
    static int eventId = 0;
    return R"({"type":")" + type + R"(","event_id":"0f6c1e1e-7b7a-4a8c-9f51-)"
           + std::to_string(100000000000 + ++eventId)
           + R"(","occurred_at":"2025-01-02T03:04:05.123Z","scope":)" + scope + R"(,"payload":)"
           + payload + "}";
}

// Twelve members, p-100 to p-111, make this a large frame. The target t-wolf and its sub-location
// sl-wolf are the ones that the battle actions and the setup in BM_Intake refer to, so these ids
// must change together.
std::string locationState()
{
    std::string members;
    for (int i = 0; i < 12; ++i) {
        // The comma goes before each member but the first, since JSON allows none after the last.
        if (i > 0)
            members += ',';
        members +=
            R"({"player_id":"p-)" + std::to_string(100 + i) + R"(","display_name":"旅人)"
            + std::to_string(i)
            + R"(","icon_image_id":"female-prime","icon_background_color":"#263238",)"
              R"("title":"見習い冒険者","current_location_name":"港町ミルナ","current_cp":80,"max_cp":120})";
    }
    return envelope(
        "location.state", R"({"type":"location","location_id":"harbor"})",
        R"({"location":{"id":"harbor","name":"港町ミルナ","description":"潮風の吹く港町",)"
        R"("region_id":"south-coast","region_name":"南海岸","neighbor_location_ids":["field","lighthouse"],)"
        R"("map_position":{"x":0.25,"y":0.5},"targets":[)"
        R"({"id":"t-wolf","name":"灰色オオカミ","target_type":"monster","activity_type":"battle","sub_location_id":"sl-wolf"},)"
        R"({"id":"t-herb","name":"薬草の群生地","target_type":"collection","activity_type":"resource","sub_location_id":"sl-herb"},)"
        R"({"id":"t-field","name":"草原へ","target_type":"location","activity_type":"travel","destination_location_id":"field"}],)"
        R"("announcements":[{"id":"a-1","title":"メンテナンスのお知らせ","body":"明日10時から"}]},)"
        R"("members":[)"
            + members + "]}");
}

// The message id comes from i alone. As the round is built once, m-0 to m-3 return with the same
// ids in every iteration.
std::string chatMessage(int i)
{
    return envelope(
        "chat.message", R"({"type":"location","location_id":"harbor","player_id":"p-101"})",
        R"({"message_id":"m-)" + std::to_string(i)
            + R"(","player_id":"p-101","display_name":"旅人1","text":"こんにちは！一緒に行きませんか",)"
              R"("character_image_id":"female-prime","icon_image_id":"female-prime","icon_background_color":"#263238",)"
              R"("character_profile":{"name":"旅人1","character_image_id":"female-prime","icon_image_id":"female-prime",)"
              R"("icon_background_color":"#263238","battle_level":12,"craft_level":4,"title":"見習い冒険者",)"
              R"("comment":"よろしく","current_location_name":"港町ミルナ"}})");
}

std::string battleAction(int i)
{
    return envelope(
        "battle.action",
        R"({"type":"sublocation","location_id":"harbor","sub_location_id":"sl-wolf"})",
        R"({"battle_id":"b-1","actor_type":"character","actor_id":"p-100","actor_name":"ミナ",)"
        R"("action_id":"slash","action_name":"斬撃","target_type":"monster","target_id":"wolf-)"
            + std::to_string(i)
            + R"(","target_name":"灰色オオカミ","target_ids":["wolf-1"],"target_names":["灰色オオカミ"],)"
              R"("damages":[42],"element":"fire","damage":42,"recovery":0,"self_fatigue":1,)"
              R"("occurred_at":"2025-01-02T03:04:05Z","remaining_cp":77})");
}

// The character text goes into the envelope as it stands, so it must be a complete JSON value.
std::string characterUpdated(const std::string &character)
{
    return envelope("character.updated", R"({"type":"player","player_id":"p-100"})", character);
}

std::string readCharacter()
{
    const Json character = testDataJson(QStringLiteral("character_full.json"));
    // Without an object in the record, the payload becomes an empty object and the frame is still
    // valid JSON.
    return character.is_object() ? character.dump() : "{}";
}

// One round of play, as the socket delivers it (text frames) and as bytes.
struct Round
{
    // Both lists hold the same texts in the same order, so the two benchmarks work on equal input.
    std::vector<QString> frames;
    std::vector<std::string> bytes;
    qint64 totalBytes = 0;

    Round()
    {
        const std::string character = readCharacter();
        // The location state has to stay first: BM_Intake delivers bytes.front() by itself to
        // place the client before the timed loop.
        std::vector<std::string> texts{locationState()};
        for (int i = 0; i < 4; ++i) {
            texts.push_back(chatMessage(i));
            texts.push_back(battleAction(i));
        }
        texts.push_back(characterUpdated(character));
        for (const std::string &text : texts) {
            frames.push_back(QString::fromStdString(text));
            bytes.push_back(text);
            // This counts UTF-8 bytes, not characters; each of the Japanese characters takes
            // three.
            totalBytes += qint64(text.size());
        }
    }
};

const Round &round()
{
    // Built on the first call, which both benchmarks make ahead of their loops, so reading the
    // character record and joining the strings are not timed.
    static const Round value;
    return value;
}

void BM_ParseOnly(benchmark::State &state)
{
    const Round &r = round();
    for (auto _ : state) {
        for (const std::string &text : r.bytes) {
            auto parsed = parseJson(text);
            benchmark::DoNotOptimize(parsed);
        }
    }
    // An iteration covers the whole round, so the items are iterations times ten events.
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(r.bytes.size()));
    state.SetBytesProcessed(qint64(state.iterations()) * r.totalBytes);
}
BENCHMARK(BM_ParseOnly);

void BM_Intake(benchmark::State &state)
{
    const Round &r = round();
    // One client serves all iterations, so what it holds carries over from round to round.
    GameClient client([] {});
    qint64 notifications = 0;
    QObject::connect(&client, &GameClient::changed, [&notifications] { ++notifications; });
    // The player stands in the battle of the wolves at the harbour.
    GameClientProbe::deliverFrame(client, QByteArray::fromStdString(r.bytes.front()));
    // This follows the location state, whose targets include t-wolf, and comes before the loop, so
    // the setup is not part of the measured time.
    GameClientProbe::deliverFrame(
        client,
        QByteArray::fromStdString(envelope(
            "sublocation.state", R"({"type":"sublocation","sub_location_id":"sl-wolf"})",
            R"({"sub_location":{"id":"sl-wolf","location_id":"harbor","target_id":"t-wolf",)"
            R"("name":"灰色オオカミ","activity_type":"battle"}})")));
    for (auto _ : state) {
        // Turning each text frame back into UTF-8 is part of the timed work and so counts towards
        // the intake figure.
        for (const QString &frame : r.frames)
            GameClientProbe::deliverFrame(client, frame.toUtf8());
    }
    // Checking after the loop adds nothing to the measured time, and a run that ends with an error
    // set is marked as failed.
    if (client.lastError())
        state.SkipWithError("an event of the mix was not applied");
    benchmark::DoNotOptimize(notifications);
    state.SetItemsProcessed(qint64(state.iterations()) * qint64(r.frames.size()));
    state.SetBytesProcessed(qint64(state.iterations()) * r.totalBytes);
}
BENCHMARK(BM_Intake);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names must match the registered functions, or the lookup finds nothing and no ratio is
    // printed.
    const auto parse = reporter.times.find("BM_ParseOnly");
    const auto intake = reporter.times.find("BM_Intake");
    // A benchmark filter can leave either one out, and a parse time of zero would spoil the
    // division. With 100 for the parse and 150 for the intake, the line reads 1.50.
    if (parse != reporter.times.end() && intake != reporter.times.end() && parse->second > 0) {
        std::printf("intake / parse: %.2f (%zu events per round, %lld bytes)\n",
                    intake->second / parse->second, round().frames.size(),
                    static_cast<long long>(round().totalBytes));
    }
    benchmark::Shutdown();
    return 0;
}
