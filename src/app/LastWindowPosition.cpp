/*
 * Turns a window frame into JSON text and back, with a missing value kept apart from zero or false
 * in both directions. Reading goes through a strict field check whose exceptions are caught in the
 * loader, so one badly typed field discards the whole frame, while a missing one leaves just that
 * member unset. Writing emits each key even when its value is absent.
 */
#include "LastWindowPosition.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include <QJsonObject>

#include "common/JsonText.h"
#include "common/Logging.h"

using namespace Qt::StringLiterals;

namespace {

/// A field of a stored frame: absent or null gives none, a value of another type throws.
template <class T> std::optional<T> field(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    constexpr bool isFlag = std::is_same_v<T, bool>;
    // Nothing is converted between types: a width stored as the text "1280" throws "width is not a
    // number", and a flag stored as 1 is refused too.
    if (isFlag ? !value.isBool() : !value.isDouble())
        throw std::invalid_argument(
            std::string(key.data()) + (isFlag ? " is not a truth value" : " is not a number"));
    if constexpr (isFlag)
        return value.toBool();
    else
        return value.toDouble();
}

template <class T> nlohmann::ordered_json orNull(const std::optional<T> &value)
{
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

} // namespace

std::optional<LastWindowPosition> LastWindowPosition::loadFromString(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    try {
        const QJsonObject object = jsonObjectFromText(text);
        LastWindowPosition frame;
        frame.width = field<double>(object, "width"_L1);
        frame.height = field<double>(object, "height"_L1);
        frame.offsetWidth = field<double>(object, "offsetWidth"_L1);
        frame.offsetHeight = field<double>(object, "offsetHeight"_L1);
        frame.isMaximized = field<bool>(object, "isMaximized"_L1);
        frame.isFullscreen = field<bool>(object, "isFullscreen"_L1);
        return frame;
    } catch (const std::exception &error) {
        // Both markers are filled in one call, so a "%2" inside the logged text stays as it is.
        // The cut at 200 characters keeps a long bad text from flooding the log.
        qCWarning(lcWindows).noquote() << u"Failed to load LastWindowPosition \"%1\" %2"_s.arg(
            text.left(200), QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

QString LastWindowPosition::toString() const
{
    nlohmann::ordered_json json;
    json["width"] = orNull(width);
    json["height"] = orNull(height);
    json["offsetWidth"] = orNull(offsetWidth);
    json["offsetHeight"] = orNull(offsetHeight);
    json["isMaximized"] = orNull(isMaximized);
    json["isFullscreen"] = orNull(isFullscreen);
    return QString::fromStdString(json.dump());
}
