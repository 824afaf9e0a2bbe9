/// A file-transfer session with the stand-in core's demo peer, whose folder is `peerFolder`:
/// both panes started, the events through the session's own stream and dispatcher, the dialogs
/// recorded by the window's session layer.
#pragma once

#include <chrono>

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "ModelTest.h"
#include "models/files/FileController.h"
#include "models/files/FileModel.h"
#include "models/session/FFI.h"
#include "models/session/SessionStart.h"

/// Waits for the future, turning the event loop only as events arrive.
template <class T> bool finishes(const QFuture<T> &future, int timeoutMs)
{
    if (future.isFinished())
        return true;
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return future.isFinished();
}

class LiveFileSession : public ModelTest
{
protected:
    static inline const QString kFilesPeer = QStringLiteral("123456789");

    void TearDown() override
    {
        closeSession();
        ModelTest::TearDown();
    }

    /// A new session to the peer on that platform; the core's settings are set first.
    void connect(const QString &peerFolder, const char *platform = "Linux")
    {
        control().config(
            {{"demo-files-dir", peerFolder.toStdString()}, {"demo-platform", platform}});
        control().request({{"cmd", "endSessions"}});
        openSession();
    }

    /// Another session to the same peer in a new window, as after closing the tab.
    void openSession()
    {
        using namespace std::chrono_literals;
        ModelContext &context = openedContext();
        m_ffi = new FFI(context, std::nullopt, &context);
        m_model = new FileModel(*m_ffi);
        m_ffi->setFileModel(m_model);
        SessionStart start;
        start.kind = WindowType::FileTransfer;
        start.peerId = kFilesPeer;
        m_ffi->start(start);
        startPane(m_model->localController());
        startPane(m_model->remoteController());
    }

    void closeSession()
    {
        if (m_ffi && !m_ffi->isClosed())
            testcore::resultOf(m_ffi->close());
    }

    void startPane(FileController &pane)
    {
        using namespace std::chrono_literals;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                clock().advance(100ms);
                return !pane.directory().path.isEmpty();
            },
            10'000))
            << "the pane did not start";
        clock().advance(1s);
    }

    FileController &local() { return m_model->localController(); }
    FileController &remote() { return m_model->remoteController(); }

    bool open(FileController &pane, const QString &path)
    {
        const QFuture<bool> opened = pane.openDirectory(path);
        return finishes(opened, 30'000) && opened.result();
    }

    QPointer<FFI> m_ffi;
    FileModel *m_model = nullptr;
};
