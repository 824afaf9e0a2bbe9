/*
 * Turns a stored exception into text by rethrowing it and catching it by type.
 */
#include "CmCall.h"

#include "binding/CoreErrors.h"

namespace cmcall {

QString failureText(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so no error gives an empty text.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const CoreCallError &e) {
        return e.message().isEmpty() ? e.code() : e.code() + QStringLiteral(": ") + e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("an unknown error");
    }
}

} // namespace cmcall
