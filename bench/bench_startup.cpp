// Start-up to the first frame: the client against a bare Qt widgets window, in one run.
//
// Both are programs that this one starts the same way (same environment, a temporary home,
// no session bus) and times from just before the start to their first frame on the monotonic
// clock: for the bare window (bench_startup_bare_window) its first paint, for the client
// (this program with --client) the first paint of the splash page, which start-up shows after
// the client version check has been answered over TLS on loopback. The client is the program
// as the host starts it (the main window, the desktop platform services, start-up and the root
// state); only its network is routed to a version server in this process, whose test authority
// it trusts. The runs alternate, and the medians of 12 of each are compared.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/bench_startup [--runs N]

#include "app/startup.h"
#include "app/veradune_app.h"
#include "host/main_window.h"
#include "startup_frame_report.h"
#include "support/fake_rest_server.h"
#include "support/loopback_network.h"
#include "support/test_certificates.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kDefaultRuns = 12;
// A program that shows nothing for this long has failed.
constexpr int kRunLimitMs = 30000;

// --- The client ----------------------------------------------------------------------------

int runClient(int argc, char *argv[], const QUrl &server, const QString &authorityFile)
{
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"veradune"_s);
    QApplication::setApplicationName(u"veradune"_s);
    QApplication::setApplicationVersion(QString::fromUtf8(VERADUNE_VERSION));

    QFile file(authorityFile);
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    LoopbackNetwork network(server);
    network.trustOnly(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
    app::StartupEnvironment environment;
    environment.network = &network;
    host::MainWindow window(std::move(environment));
    FirstFrameReport report([&](QObject *painted) {
        const app::VeraduneApp *root = window.startup() ? window.startup()->root() : nullptr;
        if (root == nullptr || root->stage() != app::AppStage::splash)
            return false;
        const QWidget *page = root->currentPage();
        auto *widget = qobject_cast<QWidget *>(painted);
        return page != nullptr && widget != nullptr
               && (widget == page || page->isAncestorOf(widget));
    });
    window.show();
    return application.exec();
}

// --- The runs --------------------------------------------------------------------------------

struct Program
{
    QString name;
    QString path;
    QStringList arguments;
    QList<double> ms;
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Starts `program` and answers the milliseconds to its first frame, or nothing when it shows
// none. The event loop runs meanwhile, so the version server answers.
std::optional<double> timeOnce(const Program &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(kRunLimitMs, &loop, &QEventLoop::quit);
    const qint64 started = FirstFrameReport::now();
    process.start(program.path, program.arguments);
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const QByteArray out = process.readAllStandardOutput();
    const qsizetype at = out.indexOf("frame ");
    if (at < 0)
        return std::nullopt;
    bool ok = false;
    const qint64 frame = out.mid(at + 6).trimmed().split('\n').value(0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return double(frame - started) / 1e6;
}

int runBench(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    const QCommandLineOption runsOption(u"runs"_s, u"Runs of each program (default 12)."_s, u"n"_s,
                                        QString::number(kDefaultRuns));
    options.addOption(runsOption);
    options.process(application);
    const int runs = std::max(1, options.value(runsOption).toInt());
    QTextStream out(stdout);

    QString error;
    const std::optional<TestCertificates> certificates = TestCertificates::make(&error);
    if (!certificates) {
        out << "bench_startup: " << error << Qt::endl;
        return 2;
    }
    FakeRestServer server;
    server.setKeepAlive(true);
    server.script("GET", "/api/v1/client-version",
                  ScriptedAnswer::json(200, R"({"minimum_version":"0.0.1"})"));
    if (!server.listen(certificates->serverConfiguration())) {
        out << "bench_startup: the version server does not listen" << Qt::endl;
        return 2;
    }

    QTemporaryDir home;
    const QString authority = home.filePath(u"authority.pem"_s);
    QFile pem(authority);
    if (!pem.open(QIODevice::WriteOnly) || pem.write(certificates->authority.toPem()) < 0)
        return 2;
    pem.close();
    // The same environment for both: a home of their own and no session bus.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        environment.insert(QString::fromLatin1(variable), path);
    }
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s,
                       u"unix:path="_s + home.filePath(u"no-session-bus"_s));

    const QString dir = QCoreApplication::applicationDirPath();
    Program bare{u"bare Qt widgets window"_s, dir + u"/bench_startup_bare_window"_s, {}, {}};
    Program client{u"client, splash drawn"_s,
                   QCoreApplication::applicationFilePath(),
                   {u"--client"_s, server.url().toString(), authority},
                   {}};
    // One start of each first, not counted: the page cache holds both programs afterwards.
    for (Program *program : {&bare, &client})
        timeOnce(*program, environment);
    for (int i = 0; i < runs; ++i) {
        for (Program *program : (i % 2 ? QList{&client, &bare} : QList{&bare, &client})) {
            const std::optional<double> ms = timeOnce(*program, environment);
            if (!ms) {
                out << "bench_startup: " << program->name << " showed no frame" << Qt::endl;
                return 1;
            }
            program->ms.append(*ms);
        }
    }
    for (const Program *program : {&bare, &client}) {
        QList<double> sorted = program->ms;
        std::sort(sorted.begin(), sorted.end());
        out << program->name << ": median " << QString::number(median(program->ms), 'f', 1)
            << " ms, min " << QString::number(sorted.first(), 'f', 1) << ", max "
            << QString::number(sorted.last(), 'f', 1) << " (" << sorted.size() << " runs)"
            << Qt::endl;
    }
    out << "ratio (client / bare window): "
        << QString::number(median(client.ms) / median(bare.ms), 'f', 2) << Qt::endl;
    return 0;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "--client") == 0) {
        const QUrl server(QString::fromLocal8Bit(argv[2]));
        const QString authority = QString::fromLocal8Bit(argv[3]);
        int count = 1;
        return runClient(count, argv, server, authority);
    }
    return runBench(argc, argv);
}
