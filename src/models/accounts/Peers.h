/// An observable list of peers (recent, favourite, discovered), filled when the core answers
/// its load event. For now: which list it is.
#pragma once

#include <QObject>
#include <QString>

class Peers : public QObject
{
    Q_OBJECT

public:
    /// `loadEvent` is the app-wide event that fills it ("load_recent_peers", …); `name` says
    /// which list it is in logs ("recent peer", …).
    Peers(QString loadEvent, QString name, QObject *parent)
        : QObject(parent)
        , m_loadEvent(std::move(loadEvent))
        , m_name(std::move(name))
    {
    }

    const QString &loadEvent() const { return m_loadEvent; }
    const QString &name() const { return m_name; }

private:
    QString m_loadEvent;
    QString m_name;
};
