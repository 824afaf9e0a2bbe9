// The service-control command over a service manager in memory: its argument checks, creating,
// reusing and rolling back a service, and stopping and deleting one on a fake clock.

#include "ServiceControl.h"

#include <functional>
#include <gtest/gtest.h>

#include "FakeServiceManager.h"

using namespace runner;
using namespace runner::fakes;

namespace {

// Drives the service-control command from its argument list to its exit code, its error lines and
// its effect on a service manager in memory. Each table test hands its cases to runCases, which
// prepares fresh fakes, calls the command once and then looks at what it left behind. Bad
// arguments must end the command before the manager is called. The later tables follow creation,
// rollback and removal, where an early step may fail and a later one still has to run.
const std::u16string kProgram = u"C:\\Program Files\\Velthar\\Velthar.exe";
// The quotes keep the blank in "Program Files" from splitting the path when Windows reads the
// service's command line.
const std::u16string kServiceCommand = u"\"" + kProgram + u"\" --service";

// The closing line of a failed command. The number in it equals the exit code in each case that
// expects it.
std::string failedLine(uint32_t code)
{
    return "Quorvane service control failed with Windows error " + std::to_string(code) + "\n";
}

// One run of the command. setUp and check may be left empty, and runCases tests them before
// calling. errors is compared whole and in order, so an empty list demands that nothing was
// reported.
struct ServiceCase {
    const char *name;
    std::vector<std::u16string> arguments;
    std::function<void(FakeServiceManager &, FakeServiceHost &)> setUp;
    uint32_t exitCode;
    std::vector<std::string> errors;
    std::function<void(const FakeServiceManager &, const FakeServiceHost &)> check;
};

void runCases(const std::vector<ServiceCase> &cases)
{
    for (const ServiceCase &c : cases) {
        SCOPED_TRACE(c.name);
        // New fakes for each case, so that services, injected errors and recorded calls cannot
        // reach the next one.
        FakeServiceManager manager;
        FakeServiceHost host;
        if (c.setUp)
            c.setUp(manager, host);
        EXPECT_EQ(handleServiceControlCommand(c.arguments, manager, host), c.exitCode);
        EXPECT_EQ(host.errors, c.errors);
        // Checked on successes and failures alike, so an early return that leaves the connection
        // open fails here whatever its exit code.
        EXPECT_FALSE(manager.connected) << "the handles are closed";
        if (c.check)
            c.check(manager, host);
    }
}

// Puts the program's name and the switch in front, as on a real command line, so the action is the
// third argument and the service's name the fourth.
std::vector<std::u16string> command(std::initializer_list<std::u16string> rest)
{
    std::vector<std::u16string> arguments {u"Velthar.exe", u"--service-control"};
    arguments.insert(arguments.end(), rest);
    return arguments;
}

// Registers the service under the one name the cases use, replacing an entry already there.
// pendingQueries sets how long a stop takes: the cases pass 3 for one that ends after a few polls
// and -1 for one that never ends.
void addService(FakeServiceManager &manager, std::u16string binaryPath, ServiceState state,
    int pendingQueries = 0)
{
    manager.services[u"Velthar"] = {std::move(binaryPath), state, pendingQueries};
}

} // namespace

TEST(ServiceControl, TheCommandIsTheWordAloneOrFollowedByABlank)
{
    // The word has to stand at the very start, in this exact case, and must be followed by the
    // end, a blank or a TAB. What comes after the blank does not matter here.
    for (const char16_t *tail : {u"--service-control", u"--service-control ",
             u"--service-control\tx", u"--service-control remove x"})
        EXPECT_TRUE(isServiceControlCommand(std::u16string_view(tail)));
    for (const char16_t *tail : {u"", u"--service-contro", u"--service-controls",
             u"--service-control-x", u" --service-control", u"--Service-control"})
        EXPECT_FALSE(isServiceControlCommand(std::u16string_view(tail)));
}

