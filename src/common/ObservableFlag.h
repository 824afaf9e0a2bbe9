/// A shared truth value that others watch, kept in a window's instance registry under a tag
/// (the home page's "stop-service" mirror, say).
#pragma once

#include <QObject>

class ObservableFlag : public QObject
{
    Q_OBJECT

public:
    explicit ObservableFlag(bool value = false, QObject *parent = nullptr)
        : QObject(parent)
        , m_value(value)
    {
    }

    bool value() const { return m_value; }
    void setValue(bool value)
    {
        if (value == m_value)
            return;
        m_value = value;
        Q_EMIT valueChanged(value);
    }

Q_SIGNALS:
    void valueChanged(bool value);

private:
    bool m_value;
};
