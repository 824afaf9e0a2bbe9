/// A sign-in through an external identity provider, as the stand-in plays it: the first status
/// asks the user to wait, the next one carries the provider's address, and then the sign-in
/// ends by the setting "account-auth": "auto" (the default) signs in a demo user after
/// "account-auth-polls" status reads, "fail" refuses, "manual" waits for the control command
/// "finishAccountAuth". Thread-safe.
#pragma once

#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace quorvane::core {

class Core;

class AccountAuth
{
public:
    void start(const std::string &provider);
    void cancel();
    /// The sign-in state text the application polls; empty when no sign-in runs.
    std::string poll(Core &core);
    /// Ends the running sign-in: signed in as `user` (a user record), or failed with `failure`.
    /// Answers false when none runs.
    bool finish(
        Core &core, const std::optional<nlohmann::ordered_json> &user, const std::string &failure);

private:
    struct Attempt {
        std::string provider;
        int polls = 0;
        bool finished = false;
        std::string failure;
        nlohmann::ordered_json authBody;
    };
    // Both with m_mutex held.
    void signIn(Core &core, Attempt &attempt, nlohmann::ordered_json user);
    static void refuse(Attempt &attempt, std::string failure);

    std::mutex m_mutex;
    std::optional<Attempt> m_attempt; // guarded by m_mutex
};

} // namespace quorvane::core
