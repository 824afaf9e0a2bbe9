// Opening a folder of 10,000 and 100,000 entries in a file-transfer pane, on this machine and
// through the demo peer, sorted by each key: from openDirectory to the listing the pane
// publishes (read, decoded, given paths, sorted, selection kept). Ends with one line a case:
//   file_open n=<n> side=<local|remote> key=<key> open_ms=<x> decodes=<n> bytes_per_entry=<n>
// decodes counts the JSON decodes of one listing (the peer's answer is decoded once and shared
// by the pane, the waiting read and the job table); bytes_per_entry is what the published
// listing holds per entry (the record and its name and path texts).

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <sys/time.h>

#include <QDir>
#include <QFile>

#include "BenchCore.h"
#include "BenchFileSession.h"
#include "QuorvaneSessionOps.h"
#include "binding/PlatformFFI.h"
#include "common/Clock.h"
#include "models/files/FileController.h"
#include "models/files/FileFetcher.h"
#include "models/files/FileModel.h"
#include "models/session/FFI.h"
#include "models/session/SessionStart.h"
#include "models/window/ModelContext.h"
#include "platform/PlatformFacts.h"

using namespace Qt::StringLiterals;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::array kOpenSortKeys = {SortBy::name, SortBy::modified, SortBy::type, SortBy::size};

struct OpenFigures {
    double openMs = 0;
    double applicationMs = 0;
    double decodes = 0;
    double bytesPerEntry = 0;
};
/// By entry count, side ("local", "remote") and key.
std::map<std::tuple<int, std::string, std::string>, OpenFigures> s_openFigures;

/// The folder the peer shows (`root`) holding "listing" with `count` files of varied names,
/// extensions, sizes (sparse) and times. Made once per count.
class ListingFolder
{
public:
    explicit ListingFolder(int count)
    {
        const QString folder = m_root.filePath(u"listing"_s);
        QDir().mkpath(folder);
        static const char *const extensions[] = {"txt", "tar.gz", "png", "", "cpp", "md"};
        for (int i = 0; i < count; ++i) {
            // Scrambled so that no key finds the entries in order already.
            const int scrambled = int((quint64(i) * 2654435761u) % quint64(count));
            const char *extension = extensions[i % 6];
            QString name = u"File_%1_%2"_s.arg(scrambled, 6, 10, QChar(u'0')).arg(i % 97);
            if (*extension)
                name += u'.' + QLatin1StringView(extension);
            QFile file(folder + u'/' + name);
            if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(scrambled % 9973) * 17))
                std::fprintf(stderr, "cannot make %s\n", qPrintable(file.fileName()));
            const timeval times[2]
                = {{1'600'000'000 + scrambled, 0}, {1'600'000'000 + scrambled, 0}};
            ::utimes(QFile::encodeName(file.fileName()).constData(), times);
        }
    }

    QString root() const { return m_root.path(); }

private:
    QTemporaryDir m_root;
};

ListingFolder &folderOf(int count)
{
    static std::map<int, std::unique_ptr<ListingFolder>> folders;
    auto &folder = folders[count];
    if (!folder)
        folder = std::make_unique<ListingFolder>(count);
    return *folder;
}

/// The benchmark's session, with the listings it decoded.
class FileSession : public BenchFileSession
{
public:
    using BenchFileSession::BenchFileSession;
    int decodes() { return model().decodes() + model().fileFetcher().decodes(); }
};

double bytesPerEntry(const FileDirectory &listing)
{
    if (listing.entries.isEmpty())
        return 0;
    // A text's characters and its header (reference count, size, capacity).
    constexpr qsizetype kTextHeader = 24;
    qsizetype bytes = 0;
    for (const Entry &entry : listing.entries) {
        bytes += qsizetype(sizeof(Entry)) + kTextHeader * 2
            + (entry.name.capacity() + entry.path.capacity()) * qsizetype(sizeof(QChar));
    }
    return double(bytes) / double(listing.entries.size());
}

std::chrono::nanoseconds threadCpuTime()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

/// The application's share of an open, on the listing text this machine's core answers for
/// `path`: decoding it, giving the entries their paths, sorting them and replacing the listing
/// shown before, in the UI thread's processor time (a busy machine stretches wall time). The
/// median of a few runs.
double applicationShareMs(FileSession &session, const QString &path, SortBy key)
{
    QFuture<QString> read = session.core().sessionReadLocalDirSync(session.id(), path, false);
    waitUntil([&] { return read.isFinished(); }, 60'000);
    const QString text = read.result();
    FileDirectory shown = FileDirectory::fromJsonText(text);
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        const std::chrono::nanoseconds start = threadCpuTime();
        FileDirectory listing = FileDirectory::fromJsonText(text);
        listing.format(false);
        listing.changeSortStyle(key, true);
        shown = std::move(listing);
        runs.push_back(std::chrono::duration<double, std::milli>(threadCpuTime() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

void BM_FileOpen(benchmark::State &state)
{
    const auto count = int(state.range(0));
    const bool remote = state.range(1) != 0;
    const SortBy key = kOpenSortKeys[std::size_t(state.range(2))];
    ListingFolder &folder = folderOf(count);
    FileSession session(folder.root());
    FileController &pane
        = remote ? session.model().remoteController() : session.model().localController();
    pane.changeSortStyle(key, true);
    const QString path = remote ? u"/listing"_s : folder.root() + u"/listing"_s;
    std::vector<double> openMs;
    int decodes = 0;
    for (auto _ : state) {
        const int decodesBefore = session.decodes();
        const SteadyClock::time_point start = SteadyClock::now();
        QFuture<bool> opened = pane.openDirectory(path, true);
        waitUntil([&] { return opened.isFinished(); }, 60'000);
        const std::chrono::duration<double> took = SteadyClock::now() - start;
        state.SetIterationTime(took.count());
        if (!opened.isFinished() || !opened.result() || pane.directory().entries.size() != count) {
            state.SkipWithError("the listing did not open");
            return;
        }
        decodes += session.decodes() - decodesBefore;
        openMs.push_back(took.count() * 1000);
    }
    std::sort(openMs.begin(), openMs.end());
    OpenFigures &figures = s_openFigures[{
        count, remote ? "remote" : "local", sortByText(key).toLower().toStdString()}];
    figures.openMs = openMs[openMs.size() / 2];
    figures.decodes = double(decodes) / double(openMs.size());
    figures.bytesPerEntry = bytesPerEntry(pane.directory());
    figures.applicationMs = applicationShareMs(session, folder.root() + u"/listing"_s, key);
    state.counters["decodes"] = figures.decodes;
    state.counters["bytes_per_entry"] = figures.bytesPerEntry;
}
BENCHMARK(BM_FileOpen)
    ->ArgNames({"n", "remote", "key"})
    ->ArgsProduct({{10'000, 100'000}, {0, 1}, {0, 1, 2, 3}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &) {
        for (const auto &[which, figures] : s_openFigures) {
            const auto &[count, side, key] = which;
            std::printf("file_open n=%d side=%s key=%s open_ms=%.1f decodes=%.0f "
                        "bytes_per_entry=%.0f app_ms=%.1f\n",
                count, side.c_str(), key.c_str(), figures.openMs, figures.decodes,
                figures.bytesPerEntry, figures.applicationMs);
        }
    });
}