TEST(ServiceControl, ArgumentsAreCheckedBeforeTheManagerIsAsked)
{
    // Connecting is itself a recorded call, so an empty record shows that not even a connection
    // was tried.
    const auto untouched = [](const FakeServiceManager &manager, const FakeServiceHost &) {
        EXPECT_TRUE(manager.calls.empty());
    };
    // The code tells the kind of mistake: 160 for a wrong number of arguments or an unknown
    // action, 87 for the right shape with an unusable name or path, and 2 for a full path where no
    // file exists.
    runCases({
        {"the word alone", command({}), {}, 160, {failedLine(160)}, untouched},
        {"an action without a name", command({u"remove"}), {}, 160, {failedLine(160)}, untouched},
        {"an empty name", command({u"create-service", u"", kProgram}), {}, 87, {failedLine(87)},
            untouched},
        {"an empty name to remove", command({u"remove", u""}), {}, 87, {failedLine(87)}, untouched},
        {"one argument too many", command({u"create-service", u"Velthar", kProgram, u"x"}), {}, 160,
            {failedLine(160)}, untouched},
        {"a program path missing", command({u"create-service", u"Velthar"}), {}, 160,
            {failedLine(160)}, untouched},
        {"remove with a path", command({u"remove", u"Velthar", kProgram}), {}, 160,
            {failedLine(160)}, untouched},
        {"actions are case-sensitive", command({u"Remove", u"Velthar"}), {}, 160, {failedLine(160)},
            untouched},
        {"an unknown action", command({u"restart", u"Velthar"}), {}, 160, {failedLine(160)},
            untouched},
        {"an empty program path", command({u"create-service", u"Velthar", u""}), {}, 87,
            {failedLine(87)}, untouched},
        {"a quote in the path", command({u"create-service", u"Velthar", u"C:\\a\" --x \"b.exe"}),
            {}, 87, {failedLine(87)}, untouched},
        {"a relative path", command({u"create-service", u"Velthar", u"Velthar.exe"}), {}, 87,
            {failedLine(87)}, untouched},
        {"a drive-relative path", command({u"create-service", u"Velthar", u"C:Velthar.exe"}), {},
            87, {failedLine(87)}, untouched},
        {"a path to no file", command({u"create-service", u"Velthar", u"C:\\gone\\Velthar.exe"}),
            {}, 2, {failedLine(2)}, untouched},
    });
}

