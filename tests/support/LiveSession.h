/// A remote-desktop session object started against the stand-in core, whose demo peer asks for
/// a password and then stays quiet, so a test decides every event the session handles. The
/// neighbouring models are recording doubles; the window has a global session object, the
/// peer's shared states and its connection type.
/// For tests of what a session sends rather than how it connects, `knownPeer` gives a session
/// object that already knows its peer's platform and display.
#pragma once

#include <string>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QUuid>

#include "ModelTest.h"
#include "RecordingNeighbours.h"
#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionStart.h"
#include "models/session/SharedStates.h"

class LiveSession : public ModelTest
{
public:
    using CoreTest::control;
    using ModelTest::clock;
    using ModelTest::services;
    using ModelTest::sessionWindow;

    static inline const QString kPeer = QStringLiteral("123456789");

    /// Opens a window of that kind with a started session of `kind` to kPeer; waits for its
    /// stream.
    void startSession(
        DesktopType window = DesktopType::remote, WindowType kind = WindowType::RemoteDesktop)
    {
        control().config({{"demo-password", "secret"}});
        control().request({{"cmd", "endSessions"}}); // sessions of earlier tests count otherwise
        m_context = &openedContext(
            window == DesktopType::main ? QStringLiteral("main") : QStringLiteral("remote"));
        m_context->setDesktopType(window);
        m_global = new FFI(*m_context, std::nullopt, m_context);
        m_context->registry().put(m_global);
        m_global->setCmFileModel(&cmFileLog);
        initSharedStates(m_context->registry(), kPeer);
        ConnectionTypeState::init(m_context->registry(), kPeer);

        m_ffi = new FFI(*m_context, std::nullopt, m_context);
        m_context->registry().put(m_ffi.data(), kPeer);
        m_ffi->setChatModel(&chat);
        m_ffi->setFileModel(&files);
        m_ffi->registerTerminalModel(3, &terminal);
        SessionStart start;
        start.peerId = kPeer;
        start.kind = kind;
        m_ffi->start(start);
        m_connected = true;
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return dialogs().connectionDialogs.contains(u"enterPasswordDialog"_s); },
            5000))
            << "the demo peer asks for the password first";
        dialogs().connectionDialogs.clear();
        chat.calls.clear(); // the start reset the client-mode conversation
    }

    /// A session object in a main window for `peerId`, whose peer shows one 1920 x 1080 display
    /// and, when `platform` is given, has told its platform. It reaches the core only when
    /// `connect`; the core calls made so far are forgotten.
    void knownPeer(const QString &peerId, const QString &platform = {}, bool connect = false)
    {
        idleSession();
        if (connect) {
            SessionStart start;
            start.peerId = peerId;
            m_ffi->start(start);
            m_connected = true;
        } else {
            m_ffi->canvasModel().setId(peerId);
            m_ffi->cursorModel().setPeerId(peerId);
        }
        PeerInfo &peer = model().peerInfo();
        peer.displays = {{QRect(0, 0, 1920, 1080)}};
        if (!platform.isEmpty()) {
            peer.platform = platform;
            peer.isSet = true;
        }
        control().reset();
    }

    /// A session object of its own in a window of `appType` ("main", "remote"), neither started
    /// nor told of a peer: the test sets what it needs.
    void idleSession(const QString &appType = QStringLiteral("main"))
    {
        m_context = &openedContext(appType);
        m_ffi = new FFI(*m_context, std::nullopt, m_context);
        m_ownsSession = true;
    }

    /// The mouse messages the session sent to the core since the last look, which forgets them.
    std::vector<std::string> takeSentMouse()
    {
        std::vector<std::string> texts;
        for (const auto &call : control().calls("session_send_mouse"))
            texts.push_back(call["args"]["msg"].get<std::string>());
        control().reset();
        return texts;
    }

    void TearDown() override
    {
        // The core keeps a session until it is closed: a later test must not count this one.
        if (m_ffi && m_connected && !m_ffi->isClosed())
            testcore::resultOf(m_ffi->close());
        if (m_ownsSession)
            delete m_ffi.data(); // before its window's context goes, as a closed tab does
        ModelTest::TearDown();
    }

    ModelContext &context() { return *m_context; }
    FFI &ffi() { return *m_ffi; }
    FfiModel &model() { return m_ffi->ffiModel(); }
    FFI &globalFfi() { return *m_global; }
    std::string sessionId() const { return m_ffi->sessionIdText().toStdString(); }
    /// The session's dialog layer (made when the password box came).
    RecordingSessionDialogs &dialogs()
    {
        static RecordingSessionDialogs none;
        RecordingSessionDialogs *layer = sessionWindow().dialogs.value(m_ffi->sessionId());
        return layer ? *layer : none;
    }

    /// Posts `event` on the session's stream and waits until it and everything before it was
    /// handled (the session's events are handled strictly in order).
    void deliver(const nlohmann::json &event)
    {
        ASSERT_TRUE(control().sessionEvent(sessionId(), {{"event", event}}));
        waitForMarker([this](const nlohmann::json &marker) {
            control().sessionEvent(sessionId(), {{"event", marker}});
        });
    }
    /// The same for a text that need not be JSON.
    void deliverText(const std::string &text)
    {
        ASSERT_TRUE(control().sessionEvent(sessionId(), {{"text", text}}));
        waitForMarker([this](const nlohmann::json &marker) {
            control().sessionEvent(sessionId(), {{"event", marker}});
        });
    }
    /// Emits `event` on the window's app-wide stream, with the session's dispatcher installed
    /// as the fallback, and waits until it was handled.
    void deliverAppWide(const nlohmann::json &event)
    {
        model().updateEventListener(m_ffi->sessionId(), kPeer);
        const std::string appType
            = m_context->desktopType() == DesktopType::main ? "main" : "remote";
        ASSERT_EQ(control().emit(appType, event), 1);
        waitForMarker(
            [this, appType](const nlohmann::json &marker) { control().emit(appType, marker); });
    }

    /// Returns once the core carried out the session's calls and the general ones made so far,
    /// and their answers were handled: what has not happened by then was never sent.
    void barrier() { control().barrier(sessionId()); }

    /// The displays the session asked the core to show, one text per call ("0,1").
    QStringList displaySwitches()
    {
        QStringList shown;
        for (const auto &call : control().calls("session_switch_display")) {
            QStringList indexes;
            for (const auto &index : call["args"]["value"])
                indexes.append(QString::number(index.get<int>()));
            shown.append(indexes.join(u','));
        }
        return shown;
    }

    RecordingChat chat;
    RecordingFiles files;
    RecordingCmFileLog cmFileLog;
    RecordingTerminal terminal;

private:
    template <class Post> void waitForMarker(Post post)
    {
        const QString marker = QStringLiteral("handled-%1").arg(++m_markers);
        post({{"name", "toast"}, {"text", marker.toStdString()}});
        ASSERT_TRUE(QTest::qWaitFor([&] { return services().toasts.contains(marker); }, 5000))
            << "the session did not get through its events";
    }

    ModelContext *m_context = nullptr;
    QPointer<FFI> m_ffi; // a test may delete it
    FFI *m_global = nullptr;
    int m_markers = 0;
    bool m_connected = false;
    bool m_ownsSession = false;
};
