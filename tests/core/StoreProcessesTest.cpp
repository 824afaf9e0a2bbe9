// The stores with two real processes over them, as the main window and the connection manager
// are: no write is lost, both agree on one machine ID, and a store the process may not read or
// write is left as it is and says why. The other process is core_store_helper; when the tests
// run as root it drops to "nobody", so the file permissions apply to it.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "OptionStore.h"

namespace fs = std::filesystem;
using quorvane::core::OptionStore;

namespace {

// Starts core_store_helper as separate processes, collects their exit codes and output, and checks
// the files they leave. startHelper returns at once and finish waits, so tests that need an
// overlap start their helpers first and finish them afterwards, while helper does both in one
// step. They work in the fixture's temporary folder, which is handed to "nobody" when the tests
// run as root. Tests that take permissions away with chmod give them back before they end, because
// the test process or the cleanup may need them.
constexpr uid_t kNobody = 65534;

std::string readBytes(const fs::path &file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The output is standard output only, which is also where the helper prints the reason when it
// exits with 3.
struct Outcome {
    int exitCode = -1;
    std::string output;
};

} // namespace

class StoreProcesses : public ::testing::Test
{
protected:
    // A temporary folder is open to its owner alone, hence the change of owner. A failed assertion
    // here keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // As root, the helper runs as "nobody" and must reach the folder.
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(m_dir.path().toLocal8Bit().constData(), kNobody, kNobody), 0);
        }
    }

    fs::path folder() const { return m_dir.path().toStdString(); }
    fs::path file() const { return folder() / "local.json"; }

    // The caller must pass the result to finish, which deletes it. The flag goes first because the
    // helper looks for it only there; without root it changes nothing.
    static QProcess *startHelper(const QStringList &arguments)
    {
        auto *process = new QProcess;
        process->setProgram(
            QCoreApplication::applicationDirPath() + QStringLiteral("/core_store_helper"));
        process->setArguments(QStringList {QStringLiteral("--unprivileged")} + arguments);
        process->start();
        return process;
    }

    // Exit code and output are read after the wait and before the delete. A crashed helper fails
    // the NormalExit check whatever its exit code says.
    static Outcome finish(QProcess *process)
    {
        EXPECT_TRUE(process->waitForFinished(60000)) << "the helper did not end";
        Outcome outcome {process->exitCode(), process->readAllStandardOutput().toStdString()};
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        delete process;
        return outcome;
    }

    static Outcome helper(const QStringList &arguments) { return finish(startHelper(arguments)); }

    QString path(const fs::path &p) const { return QString::fromStdString(p.string()); }

private:
    QTemporaryDir m_dir;
};

// Both run at once over one file: keys main-0 to main-299 and cm-0 to cm-299, each holding v and
// its number, make 600.
TEST_F(StoreProcesses, TwoProcessesWritingThreeHundredOptionsEachLoseNone)
{
    QProcess *first = startHelper(
        {QStringLiteral("write"), path(file()), QStringLiteral("main-"), QStringLiteral("300")});
    QProcess *second = startHelper(
        {QStringLiteral("write"), path(file()), QStringLiteral("cm-"), QStringLiteral("300")});
    EXPECT_EQ(finish(first).exitCode, 0);
    EXPECT_EQ(finish(second).exitCode, 0);

    const auto values = OptionStore(file()).all();
    EXPECT_EQ(values.size(), 600u);
    for (const char *prefix : {"main-", "cm-"}) {
        for (int i = 0; i < 300; ++i) {
            const auto it = values.find(prefix + std::to_string(i));
            ASSERT_NE(it, values.end()) << prefix << i << " was lost";
            EXPECT_EQ(it->second, "v" + std::to_string(i));
        }
    }
}

TEST_F(StoreProcesses, ProcessesStartingTogetherOnAFreshFolderAgreeOnTheMachineId)
{
    // They meet first, then all ask at once.
    constexpr int kProcesses = 8;
    std::vector<QProcess *> processes;
    // The data folder core does not exist yet, so creating it is part of the race; the meeting
    // files stay outside it.
    for (int i = 0; i < kProcesses; ++i)
        processes.push_back(
            startHelper({QStringLiteral("identity"), path(folder() / "core"), path(folder())}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            int ready = 0;
            for (const auto &entry : fs::directory_iterator(folder()))
                ready += entry.path().filename().string().starts_with("ready.") ? 1 : 0;
            return ready == kProcesses;
        },
        30000));
    // Written even if the wait above failed, since the helpers loop until go exists.
    std::ofstream(folder() / "go") << "";
    std::vector<std::string> ids;
    for (QProcess *process : processes) {
        const Outcome outcome = finish(process);
        EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
        ids.push_back(outcome.output);
    }
    // The length rules out that all of them merely agree on an empty answer.
    EXPECT_EQ(ids[0].size(), 9u) << ids[0];
    for (const std::string &id : ids)
        EXPECT_EQ(id, ids[0]);
}

TEST_F(StoreProcesses, AnUnreadableStoreIsLeftByteForByteAndSaysWhy)
{
    ASSERT_EQ(helper({QStringLiteral("set"), path(file()), QStringLiteral("theme"),
                         QStringLiteral("dark")})
                  .exitCode,
        0);
    const std::string before = readBytes(file());
    // Mode 0 bars even the file's owner, which the helper is.
    ASSERT_EQ(::chmod(file().c_str(), 0), 0);

    const Outcome change = helper(
        {QStringLiteral("set"), path(file()), QStringLiteral("lang"), QStringLiteral("de")});
    EXPECT_EQ(change.exitCode, 3) << "the change failed, visibly";
    EXPECT_NE(change.output.find("Permission denied"), std::string::npos) << change.output;
    const Outcome problem = helper({QStringLiteral("problem"), path(file())});
    EXPECT_NE(problem.output.find("cannot read"), std::string::npos) << problem.output;
    EXPECT_NE(problem.output.find("not saved"), std::string::npos) << problem.output;

    // Without root the test process is barred as well, so the mode comes back before the
    // comparison.
    ASSERT_EQ(::chmod(file().c_str(), 0600), 0);
    EXPECT_EQ(readBytes(file()), before);
    for (const auto &entry : fs::directory_iterator(folder()))
        EXPECT_EQ(entry.path().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST_F(StoreProcesses, AReadOnlyDataFolderFailsTheWriteVisibly)
{
    ASSERT_EQ(helper({QStringLiteral("set"), path(file()), QStringLiteral("theme"),
                         QStringLiteral("dark")})
                  .exitCode,
        0);
    // Mode 0500 lets the helper enter and read but not add or replace entries, so the change fails
    // while get still answers dark.
    ASSERT_EQ(::chmod(folder().c_str(), 0500), 0);
    const Outcome change = helper(
        {QStringLiteral("set"), path(file()), QStringLiteral("theme"), QStringLiteral("light")});
    EXPECT_EQ(change.exitCode, 3);
    EXPECT_NE(change.output.find("cannot write"), std::string::npos) << change.output;
    EXPECT_EQ(
        helper({QStringLiteral("get"), path(file()), QStringLiteral("theme")}).output, "dark");
    ASSERT_EQ(::chmod(folder().c_str(), 0700), 0);
}
