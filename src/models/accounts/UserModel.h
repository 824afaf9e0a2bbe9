/// The signed-in user. For now: the name from the stored user record.
#pragma once

#include <QFuture>
#include <QObject>
#include <QString>

class ModelContext;

class UserModel : public QObject
{
    Q_OBJECT

public:
    UserModel(ModelContext &context, QObject *parent);

    /// Non-empty exactly while a user is signed in.
    const QString &userName() const { return m_userName; }
    /// Reads the signed-in user again.
    QFuture<void> refreshCurrentUser();

Q_SIGNALS:
    void userNameChanged(const QString &name);

private:
    ModelContext &m_context;
    QString m_userName;
};
