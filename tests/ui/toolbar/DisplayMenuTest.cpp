// The display menu over a session with the demo peer: which sections each view style and
// session kind shows, the scroll-style section (disabled while the picture fits, the band
// slider, which choices keep the menu open), the custom scale row, the custom resolution row
// (a size below 200 is refused and nothing is sent), "Fit local" on the first opening, the
// privacy-mode placement, and a resolution change that reaches the frames.
// With VELTHAR_SCREENSHOT_DIR set, the open menus are saved there.

#include "ui/toolbar/display/DisplayMenu.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWidgetAction>

#include "QuorvaneSessionOps.h"
#include "WindowTest.h"
#include "binding/PlatformFFI.h"
#include "models/canvas/CanvasModel.h"
#include "models/frames/ImageModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SessionController.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/display/DisplayMenuReads.h"
#include "models/toolbar/display/ResolutionsMenu.h"
#include "ui/toolbar/display/CustomResolutionRow.h"
#include "ui/toolbar/display/CustomScaleRow.h"
#include "ui/toolbar/display/EdgeThicknessControl.h"
#include "ui/toolbar/display/ValueThumbSlider.h"
#include "ui/widgets/FadeIn.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Opens the display menu of a live session with the demo peer and checks it from outside, through
// the texts and widget classes of its entries. openSession() starts the session, stores the view
// and scroll styles and builds the menu button; open() clicks it and waits for the menu's
// asynchronous reads. Choices are made with real mouse events, and their effect is read from the
// calls the core recorded and from the canvas model. A menu that stays open is refilled in place,
// so entries and row widgets are looked up again after a change.
const QString kDivider = u"—"_s;

/// An entry as the tests name it: its text, "—" for a divider, the class of a widget row.
QString nameOf(QAction *action)
{
    // Separators are tested first, as they are actions too and would otherwise be named by their
    // text. A widget action without a default widget falls through to its text.
    if (action->isSeparator())
        return kDivider;
    if (auto *row = qobject_cast<QWidgetAction *>(action); row && row->defaultWidget())
        return QString::fromLatin1(row->defaultWidget()->metaObject()->className());
    return action->text();
}

QStringList namesOf(const QMenu &menu)
{
    QStringList names;
    for (QAction *action : menu.actions())
        names.append(nameOf(action));
    return names;
}

// The first entry with that name, or null. For kDivider this would be the first of possibly
// several dividers.
QAction *displayEntry(const QMenu &menu, const QString &name)
{
    for (QAction *action : menu.actions()) {
        if (nameOf(action) == name)
            return action;
    }
    return nullptr;
}

// The first row whose widget is a W or derives from it, or null. The tests use null to tell that a
// row is not shown.
template <class W> W *rowOf(const QMenu &menu)
{
    for (QAction *action : menu.actions()) {
        if (auto *row = qobject_cast<QWidgetAction *>(action)) {
            if (auto *widget = qobject_cast<W *>(row->defaultWidget()))
                return widget;
        }
    }
    return nullptr;
}

// Clicks at the entry's place, so the menu handles it as it would a user's choice, including
// whether it closes. The move comes first to make the entry the current one. A missing entry ends
// just this helper, not the calling test.
void clickDisplayEntry(QMenu &menu, const QString &name)
{
    QAction *action = displayEntry(menu, name);
    ASSERT_NE(action, nullptr) << "no entry " << name.toStdString();
    const QPoint at = menu.actionGeometry(action).center();
    QTest::mouseMove(&menu, at);
    QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
}

} // namespace

