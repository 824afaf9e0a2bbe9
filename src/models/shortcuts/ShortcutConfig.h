/// The user's keyboard shortcuts, as read from the local option "keyboard-shortcuts": a master
/// switch, a pass-through switch and the bindings of key combinations to session actions.
/// Immutable values; parsing never fails (what cannot be read counts as disabled).
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

/// What a platform offers of the shortcut actions.
struct ShortcutPlatformCapabilities {
    /// Action ids the platform does not offer.
    QSet<QString> excludedActions;
    /// Whether the canvas can be reset ("reset_canvas").
    bool offersCanvasReset = false;

    /// Whether an action the table lists survives on this platform.
    bool offers(const QString &actionId) const;
};

class ShortcutConfig
{
public:
    /// The local option the configuration is stored in.
    static constexpr QLatin1StringView optionKey {"keyboard-shortcuts"};

    /// Not enabled, not pass-through, no bindings.
    ShortcutConfig() = default;

    /// The option's text: the disabled configuration when it is empty, not JSON, or not an
    /// object. "enabled" and "pass_through" count only as the JSON value true.
    static ShortcutConfig parse(const QString &text);

    /// The same switches, without the bindings of listed actions the platform does not offer.
    /// Bindings of unknown actions are kept.
    ShortcutConfig forPlatform(const ShortcutPlatformCapabilities &capabilities) const;

    /// Bindings count only when this is on.
    bool enabled() const { return m_enabled; }
    /// Every key goes to the peer: nothing is matched locally or shown.
    bool passThrough() const { return m_passThrough; }
    /// The valid bindings in their order: "action" and "key" texts, "mods" a list of modifier
    /// names, and whatever other members they carried.
    const QList<QJsonObject> &bindings() const { return m_bindings; }

private:
    bool m_enabled = false;
    bool m_passThrough = false;
    QList<QJsonObject> m_bindings;
};

/// The modifier names a binding may use, in their canonical order.
inline constexpr const char *kShortcutModifiers[] = {"primary", "ctrl", "alt", "shift"};

/// The valid bindings of a JSON value: an empty list unless it is an array; an element is kept
/// when it is an object whose "action" and "key" are texts and whose "mods" is an array of
/// modifier names only (possibly empty).
QList<QJsonObject> shortcutBindingMapsFrom(const QJsonValue &value);
/// The text elements of an array, as a set; empty for anything else.
QSet<QString> shortcutModSetFrom(const QJsonValue &value);
/// The modifier names present in `mods`, in the canonical order; other texts are left out.
QStringList canonicalShortcutModsForSave(const QSet<QString> &mods);
