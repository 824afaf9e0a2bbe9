// Sign-in through an external identity provider, and the device facts a sign-in carries.

#include "AccountAuth.h"
#include "Core.h"
#include "Identity.h"
#include "MainFamily.h"
#include "QuorvaneMainOpTable.h"
#include "WireText.h"

namespace quorvane::core {

void registerAccountAuthOps(Core &core)
{
    Registry &r = core.registry();
    auto auth = std::make_shared<AccountAuth>();

    r.on(op::main_account_auth, [auth](Call &c) {
        auth->start(c.text("op"));
        return Reply::ok();
    });
    r.on(op::main_account_auth_cancel, [auth](Call &) {
        auth->cancel();
        return Reply::ok();
    });
    r.on(op::main_account_auth_result,
        [&core, auth](Call &) { return Value::text(auth->poll(core)); });
    r.on(op::main_get_login_device_info, [&core](Call &) {
        const nlohmann::ordered_json info
            = {{"os", "linux"}, {"type", "client"}, {"name", deviceName(core)}};
        return Value::text(jsonText(info));
    });

    // {"user": {...}} signs the running attempt in as that user; {"fail": "why"} refuses it.
    core.addControlCommand("finishAccountAuth", [&core, auth](const nlohmann::json &request) {
        std::optional<nlohmann::ordered_json> user;
        if (request.contains("user"))
            user = nlohmann::ordered_json::parse(request["user"].dump());
        const bool finished = auth->finish(core, user, request.value("fail", std::string()));
        return nlohmann::json {{"finished", finished}};
    });
}

} // namespace quorvane::core
