/*
 * Runs the gallery as a separate process and compares what it wrote with the entries that
 * gallery::allScreens() returns inside the test. The index page is read once, then searched for
 * each entry's heading and image tags. The process must have finished first, since its output
 * files are the input of the later checks.
 */
#include "gallery/gallery.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs the gallery program into a fresh directory: every registered screen has a picture at
// each shot size, and the index page names it and shows its pictures.
class TestGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shootsEveryScreenAtEverySize()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QProcess program;
        // The child's error output appears in the test's own, so a failed run shows its messages.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QString::fromUtf8(VERADUNE_GALLERY_PROGRAM), {directory.path()});
        QVERIFY(program.waitForStarted());
        // The limit is in milliseconds: 600000 is ten minutes.
        QVERIFY(program.waitForFinished(600000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QFile index(directory.filePath(gallery::kIndexFileName));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(index.readAll());

        const QList<gallery::Entry> entries = gallery::allScreens().entries();
        // With an empty list the loop below would pass without checking a picture.
        QVERIFY(!entries.isEmpty());
        for (const gallery::Entry &entry : entries) {
            const QString heading = entry.name + u" / "_s + entry.state;
            QVERIFY2(html.contains(u"<h2>"_s + heading + u"</h2>"_s), qPrintable(heading));
            for (const QSize &size : gallery::kShotSizes) {
                const QString file = entry.fileName(size);
                QImageReader picture(directory.filePath(file));
                QVERIFY2(picture.canRead(), qPrintable(file));
                QCOMPARE(picture.format(), QByteArray("png"));
                QCOMPARE(picture.size(), size);
                QVERIFY2(html.contains(u"<img src=\""_s + file + u'"'), qPrintable(file));
            }
        }
    }
};

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
