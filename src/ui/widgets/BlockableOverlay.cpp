/*
 * Stacks the content, a block layer of the same size and later entries as siblings, so their
 * stacking order decides which one gets a press. The state object holds the blocked flag, and its
 * change signal switches the layer between taking presses and letting them through. A press that
 * is taken goes back to the state, which runs the tap callback or, without one, clears the flag.
 */
#include "BlockableOverlay.h"

#include <QMouseEvent>

using namespace Qt::StringLiterals;

namespace {

/// Takes presses only while the middle is blocked (transparent to the pointer otherwise).
class BlockLayer : public QWidget
{
public:
    BlockLayer(BlockableOverlayState &state, QWidget *parent)
        : QWidget(parent)
        , m_state(state)
    {
        setObjectName(u"blockLayer"_s);
        // The signal reports changes only, so the state's present value has to be applied by hand
        // first.
        follow(state.middleBlocked());
        connect(&state, &BlockableOverlayState::middleBlockedChanged, this,
            [this](bool blocked) { follow(blocked); });
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        m_state.tapBlockLayer();
    }

private:
    void follow(bool blocked) { setAttribute(Qt::WA_TransparentForMouseEvents, !blocked); }

    BlockableOverlayState &m_state;
};

} // namespace

void BlockableOverlayState::setMiddleBlocked(bool blocked)
{
    if (blocked == m_middleBlocked)
        return;
    m_middleBlocked = blocked;
    Q_EMIT middleBlockedChanged(blocked);
}

void BlockableOverlayState::tapBlockLayer()
{
    if (m_onTap)
        m_onTap();
    else
        setMiddleBlocked(false);
}

BlockableOverlay::BlockableOverlay(QWidget *content, BlockableOverlayState &state, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_blockLayer(new BlockLayer(state, this))
{
    setObjectName(u"blockableOverlay"_s);
    m_content->setParent(this);
    m_content->lower();
    m_blockLayer->raise();
}

void BlockableOverlay::addEntry(QWidget *entry)
{
    entry->setParent(this);
    entry->raise();
    entry->show();
}

void BlockableOverlay::resizeEvent(QResizeEvent *event)
{
    // No layout manages these two, so they are sized here; added entries keep whatever geometry
    // they were given.
    m_content->setGeometry(rect());
    m_blockLayer->setGeometry(rect());
    QWidget::resizeEvent(event);
}
