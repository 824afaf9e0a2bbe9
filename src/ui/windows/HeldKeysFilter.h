/// Keeps a window's record of held keys (HeldKeys) from every key event the application
/// delivers to that window's widgets, whichever widget has the focus, and empties it when the
/// window or the application loses the focus. Installed on the application; lives as long as
/// the window.
#pragma once

#include <QObject>
#include <QPointer>

class HeldKeys;
class QWidget;

class HeldKeysFilter : public QObject
{
    Q_OBJECT

public:
    HeldKeysFilter(HeldKeys &keys, QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<HeldKeys> m_keys;
    QWidget &m_window;
};
