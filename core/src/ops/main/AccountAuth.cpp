/*
 * Plays one sign-in attempt at a time, moved forward by the status reads themselves and not by a
 * timer. Starting sets up a fresh attempt, each poll counts itself and may end it, and a control
 * command can end it from outside. The mutex is held for the whole of each public call, and the
 * private helpers rely on that: locking it again in them would deadlock. A finished attempt stays,
 * and later polls repeat its result until a new start or a cancel.
 */
#include "AccountAuth.h"

#include <cctype>

#include "Core.h"
#include "Options.h"
#include "SecureRandom.h"
#include "WireText.h"

namespace quorvane::core {

namespace {

constexpr const char *kRefused = "The identity provider refused the sign-in";

nlohmann::ordered_json demoUser(Core &core)
{
    return {{"name", core.config().text("account-auth-user", "demo")},
        {"display_name", "Demo User"}, {"avatar", ""}, {"status", 1}};
}

std::string percentEncoded(const std::string &text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes must be unsigned: a negative char would be an invalid argument to isalnum and give
    // a negative index into kHex. A space (0x20) becomes "%20".
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace

// Replaces an attempt that is still running, so its poll count and result are lost.
void AccountAuth::start(const std::string &provider)
{
    std::lock_guard lock(m_mutex);
    Attempt attempt;
    attempt.provider = provider;
    m_attempt = std::move(attempt);
}

void AccountAuth::cancel()
{
    std::lock_guard lock(m_mutex);
    m_attempt.reset();
}

void AccountAuth::refuse(Attempt &attempt, std::string failure)
{
    attempt.finished = true;
    attempt.failure = std::move(failure);
}

void AccountAuth::signIn(Core &core, Attempt &attempt, nlohmann::ordered_json user)
{
    // The stored token and the one in the answer must be the same. It is stored before the attempt
    // counts as finished, so an exception here leaves the attempt open.
    const std::string token = secureRandomText(32, "abcdefghijklmnopqrstuvwxyz0123456789");
    // The application relies on the core keeping the token; it stores only the user record.
    writeOption(core, OptionScope::Local, "access_token", token);
    attempt.finished = true;
    attempt.authBody
        = {{"access_token", token}, {"type", "access_token"}, {"user", std::move(user)}};
}

std::string AccountAuth::poll(Core &core)
{
    std::lock_guard lock(m_mutex);
    if (!m_attempt)
        return {};
    Attempt &attempt = *m_attempt;
    ++attempt.polls;
    // With the default of 3, the first poll has no address, the second gives it and the third
    // already carries the result. A mode other than "auto" or "fail" leaves the attempt waiting
    // for finish().
    if (!attempt.finished && attempt.polls >= core.config().number("account-auth-polls", 3)) {
        const std::string mode = core.config().text("account-auth", "auto");
        if (mode == "auto")
            signIn(core, attempt, demoUser(core));
        else if (mode == "fail")
            refuse(attempt, kRefused);
    }
    nlohmann::ordered_json state
        = {{"state_msg", "Requesting account auth"}, {"failed_msg", attempt.failure},
            {"url", nullptr}, {"url_launched", false}, {"auth_body", nullptr}};
    if (attempt.polls > 1) {
        // The provider's page; the application opens it in the browser.
        state["state_msg"] = "Waiting account auth";
        state["url"] = core.config().text("account-auth-url", "http://127.0.0.1/sign-in")
            + "?provider=" + percentEncoded(attempt.provider);
    }
    // An empty failure text is what marks a finished attempt as a success.
    if (attempt.finished && attempt.failure.empty())
        state["auth_body"] = attempt.authBody;
    return jsonText(state);
}

bool AccountAuth::finish(
    Core &core, const std::optional<nlohmann::ordered_json> &user, const std::string &failure)
{
    std::lock_guard lock(m_mutex);
    if (!m_attempt || m_attempt->finished)
        return false;
    // A user wins over a failure text. An empty failure is replaced, as poll() would otherwise
    // take the refusal for a success.
    if (user)
        signIn(core, *m_attempt, *user);
    else
        refuse(*m_attempt, failure.empty() ? kRefused : failure);
    return true;
}

} // namespace quorvane::core
