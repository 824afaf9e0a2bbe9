/*
 * Sorts command lines into links and plain arguments by their first entry, and queues them until
 * listen() is called. The start link is not queued; initialLink() returns it on request.
 */
#include "DeepLinks.h"

#include <QMetaObject>

using namespace Qt::StringLiterals;

DeepLinks::DeepLinks(QString scheme, QStringList startArguments, QObject *parent)
    : QObject(parent)
    , m_prefix(scheme.toLower() + u"://"_s)
    , m_startArguments(std::move(startArguments))
{
}

QString DeepLinks::initialLink() const
{
    // Without arguments value(0) is an empty string, which cannot match the prefix.
    const QString first = m_startArguments.value(0);
    return isLink(first) ? first : QString();
}

bool DeepLinks::isLink(const QString &text) const
{
    return text.startsWith(m_prefix, Qt::CaseInsensitive);
}

void DeepLinks::deliver(const QStringList &arguments)
{
    // Behind earlier ones still waiting, so the order of starts is kept.
    if (m_listening && m_pending.isEmpty())
        announce(arguments);
    else
        m_pending.append(arguments);
}

void DeepLinks::listen()
{
    if (m_listening)
        return;
    // Set before the queued drain runs; a delivery in between still finds m_pending filled and
    // joins its end.
    m_listening = true;
    // Announced on a later turn, as if they had just arrived.
    QMetaObject::invokeMethod(
        this,
        [this] {
            while (!m_pending.isEmpty())
                announce(m_pending.takeFirst());
        },
        Qt::QueuedConnection);
}

void DeepLinks::announce(const QStringList &arguments)
{
    if (!arguments.isEmpty() && isLink(arguments.first()))
        Q_EMIT linkReceived(arguments.first());
    else
        Q_EMIT argumentsReceived(arguments);
}
