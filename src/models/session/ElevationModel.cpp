/*
 * Tracks both elevation flags: a changed running state is signalled, while new peer information
 * overwrites both silently.
 */
#include "ElevationModel.h"

using namespace Qt::StringLiterals;

void ElevationModel::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    Q_EMIT runningChanged(m_running);
}

void ElevationModel::onPeerInfo(const QString &platform, bool sasEnabled)
{
    m_canElevate = platform == "Windows"_L1 && !sasEnabled;
    m_running = false;
}
