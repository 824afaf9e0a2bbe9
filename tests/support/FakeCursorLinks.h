/// A cursor model's links for tests: a canvas and displays the test sets, recorded pointer
/// moves and canvas resets, and shape fetches the test answers when it chooses.
#pragma once

#include <memory>
#include <stdexcept>

#include <QHash>
#include <QList>
#include <QPromise>
#include <QStringList>

#include "models/cursor/CursorLinks.h"

// Joins a cursor model to a test through one shared State: the overrides read the test's values
// and record calls there. The futures they return are already finished, except that of
// fetchCursorShape, which stays open until the test calls answerFetch or failFetch.
class FakeCursorLinks : public CursorLinks
{
public:
    /// What the test sets and reads; shared with the links the model owns.
    struct State {
        Canvas canvas;
        std::optional<QRectF> displays;
        bool showsRemoteCursor = false;
        std::optional<QRectF> windowFrame;
        std::optional<OtherWindow> otherWindow;

        QList<QPointF> moves;
        int canvasResets = 0;
        QStringList movedPeers;
        QStringList fetches;
        // An entry lasts from a fetch until its answer or failure, while `fetches` keeps the ids
        // of answered ones too.
        QHash<QString, std::shared_ptr<QPromise<std::optional<CursorShape>>>> pendingFetches;

        /// Answers the oldest unanswered fetch of `id`.
        void answerFetch(const QString &id, std::optional<CursorShape> shape)
        {
            // Taking the entry out lets a fetch be answered once: a second answer, or one for an
            // id never fetched, gets a null pointer and throws.
            auto promise = pendingFetches.take(id);
            if (!promise)
                throw std::logic_error("no fetch of that id is pending");
            promise->addResult(std::move(shape));
            promise->finish();
        }
        void failFetch(const QString &id)
        {
            auto promise = pendingFetches.take(id);
            if (!promise)
                throw std::logic_error("no fetch of that id is pending");
            promise->setException(std::make_exception_ptr(std::runtime_error("core gone")));
            promise->finish();
        }
    };

    // `state` must not be null: the overrides dereference it unchecked.
    explicit FakeCursorLinks(std::shared_ptr<State> state)
        : m_state(std::move(state))
    {
    }

    Canvas canvas() const override { return m_state->canvas; }
    std::optional<QRectF> displaysRect() const override { return m_state->displays; }
    void resetCanvasOffset() override { ++m_state->canvasResets; }
    QFuture<void> moveMouse(double x, double y) override
    {
        m_state->moves.append({x, y});
        return QtFuture::makeReadyFuture();
    }
    QFuture<std::optional<CursorShape>> fetchCursorShape(const QString &id) override
    {
        m_state->fetches.append(id);
        auto promise = std::make_shared<QPromise<std::optional<CursorShape>>>();
        // Started before it is handed out, so the future counts as running until finish() is
        // called.
        promise->start();
        m_state->pendingFetches.insert(id, promise);
        return promise->future();
    }
    void setRemoteCursorMoved(const QString &peerId) override
    {
        m_state->movedPeers.append(peerId);
    }
    bool showsRemoteCursor() const override { return m_state->showsRemoteCursor; }
    QFuture<std::optional<QRectF>> fillRemoteCoordsAndGetCurFrame() override
    {
        // Holds the frame as it is at the call; a later change of `windowFrame` does not reach
        // this future.
        return QtFuture::makeReadyFuture(m_state->windowFrame);
    }
    std::optional<OtherWindow> findRemoteCoords(double, double, double) const override
    {
        return m_state->otherWindow;
    }
    // After this findRemoteCoords finds no window, whatever the coordinates, until the test sets
    // `otherWindow` again.
    void clearRemoteWindowCoords() override { m_state->otherWindow.reset(); }

private:
    std::shared_ptr<State> m_state;
};
