/*
 * Turns an operation's arguments into a checked request, carries it out with libcurl and shapes
 * the answer as JSON. fromArguments() refuses malformed input before any network use; fetch() then
 * sets up one curl handle and blocks in easyPerform, during which onBody and onHeader fill a
 * Transfer on its stack. Transport trouble ends in HttpFailure, whereas an HTTP error status such
 * as 404 is an ordinary response. loggableUrl() stands apart and only shortens an address for
 * logs.
 */
#include "HttpFetch.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <nlohmann/json.hpp>

#include "CurlLibrary.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

/// A response body larger than this is refused rather than held in memory.
constexpr std::size_t kMaxBodyBytes = 32 * 1024 * 1024;

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Accepts the token characters HTTP allows in a field name; a blank, a colon or a line break is
// refused, so a name cannot spill into the value.
bool isHeaderName(const std::string &name)
{
    static constexpr std::string_view kSpecials = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || kSpecials.find(char(c)) != std::string_view::npos;
    });
}

/// NB: a line break in a value would let the caller add headers of its own choosing.
bool isHeaderValue(const std::string &value)
{
    return std::none_of(
        value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

struct Transfer {
    HttpResponse response;
    bool tooLarge = false;
};

// curl calls this for each piece of the body, after any unpacking, so the limit holds for the
// unpacked size. A body of exactly kMaxBodyBytes passes; one byte more sets tooLarge, which tells
// fetch() why the transfer broke off.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const size_t bytes = size * count;
    if (transfer->response.body.size() + bytes > kMaxBodyBytes) {
        transfer->tooLarge = true;
        return 0; // ends the transfer with a write error
    }
    transfer->response.body.append(data, bytes);
    return bytes;
}

// Runs once per header line, including those of redirects. The text has no closing zero, so its
// length must be passed on; returning another count would abort the transfer.
size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    const size_t bytes = size * count;
    static_cast<Transfer *>(user)->response.takeHeaderLine(std::string(data, bytes));
    return bytes;
}

struct CurlDeleter {
    void operator()(CURL *curl) const { CurlLibrary::get().easyCleanup(curl); }
    void operator()(curl_slist *list) const { CurlLibrary::get().slistFreeAll(list); }
};

} // namespace

HttpRequest HttpRequest::fromArguments(const std::string &url, const std::string &method,
    std::optional<std::string> body, const std::string &headerJson)
{
    HttpRequest request;
    // Without "://" the whole text counts as the scheme, so a bare "http" would pass the first
    // test; the second one refuses it.
    const std::string scheme = lowered(url.substr(0, url.find("://")));
    if ((scheme != "http" && scheme != "https") || url.find("://") == std::string::npos)
        throw std::invalid_argument("only http and https addresses can be requested");
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 127; }))
        throw std::invalid_argument("the address holds blanks or control characters");
    request.url = url;

    // Matched exactly, so "GET" is refused while "get" is accepted and stored as "GET", the form
    // fetch() compares against.
    static const std::string kMethods[] = {"get", "post", "put", "delete"};
    if (std::find(std::begin(kMethods), std::end(kMethods), method) == std::end(kMethods))
        throw std::invalid_argument("unknown request method '" + method + "'");
    request.method = method;
    std::transform(request.method.begin(), request.method.end(), request.method.begin(),
        [](unsigned char c) { return char(std::toupper(c)); });
    request.body = std::move(body);

    // Parsing without exceptions yields a discarded value for bad text, which is not an object
    // either, so empty text, broken JSON and an array end in the same error.
    const auto headers = nlohmann::ordered_json::parse(headerJson, nullptr, false);
    if (!headers.is_object())
        throw std::invalid_argument("the headers are not a JSON object");
    for (const auto &[name, value] : headers.items()) {
        if (!value.is_string() || !isHeaderName(name) || !isHeaderValue(value.get<std::string>()))
            throw std::invalid_argument(
                "a request header is malformed"); // values not shown: tokens
        request.headers.emplace_back(name, value.get<std::string>());
    }
    return request;
}

void HttpResponse::takeHeaderLine(std::string line)
{
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (line.starts_with("HTTP/")) {
        headers.clear();
    } else if (const auto colon = line.find(':'); colon != std::string::npos) {
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        headers.emplace_back(line.substr(0, colon), std::move(value));
    }
}

