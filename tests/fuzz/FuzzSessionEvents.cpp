// Session event records as a misbehaving core could post them on a session's stream: the four
// tags with fields of any kind and count, read and decoded into EventToUI, then the named
// event's JSON text as the session will read it. Nothing may crash or read out of bounds.

#include <QJsonDocument>
#include <QJsonObject>

#include "CoreValues.h"
#include "FuzzInput.h"
#include "binding/CoreValueReader.h"
#include "binding/EventToUI.h"
#include "binding/WireDecoders.h"

namespace {

/// One field: mostly of the kind its place expects, sometimes any other.
CoreValue *field(corevalues::Arena &arena, FuzzInput &in, int expected)
{
    const uint8_t pick = in.byte();
    const int kind = pick < 200 ? expected : pick % 8;
    switch (kind) {
    case 0:
        return arena.null();
    case 1:
        return arena.boolean(in.byte() & 1);
    case 2:
        return arena.int32(in.number<int32_t>());
    case 3:
        return arena.int64(in.number<int64_t>());
    case 4:
        return arena.real(in.number<double>());
    case 5: {
        std::string text = in.text('\0');
        return arena.text(text);
    }
    case 6: {
        std::vector<uint8_t> bytes(in.byte());
        for (auto &b : bytes)
            b = in.byte();
        return arena.bytes(std::move(bytes));
    }
    default:
        return arena.list({arena.int32(in.number<int32_t>())});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // The field kinds of each tag: 0 event text, 1 display, 2 display and flag, 3 cursor.
    static const std::vector<int> kShapes[] = {{5}, {2}, {2, 1}, {5, 2, 2, 2, 2, 6}};
    FuzzInput in(data, size);
    corevalues::Arena arena;
    const uint8_t tag = in.byte();
    const std::vector<int> &shape = kShapes[tag % 4];
    std::vector<CoreValue *> items {tag < 240 ? arena.int32(tag % 4) : field(arena, in, 2)};
    const int count = int(shape.size()) + (in.byte() % 5 == 0 ? int(in.byte() % 3) - 1 : 0);
    for (int i = 0; i < count; ++i)
        items.push_back(field(arena, in, shape[std::size_t(i) % shape.size()]));
    try {
        const EventToUI event = wire2api_event_to_ui(
            readCoreValue(arena.list(std::move(items)), ExternalDataPolicy::Borrow));
        (void)event.toString();
        (void)qHash(event);
        if (const auto *named = event.as<EventToUI::Event>()) {
            // What the session does with a named event's text.
            const QJsonDocument document = QJsonDocument::fromJson(named->field0.toUtf8());
            if (document.isObject())
                (void)document.object().value(QStringLiteral("name")).toString();
        }
    } catch (const std::exception &) {
        // refusing is fine
    }
    return 0;
}