class DisplayMenuTest : public WindowTest
{
protected:
    // Recorded calls, scripts and sessions left by an earlier test are dropped, because the tests
    // count calls and expect a fresh connection.
    void SetUp() override
    {
        WindowTest::SetUp();
        control().reset();
        control().request({{"cmd", "endSessions"}});
    }
    // The menu button belongs to the window and goes with it. Objects waiting for deleteLater()
    // are destroyed now, while the context they may refer to still exists.
    void TearDown() override
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowTest::TearDown();
    }

    /// A connected session of `kind` to the demo peer, its view style `viewStyle` and scroll
    /// style `scrollStyle`, and the display menu in a shown window.
    void openSession(WindowType kind, const QString &viewStyle, const QString &scrollStyle,
        DisplayMenuBuilders builders = DisplayMenuBuilders::standard())
    {
        WindowContext &context = openedWindow(u"remote"_s);
        // The shared states for the peer and the count of open remotes are put in place before the
        // session starts, so its models find them.
        initSharedStates(context.registry(), kDemoPeer);
        RemoteCountState::init(context.registry());
        RemoteCountState::find(context.registry())->setValue(1);
        SessionStart start;
        start.kind = kind;
        start.peerId = kDemoPeer;
        m_session = new SessionController(context, start, &context);
        m_session->start();
        // The menu's sections depend on the peer's details and displays, which arrive some time
        // after start().
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return model().peerInfo().isSet && model().rect(); }, 10000))
            << "the demo peer reports its displays";
        QuorvaneSessionOps &core = context.platformFFI().sessionOps();
        // Both styles are stored, and the calls awaited, before the menu exists, so its first
        // reads return them.
        testcore::resultOf(core.sessionSetViewStyle(ffi().sessionId(), viewStyle));
        testcore::resultOf(core.sessionSetScrollStyle(ffi().sessionId(), scrollStyle));
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 700);
        // The window owns the button, so m_menu stays valid just as long as m_window. Opening
        // another session replaces both.
        m_menu = new DisplayMenu(
            kDemoPeer, ffi(), [this](bool on) { m_fullscreenCalls.append(on); }, m_window.get(),
            std::move(builders));
        m_menu->move(40, 10);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    FFI &ffi() { return m_session->ffi(); }
    FfiModel &model() { return ffi().ffiModel(); }
    CanvasModel &canvas() { return ffi().canvasModel(); }
    DisplayMenu &menuButton() { return *m_menu; }

    /// Waits until every read of the menu answered and the menu shows them.
    void settle()
    {
        // Each value is empty until its read has answered. Checking entries earlier would see a
        // menu with sections still to come.
        const auto arrived = [this] {
            const DisplayMenuReads::Values &v = m_menu->reads().values();
            return v.viewStyle && v.scrollStyle && v.canAdjustWindow && v.viewStyleRadios
                && v.imageQuality && v.codec && v.displayToggles;
        };
        ASSERT_TRUE(QTest::qWaitFor(arrived, 5000));
        QCoreApplication::processEvents(); // the refill runs on the next turn
        QCoreApplication::processEvents();
    }

    /// Opens the display menu and waits for its sections.
    QMenu &open()
    {
        // These checks do not stop the test, since a function that returns a reference cannot use
        // the ASSERT forms.
        m_menu->click();
        EXPECT_NE(m_menu->menu(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_menu->menu()));
        settle();
        return *m_menu->menu();
    }
    // Null once the menu has closed, which is how the tests wait for a choice to close it.
    QMenu *openMenu() { return m_menu->menu(); }

    /// Makes the picture larger than its view (or not) for the view style "original".
    void setOverflow(bool overflow)
    {
        // At its original size the demo picture, 1920x1080 unless configured otherwise, is larger
        // than 400x300 and fits into 4000x3000. A view style that scales the picture would not
        // give these results, hence the check at the end.
        canvas().setWindowMetrics(overflow ? QSizeF(400, 300) : QSizeF(4000, 3000), 1);
        testcore::resultOf(canvas().updateViewStyle());
        ASSERT_EQ(canvas().imageOverflow(), overflow);
    }

    void saveShot(QWidget &widget, const QString &name)
    {
        if (!qEnvironmentVariableIsSet("VELTHAR_SCREENSHOT_DIR"))
            return;
        const QDir dir(qEnvironmentVariable("VELTHAR_SCREENSHOT_DIR"));
        EXPECT_TRUE(widget.grab().save(dir.filePath(name)));
    }

    QList<bool> m_fullscreenCalls;

private:
    SessionController *m_session = nullptr;
    std::unique_ptr<QWidget> m_window;
    DisplayMenu *m_menu = nullptr;
};

