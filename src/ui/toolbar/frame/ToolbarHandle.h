/// The toolbar's handle: a 20 px strip along the docking edge holding the drag grip, the monitor
/// switch of the collapsed toolbar, the fullscreen button, the minimize button (only in
/// fullscreen) and the collapse button with its chevron. Its corners facing away from the edge
/// are rounded. While a drag runs it keeps its place but is not painted: the drag feedback and
/// the preview stand in for it. Owned by its toolbar. GUI thread.
#pragma once

#include <functional>

#include <QPointer>
#include <QWidget>

#include "models/toolbar/ToolbarDocking.h"
#include "ui/toolbar/frame/ToolbarGlyph.h"

class QAbstractButton;
class QBoxLayout;
class ToolbarDragGrip;

class ToolbarHandle : public QWidget
{
    Q_OBJECT

public:
    /// What the handle shows.
    struct Look {
        ToolbarEdge edge = ToolbarEdge::top;
        bool collapsed = false;
        bool fullscreen = false;
        /// Multi-edge docking: the grip drags in every direction.
        bool multiEdge = false;
        /// A drag runs: the handle is not painted.
        bool ghost = false;
    };

    using Translate = std::function<QString(const QString &)>;

    /// `area` is what the grip reports positions in; `monitorSwitch` (may be null) is shown
    /// only while the toolbar is collapsed.
    ToolbarHandle(QWidget *area, QWidget *monitorSwitch, Translate translate, QWidget *parent);

    void setLook(const Look &look);
    const Look &look() const { return m_look; }

    ToolbarDragGrip *grip() const { return m_grip; }
    QWidget *monitorSwitch() const { return m_monitorSwitch; }
    QAbstractButton *fullscreenButton() const { return m_fullscreen; }
    QAbstractButton *minimizeButton() const { return m_minimize; }
    QAbstractButton *collapseButton() const { return m_collapse; }
    /// The glyph the button shows now.
    static ToolbarGlyph glyphOf(const QAbstractButton *button);

Q_SIGNALS:
    /// The fullscreen button asks for this fullscreen state.
    void fullscreenRequested(bool fullscreen);
    void minimizeRequested();
    void collapseRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void relayout();

    Translate m_translate;
    Look m_look;
    bool m_lookSet = false;
    QBoxLayout *m_layout;
    ToolbarDragGrip *m_grip;
    QPointer<QWidget> m_monitorSwitch;
    QWidget *m_monitorSlot = nullptr;
    QAbstractButton *m_fullscreen;
    QAbstractButton *m_minimize;
    QAbstractButton *m_collapse;
};
