// A chat line arriving with the chat pane open on the game screen at 1920x1080, from the
// frame's intake to the next frame (the pane's refresh and the painting it causes), with 10
// lines held and with 500 (the bound of a conversation: the oldest line leaves as the new one
// arrives), against one full repaint of the pane. Each figure is the median over many lines.
// Goals: the 500-line case costs at most 1.5 times the 10-line case (nothing grows with the
// history), and a line costs under 0.1 of a full repaint of the pane. A repaint of the message
// list's area alone is timed beside them: a new line stands on top and moves every line in view
// down, so that area has to be painted again, and its repaint is the least a line can cost.

#include "frame_statistics.h"
#include "ratio_reporter.h"

#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "features/home/chat/chat_message_list.h"
#include "features/home/chat/chat_pane.h"
#include "features/home/presentation/home_page.h"
#include "services/assets/built_in_assets.h"
#include "support/game_screen_fixture.h"
#include "support/manual_ticker.h"
#include "toolkit/navigator.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSamples = 200;

double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

void BM_ChatLineIntoPane(benchmark::State &state)
{
    const int held = int(state.range(0));
    ManualTicker ticker;
    FixedAspectRatioViewport viewport(ticker);
    auto *navigator = new toolkit::Navigator(ticker);
    viewport.setChild(navigator);
    viewport.resize(QSize(1920, 1080));
    viewport.show();
    GameScreenFixture game(ticker, *navigator, {});
    game.feedCharacter();
    game.feedLocation();
    game.open();
    const auto settle = [&ticker] {
        ticker.flushFrame();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    for (int i = 0; i < held; ++i) {
        game.feedChatLine(u"こんにちは！一緒に北の森へ行きませんか"_s);
    }
    ticker.advance(400);
    settle();
    auto *pane = game.page->findChild<home::ChatPane *>();
    if (pane == nullptr || pane->messageList()->lineCount() != held) {
        state.SkipWithError("the chat pane does not show the lines held");
        delete navigator;
        return;
    }
    viewport.viewport()->repaint();
    // The pane's area of the view: the canvas is scaled uniformly into the window.
    const qreal scale = viewport.viewport()->width() / qreal(navigator->width());
    const auto areaOf = [&](const QWidget *widget) {
        return QRectF(QPointF(widget->mapTo(navigator, QPoint())) * scale,
                      QSizeF(widget->size()) * scale)
            .toAlignedRect();
    };
    const QRect paneArea = areaOf(pane);
    const QRect listArea = areaOf(pane->messageList());

    std::vector<double> line;
    std::vector<double> repaint;
    std::vector<double> listRepaint;
    for (auto _ : state) {
        line.push_back(timed([&] {
            game.feedChatLine(u"了解です。十分後に北の門で"_s);
            settle();
        }));
        repaint.push_back(timed([&] { viewport.viewport()->repaint(paneArea); }));
        listRepaint.push_back(timed([&] { viewport.viewport()->repaint(listArea); }));
        state.PauseTiming();
        if (held < GameClient::kMaxChatMessagesPerConversation) {
            // Back to the lines held: a reconnection forgets the location chat.
            game.feedConnected();
            game.feedLocation();
            for (int i = 0; i < held; ++i) {
                game.feedChatLine(u"こんにちは！一緒に北の森へ行きませんか"_s);
            }
        }
        settle();
        state.ResumeTiming();
    }
    const double full = median(repaint);
    state.counters["line_ms"] = median(line);
    state.counters["pane_repaint_ms"] = full;
    state.counters["line_ratio"] = full > 0 ? median(line) / full : 0.0;
    state.counters["list_repaint_ms"] = median(listRepaint);
    state.counters["lines_held"] = double(held);
    delete navigator;
}

}  // namespace

BENCHMARK(BM_ChatLineIntoPane)
    ->Arg(10)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kSamples);

int main(int argc, char **argv)
{
    // The software rasteriser, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    fonts::registerApplicationFonts();
    QApplication::setFont(QFont(fonts::textFamily()));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto small = reporter.times.find("BM_ChatLineIntoPane/10/iterations:200");
    const auto large = reporter.times.find("BM_ChatLineIntoPane/500/iterations:200");
    if (small != reporter.times.end() && large != reporter.times.end() && small->second > 0) {
        std::printf("500 lines held against 10: %.2f (goal: at most 1.5)\n",
                    large->second / small->second);
    }
    benchmark::Shutdown();
    return 0;
}
