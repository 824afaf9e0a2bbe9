// Transfers through the demo peer, up and down, against `cp -r` of the same tree on the same
// disk in the same run, and the job table under a storm of progress and finished jobs:
//
//   transfer tree=<name> files=<n> bytes=<n> dir=<up|down> mb_per_s=<x> ratio_to_cp=<x>
//   transfer_check tree=<name> files=<n> identical=<yes|no> links=<n> overwrite_all=<…>
//   jobs n=<entries> progress_per_s=<x> done_storm_ms=<x> pane_reads=<n>
//
// The generated tree holds 10,000 small files and three files of 100 MB, scaled by
// VELTHAR_TRANSFER_SCALE (0.02 by default, so a default run stays short); /usr/share/doc is
// sent too with VELTHAR_TRANSFER_DOC=1. The check hashes every regular file of the source, of
// the peer's copy and of the copy downloaded again (a link to a file on this machine arrives as
// that file, a link to a folder is left out; the peer's links are never followed), then sends
// the tree over its first copy with one decision for all conflicts and checks again.

#include <chrono>
#include <cstdio>
#include <map>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "BenchCore.h"
#include "BenchFileSession.h"
#include "TreeDigest.h"
#include "common/Clock.h"
#include "models/files/FileController.h"
#include "models/files/FileFetcher.h"
#include "models/files/FileModel.h"
#include "models/files/JobController.h"
#include "models/session/FFI.h"
#include "models/session/SessionStart.h"
#include "models/window/ModelContext.h"
#include "platform/PlatformFacts.h"

using namespace Qt::StringLiterals;

namespace {

using SteadyClock = std::chrono::steady_clock;

double transferScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("VELTHAR_TRANSFER_SCALE").toDouble(&ok);
    return ok && scale > 0 ? scale : 0.02;
}

void writeBytes(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QByteArray chunk(qsizetype(std::min<qint64>(size, 1 << 20)), Qt::Uninitialized);
    for (char &byte : chunk)
        byte = char(QRandomGenerator::global()->generate());
    for (qint64 left = size; left > 0; left -= chunk.size())
        file.write(chunk.constData(), std::min<qint64>(left, chunk.size()));
}

void makeGeneratedTree(const QString &root, double scale)
{
    const int small = std::max(10, int(10'000 * scale));
    for (int i = 0; i < small; ++i) {
        const QString folder = root + u"/d%1"_s.arg(i / 100);
        QDir().mkpath(folder);
        writeBytes(folder + u"/f%1.txt"_s.arg(i), 512 + (i % 7) * 613);
    }
    for (int i = 0; i < 3; ++i)
        writeBytes(root + u"/big%1.bin"_s.arg(i), qint64(100.0 * 1024 * 1024 * scale));
    QDir().mkpath(root + u"/empty/inner"_s);
}

struct TreeFacts {
    int files = 0;
    qint64 bytes = 0;
    int links = 0;
};

TreeFacts factsOf(const QString &root)
{
    TreeFacts facts;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink())
            ++facts.links;
        else if (info.isFile()) {
            ++facts.files;
            facts.bytes += info.size();
        }
    }
    return facts;
}

