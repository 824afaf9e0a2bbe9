// The toolbar's docking model over a live session: syncs with the peer's stored options, the
// per-window cache, drags with their preview and commit, and a sync that overlaps a drag. Also
// which items the bar holds.

#include "models/toolbar/ToolbarDockingModel.h"

#include "LiveSession.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "models/session/PeerInfo.h"
#include "models/toolbar/ToolbarDockingCache.h"
#include "models/toolbar/ToolbarPlacement.h"
#include "models/window/AppOptions.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace toolbardock;

namespace {

const QSizeF kArea(1000, 700);

class ToolbarDockingModelTest : public LiveSession
{
protected:
    void SetUp() override
    {
        LiveSession::SetUp();
        startSession();
        model().peerInfo().isSet = true;
    }

    void setLocal(const char *key, const QString &value)
    {
        testcore::resultOf(context().options().setLocalOption(QString::fromLatin1(key), value));
    }
    void setMultiEdge(bool on) { setLocal(kMultiEdgeOption, on ? u"Y"_s : QString()); }
    void setPeer(const char *key, const QString &value)
    {
        testcore::resultOf(context().platformFFI().sessionOps().sessionPeerOption(
            ffi().sessionId(), QString::fromLatin1(key), value));
    }
    QString peer(const char *key)
    {
        return testcore::resultOf(context().platformFFI().sessionOps().sessionGetOption(
                                      ffi().sessionId(), QString::fromLatin1(key)))
            .value_or(QString());
    }
    /// A drag of the handle from where it stands to `to`.
    void drag(ToolbarDockingModel &docking, QPointF to)
    {
        docking.loadDragBounds();
        docking.startDrag(std::nullopt, kArea);
        docking.updatePreview(to, kArea);
        docking.commitPreview();
    }
    void expectDocked(const ToolbarDockingModel &docking, ToolbarEdge edge, double fraction)
    {
        EXPECT_TRUE(docking.dockingReady());
        EXPECT_EQ(docking.dockEdge(), edge);
        EXPECT_DOUBLE_EQ(docking.dockFraction(), fraction);
    }
};

} // namespace

TEST_F(ToolbarDockingModelTest, ASyncDocksFromThePeersOptionsAsTheMultiEdgeOptionSays)
{
    setPeer(kEdgeOption, u"right"_s);
    setPeer(kFracOption, u"0.8"_s);
    setPeer(kDragXOption, u"0.3"_s);

    // Multi-edge docking off: the top edge at the drag position, written back as the docking.
    {
        ToolbarDockingModel docking(context(), ffi(), nullptr);
        EXPECT_TRUE(docking.restoreFromCache()) << "nothing cached: the first sync is forced";
        EXPECT_FALSE(docking.dockingReady());
        testcore::resultOf(docking.syncDockingOptions(true));
        expectDocked(docking, ToolbarEdge::top, 0.3);
        EXPECT_EQ(peer(kEdgeOption), u"top"_s);
        EXPECT_EQ(peer(kFracOption), u"0.3"_s);
    }

    // On: the stored edge and fraction, kept as they are.
    setMultiEdge(true);
    setPeer(kEdgeOption, u"left"_s);
    setPeer(kFracOption, u"0.8"_s);
    ToolbarDockingModel docking(context(), ffi(), nullptr);
    EXPECT_FALSE(docking.restoreFromCache()) << "cached with the option off: still valid";
    expectDocked(docking, ToolbarEdge::top, 0.3);
    testcore::resultOf(docking.syncDockingOptions(true));
    expectDocked(docking, ToolbarEdge::left, 0.8);
    EXPECT_TRUE(docking.multiEdgeEnabled());
    EXPECT_EQ(peer(kEdgeOption), u"left"_s);

    // A bound the user set keeps a top toolbar in; a bad stored fraction falls back to 0.5.
    setPeer(kEdgeOption, u"top"_s);
    setPeer(kFracOption, u"0.1"_s);
    setLocal(kDragLeftOption, u"0.2"_s);
    testcore::resultOf(docking.syncDockingOptions(true));
    expectDocked(docking, ToolbarEdge::top, 0.2);
    setPeer(kFracOption, u"nan"_s);
    testcore::resultOf(docking.syncDockingOptions(true));
    expectDocked(docking, ToolbarEdge::top, 0.5);
}

