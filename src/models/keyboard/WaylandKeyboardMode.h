/// Settles the keyboard mode of a Linux peer on Wayland, where only "map" works: on each peer
/// information it checks once more until the session runs in "map" (set once when needed), then
/// leaves it alone. Peers of other platforms are never touched. Owned by the remote page: work
/// still pending when the page goes stops without settling. GUI thread.
#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>

class FFI;

class WaylandKeyboardMode : public QObject
{
    Q_OBJECT

public:
    WaylandKeyboardMode(FFI &ffi, QObject *parent);

    bool isNormalized() const { return m_normalized; }
    bool isNormalizing() const { return m_normalizing; }

    /// One run; a run asked for while another is in progress, or once settled, does nothing.
    /// Errors are logged and swallowed: the result never fails.
    QFuture<void> normalizeIfNeeded();

private:
    QFuture<void> normalize();

    QPointer<FFI> m_ffi;
    bool m_normalized = false;
    bool m_normalizing = false;
};
