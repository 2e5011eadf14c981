// veradune-devserver: a local server for developing and demonstrating the client. It speaks
// the REST API and the WebSocket game protocol over TLS on loopback, with a development
// authority made on the first run; game commands are answered from scenario files.

#include "dev_certificates.h"
#include "dev_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

// Starts the server in a fixed order: options, certificates, world, scenario, then the listening
// socket and the event loop. Each step needs the results of those before it, and a failed step
// writes its reason to stderr and ends the process with code 1. The server is a local object of
// main, so it lives exactly as long as the loop needs it.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"veradune-devserver"_s);

    QCommandLineParser options;
    options.setApplicationDescription(
        u"Local development server of the Veradune client (REST, WebSocket, assets)."_s);
    options.addHelpOption();
    // The defaults of the port and the folders are macros set at build time, so value() gives a
    // usable setting even when the option is not passed.
    const QCommandLineOption port(u"port"_s, u"TCP port on 127.0.0.1 (0: a free one)."_s, u"port"_s,
                                  QString::number(VERADUNE_DEVSERVER_PORT));
    const QCommandLineOption state(u"state-dir"_s,
                                   u"Folder of the development authority and certificate."_s,
                                   u"dir"_s, QString::fromUtf8(VERADUNE_DEVSERVER_STATE_DIR));
    const QCommandLineOption data(u"data-dir"_s, u"Folder of data/world.json and scenarios/."_s,
                                  u"dir"_s, QString::fromUtf8(VERADUNE_DEVSERVER_DATA_DIR));
    const QCommandLineOption assets(u"assets-dir"_s, u"The project's assets/ folder."_s, u"dir"_s,
                                    QString::fromUtf8(VERADUNE_DEVSERVER_ASSETS_DIR));
    const QCommandLineOption scenario(
        u"scenario"_s, u"Scenario file (default: scenarios/demo.json of the data folder)."_s,
        u"file"_s);
    const QCommandLineOption quiet(u"quiet"_s, u"Do not log requests and commands."_s);
    const QCommandLineOption certificatesOnly(
        u"make-certificates"_s, u"Make the authority and the certificate, then exit."_s);
    options.addOptions({port, state, data, assets, scenario, quiet, certificatesOnly});
    // Does not return for --help or an unknown option: the parser prints its text and ends the
    // process.
    options.process(application);

    QTextStream err(stderr);
    QString error;
    const auto tls = devserver::loadOrCreateCertificates(options.value(state), &error);
    if (!tls) {
        err << "veradune-devserver: " << error << Qt::endl;
        return 1;
    }
    // Leaves before the world and scenario are read, so certificates can be made without a valid
    // data folder.
    if (options.isSet(certificatesOnly))
        return 0;

    const QDir dataDir(options.value(data));
    auto world = devserver::DevWorld::load(dataDir.filePath(u"data/world.json"_s), &error);
    if (!world) {
        err << "veradune-devserver: " << error << Qt::endl;
        return 1;
    }
    // The default depends on --data-dir, which is known only after parsing, so it cannot be given
    // to the option itself.
    const QString scenarioFile = options.isSet(scenario)
                                     ? options.value(scenario)
                                     : dataDir.filePath(u"scenarios/demo.json"_s);
    auto script = devserver::Scenario::load(scenarioFile, &error);
    if (!script) {
        err << "veradune-devserver: " << error << Qt::endl;
        return 1;
    }

    // The world and the script are moved from here and must not be read afterwards.
    devserver::DevServer server(std::move(*world), std::move(*script));
    server.setLogging(!options.isSet(quiet));
    server.publishAssets(options.value(assets));
    bool portOk = false;
    // Text such as "abc" or "-1" fails the conversion, but 70000 passes it, so the upper bound is
    // checked too; the cast to quint16 would otherwise turn it into 4464.
    const uint portNumber = options.value(port).toUInt(&portOk);
    if (!portOk || portNumber > 65535) {
        err << "veradune-devserver: not a port: " << options.value(port) << Qt::endl;
        return 1;
    }
    if (!server.listen(*tls, quint16(portNumber), &error)) {
        err << "veradune-devserver: cannot listen on port " << portNumber << ": " << error
            << Qt::endl;
        return 1;
    }
    err << "veradune-devserver: listening on " << server.url().toString() << " ("
        << server.assets().size() << " asset files; scenario " << scenarioFile << ")" << Qt::endl;
    err << "veradune-devserver: authority "
        << QDir(options.value(state)).filePath(QString::fromLatin1(devserver::kAuthorityFileName))
        << Qt::endl;
    // Sockets and timers are served only while this loop runs.
    return application.exec();
}
