// The cost of one full-canvas frame on the software rasteriser: a page with a background
// picture and twelve lines of Japanese text, a cross-fade from the previous page running
// over it, and the page shaking by up to 7 canvas pixels. Each frame moves the fade and the
// shake on and repaints the whole view. Reported per window size: the median and 90th
// percentile of the frames' wall time, and the median of the main thread's CPU time (Qt
// spreads large fills over a thread pool, so the wall time is the figure that counts; the
// CPU time shows the cost without the machine's other load).

#include "frame_statistics.h"

#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "support/manual_ticker.h"
#include "toolkit/cross_fade_switcher.h"
#include "toolkit/image_view.h"
#include "toolkit/text_label.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFrameMs = 16;
constexpr qint64 kFadeMs = 420;
constexpr int kShakePixels = 7;

// A busy picture, so that the scaled copy is not trivially compressible.
QImage backgroundPicture(quint32 seed)
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 720);
    sky.setColorAt(0, QColor(0x1B, 0x24, 0x3A));
    sky.setColorAt(1, QColor(0x3A, 0x2A, 0x22));
    painter.fillRect(image.rect(), sky);
    QRandomGenerator random(seed);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 120, 60 + random.bounded(120), 160));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(random.bounded(1280), random.bounded(720)),
                            4 + random.bounded(40), 4 + random.bounded(40));
    }
    return image;
}

QWidget *page(quint32 seed)
{
    auto *page = new QWidget;
    auto *background = new toolkit::ImageView(page);
    background->setImage(backgroundPicture(seed));
    background->setGeometry(0, 0, 1280, 720);
    const QString lines[] = {u"ログインIDとパスワードを入力してください"_s,
                             u"ゲームデータをダウンロードしています"_s,
                             u"キャラクターを選択してください"_s,
                             u"商品を購入しました"_s,
                             u"お知らせがあります。設定から確認してください"_s,
                             u"継戦能力 (CP)"_s};
    for (int i = 0; i < 12; ++i) {
        auto *label = new toolkit::TextLabel(lines[i % 6], page);
        label->setFontFamily(fonts::textFamily());
        label->setPixelSize(24);
        label->setColor(Qt::white);
        label->setShadow({QColor(0, 0, 0, 160), QPointF(0, 2), 0});
        label->setGeometry(80 + (i % 2) * 600, 60 + (i / 2) * 100, 560, 40);
    }
    return page;
}

void BM_CanvasFrame(benchmark::State &state)
{
    const QSize window(int(state.range(0)), int(state.range(1)));
    ManualTicker ticker;
    FixedAspectRatioViewport viewport(ticker);
    auto *switcher = new toolkit::CrossFadeSwitcher(ticker, kFadeMs);
    viewport.setChild(switcher);
    viewport.resize(window);
    viewport.show();
    switcher->setPage(page(1));
    QCoreApplication::processEvents();
    viewport.viewport()->repaint();

    std::vector<double> frames;
    std::vector<double> cpuFrames;
    quint32 seed = 2;
    int frame = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        if (!switcher->isFading()) {
            state.PauseTiming();
            switcher->setPage(page(seed++));
            state.ResumeTiming();
        }
        clock.start();
        const double cpuStart = threadCpuMs();
        ticker.advance(kFrameMs);
        // The shake: a little jolt in both directions, up to 7 pixels.
        const double phase = frame++ * 1.7;
        switcher->page()->move(int(std::lround(kShakePixels * std::sin(phase))),
                               int(std::lround(kShakePixels * std::cos(phase * 0.7))));
        viewport.viewport()->repaint();
        frames.push_back(clock.nsecsElapsed() / 1e6);
        cpuFrames.push_back(threadCpuMs() - cpuStart);
    }
    state.counters["median_ms"] = median(frames);
    state.counters["p90_ms"] = percentile90(frames);
    state.counters["cpu_median_ms"] = median(cpuFrames);
}

}  // namespace

BENCHMARK(BM_CanvasFrame)
    ->Args({1920, 1080})
    ->Args({2560, 1440})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

int main(int argc, char **argv)
{
    // The software rasteriser, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    fonts::registerApplicationFonts();
    QApplication::setFont(QFont(fonts::textFamily()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