TEST_F(DisplayMenuTest, SectionsFollowTheViewStyleAndTheSessionKind)
{
    // Each row states which sections must be present. The scale row belongs to "custom" alone, the
    // scroll section to the styles that can overflow, and a camera session lacks the remote-only
    // options even with the same style as a desktop one.
    const struct {
        const char *what;
        WindowType kind;
        QString viewStyle;
        bool scaleRow;
        bool scrollSection;
        bool remoteOnly; ///< resolution and cursor options
    } cases[] = {
        {"adaptive", WindowType::RemoteDesktop, u"adaptive"_s, false, false, true},
        {"original", WindowType::RemoteDesktop, u"original"_s, false, true, true},
        {"custom", WindowType::RemoteDesktop, u"custom"_s, true, true, true},
        {"camera", WindowType::ViewCamera, u"original"_s, false, true, false},
    };
    // A display the offscreen screen can hold, so the window fit has something to offer.
    control().config({{"demo-displays", "640x400"}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openSession(c.kind, c.viewStyle, u"scrollbar"_s);
        const QStringList names = namesOf(open());
        // A missing entry gives -1. The order checks still catch it: "Scale custom" must be at 0
        // or later, and every following name must come after the one before it, which -1 cannot.
        const auto at = [&](const QString &name) { return names.indexOf(name); };

        EXPECT_EQ(names.contains(u"CustomScaleRow"_s), c.scaleRow)
            << names.join(u", "_s).toStdString();
        EXPECT_EQ(names.contains(u"ScrollEdge"_s), c.scrollSection);
        EXPECT_FALSE(names.contains(u"EdgeThicknessControl"_s)) << "only for \"scrolledge\"";
        // The scale row follows the radios directly; otherwise a divider does.
        const int custom = at(u"Scale custom"_s);
        ASSERT_GE(custom, 0);
        // value() gives an empty string past the end of the list, so a menu that stops after the
        // radios fails the comparison instead of crashing.
        EXPECT_EQ(names.value(custom + 1), c.scaleRow ? u"CustomScaleRow"_s : kDivider);
        EXPECT_LT(at(u"Scale custom"_s), at(u"Image Quality"_s));
        EXPECT_LT(at(u"Image Quality"_s), at(u"Codec"_s)) << "the demo peer offers codecs";
        EXPECT_EQ(names.contains(u"Resolution"_s), c.remoteOnly);
        EXPECT_EQ(names.contains(u"Show remote cursor"_s), c.remoteOnly);
        if (c.remoteOnly) {
            EXPECT_LT(at(u"Codec"_s), at(u"Resolution"_s));
            // (The camera's picture does not fit the offscreen screen, so it offers no fit.)
            EXPECT_EQ(names.contains(u"Adjust Window"_s), c.viewStyle == u"original"_s)
                << "the fit is offered for the original size only";
        }
        EXPECT_FALSE(names.contains(u"Privacy mode"_s)) << "the demo peer has no privacy mode";
        if (c.scaleRow)
            saveShot(*openMenu(), u"display-menu-custom.png"_s);
        // The closed menu is destroyed before the next case opens a new session and replaces the
        // window.
        openMenu()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DisplayMenuTest, ScrollRadiosAreDisabledWhileThePictureFits)
{
    openSession(WindowType::RemoteDesktop, u"original"_s, u"scrolledge"_s);
    // Set before the menu opens, so the radios are built in their disabled state.
    setOverflow(false);
    QMenu &menu = open();
    for (const QString &name : {u"ScrollAuto"_s, u"Scrollbar"_s, u"ScrollEdge"_s}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_NE(displayEntry(menu, name), nullptr);
        EXPECT_FALSE(displayEntry(menu, name)->isEnabled());
    }
    EXPECT_NE(rowOf<EdgeThicknessControl>(menu), nullptr) << "the stored style still shows it";
    saveShot(menu, u"display-menu-scrolledge.png"_s);

    // The section follows the picture while the menu is open.
    setOverflow(true);
    // No wait comes before this check: the section has to react to the canvas change at once. The
    // entry is looked up anew because a refill may have replaced it.
    EXPECT_TRUE(displayEntry(menu, u"Scrollbar"_s)->isEnabled());
}

TEST_F(DisplayMenuTest, ScrollEdgeKeepsTheMenuOpenAndLeavingItToo)
{
    openSession(WindowType::RemoteDesktop, u"original"_s, u"scrollbar"_s);
    setOverflow(true);
    // Kept as a pointer so that it can be compared with the open menu later. Equality shows that
    // the menu stayed, rather than closing and opening again.
    QMenu *menu = &open();
    EXPECT_EQ(rowOf<EdgeThicknessControl>(*menu), nullptr);

    clickDisplayEntry(*menu, u"ScrollEdge"_s);
    // The slider appears after the style was stored and the menu refilled, so it takes a few turns
    // of the event loop.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rowOf<EdgeThicknessControl>(*menu) != nullptr; }, 5000))
        << "the band slider appears in the open menu";
    EXPECT_EQ(openMenu(), menu);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(control().lastArgs("session_set_scroll_style")["value"], "scrolledge");
    EXPECT_EQ(canvas().scrollStyle(), ScrollStyle::scrolledge);

    // Leaving the edge style keeps the menu open as well, because the slider has to disappear from
    // it.
    clickDisplayEntry(*menu, u"Scrollbar"_s);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rowOf<EdgeThicknessControl>(*menu) == nullptr; }, 5000))
        << "leaving the edge style hides the slider in place";
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(canvas().scrollStyle(), ScrollStyle::scrollbar);

    // The refill must be finished before the next click: it can move or replace entries, and the
    // click goes to a position taken from the current ones.
    settle();
    clickDisplayEntry(*menu, u"ScrollAuto"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == nullptr; }, 5000))
        << "between the other two styles the menu closes";
}

