// HTTP requests made through the core, for when the application must use the core's proxy.

#include <thread>

#include "Core.h"
#include "CoreLog.h"
#include "HttpExchanges.h"
#include "HttpFetch.h"
#include "MainFamily.h"
#include "Options.h"
#include "QuorvaneMainOpTable.h"

namespace quorvane::core {

namespace {

constexpr long kDefaultTimeoutMs = 30000;

std::string proxyUrl(Core &core)
{
    return readOption(core, OptionScope::Global, "proxy-url");
}

/// Carries out the request on a thread of its own and files its answer. NB: the headers carry
/// bearer tokens; they are never logged, and neither is the address's query.
void run(std::shared_ptr<HttpExchanges> exchanges, HttpRequest request, HttpExchanges::Id id)
{
    std::thread([exchanges = std::move(exchanges), request = std::move(request), id] {
        std::optional<std::string> answer;
        runLogged("HTTP " + request.method + ' ' + loggableUrl(request.url),
            [&] { answer = fetch(request).toJson(); });
        runLogged("filing an HTTP answer",
            [&] { exchanges->complete(request.url, id, std::move(answer)); });
    }).detach();
}

} // namespace

void registerHttpOps(Core &core)
{
    Registry &r = core.registry();
    auto exchanges = std::make_shared<HttpExchanges>();

    r.on(op::main_get_proxy_status,
        [&core](Call &) { return Value::boolean(!proxyUrl(core).empty()); });
    r.on(op::main_http_request, [&core, exchanges](Call &c) {
        HttpRequest request;
        try {
            request = HttpRequest::fromArguments(
                c.text("url"), c.text("method"), c.optText("body"), c.text("header"));
        } catch (const std::invalid_argument &error) {
            return Reply::failure("INVALID_ARGUMENT", error.what());
        }
        request.proxy = proxyUrl(core);
        // A request that never answers must end: never wait without a limit (curl's 0).
        const long long timeout = core.config().number("http-timeout-ms", kDefaultTimeoutMs);
        request.timeoutMs = timeout > 0 ? long(timeout) : kDefaultTimeoutMs;
        // Answered once the request is under way; the caller then polls its status.
        run(exchanges, request, exchanges->begin(request.url));
        return Reply::ok();
    });
    r.on(op::main_get_http_status, [exchanges](Call &c) {
        const std::optional<std::string> status = exchanges->status(c.text("url"));
        return status ? Value::text(*status) : Value::null();
    });

    core.addControlCommand("clearHttp", [exchanges](const nlohmann::json &) {
        exchanges->clear();
        return nlohmann::json::object();
    });
}

} // namespace quorvane::core
