/// The stand-in core for a test program: opened once per process, like the real program does.
#pragma once

#include <gtest/gtest.h>
#include <memory>

#include <QFuture>
#include <QTemporaryDir>
#include <QTest>

#include "CoreControl.h"
#include "binding/BindingTypeSet.h"
#include "binding/CoreLibrary.h"
#include "binding/CoreStream.h"

class QuorvaneCmOps;
class QuorvaneFlagOps;
class QuorvaneGeneralOps;
class QuorvaneImpl;
class QuorvaneInstallOps;
class QuorvaneMainOps;
class QuorvaneSessionOps;

/// The demo peer every session of the stand-in reaches.
inline const QString kDemoPeer = QStringLiteral("123456789");

namespace testcore {

/// The process's opened core.
CoreLibrary &library();
/// Its control entry.
CoreControl &control();

/// Waits for a future, at most `timeoutMs`; fails the test on a time-out.
template <class T> bool waitFor(const QFuture<T> &future, int timeoutMs = 5000)
{
    const bool finished = QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMs);
    EXPECT_TRUE(finished) << "the core did not answer in time";
    return finished;
}

/// Waits and returns the result, rethrowing the call's error.
template <class T> T resultOf(QFuture<T> future, int timeoutMs = 5000)
{
    waitFor(future, timeoutMs);
    if constexpr (std::is_void_v<T>)
        future.waitForFinished();
    else
        return future.result();
}

/// The error a future ended with; empty when it succeeded.
template <class T> std::exception_ptr errorOf(QFuture<T> future, int timeoutMs = 5000)
{
    waitFor(future, timeoutMs);
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            (void)future.result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace testcore

/// A window's binding over the stand-in, made fresh for each test; the core's scripts, calls
/// and setting overrides are cleared first. A test calls the families it uses (and includes
/// their headers), so an edit of another family's operations does not recompile it.
class CoreTest : public ::testing::Test
{
protected:
    CoreTest();
    ~CoreTest() override;
    void SetUp() override;
    void TearDown() override;

    /// The whole binding; include binding/QuorvaneImpl.h to use it.
    QuorvaneImpl &core() { return *m_impl; }
    QuorvaneGeneralOps &generalOps();
    QuorvaneFlagOps &flagOps();
    QuorvaneInstallOps &installOps();
    QuorvaneMainOps &mainOps();
    QuorvaneSessionOps &sessionOps();
    QuorvaneCmOps &cmOps();
    CoreControl &control() { return testcore::control(); }
    /// The folder of this case's stores.
    QString dataDir() const { return m_dataDir.path(); }

private:
    QTemporaryDir m_dataDir; // each case starts with empty stores
    BindingTypeSet m_bindings;
    std::unique_ptr<QuorvaneImpl> m_impl;
};
