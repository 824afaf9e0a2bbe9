// A second process over the stand-in's stores, for the tests that need two real processes or a
// process without the rights of the test's user. Usage:
//   core_store_helper [--unprivileged] write <file> <prefix> <count>   sets <prefix>0 … one by one
//   core_store_helper [--unprivileged] set <file> <key> <value>
//   core_store_helper [--unprivileged] get <file> <key>               prints the value
//   core_store_helper [--unprivileged] problem <file>                 prints the store's problem
//   core_store_helper [--unprivileged] identity <data folder> <meeting folder>
//       prints this machine's ID, asked for once "go" appears in the meeting folder (the helper
//       says it is there with "ready.<pid>"), so that several ask at the same moment
// --unprivileged: run as "nobody" when started as root, so file permissions apply. A failed
// change prints its reason and exits with 3.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Core.h"
#include "Identity.h"
#include "OptionStore.h"

using namespace quorvane::core;

namespace {

constexpr uid_t kNobody = 65534;

int usage()
{
    std::fputs(
        "usage: core_store_helper [--unprivileged] write|set|get|problem|identity …\n", stderr);
    return 2;
}

bool dropPrivileges()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args.front() == "--unprivileged") {
        if (!dropPrivileges()) {
            std::perror("core_store_helper: cannot drop privileges");
            return 2;
        }
        args.erase(args.begin());
    }
    if (args.size() < 2)
        return usage();
    const std::string &command = args[0];
    try {
        if (command == "write" && args.size() == 4) {
            OptionStore store(args[1]);
            for (int i = 0, count = std::stoi(args[3]); i < count; ++i)
                store.set(args[2] + std::to_string(i), "v" + std::to_string(i));
        } else if (command == "set" && args.size() == 4) {
            OptionStore(args[1]).set(args[2], args[3]);
        } else if (command == "get" && args.size() == 3) {
            std::fputs(OptionStore(args[1]).get(args[2]).c_str(), stdout);
        } else if (command == "problem" && args.size() == 2) {
            std::fputs(OptionStore(args[1]).problem().c_str(), stdout);
        } else if (command == "identity" && args.size() == 3) {
            Core &core = Core::instance();
            core.config().set("data-dir", args[1]);
            const std::filesystem::path meeting = args[2];
            std::ofstream(meeting / ("ready." + std::to_string(::getpid())));
            while (!std::filesystem::exists(meeting / "go"))
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            std::fputs(myId(core).c_str(), stdout);
        } else {
            return usage();
        }
    } catch (const std::exception &error) {
        std::fputs(error.what(), stdout);
        return 3;
    }
    return 0;
}
