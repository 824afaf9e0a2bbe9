// A pane's start, from the options it saved for the peer, and its close, which saves them.

#include "FileController.h"
#include "common/Async.h"
#include "common/Delay.h"
#include "models/files/FileCoreCalls.h"
#include "models/files/FilesLogging.h"
#include "models/session/CoreCall.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {
// Waited between learning the path style and asking for the saved folder.
constexpr std::chrono::milliseconds kPaneStartPause = 100ms;
// Waited before the second round of candidates.
constexpr std::chrono::milliseconds kPaneRetryPause = 1s;
} // namespace

// Both panes save into the same peer's options; the prefix keeps them apart, as in "local_dir" and
// "remote_dir".
QString FileController::sideOption(const char *name) const
{
    return (m_isLocal ? u"local_"_s : u"remote_"_s) + QLatin1StringView(name);
}

QFuture<QString> FileController::peerOption(const QString &name)
{
    // sessionId() throws when the session is gone, so it is called inside the attempted lambda and
    // not before it.
    return corecall::attempt(
        [&] { return m_services.calls.peerOption(m_services.sessionId(), name); });
}

QFuture<void> FileController::setPeerOption(const QString &name, const QString &value)
{
    return corecall::attempt(
        [&] { return m_services.calls.setPeerOption(m_services.sessionId(), name, value); });
}

// Runs as a chain in which each step waits for the one before: home, hidden entries, path style,
// pause, saved folder, first round of opens, pause, and a second round if needed.
QFuture<void> FileController::onReady()
{
    // The remote pane has nothing to ask here: its home comes with the answer to the read of "".
    QFuture<void> homeKnown = async::done();
    if (m_isLocal) {
        homeKnown = async::then(corecall::attempt([this] { return m_services.calls.homeDir(); }),
            this, [this](const QString &home) { m_options.home = home; });
    }
    const QFuture<void> hiddenKnown = async::then(homeKnown, this, [this] {
        // A reconnection keeps the choice the user made since the first start.
        if (m_started)
            return async::done();
        // Any saved text means shown and an empty one means hidden, matching the "Y" or empty
        // string that close writes.
        return async::then(peerOption(sideOption("show_hidden")), this,
            [this](const QString &saved) { m_options.showHidden = !saved.isEmpty(); });
    });
    const QFuture<QString> saved = async::then(hiddenKnown, this, [this] {
        m_started = true;
        // Must be set before the first open, which uses it to rewrite drive paths and to format
        // the listing.
        m_options.isWindows = m_machineIsWindows();
        return async::then(async::after(m_services.clock, kPaneStartPause, this), this,
            [this] { return peerOption(sideOption("dir")); });
    });
    return async::then(saved, this, [this](const QString &savedDir) {
        return async::then(tryOpenReadyDirs(savedDir), this, [this, savedDir](bool opened) {
            // The pause also runs after a success, so the returned future finishes a second later
            // either way.
            return async::then(async::after(m_services.clock, kPaneRetryPause, this), this,
                [this, opened, savedDir] {
                    // The candidates are built anew, so a home learned during the pause is used in
                    // place of "".
                    return opened ? async::done()
                                  : async::discardValue(tryOpenReadyDirs(savedDir), this);
                });
        });
    });
}

QFuture<bool> FileController::tryOpenReadyDirs(const QString &saved)
{
    // In order of preference and without repeats. A first remote start with "/srv" saved tries
    // "/srv" and then ""; a reconnection showing "/tmp" tries "/tmp" first.
    QStringList candidates;
    if (!m_directory.path.isEmpty())
        candidates.append(m_directory.path);
    if (!saved.isEmpty() && !candidates.contains(saved))
        candidates.append(saved);
    // Also when empty: the peer answers the read of "" with its home folder.
    if (!candidates.contains(m_options.home))
        candidates.append(m_options.home);
    QList<async::Question> opens;
    // Kept as questions to be asked one by one: started together, each open would make the one
    // before it outdated. Passing true keeps these attempts out of the back history.
    for (const QString &path : std::as_const(candidates))
        opens.append([this, path] { return openDirectoryPath(path, true); });
    return async::firstTrue(this, opens);
}

QFuture<void> FileController::close()
{
    QList<async::Step> writes;
    // A pane that never showed a folder keeps the one saved before.
    if (!m_directory.path.isEmpty()) {
        // The path is captured by value now, so the write does not depend on what the pane shows
        // when it runs.
        writes.append(
            [this, dir = m_directory.path] { return setPeerOption(sideOption("dir"), dir); });
    }
    writes.append([this, hidden = m_options.showHidden] {
        return setPeerOption(sideOption("show_hidden"), hidden ? u"Y"_s : QString());
    });
    // Folder and options are cleared only after the writes have ended, and the signal then tells
    // views that the pane is empty.
    return async::then(async::inSequence(this, writes), this, [this] {
        m_directory.clear();
        m_options.clear();
        Q_EMIT directoryChanged();
    });
}
