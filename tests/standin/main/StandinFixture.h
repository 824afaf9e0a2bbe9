/// The fixture of the main and connection-manager family tests: a fresh data folder whose path
/// the test knows, no demo clients, HTTP answers or sign-in left from an earlier case, and a way to
/// read the stores back from their files as a restarted core does.
#pragma once

#include <filesystem>

#include <QDir>
#include <QTemporaryDir>

#include "QuorvaneMainOps.h"
#include "TestCore.h"

class StandinTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        control().request({{"cmd", "dataDir"}, {"path", m_dir.path().toStdString()}});
        control().request({{"cmd", "cmReset"}});
        control().request({{"cmd", "clearHttp"}});
        // What the core holds per process: no sign-in running, no local mouse movement.
        testcore::resultOf(mainOps().mainAccountAuthCancel());
        control().request({{"cmd", "localMouseMove"}, {"atMs", 0}});
        testcore::resultOf(mainOps().mainCheckMouseTime());
    }

    /// Drops the core's stores so that the next read loads them from their files.
    void restartStores()
    {
        control().request({{"cmd", "dataDir"}, {"path", m_dir.path().toStdString()}});
    }

    /// A control request that the core may refuse: its whole answer, "ok" included.
    static nlohmann::json tryControl(const nlohmann::json &request)
    {
        using ControlFn = char *(*)(const char *);
        using FreeFn = void (*)(char *);
        auto send
            = reinterpret_cast<ControlFn>(testcore::library().resolve("quorvane_test_control"));
        auto release = reinterpret_cast<FreeFn>(testcore::library().resolve("quorvane_test_free"));
        char *answer = send(request.dump().c_str());
        nlohmann::json parsed = nlohmann::json::parse(answer);
        release(answer);
        return parsed;
    }

    std::filesystem::path dataFile(const char *name) const
    {
        return std::filesystem::path(m_dir.path().toStdString()) / name;
    }

private:
    QTemporaryDir m_dir;
};
