/// Base of the generated facade families (QuorvaneMainOps, QuorvaneSessionOps, …): what a
/// generated method needs to encode, call and decode.
#pragma once

#include "binding/CoreCalls.h"
#include "binding/EventToUI.h"
#include "binding/QuorvanePlatform.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>

class QuorvaneFamily
{
protected:
    explicit QuorvaneFamily(QuorvanePlatform &platform)
        : m_platform(platform)
    {
    }

    QuorvanePlatform &m_platform;
};
