/// One button of the monitor menu (a display, or all of them) that can stand turned with its
/// toolbar: docked on a side edge, the picture is turned by quarter turns and the button's box
/// swaps its width and height, while its margins stay those of the toolbar's other items.
/// GUI thread.
#pragma once

#include "ui/toolbar/IconMenuButton.h"

class MonitorButton : public IconMenuButton
{
    Q_OBJECT

public:
    /// `options.icon` is drawn at `iconSize` before it is turned by `quarterTurns` clockwise.
    MonitorButton(ModelContext &context, Options options, QSize iconSize, int quarterTurns,
        QWidget *parent = nullptr);

    int quarterTurns() const { return m_quarterTurns; }
    QSize sizeHint() const override;

    /// `icon` drawn at `size`, turned by `quarterTurns` clockwise quarter turns.
    static QIcon turned(const QIcon &icon, QSize size, int quarterTurns);
    /// The size hint of a button whose box (the hint without `padding`) is turned.
    static QSize turnedSizeHint(QSize hint, QMargins padding, int quarterTurns);

private:
    int m_quarterTurns;
};
