/// Tells the start-up benchmark when the program's first window is shown. Installed only when
/// VELTHAR_REPORT_FIRST_SHOW is set: it then writes the line "first-show" to standard output
/// once a window is exposed, and ends the program.
#pragma once

#include <QObject>

class QCoreApplication;

class FirstShowProbe : public QObject
{
    Q_OBJECT

public:
    /// Installs a probe on the application when the environment asks for one.
    static void installIfAsked(QCoreApplication &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool m_reported = false;
};
