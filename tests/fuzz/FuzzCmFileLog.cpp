// Feeds arbitrary "cm_file_transfer_log" events, as a misbehaving core could post them, to the
// connection manager's file log of a window with two clients. Each input line is one event: a
// JSON object as it stands, or else a record text under the kind its first byte picks. Nothing
// may crash, hang or leak, and the rows keep their rules: finished never above the total,
// indexes that agree with the rows, unread counts never negative.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "FakePlatform.h"
#include "binding/CoreLibrary.h"
#include "common/Clock.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/CmFileModelRows.h"
#include "models/cm/ServerModel.h"
#include "models/window/ModelContext.h"
#include "models/window/WindowModels.h"

namespace {

class CmFileLogHarness
{
public:
    CmFileLogHarness()
        : m_core(CoreLibrary::open())
    {
        using ControlFn = char *(*)(const char *);
        using FreeFn = void (*)(char *);
        auto control = reinterpret_cast<ControlFn>(m_core->resolve("quorvane_test_control"));
        auto release = reinterpret_cast<FreeFn>(m_core->resolve("quorvane_test_free"));
        const nlohmann::json request
            = {{"cmd", "dataDir"}, {"path", m_dataDir.path().toStdString()}};
        release(control(request.dump().c_str()));
        m_context
            = std::make_unique<ModelContext>([this]() -> CoreSymbolSource & { return *m_core; },
                m_facts, Clock::system(), QStringList());
        const QFuture<void> opened = m_context->initPlatform(QStringLiteral("cm"));
        const QDeadlineTimer deadline(5000);
        while (!opened.isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (int id : {1, 2}) {
            Client client;
            client.id = id;
            client.authorized = true;
            client.peerId = QString::number(100000000 + id);
            server().addConnection({{QStringLiteral("client"), client.toJson()}});
        }
    }

    ServerModel &server() { return m_context->windowModels().serverModel(); }

    void feed(const QByteArray &input)
    {
        static const char *const kinds[] = {"transfer", "remove", "create_dir", "rename"};
        CmFileModel log(*m_context, server(), nullptr);
        log.updateCurrentClientId(1);
        for (const QByteArray &line : input.split('\n')) {
            const QJsonDocument document = QJsonDocument::fromJson(line);
            if (document.isObject()) {
                log.onFileTransferLog(document.object());
            } else if (!line.isEmpty()) {
                const QString text = QString::fromUtf8(line.mid(1));
                log.onFileTransferLog(
                    {{QLatin1StringView(kinds[std::uint8_t(line[0]) % 4]), text}});
            }
        }
        for (int id : {1, 2}) {
            if (server().client(id)->unreadChatMessageCount < 0)
                std::abort();
            server().setUnreadCount(id, 0);
            const CmFileRows *rows = log.rowsOf(id);
            if (!rows)
                continue;
            const QList<CmFileLogRow> all = rows->rows();
            if (all.size() != rows->size())
                std::abort();
            for (int index = 0; index < all.size(); ++index) {
                const CmFileLogRow &row = all[index];
                if (row.finishedSize > row.totalSize || row.finishedSize < 0)
                    std::abort();
                if (rows->at(index).fileName != row.fileName)
                    std::abort();
                const int first = rows->indexOfJob(row.id);
                if (first < 0 || first > index || all[first].id != row.id)
                    std::abort();
            }
        }
    }

private:
    QTemporaryDir m_dataDir;
    std::unique_ptr<CoreLibrary> m_core;
    FakePlatformFacts m_facts;
    std::unique_ptr<ModelContext> m_context;
};

CmFileLogHarness *g_cmFileLog = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // The application and the harness live as long as the process.
    new QCoreApplication(*argc, *argv);
    g_cmFileLog = new CmFileLogHarness;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    g_cmFileLog->feed(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
