/// The layers of a session page, shared by the remote and the camera page: the "connecting"
/// text over the whole page, and, once the page follows a session, its phases ordering the
/// children. The image lies at the bottom and the waiting text under the toolbar; while the first
/// image is awaited the toolbar lies over the dialogs (the page's other children), otherwise the
/// dialogs lie over everything. The waiting text and the image fill the page. Owned by its page.
/// GUI thread.
#pragma once

#include <QObject>
#include <QPointer>

#include "ui/pages/SessionPhaseTracker.h"

class FFI;
class QLabel;
class QWidget;
class WindowContext;

class SessionPageLayers : public QObject
{
    Q_OBJECT

public:
    using Phase = SessionPhaseTracker::Phase;

    SessionPageLayers(QWidget &page, const QString &waitingText);

    /// From now on the session's phases order `image` and `toolbar` (either may be null).
    void follow(WindowContext &context, FFI &ffi, QWidget *image, QWidget *toolbar);

    /// Null until the page follows a session.
    SessionPhaseTracker *phases() const { return m_phases; }
    Phase phase() const { return m_phases ? m_phases->phase() : Phase::connecting; }
    QLabel *waiting() const { return m_waiting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPhaseChanged(Phase phase);
    void restack();
    void layout();

    QWidget &m_page;
    QLabel *m_waiting; // the page's child
    QPointer<QWidget> m_image;
    QPointer<QWidget> m_toolbar;
    SessionPhaseTracker *m_phases = nullptr; // child
    bool m_restacking = false;
};

/// A press on a session page's image: the page takes the keyboard focus. A press while the
/// window is marked blurred means a blur was missed: the mark is cleared, with a warning.
void takeFocusOnPointerDown(QWidget &page, bool &windowBlurred);
