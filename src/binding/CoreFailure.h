#pragma once

#include <exception>

#include <QMetaType>
#include <QString>

#include "binding/CoreErrors.h"

/// How a core call or stream failed: the raised error, kept so a caller can rethrow it or ask
/// whether it was the core's own CoreCallError.
class CoreFailure
{
public:
    CoreFailure() = default;
    explicit CoreFailure(std::exception_ptr error)
        : m_error(std::move(error))
    {
    }

    const std::exception_ptr &error() const { return m_error; }
    /// The core's error, or null when the binding itself failed.
    std::optional<CoreCallError> callError() const;
    QString text() const { return coreErrorText(m_error); }

private:
    std::exception_ptr m_error;
};

Q_DECLARE_METATYPE(CoreFailure)
