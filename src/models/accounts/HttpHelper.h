/// The window's HTTP client for the account server: one per window, made on first use and kept
/// in the window's instance registry. For now it offers GET; the account models build on it.
/// GUI thread.
#pragma once

#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

class InstanceRegistry;
class QNetworkAccessManager;

/// The status and body of an answer; a transport failure fails the future instead.
struct HttpResponse {
    int statusCode = 0;
    QString body;
};

class HttpHelper : public QObject
{
    Q_OBJECT

public:
    explicit HttpHelper(QObject *parent = nullptr);

    /// The window's helper, made (as a child of `owner`) on first use.
    static HttpHelper &of(InstanceRegistry &registry, QObject *owner);

    /// Sends a GET with `headers`; finishes with the answer, whatever its status.
    QFuture<HttpResponse> get(const QUrl &url, const QMap<QString, QString> &headers = {});

private:
    QNetworkAccessManager *m_network;
};
