/// The window-wide memory of the keyboard actions: the sessions whose Wayland keyboard consent
/// was given during this run, and the OS-password entry's edit-icon flag. One per window, made on
/// first use and kept in the window's instance registry. GUI thread.
#pragma once

#include <QObject>
#include <QSet>
#include <QString>

class InstanceRegistry;

class KeyboardActionsState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// The window's state, made (as a child of `owner`) on first use.
    static KeyboardActionsState &of(InstanceRegistry &registry, QObject *owner);

    bool isWaylandKeyboardPromptSuppressedForConnection(const QString &sessionId) const
    {
        return m_consented.contains(sessionId);
    }
    void setWaylandKeyboardPromptSuppressedForConnection(const QString &sessionId)
    {
        m_consented.insert(sessionId);
    }
    void clearWaylandKeyboardPromptSuppressedForConnection(const QString &sessionId)
    {
        m_consented.remove(sessionId);
    }

    /// Set by the OS-password entry's edit icon; the entry's next press only clears it.
    bool osPasswordEditIcon() const { return m_osPasswordEditIcon; }
    void setOsPasswordEditIcon(bool set) { m_osPasswordEditIcon = set; }

private:
    QSet<QString> m_consented;
    bool m_osPasswordEditIcon = false;
};

/// Whether keystrokes need the user's consent first: only for a Linux peer on Wayland, when
/// neither the peer's stored choice nor this session's consent allows them.
bool shouldShowWaylandKeyboardPrompt(bool storedForPeer, const QString &sessionId,
    bool peerIsWayland, const KeyboardActionsState &state);
