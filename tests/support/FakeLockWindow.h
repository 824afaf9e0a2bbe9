// A pointer-lock window for tests, and a way to turn a session's relative mouse mode on the
// way a user would: over a peer that supports it, with a window frame and an image size known.
#pragma once

#include <memory>
#include <vector>

#include <QFuture>
#include <QPromise>
#include <QTest>

#include "models/input/InputModel.h"
#include "models/input/PointerLockWindow.h"
#include "models/input/RelativeMouseModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"

/// A window whose frame answers when the test says so.
class FakeLockWindow : public PointerLockWindow
{
public:
    QFuture<std::optional<QRect>> frame() override
    {
        ++frameQueries;
        if (!holdFrame)
            return QtFuture::makeReadyFuture(frameRect);
        auto promise = std::make_shared<QPromise<std::optional<QRect>>>();
        promise->start();
        held.push_back(promise);
        return promise->future();
    }
    std::optional<View> view() override { return viewMetrics; }
    void cursorMoved(QPoint screen) override { moves.push_back(screen); }

    /// Answers every held frame query.
    void release()
    {
        for (const auto &promise : held) {
            promise->addResult(frameRect);
            promise->finish();
        }
        held.clear();
    }

    std::optional<QRect> frameRect = QRect(100, 50, 1300, 850);
    std::optional<View> viewMetrics = View {QSize(1280, 800), 1.0};
    bool holdFrame = false;
    int frameQueries = 0;
    std::vector<std::shared_ptr<QPromise<std::optional<QRect>>>> held;
    std::vector<QPoint> moves;
};

/// Turns relative mouse mode on in a started session over a Windows peer of a version that has
/// it; returns the fake window that now frames the lock. Waits for the core's answers.
inline FakeLockWindow *turnOnRelativeMouseMode(FFI &ffi)
{
    PeerInfo &peer = ffi.ffiModel().peerInfo();
    peer.platform = QStringLiteral("Windows");
    peer.version = QStringLiteral("1.4.5");
    auto window = std::make_unique<FakeLockWindow>();
    FakeLockWindow *fake = window.get();
    InputModel &input = ffi.inputModel();
    input.relativeMouse().setWindow(std::move(window));
    input.updateImageWidgetSize({1280, 770});
    if (!input.setRelativeMouseMode(true))
        return nullptr;
    return QTest::qWaitFor([&input] { return input.relativeMouseMode(); }, 5000) ? fake : nullptr;
}
