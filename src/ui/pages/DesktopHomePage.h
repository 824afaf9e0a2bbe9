/// The main window's home page: this machine's ID and one-time password, and the field to reach
/// another machine by its ID.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class WindowContext;

class DesktopHomePage : public QWidget
{
    Q_OBJECT

public:
    explicit DesktopHomePage(WindowContext &context, QWidget *parent = nullptr);

    QString peerId() const;

Q_SIGNALS:
    /// The user asked to open a remote-desktop session (or a file transfer) to the peer.
    void connectRequested(const QString &peerId, bool fileTransfer);

private:
    void refresh();
    void requestConnect(bool fileTransfer);

    WindowContext &m_context;
    QLabel *m_myId;
    QLabel *m_password;
    QLineEdit *m_peerId;
};
