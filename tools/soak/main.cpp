// veradune-soak: the whole client played for a long time against the development server,
// which drops the game connection every 30 s (scenarios/soak.json). The program runs in this
// process as the host starts it (the main window, the desktop platform services, the
// client's start-up and the game screen); only its network is routed to the server, whose
// development authority is trusted as a `dev` build trusts it. SoakPlayer plays a loop of a
// visit, a travel, a battle and the travel back on every connection, by the controls'
// accessible names. Once a minute the program samples its resident memory, its live QObjects
// and its open file descriptors; at the end it prints them as a Markdown table with a summary.
//
//   veradune-soak [--minutes N] [--output FILE]
//
// Run it on an X server (scripts/soak starts one under xvfb-run); the client's data, settings
// and downloads go to a temporary home, and no session bus is used.

#include "host/main_window.h"
#include "process_census.h"
#include "soak_player.h"
#include "support/dev_server_process.h"
#include "support/loopback_network.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSampleMs = 60 * 1000;
// Growth is judged after the first ten minutes, once caches and pools have filled.
constexpr int kWarmUpMinutes = 10;

struct Sample
{
    int minute = 0;
    qint64 residentKiB = 0;
    qint64 objects = 0;
    qint64 objectsAtLoopStart = -1;
    int fileDescriptors = 0;
    soak::SoakPlayer::Totals totals;
};

QString megabytes(qint64 kib)
{
    return QString::number(double(kib) / 1024.0, 'f', 1);
}

QString table(const QList<Sample> &samples)
{
    QString text;
    QTextStream out(&text);
    out << "| Minute | RSS (MB) | QObjects | UI thread's QObjects at the last loop start | Open "
           "fds | "
           "Loops started / completed | Connections checked | Failures |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (const Sample &s : samples) {
        out << "| " << s.minute << " | " << megabytes(s.residentKiB) << " | " << s.objects << " | "
            << s.objectsAtLoopStart << " | " << s.fileDescriptors << " | " << s.totals.loopsStarted
            << " / " << s.totals.loopsCompleted << " | " << s.totals.reconnections << " | "
            << s.totals.failures << " |\n";
    }
    return text;
}

QString summary(const QList<Sample> &samples, const soak::SoakPlayer &player)
{
    QString text;
    QTextStream out(&text);
    const auto after = std::find_if(samples.begin(), samples.end(),
                                    [](const Sample &s) { return s.minute >= kWarmUpMinutes; });
    if (after != samples.end() && samples.last().minute > after->minute) {
        const Sample &from = *after;
        const Sample &to = samples.last();
        const double hours = double(to.minute - from.minute) / 60.0;
        const double growth = double(to.residentKiB - from.residentKiB) / 1024.0 / hours;
        out << "RSS from minute " << from.minute << " to " << to.minute << ": "
            << megabytes(from.residentKiB) << " -> " << megabytes(to.residentKiB) << " MB ("
            << QString::number(growth, 'f', 1) << " MB per hour)\n";
        out << "Open fds from minute " << from.minute << " to " << to.minute << ": "
            << from.fileDescriptors << " -> " << to.fileDescriptors << "\n";
    }
    // The loops that start after the warm-up should start with one count of objects.
    QList<qint64> later;
    for (const soak::SoakPlayer::LoopStart &start : player.loopStarts()) {
        if (start.atMs >= qint64(kWarmUpMinutes) * kSampleMs)
            later.append(start.objects);
    }
    if (!later.isEmpty()) {
        const auto [low, high] = std::minmax_element(later.begin(), later.end());
        out << "UI thread's QObjects at the start of the " << later.size() << " loops after minute "
            << kWarmUpMinutes << ": " << *low << " to " << *high << "\n";
    }
    QMap<QString, int> ends;
    for (const QString &end : player.loopEnds())
        ++ends[end];
    out << "Where the loops ended:";
    for (auto it = ends.cbegin(); it != ends.cend(); ++it)
        out << " " << it.key() << " " << it.value() << ";";
    out << "\n";
    const soak::SoakPlayer::Totals &totals = player.totals();
    out << "Loops started " << totals.loopsStarted << ", completed " << totals.loopsCompleted
        << "; connections checked " << totals.reconnections << "; failures " << totals.failures
        << "\n";
    return text;
}

}  // namespace