TEST_F(DisplayMenuTest, EveryBandSliderStepIsStoredAndTheMenuRebuildsAfterTheDrag)
{
    openSession(WindowType::RemoteDesktop, u"original"_s, u"scrolledge"_s);
    QMenu &menu = open();
    // This local hides the fixture's control(), which is why the recorded calls are read through
    // this->control() below.
    EdgeThicknessControl *control = rowOf<EdgeThicknessControl>(menu);
    ASSERT_NE(control, nullptr);
    ValueThumbSlider &slider = control->slider();
    const double inset = ValueThumbSlider::kThumbWidth / 2.0;
    // Maps a thickness from 20 to 150 px onto the track, half a thumb width in from both ends. 60
    // px lies at 40/130, about 0.31 of the way, and 90 px at 70/130, about 0.54. Rounding to the
    // nearest pixel keeps the error smaller than truncation would.
    const auto xFor = [&](int px) {
        return int(std::lround(inset + (px - 20) / 130.0 * (slider.width() - 2 * inset)));
    };
    const int y = slider.height() / 2;
    // The press alone already sets 60 and the move sets 90, so two stores are expected before the
    // button is released.
    QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(xFor(60), y));
    QTest::mouseMove(&slider, QPoint(xFor(90), y));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return this->control().calls("session_set_edge_scroll_edge_thickness").size() >= 2; },
        5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvas().edgeScrollEdgeThickness() == 90; }, 5000));
    QCoreApplication::processEvents();
    // A refill during the drag would destroy the widget that holds the mouse, so the same row has
    // to be there still.
    EXPECT_EQ(rowOf<EdgeThicknessControl>(menu), control) << "the slider stays under the pointer";
    EXPECT_EQ(slider.thumbText(), u"90px"_s);

    QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(xFor(90), y));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A different pointer proves that the menu was refilled after the release. The old one
            // is compared but not used, as its widget may be gone.
            EdgeThicknessControl *now = rowOf<EdgeThicknessControl>(menu);
            return now && now != control && now->slider().thumbText() == u"90px"_s;
        },
        5000))
        << "the menu is read again once the drag ends, and keeps the stored thickness";
    const auto stored = this->control().calls("session_set_edge_scroll_edge_thickness");
    // The first and the last store are checked instead of an exact count.
    EXPECT_EQ(stored.front()["args"]["value"], 60);
    EXPECT_EQ(stored.back()["args"]["value"], 90);
}

