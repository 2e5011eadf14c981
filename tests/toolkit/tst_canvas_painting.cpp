/*
 * Checks which pixels come out when pages are shown in a FixedAspectRatioViewport: where a picture
 * lands, what fills unpainted areas, how a scaled picture is let go and reloaded, and how two
 * pages blend. Each case gives a viewport its child, resizes and shows it, waits until it is
 * exposed, and then samples pixels of a grab or a render. Fade time comes from a ManualTicker, so
 * a fade can be held at its middle for as long as a grab takes.
 */
#include "app/fixed_aspect_ratio_viewport.h"
#include "support/canvas_grab.h"
#include "support/manual_ticker.h"
#include "toolkit/cross_fade_switcher.h"
#include "toolkit/image_view.h"

#include <QPainter>
#include <QTest>

namespace {

// A plain child widget paints its palette's Window colour only with autoFillBackground set. The
// page is made without a parent, so whoever receives it has to take it over.
QWidget *solid(const QColor &color)
{
    auto *page = new QWidget;
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, color);
    page->setPalette(palette);
    return page;
}

// A canvas picture: left half red, right half blue.
QImage halves()
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 640, 720, Qt::red);
    painter.fillRect(640, 0, 640, 720, Qt::blue);
    return image;
}

// Compares each channel by itself, so that scaling and rounding do not fail a test: with a
// tolerance of 12, a red of 243 still matches 255 and one of 242 does not. Alpha is ignored.
bool near(QRgb pixel, QColor expected, int tolerance = 12)
{
    return qAbs(qRed(pixel) - expected.red()) <= tolerance
           && qAbs(qGreen(pixel) - expected.green()) <= tolerance
           && qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

}  // namespace

