/// The address books of the signed-in user. For now: loading the cached ones at start.
#pragma once

#include <QFuture>
#include <QJsonArray>
#include <QObject>

class ModelContext;

class AbModel : public QObject
{
    Q_OBJECT

public:
    AbModel(ModelContext &context, QObject *parent);

    /// Loads the cached address books once, while a user is signed in.
    QFuture<void> loadCache();
    const QJsonArray &entries() const { return m_entries; }

Q_SIGNALS:
    void entriesChanged();

private:
    ModelContext &m_context;
    bool m_cacheLoadStarted = false;
    QJsonArray m_entries;
};