TEST_F(DisplayMenuTest, CustomViewStyleKeepsTheMenuOpenAndShowsTheScaleRow)
{
    openSession(WindowType::RemoteDesktop, u"original"_s, u"scrollbar"_s);
    QMenu &menu = open();
    clickDisplayEntry(menu, u"Scale custom"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowOf<CustomScaleRow>(menu) != nullptr; }, 5000));
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(control().lastArgs("session_set_view_style")["value"], "custom");
    // Lets the refills caused by the choice finish first, so the fade is measured on the row that
    // stays.
    settle();
    // It fades in over 220 ms, across the menu's refills meanwhile.
    EXPECT_LT(fadeInOpacity(*rowOf<CustomScaleRow>(menu)), 0.2);
    // Halfway through the 220 ms a linear fade would stand at exactly 0.5; the value must be above
    // that and still below 1, so the fade runs faster at its start. The row is looked up for each
    // reading because a refill may replace it.
    clock().advance(110ms);
    const double halfway = fadeInOpacity(*rowOf<CustomScaleRow>(menu));
    EXPECT_GT(halfway, 0.5);
    EXPECT_LT(halfway, 1.0);
    // 110 + 120 = 230 ms, past the end of the fade, where the opacity must be exactly 1.
    clock().advance(120ms);
    EXPECT_EQ(fadeInOpacity(*rowOf<CustomScaleRow>(menu)), 1.0);
    // Once it is current, choosing it again closes the menu like every other radio.
    clickDisplayEntry(menu, u"Scale custom"_s);
    EXPECT_TRUE(QTest::qWaitFor([&] { return openMenu() == nullptr; }, 5000));
}

class DisplayMenuResolutionTest : public DisplayMenuTest
{
protected:
    /// The shown display becomes a virtual one (original size 0 × 0): the custom row shows.
    QMenu &openResolutions(bool virtualDisplay)
    {
        // The sizes are changed in the session's own peer details, and before open(), because the
        // submenu is built from them.
        if (virtualDisplay) {
            PeerInfo &peer = model().peerInfo();
            peer.displays[peer.currentDisplay].originalWidth = 0;
            peer.displays[peer.currentDisplay].originalHeight = 0;
        }
        QMenu &menu = open();
        QAction *entry = displayEntry(menu, u"Resolution"_s);
        EXPECT_NE(entry, nullptr);
        menu.setActiveAction(entry);
        // The submenu is popped up directly beside its entry, so the test does not depend on the
        // menu's hover delay.
        entry->menu()->popup(menu.mapToGlobal(menu.actionGeometry(entry).topRight()));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(entry->menu()));
        return *entry->menu();
    }
};

TEST_F(DisplayMenuResolutionTest, ACustomSizeBelow200IsRefusedAndNothingIsSent)
{
    openSession(WindowType::RemoteDesktop, u"original"_s, u"scrollbar"_s);
    QMenu &submenu = openResolutions(true);
    CustomResolutionRow *row = rowOf<CustomResolutionRow>(submenu);
    ASSERT_NE(row, nullptr);
    // 199 is the largest refused value. The other side is valid in both cases, so width and height
    // are shown to be checked separately.
    const struct {
        const char *what;
        QString width;
        QString height;
    } refused[] = {{"narrow", u"199"_s, u"1080"_s}, {"low", u"1920"_s, u"199"_s}};
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        row->widthField().setText(c.width);
        row->heightField().setText(c.height);
        QTest::mouseClick(&row->okButton(), Qt::LeftButton);
        EXPECT_FALSE(row->message().isEmpty()) << "the user is told why";
        EXPECT_TRUE(submenu.isVisible());
    }
    // A wrongly sent request could still be on its way. The barrier waits for the session's
    // earlier calls to be handled, so an empty list really means that nothing was sent.
    control().barrier(ffi().sessionIdText().toStdString());
    EXPECT_TRUE(control().calls("session_change_resolution").empty());

    // Five typed digits keep four.
    row->widthField().clear();
    // Typed key by key, as the limit on digits concerns input: the fifth digit of 12800 is dropped
    // and 1280 remains, which is also a valid width.
    QTest::keyClicks(&row->widthField(), u"12800"_s);
    EXPECT_EQ(row->widthField().text(), u"1280"_s);
    row->heightField().setText(u"720"_s);
    QTest::mouseClick(&row->okButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !control().calls("session_change_resolution").empty(); }, 5000));
    const auto args = control().lastArgs("session_change_resolution");
    EXPECT_EQ(args["width"], 1280);
    EXPECT_EQ(args["height"], 720);
    EXPECT_TRUE(QTest::qWaitFor([this] { return openMenu() == nullptr; }, 5000))
        << "a size that was sent closes the menu";
}

