/// Base of the generated facade families (QuorvaneMainOps, QuorvaneSessionOps, …). It names
/// only the value types the methods take and return: the call machinery and the operation
/// table stay in the generated sources, so a changed table row recompiles the binding and the
/// files that include the changed family, not every user of the facade.
#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include "binding/EventToUI.h"

class QuorvanePlatform;
template <class T> class CoreStream;

class QuorvaneFamily
{
protected:
    explicit QuorvaneFamily(QuorvanePlatform &platform)
        : m_platform(platform)
    {
    }

    QuorvanePlatform &m_platform;
};