TEST_F(ToolbarDockingModelTest, MultiEdgeDockingTurnedOnKeepsTheCachedPlaceAndStoresIt)
{
    setPeer(kDragXOption, u"0.3"_s);
    ToolbarDockingModel docking(context(), ffi(), nullptr);
    testcore::resultOf(docking.syncDockingOptions(true));
    expectDocked(docking, ToolbarEdge::top, 0.3);
    setPeer(kEdgeOption, u"bottom"_s);
    setPeer(kFracOption, u"0.9"_s);

    setMultiEdge(true);
    testcore::resultOf(docking.syncDockingOptions(false));
    expectDocked(docking, ToolbarEdge::top, 0.3);
    EXPECT_TRUE(docking.multiEdgeEnabled());
    EXPECT_EQ(peer(kEdgeOption), u"top"_s);
    EXPECT_EQ(peer(kFracOption), u"0.3"_s);

    // Turned off again: the cached place (made with it on) is stale for a new view.
    setMultiEdge(false);
    ToolbarDockingModel next(context(), ffi(), nullptr);
    EXPECT_TRUE(next.restoreFromCache());
    EXPECT_FALSE(next.dockingReady());
}

TEST_F(ToolbarDockingModelTest, WithoutCacheOrPeerInformationASyncWaits)
{
    model().peerInfo().isSet = false;
    ToolbarDockingModel docking(context(), ffi(), nullptr);
    control().reset();
    testcore::resultOf(docking.syncDockingOptions(true));
    EXPECT_FALSE(docking.dockingReady());
    EXPECT_TRUE(control().calls("session_get_option").empty());
}

TEST_F(ToolbarDockingModelTest, ADragCommitsItsPreviewForThisAndLaterToolbarsOfTheSession)
{
    setMultiEdge(true);
    setLocal(kDragLeftOption, u"0.2"_s);
    ToolbarDockingModel docking(context(), ffi(), nullptr);
    testcore::resultOf(docking.syncDockingOptions(true));
    expectDocked(docking, ToolbarEdge::top, 0.5);
    docking.setToolbarSize(QSizeF(400, 60));

    // Pressed at the middle of the toolbar; the pointer goes to the right edge.
    docking.loadDragBounds();
    docking.startDrag(QPointF(500, 30), kArea);
    EXPECT_TRUE(docking.isDragging());
    EXPECT_EQ(docking.previewEdge(), ToolbarEdge::top);
    docking.updatePreview(QPointF(990, 350), kArea);
    EXPECT_EQ(docking.previewEdge(), ToolbarEdge::right);
    // Turned along the right edge, grabbed 200 px into it: (350 - 200) / (700 - 400).
    EXPECT_DOUBLE_EQ(*docking.previewFraction(), 0.5);
    expectDocked(docking, ToolbarEdge::top, 0.5);
    docking.commitPreview();
    EXPECT_FALSE(docking.isDragging());
    EXPECT_EQ(docking.previewEdge(), std::nullopt);
    expectDocked(docking, ToolbarEdge::right, 0.5);
    EXPECT_EQ(peer(kEdgeOption), u"right"_s);
    EXPECT_EQ(peer(kFracOption), u"0.5"_s);

    // A new toolbar of the session in this window stands there at once.
    ToolbarDockingModel again(context(), ffi(), nullptr);
    EXPECT_FALSE(again.restoreFromCache());
    expectDocked(again, ToolbarEdge::right, 0.5);

    // Another window has no cache: its forced sync reads the peer's options.
    ModelContext &other = openedContext(u"remote"_s);
    ToolbarDockingModel elsewhere(other, ffi(), nullptr);
    EXPECT_TRUE(elsewhere.restoreFromCache());
    testcore::resultOf(elsewhere.syncDockingOptions(true));
    expectDocked(elsewhere, ToolbarEdge::right, 0.5);

    // With multi-edge docking off the drag slides along the top edge within the user's bounds
    // and is stored as the drag position too.
    setMultiEdge(false);
    ToolbarDockingModel single(context(), ffi(), nullptr);
    testcore::resultOf(single.syncDockingOptions(true));
    expectDocked(single, ToolbarEdge::top, 0.5);
    drag(single, QPointF(10, 600));
    expectDocked(single, ToolbarEdge::top, 0.2);
    EXPECT_EQ(peer(kDragXOption), u"0.2"_s);
    // A missing bound is stored as its default when a drag reads it.
    EXPECT_EQ(context().options().localOption(QString::fromLatin1(kDragRightOption)), u"1.0"_s);
}

