/*
 * An application-wide event filter that latches on the first exposed window, reports it once and
 * lets each event pass on to its receiver.
 */
#include "FirstShowProbe.h"

#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

void FirstShowProbe::installIfAsked(QCoreApplication &app)
{
    if (qEnvironmentVariableIsSet("VELTHAR_REPORT_FIRST_SHOW"))
        app.installEventFilter(new FirstShowProbe(&app));
}

bool FirstShowProbe::eventFilter(QObject *watched, QEvent *event)
{
    // The application's filter sees every object's events; a window is shown once exposed.
    if (!m_reported && event->type() == QEvent::Expose && watched->isWindowType()
        && static_cast<QWindow *>(watched)->isExposed()) {
        m_reported = true;
        std::fputs("first-show\n", stdout);
        std::fflush(stdout);
        // Posted through the event loop, so the expose event in hand is still delivered before the
        // program quits.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
    return false;
}
