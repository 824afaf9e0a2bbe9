/*
 * Builds the binding's errors and turns a stored exception back into text. The two factories fix
 * the codes that readSyncReturn in CoreCalls.h tells apart.
 */
#include "CoreErrors.h"

#include "binding/StackTrace.h"

using namespace Qt::StringLiterals;

// m_what is declared last, so toString() finds the other members already set; what() can then
// return a pointer that lives as long as the error.
CoreCallError::CoreCallError(QString code, QString message, WireValue details)
    : m_code(std::move(code))
    , m_message(std::move(message))
    , m_details(std::move(details))
    , m_what(toString().toStdString())
{
}

CoreCallError CoreCallError::executeSync(const QString &message)
{
    return CoreCallError(u"EXECUTE_SYNC"_s, message);
}

CoreCallError CoreCallError::executeSyncAbort(const QString &message)
{
    return CoreCallError(u"EXECUTE_SYNC_ABORT"_s, message, WireValue(captureStackTrace()));
}

QString CoreCallError::toString() const
{
    return u"CoreCallError("_s + m_code + u", "_s + m_message + u", "_s + m_details.toText()
        + u")"_s;
}

CoreError::CoreError(const QString &text)
    : std::runtime_error(text.toStdString())
{
}

CoreStreamClosed::CoreStreamClosed()
    : CoreError(u"the stream is closed"_s)
{
}

QString coreErrorText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const CoreCallError &e) {
        // CoreCallError is not a CoreError, so it needs its own branch before the general one.
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}
