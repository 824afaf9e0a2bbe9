// Feeds cursor records as a misbehaving peer could send them to a session's cursor model: the
// record's JSON (id, hot spot, size, a requested scale and a few "cursor_id" and
// "cursor_position" events), a zero byte, then the pixel buffer. Nothing may crash, leak or
// read out of bounds; refusing a shape is fine.
//
// Input: <JSON object> '\0' <colour bytes>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "FakeCursorLinks.h"
#include "binding/CoreLibrary.h"
#include "common/Clock.h"
#include "models/cursor/CursorModel.h"
#include "models/cursor/CustomCursor.h"
#include "models/window/ModelContext.h"
#include "platform/PlatformFacts.h"

using namespace Qt::StringLiterals;

namespace {

class StillClock : public Clock
{
public:
    std::chrono::milliseconds now() const override { return m_now; }
    qint64 msecsSinceEpoch() const override { return m_now.count(); }
    void advance(std::chrono::milliseconds by) { m_now += by; }

protected:
    void arm(Timer *, std::chrono::milliseconds) override { }
    void disarm(Timer *) override { }

private:
    std::chrono::milliseconds m_now {0};
};

class NoFacts : public PlatformFacts
{
public:
    QString documentsDirectory() override { return {}; }
    QString computerName() override { return {}; }
    qint64 windowsBuildNumber() override { return 0; }
};

/// A window without a core: the cursor model never needs one.
struct Window {
    Window()
        : app(argc, argv)
        , context([]() -> CoreSymbolSource & { throw std::runtime_error("no core here"); }, facts,
              clock, {})
    {
    }
    int argc = 1;
    char name[8] = "fuzz";
    char *argv[2] = {name, nullptr};
    QGuiApplication app;
    NoFacts facts;
    StillClock clock;
    ModelContext context;
};

/// A JSON number as an integer the way a sloppy peer could mean it; out-of-range and
/// non-numbers become something extreme but defined.
qint64 integerOf(const QJsonValue &value)
{
    const double number = value.isString() ? value.toString().toDouble() : value.toDouble();
    if (std::isnan(number))
        return 0;
    constexpr double kLimit = 9.0e18;
    return qint64(std::clamp(number, -kLimit, kLimit));
}

double realOf(const QJsonValue &value)
{
    return value.isString() ? value.toString().toDouble() : value.toDouble(1);
}

Window &window()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static Window shared;
    return shared;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    Window &w = window();
    const auto *bytes = reinterpret_cast<const char *>(data);
    const std::size_t split = std::find(bytes, bytes + size, '\0') - bytes;
    const QJsonObject record
        = QJsonDocument::fromJson(QByteArray(bytes, qsizetype(split))).object();
    const QByteArray colors
        = split < size ? QByteArray(bytes + split + 1, qsizetype(size - split - 1)) : QByteArray();

    auto links = std::make_shared<FakeCursorLinks::State>();
    links->displays = QRectF(0, 0, 1920, 1080);
    links->canvas = {realOf(record.value("canvasX"_L1)), realOf(record.value("canvasY"_L1)),
        realOf(record.value("canvasScale"_L1)), QSizeF(1280, 720),
        realOf(record.value("ratio"_L1))};
    links->showsRemoteCursor = record.value("shown"_L1).toBool();
    CursorModel model(w.context, std::make_unique<FakeCursorLinks>(links));
    model.setPeerId(record.value("peer"_L1).toString());

    const QString id = record.value("id"_L1).toVariant().toString();
    const qint64 width = integerOf(record.value("width"_L1));
    const qint64 height = integerOf(record.value("height"_L1));
    // As the session object does with the stream's cursor record.
    if (!CursorData::shapeRejection(width, height, colors.size())) {
        model.setId(id);
        model.updateCursorData(id, integerOf(record.value("hotx"_L1)),
            integerOf(record.value("hoty"_L1)), width, height, colors);
    }

    for (const QJsonValue &value : record.value("events"_L1).toArray()) {
        const QJsonObject event = value.toObject();
        const QString name = event.value("name"_L1).toString();
        if (name == "cursor_id"_L1 && event.value("id"_L1).isString()) {
            model.setId(event.value("id"_L1).toString());
            model.updateCursorId();
        } else if (name == "cursor_position"_L1) {
            model.updateCursorPosition(event, model.peerId());
            w.clock.advance(std::chrono::milliseconds(500));
        } else if (name == "shape"_L1) {
            // The same pixels again under another id, as a later record.
            model.updateCursorData(event.value("id"_L1).toString(), 0, 0, width, height, colors);
        }
        model.isPeerControlProtected();
        model.getRemotePosInRect({realOf(event.value("vx"_L1)), realOf(event.value("vy"_L1))});
        (void)model.updatePan(
            {realOf(event.value("dx"_L1)), realOf(event.value("dy"_L1))}, {0, 0}, true);
    }

    (void)model.image();
    const double scale = realOf(record.value("scale"_L1));
    (void)buildCursorOfCache(model, model.currentCursorData(), scale);
    (void)buildCursorOfCache(model, model.currentCursorData(), scale * 3);
    model.clear();
    return 0;
}
