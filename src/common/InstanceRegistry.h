/// A window's shared objects by type and tag: the session objects of its pages, per-peer
/// observable states, the tab controller. An entry goes away when its object is destroyed.
#pragma once

#include <QByteArray>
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

    template <class T> T *find(const QString &tag = {}) const
    {
        return qobject_cast<T *>(m_objects.value(key<T>(tag)).object.data());
    }

    /// Keeps `object` under its type and `tag`, replacing what was there.
    template <class T> void put(T *object, const QString &tag = {})
    {
        const Key k = key<T>(tag);
        forget(k);
        // The registry is the connection's context: a registry that goes first takes the
        // connection with it.
        const QMetaObject::Connection gone
            = connect(object, &QObject::destroyed, this, [this, k] { m_objects.remove(k); });
        m_objects.insert(k, {object, gone});
    }

    /// The object of that type and tag; made (a child of `owner`, as `T(owner)`) and kept when
    /// there is none yet.
    template <class T> T &findOrMake(QObject *owner, const QString &tag = {})
    {
        if (T *found = find<T>(tag))
            return *found;
        auto *made = new T(owner);
        put(made, tag);
        return *made;
    }

    /// Forgets the object of that type and tag (the object itself lives on).
    template <class T> void remove(const QString &tag = {}) { forget(key<T>(tag)); }

private:
    using Key = QPair<QByteArray, QString>;
    struct Entry {
        QPointer<QObject> object;
        /// Removes the entry when its object goes; cut when the entry is replaced or removed, so
        /// a replaced object's end never removes its successor.
        QMetaObject::Connection destroyedHook;
    };

    template <class T> static Key key(const QString &tag)
    {
        return {QByteArray(T::staticMetaObject.className()), tag};
    }

    void forget(const Key &k)
    {
        const auto it = m_objects.constFind(k);
        if (it == m_objects.cend())
            return;
        disconnect(it->destroyedHook);
        m_objects.erase(it);
    }

    QHash<Key, Entry> m_objects;
};