double cpSeconds(const QString &from, const QString &to)
{
    const auto start = SteadyClock::now();
    QProcess::execute(u"cp"_s, {u"-rL"_s, from, to});
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

/// The benchmark's session, with sending and waiting for the job.
class TransferSession : public BenchFileSession
{
public:
    using BenchFileSession::BenchFileSession;

    FileController &local() { return model().localController(); }
    FileController &remote() { return model().remoteController(); }
    JobController &jobs() { return model().jobController(); }

    bool open(FileController &pane, const QString &path)
    {
        QFuture<bool> opened = pane.openDirectory(path);
        // A refresh after a finished job may take the open over: it reads the same folder.
        const bool done = waitUntil(
            [&] {
                return opened.isFinished() && (pane.directory().path == path || !opened.result());
            },
            60'000);
        if (!done || pane.directory().path != path)
            std::fprintf(stderr, "%s did not open (the pane shows %s)\n", qPrintable(path),
                qPrintable(pane.directory().path));
        return done && pane.directory().path == path;
    }

    /// Sends the entry `name` of `from` into the other pane's folder and waits for its job;
    /// with `overwriteAll` every conflict of the batch is answered "overwrite" at once.
    double send(FileController &from, FileController &to, const QString &name, bool overwriteAll)
    {
        Entry entry;
        for (const Entry &candidate : from.directory().entries) {
            if (candidate.name == name)
                entry = candidate;
        }
        const qsizetype before = jobs().jobTable().size();
        const auto start = SteadyClock::now();
        const QFuture<void> sent = from.sendFiles({entry}, from.isLocal(), to.directoryData());
        if (overwriteAll && jobs().jobTable().size() > before)
            jobs().rememberTransferConflictBatch(jobs().jobTable().constLast().id, true);
        waitUntil(
            [&] {
                return jobs().jobTable().size() > before
                    && jobs().jobTable().constLast().hasEnded();
            },
            600'000);
        const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
        // The empty folders are made after the files; the check needs them.
        waitUntil([&] { return sent.isFinished(); }, 60'000);
        return seconds;
    }

    bool lastSucceeded()
    {
        const JobProgress &job = jobs().jobTable().constLast();
        if (job.state != JobState::done)
            std::fprintf(stderr, "job %d of %s ended: %s\n", job.id, qPrintable(job.path),
                qPrintable(job.err));
        return job.state == JobState::done;
    }
};

std::vector<std::string> s_lines;

void transferTree(const QString &name, const QString &source)
{
    QTemporaryDir peer, local, cpTarget;
    const TreeFacts facts = factsOf(source);
    const double mb = double(facts.bytes) / (1024.0 * 1024.0);
    const double cpUp = cpSeconds(source, cpTarget.filePath(u"up"_s));
    const double cpDown = cpSeconds(cpTarget.filePath(u"up"_s), cpTarget.filePath(u"down"_s));

    TransferSession session(peer.path());
    const QString parent = QFileInfo(source).path();
    const QString leaf = QFileInfo(source).fileName();
    char line[512];
    // NB: nothing is sent unless both panes show the folders meant: never into another one.
    const auto lost = [&] {
        std::snprintf(line, sizeof line, "transfer_check tree=%s error=a_pane_did_not_open",
            qPrintable(name));
        s_lines.emplace_back(line);
    };
    if (!session.open(session.local(), parent) || !session.open(session.remote(), u"/"_s))
        return lost();
    const double up = session.send(session.local(), session.remote(), leaf, false);
    const bool upOk = session.lastSucceeded();
    const QString down = local.filePath(u"down"_s);
    QDir().mkpath(down);
    if (!session.open(session.local(), down) || !session.open(session.remote(), u"/"_s))
        return lost();
    const double downSeconds = session.send(session.remote(), session.local(), leaf, false);
    const bool downOk = session.lastSucceeded();

    const QMap<QString, QString> expected = treeDigest(source, true);
    const QMap<QString, QString> onPeer = treeDigest(peer.filePath(leaf), false);
    const QMap<QString, QString> downloaded = treeDigest(down + u'/' + leaf, false);
    const bool identical = upOk && downOk && onPeer == expected && downloaded == expected;
    for (auto it = expected.begin(); it != expected.end() && !identical; ++it) {
        if (onPeer.value(it.key()) != it.value() || downloaded.value(it.key()) != it.value()) {
            std::fprintf(stderr, "differs: %s (peer %s, downloaded %s)\n", qPrintable(it.key()),
                onPeer.contains(it.key()) ? "same or changed" : "missing",
                downloaded.contains(it.key()) ? "changed" : "missing");
            break;
        }
    }

    // Once more over the first copy, every conflict answered "overwrite" for the whole batch.
    // The window here has no dialog: each question is answered through the queue's 100 ms poll,
    // so only a tree of a few hundred files takes this step.
    const char *again = "skipped";
    if (facts.files <= 500 && session.open(session.local(), parent)
        && session.open(session.remote(), u"/"_s)) {
        (void)session.send(session.local(), session.remote(), leaf, true);
        again = session.lastSucceeded() && treeDigest(peer.filePath(leaf), false) == expected
            ? "yes"
            : "no";
    }

    for (const auto &[dir, seconds, cp] :
        {std::tuple("up", up, cpUp), std::tuple("down", downSeconds, cpDown)}) {
        std::snprintf(line, sizeof line,
            "transfer tree=%s files=%d bytes=%lld dir=%s mb_per_s=%.1f ratio_to_cp=%.2f",
            qPrintable(name), facts.files, static_cast<long long>(facts.bytes), dir, mb / seconds,
            cp / seconds);
        s_lines.emplace_back(line);
    }
    std::snprintf(line, sizeof line,
        "transfer_check tree=%s files=%d identical=%s links=%d overwrite_all=%s", qPrintable(name),
        facts.files, identical ? "yes" : "no", facts.links, again);
    s_lines.emplace_back(line);
}

void BM_TransferTrees(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir generated;
        makeGeneratedTree(generated.filePath(u"generated"_s), transferScale());
        transferTree(u"generated"_s, generated.filePath(u"generated"_s));
        if (qEnvironmentVariable("VELTHAR_TRANSFER_DOC") == "1"_L1
            && QFileInfo(u"/usr/share/doc"_s).isDir())
            transferTree(u"doc"_s, u"/usr/share/doc"_s);
    }
}
BENCHMARK(BM_TransferTrees)->Iterations(1)->Unit(benchmark::kSecond);

/// 1,000 transfers over a folder of 10,000 entries: their progress, then all of them ending at
/// once, each asking for both panes to be read again.
void BM_JobStorm(benchmark::State &state)
{
    constexpr int kEntries = 10'000;
    constexpr int kJobs = 1'000;
    QTemporaryDir peer;
    const QString folder = peer.filePath(u"many"_s);
    QDir().mkpath(folder);
    for (int i = 0; i < kEntries; ++i)
        QFile(folder + u"/e%1"_s.arg(i)).open(QIODevice::WriteOnly);
    for (auto _ : state) {
        TransferSession session(peer.path());
        session.open(session.local(), folder);
        session.open(session.remote(), u"/many"_s);
        QList<int> ids;
        Entry entry;
        entry.size = 1 << 20;
        for (int i = 0; i < kJobs; ++i) {
            entry.path = folder + u"/e%1"_s.arg(i);
            ids.append(session.jobs().addTransferJob(entry, false));
        }
        constexpr int kProgress = 100'000;
        const auto progressStart = SteadyClock::now();
        for (int i = 0; i < kProgress; ++i) {
            session.model().tryUpdateJobProgress(
                {{u"id"_s, QString::number(ids[i % kJobs])}, {u"file_num"_s, u"0"_s},
                    {u"speed"_s, u"1000"_s}, {u"finished_size"_s, QString::number(i)}});
        }
        const double progressSeconds
            = std::chrono::duration<double>(SteadyClock::now() - progressStart).count();

        const int readsBefore = session.model().decodes() + session.model().fileFetcher().decodes();
        const auto stormStart = SteadyClock::now();
        for (const int id : ids) {
            // As the dispatcher does: a finished job asks for both panes to be read again.
            QFuture<std::optional<bool>> refresh
                = session.model().jobDone({{u"id"_s, QString::number(id)}});
            if (refresh.isFinished() && refresh.result().value_or(false))
                session.model().refreshAll();
        }
        waitUntil([&] { return !session.model().isRefreshing(); }, 120'000);
        const double stormMs
            = std::chrono::duration<double>(SteadyClock::now() - stormStart).count() * 1000;
        const int reads
            = session.model().decodes() + session.model().fileFetcher().decodes() - readsBefore;
        char line[256];
        std::snprintf(line, sizeof line,
            "jobs n=%d progress_per_s=%.0f done_storm_ms=%.1f pane_reads=%d", kEntries,
            kProgress / progressSeconds, stormMs, reads);
        s_lines.emplace_back(line);
    }
}
BENCHMARK(BM_JobStorm)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &) {
        for (const std::string &line : s_lines)
            std::printf("%s\n", line.c_str());
    });
}
