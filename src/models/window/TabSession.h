/// What a window's tab list asks of the session a tab shows, so the list needs no session
/// object: whether it shows a camera and which of the peer's displays it shows. The session
/// tab's home (SessionController) answers it. GUI thread.
#pragma once

#include <QObject>

class TabSession : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isCamera() const = 0;
    /// The display the session shows (-1: all of them).
    virtual int currentDisplay() const = 0;
};
