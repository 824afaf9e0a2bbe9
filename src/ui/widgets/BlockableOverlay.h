/// The two layers over a session page's body: a block layer that, while the middle is blocked
/// (the chat window has the user's attention), takes every pointer press that no higher entry
/// takes, so the remote image gets none; a press on it calls the state's tap callback. Entries
/// added later (dialogs, the chat window) lie above it. GUI thread.
#pragma once

#include <functional>

#include <QObject>
#include <QWidget>

/// Whether the middle layer blocks, and what a press on it does. Lives with its session page.
class BlockableOverlayState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool middleBlocked() const { return m_middleBlocked; }
    void setMiddleBlocked(bool blocked);
    /// Called for a press the block layer took; by default it unblocks.
    void setOnTapOfBlockLayer(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    void tapBlockLayer();

Q_SIGNALS:
    void middleBlockedChanged(bool blocked);

private:
    bool m_middleBlocked = false;
    std::function<void()> m_onTap;
};

class BlockableOverlay : public QWidget
{
    Q_OBJECT

public:
    /// `content` becomes the bottom entry; the block layer lies over it.
    BlockableOverlay(QWidget *content, BlockableOverlayState &state, QWidget *parent = nullptr);

    QWidget *blockLayer() const { return m_blockLayer; }
    /// Puts `entry` above the block layer (and every earlier entry).
    void addEntry(QWidget *entry);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    QWidget *m_blockLayer;
};
