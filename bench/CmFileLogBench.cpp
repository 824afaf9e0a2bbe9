// What one "cm_file_transfer_log" record costs the connection manager's file log when a client's
// log is long: 10k transfer rows of one connection, then 100k records over them (progress of
// random jobs, files removed and their folders removed, which folds the files' rows into the
// folder's), each decoded from its JSON text as the core sends it. Rows are found through the
// model's indexes; the same records over a plain list searched row by row (one pass per record,
// as a naive log would) are timed beside it. Thread CPU time, so other load does not count.
// Ends with
//   cm_file_log records=<n> rows=<n> us_per_record=<x> linear_us_per_record=<x>

#include <algorithm>
#include <cstdio>
#include <random>
#include <time.h>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "BenchCore.h"
#include "common/Clock.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/CmFileModelRecords.h"
#include "models/cm/CmFileModelRows.h"
#include "models/cm/ServerModel.h"
#include "models/window/ModelContext.h"
#include "models/window/WindowModels.h"
#include "platform/PlatformFacts.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kRows = 10'000;
constexpr int kRecords = 100'000;
constexpr int kConnId = 1;

double cpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QString textOf(const QJsonObject &record)
{
    return QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
}

QJsonObject transferEvent(int job, qint64 finished)
{
    const QJsonObject record {{u"connId"_s, kConnId}, {u"id"_s, job},
        {u"dataSource"_s, u"/home/visitor/files/file-%1.bin"_s.arg(job)}, {u"isRemote"_s, false},
        {u"totalSize"_s, 1 << 20}, {u"finishedSize"_s, finished}, {u"transferred"_s, finished},
        {u"done"_s, false}, {u"cancel"_s, false}, {u"error"_s, QString()}};
    return {{u"transfer"_s, textOf(record)}};
}

QJsonObject removalEvent(int id, const QString &path, bool dir)
{
    return {{u"remove"_s,
        textOf({{u"id"_s, id}, {u"connId"_s, kConnId}, {u"path"_s, path}, {u"dir"_s, dir}})}};
}

/// The records after the first kRows: 8 in 10 progress of a random job, then a removed file,
/// then its folder.
std::vector<QJsonObject> makeRecords()
{
    std::mt19937 random(43);
    std::vector<QJsonObject> records;
    records.reserve(kRecords);
    for (int i = 0; records.size() < std::size_t(kRecords); ++i) {
        const int job = std::uniform_int_distribution<int>(1, kRows)(random);
        records.push_back(transferEvent(job, (i % 1000) * 1000));
        if (i % 8 == 7) {
            const QString folder = u"/home/visitor/old-%1"_s.arg(i);
            records.push_back(removalEvent(kRows + i, folder + u"/a.txt"_s, false));
            records.push_back(removalEvent(kRows + i, folder, true));
        }
    }
    records.resize(kRecords);
    return records;
}

/// The same rows in a plain list, each record finding its row by a pass over the list.
class LinearLog
{
public:
    void onEvent(const QJsonObject &event)
    {
        if (event.contains("transfer"_L1)) {
            QString error;
            for (const auto &read :
                readTransferJobs(event.value("transfer"_L1).toString(), &error)) {
                const auto &job = std::get<TransferJobSerdeData>(read);
                auto row = std::find_if(m_rows.begin(), m_rows.end(),
                    [&](const CmFileLogRow &r) { return r.id == job.id; });
                if (row == m_rows.end())
                    row = m_rows.insert(m_rows.end(), CmFileLogRow {});
                row->id = job.id;
                row->fileName = job.dataSource;
                row->totalSize = job.totalSize;
                row->finishedSize = std::min(job.finishedSize, job.totalSize);
            }
            return;
        }
        const auto read = readFileActionLog(event.value("remove"_L1).toString());
        const auto &removal = std::get<FileActionLog>(read);
        if (removal.dir) {
            std::erase_if(m_rows, [&](const CmFileLogRow &r) {
                return r.action == CmFileAction::remove && cmPathIsBelow(r.fileName, removal.path);
            });
        }
        CmFileLogRow row;
        row.id = removal.id;
        row.fileName = removal.path;
        row.action = CmFileAction::remove;
        m_rows.push_back(row);
    }

private:
    std::vector<CmFileLogRow> m_rows;
};

struct Figures {
    double usPerRecord = -1;
    double linearUsPerRecord = -1;
    int rows = 0;
};
Figures s_figures;

void BM_CmFileLog(benchmark::State &state)
{
    const auto facts = PlatformFacts::create();
    ModelContext context([]() -> CoreSymbolSource & { return *BenchCore::instance().library; },
        *facts, Clock::system(), {});
    QFuture<void> opened = context.initPlatform(u"cm"_s);
    waitUntil([&] { return opened.isFinished(); });
    ServerModel &server = context.windowModels().serverModel();
    Client visitor;
    visitor.id = kConnId;
    visitor.authorized = true;
    visitor.isFileTransfer = true;
    visitor.name = u"visitor"_s;
    visitor.peerId = u"123456789"_s;
    server.addConnection({{u"name"_s, u"add_connection"_s}, {u"client"_s, visitor.toJson()}});
    const std::vector<QJsonObject> records = makeRecords();
    for (auto _ : state) {
        CmFileModel log(context, server, nullptr);
        LinearLog linear;
        for (int job = 1; job <= kRows; ++job) {
            log.onFileTransferLog(transferEvent(job, 0));
            linear.onEvent(transferEvent(job, 0));
        }
        double start = cpuSeconds();
        for (const QJsonObject &record : records)
            log.onFileTransferLog(record);
        s_figures.usPerRecord = (cpuSeconds() - start) * 1e6 / kRecords;
        s_figures.rows = log.rowsOf(kConnId)->size();
        start = cpuSeconds();
        for (const QJsonObject &record : records)
            linear.onEvent(record);
        s_figures.linearUsPerRecord = (cpuSeconds() - start) * 1e6 / kRecords;
        state.SetIterationTime(s_figures.usPerRecord * kRecords / 1e6);
    }
    state.counters["us_per_record"] = s_figures.usPerRecord;
    state.counters["linear_us_per_record"] = s_figures.linearUsPerRecord;
}
BENCHMARK(BM_CmFileLog)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [](const SummaryReporter &) {
        std::printf("cm_file_log records=%d rows=%d us_per_record=%.2f linear_us_per_record=%.2f\n",
            kRecords, s_figures.rows, s_figures.usPerRecord, s_figures.linearUsPerRecord);
    });
}
