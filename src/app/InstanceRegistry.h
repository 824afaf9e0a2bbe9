/// A window's shared objects by type and tag: the session objects of its pages, per-peer
/// observable states, the tab controller. An entry goes away when its object is destroyed.
#pragma once

#include <QHash>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

class InstanceRegistry : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    template <class T>
    T *find(const QString &tag = {}) const
    {
        return qobject_cast<T *>(m_objects.value(key<T>(tag)).data());
    }

    /// Keeps `object` under its type and `tag`, replacing what was there.
    template <class T>
    void put(T *object, const QString &tag = {})
    {
        const Key k = key<T>(tag);
        m_objects.insert(k, object);
        // The registry is the connection's context: a registry that goes first takes the
        // connection with it.
        connect(object, &QObject::destroyed, this, [this, k] { m_objects.remove(k); });
    }

    /// Forgets the object of that type and tag (the object itself lives on).
    template <class T>
    void remove(const QString &tag = {})
    {
        m_objects.remove(key<T>(tag));
    }

private:
    using Key = QPair<QByteArray, QString>;
    template <class T>
    static Key key(const QString &tag)
    {
        return {QByteArray(T::staticMetaObject.className()), tag};
    }

    QHash<Key, QPointer<QObject>> m_objects;
};
