/// The branded home view, the whole content of the main window's home page: a header with the
/// logo, the brand and a status pill, and a card with two tabs, this device's ID and password,
/// and connecting to another device. It rebuilds whenever the incoming-connection model
/// notifies, and keeps its fixed light look in either theme.
#pragma once

#include <chrono>
#include <functional>

#include <QPointer>
#include <QWidget>

class Clock;
class ConnectBody;
class DeviceBody;
class QLabel;
class QScrollArea;
class QStackedLayout;
class ServerModel;
class StatusPill;
class TabSwitch;
class Timer;
struct HomeValues;

class VeltharHome : public QWidget
{
    Q_OBJECT

public:
    enum class Tab { device, connect };
    using ConnectCallback = std::function<void(const QString &id, const QString &password)>;
    static constexpr std::chrono::milliseconds kCopiedFor {1400};

    VeltharHome(
        ServerModel &server, Clock &clock, ConnectCallback onConnect, QWidget *parent = nullptr);
    ~VeltharHome() override;

    Tab currentTab() const { return m_tab; }
    void setCurrentTab(Tab tab);
    bool showPassword() const { return m_showPassword; }
    /// "id" or "password" while that card confirms a copy, else empty.
    const QString &copiedCard() const { return m_copied; }
    /// Marks the card as copied for 1400 ms (a new mark moves and restarts it).
    void markCopied(const QString &key);

    DeviceBody &deviceBody() const { return *m_device; }
    /// The connect tab's body while that tab is shown.
    ConnectBody *connectBody() const;

private:
    HomeValues values() const;
    void rebuild();
    /// Puts the card's value ("id" or "password") on the clipboard when it has one.
    void copyCard(const QString &card);

    ServerModel &m_server;
    Clock &m_clock;
    ConnectCallback m_onConnect;
    Tab m_tab = Tab::device;
    bool m_showPassword = false;
    QString m_copied;
    QPointer<Timer> m_copyTimer;

    StatusPill *m_status;
    TabSwitch *m_switch;
    QLabel *m_mainError;
    QLabel *m_eyebrow;
    QLabel *m_title;
    QLabel *m_subtitle;
    QStackedLayout *m_bodies;
    DeviceBody *m_device;
    QScrollArea *m_deviceScroll;
    QPointer<ConnectBody> m_connect;
};
