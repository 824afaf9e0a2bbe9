// Feeds arbitrary texts, as a misbehaving core or peer could post them, through the event
// stream of a live session on the stand-in core to the session's dispatcher. Nothing may
// crash, hang or leak; logging and ignoring is fine. A text that ends the session ("close")
// makes the next input start a new one.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "FakePlatform.h"
#include "RecordingNeighbours.h"
#include "RecordingSessionWindow.h"
#include "binding/CoreLibrary.h"
#include "common/Clock.h"
#include "models/session/FFI.h"
#include "models/window/ModelContext.h"

namespace {

using json = nlohmann::json;

/// One window with one session to a demo peer that asks for a password and then stays quiet.
class LiveSessionHarness
{
public:
    LiveSessionHarness()
        : m_core(CoreLibrary::open())
        , m_control(reinterpret_cast<ControlFn>(m_core->resolve("quorvane_test_control")))
        , m_free(reinterpret_cast<FreeFn>(m_core->resolve("quorvane_test_free")))
    {
        control({{"cmd", "dataDir"}, {"path", m_dataDir.path().toStdString()}});
        control({{"cmd", "config"}, {"values", {{"demo-password", "secret"}}}});
        m_context
            = std::make_unique<ModelContext>([this]() -> CoreSymbolSource & { return *m_core; },
                m_facts, Clock::system(), QStringList());
        m_context->setWindowServices(&m_services);
        m_context->setSessionWindow(&m_window);
        m_context->setDesktopType(DesktopType::remote);
        const QFuture<void> opened = m_context->initPlatform(QStringLiteral("remote"));
        spinUntil([&] { return opened.isFinished(); });
        m_global = new FFI(*m_context, std::nullopt, m_context.get());
        m_context->registry().put(m_global);
        m_global->setCmFileModel(&m_cmFileLog);
    }

    void feed(const QString &text)
    {
        if (!m_session || m_session->isClosed())
            startSession();
        const std::string sessionId = m_session->sessionIdText().toStdString();
        const json posted = control(
            {{"cmd", "sessionEvent"}, {"sessionId", sessionId}, {"text", text.toStdString()}});
        if (!posted.value("posted", false))
            return;
        // The session handles its events in order: once the marker is handled, so is the text.
        const QString marker = QStringLiteral("handled-%1").arg(++m_markers);
        control({{"cmd", "sessionEvent"}, {"sessionId", sessionId},
            {"event", {{"name", "toast"}, {"text", marker.toStdString()}}}});
        spinUntil([&] { return m_services.toasts.contains(marker) || m_session->isClosed(); });
        // What one input leaves behind goes, so the fuzzer's leak check finds nothing to scan.
        control({{"cmd", "clearCalls"}});
        m_services.toasts.clear();
        m_services.calls.clear();
        m_chat.calls.clear();
        m_files.calls.clear();
        m_cmFileLog.calls.clear();
        m_terminal.calls.clear();
    }

private:
    using ControlFn = char *(*)(const char *);
    using FreeFn = void (*)(char *);

    json control(const json &request)
    {
        char *answer = m_control(request.dump().c_str());
        json parsed = json::parse(answer);
        m_free(answer);
        return parsed;
    }

    void startSession()
    {
        if (m_session) {
            const QFuture<void> closed = m_session->close();
            spinUntil([&] { return closed.isFinished(); });
            delete m_session;
        }
        m_window.dialogs.clear();
        m_session = new FFI(*m_context, std::nullopt, m_context.get());
        m_session->setChatModel(&m_chat);
        m_session->setFileModel(&m_files);
        m_session->registerTerminalModel(1, &m_terminal);
        SessionStart start;
        start.peerId = QStringLiteral("123456789");
        m_session->start(start);
        // The demo peer's password box shows that the session's stream is open.
        spinUntil([&] { return m_window.dialogs.contains(m_session->sessionId()); });
    }

    template <class Condition> static void spinUntil(Condition done)
    {
        const QDeadlineTimer deadline(5000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QTemporaryDir m_dataDir;
    std::unique_ptr<CoreLibrary> m_core;
    ControlFn m_control;
    FreeFn m_free;
    FakePlatformFacts m_facts;
    RecordingWindowServices m_services;
    RecordingSessionWindow m_window;
    RecordingChat m_chat;
    RecordingFiles m_files;
    RecordingCmFileLog m_cmFileLog;
    RecordingTerminal m_terminal;
    std::unique_ptr<ModelContext> m_context;
    FFI *m_global = nullptr;
    FFI *m_session = nullptr;
    int m_markers = 0;
};

LiveSessionHarness *g_harness = nullptr;

void quiet(QtMsgType, const QMessageLogContext &, const QString &)
{
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet);
    // The application and the harness live as long as the process.
    new QGuiApplication(*argc, *argv);
    g_harness = new LiveSessionHarness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    g_harness->feed(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
