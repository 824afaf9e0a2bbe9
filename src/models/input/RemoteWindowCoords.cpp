/*
 * Writes the placement records of remote windows as JSON text, reads them back and finds the
 * window a point falls in. RemoteWindowCoords::of() snapshots a session's models, and toJson()
 * joins the text by hand so that numbers keep their real form. fromJson() parses the text, checks
 * that form on the raw characters, then takes out the keys through helpers that throw
 * MalformedCoords. No reader here fills relativeOffset, so the caller must do that between
 * listFromJson() and find().
 */
#include "RemoteWindowCoords.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>

#include "models/canvas/CanvasModel.h"
#include "models/cursor/CursorModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"

using namespace Qt::StringLiterals;

namespace {

/// A number as a JSON real: "0.0", "1.5", "1920.0", "1e+21". A value that is not finite
/// (which JSON cannot carry) is written as 0.0.
QString real(double value)
{
    if (!std::isfinite(value))
        return u"0.0"_s;
    // The shortest form still reads back as the same double. 1920 comes out as "1920" and gains
    // ".0"; "1.5" and "1e+21" already show that they are reals.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += ".0"_L1;
    return text;
}

QString quoted(const QString &text)
{
    // A one-element array lets Qt do the escaping; cutting the first and last byte, the brackets,
    // leaves the quoted string alone.
    const QByteArray array = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

/// Every number of a JSON text is written as a real (with a point or an exponent): the
/// records are written so, and one written otherwise comes from something else.
bool allNumbersAreReals(const QString &text)
{
    // The raw text is scanned because QJsonValue reports 1 and 1.0 alike as doubles. fromJson()
    // calls this only after a successful parse, so the scan can rely on valid JSON.
    bool inString = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            // The character after a backslash is skipped, so that an escaped quote does not end
            // the string and expose its digits to the number check.
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'-' || c.isDigit()) {
            bool isReal = false;
            while (i < text.size()
                && (text.at(i).isDigit() || QStringView(u"+-.eE").contains(text.at(i)))) {
                isReal = isReal || QStringView(u".eE").contains(text.at(i));
                ++i;
            }
            // The inner loop stops one past the number; stepping back lets the outer increment
            // land on that character, which would otherwise go unread.
            --i;
            if (!isReal)
                return false;
        }
    }
    return true;
}

// Only an absent key is refused here. A JSON null counts as present and is left to the type checks
// in number() and object().
QJsonValue required(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = json.value(key);
    if (value.isUndefined())
        throw MalformedCoords("missing \"" + std::string(key.data(), key.size()) + '"');
    return value;
}

// Nothing is converted: a number written inside quotes throws just as a missing one does.
double number(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = required(json, key);
    if (!value.isDouble())
        throw MalformedCoords('"' + std::string(key.data(), key.size()) + "\" is no number");
    return value.toDouble();
}

QJsonObject object(const QJsonObject &json, QLatin1StringView key)
{
    const QJsonValue value = required(json, key);
    if (!value.isObject())
        throw MalformedCoords('"' + std::string(key.data(), key.size()) + "\" is no object");
    return value.toObject();
}

} // namespace

// --- Canvas and cursor ---

CanvasCoords CanvasCoords::fromCanvasModel(const CanvasModel &model)
{
    // The values are matched to the fields by position, so this order must follow the declaration
    // order in CanvasCoords.
    return {model.x(), model.y(), model.scale(), model.scrollX(), model.scrollY(),
        model.scrollStyle(), model.size()};
}

// Joined by hand because QJsonObject would sort the keys and write 0.0 as 0, which
// allNumbersAreReals() refuses.
QString CanvasCoords::toJson() const
{
    return u"{\"x\":"_s + real(x) + ",\"y\":"_L1 + real(y) + ",\"scale\":"_L1 + real(scale)
        + ",\"scrollX\":"_L1 + real(scrollX) + ",\"scrollY\":"_L1 + real(scrollY)
        + ",\"scrollStyle\":"_L1 + quoted(toString(scrollStyle)) + ",\"size\":{\"w\":"_L1
        + real(size.width()) + ",\"h\":"_L1 + real(size.height()) + "}}"_L1;
}

CanvasCoords CanvasCoords::fromJson(const QJsonObject &json)
{
    CanvasCoords coords;
    coords.x = number(json, "x"_L1);
    coords.y = number(json, "y"_L1);
    coords.scale = number(json, "scale"_L1);
    coords.scrollX = number(json, "scrollX"_L1);
    coords.scrollY = number(json, "scrollY"_L1);
    // Only an unknown style is forgiven. A missing key throws MalformedCoords, a runtime_error,
    // which passes this handler and rejects the record.
    try {
        coords.scrollStyle = ScrollStyles::fromString(required(json, "scrollStyle"_L1).toString());
    } catch (const std::invalid_argument &) {
        coords.scrollStyle = ScrollStyle::scrollauto;
    }
    const QJsonObject size = object(json, "size"_L1);
    coords.size = QSizeF(number(size, "w"_L1), number(size, "h"_L1));
    return coords;
}