TEST(ServiceControl, CreatingStartsANewServiceOrTheSameProgramsExistingOne)
{
    runCases({
        {"a new service", command({u"create-service", u"Velthar", kProgram}), {}, 0, {},
            [](const FakeServiceManager &manager, const FakeServiceHost &) {
                ASSERT_EQ(manager.created.size(), 1u);
                EXPECT_EQ(manager.created[0].name, u"Velthar");
                EXPECT_EQ(manager.created[0].displayName, u"Velthar Service");
                EXPECT_EQ(manager.created[0].binaryPath, kServiceCommand);
                EXPECT_EQ(manager.services.at(u"Velthar").state, ServiceState::Running);
                // The order matters: the service must exist before it is started, and the
                // connection is closed last.
                EXPECT_EQ(manager.calls,
                    (std::vector<std::string> {"connect to create", "create", "start", "close"}));
            }},
        {"a share's path", command({u"create-service", u"Velthar", u"\\\\host\\share\\V.exe"}),
            [](FakeServiceManager &, FakeServiceHost &host) {
                // The file has to exist on the host, or the command would end with 2 before it
                // reached the manager.
                host.files.insert(u"\\\\host\\share\\V.exe");
            },
            0, {}, {}},
        {"an existing stopped service of this program",
            command({u"create-service", u"Velthar", kProgram}),
            [](FakeServiceManager &manager, FakeServiceHost &) {
                // Differs from kProgram only in upper and lower case. Windows paths ignore case,
                // so this must count as the same program and be started instead of refused.
                addService(manager, u"\"C:\\PROGRAM FILES\\Velthar\\velthar.exe\" --service",
                    ServiceState::Stopped);
            },
            0, {},
            [](const FakeServiceManager &manager, const FakeServiceHost &) {
                EXPECT_TRUE(manager.created.empty());
                // Compared for equality, so asking for more rights fails too. Reading the
                // configuration is needed to compare the programs, and starting is the only change
                // made.
                EXPECT_EQ(manager.openedAccess, kServiceStart | kServiceQueryConfig);
                EXPECT_EQ(manager.services.at(u"Velthar").state, ServiceState::Running);
            }},
        {"an existing running service of this program",
            command({u"create-service-with-rollback", u"Velthar", kProgram}),
            [](FakeServiceManager &manager, FakeServiceHost &) {
                // A service that is already running is a success, with no error line, also for the
                // action with rollback.
                addService(manager, kServiceCommand, ServiceState::Running);
            },
            0, {}, {}},
        {"an existing service of another program",
            command({u"create-service", u"Velthar", kProgram}),
            [](FakeServiceManager &manager, FakeServiceHost &) {
                // Same name but another program: the command must not take the service over. It
                // reports the foreign command line first and then the failure.
                addService(manager, u"\"C:\\Other\\Other.exe\" --service", ServiceState::Stopped);
            },
            1073,
            {"A service named \"Velthar\" already exists and runs another program: "
             "\"C:\\Other\\Other.exe\" --service\n",
                failedLine(1073)},
            [](const FakeServiceManager &manager, const FakeServiceHost &) {
                // Still stopped, so the other program was not started before the mismatch was
                // noticed.
                EXPECT_EQ(manager.services.at(u"Velthar").state, ServiceState::Stopped);
            }},
        {"the manager refuses", command({u"create-service", u"Velthar", kProgram}),
            [](FakeServiceManager &manager, FakeServiceHost &) { manager.connectError = 5; }, 5,
            {failedLine(5)}, {}},
        {"creation fails", command({u"create-service", u"Velthar", kProgram}),
            [](FakeServiceManager &manager, FakeServiceHost &) { manager.createError = 1072; },
            1072, {failedLine(1072)}, {}},
        {"the existing one cannot be opened", command({u"create-service", u"Velthar", kProgram}),
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Stopped);
                // The service exists, so the command has to open it instead of creating it, and
                // the error of that opening becomes the exit code.
                manager.openError = 5;
            },
            5, {failedLine(5)}, {}},
    });
}

TEST(ServiceControl, RollbackDeletesOnlyAServiceThisCallCreated)
{
    // Creation succeeds here and only the start fails, which is the one situation where rollback
    // has something to undo.
    const auto failsToStart
        = [](FakeServiceManager &manager, FakeServiceHost &) { manager.startError = 1053; };
    // The same failing start, but on a service registered beforehand. Deleting it would destroy
    // something this call did not make.
    const auto existingFailsToStart = [](FakeServiceManager &manager, FakeServiceHost &) {
        addService(manager, kServiceCommand, ServiceState::Stopped);
        manager.startError = 1053;
    };
    const auto deleted = [](const FakeServiceManager &manager, const FakeServiceHost &) {
        EXPECT_FALSE(manager.services.count(u"Velthar"));
    };
    const auto kept = [](const FakeServiceManager &manager, const FakeServiceHost &) {
        EXPECT_TRUE(manager.services.count(u"Velthar"));
    };
    runCases({
        {"created, then failed to start",
            command({u"create-service-with-rollback", u"Velthar", kProgram}), failsToStart, 1053,
            {failedLine(1053)}, deleted},
        {"without rollback it stays", command({u"create-service", u"Velthar", kProgram}),
            failsToStart, 1053, {failedLine(1053)}, kept},
        {"a service that was there is never deleted",
            command({u"create-service-with-rollback", u"Velthar", kProgram}), existingFailsToStart,
            1053, {failedLine(1053)}, kept},
        {"a failed deletion is told, the start's error is the result",
            command({u"create-service-with-rollback", u"Velthar", kProgram}),
            [](FakeServiceManager &manager, FakeServiceHost &) {
                // Both the start and the clean-up fail. The deletion's 5 appears only in the first
                // error line, while the start's 1053 stays the exit code, so the caller learns the
                // original cause. The service remains because its deletion was refused.
                manager.startError = 1053;
                manager.removeError = 5;
            },
            1053,
            {"Failed to roll back newly created service: Windows error 5\n", failedLine(1053)},
            kept},
    });
}

