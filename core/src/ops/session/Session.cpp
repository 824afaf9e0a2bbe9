/*
 * Ties the parts of one session to a shared event channel and sets the order in which they start
 * and stop.
 */
#include "Session.h"

#include "TransferMemory.h"

namespace quorvane::core {

Session::Session(SessionFacts facts, std::shared_ptr<Connection> connection, DemoPeerConfig config,
    FrameGraveyard &graveyard)
    : m_facts(std::move(facts))
    , m_connection(std::move(connection))
    , m_files(config.filesRoot,
          config.platform.platform == "Windows" ? DemoFileSystem::Style::windows
                                                : DemoFileSystem::Style::posix)
    , m_peer(m_facts.id, config, m_facts.kind, m_connection, m_events, graveyard)
    , m_terminals(m_events, m_files, config.shell)
    , m_transfers(m_files, m_events)
{
}

Session::~Session()
{
    end();
}

bool Session::start(std::shared_ptr<StreamSink> sink)
{
    if (!m_events.attach(std::move(sink)))
        return false;
    // Even when two starts race, the exchange lets just one of them connect the peer.
    if (!m_started.exchange(true))
        m_peer.connect();
    else
        m_peer.reattached();
    return true;
}

void Session::end()
{
    // A second caller waits here until the first has finished, then finds the events ended.
    std::lock_guard lock(m_endMutex);
    if (m_events.hasEnded())
        return;
    // Transfers stop before the interrupted ones are collected, and the event channel ends last
    // because the other parts hold it.
    m_transfers.stop();
    TransferMemory::instance().keepInterrupted(m_facts.peerId, m_transfers.interrupted());
    m_terminals.closeAll();
    m_peer.stop();
    m_events.end();
}

} // namespace quorvane::core
