// The cost of one battle frame on the software rasteriser, built the way the scene pane draws
// it: one custom-painted pane that draws the background picture, the monster with its aura
// (both kept at device size, the monster moved by its shake) and the hit or spell effect over
// the whole pane; the element flash as an overlay over the page; the page body moved by the
// screen shake (the monster by up to 10 canvas pixels, the page by up to 7). Every frame moves
// the effect's progress, the flash and the shakes on and repaints the whole view; the effects
// take turns (strike, heavy strike, magic cast, magic hit) so every shape is in it.
// Reported per window size: median and 90th percentile of the wall time, median CPU time of
// the UI thread. Goal: a median of at most 8 ms at 1920x1080.

#include "frame_statistics.h"

#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "features/home/kit/battle_display.h"
#include "features/home/presentation/battle_effect_painter.h"
#include "support/manual_ticker.h"
#include "toolkit/device_pixels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kFrameMs = 16;
constexpr int kEffectFrames = 30;  // about half a second per effect
constexpr qreal kAura = 2.5;
constexpr qreal kFlashOpacity = 0.24;

QImage backgroundPicture()
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, 0, 720);
    ground.setColorAt(0, QColor(0x22, 0x30, 0x2A));
    ground.setColorAt(1, QColor(0x40, 0x33, 0x25));
    painter.fillRect(image.rect(), ground);
    QRandomGenerator random(7);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 300; ++i) {
        painter.setBrush(QColor::fromHsv(random.bounded(360), 90, 50 + random.bounded(120), 170));
        painter.drawEllipse(QPointF(random.bounded(1280), random.bounded(720)),
                            4 + random.bounded(36), 4 + random.bounded(36));
    }
    return image;
}

QImage monsterPicture()
{
    QImage image(360, 360, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x6D, 0x4C, 0x41));
    painter.setPen(QPen(QColor(0x3E, 0x27, 0x23), 6));
    painter.drawEllipse(QRectF(60, 90, 240, 230));
    painter.setBrush(QColor(0xFF, 0xEB, 0x3B));
    painter.drawEllipse(QRectF(120, 150, 40, 40));
    painter.drawEllipse(QRectF(200, 150, 40, 40));
    return image;
}

// The battle scene pane: background, monster and effect in one paint.
class ScenePane : public QWidget
{
public:
    explicit ScenePane(QWidget *parent) : QWidget(parent), m_monster(monsterPicture())
    {
        // The background covers the pane.
        setAttribute(Qt::WA_OpaquePaintEvent);
        m_background.setImage(backgroundPicture());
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
    auto *root = new QWidget;
    root->setAutoFillBackground(true);
    root->setPalette(QPalette(Qt::black));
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
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240);

int main(int argc, char **argv)
{
    // The software rasteriser, without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    fonts::registerApplicationFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
