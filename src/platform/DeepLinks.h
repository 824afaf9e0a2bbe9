/// The links of the application's URL scheme that reach the program: the one it was started with,
/// and those a later start hands over (through SingleInstance), with any other command line
/// such a start hands over. Deliveries wait until the main window listens. One per process.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DeepLinks : public QObject
{
    Q_OBJECT

public:
    /// `scheme` is the one the desktop hands to this program ("velthar").
    DeepLinks(QString scheme, QStringList startArguments, QObject *parent = nullptr);

    /// The link the program was started with, or empty.
    QString initialLink() const;
    /// Whether `text` is a link of the scheme.
    bool isLink(const QString &text) const;

    /// A later start's command line: a link as its first argument is announced as a link, any
    /// other command line (also an empty one) as arguments.
    void deliver(const QStringList &arguments);
    /// Starts announcing, first what was delivered before.
    void listen();

Q_SIGNALS:
    void linkReceived(const QString &link);
    void argumentsReceived(const QStringList &arguments);

private:
    void announce(const QStringList &arguments);

    QString m_prefix;
    QStringList m_startArguments;
    QList<QStringList> m_pending;
    bool m_listening = false;
};