int main(int argc, char *argv[])
{
    soak::startObjectCensus();

    // The client's data, settings and downloads go to a temporary home, and no session bus is
    // used: the player's keyring and settings stay untouched.
    QTemporaryDir home;
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString path = home.filePath(QString::fromLatin1(variable));
        QDir().mkpath(path);
        qputenv(variable, path.toLocal8Bit());
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            "unix:path=" + home.filePath(u"no-session-bus"_s).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");

    QApplication application(argc, argv);
    QApplication::setOrganizationName(u"veradune"_s);
    QApplication::setApplicationName(u"veradune"_s);
    QApplication::setApplicationVersion(QString::fromUtf8(VERADUNE_VERSION));

    QCommandLineParser options;
    options.setApplicationDescription(
        u"Plays the client against the development server for a "
        u"long time and samples its memory, objects and files."_s);
    options.addHelpOption();
    const QCommandLineOption minutesOption(u"minutes"_s, u"How long to play (default 60)."_s,
                                           u"minutes"_s, u"60"_s);
    const QCommandLineOption outputOption(u"output"_s, u"Also write the table to this file."_s,
                                          u"file"_s);
    const QCommandLineOption logOption(u"server-log"_s, u"The development server's log."_s,
                                       u"file"_s, home.filePath(u"devserver.log"_s));
    options.addOptions({minutesOption, outputOption, logOption});
    options.process(application);
    const int minutes = std::max(1, options.value(minutesOption).toInt());

    QTextStream err(stderr);
    DevServerProcess server;
    QString error;
    if (!server.start(QStringLiteral(VERADUNE_DEVSERVER_PROGRAM), home.filePath(u"devserver"_s),
                      options.value(logOption),
                      {u"--quiet"_s, u"--scenario"_s, QStringLiteral(VERADUNE_SOAK_SCENARIO)},
                      &error)) {
        err << "veradune-soak: " << error << Qt::endl;
        return 2;
    }
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificates(server.authority());
    QSslConfiguration::setDefaultConfiguration(tls);
    LoopbackNetwork network(server.url());

    app::StartupEnvironment environment;
    environment.network = &network;
    environment.websocketUri = server.websocketUrl();
    auto window = std::make_unique<host::MainWindow>(std::move(environment));
    window->show();

    soak::SoakPlayer player(*window);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&player, &soak::SoakPlayer::failed, [&](const QString &what) {
        err << "[" << clock.elapsed() / 1000 << " s] " << what << Qt::endl;
    });
    player.start();

    QList<Sample> samples;
    const auto sample = [&] {
        Sample s;
        s.minute = int(samples.size());
        s.residentKiB = soak::residentKiB();
        s.objects = soak::liveObjects();
        s.objectsAtLoopStart = player.totals().objectsAtLoopStart;
        s.fileDescriptors = soak::openFileDescriptors();
        s.totals = player.totals();
        samples.append(s);
        err << table({s}).split(u'\n').value(2) << Qt::endl;
        if (s.minute >= minutes)
            application.quit();
    };
    QTimer sampler;
    sampler.setInterval(kSampleMs);
    QObject::connect(&sampler, &QTimer::timeout, sample);
    sample();
    sampler.start();
    application.exec();

    const QString report = table(samples) + u"\n"_s + summary(samples, player);
    QTextStream(stdout) << report;
    if (options.isSet(outputOption)) {
        QFile file(options.value(outputOption));
        if (file.open(QIODevice::WriteOnly | QIODevice::Text))
            file.write(report.toUtf8());
    }
    window.reset();
    server.stop();
    return player.totals().failures == 0 ? 0 : 1;
}