class TestCanvasPainting : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageIsPlacedInDevicePixels_data()
    {
        // One window has the canvas's 16:9 shape, one is too wide and one too tall. The largest
        // 16:9 area is 1600x900 in both of the latter, which leaves bars at the sides of the first
        // and above and below in the second.
        QTest::addColumn<QSize>("window");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("letterboxed 2000x900") << QSize(2000, 900);
        QTest::newRow("letterboxed 1600x1000") << QSize(1600, 1000);
    }

    void imageIsPlacedInDevicePixels()
    {
        QFETCH(QSize, window);
        ManualTicker ticker;
        FixedAspectRatioViewport viewport(ticker);
        auto *view = new toolkit::ImageView;
        view->setImage(halves());
        viewport.setChild(view);
        viewport.resize(window);
        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));

        const QImage canvas = viewport.grabCanvas().toImage();
        const qreal scale = viewport.canvasScale();
        QCOMPARE(canvas.size(), (QSizeF(1280, 720) * scale).toSize());
        // Red meets blue in the middle of the 1280 units, so at a scale of 1.5 the boundary is
        // pixel 960. Sampling two pixels to each side leaves room for a smoothed edge but still
        // catches a picture that is shifted or scaled wrongly by a few pixels.
        const int boundary = qRound(640 * scale);
        QVERIFY(near(canvas.pixel(2, 2), Qt::red));
        QVERIFY(near(canvas.pixel(boundary - 2, canvas.height() / 2), Qt::red));
        QVERIFY(near(canvas.pixel(boundary + 2, canvas.height() / 2), Qt::blue));
        QVERIFY(near(canvas.pixel(canvas.width() - 2, canvas.height() - 2), Qt::blue));
        grabCanvasToPng(
            viewport, QStringLiteral("image-view-") + QString::fromLatin1(QTest::currentDataTag()));
    }

    void whatNoPagePaintsIsBlack()
    {
        // The view fills only the letterbox and the canvas fills itself, under its pages (an
        // opaque page covers that fill, so it costs nothing then): a page that paints nothing
        // shows black, never what was drawn before.
        ManualTicker ticker;
        FixedAspectRatioViewport viewport(ticker);
        viewport.setChild(new QWidget);
        viewport.resize(2000, 900);
        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));
        QPixmap shown(viewport.viewport()->size());
        // Red stands for an older picture: an area that nothing paints would keep it and fail the
        // checks for black.
        shown.fill(Qt::red);
        viewport.viewport()->render(&shown);
        const QImage image = shown.toImage();
        const QRectF canvas = viewport.canvasRect();
        // Makes sure that there is a side bar, so that the sample at x = 5 lies in the letterbox
        // and not on the canvas.
        QVERIFY(canvas.left() > 10);
        QVERIFY(near(image.pixel(5, image.height() / 2), Qt::black));
        QVERIFY(near(image.pixel(image.width() - 5, image.height() / 2), Qt::black));
        QVERIFY(near(image.pixel(canvas.center().toPoint()), Qt::black));
    }

    void aViewWithAReloadKeepsOnlyItsScaledCopy()
    {
        // Drawn once at a size, the picture is let go; a new size asks the reload for it
        // again; repainting at the same size does not.
        ManualTicker ticker;
        FixedAspectRatioViewport viewport(ticker);
        auto *view = new toolkit::ImageView;
        int reloads = 0;
        view->setImage(halves(), [&reloads] {
            ++reloads;
            return halves();
        });
        viewport.setChild(view);
        viewport.resize(1280, 720);
        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));
        // Forces a draw at this size, after which the full picture may be let go.
        viewport.grabCanvas();
        // Only the full picture is gone: the view still counts as having an image and keeps its
        // natural size, so the layout does not change.
        QVERIFY(view->image().isNull());
        QVERIFY(view->hasImage());
        QCOMPARE(view->sizeHint(), QSize(1280, 720));
        QCOMPARE(reloads, 0);
        view->repaint();
        QCOMPARE(reloads, 0);

        viewport.resize(1920, 1080);
        // Handles the events that the resize left waiting, so that the grab finds the view at its
        // new size.
        QCoreApplication::processEvents();
        const QImage canvas = viewport.grabCanvas().toImage();
        // One reload serves both the repaint after the resize and the grab; a second would mean
        // that the new scaled copy was not kept.
        QCOMPARE(reloads, 1);
        QVERIFY(near(canvas.pixel(2, 2), Qt::red));
        QVERIFY(near(canvas.pixel(canvas.width() - 2, canvas.height() - 2), Qt::blue));
        QVERIFY(view->image().isNull());
    }

    void crossFadeBlendsTheOldPageOverTheNewOne()
    {
        ManualTicker ticker;
        FixedAspectRatioViewport viewport(ticker);
        auto *switcher = new toolkit::CrossFadeSwitcher(ticker, 420);
        viewport.setChild(switcher);
        viewport.resize(1920, 1080);
        viewport.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewport));
        switcher->setPage(solid(Qt::red));
        QVERIFY(!switcher->isFading());  // the first page appears at once

        auto *blue = solid(Qt::blue);
        switcher->setPage(blue);
        QCOMPARE(switcher->page(), blue);
        QVERIFY(blue->isVisible());  // the new page is live from the start
        QVERIFY(switcher->isFading());
        QImage canvas = viewport.grabCanvas().toImage();
        // The ticker has not moved yet, so the old page still covers the new one completely.
        QVERIFY(near(canvas.pixel(960, 540), Qt::red));

        ticker.advance(210);
        canvas = viewport.grabCanvas().toImage();
        // 210 of 420 ms is half the fade, and an even mix of red and blue is about (128, 0, 127).
        // Opposite corners are sampled to show that the blend reaches across the whole 1920x1080
        // canvas.
        QVERIFY(near(canvas.pixel(3, 3), QColor(128, 0, 127), 20));
        QVERIFY(near(canvas.pixel(1916, 1076), QColor(128, 0, 127), 20));
        grabCanvasToPng(viewport, QStringLiteral("cross-fade-half"));

        // Completes the 420 ms, so the fade ends and only the new page is left to see.
        ticker.advance(210);
        QVERIFY(!switcher->isFading());
        canvas = viewport.grabCanvas().toImage();
        QVERIFY(near(canvas.pixel(960, 540), Qt::blue));
    }
};

QTEST_MAIN(TestCanvasPainting)
#include "tst_canvas_painting.moc"
