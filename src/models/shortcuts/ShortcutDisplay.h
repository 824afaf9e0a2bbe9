/// The short text a menu entry shows for the key combination bound to its action, such as
/// "Ctrl+Alt+Del", read from the option "keyboard-shortcuts". One per window: the option's
/// text is decoded again only when it changed. Found through the window's instance registry;
/// lives on the window's thread.
#pragma once

#include <optional>

#include <QJsonObject>
#include <QObject>
#include <QString>

class ModelContext;

class ShortcutDisplay : public QObject
{
    Q_OBJECT

public:
    explicit ShortcutDisplay(QObject *parent = nullptr);

    /// The window's display, made on first use.
    static ShortcutDisplay &of(ModelContext &context);
    /// The text for `actionId` under the window's current option; nothing without a binding,
    /// and, when `requireEnabled`, nothing while shortcuts are off or passed through.
    static std::optional<QString> formatFor(
        ModelContext &context, const QString &actionId, bool requireEnabled = true);

    /// The same for the option text `raw`.
    std::optional<QString> format(const QString &raw, const QString &actionId, bool requireEnabled);
    /// How a binding's key name is shown ("page_up" as "PgUp", "digit3" as "3", "f5" as "F5").
    static QString keyDisplay(const QString &key);

private:
    std::optional<QString> m_lastText;
    /// The last text's object; nothing when it was not a JSON object.
    std::optional<QJsonObject> m_lastValue;
};
