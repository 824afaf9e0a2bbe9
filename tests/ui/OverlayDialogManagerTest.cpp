// The dialog registry: tags and the running number, the missing overlay, replacing a tag,
// results, the veil and the back action, and dialogs that never outlive their owner.

#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "DialogTest.h"
#include "WindowTest.h"
#include "ui/dialogs/DialogOverlayEntry.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Shows dialogs through an OverlayDialogManager, acts on them by tag, closer, mouse, key or back
// hook, and then reads the returned future, the tag list and the number of visible dialogs. The
// two small helpers build the least content and options a show needs, and a third turns a failed
// future into text that can be compared. Delayed shows depend on the fixture's clock, so a test
// must advance it before anything late can happen. The last test uses a real window's options
// instead, because there the manager reads and writes a stored choice.
OverlayDialogManager::Builder label(const QString &text)
{
    return [text](const DialogCloser &) { return new QLabel(text); };
}

DialogShowOptions tagged(const QString &tag)
{
    return DialogShowOptions::tagged(tag);
}

// Waiting on a failed future rethrows the exception stored in it, and its text is returned; a
// future that finished normally gives an empty string. The wait blocks, so callers check first
// that the future has finished.
QString errorText(QFuture<QVariant> future)
{
    try {
        future.waitForFinished();
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace

TEST_F(DialogTest, UntaggedDialogsTakeTheRunningNumberAndLoadingTakesTheNext)
{
    manager().show(label(u"a"_s));
    manager().show(label(u"b"_s));
    // The loading dialog draws from the same counter as untagged shows: the two before it took 0
    // and 1, so it returns 2, and the next untagged one gets 3.
    EXPECT_EQ(manager().showLoading(u"Connecting..."_s), u"2"_s);
    manager().show(label(u"c"_s));
    manager().show(label(u"tagged"_s), tagged(u"mine"_s));
    EXPECT_EQ(manager().tags(), (QStringList {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"mine"_s}));
    // Tags and widgets are counted separately, because a dialog can stay on screen after its tag
    // has passed to another one.
    EXPECT_EQ(visibleDialogs(), 5);

    manager().dismissAll();
    // Comes between dismissing and counting, so that widgets still waiting for deletion are not
    // counted as visible.
    flushDeletes();
    EXPECT_TRUE(manager().tags().isEmpty());
    EXPECT_EQ(visibleDialogs(), 0);
}

TEST_F(DialogTest, WithoutAnOverlayShowFailsWithTheExactTextAndChangesNothing)
{
    // A manager of its own, because the fixture's already has an overlay to show in.
    OverlayDialogManager lonely(services());
    const QFuture<QVariant> result = lonely.show(label(u"a"_s));
    // The failure must be there as soon as show returns, without a turn of the event loop. It is
    // asserted, since reading the error of an unfinished future would block.
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(errorText(result),
        u"[OverlayDialogManager] Failed to show dialog, _overlayState is null, call [setOverlayState] first"_s);
    EXPECT_FALSE(lonely.existing(u"0"_s));
    EXPECT_TRUE(lonely.tags().isEmpty());

    lonely.setOverlayState(overlay());
    lonely.show(label(u"b"_s));
    // The refused show used up no number: the first dialog that really appears still gets 0.
    EXPECT_EQ(lonely.tags(), QStringList {u"0"_s});
}

TEST_F(DialogTest, ASessionsAreaIsPreferredAndTheWindowsServesWhenItIsGone)
{
    auto *sessionArea = new QWidget(window());
    sessionArea->setGeometry(100, 100, 600, 400);
    sessionArea->show();
    manager().setOverlayState(sessionArea);
    manager().show(label(u"in the session"_s), tagged(u"a"_s));
    // A dialog's direct parent is its veil entry, and the entry's parent is the area it was shown
    // in, hence the two steps up.
    EXPECT_EQ(manager().dialog(u"a"_s)->parentWidget()->parentWidget(), sessionArea);

    // Deleting the area deletes its child widgets, so the dialog goes without being dismissed, and
    // the manager has to drop the tag by itself.
    delete sessionArea;
    EXPECT_FALSE(manager().existing(u"a"_s)) << "its dialog went with the area";
    manager().show(label(u"in the window"_s), tagged(u"b"_s));
    // The overlay was not set again after the area went, so the manager must have fallen back to
    // the window's by itself.
    EXPECT_EQ(manager().dialog(u"b"_s)->parentWidget()->parentWidget(), overlay());
}

TEST_F(DialogTest, ATagShownAgainReplacesTheTrackedDialog)
{
    const QFuture<QVariant> first = manager().show(label(u"first"_s), tagged(u"t"_s));
    // A QPointer turns null if the widget is destroyed, so the check at the end can tell a living
    // first dialog from a deleted one.
    QPointer<QWidget> firstView = manager().dialog(u"t"_s);
    const QFuture<QVariant> second = manager().show(label(u"second"_s), tagged(u"t"_s));
    EXPECT_EQ(visibleDialogs(), 2) << "both stay on screen";
    EXPECT_EQ(manager().tags(), QStringList {u"t"_s});

    // A tag stands for its latest holder, so this reaches the second dialog. The first has lost
    // its tag, yet its future stays open and its widget visible.
    manager().dismissByTag(u"t"_s);
    EXPECT_TRUE(second.isFinished());
    EXPECT_FALSE(first.isFinished()) << "only the second is closed";
    EXPECT_TRUE(firstView && firstView->isVisible());
}

TEST_F(DialogTest, ClosingTheReplacedDialogLeavesTheNewerOneTracked)
{
    DialogCloser closeFirst;
    manager().show(
        [&closeFirst](const DialogCloser &close) {
            // The builder runs within show, so the copied closer is ready to use once show
            // returns.
            closeFirst = close;
            return new QLabel(u"first"_s);
        },
        tagged(u"t"_s));
    const QFuture<QVariant> second = manager().show(label(u"second"_s), tagged(u"t"_s));
    // The first dialog closes through its own closer after the tag has passed to the second. If
    // closing removed whatever is listed under the tag, the second would become untracked, and
    // dismissAll below would leave its future open.
    closeFirst();
    EXPECT_TRUE(manager().existing(u"t"_s));
    manager().dismissAll();
    EXPECT_TRUE(second.isFinished()) << "dismissAll still reaches the newer dialog";
}

TEST_F(DialogTest, ADialogCompletesOnceWithItsResult)
{
    DialogCloser close;
    const QFuture<QVariant> result = manager().show([&close](const DialogCloser &closer) {
        close = closer;
        return new QLabel(u"ask"_s);
    });
    close(42);
    // The first result wins: the dialog completed with 42, so 43 is dropped without an error.
    close(43);
    EXPECT_EQ(resultOf(result), QVariant(42));

    const QFuture<QVariant> dismissed = manager().show([&close](const DialogCloser &closer) {
        close = closer;
        return new QLabel(u"ask"_s);
    });
    manager().dismissAll();
    // Calling a closer after its dialog was dismissed must be harmless. The future already
    // finished without a value, and 7 does not get in afterwards.
    close(7);
    EXPECT_TRUE(dismissed.isFinished());
    EXPECT_FALSE(resultOf(dismissed).isValid()) << "a dismissed dialog's result stays none";
}

TEST_F(DialogTest, OnlyAClickOnTheVeilOfADismissableDialogClosesIt)
{
    for (const bool clickMaskDismiss : {true, false}) {
        SCOPED_TRACE(clickMaskDismiss ? "clickMaskDismiss" : "not dismissable");
        DialogShowOptions options = tagged(u"veiled"_s);
        options.clickMaskDismiss = clickMaskDismiss;
        const QFuture<QVariant> result = manager().show(label(u"hello"_s), options);
        QWidget *view = manager().dialog(u"veiled"_s);
        // The entry covers the whole overlay and holds the dialog as a child, so it stands for the
        // veil here.
        QWidget *entry = view->parentWidget();

        // The click goes to the entry itself, at the dialog's centre in the entry's own
        // coordinates. The entry therefore has to tell from the position that this is not the
        // veil.
        QTest::mouseClick(entry, Qt::LeftButton, {}, view->geometry().center());
        EXPECT_FALSE(result.isFinished()) << "a click inside the dialog";
        // A press inside the dialog released on the veil (a selection dragged out) does not count.
        QTest::mousePress(entry, Qt::LeftButton, {}, view->geometry().center());
        // The dialog sits in the middle of the overlay, so (5, 5) near the corner is on the veil.
        // The release alone is there, and that must not close anything, even in the dismissable
        // pass.
        QTest::mouseRelease(entry, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_FALSE(result.isFinished());
        QTest::mouseClick(entry, Qt::LeftButton, {}, QPoint(5, 5));
        // Press and release are now both on the veil, and this is the one step whose outcome
        // differs between the two passes.
        EXPECT_EQ(result.isFinished(), clickMaskDismiss);
        EXPECT_FALSE(resultOf(result).isValid());
        // In the pass where the veil click closes nothing the dialog is still open, and this ends
        // it.
        manager().dismissAll();
    }
}

TEST_F(DialogTest, TheBackActionIsConsumedAndClosesOnlyWithBackDismiss)
{
    DialogShowOptions kept = tagged(u"kept"_s);
    manager().show(label(u"kept"_s), kept);
    // True means the action was consumed. A dialog that does not close on back still swallows it,
    // so it does not go on to whatever lies behind.
    EXPECT_TRUE(hooks().handleBack());
    EXPECT_TRUE(manager().existing(u"kept"_s));

    DialogShowOptions dismissable = tagged(u"back"_s);
    dismissable.backDismiss = true;
    manager().show(label(u"back"_s), dismissable);
    // Two dialogs are open now. The newest one gets the action first, and since it consumes it,
    // the older one is left alone.
    EXPECT_TRUE(hooks().handleBack());
    EXPECT_FALSE(manager().existing(u"back"_s)) << "the newest dialog saw it first";
    EXPECT_TRUE(manager().existing(u"kept"_s));

    manager().dismissByTag(u"kept"_s);
    EXPECT_FALSE(hooks().handleBack()) << "no dialog, nothing consumes it";
}

TEST_F(DialogTest, AGoneManagerTakesItsDialogsAlongAndNeverShowsLate)
{
    const QFuture<QVariant> open = manager().show(label(u"open"_s));
    bool lateShowRan = false;
    // Due at 1500 ms, but the manager is dropped before the clock moves.
    manager().showAfter(1500ms, [&lateShowRan] { lateShowRan = true; });
    EXPECT_EQ(visibleDialogs(), 1);

    dropManager();
    // Whoever waits on an open dialog must not hang when the manager goes, so the future is
    // finished, without a value.
    EXPECT_TRUE(open.isFinished());
    EXPECT_FALSE(resultOf(open).isValid());
    EXPECT_EQ(visibleDialogs(), 0);
    EXPECT_FALSE(hooks().handleBack()) << "its back hooks are gone";

    // Well past the 1500 ms, so a delayed show that had survived its manager would have run by
    // now.
    clock().advance(2s);
    EXPECT_FALSE(lateShowRan);
}

TEST_F(DialogTest, ADelayedShowRunsOnTimeWhileItsManagerLives)
{
    manager().showAfter(
        1500ms, [this] { manager().show(label(u"waiting for image"_s), tagged(u"w"_s)); });
    // One millisecond short of the delay nothing is shown; the next step completes exactly 1500
    // ms.
    clock().advance(1499ms);
    EXPECT_FALSE(manager().existing(u"w"_s));
    clock().advance(1ms);
    EXPECT_TRUE(manager().existing(u"w"_s));
}

TEST_F(DialogTest, ALoadingDialogsCancelDismissesEverythingThenRunsTheCallback)
{
    // Takes the number 0 and is open beside the loading dialog, to show that cancelling closes
    // more than the loading dialog itself.
    manager().show(label(u"other"_s));
    int cancelled = 0;
    const QString tag = manager().showLoading(u"Connecting..."_s, [&cancelled] { ++cancelled; });
    CustomAlertDialog *dialog = frame(tag);
    ASSERT_NE(dialog, nullptr);
    // The brackets are not in the text passed in; they are added on its way to the label, as they
    // are for the button below.
    EXPECT_EQ(dialog->findChild<QLabel *>(u"loadingText"_s)->text(), u"[Connecting...]"_s);
    EXPECT_EQ(dialog->findChild<QPushButton *>(u"loadingCancel"_s)->text(), u"[Cancel]"_s);

    // Escape does the same as the Cancel button: the callback runs once and no dialog stays
    // tracked.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(manager().tags().isEmpty());

    const QString waiting = manager().showLoading(u"Waiting"_s);
    // Numbers are not reused after everything was dismissed: the label took 0, the first loading
    // dialog 1, so this one is 2.
    EXPECT_EQ(waiting, u"2"_s);
    // No callback was given this time, and Cancel must still dismiss.
    press(frame(waiting), u"loadingCancel"_s);
    EXPECT_TRUE(manager().tags().isEmpty());
}

TEST_F(DialogTest, TheDialogIsCentredInsideTheVeilAndKeepsClearOfItsEdges)
{
    manager().show(label(u"small"_s), tagged(u"small"_s));
    QWidget *view = manager().dialog(u"small"_s);
    EXPECT_EQ(view->parentWidget()->geometry(), overlay()->rect());
    EXPECT_EQ(view->geometry().center(), overlay()->rect().center());

    // Makes room scarce: 60 lines of text need far more than 300 px of height, so the dialog has
    // to be cut down to fit.
    overlay()->resize(400, 300);
    QStringList lines;
    for (int line = 0; line < 60; ++line)
        lines.append(u"line %1"_s.arg(line));
    manager().show(
        [&lines](
            const DialogCloser &) { return new CustomAlertDialog(new QLabel(lines.join(u'\n'))); },
        tagged(u"long"_s));
    QWidget *tall = manager().dialog(u"long"_s);
    // The inset is kept at the top and at the bottom, so it is taken off the 300 px twice.
    EXPECT_LE(tall->height(), 300 - 2 * DialogOverlayEntry::kInsetY) << "a long dialog scrolls";
    EXPECT_GE(tall->y(), DialogOverlayEntry::kInsetY);
}

namespace {

/// A dialog manager whose options are a real window's over the stand-in core.
class DialogOptionsTest : public WindowTest
{
protected:
    DialogServices optionServices(WindowContext &window)
    {
        DialogServices services;
        // Options are the one service these tests set, and they show no dialogs. The window must
        // outlive the manager, which is handed a bare pointer.
        services.options = &window.options();
        return services;
    }
};

} // namespace

TEST_F(DialogOptionsTest, TheMobileActionBarsVisibilityIsStoredWhenAsked)
{
    WindowContext &window = openedWindow();
    OverlayDialogManager dialogs(optionServices(window));
    QSignalSpy changes(&dialogs, &OverlayDialogManager::mobileActionsOverlayVisibleChanged);
    // Visible until a stored choice has been loaded or the value is set.
    EXPECT_TRUE(dialogs.mobileActionsOverlayVisible());

    dialogs.setMobileActionsOverlayVisible(false);
    // The store is written asynchronously, so the option is polled until it reads back.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.options().localUiOption(u"showMobileActions"_s) == "N"_L1; }));
    EXPECT_FALSE(dialogs.mobileActionsOverlayVisible());
    // With false as second argument the flag changes for now and the stored choice stays as it
    // was.
    dialogs.setMobileActionsOverlayVisible(true, false);
    EXPECT_TRUE(dialogs.mobileActionsOverlayVisible());
    EXPECT_EQ(window.options().localUiOption(u"showMobileActions"_s), u"N"_s) << "not stored";

    // A page that opens reads it back: only exactly "N" hides the bar.
    dialogs.loadMobileActionsOverlayVisible();
    EXPECT_FALSE(dialogs.mobileActionsOverlayVisible());
    // A lower-case n counts as any other value, so loading it makes the bar visible again.
    testcore::resultOf(window.options().setLocalUiOption(u"showMobileActions"_s, u"n"_s));
    dialogs.loadMobileActionsOverlayVisible();
    EXPECT_TRUE(dialogs.mobileActionsOverlayVisible());
    // One signal for each change so far: hidden, shown without storing, hidden by loading "N",
    // shown by loading "n".
    EXPECT_EQ(changes.count(), 4);

    // Hiding the bar's entry: nothing without one; with one it goes and the choice is stored.
    dialogs.hideMobileActionsOverlay();
    EXPECT_TRUE(dialogs.mobileActionsOverlayVisible());
    QPointer<QWidget> bar = new QWidget;
    dialogs.setMobileActionsOverlayEntry(bar);
    dialogs.hideMobileActionsOverlay();
    // The bar is deleted later rather than at once, so the pending deletion is delivered here
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(bar.isNull());
    EXPECT_FALSE(dialogs.mobileActionsOverlayVisible());
    // The option held "n" before, so reading "N" proves that hiding the bar wrote it anew.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window.options().localUiOption(u"showMobileActions"_s) == "N"_L1; }));
}
