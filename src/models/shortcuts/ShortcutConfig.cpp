/*
 * Turns the option's JSON text into a configuration value and narrows that value to a platform.
 * Parsing checks each binding on its own, so one malformed element is skipped while its neighbours
 * survive. The helpers for binding lists and modifier sets are free functions, usable on a JSON
 * value without a ShortcutConfig.
 */
#include "ShortcutConfig.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>

#include "common/ShortcutActionIds.h"

using namespace Qt::StringLiterals;

namespace {

bool isModifierName(const QString &name)
{
    for (const char *modifier : kShortcutModifiers) {
        if (name == QLatin1StringView(modifier))
            return true;
    }
    return false;
}

bool isValidBinding(const QJsonValue &value)
{
    if (!value.isObject())
        return false;
    const QJsonObject binding = value.toObject();
    if (!binding.value("action"_L1).isString() || !binding.value("key"_L1).isString())
        return false;
    // A missing "mods" reads as an undefined value, which is no array, so the binding is rejected;
    // a key without modifiers needs an explicit empty array.
    const QJsonValue mods = binding.value("mods"_L1);
    if (!mods.isArray())
        return false;
    const QJsonArray list = mods.toArray();
    // One unknown or non-text modifier rejects the whole binding, as dropping just that name would
    // leave a different key combination.
    return std::all_of(list.begin(), list.end(),
        [](const QJsonValue &mod) { return mod.isString() && isModifierName(mod.toString()); });
}

} // namespace

bool ShortcutPlatformCapabilities::offers(const QString &actionId) const
{
    if (excludedActions.contains(actionId))
        return false;
    return offersCanvasReset || actionId != QLatin1StringView(shortcutactions::kResetCanvas);
}

ShortcutConfig ShortcutConfig::parse(const QString &text)
{
    ShortcutConfig config;
    if (text.isEmpty())
        return config;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return config;
    const QJsonObject object = document.object();
    // Comparing with a JSON true keeps the text "true" and the number 1 from switching shortcuts
    // on.
    config.m_enabled = object.value("enabled"_L1) == QJsonValue(true);
    config.m_passThrough = object.value("pass_through"_L1) == QJsonValue(true);
    config.m_bindings = shortcutBindingMapsFrom(object.value("bindings"_L1));
    return config;
}

ShortcutConfig ShortcutConfig::forPlatform(const ShortcutPlatformCapabilities &capabilities) const
{
    ShortcutConfig filtered = *this;
    filtered.m_bindings.removeIf([&capabilities](const QJsonObject &binding) {
        const QString action = binding.value("action"_L1).toString();
        // The isKnown test must stay: offers() answers only for listed ids, and an unknown one
        // could otherwise be removed through excludedActions.
        return shortcutactions::isKnown(action.toStdString()) && !capabilities.offers(action);
    });
    return filtered;
}

QList<QJsonObject> shortcutBindingMapsFrom(const QJsonValue &value)
{
    QList<QJsonObject> bindings;
    if (!value.isArray())
        return bindings;
    for (const QJsonValue &element : value.toArray()) {
        if (isValidBinding(element))
            bindings.append(element.toObject());
    }
    return bindings;
}

QSet<QString> shortcutModSetFrom(const QJsonValue &value)
{
    QSet<QString> mods;
    if (!value.isArray())
        return mods;
    for (const QJsonValue &element : value.toArray()) {
        if (element.isString())
            mods.insert(element.toString());
    }
    return mods;
}

QStringList canonicalShortcutModsForSave(const QSet<QString> &mods)
{
    QStringList ordered;
    // A QSet has no dependable order, so the constant list drives the loop: {shift, ctrl} always
    // comes out as ctrl, shift.
    for (const char *modifier : kShortcutModifiers) {
        const QString name = QLatin1StringView(modifier);
        if (mods.contains(name))
            ordered.append(name);
    }
    return ordered;
}