CursorCoords CursorCoords::fromCursorModel(const CursorModel &model)
{
    return {model.offset()};
}

QString CursorCoords::toJson() const
{
    return u"{\"offset_x\":"_s + real(offset.x()) + ",\"offset_y\":"_L1 + real(offset.y()) + u'}';
}

CursorCoords CursorCoords::fromJson(const QJsonObject &json)
{
    return {QPointF(number(json, "offset_x"_L1), number(json, "offset_y"_L1))};
}

// --- A window's record ---

std::optional<RemoteWindowCoords> RemoteWindowCoords::of(FFI &session, const QRectF &windowFrame)
{
    const std::optional<QRect> shown = session.ffiModel().displaysRect();
    if (!shown)
        return std::nullopt;
    // relativeOffset stays at (0, 0) here: it depends on the receiving window, which this session
    // does not know.
    RemoteWindowCoords coords;
    coords.windowRect = windowFrame;
    coords.canvas = CanvasCoords::fromCanvasModel(session.canvasModel());
    coords.cursor = CursorCoords::fromCursorModel(session.cursorModel());
    coords.remoteRect = QRectF(*shown);
    coords.peerId = session.id();
    return coords;
}

QString RemoteWindowCoords::rectToJson(const QRectF &rect)
{
    return u"{\"l\":"_s + real(rect.left()) + ",\"t\":"_L1 + real(rect.top()) + ",\"w\":"_L1
        + real(rect.width()) + ",\"h\":"_L1 + real(rect.height()) + u'}';
}

QRectF RemoteWindowCoords::rectFromJson(const QJsonObject &json)
{
    return QRectF(
        number(json, "l"_L1), number(json, "t"_L1), number(json, "w"_L1), number(json, "h"_L1));
}

// relativeOffset is left out, yet operator== compares it, so a record with a filled offset differs
// from its own copy read back from JSON.
QString RemoteWindowCoords::toJson() const
{
    QString text = u"{\"canvas\":"_s + canvas.toJson() + ",\"cursor\":"_L1 + cursor.toJson()
        + ",\"windowRect\":"_L1 + rectToJson(windowRect) + ",\"remoteRect\":"_L1
        + rectToJson(remoteRect);
    if (!peerId.isEmpty())
        text += ",\"peerId\":"_L1 + quoted(peerId);
    return text + u'}';
}

RemoteWindowCoords RemoteWindowCoords::fromJson(const QString &text)
{
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // A failed parse yields a null document, so this one test covers broken syntax as well as a
    // top-level array.
    if (!document.isObject())
        throw MalformedCoords("not a JSON object");
    if (!allNumbersAreReals(text))
        throw MalformedCoords("a number is written as an integer");
    const QJsonObject json = document.object();
    RemoteWindowCoords coords;
    coords.canvas = CanvasCoords::fromJson(object(json, "canvas"_L1));
    coords.cursor = CursorCoords::fromJson(object(json, "cursor"_L1));
    coords.windowRect = rectFromJson(object(json, "windowRect"_L1));
    coords.remoteRect = rectFromJson(object(json, "remoteRect"_L1));
    // The one optional key: when absent it reads as an empty string, matching toJson(), which
    // omits an empty peerId.
    coords.peerId = json.value("peerId"_L1).toString();
    return coords;
}

// One malformed text throws and discards the whole list. The order of the texts is kept, and
// find() depends on it when windows overlap.
QList<RemoteWindowCoords> RemoteWindowCoords::listFromJson(const QStringList &texts)
{
    QList<RemoteWindowCoords> list;
    list.reserve(texts.size());
    for (const QString &text : texts)
        list.append(fromJson(text));
    return list;
}

std::optional<RemoteWindowCoords> RemoteWindowCoords::find(
    const QList<RemoteWindowCoords> &list, double x, double y, double ratio)
{
    // The point is scaled to physical pixels to match the frames. With x = 100 and ratio 1.5, px
    // is 150, which lies inside a window at offset 120 and width 800 (120 to 920).
    const double px = x * ratio;
    const double py = y * ratio;
    for (const RemoteWindowCoords &coords : list) {
        const QPointF &offset = coords.relativeOffset;
        // Both edges are inclusive, so a point on the border shared by two adjoining windows
        // belongs to whichever comes first in the list.
        if (offset.x() <= px && px <= offset.x() + coords.windowRect.width() && offset.y() <= py
            && py <= offset.y() + coords.windowRect.height())
            return coords;
    }
    return std::nullopt;
}
