/// libcurl, opened on the first HTTP request instead of with the core: it brings some thirty
/// libraries with it, which every start of the program would load for nothing. Opened and
/// initialised once for the process, from whichever thread asks first.
#pragma once

#include <curl/curl.h>

namespace quorvane::core {

struct CurlLibrary {
    /// The opened library; throws HttpFailure when it cannot be opened or lacks an entry.
    static const CurlLibrary &get();

    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
};

} // namespace quorvane::core
