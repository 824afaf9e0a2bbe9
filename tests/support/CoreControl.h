/// Tests' handle on the stand-in core's control entry: script answers, read back calls, change
/// settings, emit app-wide events, post items on a session's stream.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

class CoreSymbolSource;

class CoreControl
{
public:
    explicit CoreControl(CoreSymbolSource &core);

    /// Sends a request; a refused request fails the test with the core's error.
    nlohmann::json request(const nlohmann::json &request);

    /// The next `times` calls of `op` answer `answer` (see the core's Script::fromJson).
    void script(std::string_view op, nlohmann::json answer, int times = 1);
    /// The recorded calls, optionally of one operation only, oldest first.
    nlohmann::json calls(std::string_view op = {});
    /// The arguments of the newest call of `op`; fails the test when there is none.
    nlohmann::json lastArgs(std::string_view op);
    nlohmann::json stats();
    void config(const nlohmann::json &values);
    int emit(std::string_view appType, const nlohmann::json &event, int count = 1);
    /// Posts one item on a session's stream as its peer would: `item` holds {"event": object},
    /// {"text": any text}, {"frame": display} or {"texture": display, "gpu": bool}. False when
    /// the session has no open stream.
    bool sessionEvent(std::string_view sessionId, nlohmann::json item);
    /// Returns once every call made before it without a session (and of that session, when
    /// given) was carried out and its answer handled here: what has not happened by then was
    /// never sent.
    void barrier(std::string_view sessionId = {});
    /// Clears scripts, recorded calls and setting overrides.
    void reset();

private:
    using ControlFn = char *(*)(const char *);
    using FreeFn = void (*)(char *);
    ControlFn m_control;
    FreeFn m_free;
};
