/// The frames one window captures and writes to the core's UI options: for each window kind and
/// window id its own last captured frame and its own 1 s debounce, so a save for one window never
/// replaces or delays another's. Pending frames are written when the program quits. One per
/// window, kept in its instance registry; lives on the window's thread.
#pragma once

#include <optional>

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QPair>

#include "app/LastWindowPosition.h"
#include "common/WindowKinds.h"

class Timer;
class WindowContext;

class WindowFrameSaver : public QObject
{
    Q_OBJECT

public:
    /// The window's saver, made on first use.
    static WindowFrameSaver &of(WindowContext &context);

    explicit WindowFrameSaver(WindowContext &context);

    /// Captures the frame of this window (`Main`) or of the sub-window `windowId`; see
    /// windowframes::saveWindowPosition.
    QFuture<void> save(WindowType kind, std::optional<int> windowId, bool flush);
    /// Writes every frame still waiting for its debounce.
    QFuture<void> flushAll();

    /// The frame last captured for that kind and window, if any.
    std::optional<LastWindowPosition> lastCaptured(
        WindowType kind, std::optional<int> windowId) const;

private:
    using Key = QPair<int, int>; ///< the kind's index and the window id (-1 for none)
    struct Pending {
        std::optional<LastWindowPosition> last;
        Timer *timer = nullptr; // child
    };

    static Key keyOf(WindowType kind, std::optional<int> windowId);
    std::optional<LastWindowPosition> capture(WindowType kind, std::optional<int> windowId);
    QFuture<void> write(WindowType kind, std::optional<int> windowId);
    QFuture<void> writePeerFrames(WindowType kind, int windowId, LastWindowPosition frame);

    WindowContext &m_context;
    QHash<Key, Pending> m_pending;
};
