// Two real Velthar processes of one user: a later start hands its link (or its bare start) to the
// running program and ends; the running program opens the session or comes forward. A running
// program that does not answer leaves the later start to open the link itself, and no start ends
// in a crash with Qt's own debug logging on.

#include <csignal>
#include <gtest/gtest.h>

#include "VeltharProcess.h"

using namespace Qt::StringLiterals;

namespace {

class SingleInstanceScenario : public VeltharProcessTest
{
protected:
    void SetUp() override
    {
        VeltharProcessTest::SetUp();
        environment.insert(u"QT_LOGGING_RULES"_s, u"velthar.windows.debug=true"_s);
    }

    /// The running program, once its main window is shown and in use.
    std::unique_ptr<VeltharProcess> startFirst()
    {
        auto first = std::make_unique<VeltharProcess>(environment, QStringList());
        EXPECT_TRUE(first->waitForLine({u"active window changed: {0}"_s}))
            << first->output().toStdString();
        return first;
    }
};

} // namespace

TEST_F(SingleInstanceScenario, ALaterStartWithALinkHandsItOverAndTheRunningProgramOpensTheSession)
{
    auto first = startFirst();

    VeltharProcess second(environment, {u"velthar://connect/123456789?password=hunter2"_s});
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
    EXPECT_FALSE(second.output().contains(u"launch args"_s)) << "the second start opened no window";

    // The running program opens a remote-desktop window (kind 1) for that peer.
    EXPECT_TRUE(first->waitForLine(
        {u"launch args: multi_window"_s, u"\"type\":1"_s, u"\"id\":\"123456789\""_s}))
        << first->output().toStdString();
    EXPECT_FALSE(first->output().contains(u"hunter2"_s)) << "no log line shows the link's password";
}

TEST_F(SingleInstanceScenario, ALaterStartWithoutArgumentsBringsTheMainWindowForward)
{
    auto first = startFirst();

    VeltharProcess second(environment, {});
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
    EXPECT_TRUE(first->waitForLine({u"Bring window 'null' on top"_s}))
        << first->output().toStdString();
    EXPECT_FALSE(first->hasLine({u"launch args: multi_window"_s}))
        << "no second main window, no session";
}

TEST_F(SingleInstanceScenario, TheConnectionManagerRunsInAProcessOfItsOwn)
{
    auto first = startFirst();

    VeltharProcess manager(environment, {u"--cm"_s});
    EXPECT_TRUE(manager.waitForLine({u"--cm started"_s})) << manager.output().toStdString();
    EXPECT_FALSE(first->hasLine({u"Bring window 'null' on top"_s}));
}

TEST_F(SingleInstanceScenario, AStartWhoseRunningProgramIsFrozenOpensTheLinkItself)
{
    auto first = startFirst();
    ASSERT_EQ(::kill(pid_t(first->processId()), SIGSTOP), 0);

    VeltharProcess second(environment, {u"velthar://connect/123456789"_s});
    EXPECT_TRUE(second.waitForLine({u"did not confirm the hand-over"_s}))
        << second.output().toStdString();
    EXPECT_TRUE(second.waitForLine(
        {u"launch args: multi_window"_s, u"\"type\":1"_s, u"\"id\":\"123456789\""_s}))
        << second.output().toStdString();
    ::kill(pid_t(first->processId()), SIGCONT);
}

TEST_F(SingleInstanceScenario, StartsEndCleanlyWithQtsOwnDebugLoggingOn)
{
    const std::pair<const char *, const char *> settings[] = {
        {"QT_LOGGING_RULES", "qt.*.debug=true"},
        {"QT_LOGGING_RULES", "*.debug=true"},
        {"QT_DEBUG_PLUGINS", "1"},
    };
    auto with = [this](const std::pair<const char *, const char *> &setting) {
        QProcessEnvironment changed = environment;
        changed.insert(QString::fromLatin1(setting.first), QString::fromLatin1(setting.second));
        return changed;
    };
    // Starts that fail and end through the event loop, and (below) starts handed over: each
    // runs the program's whole exit, with Qt's last messages after the program's own statics.
    for (const auto &setting : settings) {
        SCOPED_TRACE(std::string(setting.first) + "=" + setting.second);
        for (int round = 0; round < 2; ++round) {
            VeltharProcess failing(with(setting), {u"multi_window"_s, u"x"_s});
            EXPECT_EQ(failing.waitForExit(), 1) << failing.output().toStdString();
        }
    }
    auto first = startFirst();
    for (const auto &setting : settings) {
        SCOPED_TRACE(std::string(setting.first) + "=" + setting.second);
        for (int round = 0; round < 2; ++round) {
            VeltharProcess handedOver(with(setting), {u"velthar://"_s});
            EXPECT_EQ(handedOver.waitForExit(), 0) << handedOver.output().toStdString();
        }
    }
}
