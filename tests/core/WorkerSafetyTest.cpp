// No exception leaves a core thread: a job that throws is logged and the worker goes on.

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>

#include "SerialWorker.h"

using quorvane::core::SerialWorker;

TEST(WorkerSafety, AJobThatThrowsLeavesTheWorkerRunning)
{
    SerialWorker worker;
    std::mutex mutex;
    std::condition_variable done;
    bool ran = false;
    worker.post([] { throw std::runtime_error("a bad file name"); });
    worker.post([] { throw 42; });
    worker.post([&] {
        std::lock_guard lock(mutex);
        ran = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    EXPECT_TRUE(done.wait_for(lock, std::chrono::seconds(5), [&] { return ran; }));
}
