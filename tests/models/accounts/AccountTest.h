/// A window's account models over the stand-in core, talking to a FakeAccountServer whose
/// delays run on the test's fake clock. Requests go through the core unless a test picks the
/// direct way.
#pragma once

#include <QTest>

#include "FakeAccountServer.h"
#include "ModelTest.h"
#include "binding/CoreErrors.h"
#include "models/accounts/HttpHelper.h"

class AccountTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        control().request({{"cmd", "clearHttp"}});
        control().config({{"api-server", server.url().toStdString()}});
    }

    /// The window, its core open.
    ModelContext &window()
    {
        if (!m_window)
            m_window = &openedContext();
        return *m_window;
    }
    HttpHelper &http() { return HttpHelper::of(window()); }

    /// "N": straight to the server; "" or "Y": through the core.
    void setHttpOnCore(const QString &value)
    {
        testcore::resultOf(window().options().setLocalOption(u"enable-ui-http-on-core"_s, value));
    }

    /// Waits for `future`, moving the fake clock on by one poll interval about every 10 ms
    /// while any timer is armed (polls, the server's delays, time-outs).
    template <class T> void settle(const QFuture<T> &future, int timeoutMs = 15000)
    {
        const bool finished = QTest::qWaitFor(
            [&] {
                if (!future.isFinished() && clock().pendingTimers() > 0)
                    clock().advance(HttpHelper::kPollInterval);
                return future.isFinished();
            },
            timeoutMs);
        ASSERT_TRUE(finished) << "the request never ended";
    }

    /// The result of a finished `future`; rethrows its failure.
    template <class T> T resultOf(const QFuture<T> &future)
    {
        settle(future);
        if constexpr (std::is_void_v<T>)
            QFuture<T>(future).waitForFinished();
        else
            return QFuture<T>(future).result();
    }

    /// The text of the failure `future` ended with; empty when it succeeded.
    template <class T> QString failureOf(const QFuture<T> &future)
    {
        settle(future);
        try {
            QFuture<T>(future).waitForFinished();
            if constexpr (!std::is_void_v<T>)
                (void)QFuture<T>(future).result();
        } catch (...) {
            return coreErrorText(std::current_exception());
        }
        return {};
    }

    /// Waits until the server has logged `count` requests.
    void awaitRequests(int count)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() >= count; }, 10000))
            << "the server saw " << server.requests().size() << " requests";
    }

    FakeAccountServer server {clock()};

private:
    ModelContext *m_window = nullptr;
};
