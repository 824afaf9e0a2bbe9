/// The session toolbar floating over a remote or camera page: the bar with its handle, docked on
/// an edge of the page at the place its docking model keeps, collapsed to the handle or hidden
/// as the tab's toolbar state says, and collapsing by itself 5 s after the pointer entered the
/// image unless pinned. The view covers the page but takes the pointer only where it draws (the
/// whole page while its handle is dragged). Its items come from a table of factories. Owned by
/// its page. GUI thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include "models/toolbar/ToolbarDocking.h"
#include "ui/toolbar/frame/BarItemFactories.h"

class FFI;
class QBoxLayout;
class QLabel;
class Timer;
class ToolbarBar;
class ToolbarDockingModel;
class ToolbarDragPreview;
class ToolbarHandle;
class ToolbarState;
class WindowContext;

class RemoteToolbar : public QWidget
{
    Q_OBJECT

public:
    using ImageListener = std::function<void(bool entered)>;
    /// The page keeps one image listener: registering stores it under a key, removing clears it
    /// only for the key it was stored with.
    using RegisterImageListener = std::function<void(const QString &key, ImageListener)>;
    using RemoveImageListener = std::function<void(const QString &key)>;

    static constexpr std::chrono::milliseconds kAutoHideDelay {5000};

    /// `page` is the parent the toolbar covers. The page deletes the toolbar before it drops
    /// its image listener slot.
    RemoteToolbar(WindowContext &context, const QString &peerId, FFI &ffi,
        ToolbarState &toolbarState, RegisterImageListener registerImageListener,
        RemoveImageListener removeImageListener, QWidget *page,
        BarItemFactories items = defaultBarItemFactories());
    ~RemoteToolbar() override;

    ToolbarDockingModel &docking() const { return *m_docking; }
    /// The bar and the handle together, placed on the docking edge.
    QWidget *frame() const { return m_frame; }
    ToolbarBar *bar() const { return m_bar; }
    ToolbarHandle *handle() const { return m_handle; }
    ToolbarDragPreview *preview() const { return m_preview; }
    /// The handle's picture following the pointer while it is dragged.
    QLabel *dragFeedback() const { return m_feedback; }
    /// The toolbar shows something (initialised, docked, not hidden, and relative mouse mode
    /// off).
    bool isDrawn() const;
    bool isPointerOverImage() const { return m_pointerOverImage; }

    /// Restarts the delay after which an unpinned toolbar collapses.
    void triggerAutoHide();
    /// The page built the toolbar again with new facts: the docking is synced after the next
    /// frame and the items follow.
    void pageRebuilt();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    /// Draws the toolbar as its state, docking and window say.
    void build();
    void arrangeFrame(ToolbarEdge edge);
    void place();
    void placePreview();
    void updateMask();
    void syncItems();
    void onImageHover(bool entered);
    void onAutoHide();
    void setFullscreen(bool fullscreen);
    void minimize();
    void onDragStarted(std::optional<QPointF> pressedAt);
    void onDragMoved(QPointF position);
    void onDragEnded();
    void afterFrame(std::function<void()> action);
    /// The page and the views on it draw `region` (page coordinates) again.
    static void repaintPageUnder(QWidget *page, const QRegion &region);

    WindowContext &m_context;
    const QString m_peerId;
    QPointer<FFI> m_ffi;
    QPointer<ToolbarState> m_state;
    RemoveImageListener m_removeImageListener;
    const QString m_listenerKey;
    BarItemFactories m_items;
    ToolbarDockingModel *m_docking; // child
    Timer *m_hideTimer; // child
    int m_debouncerHide = 0;
    bool m_pointerOverImage = false;

    ToolbarDragPreview *m_preview; // child, lowest
    QWidget *m_frame; // child
    QBoxLayout *m_frameLayout;
    ToolbarBar *m_bar;
    ToolbarHandle *m_handle;
    QLabel *m_feedback = nullptr; // child while dragging, highest
    QPointF m_feedbackGrab;
    double m_feedbackY = 0;

    std::optional<QList<ToolbarItem>> m_placedItems;
    QRegion m_shadowRegion; ///< where the last paint drew the shadows

    ToolbarEdge m_itemsEdge = ToolbarEdge::top;
};