std::string HttpResponse::toJson() const
{
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    for (const auto &[name, value] : headers) {
        auto &field = fields[name];
        // A repeated name is joined into one text: "Vary: a" then "Vary: b" gives "a, b". The
        // first time, the field is still null and takes the value alone.
        field = field.is_string() ? field.get<std::string>() + ", " + value : value;
    }
    const nlohmann::ordered_json json
        = {{"status_code", statusCode}, {"headers", fields}, {"body", body}};
    // NB: a body that is not UTF-8 would make a plain dump throw; its bad bytes are replaced.
    return jsonText(json);
}

HttpResponse fetch(const HttpRequest &request)
{
    const CurlLibrary &c = CurlLibrary::get();
    std::unique_ptr<CURL, CurlDeleter> curl(c.easyInit());
    if (!curl)
        throw HttpFailure("the HTTP library could not start a request");
    CURL *h = curl.get();
    Transfer transfer;
    char error[CURL_ERROR_SIZE] = {};

    c.easySetopt(h, CURLOPT_URL, request.url.c_str());
    c.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    c.easySetopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    c.easySetopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    c.easySetopt(h, CURLOPT_MAXREDIRS, 5L);
    c.easySetopt(h, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    c.easySetopt(h, CURLOPT_NOSIGNAL, 1L); // requests run on threads of their own
    c.easySetopt(h, CURLOPT_PROXY, request.proxy.c_str()); // "" also ignores the environment's
    c.easySetopt(h, CURLOPT_ERRORBUFFER, error);
    c.easySetopt(h, CURLOPT_WRITEFUNCTION, onBody);
    c.easySetopt(h, CURLOPT_WRITEDATA, &transfer);
    c.easySetopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    c.easySetopt(h, CURLOPT_HEADERDATA, &transfer);

    if (request.method == "GET") {
        c.easySetopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        c.easySetopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        const std::string &body = request.body ? *request.body : std::string();
        // POST and PUT without a body still send an empty one, of size 0; a DELETE without a body
        // sends none.
        if (request.body || request.method != "DELETE") {
            // The size goes first: COPYPOSTFIELDS copies that many bytes, and without it would
            // stop at the first zero byte in the body.
            c.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
            c.easySetopt(h, CURLOPT_COPYPOSTFIELDS, body.c_str());
        }
    }

    curl_slist *list = c.slistAppend(nullptr, "Expect:"); // no 100-continue round trip
    // The caller's headers go as they are: curl adds no form Content-Type to a body.
    bool typed = false;
    for (const auto &[name, value] : request.headers) {
        list = c.slistAppend(list, (name + ": " + value).c_str());
        typed = typed || lowered(name) == "content-type";
        // A caller that takes a compressed answer gets it unpacked, as a text body must be.
        if (lowered(name) == "accept-encoding")
            c.easySetopt(h, CURLOPT_ACCEPT_ENCODING, value.c_str());
    }
    if (!typed)
        list = c.slistAppend(list, "Content-Type:");
    // curl keeps the list by pointer, so it must stay alive until easyPerform has returned.
    std::unique_ptr<curl_slist, CurlDeleter> headers(list);
    c.easySetopt(h, CURLOPT_HTTPHEADER, list);

    const CURLcode code = c.easyPerform(h);
    // Looked at before the code: the refused write also makes easyPerform fail, and its general
    // write error would hide the real reason.
    if (transfer.tooLarge)
        throw HttpFailure(
            "the response is larger than " + std::to_string(kMaxBodyBytes) + " bytes");
    if (code != CURLE_OK)
        throw HttpFailure(*error ? error : c.easyStrerror(code));
    c.easyGetinfo(h, CURLINFO_RESPONSE_CODE, &transfer.response.statusCode);
    return std::move(transfer.response);
}

std::string loggableUrl(const std::string &url)
{
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return "(not an address)";
    std::string rest = url.substr(schemeEnd + 3);
    // Cut first, so that a '/' or '@' inside a query cannot be taken for the path's start or the
    // end of a user name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    const auto pathStart = rest.find('/');
    std::string authority = rest.substr(0, pathStart);
    // From "u:p@host" only "host" is left; the last '@' counts, so one inside the password goes as
    // well.
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    return url.substr(0, schemeEnd + 3) + authority
        + (pathStart == std::string::npos ? "" : rest.substr(pathStart));
}

} // namespace quorvane::core
