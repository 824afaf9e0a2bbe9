/// The C ABI between the application and the Quorvane core: the argument buffers the core
/// allocates, the value record it returns and posts, and the host post function. Shared by the
/// application's binding and the stand-in core; plain C layout, no C++ types.
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/// A byte list allocated by the core (`new_uint_8_list_0`): texts as UTF-8 without a NUL,
/// byte lists, and session ids as the UUID's 16 raw bytes. The caller fills `ptr[0..len)`.
typedef struct wire_uint_8_list {
    uint8_t *ptr;
    int32_t len;
} wire_uint_8_list;

/// A list of 32-bit integers allocated by the core (`new_int_32_list_0`).
typedef struct wire_int_32_list {
    int32_t *ptr;
    int32_t len;
} wire_int_32_list;

/// Kinds of a CoreValue.
enum CoreValueKind {
    CoreValueKind_Null = 0,
    CoreValueKind_Bool = 1,
    CoreValueKind_Int32 = 2,
    CoreValueKind_Int64 = 3,
    CoreValueKind_Double = 4,
    CoreValueKind_String = 5,
    CoreValueKind_Array = 6,
    CoreValueKind_TypedData = 7,
    CoreValueKind_ExternalTypedData = 8,
};

/// Element kinds of the typed lists (kinds 7 and 8).
enum CoreTypedDataKind {
    CoreTypedData_ByteData = 0,
    CoreTypedData_Int8 = 1,
    CoreTypedData_Uint8 = 2,
    CoreTypedData_Uint8Clamped = 3,
    CoreTypedData_Int16 = 4,
    CoreTypedData_Uint16 = 5,
    CoreTypedData_Int32 = 6,
    CoreTypedData_Uint32 = 7,
    CoreTypedData_Int64 = 8,
    CoreTypedData_Uint64 = 9,
    CoreTypedData_Float32 = 10,
    CoreTypedData_Float64 = 11,
};

/// Element 0 of every message the core posts to a port: [0, value], [1, code, message,
/// details] or [2].
enum CoreMessageAction {
    CoreMessage_Success = 0,
    CoreMessage_Failure = 1,
    CoreMessage_StreamClosed = 2,
};

/// Element 0 of a session event, the item of a session stream: [0, JSON text or "close"],
/// [1, display], [2, display, gpu], [3, id, hotx, hoty, width, height, colors].
enum CoreSessionEventTag {
    CoreSessionEvent_Event = 0,
    CoreSessionEvent_Rgba = 1,
    CoreSessionEvent_Texture = 2,
    CoreSessionEvent_Cursor = 3,
};

/// Called by the receiver of a kind-8 list once it no longer uses the elements.
typedef void (*CoreReleaseFn)(intptr_t length, void *peer);

/// The value the core returns from a synchronous entry or posts to a port.
typedef struct CoreValue {
    int32_t kind;
    union {
        bool as_bool;
        int32_t as_int32;
        int64_t as_int64;
        double as_double;
        char *as_string;
        struct {
            intptr_t length;
            struct CoreValue **values;
        } as_array;
        struct {
            int32_t type;
            intptr_t length;
            uint8_t *values;
        } as_typed_data;
        struct {
            int32_t type;
            intptr_t length;
            uint8_t *data;
            void *peer;
            CoreReleaseFn callback;
        } as_external_typed_data;
    } value;
} CoreValue;

/// What a synchronous entry returns: a list [value, ok] that the caller hands back through
/// `free_WireSyncReturn` once read.
typedef CoreValue *WireSyncReturn;

/// The host post function: queues `message` on `port` and answers whether the port exists.
/// The core may call it from any thread. The receiver copies what it keeps before returning,
/// except the elements of a kind-8 list, which it keeps until it calls their release function.
typedef bool (*CorePostFn)(int64_t port, CoreValue *message);

/// Signatures of the helper entries the core exports beside its `wire_` operations.
typedef wire_uint_8_list *(*NewUint8ListFn)(int32_t len); /* new_uint_8_list_0 */
typedef wire_int_32_list *(*NewInt32ListFn)(int32_t len); /* new_int_32_list_0 */
typedef void (*FreeWireSyncReturnFn)(WireSyncReturn value); /* free_WireSyncReturn */
typedef void (*StoreHostPostObjectFn)(CorePostFn post); /* store_host_post_object */
/* session_get_rgba: session id as NUL-terminated UUID text, display -> the frame, or null. */
typedef uint8_t *(*SessionGetRgbaFn)(const char *sessionId, int32_t display);

#ifdef __cplusplus
}

/// Byte size of one element of a typed list kind; 0 for a kind the ABI does not define.
constexpr int coreTypedElementSize(int32_t kind)
{
    switch (kind) {
    case CoreTypedData_ByteData:
    case CoreTypedData_Int8:
    case CoreTypedData_Uint8:
    case CoreTypedData_Uint8Clamped:
        return 1;
    case CoreTypedData_Int16:
    case CoreTypedData_Uint16:
        return 2;
    case CoreTypedData_Int32:
    case CoreTypedData_Uint32:
    case CoreTypedData_Float32:
        return 4;
    case CoreTypedData_Int64:
    case CoreTypedData_Uint64:
    case CoreTypedData_Float64:
        return 8;
    default:
        return 0;
    }
}

static_assert(sizeof(void *) == 8, "the core ABI is defined for 64-bit targets");
static_assert(offsetof(CoreValue, kind) == 0);
static_assert(offsetof(CoreValue, value) == 8);
static_assert(offsetof(CoreValue, value.as_bool) == 8);
static_assert(offsetof(CoreValue, value.as_int32) == 8);
static_assert(offsetof(CoreValue, value.as_int64) == 8);
static_assert(offsetof(CoreValue, value.as_double) == 8);
static_assert(offsetof(CoreValue, value.as_string) == 8);
static_assert(offsetof(CoreValue, value.as_array.length) == 8);
static_assert(offsetof(CoreValue, value.as_array.values) == 16);
static_assert(offsetof(CoreValue, value.as_typed_data.type) == 8);
static_assert(offsetof(CoreValue, value.as_typed_data.length) == 16);
static_assert(offsetof(CoreValue, value.as_typed_data.values) == 24);
static_assert(offsetof(CoreValue, value.as_external_typed_data.type) == 8);
static_assert(offsetof(CoreValue, value.as_external_typed_data.length) == 16);
static_assert(offsetof(CoreValue, value.as_external_typed_data.data) == 24);
static_assert(offsetof(CoreValue, value.as_external_typed_data.peer) == 32);
static_assert(offsetof(CoreValue, value.as_external_typed_data.callback) == 40);
static_assert(offsetof(wire_uint_8_list, ptr) == 0);
static_assert(offsetof(wire_int_32_list, ptr) == 0);
#endif
