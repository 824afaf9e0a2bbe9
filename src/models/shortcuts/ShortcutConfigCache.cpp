/*
 * Keeps the last option text with two configurations made from it, one complete and one filtered
 * for the platform, and replaces both together when the text changes.
 */
#include "ShortcutConfigCache.h"

#include "models/shortcuts/ShortcutModel.h"
#include "models/window/ModelContext.h"

// The filtered pointer copies m_config, which works because m_config is declared, and so
// initialised, first.
ShortcutConfigCache::ShortcutConfigCache(ShortcutPlatformCapabilities capabilities, QObject *parent)
    : QObject(parent)
    , m_capabilities(std::move(capabilities))
    , m_config(std::make_shared<const ShortcutConfig>())
    , m_activeConfig(m_config)
{
}

ShortcutConfigCache &ShortcutConfigCache::of(ModelContext &context)
{
    if (auto *cache = context.registry().find<ShortcutConfigCache>())
        return *cache;
    auto *cache = new ShortcutConfigCache(
        ShortcutModel::currentPlatformCapabilities(), &context.registry());
    context.registry().put(cache);
    return *cache;
}

std::shared_ptr<const ShortcutConfig> ShortcutConfigCache::config(const QString &raw, bool active)
{
    // m_raw starts unset, which differs even from an empty text, so the first call always parses.
    if (raw != m_raw) {
        m_config = std::make_shared<const ShortcutConfig>(ShortcutConfig::parse(raw));
        m_activeConfig
            = std::make_shared<const ShortcutConfig>(m_config->forPlatform(m_capabilities));
        m_raw = raw;
    }
    return active ? m_activeConfig : m_config;
}
