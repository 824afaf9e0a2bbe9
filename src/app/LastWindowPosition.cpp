#include "LastWindowPosition.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include <QJsonDocument>
#include <QJsonObject>

#include "common/Logging.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<double> number(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isDouble())
        throw std::invalid_argument(std::string(key.data()) + " is not a number");
    return value.toDouble();
}

std::optional<bool> flag(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isBool())
        throw std::invalid_argument(std::string(key.data()) + " is not a truth value");
    return value.toBool();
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
        QJsonParseError error {};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            throw std::invalid_argument(error.errorString().toStdString());
        if (!document.isObject())
            throw std::invalid_argument("not a JSON object");
        const QJsonObject object = document.object();
        LastWindowPosition frame;
        frame.width = number(object, "width"_L1);
        frame.height = number(object, "height"_L1);
        frame.offsetWidth = number(object, "offsetWidth"_L1);
        frame.offsetHeight = number(object, "offsetHeight"_L1);
        frame.isMaximized = flag(object, "isMaximized"_L1);
        frame.isFullscreen = flag(object, "isFullscreen"_L1);
        return frame;
    } catch (const std::exception &error) {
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
