/// A window of the benchmarks with a file-transfer session to the demo peer, whose folder is
/// `root`: the core opened, the session started, both panes ready.
#pragma once

#include <memory>

#include "BenchCore.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Clock.h"
#include "models/files/FileController.h"
#include "models/files/FileModel.h"
#include "models/session/FFI.h"
#include "models/session/SessionStart.h"
#include "models/window/ModelContext.h"
#include "platform/PlatformFacts.h"

class BenchFileSession
{
public:
    explicit BenchFileSession(const QString &root)
        : m_facts(PlatformFacts::create())
        , m_context([]() -> CoreSymbolSource & { return *BenchCore::instance().library; }, *m_facts,
              Clock::system(), {})
    {
        BenchCore::instance().control(
            {{"cmd", "config"}, {"values", {{"demo-files-dir", root.toStdString()}}}});
        QFuture<void> opened = m_context.initPlatform(QStringLiteral("main"));
        waitUntil([&] { return opened.isFinished(); });
        m_ffi = new FFI(m_context, std::nullopt, &m_context);
        m_model = new FileModel(*m_ffi);
        m_ffi->setFileModel(m_model);
        SessionStart start;
        start.kind = WindowType::FileTransfer;
        start.peerId = QStringLiteral("bench-peer");
        m_ffi->start(start);
        // The panes start as the peer comes in: the remote one last, with the peer's home.
        waitUntil([&] { return !m_model->remoteController().directory().path.isEmpty(); });
    }
    ~BenchFileSession()
    {
        m_ffi->close(true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        waitUntil([&] { return std::chrono::steady_clock::now() > deadline; });
    }

    FileModel &model() { return *m_model; }
    QuorvaneSessionOps &core() { return m_context.platformFFI().sessionOps(); }
    QUuid id() { return m_ffi->sessionId(); }

private:
    std::unique_ptr<PlatformFacts> m_facts;
    ModelContext m_context;
    FFI *m_ffi = nullptr; // child of the context
    FileModel *m_model = nullptr; // child of the session object
};
