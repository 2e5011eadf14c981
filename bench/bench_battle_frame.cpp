// The cost of one battle frame on the software rasteriser: a scene with a background
// picture, a monster with its aura, a hit or spell effect over the pane, the element flash
// and both shakes (the monster by up to 10 canvas pixels, the page by up to 7). Every frame
// moves the effect's progress, the flash and the shakes on and repaints the whole view; the
// effects take turns (strike, heavy strike, magic cast, magic hit) so every glow is in it.
// Reported per window size: median and 90th percentile of the wall time, median CPU time of
// the UI thread. Goal: a median of at most 8 ms at 1920x1080.

#include "frame_statistics.h"

#include "app/application_fonts.h"
#include "app/fixed_aspect_ratio_viewport.h"
#include "features/home/presentation/battle_effect_painter.h"
#include "support/manual_ticker.h"
#include "toolkit/device_pixels.h"
#include "toolkit/image_view.h"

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

// The monster with its aura: both drawn from pictures kept at device size.
class Monster : public QWidget
{
public:
    explicit Monster(QWidget *parent) : QWidget(parent), m_picture(monsterPicture())
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QSize device = toolkit::deviceSize(painter, QRectF(rect()));
        const QImage aura = home::battleMonsterAuraImage(m_picture, device, kAura);
        const qreal grow = (aura.width() - device.width()) / 2.0;
        const qreal ratio = width() / qreal(device.width());
        toolkit::drawDevicePixmap(painter, QPointF(-grow * ratio, -grow * ratio),
                                  cached(m_auraPixmap, aura));
        if (m_picturePixmap.size() != device) {
            m_picturePixmap = QPixmap::fromImage(
                m_picture.scaled(device, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        }
        toolkit::drawDevicePixmap(painter, QPointF(0, 0), m_picturePixmap);
    }

private:
    static const QPixmap &cached(QPixmap &pixmap, const QImage &image)
    {
        if (pixmap.size() != image.size())
            pixmap = QPixmap::fromImage(image);
        return pixmap;
    }

    QImage m_picture;
    QPixmap m_auraPixmap;
    QPixmap m_picturePixmap;
};

// The effect over the whole pane, and the element flash under it.
class EffectLayer : public QWidget
{
public:
    using QWidget::QWidget;

    home::BattleActionVisual visual;
    qreal progress = 0;
    qreal flash = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (flash > 0) {
            QColor color = visual.color;
            color.setAlphaF(float(0.28 * flash));
            painter.fillRect(rect(), color);
        }
        home::paintBattleEffect(painter, size(), visual, progress);
    }
};

void BM_BattleFrame(benchmark::State &state)
{
    const QSize window(int(state.range(0)), int(state.range(1)));
    ManualTicker ticker;
    FixedAspectRatioViewport viewport(ticker);
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    page->setPalette(QPalette(Qt::black));
    auto *background = new toolkit::ImageView(page);
    background->setImage(backgroundPicture());
    background->setGeometry(0, 0, 1280, 720);
    auto *monster = new Monster(page);
    const QRect monsterPlace(460, 160, 360, 360);
    monster->setGeometry(monsterPlace);
    auto *effect = new EffectLayer(page);
    effect->setAttribute(Qt::WA_TranslucentBackground);
    effect->setGeometry(0, 0, 1280, 720);
    viewport.setChild(page);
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
        effect->visual = visuals[(frame / kEffectFrames) % 4];
        effect->progress = t;
        effect->flash = 1 - t;
        // The shakes run over the first third of each effect.
        const qreal shake = std::min<qreal>(1, t * 3);
        monster->move(monsterPlace.topLeft()
                      + home::battleShakeOffset(monsterShake, shake).toPoint());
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
