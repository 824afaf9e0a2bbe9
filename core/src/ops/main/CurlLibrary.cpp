#include "CurlLibrary.h"

#include <dlfcn.h>
#include <mutex>
#include <string>

#include "HttpFetch.h"

namespace quorvane::core {

namespace {

template <class Fn> void resolve(void *library, const char *name, Fn &entry)
{
    entry = reinterpret_cast<Fn>(dlsym(library, name));
    if (!entry)
        throw HttpFailure(std::string("the HTTP library has no ") + name);
}

CurlLibrary open()
{
    // NB: loaded for the process's life, like every library it pulls in.
    void *library = dlopen(QUORVANE_CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = dlerror();
        throw HttpFailure(std::string("the HTTP library could not be loaded: ")
            + (why ? why : QUORVANE_CURL_LIBRARY));
    }
    CurlLibrary curl;
    decltype(&::curl_global_init) globalInit = nullptr;
    resolve(library, "curl_global_init", globalInit);
    resolve(library, "curl_easy_init", curl.easyInit);
    resolve(library, "curl_easy_cleanup", curl.easyCleanup);
    resolve(library, "curl_easy_setopt", curl.easySetopt);
    resolve(library, "curl_easy_perform", curl.easyPerform);
    resolve(library, "curl_easy_getinfo", curl.easyGetinfo);
    resolve(library, "curl_easy_strerror", curl.easyStrerror);
    resolve(library, "curl_slist_append", curl.slistAppend);
    resolve(library, "curl_slist_free_all", curl.slistFreeAll);
    // Before any request runs, once: requests run on threads of their own.
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        throw HttpFailure("the HTTP library could not start");
    return curl;
}

} // namespace

const CurlLibrary &CurlLibrary::get()
{
    // A failed open is not kept: a later request tries again. Never destroyed, like the core:
    // a request's thread may still use the library while the process exits.
    struct Opened {
        std::mutex mutex;
        CurlLibrary library;
        bool ready = false;
    };
    static Opened &opened = *new Opened;
    std::lock_guard lock(opened.mutex);
    if (!opened.ready) {
        opened.library = open();
        opened.ready = true;
    }
    return opened.library;
}

} // namespace quorvane::core
