/// The model of a session's state; for now it only installs the session's dispatcher of core
/// events as the window's fallback handler of app-wide events.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

class FFI;
class WindowContext;

class FfiModel : public QObject
{
    Q_OBJECT

public:
    FfiModel(WindowContext &context, FFI &ffi);

    /// Makes this session's event dispatcher the fallback of app-wide events that no handler
    /// takes; the latest installation in a window wins.
    void updateEventListener(const QUuid &sessionId, const QString &peerId);

private:
    WindowContext &m_context;
    QPointer<FFI> m_ffi;
};
