#pragma once

#include <QSet>
#include <QString>

/// The binding types made in one window. A window may make each binding type once; the set is
/// never cleared, so a construction that failed after its check also blocks later ones.
class BindingTypeSet
{
public:
    /// Adds the type; false when it was already there.
    bool insert(const QString &type)
    {
        if (m_types.contains(type))
            return false;
        m_types.insert(type);
        return true;
    }
    bool contains(const QString &type) const { return m_types.contains(type); }

private:
    QSet<QString> m_types;
};
