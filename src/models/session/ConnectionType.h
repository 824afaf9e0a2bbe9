/// How this window is connected to a peer, as the tab bar shows it: encrypted or not, direct
/// or relayed, and the stream type the core reports. Kept per peer in the window's instance
/// registry (ConnectionTypeState); GUI thread.
#pragma once

#include <QObject>
#include <QString>

class ConnectionType : public QObject
{
    Q_OBJECT

public:
    /// What each value reads until it is set.
    static constexpr char kInvalidValue[] = "InvalidValueStr";

    explicit ConnectionType(QObject *parent = nullptr);

    /// "secure" or "insecure".
    const QString &secure() const { return m_secure; }
    /// Empty for a direct connection, "_relay" for a relayed one.
    const QString &direct() const { return m_direct; }
    const QString &streamType() const { return m_streamType; }

    void setSecure(bool secure);
    void setDirect(bool direct);
    void setStreamType(const QString &streamType);
    /// True once all three values were set.
    bool isValid() const;
    /// The tab's connection icon: "assets/" + secure + direct + ".svg".
    QString iconPath() const;

Q_SIGNALS:
    void changed();

private:
    void set(QString &field, const QString &value);

    QString m_secure;
    QString m_direct;
    QString m_streamType;
};
