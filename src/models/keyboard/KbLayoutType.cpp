/*
 * Keeps this window's copy of the layout type the core stores and decides whether the user must be
 * asked for it. Loading and choosing both go through refresh(), so m_value is what the core last
 * answered, and valueChanged follows only a real change.
 */
#include "KbLayoutType.h"

#include "QuorvaneGeneralOps.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/InstanceRegistry.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

KbLayoutType &KbLayoutType::of(ModelContext &context)
{
    if (KbLayoutType *found = context.registry().find<KbLayoutType>())
        return *found;
    auto *made = new KbLayoutType(context, &context.registry());
    context.registry().put(made);
    return *made;
}

KbLayoutType::KbLayoutType(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

QString KbLayoutType::localPlatformFor(const QString &peerPlatform)
{
    return peerPlatform == "Mac OS"_L1 ? u"Windows"_s : QString();
}

void KbLayoutType::refresh()
{
    setValue(m_context.platformFFI().generalOps().getLocalKbLayoutType());
}

QFuture<bool> KbLayoutType::choose(const QString &type)
{
    // An empty type is refused before it reaches the core, so it cannot replace a stored one.
    if (type.isEmpty())
        return async::ready(false);
    return async::then(
        m_context.platformFFI().generalOps().setLocalKbLayoutType(type), this, [this, type] {
            refresh(); // the core may keep something else than what was asked
            return m_value == type;
        });
}

bool KbLayoutType::isChooserNeeded(const QString &peerPlatform)
{
    // Checked first, so a peer without a chooser causes no read of the core. After the read, an
    // empty value counts as unknown too.
    if (localPlatformFor(peerPlatform).isEmpty())
        return false;
    refresh();
    return m_value != kIso && m_value != kNotIso;
}

void KbLayoutType::setValue(const QString &type)
{
    if (type == m_value)
        return;
    m_value = type;
    Q_EMIT valueChanged(type);
}
