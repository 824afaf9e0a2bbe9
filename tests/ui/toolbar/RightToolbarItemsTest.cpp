// The toolbar's recording button, voice-call item and close button: the recording button
// outlives a permission taken away while it records; the call item follows the call from
// nothing to "Waiting" to its menu; a close the user cancels in the note keeps the session.

#include <QAction>
#include <QTest>

#include "ModelTest.h"
#include "RecordingNeighbours.h"
#include "models/frames/RecordingModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/AppOptions.h"
#include "ui/toolbar/CloseMenu.h"
#include "ui/toolbar/IconMenuButton.h"
#include "ui/toolbar/IconSubmenuButton.h"
#include "ui/toolbar/RecordMenu.h"
#include "ui/toolbar/ToolbarMenu.h"
#include "ui/toolbar/VoiceCallMenu.h"

using namespace Qt::StringLiterals;

class RightToolbarItemsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        control().reset();
        m_ffi = std::make_unique<FFI>(openedContext(u"remote"_s));
        PeerInfo &peer = m_ffi->ffiModel().peerInfo();
        peer.platform = u"Windows"_s;
        peer.version = u"1.3.0"_s;
        // Set without a signal, because no toolbar item exists yet that would have to be told.
        peer.isSet = true;
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 200);
    }
    void TearDown() override
    {
        // The window goes before the FFI, since the items living in it hold references to that
        // FFI. The flush afterwards carries out pending deleteLater() calls, which otherwise wait
        // for an event loop.
        m_window.reset();
        m_ffi.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ModelTest::TearDown();
    }

    void setRecordingPermission(bool granted)
    {
        // The permission changes before changed() is emitted, so an item that looks again on the
        // signal reads the new value.
        m_ffi->ffiModel().peerPermissions().set({{u"recording"_s, granted}});
        Q_EMIT m_ffi->ffiModel().changed();
    }

    static inline const QString kPeer = u"123456789"_s;
    std::unique_ptr<FFI> m_ffi;
    std::unique_ptr<QWidget> m_window;
};

TEST_F(RightToolbarItemsTest, RecordingButtonStaysWhileRecordingThoughThePermissionWentAway)
{
    RecordMenu record(*m_ffi, m_window.get());
    RecordingModel &recording = m_ffi->recordingModel();
    // The steps build on each other. In the last one the permission is still refused from the step
    // before, so the end of the recording alone makes the button go.
    const struct {
        QString step;
        std::function<void()> act;
        bool shown;
        QString tooltip;
    } steps[] = {
        {u"granted"_s, [] {}, true, u"Start session recording"_s},
        {u"refused"_s, [&] { setRecordingPermission(false); }, false, {}},
        {u"granted again"_s, [&] { setRecordingPermission(true); }, true,
            u"Start session recording"_s},
        {u"recording"_s, [&] { recording.updateStatus(true); }, true, u"Stop session recording"_s},
        {u"refused while recording"_s, [&] { setRecordingPermission(false); }, true,
            u"Stop session recording"_s},
        {u"stopped"_s, [&] { recording.updateStatus(false); }, false, {}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step.toStdString());
        s.act();
        // The window is never shown in this test, so isVisible() would be false throughout.
        // isHidden() tells whether the item itself was hidden.
        EXPECT_EQ(!record.isHidden(), s.shown);
        // The button is asked for anew at every step, as it does not exist while the item is
        // hidden; a pointer kept from an earlier step could be stale.
        EXPECT_EQ(record.button() != nullptr, s.shown);
        if (record.button()) {
            EXPECT_EQ(record.button()->toolTip(), s.tooltip);
        }
    }
}

TEST_F(RightToolbarItemsTest, RecordingButtonHiddenByTheLocalOption)
{
    testcore::resultOf(
        m_ffi->context().options().setLocalOption(u"hide-recording-button"_s, u"Y"_s));
    RecordMenu record(*m_ffi, m_window.get());
    // A running recording keeps the button even without the permission, as the test above shows,
    // so this is the strongest case the option has to win against.
    m_ffi->recordingModel().updateStatus(true);
    EXPECT_TRUE(record.isHidden());
    EXPECT_EQ(record.button(), nullptr);
}

TEST_F(RightToolbarItemsTest, VoiceCallItemFollowsTheCall)
{
    RecordingChat chat;
    m_ffi->setChatModel(&chat);
    auto *item = new VoiceCallMenu(*m_ffi, m_window.get());
    m_window->show();
    using Status = SessionChat::VoiceCallStatus;

    EXPECT_TRUE(item->isHidden());
    EXPECT_EQ(item->button(), nullptr);

    chat.setVoiceCallStatus(Status::waitingForResponse);
    // The kind of button changes with the call: a plain one while waiting, one with a menu once
    // connected. The cast checks the kind, and the button is fetched again after each change of
    // status.
    auto *waiting = qobject_cast<IconMenuButton *>(item->button());
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(item->isHidden());
    EXPECT_EQ(waiting->toolTip(), u"Waiting"_s);
    waiting->click();
    // The request reaches the recorded core calls later, so it is polled for; the count must be
    // exactly one.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return control().calls("session_close_voice_call").size() == 1; }, 5000))
        << "pressing \"Waiting\" withdraws the call";

    chat.setVoiceCallStatus(Status::connected);
    auto *call = qobject_cast<IconSubmenuButton *>(item->button());
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->toolTip(), u"Voice call"_s);
    call->openMenu();
    ASSERT_NE(call->menu(), nullptr);
    QStringList texts;
    for (const QAction *action : call->menu()->actions())
        texts.append(action->text());
    EXPECT_EQ(texts.last(), u"Stop voice call"_s);
    call->menu()->close();

    chat.setVoiceCallStatus(Status::incoming);
    // An incoming call leaves the item as empty as no call does, even straight after a connected
    // one.
    EXPECT_TRUE(item->isHidden());
    EXPECT_EQ(item->button(), nullptr);
}

TEST_F(RightToolbarItemsTest, CloseGoesAheadUnlessTheNoteCancelsIt)
{
    const struct {
        QString name;
        bool cancels;
        QStringList closed;
    } cases[] = {
        {u"not cancelled"_s, false, {kPeer}},
        {u"cancelled"_s, true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The recording window is shared by both cases, so the connection closed in the first
        // would otherwise show up in the second.
        sessionWindow().closedConnections.clear();
        int asked = 0;
        // The answer is a future that is already finished, and true means that the close is called
        // off. The counter shows that the question is put once per press.
        CloseMenu close(kPeer, *m_ffi, nullptr, [&](FFI &) {
            ++asked;
            return QtFuture::makeReadyFuture(c.cancels);
        });
        close.click();
        EXPECT_EQ(asked, 1);
        // The answer is taken on the event loop.
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        // For the cancelled case there is no event to wait for. The other case passes after the
        // same three turns, so the empty list is not just a list read too early.
        EXPECT_EQ(sessionWindow().closedConnections, c.closed);
    }
}

TEST_F(RightToolbarItemsTest, CloseWithoutANoteToAskForClosesAtOnce)
{
    CloseMenu close(kPeer, *m_ffi);
    close.click();
    // No note callback is passed here, so the close has nobody to ask; it may still arrive through
    // the event loop, hence the polling.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return sessionWindow().closedConnections == QStringList {kPeer}; }, 5000));
}
