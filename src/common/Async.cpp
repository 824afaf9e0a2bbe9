#include "Async.h"

#include <QPromise>

#include <memory>

namespace async {

QFuture<void> done()
{
    return QtFuture::makeReadyFuture();
}

QFuture<void> failed(std::exception_ptr error)
{
    return QtFuture::makeExceptionalFuture<void>(std::move(error));
}

namespace {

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
        step = failed(std::current_exception());
    }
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
    if (futures.isEmpty()) {
        state->promise.finish();
        return result;
    }
    for (const QFuture<void> &future : futures) {
        onFinished(future, guard, [state](QFuture<void> finished) {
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

} // namespace async
