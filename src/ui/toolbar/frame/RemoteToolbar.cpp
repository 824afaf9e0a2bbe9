/*
 * Floats the session's bar and handle over a page and redraws them whenever the toolbar state, the
 * docking model or the window's fullscreen flag changes. Those changes arrive as signals at
 * build(), which either hides the widget or refreshes the items, the look, the layout and the
 * position, in that order. place() then sizes the frame and derives the drag preview and the mask
 * from it, so that the pointer reaches the page outside the frame. The grip's signals run a drag
 * through the docking model, whose own signals lead back to build() and placePreview(). Auto-hide
 * uses one timer, restarted by builds and by the pointer entering the image, and its timeout sets
 * the state's collapse flag.
 */
#include "RemoteToolbar.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QUuid>

#include "app/WindowContext.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "models/input/InputModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/session/SharedStates.h"
#include "models/toolbar/ToolbarDockingModel.h"
#include "models/toolbar/ToolbarState.h"
#include "models/window/StateGlobal.h"
#include "models/window/Translate.h"
#include "platform/WindowManager.h"
#include "ui/toolbar/frame/FrameTheme.h"
#include "ui/toolbar/frame/ToolbarBar.h"
#include "ui/toolbar/frame/ToolbarDragGrip.h"
#include "ui/toolbar/frame/ToolbarDragPreview.h"
#include "ui/toolbar/frame/ToolbarHandle.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace toolbardock;

namespace {

/// The soft shadow around the bar and the handle.
constexpr int kShadowSpread = 3;

} // namespace

