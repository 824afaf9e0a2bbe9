// HTTP through the stand-in core: requests built from the operation's arguments (address,
// method, body, header JSON) and answers taken in line by line. A request is refused unless it
// is safe to send (http or https, no blanks or control characters, headers that cannot add
// headers); every answer becomes the JSON the application reads.

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "HttpFetch.h"

using namespace quorvane::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::string url = in.text();
    const std::string method = in.text();
    std::string body = in.text();
    const std::string headers = in.text();
    try {
        const HttpRequest request = HttpRequest::fromArguments(url, method,
            body.empty() ? std::nullopt : std::optional<std::string>(std::move(body)), headers);
        std::string scheme = request.url.substr(0, request.url.find("://"));
        std::transform(scheme.begin(), scheme.end(), scheme.begin(),
            [](unsigned char c) { return char(std::tolower(c)); });
        FUZZ_CHECK(scheme == "http" || scheme == "https");
        FUZZ_CHECK(std::none_of(request.url.begin(), request.url.end(),
            [](unsigned char c) { return c <= ' ' || c == 127; }));
        for (const auto &[name, value] : request.headers)
            FUZZ_CHECK(value.find_first_of("\r\n") == std::string::npos
                && name.find(':') == std::string::npos);
    } catch (const std::invalid_argument &) {
        // refused with a reason
    }

    HttpResponse response;
    response.statusCode = in.number<int16_t>();
    std::vector<std::string> lines = in.texts();
    if (!lines.empty()) {
        response.body = std::move(lines.back()); // any bytes, UTF-8 or not
        lines.pop_back();
    }
    for (std::string &line : lines)
        response.takeHeaderLine(std::move(line) + "\r\n");
    const auto answer = nlohmann::json::parse(response.toJson(), nullptr, false);
    FUZZ_CHECK(answer.is_object() && answer.contains("status_code") && answer["headers"].is_object()
        && answer["body"].is_string());
    return 0;
}