TEST_F(DisplayMenuResolutionTest, FitLocalIsOfferedOnTheFirstOpening)
{
    // This machine's main display differs from the peer's, which runs a virtual display.
    control().config({{"displays", R"([{"x":0,"y":0,"w":2560,"h":1440}])"}});
    openSession(WindowType::RemoteDesktop, u"original"_s, u"scrollbar"_s);
    QMenu &submenu = openResolutions(true);
    saveShot(submenu, u"display-menu-resolution.png"_s);
    const QStringList names = namesOf(submenu);
    // The leading space requires some label before the size, so a plain "2560x1440" from the
    // peer's own list would not match.
    EXPECT_TRUE(std::any_of(names.begin(), names.end(),
        [](const QString &name) { return name.endsWith(u" 2560x1440"_s); }))
        << "the local size is read as the menu is built: " << names.join(u", "_s).toStdString();
}

TEST_F(DisplayMenuResolutionTest, AChosenSizeIsRequestedAndTheNextFramesHaveIt)
{
    openSession(WindowType::RemoteDesktop, u"original"_s, u"scrollbar"_s);
    QMenu &submenu = openResolutions(false);
    // The display keeps its real original size here, so the list offers the peer's resolutions
    // with the current one checked.
    EXPECT_EQ(displayEntry(submenu, u"1920x1080"_s)->isChecked(), true) << "the current size";
    clickDisplayEntry(submenu, u"1280x720"_s);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return !control().calls("session_change_resolution").empty(); }, 5000));
    EXPECT_EQ(control().lastArgs("session_change_resolution")["width"], 1280);
    // The recorded call shows just that the request was sent. Waiting for a frame of 1280x720
    // shows that the peer acted on it and that the new size reached the image model.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const QImage *image = ffi().imageModel().image();
            return image && image->size() == QSize(1280, 720);
        },
        10000))
        << "the next frames have the new size";
}

TEST_F(DisplayMenuTest, PrivacyModeIsOneCheckboxForOneImplementationAndASubmenuForSeveral)
{
    const struct {
        const char *what;
        int implementations;
    } cases[] = {{"one", 1}, {"several", 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DisplayMenuBuilders builders = DisplayMenuBuilders::standard();
        // Replaces the builder for the privacy entries so that their number can be chosen. The
        // count is captured by value, because the builder runs later, when the menu is filled.
        builders.privacyMode = [n = c.implementations](FFI &, const QString &) {
            QList<TToggleMenu> entries;
            for (int i = 0; i < n; ++i)
                entries.append({n == 1 ? u"Privacy mode"_s : u"Implementation %1"_s.arg(i), false,
                    [](bool) {}, {}});
            return entries;
        };
        openSession(WindowType::RemoteDesktop, u"adaptive"_s, u"scrollbar"_s, builders);
        // The demo peer does not announce this feature, and without it the section is left out
        // whatever the builder returns. It is set before open(), which builds the menu.
        model().peerInfo().features.privacyMode = true;
        QMenu &menu = open();
        const QStringList names = namesOf(menu);
        ASSERT_TRUE(names.contains(u"Privacy mode"_s)) << names.join(u", "_s).toStdString();
        EXPECT_EQ(names.last(), u"Privacy mode"_s) << "after the display toggles";
        QAction *entry = displayEntry(menu, u"Privacy mode"_s);
        if (c.implementations == 1) {
            EXPECT_EQ(entry->menu(), nullptr);
            EXPECT_TRUE(entry->isCheckable());
            // The entry next to last tells the two layouts apart: a single checkbox joins the
            // toggles without a divider, while a submenu is set off by one.
            EXPECT_NE(names.value(names.size() - 2), kDivider) << "right after the toggles";
        } else {
            ASSERT_NE(entry->menu(), nullptr);
            EXPECT_EQ(namesOf(*entry->menu()),
                (QStringList {u"Implementation 0"_s, u"Implementation 1"_s}));
            EXPECT_EQ(names.value(names.size() - 2), kDivider);
        }
        // Closing and destroying the menu here keeps the second case from meeting the first one's
        // menu when its session replaces the window.
        menu.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