// The frame is made before its layout and the bar, which take it as their parent, so the
// declaration order in the header matters. The preview is made before the frame and therefore lies
// below it. The handle is made in the body because it is handed the optional monitor switch.
RemoteToolbar::RemoteToolbar(WindowContext &context, const QString &peerId, FFI &ffi,
    ToolbarState &toolbarState, RegisterImageListener registerImageListener,
    RemoveImageListener removeImageListener, QWidget *page, BarItemFactories items)
    : QWidget(page)
    , m_context(context)
    , m_peerId(peerId)
    , m_ffi(&ffi)
    , m_state(&toolbarState)
    , m_removeImageListener(std::move(removeImageListener))
    , m_listenerKey(u"remote_toolbar_"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_items(std::move(items))
    , m_docking(new ToolbarDockingModel(context, ffi, this))
    , m_hideTimer(new Timer(context.clock(), this))
    , m_preview(new ToolbarDragPreview(this))
    , m_frame(new QWidget(this))
    , m_frameLayout(new QBoxLayout(QBoxLayout::TopToBottom, m_frame))
    , m_bar(new ToolbarBar(m_frame))
{
    setObjectName(u"remoteToolbar"_s);
    m_frame->setObjectName(u"remote_toolbar_root"_s);
    m_frameLayout->setContentsMargins(0, 0, 0, 0);
    m_frameLayout->setSpacing(0);
    // place() decides the frame's size and may make it smaller than the layout wants, so the
    // layout must not impose a size of its own.
    m_frameLayout->setSizeConstraint(QLayout::SetNoConstraint);
    QWidget *monitorSwitch = nullptr;
    // Without a factory the handle is given a null switch. The switch is made once here, while
    // syncItems() makes the bar's items again when their list or the edge changes.
    if (m_items.minimizedMonitorSwitch) {
        monitorSwitch = m_items.minimizedMonitorSwitch({context, m_peerId, ffi, toolbarState,
            m_docking->dockEdge(), [this](bool on) { setFullscreen(on); }, m_frame});
    }
    m_handle = new ToolbarHandle(
        this, monitorSwitch, [&context](const QString &key) { return translate(context, key); },
        m_frame);
    m_preview->hide();

    if (page) {
        setGeometry(page->rect());
        // The toolbar is no part of a layout on the page: the event filter is how it learns of
        // later page sizes.
        page->installEventFilter(this);
    }

    // Shown at once in its old place when this session had a toolbar in the window before.
    const bool force = m_docking->restoreFromCache();
    // The toolbar state is read only once the docking sync has finished, and also when that sync
    // failed: the error is reported and init() still runs. Both pointers are checked again because
    // the session's objects may be gone by then.
    afterFrame([this, force] {
        QFuture<void> sync = m_docking->syncDockingOptions(force);
        async::onFinished(sync, this, [this](const QFuture<void> &finished) {
            if (const std::exception_ptr error = async::errorOf(finished))
                async::tolerant(async::failed(error), this, "[Toolbar] docking sync failed:");
            if (m_state && m_ffi)
                async::tolerant(
                    m_state->init(*m_ffi), this, "[Toolbar] reading the toolbar state failed:");
        });
    });

    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kAutoHideDelay);
    connect(m_hideTimer, &Timer::timeout, this, &RemoteToolbar::onAutoHide);
    if (registerImageListener) {
        // The page holds this callback, so it keeps a guarded pointer and does nothing once the
        // toolbar is deleted.
        registerImageListener(m_listenerKey, [self = QPointer(this)](bool entered) {
            if (self)
                self->onImageHover(entered);
        });
    }

    connect(&toolbarState, &ToolbarState::initializedChanged, this, &RemoteToolbar::build);
    connect(&toolbarState, &ToolbarState::hideChanged, this, &RemoteToolbar::build);
    connect(&toolbarState, &ToolbarState::collapseChanged, this, &RemoteToolbar::build);
    connect(m_docking, &ToolbarDockingModel::dockingChanged, this, &RemoteToolbar::build);
    connect(m_docking, &ToolbarDockingModel::draggingChanged, this, &RemoteToolbar::build);
    connect(m_docking, &ToolbarDockingModel::previewChanged, this, &RemoteToolbar::placePreview);
    connect(&context.stateGlobal(), &StateGlobal::fullscreenChanged, this, &RemoteToolbar::build);
    // New peer facts may change the docking options as well as the items, so this goes to
    // pageRebuilt() and not straight to build().
    connect(&ffi.ffiModel(), &FfiModel::peerInfoChanged, this, &RemoteToolbar::pageRebuilt);
    connect(&ffi.inputModel(), &InputModel::relativeMouseModeChanged, this, &RemoteToolbar::build);
    // With no privacy entry for this peer in the registry there is nothing to follow, and the
    // connection is left out.
    if (ObservableText *privacy = PrivacyModeState::find(context.registry(), peerId))
        connect(privacy, &ObservableText::valueChanged, this, &RemoteToolbar::build);

    connect(m_handle, &ToolbarHandle::fullscreenRequested, this, &RemoteToolbar::setFullscreen);
    connect(m_handle, &ToolbarHandle::minimizeRequested, this, &RemoteToolbar::minimize);
    // Nothing is redrawn here: a change of the state's collapse flag comes back through
    // collapseChanged and build().
    connect(m_handle, &ToolbarHandle::collapseRequested, this, [this] {
        if (m_state && m_ffi)
            async::tolerant(
                m_state->switchCollapse(*m_ffi), this, "[Toolbar] storing the collapse failed:");
    });
    // An item that shows or hides itself needs only a new placement. Calling build() here would
    // also start the auto-hide delay over.
    connect(m_bar, &ToolbarBar::contentResized, this, [this] {
        if (!isDrawn())
            return;
        place();
        if (!m_docking->isDragging())
            m_docking->setToolbarSize(m_frame->size());
    });
    ToolbarDragGrip *grip = m_handle->grip();
    connect(grip, &ToolbarDragGrip::dragStarted, this, &RemoteToolbar::onDragStarted);
    connect(grip, &ToolbarDragGrip::dragMoved, this, &RemoteToolbar::onDragMoved);
    connect(grip, &ToolbarDragGrip::dragEnded, this, &RemoteToolbar::onDragEnded);
    // The first build hides the widget unless state and docking are both ready already; otherwise
    // a later signal brings it up.
    build();
}

// The docking model is a child and is deleted only after this body, so dispose() still finds it
// alive. The listener is removed under this toolbar's own key, which leaves one registered by
// another toolbar in place.
RemoteToolbar::~RemoteToolbar()
{
    m_docking->dispose();
    if (m_removeImageListener)
        m_removeImageListener(m_listenerKey);
}

// A zero delay on the window's clock lets the current call return before the action runs.
void RemoteToolbar::afterFrame(std::function<void()> action)
{
    m_context.clock().singleShot(0ms, this, std::move(action));
}

bool RemoteToolbar::isDrawn() const
{
    // Relative mouse mode owns the pointer: the toolbar stands aside (kept, not rebuilt) until
    // it ends.
    if (m_ffi && m_ffi->inputModel().relativeMouseMode())
        return false;
    // A toolbar state that is gone counts as not drawn. build() relies on this: it uses m_state
    // without another check once isDrawn() has returned true.
    return m_state && m_state->initialized() && m_docking->dockingReady() && !m_state->hide();
}

