/*
 * Recovers a CoreCallError from the stored exception by rethrowing it and matching its type.
 */
#include "CoreFailure.h"

std::optional<CoreCallError> CoreFailure::callError() const
{
    if (!m_error)
        return std::nullopt;
    try {
        std::rethrow_exception(m_error);
    } catch (const CoreCallError &error) {
        return error;
    } catch (...) {
        return std::nullopt;
    }
}
