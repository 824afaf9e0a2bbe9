#include "JobResultListener.h"

#include <stdexcept>

#include <QPromise>

#include "common/Async.h"
#include "common/Clock.h"
#include "models/files/JobEventFields.h"

JobResultListener::JobResultListener(Clock &clock, QObject *parent)
    : QObject(parent)
    , m_timer(new Timer(clock, this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kTimeout);
    connect(m_timer, &Timer::timeout, this,
        [this] { finishWith(std::make_exception_ptr(std::runtime_error("Time out"))); });
}

JobResultListener::~JobResultListener()
{
    if (m_pending)
        finishWith(std::make_exception_ptr(std::runtime_error("the job table is gone")));
}

QFuture<QJsonObject> JobResultListener::start(int jobId)
{
    if (m_pending) {
        return async::failedWith<QJsonObject>(
            std::make_exception_ptr(std::runtime_error("Already start listen")));
    }
    m_pending = std::make_shared<QPromise<QJsonObject>>();
    m_pending->start();
    m_jobId = jobId;
    m_timer->start();
    return m_pending->future();
}

bool JobResultListener::complete(const QJsonObject &event)
{
    if (!m_pending || jobevent::id(event) != m_jobId)
        return false;
    finishWith(nullptr, event);
    return true;
}

void JobResultListener::finishWith(const std::exception_ptr &error, const QJsonObject &event)
{
    m_timer->stop();
    const std::shared_ptr<QPromise<QJsonObject>> pending = std::move(m_pending);
    m_pending.reset();
    if (error)
        pending->setException(error);
    else
        pending->addResult(event);
    pending->finish();
}