// The build at the end uses the docking as it stands now; if the later sync changes it,
// dockingChanged builds again.
void RemoteToolbar::pageRebuilt()
{
    afterFrame([this] {
        async::tolerant(
            m_docking->syncDockingOptions(false), this, "[Toolbar] docking sync failed:");
    });
    build();
}

// --- Drawing ---

void RemoteToolbar::build()
{
    // Only the visibility changes here. The items stay in the bar, so showing the toolbar again
    // with the same items and edge makes no new widgets.
    if (!isDrawn()) {
        hide();
        return;
    }
    const ToolbarEdge edge = m_docking->dockEdge();
    const bool collapse = m_state->collapse();
    const bool dragging = m_docking->isDragging();
    // The items and the direction have to be settled before arrangeFrame() and place(), which
    // measure the bar.
    syncItems();
    m_bar->setHorizontal(isHorizontal(edge));
    m_bar->setVisible(!collapse);
    m_handle->setLook({edge, collapse, m_context.stateGlobal().fullscreen(),
        m_docking->multiEdgeEnabled(), dragging});
    arrangeFrame(edge);
    show();
    place();
    // Reported after place(), which gives the frame its final size. During a drag the model keeps
    // the size from before it, and placePreview() works from that size.
    if (!dragging)
        m_docking->setToolbarSize(m_frame->size());
    // Every build of an expanded handle restarts the delay: expanding, a drag's end, a new
    // docking, showing the toolbar again.
    if (!collapse && !dragging)
        triggerAutoHide();
}

