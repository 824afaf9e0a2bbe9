// Feeds arbitrary CoreValue trees, as a misbehaving core could hand them over, to the binding's
// readers, decoders and message rule. Nothing may crash, leak or read out of bounds; refusing
// with an error is fine.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "CoreValues.h"
#include "FuzzInput.h"
#include "binding/CoreErrors.h"
#include "binding/CoreValueReader.h"
#include "binding/WireDecoders.h"

namespace {

int g_released = 0;
// Passed along with each external buffer; it frees nothing and only counts its calls.
void countRelease(intptr_t, void *)
{
    ++g_released;
}

// Grows a tree from the input: one byte modulo 10 picks the node's kind, and the following bytes
// fill it. Byte 23, for example, gives 3, an int64 built from the next eight bytes. Input that
// runs out yields nulls and zeros, so every input makes a complete tree.
CoreValue *build(corevalues::Arena &a, FuzzInput &in, int depth)
{
    if (in.empty())
        return a.null();
    switch (in.byte() % 10) {
    case 0:
        return a.null();
    case 1:
        return a.boolean(in.byte() & 1);
    case 2:
        return a.int32(in.number<int32_t>());
    case 3:
        return a.int64(in.number<int64_t>());
    case 4:
        return a.real(in.number<double>());
    case 5: {
        std::string text(in.byte() % 16, 'x');
        for (char &c : text)
            c = char(in.byte() | 1); // no NUL inside
        return a.text(text);
    }
    case 6: {
        // Bounds the recursion: a list costs only two bytes per level, so a short input could
        // otherwise nest deep enough to exhaust the stack here.
        if (depth > 70)
            return a.null();
        const int count = in.byte() % 8;
        std::vector<CoreValue *> items;
        for (int i = 0; i < count; ++i)
            items.push_back(build(a, in, depth + 1));
        return a.list(std::move(items));
    }
    case 7: {
        const int32_t kind = in.byte() % 13;
        const int count = in.byte() % 16;
        // Eight bytes per element whatever the kind, so the buffer covers `count` elements of up
        // to eight bytes each. A count of 15 gives 120 bytes.
        std::vector<uint8_t> bytes(std::size_t(count) * 8);
        for (auto &b : bytes)
            b = in.byte();
        return a.typed(kind, bytes.data(), bytes.size(), count);
    }
    case 8: {
        std::vector<uint8_t> bytes(in.byte() % 16);
        for (auto &b : bytes)
            b = in.byte();
        return a.external(bytes, &countRelease, nullptr);
    }
    default:
        // Passes a raw type number from 9 to 264 with nothing else filled in here.
        return a.make(int32_t(in.byte()) + 9);
    }
}

// Swallows only std::exception; anything else thrown still ends the run.
template <class F> void refuseQuietly(F &&f)
{
    try {
        f();
    } catch (const std::exception &) {
        // refusing is fine
    }
}

// Each decoder has its own guard, so one refusal doesn't keep the rest from running. The closing
// toText() has none, so callers must catch what it throws.
void decodeEverything(const WireValue &value)
{
    refuseQuietly([&] { wire2api_String(value); });
    refuseQuietly([&] { wire2api_opt_String(value); });
    refuseQuietly([&] { wire2api_bool(value); });
    refuseQuietly([&] { wire2api_f64(value); });
    refuseQuietly([&] { wire2api_i32(value); });
    refuseQuietly([&] { wire2api_i64(value); });
    refuseQuietly([&] { wire2api_usize(value); });
    refuseQuietly([&] { wire2api_StringList(value); });
    refuseQuietly([&] { wire2api_opt_box_autoadd_i32(value); });
    refuseQuietly([&] { wire2api_opt_box_autoadd_bool(value); });
    refuseQuietly([&] { wire2api_opt_int_32_list(value); });
    refuseQuietly([&] { wire2api_uint_8_list(value); });
    refuseQuietly([&] { (void)wire2api_event_to_ui(value).toString(); });
    refuseQuietly([&] { wire2api_opt_box_autoadd_cursor_shape(value); });
    // Decodes the unwrapped value in turn; the descent ends once messageSuccessValue throws.
    refuseQuietly([&] { decodeEverything(messageSuccessValue(value)); });
    (void)value.toText();
}

/// Equal values, doubles compared bit for bit (a NaN is no less a copy of itself).
bool same(const WireValue &a, const WireValue &b)
{
    // Must come first: the code below dereferences b's double or list on the strength of a's type.
    if (a.type() != b.type())
        return false;
    if (const double *x = a.asDouble())
        return std::memcmp(x, b.asDouble(), sizeof(double)) == 0;
    // Lists are walked here because a plain == would reject a NaN nested inside them.
    if (const auto *items = a.asList()) {
        const auto &others = *b.asList();
        if (items->size() != others.size())
            return false;
        for (std::size_t i = 0; i < items->size(); ++i) {
            if (!same((*items)[i], others[i]))
                return false;
        }
        return true;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    // Declared before everything that reads the tree, so it is destroyed last.
    corevalues::Arena arena;
    FuzzInput in(data, size);
    CoreValue *tree = build(arena, in, 0);
    refuseQuietly([&] {
        const WireValue value = readCoreValue(tree, ExternalDataPolicy::Borrow);
        decodeEverything(value);
        if (const auto *items = value.asList()) {
            for (const WireValue &item : *items)
                decodeEverything(item);
        }
    });
    refuseQuietly([&] { readCoreValue(tree, ExternalDataPolicy::CopyAndRelease); });
    // A port's copy of the record reads back as the record itself, or as the same refusal.
    CoreValueCopies copies;
    // Appended twice so that the second read shows whether the cursor stopped exactly at the end
    // of the first record.
    copies.append(tree);
    copies.append(tree);
    auto cursor = copies.cursor();
    for (int copy = 0; copy < 2; ++copy) {
        std::optional<WireValue> direct;
        std::string directError;
        try {
            direct = readCoreValue(tree, ExternalDataPolicy::Borrow);
        } catch (const std::exception &error) {
            directError = error.what();
        }
        // Success must match a direct success, and a CoreError must carry the same text as the
        // direct refusal. Any other exception escapes and ends the run.
        try {
            const WireValue copied = cursor.next();
            if (!direct || !same(copied, *direct))
                __builtin_trap();
        } catch (const CoreError &error) {
            if (direct || directError != error.what())
                __builtin_trap();
        }
    }
    // A refused record must be consumed whole too, or the cursor would not be at the end after two
    // reads.
    if (!cursor.atEnd())
        __builtin_trap();
    return 0;
}
