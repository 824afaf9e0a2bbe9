/// A one-shot wait for the next result ("job_done" or "job_error") of one job, which the
/// deletion flow uses to learn that the core finished a file. Only an event of the awaited job
/// completes it, so a transfer that ends meanwhile is never taken for the deletion's answer.
/// Fails with "Time out" after 5 s, and with "Already start listen" while a wait runs. Owned by
/// the JobController; GUI thread; its timer runs on the window's clock.
#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include <QFuture>
#include <QJsonObject>
#include <QObject>

class Clock;
class Timer;
template <class T> class QPromise;

class JobResultListener : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kTimeout {5};

    explicit JobResultListener(Clock &clock, QObject *parent = nullptr);
    ~JobResultListener() override;

    bool isListening() const { return m_pending != nullptr; }
    /// Waits for the next result of job `jobId`.
    QFuture<QJsonObject> start(int jobId);
    /// Completes the wait with `event` when it names the awaited job; answers whether it did.
    bool complete(const QJsonObject &event);

private:
    void finishWith(const std::exception_ptr &error, const QJsonObject &event = {});

    Timer *m_timer;
    std::shared_ptr<QPromise<QJsonObject>> m_pending;
    int m_jobId = 0;
};