// Keeps the bar on the page's edge and the handle on the inner side. Docked on the right, for
// example, the direction is left to right and the handle is added first, so the bar ends up
// outermost.
void RemoteToolbar::arrangeFrame(ToolbarEdge edge)
{
    const bool horizontal = isHorizontal(edge);
    // On the top and left edges the bar comes first, on the right and bottom the handle.
    const bool barFirst = edge == ToolbarEdge::top || edge == ToolbarEdge::left;
    m_frameLayout->setDirection(horizontal ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Taking a widget out of a layout neither deletes nor hides it; both are taken out only so
    // that they can be added in the new order.
    m_frameLayout->removeWidget(m_bar);
    m_frameLayout->removeWidget(m_handle);
    const Qt::Alignment across = horizontal ? Qt::AlignHCenter : Qt::AlignVCenter;
    for (QWidget *part :
        barFirst ? QList<QWidget *> {m_bar, m_handle} : QList<QWidget *> {m_handle, m_bar})
        m_frameLayout->addWidget(part, 0, across);
    // Recomputes the layout now, since place() reads the frame's size hint right after this.
    m_frameLayout->activate();
}

void RemoteToolbar::place()
{
    // This has to come first: the limits and offsets below are measured against the toolbar's own
    // size, which must equal the page's.
    if (QWidget *page = parentWidget(); page && geometry() != page->rect())
        setGeometry(page->rect());
    // The bar scrolls when the page is too short for it.
    const QSize wanted = m_frame->sizeHint();
    // A row that wants 1000 px on a page 800 px wide gets a frame of 800 px. The bar can give way
    // because its minimum along its direction is 0.
    const QSize frameSize(std::min(wanted.width(), width()), std::min(wanted.height(), height()));
    m_frame->resize(frameSize);
    const QPointF offset = toolbarOffsetForEdge(
        m_docking->dockEdge(), QSizeF(size()), QSizeF(frameSize), m_docking->dockFraction());
    // A negative offset becomes 0, so the frame never starts outside the page's top or left edge.
    m_frame->move(std::max(0, qRound(offset.x())), std::max(0, qRound(offset.y())));
    // The preview and the mask follow the move because updateMask() reads the frame's new
    // geometry.
    placePreview();
    updateMask();
    update();
}

// Shows where the toolbar would dock if the drag ended now. Without a drag, or while the model has
// no edge or no fraction to offer, the preview is hidden.
void RemoteToolbar::placePreview()
{
    const std::optional<ToolbarEdge> edge = m_docking->previewEdge();
    const std::optional<double> fraction = m_docking->previewFraction();
    if (!m_docking->isDragging() || !edge || !fraction) {
        m_preview->hide();
        return;
    }
    // The box is computed for the edge under consideration, not the current one, because a row on
    // the top edge becomes a column at the side.
    const QSizeF box = toolbarSizeForEdge(*edge, m_docking->toolbarSize());
    const QPointF at = toolbarOffsetForEdge(*edge, QSizeF(size()), box, *fraction);
    m_preview->setGeometry(QRectF(at, box).toRect());
    // Kept at the bottom so that it covers neither the frame nor the dragged picture.
    m_preview->lower();
    m_preview->show();
}

void RemoteToolbar::updateMask()
{
    // While a drag runs the preview and the feedback may be anywhere on the page.
    const int m = kShadowSpread;
    // The mask limits both painting and pointer input. A frame of 300 by 40 at (100, 0) gives a
    // region of 306 by 46 at (97, -3), which leaves room for the shadow.
    const QRegion shown = m_docking->isDragging()
        ? QRegion(rect())
        : QRegion(m_frame->geometry().adjusted(-m, -m, m, m));
    // An empty mask means that none is set, so the whole widget was showing before.
    const QRegion before = mask().isEmpty() ? QRegion(rect()) : mask();
    if (shown == before)
        return;
    if (shown == QRegion(rect()))
        clearMask();
    else
        setMask(shown);
    // The page paints itself again, the picture under the old place and its shadow's faint rim
    // included; the mask changes only when the toolbar moves, collapses or a drag starts or ends.
    repaintPageUnder(parentWidget(), (before - shown).translated(pos()));
}

void RemoteToolbar::repaintPageUnder(QWidget *page, const QRegion &region)
{
    if (!page || region.isEmpty())
        return;
    page->update(region);
    // NB: the page's update alone leaves the opaque picture view over it as it was: each view
    // under the toolbar draws that part again itself.
    for (QWidget *view : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The region is in page coordinates and each view wants its own: for a view at (0, 30), a
        // strip at y 40 becomes y 10.
        if (view->isVisible())
            view->update(region.translated(-view->pos()));
    }
}

void RemoteToolbar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor shadow = frametheme::shadow(this);
    const double alpha = shadow.alphaF();
    QRegion drawn;
    for (QWidget *part : {static_cast<QWidget *>(m_bar), static_cast<QWidget *>(m_handle)}) {
        // A collapsed bar is hidden and casts no shadow, and neither does the handle while its
        // picture follows the pointer.
        if (!part->isVisible() || (part == m_handle && m_docking->isDragging()))
            continue;
        const QRectF box(part->mapTo(this, QPoint(0, 0)), QSizeF(part->size()));
        // The extra pixel at the bottom matches the shapes below, which are shifted down by one. A
        // smaller region would miss part of the old shadow when it has to be cleared.
        drawn += box.toAlignedRect().adjusted(
            -kShadowSpread, -kShadowSpread, kShadowSpread, kShadowSpread + 1);
        // Three shapes are laid over each other from the outside in, with 0.04, 0.08 and 0.12 of
        // the theme's alpha, so the shadow grows denser towards the widget.
        for (int spread = kShadowSpread; spread > 0; --spread) {
            shadow.setAlphaF(alpha * 0.12 * (kShadowSpread - spread + 1) / kShadowSpread);
            QPainterPath path;
            path.addRoundedRect(box.adjusted(-spread, -spread + 1, spread, spread + 1),
                frametheme::kBarRadius + spread, frametheme::kBarRadius + spread);
            painter.fillPath(path, shadow);
        }
    }
    // Where a shadow was drawn before and is no more (the bar collapsed, moved or shrank), the
    // page under it paints itself again: no rim of the old shadow stays on the picture.
    if (const QRegion left = m_shadowRegion - drawn; !left.isEmpty()) {
        // On the next turn: an update asked for while this paints may be merged into it.
        QPointer<QWidget> page = parentWidget();
        // Moved into page coordinates now, because the toolbar may have moved by the time the call
        // runs.
        const QRegion stale = left.translated(pos());
        m_context.clock().singleShot(0ms, this, [page, stale] { repaintPageUnder(page, stale); });
    }
    m_shadowRegion = drawn;
}

bool RemoteToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // While the toolbar is not drawn a resize is skipped; the next build that draws it calls
    // place() and catches up. The event is passed on, so the page still handles it.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isDrawn())
        place();
    return QWidget::eventFilter(watched, event);
}