TEST_F(ToolbarDockingModelTest, ASyncOverlappingADragAppliesNothingAndRunsAgainAfterIt)
{
    setMultiEdge(true);
    setPeer(kEdgeOption, u"bottom"_s);
    setPeer(kFracOption, u"0.9"_s);
    ToolbarDockingModel docking(context(), ffi(), nullptr);
    testcore::resultOf(docking.syncDockingOptions(true));
    expectDocked(docking, ToolbarEdge::bottom, 0.9);

    struct Case {
        const char *what;
        bool endBeforeAnswer; ///< the drag began and ended while the core answered
    };
    for (const Case c : {Case {"still dragging when answered", false},
             Case {"dragged and dropped before the answer", true}}) {
        SCOPED_TRACE(c.what);
        // Another window stored a new place; this sync reads it while the user drags.
        setPeer(kEdgeOption, u"top"_s);
        setPeer(kFracOption, u"0.1"_s);
        const QFuture<void> sync = docking.syncDockingOptions(true);
        docking.startDrag(std::nullopt, kArea);
        docking.updatePreview(QPointF(10, 350), kArea);
        if (c.endBeforeAnswer)
            docking.commitPreview();
        testcore::resultOf(sync);
        EXPECT_EQ(docking.dockEdge(), c.endBeforeAnswer ? ToolbarEdge::left : ToolbarEdge::bottom)
            << "the sync applied nothing";
        EXPECT_TRUE(docking.syncPending());
        if (!c.endBeforeAnswer) {
            docking.commitPreview();
            expectDocked(docking, ToolbarEdge::left, docking.dockFraction());
        }
        const double dropped = docking.dockFraction();
        // The sync runs again after the drag; the dropped place is the latest and stays.
        const int serial = docking.syncSerial();
        clock().advance(0ms);
        EXPECT_EQ(docking.syncSerial(), serial + 1) << "it ran again";
        (void)QTest::qWaitFor([&] { return !docking.syncPending(); }, 2000);
        EXPECT_FALSE(docking.syncPending());
        expectDocked(docking, ToolbarEdge::left, dropped);
        EXPECT_EQ(peer(kEdgeOption), u"left"_s);
        EXPECT_EQ(peer(kFracOption), fractionText(dropped));
        // Back to the bottom for the next case.
        docking.startDrag(std::nullopt, kArea);
        docking.updatePreview(QPointF(500, 695), kArea);
        docking.commitPreview();
        clock().advance(0ms);
    }
}

TEST_F(ToolbarDockingModelTest, TheBarHoldsEachItemOnlyUnderItsCondition)
{
    using toolbarplacement::isPlaced;
    using toolbarplacement::PlacementFacts;
    struct Case {
        const char *what;
        PlacementFacts facts;
        bool mainMonitorSwitch, monitorMenu, keyboard;
    };
    const Case cases[] = {
        {"one display", {1, true, true, ConnType::defaultConn}, false, false, true},
        {"two displays", {2, false, true, ConnType::defaultConn}, false, true, true},
        {"two displays, switch on the bar", {2, true, true, ConnType::defaultConn}, true, true,
            true},
        {"privacy mode forbids switching", {3, true, false, ConnType::defaultConn}, false, false,
            true},
        {"a camera", {2, true, true, ConnType::viewCamera}, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isPlaced(ToolbarItem::mainMonitorSwitch, c.facts), c.mainMonitorSwitch);
        EXPECT_EQ(isPlaced(ToolbarItem::monitorMenu, c.facts), c.monitorMenu);
        EXPECT_EQ(isPlaced(ToolbarItem::keyboard, c.facts), c.keyboard);
        for (const ToolbarItem always : {ToolbarItem::pin, ToolbarItem::mobileActions,
                 ToolbarItem::control, ToolbarItem::display, ToolbarItem::chat,
                 ToolbarItem::voiceCall, ToolbarItem::record, ToolbarItem::close})
            EXPECT_TRUE(isPlaced(always, c.facts));
    }

    // The facts of the live session: its displays, the option and the peer's privacy mode.
    model().peerInfo().displays = {{QRect(0, 0, 1920, 1080)}, {QRect(1920, 0, 1920, 1080)}};
    model().peerInfo().platform = u"Linux"_s;
    setLocal(toolbarplacement::kMonitorSwitchOption, u"Y"_s);
    PlacementFacts facts = toolbarplacement::placementFacts(context(), ffi(), kPeer);
    EXPECT_EQ(facts.displayCount, 2);
    EXPECT_TRUE(facts.monitorSwitchOnBar);
    EXPECT_TRUE(facts.displaySwitchAllowed);
    EXPECT_EQ(facts.connType, ConnType::defaultConn);
    PrivacyModeState::set(context().registry(), kPeer, u"privacy_mode_impl_mag"_s);
    facts = toolbarplacement::placementFacts(context(), ffi(), kPeer);
    EXPECT_FALSE(facts.displaySwitchAllowed) << "a Linux peer cannot switch in privacy mode";
}
