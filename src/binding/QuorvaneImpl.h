/// The typed facade of the core: one method per operation, composed from the generated family
/// classes. One per window, made by the window's platform-binding owner; every other part of the
/// application reaches the core through it.
#pragma once

#include <memory>

#include "QuorvaneCmOps.h"
#include "QuorvaneFlagOps.h"
#include "QuorvaneGeneralOps.h"
#include "QuorvaneInstallOps.h"
#include "QuorvaneMainOps.h"
#include "QuorvaneSessionOps.h"
#include "binding/QuorvanePlatform.h"

class BindingTypeSet;
class CoreSymbolSource;

namespace detail {
/// Makes the platform before the family bases that keep a reference to it.
struct QuorvanePlatformHolder {
    QuorvanePlatformHolder(CoreSymbolSource &symbols, BindingTypeSet &windowBindings);
    std::unique_ptr<QuorvanePlatform> m_ownedPlatform;
};
} // namespace detail

class QuorvaneImpl : private detail::QuorvanePlatformHolder,
                     public QuorvaneGeneralOps,
                     public QuorvaneFlagOps,
                     public QuorvaneInstallOps,
                     public QuorvaneMainOps,
                     public QuorvaneSessionOps,
                     public QuorvaneCmOps
{
public:
    /// Makes the entry table (resolving nothing yet) and the platform, refuses a second
    /// binding in the same window with BindingError, then hands the core the host post
    /// function (CoreLookupError when the core lacks store_host_post_object).
    QuorvaneImpl(CoreSymbolSource &symbols, BindingTypeSet &windowBindings);

    QuorvanePlatform &platform() { return *m_ownedPlatform; }

    /// The name under which a window records this binding type.
    static QString bindingTypeName();
};
