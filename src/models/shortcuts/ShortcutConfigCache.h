/// One window's parsed "keyboard-shortcuts" option, shared by all its sessions: the text is
/// parsed and filtered for the platform only when it differs from the text seen last, so every
/// caller gets the same configuration objects until the option changes. Found through the
/// window's instance registry; lives on the window's thread.
#pragma once

#include <memory>
#include <optional>

#include <QObject>

#include "models/shortcuts/ShortcutConfig.h"

class ModelContext;

class ShortcutConfigCache : public QObject
{
    Q_OBJECT

public:
    explicit ShortcutConfigCache(
        ShortcutPlatformCapabilities capabilities, QObject *parent = nullptr);

    /// The window's cache, made on first use.
    static ShortcutConfigCache &of(ModelContext &context);

    /// The configuration of the option text `raw`; `active` filters it for the platform.
    std::shared_ptr<const ShortcutConfig> config(const QString &raw, bool active);

private:
    ShortcutPlatformCapabilities m_capabilities;
    std::optional<QString> m_raw;
    std::shared_ptr<const ShortcutConfig> m_config;
    std::shared_ptr<const ShortcutConfig> m_activeConfig;
};
