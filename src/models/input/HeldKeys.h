/// The keys held down anywhere in one window, as an application-wide event filter sees them:
/// the physical keys (USB HID usages) and whether Alt Graph is held. The local shortcut match
/// reads it, so a shortcut sees the keyboard as it is, not as one session's flags remember it.
/// Emptied when the application loses the focus (the releases go elsewhere then). GUI thread.
#pragma once

#include <QObject>
#include <QSet>

#include "models/input/KeyEvent.h"

class ModelContext;

class HeldKeys : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    /// The window's record, made on first use.
    static HeldKeys &of(ModelContext &context);

    /// A press or repeat adds the key, a release removes it.
    void onKeyEvent(const KeyEvent &event);
    void clear();

    const QSet<quint32> &physicalKeys() const { return m_physical; }
    bool altGraph() const { return m_altGraph; }
    bool control() const;
    bool shift() const;
    bool alt() const;
    bool meta() const;

private:
    bool eitherHeld(quint32 left, quint32 right) const;

    QSet<quint32> m_physical;
    bool m_altGraph = false;
};
