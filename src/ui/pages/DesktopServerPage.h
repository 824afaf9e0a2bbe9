/// The connection-manager window's page: the clients connected to this machine. For now it
/// shows how many there are.
#pragma once

#include <QWidget>

class QLabel;
class ServerModel;
class WindowContext;

class DesktopServerPage : public QWidget
{
    Q_OBJECT

public:
    DesktopServerPage(WindowContext &context, ServerModel &model, QWidget *parent = nullptr);

private:
    void showCount(int count);

    WindowContext &m_context;
    QLabel *m_state;
};
