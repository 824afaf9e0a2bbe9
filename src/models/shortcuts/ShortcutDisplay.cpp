/*
 * Produces the readable text of the shortcut bound to an action, such as "Ctrl+Shift+PgUp". The
 * last option text and its parsed object are kept, so repeated lookups skip the JSON parsing,
 * while the bindings are validated and searched on each call. Bindings are not filtered by
 * platform here.
 */
#include "ShortcutDisplay.h"

#include <QJsonDocument>

#include "models/shortcuts/ShortcutConfig.h"
#include "models/window/AppOptions.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

} // namespace

ShortcutDisplay::ShortcutDisplay(QObject *parent)
    : QObject(parent)
{
}

ShortcutDisplay &ShortcutDisplay::of(ModelContext &context)
{
    return context.registry().findOrMake<ShortcutDisplay>(&context.registry());
}

std::optional<QString> ShortcutDisplay::formatFor(
    ModelContext &context, const QString &actionId, bool requireEnabled)
{
    return of(context).format(
        context.options().localOption(ShortcutConfig::optionKey), actionId, requireEnabled);
}

std::optional<QString> ShortcutDisplay::format(
    const QString &raw, const QString &actionId, bool requireEnabled)
{
    if (raw.isEmpty())
        return std::nullopt;
    if (raw != m_lastText) {
        const QJsonDocument document = QJsonDocument::fromJson(raw.toUtf8());
        // An unreadable text is remembered as no value, so asking again with the same text fails
        // at once without another parse.
        m_lastValue = document.isObject() ? std::optional(document.object()) : std::nullopt;
        m_lastText = raw;
    }
    if (!m_lastValue)
        return std::nullopt;
    const QJsonObject &config = *m_lastValue;
    // With requireEnabled false, a binding is shown even while shortcuts are off or passed
    // through.
    if (requireEnabled
        && (config.value("enabled"_L1) != QJsonValue(true)
            || config.value("pass_through"_L1) == QJsonValue(true)))
        return std::nullopt;
    // The first valid binding of the action wins; later ones are not shown.
    for (const QJsonObject &binding : shortcutBindingMapsFrom(config.value("bindings"_L1))) {
        if (binding.value("action"_L1).toString() != actionId)
            continue;
        const QSet<QString> mods = shortcutModSetFrom(binding.value("mods"_L1));
        QStringList parts;
        // Modifiers follow the canonical order, not the stored one: mods [shift, primary] with key
        // page_up gives "Ctrl+Shift+PgUp".
        for (const char *modifier : kShortcutModifiers) {
            const QLatin1StringView name(modifier);
            if (!mods.contains(name))
                continue;
            parts.append(name == "alt"_L1 ? u"Alt"_s : name == "shift"_L1 ? u"Shift"_s : u"Ctrl"_s);
        }
        parts.append(keyDisplay(binding.value("key"_L1).toString()));
        return parts.join(u'+');
    }
    return std::nullopt;
}

QString ShortcutDisplay::keyDisplay(const QString &key)
{
    static const QHash<QString, QString> names {
        {u"delete"_s, u"Del"_s},
        {u"backspace"_s, u"Backspace"_s},
        {u"enter"_s, u"Enter"_s},
        {u"tab"_s, u"Tab"_s},
        {u"space"_s, u"Space"_s},
        {u"arrow_left"_s, u"Left"_s},
        {u"arrow_right"_s, u"Right"_s},
        {u"arrow_up"_s, u"Up"_s},
        {u"arrow_down"_s, u"Down"_s},
        {u"home"_s, u"Home"_s},
        {u"end"_s, u"End"_s},
        {u"page_up"_s, u"PgUp"_s},
        {u"page_down"_s, u"PgDn"_s},
        {u"insert"_s, u"Ins"_s},
    };
    if (const auto named = names.constFind(key); named != names.constEnd())
        return *named;
    // "digit" has five characters, so "digit7" becomes "7".
    if (key.startsWith("digit"_L1))
        return key.mid(5);
    // Covers letters and any name not listed above: "a" becomes "A".
    return key.toUpper();
}
