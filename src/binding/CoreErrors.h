/// The errors a core call can end with. `CoreCallError` is the core's own failure (or a failed
/// synchronous call); the others are general errors raised by the binding itself.
#pragma once

#include <stdexcept>
#include <string>

#include <QString>

#include "binding/WireValue.h"

/// A failed core operation: the code and message the core posted, or "EXECUTE_SYNC" /
/// "EXECUTE_SYNC_ABORT" for a synchronous call, with optional details.
class CoreCallError : public std::exception
{
public:
    CoreCallError(QString code, QString message, WireValue details = {});

    /// A synchronous entry answered ok = false with this text.
    static CoreCallError executeSync(const QString &message);
    /// A synchronous call failed inside the application; details carry the stack trace.
    static CoreCallError executeSyncAbort(const QString &message);

    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const WireValue &details() const { return m_details; }

    /// "CoreCallError(code, message, details)".
    QString toString() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_code;
    QString m_message;
    WireValue m_details;
    std::string m_what;
};

/// A general error of the binding with a text of its own: a value of the wrong type, an
/// unsupported message, an unreadable core value, a failed argument encoding.
class CoreError : public std::runtime_error
{
public:
    explicit CoreError(const QString &text);
    QString text() const { return QString::fromUtf8(what()); }
};

/// A value of the wrong type for a decoder; the text names the expected type.
class CoreTypeError : public CoreError
{
public:
    using CoreError::CoreError;
};

/// A symbol of the core that the library does not export.
class CoreLookupError : public CoreError
{
public:
    using CoreError::CoreError;
};

/// The binding was made twice in one window, or used before it was made.
class BindingError : public CoreError
{
public:
    using CoreError::CoreError;
};

/// Internal: a stream's "closed" message. A stream ends quietly on it; an asynchronous call
/// fails with it.
class CoreStreamClosed : public CoreError
{
public:
    CoreStreamClosed();
};

/// The text of any exception the binding raises, for logs and tests.
QString coreErrorText(const std::exception_ptr &error);
