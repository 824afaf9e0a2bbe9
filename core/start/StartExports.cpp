// The core's start exports: the program calls them before anything else, to learn whether this
// process wants a window, which extra arguments the application gets, whether installing is
// allowed, and the application's name.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "StartSettings.h"
#include "Utf16.h"

#ifdef _WIN32
#define QUORVANE_START_EXPORT __declspec(dllexport)
#else
#define QUORVANE_START_EXPORT __attribute__((visibility("default")))
#endif

namespace {

/// The argument arrays handed out and not yet handed back.
std::mutex s_startArraysMutex;
std::set<char **> s_startArrays;

} // namespace

extern "C" {

/// The extra entry-point arguments as `count` NUL-terminated UTF-8 texts (the array ends with a
/// null entry as well), or null when no window is wanted. Hand the array back to free_c_args.
QUORVANE_START_EXPORT char **quorvane_core_main_args(int32_t *count)
{
    const quorvane::start::StartSettings settings = quorvane::start::currentStartSettings();
    if (count)
        *count = 0;
    if (!settings.mainArgs)
        return nullptr;
    const std::vector<std::string> &texts = *settings.mainArgs;
    auto **array = new char *[texts.size() + 1];
    for (size_t i = 0; i < texts.size(); ++i) {
        array[i] = new char[texts[i].size() + 1];
        std::memcpy(array[i], texts[i].c_str(), texts[i].size() + 1);
    }
    array[texts.size()] = nullptr;
    if (count)
        *count = static_cast<int32_t>(texts.size());
    const std::lock_guard lock(s_startArraysMutex);
    s_startArrays.insert(array);
    return array;
}

/// Takes back an array quorvane_core_main_args handed out; anything else is refused.
QUORVANE_START_EXPORT void free_c_args(char **array, int32_t count)
{
    {
        const std::lock_guard lock(s_startArraysMutex);
        if (!array || s_startArrays.erase(array) == 0) {
            std::fprintf(stderr, "quorvane: free_c_args was handed an array it did not make\n");
            return;
        }
    }
    // The array's own null entry ends it, whatever count the caller passes.
    (void)count;
    for (char **text = array; *text; ++text)
        delete[] * text;
    delete[] array;
}

/// Non-zero when this build does not let the program install itself.
QUORVANE_START_EXPORT int32_t quorvane_is_disable_installation()
{
    return quorvane::start::currentStartSettings().disableInstallation ? 1 : 0;
}

/// Writes the application's name, NUL-terminated UTF-16, into `buffer` of `capacity` units:
/// 0 when it fits, -1 (buffer untouched) when it does not or the name is not valid UTF-8.
QUORVANE_START_EXPORT int32_t get_quorvane_app_name(char16_t *buffer, int32_t capacity)
{
    const std::u16string name
        = runner::utf16FromUtf8(quorvane::start::currentStartSettings().appName);
    if (!buffer || capacity <= 0 || name.empty() || name.size() >= static_cast<size_t>(capacity))
        return -1;
    std::memcpy(buffer, name.data(), name.size() * sizeof(char16_t));
    buffer[name.size()] = u'\0';
    return 0;
}

} // extern "C"
