// Reading the envelope of a server event against the bare JSON parse of the same bytes.

#include "features/game/data/game_event_model.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Two benchmarks parse the same sample chat event, and the second also turns the parsed tree into
// a GameEventModel, so the difference between their times is the cost of reading the envelope. The
// text is built before each loop and stays out of the timing.
std::string sampleEvent()
{
    return R"({"type":"chat.message","event_id":"0f6c1e1e-7b7a-4a8c-9f51-1d2b3c4d5e6f",)"
           R"("occurred_at":"2025-01-02T03:04:05.123Z",)"
           R"("scope":{"type":"sublocation","location_id":"harbor_town","sub_location_id":"inn",)"
           R"("player_id":"p-100","player_ids":["p-100","p-101","p-102"]},)"
           R"("payload":{"message_id":"m-1","player_id":"p-100","name":"旅人","text":"こんにちは！",)"
           R"("channel":"location","sent_at":"2025-01-02T03:04:05Z"}})";
}

void BM_ParseOnly(benchmark::State &state)
{
    const std::string text = sampleEvent();
    for (auto _ : state) {
        auto parsed = parseJson(text);
        benchmark::DoNotOptimize(parsed);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
}
BENCHMARK(BM_ParseOnly);

void BM_ParseAndReadEnvelope(benchmark::State &state)
{
    const std::string text = sampleEvent();
    for (auto _ : state) {
        auto parsed = parseJson(text);
        // The tree is moved into the event, so each iteration has to parse afresh. Dereferencing
        // the result without a check relies on the sample being valid JSON.
        GameEventModel event = GameEventModel::fromJson(std::move(*parsed));
        benchmark::DoNotOptimize(event);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * qint64(text.size()));
}
BENCHMARK(BM_ParseAndReadEnvelope);

}  // namespace

BENCHMARK_MAIN();
