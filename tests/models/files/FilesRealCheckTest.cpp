// The real check at model level: the panes of a file-transfer session with the stand-in core
// list /usr/share/doc on this machine and a copy of it in the demo peer's folder, as a POSIX
// and as a Windows peer, folder by folder one level down; what each pane shows agrees with
// what find(1) says of the same folder: the same names, folders as folders, files with their
// sizes. The events come through the session's own stream and dispatcher.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QTimer>

#include "FileModelFixture.h"
#include "LiveFileSession.h"
#include "models/files/PathUtil.h"
#include "models/session/SessionStart.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kSystemDocs = u"/usr/share/doc"_s;

/// name → "d" for a folder, else the size; what one folder holds.
using FolderFacts = QMap<QString, QString>;

/// What find says of the entries of `root` and of each folder in it, by folder, hidden ones left
/// out; `followLinks` as this machine's listings do, else links left out as the peer's are.
QHash<QString, FolderFacts> foundBy(const QString &root, bool followLinks)
{
    QStringList arguments;
    if (followLinks)
        arguments << u"-L"_s;
    arguments << root << u"-mindepth"_s << u"1"_s << u"-maxdepth"_s << u"2"_s << u"!"_s
              << u"-name"_s << u".*"_s;
    if (!followLinks)
        arguments << u"!"_s << u"-type"_s << u"l"_s;
    arguments << u"-printf"_s << u"%h\\t%y\\t%s\\t%f\\n"_s;
    QProcess find;
    find.start(u"find"_s, arguments);
    find.waitForFinished(120'000);
    QHash<QString, FolderFacts> folders;
    for (const QString &line : QString::fromUtf8(find.readAllStandardOutput()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        if (fields.size() == 4)
            folders[fields[0]].insert(fields[3], fields[1] == u"d"_s ? u"d"_s : fields[2]);
    }
    return folders;
}

FolderFacts shownBy(const FileDirectory &listing)
{
    FolderFacts facts;
    for (const Entry &entry : listing.entries)
        facts.insert(entry.name, entry.isDirectory() ? u"d"_s : QString::number(entry.size));
    return facts;
}

/// A copy of the folder's tree: its folders, its links as they are, and files of the same
/// sizes that take no room (their content is never read).
void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + info.filePath().mid(from.size());
        if (info.isSymLink()) {
            QFile::link(info.symLinkTarget(), target);
        } else if (info.isDir()) {
            QDir().mkpath(target);
        } else {
            QFile copy(target);
            if (copy.open(QIODevice::WriteOnly))
                copy.resize(info.size());
        }
    }
}

} // namespace

class FilesRealCheck : public LiveFileSession
{
protected:
    static void SetUpTestSuite()
    {
        s_peerFolder = std::make_unique<QTemporaryDir>();
        if (QFileInfo(kSystemDocs).isDir())
            copyTree(kSystemDocs, s_peerFolder->filePath(u"doc"_s));
    }
    static void TearDownTestSuite() { s_peerFolder.reset(); }

    void SetUp() override
    {
        LiveFileSession::SetUp();
        if (!QFileInfo(kSystemDocs).isDir())
            GTEST_SKIP() << "this machine has no " << kSystemDocs.toStdString();
    }

    void connect(const char *platform) { LiveFileSession::connect(s_peerFolder->path(), platform); }

    /// Opens `path` and every folder in it; each listing against find on `mirror` (the same
    /// folder on this machine). The number of folders and entries compared.
    std::pair<int, int> compareTree(
        FileController &pane, const QString &path, const QString &mirror, bool followLinks)
    {
        const QHash<QString, FolderFacts> found = foundBy(mirror, followLinks);
        int folders = 0;
        int entries = 0;
        const bool isWindows = pane.options().isWindows;
        EXPECT_TRUE(open(pane, path));
        const FileDirectory top = pane.directory();
        QList<std::pair<QString, QString>> below {{path, mirror}};
        for (const Entry &entry : top.entries) {
            if (entry.isDirectory()) {
                below.append(std::pair(
                    PathUtil::join(path, entry.name, isWindows), mirror + u'/' + entry.name));
            }
        }
        for (const auto &[folder, onDisk] : below) {
            SCOPED_TRACE(folder.toStdString());
            if (!open(pane, folder)) {
                ADD_FAILURE() << "did not open";
                continue;
            }
            EXPECT_EQ(pane.directory().path, folder);
            const FolderFacts shown = shownBy(pane.directory());
            EXPECT_EQ(shown, found.value(onDisk));
            ++folders;
            entries += int(shown.size());
        }
        return {folders, entries};
    }

    static inline std::unique_ptr<QTemporaryDir> s_peerFolder;
};

TEST_F(FilesRealCheck, ThisMachineAndAPosixPeerListTheirFoldersAsFindDoes)
{
    connect("Linux");
    EXPECT_EQ(remote().homePath(), u"/"_s);
    const auto [localFolders, localEntries] = compareTree(local(), kSystemDocs, kSystemDocs, true);
    const auto [peerFolders, peerEntries]
        = compareTree(remote(), u"/doc"_s, s_peerFolder->filePath(u"doc"_s), false);
    std::printf("real check: local %d folders %d entries; POSIX peer %d folders %d entries\n",
        localFolders, localEntries, peerFolders, peerEntries);
    EXPECT_GT(localEntries, 0);
    EXPECT_GT(peerEntries, 0);
}

TEST_F(FilesRealCheck, AWindowsPeerListsItsDrivesAndFoldersAsFindDoes)
{
    connect("Windows");
    ASSERT_TRUE(remote().options().isWindows);
    EXPECT_EQ(remote().homePath(), u"C:\\"_s);
    ASSERT_TRUE(open(remote(), u"/"_s));
    ASSERT_EQ(remote().directory().entries.size(), 1);
    EXPECT_TRUE(remote().directory().entries[0].isDrive());
    EXPECT_EQ(remote().directory().entries[0].path, u"/C:"_s);
    ASSERT_TRUE(open(remote(), remote().directory().entries[0].path));
    EXPECT_EQ(remote().directory().path, u"C:\\"_s) << "a drive opens at its root";
    const auto [folders, entries]
        = compareTree(remote(), u"C:\\doc"_s, s_peerFolder->filePath(u"doc"_s), false);
    std::printf("real check: Windows peer %d folders %d entries\n", folders, entries);
    EXPECT_GT(entries, 0);
    ASSERT_TRUE(open(remote(), u"C:\\doc"_s));
    for (const QString &parent : {u"C:\\"_s, u"/"_s}) {
        remote().goToParentDirectory();
        ASSERT_TRUE(QTest::qWaitFor([&] { return remote().directory().path == parent; }, 10'000))
            << parent.toStdString();
    }
}
