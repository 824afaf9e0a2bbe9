/// The incoming-side file log of a window (the connection manager's list of what clients
/// transferred), as the "cm_file_transfer_log" event reaches it through the window's global
/// session object. GUI thread.
#pragma once

#include <QJsonObject>
#include <QObject>

class CmFileLog : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void onFileTransferLog(const QJsonObject &event) = 0;
};
