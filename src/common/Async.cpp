/*
 * Chains and combines futures through a promise shared by the pending callbacks. Sequences and
 * questions advance one item per callback, while `whenAll` counts down the futures it was given.
 * Because `onFinished` ties each callback to the guard, a guard that goes away releases the last
 * hold on the promise, and dropping an unfinished QPromise cancels its future.
 */
#include "Async.h"

#include <memory>

#include <QPromise>

Q_LOGGING_CATEGORY(lcAsync, "velthar.async", QtInfoMsg)

namespace async {

const QLoggingCategory &category()
{
    return lcAsync();
}

QFuture<void> done()
{
    return QtFuture::makeReadyFuture();
}

QFuture<void> failed(std::exception_ptr error)
{
    return QtFuture::makeExceptionalFuture<void>(std::move(error));
}

namespace {

// Held by the callback of the step in progress, so it lives until the sequence ends or the guard
// goes.
struct SequenceState {
    QList<Step> steps;
    qsizetype next = 0;
    QPromise<void> promise;
};

void runNext(const std::shared_ptr<SequenceState> &state, QPointer<QObject> guard)
{
    if (!guard)
        return; // the promise is dropped with the state: the result is cancelled
    if (state->next == state->steps.size()) {
        state->promise.finish();
        return;
    }
    QFuture<void> step;
    try {
        step = state->steps[state->next++]();
    } catch (...) {
        // A step that throws takes the same path as one whose future fails.
        step = failed(std::current_exception());
    }
    // The callback comes from the event loop, so a long sequence does not deepen the stack.
    onFinished(step, guard, [state, guard](QFuture<void> finished) {
        if (std::exception_ptr error = errorOf(finished)) {
            state->promise.setException(error);
            state->promise.finish();
            return;
        }
        runNext(state, guard);
    });
}

} // namespace

QFuture<void> inSequence(QObject *guard, QList<Step> steps)
{
    auto state = std::make_shared<SequenceState>();
    state->steps = std::move(steps);
    state->promise.start();
    QFuture<void> result = state->promise.future();
    // Calls the first step before returning; with no steps the result is already finished.
    runNext(state, guard);
    return result;
}

QFuture<void> whenAll(QObject *guard, QList<QFuture<void>> futures)
{
    struct State {
        qsizetype pending = 0;
        std::exception_ptr firstError;
        QPromise<void> promise;
    };
    auto state = std::make_shared<State>();
    state->pending = futures.size();
    state->promise.start();
    QFuture<void> result = state->promise.future();
    // With no futures, no callback would ever bring the count to zero, so the result is finished
    // here.
    if (futures.isEmpty()) {
        state->promise.finish();
        return result;
    }
    for (const QFuture<void> &future : futures) {
        onFinished(future, guard, [state](QFuture<void> finished) {
            // Keeps the error reported first, which need not be the first in the list. The
            // callbacks all run on the guard's thread, so the state needs no lock.
            if (std::exception_ptr error = errorOf(finished); error && !state->firstError)
                state->firstError = error;
            if (--state->pending == 0) {
                if (state->firstError)
                    state->promise.setException(state->firstError);
                state->promise.finish();
            }
        });
    }
    return result;
}

QFuture<void> whenFinished(const QFuture<void> &future, QObject *guard)
{
    // Without a label, an error is dropped and not logged.
    return tolerant(future, guard, nullptr);
}

// `what` is kept as a pointer, so its text must outlive the wait, as a string literal does.
QFuture<void> tolerant(const QFuture<void> &future, QObject *guard, const char *what)
{
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> result = promise->future();
    onFinished(future, guard, [promise, what](QFuture<void> finished) {
        if (std::exception_ptr error = errorOf(finished); error && what) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                qCWarning(lcAsync).noquote() << what << e.what();
            } catch (...) {
                qCWarning(lcAsync).noquote() << what << "failed";
            }
        }
        // No exception is set, so the result succeeds even when `future` failed or was cancelled.
        promise->finish();
    });
    return result;
}

namespace {

// For answers false, failure, true, the third call settles the promise with true and a fourth
// question is never asked.
void askNext(const std::shared_ptr<QList<Question>> &questions, qsizetype next,
    const std::shared_ptr<QPromise<bool>> &promise, QPointer<QObject> guard)
{
    if (!guard)
        return;
    if (next == questions->size()) {
        promise->addResult(false);
        promise->finish();
        return;
    }
    QFuture<bool> answer;
    try {
        answer = (*questions)[next]();
    } catch (...) {
        answer = QtFuture::makeExceptionalFuture<bool>(std::current_exception());
    }
    onFinished(answer, guard, [questions, next, promise, guard](QFuture<bool> answered) {
        // The error check must come first, since `result()` on a failed future would throw inside
        // the callback.
        if (!errorOf(answered) && answered.result()) {
            promise->addResult(true);
            promise->finish();
            return;
        }
        askNext(questions, next + 1, promise, guard);
    });
}

} // namespace

QFuture<bool> firstTrue(QObject *guard, QList<Question> questions)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> result = promise->future();
    askNext(std::make_shared<QList<Question>>(std::move(questions)), 0, promise, guard);
    return result;
}

} // namespace async
