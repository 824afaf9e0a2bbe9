/*
 * Runs requests through the core, one at a time for each address, and settles the callers'
 * promises. send appends to the address's list, start hands the first entry to the core, poll asks
 * for the answer until it comes or the deadline passes, and finish removes the entry and starts
 * the next. Failures of the start and of a poll must end in finish too: an entry left in the list
 * would block all later requests to its address.
 */
#include "HttpThroughCore.h"

#include "QuorvaneMainOps.h"
#include "binding/CoreErrors.h"
#include "binding/PlatformFFI.h"
#include "common/Async.h"
#include "common/Clock.h"
#include "models/accounts/HttpEnvelope.h"
#include "models/window/ModelContext.h"

using namespace Qt::StringLiterals;

namespace {

/// What the core answers while a request still runs.
const QString kStillRunning = u" "_s;

} // namespace

CoreHttpQueue::CoreHttpQueue(ModelContext &context, QObject *parent)
    : QObject(parent)
    , m_context(context)
{
}

QFuture<HttpResponse> CoreHttpQueue::send(const QString &url, const QString &method,
    const std::optional<QString> &body, const QString &headerJson)
{
    // Shared between the list entry and this method, which still needs the promise if start ends
    // the request at once and the entry is gone.
    auto promise = std::make_shared<QPromise<HttpResponse>>();
    promise->start();
    QList<Request> &queue = m_queues[url];
    queue.append({method, body, headerJson, promise});
    // A size of 1 means nothing runs to this address; otherwise finish starts the request when its
    // turn comes.
    if (queue.size() == 1)
        start(url);
    return promise->future();
}

// The deadline counts from here and not from send, so waiting in line costs a request none of its
// 30 + 5 = 35 seconds.
void CoreHttpQueue::start(const QString &url)
{
    const Request &request = m_queues[url].first();
    // The core gives up on its own after the request's time-out; this is the bound should it
    // never do so.
    const std::chrono::milliseconds deadline
        = m_context.clock().now() + HttpHelper::kDirectTimeout + HttpHelper::kCoreMargin;
    QFuture<void> started;
    try {
        started = m_context.platformFFI().mainOps().mainHttpRequest(
            url, request.method, request.body, request.headerJson);
    } catch (...) {
        started = async::failed(std::current_exception());
    }
    async::onFinished(started, this, [this, url, deadline](const QFuture<void> &result) {
        if (std::exception_ptr error = async::errorOf(result))
            return finish(url, error, std::nullopt);
        poll(url, deadline);
    });
}

void CoreHttpQueue::poll(const QString &url, std::chrono::milliseconds deadline)
{
    QFuture<std::optional<QString>> status;
    try {
        status = m_context.platformFFI().mainOps().mainGetHttpStatus(url);
    } catch (...) {
        status = async::failedWith<std::optional<QString>>(std::current_exception());
    }
    async::onFinished(
        status, this, [this, url, deadline](const QFuture<std::optional<QString>> &result) {
            if (std::exception_ptr error = async::errorOf(result))
                return finish(url, error, std::nullopt);
            const std::optional<QString> answer = result.result();
            // No value at all is a failure, unlike the still-running text, which leads to another
            // poll.
            if (!answer)
                return finish(url, std::make_exception_ptr(HttpError("The HTTP request failed")),
                    std::nullopt);
            if (*answer != kStillRunning) {
                try {
                    return finish(url, nullptr, parseHttpResponse(*answer));
                } catch (...) {
                    return finish(url, std::current_exception(), std::nullopt);
                }
            }
            // Tested only after the answer, so an answer found by a late poll still counts.
            if (m_context.clock().now() >= deadline) {
                const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                    HttpHelper::kDirectTimeout + HttpHelper::kCoreMargin);
                return finish(url,
                    std::make_exception_ptr(
                        HttpError("The HTTP request through the core did not end within "
                            + std::to_string(seconds.count()) + " s")),
                    std::nullopt);
            }
            m_context.clock().singleShot(
                HttpHelper::kPollInterval, this, [this, url, deadline] { poll(url, deadline); });
        });
}

// `answer` must hold a value when `error` is null, as it is then dereferenced unchecked.
void CoreHttpQueue::finish(
    const QString &url, std::exception_ptr error, std::optional<HttpResponse> answer)
{
    const auto queue = m_queues.find(url);
    if (queue == m_queues.end() || queue->isEmpty())
        return;
    const Request done = queue->takeFirst();
    if (error)
        done.promise->setException(error);
    else
        done.promise->addResult(std::move(*answer));
    done.promise->finish();
    // Dropping an empty list keeps the map from growing with each address ever used.
    if (queue->isEmpty())
        m_queues.erase(queue);
    else
        start(url);
}
