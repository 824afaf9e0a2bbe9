// The connection-manager role over the stand-in with a visitor that moves real files: it sends
// a copy of /usr/share/doc into this machine's shared folder and receives it back. The copies
// are byte for byte the original, and the file log of the window's global session object holds
// that visitor's two transfers, done, each with the tree's size as its total.

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "EntryTest.h"
#include "models/cm/CmFileModel.h"
#include "models/cm/CmFileModelRows.h"
#include "models/cm/ServerModel.h"
#include "models/session/FFI.h"
#include "models/session/FfiModel.h"
#include "models/window/WindowModels.h"

using namespace Qt::StringLiterals;

namespace {

class CmFileVisitor : public EntryTest
{
};

/// Every regular file below `root` (links not followed) by its relative path, with a hash of
/// its bytes, and every folder; and the files' total size.
struct Tree {
    QMap<QString, QByteArray> entries;
    qint64 bytes = 0;
};

Tree treeOf(const QString &root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const QString relative = info.filePath().mid(root.size());
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            tree.entries.insert(relative, "folder");
            continue;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(&file);
        tree.entries.insert(relative, hash.result());
        tree.bytes += info.size();
    }
    return tree;
}

TEST_F(CmFileVisitor, ACopyOfAFolderGoesThereAndBackByteForByte)
{
    const QString source = u"/usr/share/doc"_s;
    if (!QFileInfo(source).isDir())
        GTEST_SKIP() << "this machine has no " << source.toStdString();
    QTemporaryDir shared, visitorHome;
    control().config({{"cm-demo-files-dir", shared.path().toStdString()}});
    WindowRuntime &cm = start({u"--cm"_s});
    auto *log = qobject_cast<CmFileModel *>(cm.context().globalFfi()->cmFileModel());
    ASSERT_NE(log, nullptr) << "the connection-manager role keeps a file log";

    // The window's page makes the global session object's dispatcher take the app-wide events,
    // as it does when it is built.
    FFI &global = *cm.context().globalFfi();
    global.ffiModel().updateEventListener(global.sessionId(), QString());
    ServerModel &server = cm.context().windowModels().serverModel();
    const int id = control().request(
        {{"cmd", "cmConnect"}, {"authorized", true}, {"is_file_transfer", true}})["id"];
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.client(id) != nullptr; }, 10000));

    const auto transfer = [&](const char *direction, const QString &path, const QString &to) {
        const nlohmann::json answer = control().request({{"cmd", "cmTransfer"}, {"id", id},
            {"direction", direction}, {"path", path.toStdString()}, {"to", to.toStdString()}});
        const int job = answer.at("job");
        const bool finished = QTest::qWaitFor(
            [&] {
                const CmFileRows *rows = log->rowsOf(id);
                const int at = rows ? rows->indexOfJob(job) : -1;
                return at >= 0 && rows->at(at).state != JobState::inProgress
                    && rows->at(at).state != JobState::none;
            },
            180000);
        EXPECT_TRUE(finished) << direction << " did not finish";
        return job;
    };
    const int sent = transfer("send", source, QString());
    const int received = transfer("receive", u"doc"_s, visitorHome.path());

    const Tree original = treeOf(source);
    ASSERT_GT(original.bytes, 0);
    EXPECT_TRUE(treeOf(shared.path() + u"/doc"_s).entries == original.entries);
    EXPECT_TRUE(treeOf(visitorHome.path() + u"/doc"_s).entries == original.entries);

    const QList<CmFileLogRow> rows = log->rowsOf(id)->rows();
    ASSERT_EQ(rows.size(), 2);
    for (const CmFileLogRow &row : rows) {
        SCOPED_TRACE(row.fileName.toStdString());
        EXPECT_EQ(row.state, JobState::done);
        EXPECT_TRUE(row.err.isEmpty()) << row.err.toStdString();
        EXPECT_EQ(row.totalSize, original.bytes);
        EXPECT_EQ(row.finishedSize, original.bytes);
    }
    EXPECT_EQ(rows[0].id, sent);
    EXPECT_EQ(rows[0].action, CmFileAction::localToRemote);
    EXPECT_EQ(rows[0].fileName, source);
    EXPECT_EQ(rows[1].id, received);
    EXPECT_EQ(rows[1].action, CmFileAction::remoteToLocal);
    EXPECT_EQ(server.client(id)->unreadChatMessageCount, 2);
}

} // namespace
