/// Values that views watch, kept in a window's instance registry (per-peer states and the
/// like): each notifies only when its value really changes. GUI thread.
#pragma once

#include <QObject>
#include <QString>

class ObservableBool : public QObject
{
    Q_OBJECT

public:
    explicit ObservableBool(bool value = false, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(value)
    {
    }

    bool value() const { return m_value; }
    void setValue(bool value)
    {
        // Ends the loop when two observers set each other, since the second round brings no
        // change.
        if (value == m_value)
            return;
        m_value = value;
        // Emitted after the store, so a slot that calls value() sees the new value.
        Q_EMIT valueChanged(value);
    }

Q_SIGNALS:
    void valueChanged(bool value);

private:
    bool m_value;
};

class ObservableInt : public QObject
{
    Q_OBJECT

public:
    explicit ObservableInt(int value = 0, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(value)
    {
    }

    int value() const { return m_value; }
    void setValue(int value)
    {
        if (value == m_value)
            return;
        m_value = value;
        // A directly connected slot may call setValue() again: slots connected after it then get
        // the newer number first and this older argument last, while value() already returns the
        // newer one.
        Q_EMIT valueChanged(value);
    }

Q_SIGNALS:
    void valueChanged(int value);

private:
    int m_value;
};

class ObservableText : public QObject
{
    Q_OBJECT

public:
    explicit ObservableText(QString value = {}, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(std::move(value))
    {
    }

    // A reference to the member, so it shows later changes; copy it to keep the old text.
    const QString &value() const { return m_value; }
    void setValue(const QString &value)
    {
        // QString compares null and empty as equal, so going from one to the other notifies
        // nobody.
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT valueChanged(value);
    }

Q_SIGNALS:
    void valueChanged(const QString &value);

private:
    QString m_value;
};
