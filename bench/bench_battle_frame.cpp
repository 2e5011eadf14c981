// The cost of one battle frame on the software rasteriser, built the way the scene pane draws
// it: one custom-painted pane that draws the background picture, the monster with its aura
// (both kept at device size, the monster moved by its shake) and the hit or spell effect over
// the whole pane; the element flash as an overlay over the page; the page body moved by the
// screen shake (the monster by up to 10 canvas pixels, the page by up to 7). Every frame moves
// the effect's progress, the flash and the shakes on and repaints the whole view; the effects
// take turns (strike, heavy strike, magic cast, magic hit) so every shape is in it.
// The pictures are the built-in forest background and slime, so the figures follow the size of
// the placeholder art. Reported per window size: median and 90th percentile of the wall time,
// median CPU time of the UI thread. Goals: a median of at most 8 ms at 1920x1080, and a median
// CPU time of at most 16.7 ms (one 60 Hz frame) at 3840x2160.

#include "frame_statistics.h"

#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "features/home/kit/battle_display.h"
#include "features/home/presentation/battle_effect_painter.h"
#include "services/assets/asset_mappings.h"
#include "services/assets/built_in_assets.h"
#include "support/manual_ticker.h"
#include "toolkit/device_pixels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFrameMs = 16;
constexpr int kEffectFrames = 30;  // about half a second per effect
constexpr qreal kAura = 2.5;
constexpr qreal kFlashOpacity = 0.24;

const QString kBackground = u"assets/images/backgrounds/forest.png"_s;
const QString kMonster = u"assets/images/monsters/slime.png"_s;

// The battle scene pane: background, monster and effect in one paint.
class ScenePane : public QWidget
{
public:
    explicit ScenePane(QWidget *parent) : QWidget(parent), m_monster(gameAssetPicture(kMonster))
    {
        // The background covers the pane.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_background.setImage(gameAssetPicture(kBackground));
    }

    QRect monsterPlace;
    QPointF monsterShake;
    home::BattleActionVisual visual;
    qreal progress = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_background.draw(painter, QRectF(rect()));
        const QRectF place = QRectF(monsterPlace).translated(monsterShake);
        const QSize device = toolkit::deviceSize(painter, place);
        if (m_monsterPixmap.isNull() || m_monsterDevice != device) {
            m_monsterDevice = device;
            m_monsterPixmap = monsterWithAura(device);
        }
        const qreal ratio = place.width() / device.width();
        const qreal grow = (m_monsterPixmap.width() - device.width()) / 2.0;
        toolkit::drawDevicePixmap(painter, place.topLeft() - QPointF(grow, grow) * ratio,
                                  m_monsterPixmap);
        home::paintBattleEffect(painter, size(), visual, progress);
    }

private:
    // The aura under the picture, composed once at device size.
    QPixmap monsterWithAura(const QSize &device) const
    {
        const QImage aura = home::battleMonsterAuraImage(m_monster, device, kAura);
        QImage image(aura.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.drawImage(0, 0, aura);
        const QImage picture =
            m_monster.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage((image.width() - picture.width()) / 2,
                          (image.height() - picture.height()) / 2, picture);
        painter.end();
        return QPixmap::fromImage(image);
    }

    toolkit::DevicePicture m_background;
    QImage m_monster;
    QSize m_monsterDevice;
    QPixmap m_monsterPixmap;
};

// The element flash over the page; input passes through it.
class FlashOverlay : public QWidget
{
public:
    explicit FlashOverlay(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QColor color;
    qreal value = 0;  // the flash controller, 0 to 1

protected:
    void paintEvent(QPaintEvent *) override
    {
        QColor fill = color;
        fill.setAlphaF(float((1 - value) * kFlashOpacity));
        if (fill.alpha() == 0)
            return;
        QPainter painter(this);
        painter.fillRect(rect(), fill);
    }
};

void BM_BattleFrame(benchmark::State &state)
{
    const QSize window(int(state.range(0)), int(state.range(1)));
    ManualTicker ticker;
    FixedAspectRatioViewport viewport(ticker);
    // As on the program's canvas, nothing fills the root: what the shaken page uncovers is
    // the view's black.
    auto *root = new QWidget;
    auto *page = new QWidget(root);
    page->setGeometry(0, 0, 1280, 720);
    auto *pane = new ScenePane(page);
    pane->setGeometry(0, 0, 1280, 720);
    pane->monsterPlace = QRect(460, 160, 360, 360);
    auto *flash = new FlashOverlay(root);
    flash->setGeometry(0, 0, 1280, 720);
    viewport.setChild(root);
    viewport.resize(window);
    viewport.show();
    QCoreApplication::processEvents();
    viewport.viewport()->repaint();

    const home::BattleActionVisual visuals[] = {
        {home::BattleActionVisualType::attackHit, home::battleElementColor(u"fire"_s)},
        {home::BattleActionVisualType::skillHit, home::battleElementColor(u"water"_s)},
        {home::BattleActionVisualType::magicCast, home::battleElementColor(u"wind"_s)},
        {home::BattleActionVisualType::magicHit, home::battleElementColor(u"earth"_s)},
    };
    const auto monsterShake = home::battleShakeSequence(home::kMonsterShakeAmplitude);
    const auto screenShake = home::battleShakeSequence(home::kScreenShakeAmplitude);

    std::vector<double> frames;
    std::vector<double> cpuFrames;
    int frame = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        const double cpuStart = threadCpuMs();
        ticker.advance(kFrameMs);
        const int step = frame % kEffectFrames;
        const qreal t = step / qreal(kEffectFrames - 1);
        pane->visual = visuals[(frame / kEffectFrames) % 4];
        pane->progress = t;
        flash->color = pane->visual.color;
        flash->value = t;
        // The shakes run over the first third of each effect.
        const qreal shake = std::min<qreal>(1, t * 3);
        pane->monsterShake = home::battleShakeOffset(monsterShake, shake);
        page->move(home::battleShakeOffset(screenShake, shake).toPoint());
        viewport.viewport()->repaint();
        frames.push_back(clock.nsecsElapsed() / 1e6);
        cpuFrames.push_back(threadCpuMs() - cpuStart);
        ++frame;
    }
    state.counters["median_ms"] = median(frames);
    state.counters["p90_ms"] = percentile90(frames);
    state.counters["cpu_median_ms"] = median(cpuFrames);
}

}  // namespace

BENCHMARK(BM_BattleFrame)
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
    BuiltInAssets::setBaseDirectory(QStringLiteral(VERADUNE_SOURCE_ASSETS_BASE));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
