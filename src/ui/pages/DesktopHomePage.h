/// The main window's home page: this machine's ID and one-time password, and the field to reach
/// another machine by its ID; above them, what keeps the settings from working, when anything does.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class ServerModel;
class WindowContext;

class DesktopHomePage : public QWidget
{
    Q_OBJECT

public:
    DesktopHomePage(WindowContext &context, ServerModel &server, QWidget *parent = nullptr);

    QString peerId() const;

Q_SIGNALS:
    /// The user asked to open a remote-desktop session (or a file transfer) to the peer.
    void connectRequested(const QString &peerId, bool fileTransfer);

private:
    void refresh();
    void requestConnect(bool fileTransfer);

    ServerModel &m_server;
    QLabel *m_myId;
    QLabel *m_password;
    QLabel *m_error;
    QLineEdit *m_peerId;
};
