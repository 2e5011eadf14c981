// The cost of one frame of the town scene on the software rasteriser, against one full
// repaint of an empty canvas measured in the same run:
// - scene: the background with its veil, the scene pane with the player's character and an
//   NPC, the status column's quick actions and the action bar with its eight menu buttons,
//   repainted whole (as a scene change or a screen shake repaints it);
// - travel fade: the location travel screen (black, the framed travel picture and its label)
//   under the black scene fade running from opaque to clear, one step per frame;
// - empty: the same view showing an empty black page.
// Reported per window size: median and 90th percentile of the wall time and the median CPU
// time of the UI thread. Goals: a median scene frame of at most 8 ms at 1920x1080, and a median
// CPU time of at most 16.7 ms (one 60 Hz frame) at 3840x2160.

#include "frame_statistics.h"

#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "features/home/presentation/scene_widgets.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/built_in_assets.h"
#include "support/manual_ticker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kFadeFrames = 12;  // 180 ms at 60 Hz

// The black fade over the scene, as the game screen draws it.
class Fade : public QWidget
{
public:
    using QWidget::QWidget;
    qreal opacity = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, int(opacity * 255)));
    }
};

// The game screen's body with the town scene.
struct SceneStage
{
    ManualTicker ticker;
    FixedAspectRatioViewport viewport{ticker};
    QWidget *page = new QWidget;
    home::ScenePane *pane = new home::ScenePane({});
    home::SceneContent *content = new home::SceneContent(pane, page);
    home::LocationTravelOverlay *travel = new home::LocationTravelOverlay(page);
    Fade *fade = new Fade(page);

    explicit SceneStage(QSize window)
    {
        content->setGeometry(0, 0, 1280, 720);
        travel->setGeometry(0, 0, 1280, 720);
        fade->setGeometry(0, 0, 1280, 720);
        content->setBackgroundPath(u"assets/images/backgrounds/town.png"_s);
        home::ScenePaneInputs inputs;
        inputs.layers.character = true;
        inputs.layers.npc = true;
        inputs.layers.quickActions = true;
        inputs.layers.menus = true;
        inputs.characterImagePath = assetPathFor(u"characters"_s, u"female-starter-warrior"_s);
        inputs.npcImagePath = assetPathFor(u"characters"_s, u"male-starter-mage"_s);
        inputs.hasCharacter = true;
        inputs.statusBadge = true;
        pane->setInputs(inputs);
        travel->setTravel(u"assets/images/backgrounds/city.png"_s, u"サンデの町に移動中"_s);
        travel->hide();
        fade->hide();
        viewport.setChild(page);
        viewport.resize(window);
        viewport.show();
        QCoreApplication::processEvents();
        viewport.viewport()->repaint();
    }
};

struct EmptyStage
{
    ManualTicker ticker;
    FixedAspectRatioViewport viewport{ticker};

    explicit EmptyStage(QSize window)
    {
        auto *page = new QWidget;
        page->setAutoFillBackground(true);
        page->setPalette(QPalette(Qt::black));
        viewport.setChild(page);
        viewport.resize(window);
        viewport.show();
        QCoreApplication::processEvents();
        viewport.viewport()->repaint();
    }
};

struct Timing
{
    std::vector<double> wall;
    std::vector<double> cpu;

    void measure(const std::function<void()> &work)
    {
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        work();
        wall.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back(threadCpuMs() - cpuStart);
    }
};

void BM_SceneFrame(benchmark::State &state)
{
    const QSize window(int(state.range(0)), int(state.range(1)));
    SceneStage scene(window);
    EmptyStage empty(window);
    Timing sceneFrames;
    Timing fadeFrames;
    Timing emptyFrames;
    int frame = 0;
    for (auto _ : state) {
        emptyFrames.measure([&] { empty.viewport.viewport()->repaint(); });
        sceneFrames.measure([&] { scene.viewport.viewport()->repaint(); });
        state.PauseTiming();
        scene.travel->show();
        scene.fade->show();
        scene.fade->opacity = 1.0 - (frame % kFadeFrames) / qreal(kFadeFrames - 1);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        fadeFrames.measure([&] { scene.viewport.viewport()->repaint(); });
        state.PauseTiming();
        scene.travel->hide();
        scene.fade->hide();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        ++frame;
    }
    const double emptyMedian = median(emptyFrames.wall);
    state.counters["scene_ms"] = median(sceneFrames.wall);
    state.counters["scene_p90_ms"] = percentile90(sceneFrames.wall);
    state.counters["scene_cpu_ms"] = median(sceneFrames.cpu);
    state.counters["fade_ms"] = median(fadeFrames.wall);
    state.counters["fade_p90_ms"] = percentile90(fadeFrames.wall);
    state.counters["fade_cpu_ms"] = median(fadeFrames.cpu);
    state.counters["empty_ms"] = emptyMedian;
    state.counters["empty_cpu_ms"] = median(emptyFrames.cpu);
    state.counters["scene_ratio"] = emptyMedian > 0 ? median(sceneFrames.wall) / emptyMedian : 0;
}

}  // namespace

BENCHMARK(BM_SceneFrame)
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

int main(int argc, char **argv)
{
    // The software rasteriser, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    fonts::registerApplicationFonts();
    QApplication::setFont(QFont(fonts::textFamily()));
    BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    AssetMappingCatalog::load().waitForFinished();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
