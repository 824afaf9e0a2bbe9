/// The channel to the program that hosts the application (only the main window has one). Its
/// one method, "bumpMouse" with {"dx", "dy"}, moves the system pointer by that amount and
/// answers whether it could; any other method gets no answer (an invalid QVariant).
#pragma once

#include <memory>

#include <QFuture>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class HostChannel
{
public:
    virtual ~HostChannel() = default;

    virtual QFuture<QVariant> invoke(const QString &method, const QVariantMap &arguments) = 0;

    static std::unique_ptr<HostChannel> create();
};