TEST(ServiceControl, RemovingStopsTheServiceWithinThirtySecondsThenDeletesIt)
{
    const auto removeCommand = command({u"remove", u"Velthar"});
    const auto gone = [](const FakeServiceManager &manager, const FakeServiceHost &) {
        EXPECT_FALSE(manager.services.count(u"Velthar"));
    };
    // Only a failure to open or to delete the service changes the exit code. Trouble while
    // stopping it is reported, and the deletion still follows with code 0.
    runCases({
        {"no such service", removeCommand, {}, 0, {},
            [](const FakeServiceManager &manager, const FakeServiceHost &) {
                // The service is opened once with the rights for all the later steps. A missing
                // service ends with 0, since there is nothing left to remove.
                EXPECT_EQ(
                    manager.openedAccess, kServiceStop | kServiceQueryStatus | kServiceDelete);
            }},
        {"a stopped service", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Stopped);
            },
            0, {},
            [](const FakeServiceManager &manager, const FakeServiceHost &) {
                // One query is enough to see that the service is stopped, so there is no "stop"
                // call and no waiting before the deletion.
                EXPECT_EQ(manager.calls,
                    (std::vector<std::string> {"connect", "open", "query", "delete", "close"}));
            }},
        {"a running service stops after a few polls", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Running, 3);
            },
            0, {},
            [](const FakeServiceManager &manager, const FakeServiceHost &host) {
                // The sum of the fake sleeps, so no real time passes. The exact figure ties the
                // length of a pause to the number of polls: changing either one breaks this line.
                EXPECT_EQ(host.sleptMs, 400u);
                EXPECT_FALSE(manager.services.count(u"Velthar"));
            }},
        {"a stop-pending service gets no stop control", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::StopPending, 2);
            },
            0, {},
            [](const FakeServiceManager &manager, const FakeServiceHost &) {
                // The service is already on its way down, so a second stop request is left out.
                // The command still waits for it and then deletes it.
                EXPECT_EQ(std::count(manager.calls.begin(), manager.calls.end(), "stop"), 0);
                EXPECT_FALSE(manager.services.count(u"Velthar"));
            }},
        {"a service that never stops is deleted after 30 s", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Running, -1);
            },
            0, {"Service did not stop cleanly: Windows error 1460\n"},
            [](const FakeServiceManager &manager, const FakeServiceHost &host) {
                // The wait ends at exactly 30 seconds of fake time. The timeout is reported as
                // 1460 but does not fail the command.
                EXPECT_EQ(host.sleptMs, 30000u);
                EXPECT_FALSE(manager.services.count(u"Velthar"));
            }},
        {"not active counts as stopped", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Running);
                // The query says running but the stop answers 1062, as when a service ends between
                // the two calls. The goal is reached, so no line is written.
                manager.stopError = 1062;
            },
            0, {}, gone},
        {"a refused stop is told and the deletion goes on", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Running);
                // Unlike 1062, this refusal is reported, yet the service is deleted all the same.
                manager.stopError = 1051;
            },
            0, {"Service did not stop cleanly: Windows error 1051\n"}, gone},
        {"a failed query is told and the deletion goes on", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Running);
                // Without a known state the command cannot wait for the stop, but that must not
                // keep the service from being deleted.
                manager.queryError = 6;
            },
            0, {"Service did not stop cleanly: Windows error 6\n"}, gone},
        {"already marked for deletion", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Stopped);
                // A deletion that answers 1072 counts as done: code 0 and no error line. The same
                // number from a creation is a failure.
                manager.removeError = 1072;
            },
            0, {}, {}},
        {"a failed deletion decides the code", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) {
                addService(manager, kServiceCommand, ServiceState::Stopped);
                // Any other deletion error means the service is still there, so here the error
                // becomes the exit code.
                manager.removeError = 5;
            },
            5, {failedLine(5)}, {}},
        {"the service cannot be opened", removeCommand,
            [](FakeServiceManager &manager, FakeServiceHost &) { manager.openError = 5; }, 5,
            {failedLine(5)}, {}},
    });
}