void RemoteToolbar::syncItems()
{
    if (!m_ffi || !m_state)
        return;
    const toolbarplacement::PlacementFacts facts
        = toolbarplacement::placementFacts(m_context, *m_ffi, m_peerId);
    // Follows the fixed item order, not the order of the factory map.
    QList<ToolbarItem> wanted;
    for (const ToolbarItem item : toolbarplacement::kToolbarItemOrder) {
        const auto factory = m_items.bar.find(item);
        if (toolbarplacement::isPlaced(item, facts) && factory != m_items.bar.end()
            && factory->second)
            wanted.append(item);
    }
    const ToolbarEdge edge = m_docking->dockEdge();
    // Keeps the existing widgets when nothing they depend on has changed. The edge counts too,
    // since the items are made for it. Before the first run m_placedItems holds no value, so even
    // an empty list gets through once.
    if (m_placedItems == wanted && m_itemsEdge == edge)
        return;
    m_placedItems = wanted;
    m_itemsEdge = edge;
    QList<QWidget *> widgets;
    // The arguments refer to members and live only for this call, whereas the callback may be kept
    // by an item and therefore guards its pointer.
    const BarItemArgs args {m_context, m_peerId, *m_ffi, *m_state, edge,
        [self = QPointer(this)](bool on) {
            if (self)
                self->setFullscreen(on);
        },
        m_bar};
    // A factory that returns null leaves its item out of the bar, but m_placedItems still lists
    // it, so it is asked again only when the list or the edge changes.
    for (const ToolbarItem item : std::as_const(wanted)) {
        if (QWidget *widget = m_items.bar.at(item)(args))
            widgets.append(widget);
    }
    m_bar->setItems(widgets);
}

// --- Auto-hide ---

void RemoteToolbar::triggerAutoHide()
{
    // The change is seen after a zero delay; each one starts the 5 s over.
    ++m_debouncerHide;
    m_context.clock().singleShot(0ms, this, [this] { m_hideTimer->start(); });
}

void RemoteToolbar::onImageHover(bool entered)
{
    // Leaving does not stop the timer, it only clears the flag that onAutoHide() checks. Entering
    // at 0 s and leaving at 3 s means nothing collapses at 5 s; entering again at 10 s collapses
    // the bar at 15 s.
    if (entered)
        triggerAutoHide();
    m_pointerOverImage = entered;
}

void RemoteToolbar::onAutoHide()
{
    // The pin is read at the timeout and not when the delay starts, so pinning the toolbar during
    // the 5 s still keeps it open.
    if (!m_state || m_state->pin())
        return;
    // Only what is shown collapses: the stored "collapse_toolbar" stays as the user left it.
    if (!m_state->collapse() && m_pointerOverImage && !m_docking->isDragging())
        m_state->setCollapse(true);
}

// --- Window ---

void RemoteToolbar::setFullscreen(bool fullscreen)
{
    // Only the shared flag is set here; fullscreenChanged then brings the handle's look up to date
    // through build().
    m_context.stateGlobal().setFullscreen(fullscreen);
}

void RemoteToolbar::minimize()
{
    if (WindowManager *window = m_context.nativeWindow())
        window->minimize();
}

// --- Dragging the handle ---

void RemoteToolbar::onDragStarted(std::optional<QPointF> pressedAt)
{
    // The feedback is the handle's picture, grabbed where the pointer holds it.
    const QRect handleBox(m_handle->mapTo(this, QPoint(0, 0)), m_handle->size());
    // Clears a picture left from an earlier drag; deleting null does nothing.
    delete m_feedback;
    m_feedback = new QLabel(this);
    m_feedback->setObjectName(u"toolbarDragFeedback"_s);
    m_feedback->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Taken before startDrag(), because the build that follows a dragging change gives the handle
    // its dragging look.
    m_feedback->setPixmap(m_handle->grab());
    m_feedback->setGeometry(handleBox);
    // With the handle at (200, 40) and a press at (210, 50) the grab is (10, 10), so a pointer at
    // (300, 60) puts the picture at (290, 50). Without a press position the picture is held at its
    // centre.
    m_feedbackGrab = pressedAt ? *pressedAt - QPointF(handleBox.topLeft())
                               : QPointF(handleBox.width() / 2.0, handleBox.height() / 2.0);
    m_feedbackY = handleBox.top();
    m_docking->loadDragBounds();
    m_docking->startDrag(pressedAt, QSizeF(size()));
    m_feedback->raise();
    m_feedback->show();
}

void RemoteToolbar::onDragMoved(QPointF position)
{
    m_docking->updatePreview(position, QSizeF(size()));
    // The preview follows the pointer even when there is no picture to move.
    if (!m_feedback)
        return;
    QPointF topLeft = position - m_feedbackGrab;
    // Without multi-edge docking the handle only slides along the top edge.
    if (!m_docking->dragMultiEdge())
        topLeft.setY(m_feedbackY);
    m_feedback->move(topLeft.toPoint());
}

void RemoteToolbar::onDragEnded()
{
    delete m_feedback;
    // onDragMoved() tests this pointer and the next drag deletes it, so it must not keep the old
    // address.
    m_feedback = nullptr;
    m_docking->commitPreview();
}
