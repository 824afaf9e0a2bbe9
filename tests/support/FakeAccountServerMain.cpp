// fake_account_server: the tests' account server as a program of its own, for runs of Velthar
// under Xvfb and for benchmarks.
//   fake_account_server <scenario.json> [--port N] [--log FILE]
// Prints "listening on <url>" once it serves, then one JSON line per request (method, path,
// query, headers as sent, body) to the log file, or to standard output without one.

#include <cstdio>
#include <nlohmann/json.hpp>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include "AccountScenario.h"
#include "FakeAccountServer.h"

using namespace Qt::StringLiterals;

namespace {

std::string requestLine(const FakeAccountServer::Request &request)
{
    nlohmann::ordered_json headers = nlohmann::ordered_json::array();
    for (const auto &[name, value] : request.headers)
        headers.push_back({name.toStdString(), value.toStdString()});
    const nlohmann::ordered_json line = {{"method", request.method.toStdString()},
        {"path", request.path.toStdString()}, {"query", request.query.toStdString()},
        {"headers", headers}, {"body", request.body.toStdString()}};
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"An account server for tests, answering from a scenario."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"scenario"_s, u"The scenario file (JSON)."_s);
    parser.addOption({u"port"_s, u"The port to listen on (a free one by default)."_s, u"port"_s});
    parser.addOption(
        {u"log"_s, u"Where to append the request log (standard output)."_s, u"file"_s});
    parser.process(app);
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QFile scenario(parser.positionalArguments().first());
    if (!scenario.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(scenario.fileName()));
        return 2;
    }
    FakeAccountServer server;
    try {
        loadAccountScenario(server, scenario.readAll());
    } catch (const std::invalid_argument &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
    if (!server.listen(quint16(parser.value(u"port"_s).toUInt()))) {
        std::fprintf(stderr, "cannot listen on port %s\n", qPrintable(parser.value(u"port"_s)));
        return 1;
    }

    std::FILE *log = stdout;
    if (parser.isSet(u"log"_s)) {
        log = std::fopen(QFile::encodeName(parser.value(u"log"_s)).constData(), "a");
        if (!log) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(parser.value(u"log"_s)));
            return 2;
        }
    }
    QObject::connect(&server, &FakeAccountServer::requestReceived, &app,
        [log](const FakeAccountServer::Request &request) {
            std::fputs(requestLine(request).c_str(), log);
            std::fflush(log);
        });
    std::printf("listening on %s\n", qPrintable(server.url()));
    std::fflush(stdout);
    return app.exec();
}
