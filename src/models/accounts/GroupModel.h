/// The device groups, users and peers the signed-in user can reach. For now: loading the cached
/// lists at start.
#pragma once

#include <QFuture>
#include <QJsonArray>
#include <QObject>

class ModelContext;

class GroupModel : public QObject
{
    Q_OBJECT

public:
    GroupModel(ModelContext &context, QObject *parent);

    QFuture<void> loadCache();
    const QJsonArray &deviceGroups() const { return m_deviceGroups; }
    const QJsonArray &users() const { return m_users; }
    const QJsonArray &peers() const { return m_peers; }

Q_SIGNALS:
    void listsChanged();

private:
    ModelContext &m_context;
    QJsonArray m_deviceGroups;
    QJsonArray m_users;
    QJsonArray m_peers;
};
