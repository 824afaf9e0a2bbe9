/// One HTTP request carried out with libcurl, on the calling thread. Only http and https, also
/// across redirects; the proxy is the core's own setting, never the environment's.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace quorvane::core {

struct HttpRequest {
    std::string url;
    std::string method; ///< "GET", "POST", "PUT" or "DELETE"
    std::optional<std::string> body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string proxy; ///< empty: none
    long timeoutMs = 30000;

    /// Checks and builds a request from the operation's arguments: `method` in lower case,
    /// `headerJson` a JSON object of texts. Throws std::invalid_argument naming the fault.
    static HttpRequest fromArguments(const std::string &url, const std::string &method,
        std::optional<std::string> body, const std::string &headerJson);
};

struct HttpResponse {
    long statusCode = 0;
    std::vector<std::pair<std::string, std::string>> headers; ///< of the final response
    std::string body;

    /// Takes in one line of the answer's head as the server sent it: a status line starts a
    /// new response (after a redirect or a 100 Continue), "Name: value" adds a header.
    void takeHeaderLine(std::string line);
    /// {"status_code", "headers", "body"}, the form the application reads.
    std::string toJson() const;
};

/// A request that got no answer: refused, unreachable, timed out, too large.
class HttpFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// Carries out the request; the HTTP library is loaded on the first one.
HttpResponse fetch(const HttpRequest &request);

/// The address as logs may show it: scheme, host and path, without user, password or query.
std::string loggableUrl(const std::string &url);

} // namespace quorvane::core
