/*
 * Builds a window's binding in a fixed order: the platform first, then the duplicate check against
 * the window's type set, then the hand-over of the post function, and last the family bases that
 * share the platform.
 */
#include "QuorvaneImpl.h"

#include "binding/BindingTypeSet.h"
#include "binding/CoreErrors.h"
#include "binding/PortHub.h"

using namespace Qt::StringLiterals;

detail::QuorvanePlatformHolder::QuorvanePlatformHolder(
    CoreSymbolSource &symbols, BindingTypeSet &windowBindings)
    : m_ownedPlatform(std::make_unique<QuorvanePlatform>(symbols))
{
    const QString type = QuorvaneImpl::bindingTypeName();
    // A false insert means the name is already in the set; the throw then destroys the new
    // platform before the core is given anything.
    if (!windowBindings.insert(type)) {
        throw BindingError(u"Subclasses of QuorvanePlatform should be singletons - there "
                           "should not be two instances (runtimeType="_s
            + type + u")"_s);
    }
    // Every binding passes the same static function, because ports of all windows live in one hub.
    m_ownedPlatform->wire().storeHostPostObject()(&PortHub::post);
}

QuorvaneImpl::QuorvaneImpl(CoreSymbolSource &symbols, BindingTypeSet &windowBindings)
    : QuorvanePlatformHolder(symbols, windowBindings)
    , QuorvaneGeneralOps(*m_ownedPlatform)
    , QuorvaneFlagOps(*m_ownedPlatform)
    , QuorvaneInstallOps(*m_ownedPlatform)
    , QuorvaneMainOps(*m_ownedPlatform)
    , QuorvaneSessionOps(*m_ownedPlatform)
    , QuorvaneCmOps(*m_ownedPlatform)
{
}

QString QuorvaneImpl::bindingTypeName()
{
    return u"QuorvanePlatform"_s;
}
