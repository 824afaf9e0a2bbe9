// App-wide events as the core posts them to a window: any text, through the real stand-in core,
// its event stream and the binding's event routing (PlatformFFI) to named handlers and the
// fallback, some of which fail. Nothing may crash; a bad event is logged and dropped.

#include <nlohmann/json.hpp>
#include <stdexcept>

#include <QCoreApplication>
#include <QJsonObject>
#include <QTemporaryDir>

#include "FuzzInput.h"
#include "binding/CoreLibrary.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "platform/PlatformFacts.h"

namespace {

class Facts : public PlatformFacts
{
public:
    QString documentsDirectory() override { return QStringLiteral("/tmp"); }
    QString computerName() override { return QStringLiteral("fuzz"); }
    qint64 windowsBuildNumber() override { return 22631; }
};

struct Window {
    std::unique_ptr<CoreLibrary> core = CoreLibrary::open();
    Facts facts;
    QTemporaryDir dataDir;
    PlatformFFI ffi {[this]() -> CoreSymbolSource & { return *core; }, facts};
    int handled = 0;
};

Window *g_window = nullptr;

void silence(QtMsgType, const QMessageLogContext &, const QString &)
{
}

void control(const nlohmann::json &request)
{
    using ControlFn = char *(*)(const char *);
    using FreeFn = void (*)(char *);
    auto send = reinterpret_cast<ControlFn>(g_window->core->resolve("quorvane_test_control"));
    auto release = reinterpret_cast<FreeFn>(g_window->core->resolve("quorvane_test_free"));
    release(send(request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str()));
}

/// A handler as the windows register them: reads its fields, and fails when told to.
QFuture<void> handle(const QJsonObject &event)
{
    ++g_window->handled;
    (void)event.value(QStringLiteral("dark")).toString();
    (void)event.value(QStringLiteral("url")).toString();
    if (event.contains(QStringLiteral("fail")))
        return async::failed(std::make_exception_ptr(std::runtime_error("the handler failed")));
    if (event.contains(QStringLiteral("throw")))
        throw std::runtime_error("the handler threw");
    return async::done();
}

void settle()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler(&silence);
    new QCoreApplication(*argc, *argv); // lives as long as the process
    g_window = new Window;
    control({{"cmd", "dataDir"}, {"path", g_window->dataDir.path().toStdString()}});
    QFuture<void> started = g_window->ffi.init(QStringLiteral("main"), {});
    while (!started.isFinished())
        QCoreApplication::processEvents();
    for (const char *name : {"theme", "language", "check_software_update_finish", "fail"})
        g_window->ffi.registerEventHandler(
            QString::fromLatin1(name), QStringLiteral("fuzz"), &handle);
    g_window->ffi.setEventCallback(&handle);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    control({{"cmd", "emit"}, {"appType", "main"}, {"text", in.rest()}});
    settle();
    return 0;
}
