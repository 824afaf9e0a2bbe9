// Transfers through the stand-in core's demo peer, as a session runs them: a tree uploaded and
// downloaded again byte for byte with its empty folders and its link (a link on this machine is
// sent as what it points to), a second upload over the first answered once for all conflicts,
// a disk that fails half way, and a job that a closed session interrupted, offered again at the
// next connection and finished.

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "LiveFileSession.h"
#include "TreeDigest.h"
#include "models/files/JobController.h"
#include "models/services/FileConfirmQuestion.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Fills the file with random bytes, so two files of the same size still differ in content. Opening
// with WriteOnly truncates, which lets a later call replace 700,000 bytes with 5,000. The ASSERT
// leaves only this helper; the calling test runs on after a failure.
void writeFile(const QString &path, qsizetype size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The buffer may start uninitialized because the loop below sets every byte before the write.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->generate());
    file.write(bytes);
}

/// Files left half written anywhere below `root`.
QStringList partFiles(const QString &root)
{
    QStringList found;
    // Without the Hidden filter a part file whose name begins with a dot would be missed and the
    // check for leftovers would pass wrongly.
    QDirIterator it(root, {u"*.part"_s}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

} // namespace

class LiveTransfer : public LiveFileSession
{
protected:
    // Remembered transfers are forgotten before connecting: an interrupted job is offered again at
    // the next connection, and such a row from an earlier test would be mistaken for this test's
    // own job.
    void SetUp() override
    {
        LiveFileSession::SetUp();
        control().request({{"cmd", "forgetTransfers"}});
        m_tree = m_local.filePath(u"tree"_s);
        writeFile(m_tree + u"/a.txt"_s, 1000);
        writeFile(m_tree + u"/sub/b.bin"_s, 700'000);
        writeFile(m_tree + u"/deep/x/y/z.txt"_s, 10);
        // Neither "empty" nor "inner" holds a file, so no file transfer would create them on the
        // other side; they test the separate step for empty folders.
        QDir().mkpath(m_tree + u"/sub/empty/inner"_s);
        QFile::link(m_tree + u"/a.txt"_s, m_tree + u"/link-to-a"_s);
        connect(m_peer.path());
        // The local pane has to show the parent of "tree", because upload() looks the entry up in
        // that pane's current listing.
        ASSERT_TRUE(open(local(), m_local.path()));
    }

    void TearDown() override
    {
        control().request({{"cmd", "forgetTransfers"}});
        LiveFileSession::TearDown();
    }

    // The dialog manager is requested first for its effect alone, so that the window has dialogs
    // to look up under this session's id. The lookup goes through m_ffi on each call, since
    // openSession() replaces it.
    RecordingSessionDialogs &dialogs()
    {
        (void)m_ffi->dialogManager();
        return *sessionWindow().dialogs.value(m_ffi->sessionId());
    }
    JobController &jobs() { return m_model->jobController(); }

    // A missing name records a failure and returns a default entry, so the test carries on; look
    // for this message first when a later transfer check fails too.
    static Entry entryNamed(const FileController &pane, const QString &name)
    {
        for (const Entry &entry : pane.directory().entries) {
            if (entry.name == name)
                return entry;
        }
        ADD_FAILURE() << "no entry " << name.toStdString();
        return {};
    }

    // The returned future is dropped: the tests follow the job through its row in the job table.
    // The target is whatever folder the remote pane shows at the time.
    void upload()
    {
        (void)local().sendFiles({entryNamed(local(), u"tree"_s)}, true, remote().directoryData());
    }

    /// Waits, moving the window's clock (the overwrite queue polls on it), until `done`.
    bool waitFor(const std::function<bool()> &done, int timeoutMs = 30'000)
    {
        // Two clocks are at work: each poll moves the window's clock by 100 ms, while timeoutMs
        // limits the real time spent waiting.
        return QTest::qWaitFor(
            [&] {
                clock().advance(100ms);
                return done();
            },
            timeoutMs);
    }
    // Relies on new jobs being added at the end of the table. The empty check must come first, as
    // constLast() needs an element. An ended job may have failed, so callers check the state
    // afterwards.
    bool lastJobEnded()
    {
        return waitFor([&] {
            return !jobs().jobTable().isEmpty() && jobs().jobTable().constLast().hasEnded();
        });
    }
    const JobProgress &lastJob() { return jobs().jobTable().constLast(); }

    QTemporaryDir m_local;
    QTemporaryDir m_peer;
    QString m_tree;
};

TEST_F(LiveTransfer, ATreeGoesUpAndComesBackByteForByteWithItsEmptyFolders)
{
    // The link must have the same digest as its target here, because the copy is expected to hold
    // an ordinary file in its place; otherwise the comparisons with the source below could not
    // succeed.
    const QMap<QString, QString> source = treeDigest(m_tree, true);
    ASSERT_EQ(source.value(u"link-to-a"_s), source.value(u"a.txt"_s));

    upload();
    ASSERT_TRUE(lastJobEnded());
    EXPECT_EQ(lastJob().state, JobState::done) << lastJob().err.toStdString();
    const QString onPeer = m_peer.filePath(u"tree"_s);
    // The end of the job does not yet mean that the empty folders exist, so they are awaited
    // before the trees are compared.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(onPeer + u"/sub/empty/inner"_s).isDir(); }))
        << "the empty folders are made on the peer";
    EXPECT_EQ(treeDigest(onPeer, false), source);

    // The download goes to a new folder because "tree" already exists directly under m_local and
    // would raise overwrite questions.
    const QString down = m_local.filePath(u"down"_s);
    QDir().mkpath(down);
    ASSERT_TRUE(open(local(), down));
    // The remote pane is opened again to refresh its listing, which must contain the uploaded
    // "tree" for entryNamed() to find it.
    ASSERT_TRUE(open(remote(), u"/"_s));
    (void)remote().sendFiles({entryNamed(remote(), u"tree"_s)}, false, local().directoryData());
    ASSERT_TRUE(lastJobEnded());
    EXPECT_EQ(lastJob().state, JobState::done) << lastJob().err.toStdString();
    // Shows that the last row is the download and not the finished upload before it.
    EXPECT_TRUE(lastJob().isRemote);
    ASSERT_TRUE(waitFor([&] { return QFileInfo(down + u"/tree/sub/empty/inner"_s).isDir(); }))
        << "the empty folders are made here";
    EXPECT_EQ(treeDigest(down + u"/tree"_s, false), source);
    EXPECT_TRUE(partFiles(m_local.path()).isEmpty());
}

TEST_F(LiveTransfer, ASecondUploadOverTheFirstIsAnsweredOnceForAllConflicts)
{
    upload();
    ASSERT_TRUE(lastJobEnded());
    writeFile(m_tree + u"/sub/b.bin"_s, 5000); // changed since
    // Taken after the rewrite, so the final comparison proves that the new content replaced the
    // old on the peer.
    const QMap<QString, QString> changed = treeDigest(m_tree, true);
    control().reset();

    upload();
    ASSERT_TRUE(waitFor([&] { return !dialogs().fileQuestions.isEmpty(); }));
    // The first argument chooses overwriting, the second applies it to all conflicts; both must
    // show up in the answers the core receives.
    dialogs().answerFileQuestion(true, true);
    ASSERT_TRUE(lastJobEnded());
    EXPECT_EQ(lastJob().state, JobState::done);
    EXPECT_EQ(dialogs().fileQuestions.size(), 1);
    const auto answers = control().calls("session_set_confirm_override_file");
    // With no recorded answers the loop below would pass without checking anything.
    ASSERT_FALSE(answers.empty());
    for (const auto &answer : answers) {
        EXPECT_TRUE(answer["args"]["needOverride"].get<bool>());
        EXPECT_TRUE(answer["args"]["remember"].get<bool>());
    }
    EXPECT_EQ(treeDigest(m_peer.filePath(u"tree"_s), false), changed);
}

TEST_F(LiveTransfer, AFailingDiskGivesAnErrorRowAndLeavesNoPartFile)
{
    const std::pair<const char *, QString> faults[] = {
        {"no-space", u"No space left on device"_s},
        {"no-permission", u"Permission denied"_s},
    };
    for (const auto &[fault, text] : faults) {
        SCOPED_TRACE(fault);
        // The previous round's tree is removed so that the next upload meets no existing files; a
        // conflict would leave it waiting for an answer and the job would never end.
        QDir(m_peer.filePath(u"tree"_s)).removeRecursively();
        // The fault is set anew in each round and before the upload that is to hit it.
        control().request({{"cmd", "failTransferAt"}, {"fileNum", 1}, {"fault", fault}});
        upload();
        ASSERT_TRUE(lastJobEnded());
        EXPECT_EQ(lastJob().state, JobState::error);
        EXPECT_TRUE(lastJob().err.contains(text)) << lastJob().err.toStdString();
        EXPECT_TRUE(lastJob().getStatus(m_ffi->context()).contains(text));
        EXPECT_TRUE(partFiles(m_peer.path()).isEmpty());
    }
}

TEST_F(LiveTransfer, AJobAClosedSessionInterruptedIsOfferedAtTheNextConnection)
{
    upload();
    // The first upload has to finish, since its files are what makes the second one stop with a
    // question.
    ASSERT_TRUE(lastJobEnded());
    upload(); // stops at its first overwrite question
    ASSERT_TRUE(waitFor([&] { return !dialogs().fileQuestions.isEmpty(); }));
    closeSession();

    openSession();
    ASSERT_TRUE(waitFor([&] { return !jobs().jobTable().isEmpty(); }));
    // A copy, not a reference: the table changes while the job resumes, and the id is still needed
    // to resume it.
    const JobProgress offered = lastJob();
    EXPECT_EQ(offered.state, JobState::paused);
    EXPECT_EQ(offered.path, m_tree);
    EXPECT_FALSE(offered.isRemote);
    jobs().resumeJob(offered.id);
    // The unanswered question is not carried over from the closed session; the resumed job asks
    // again in the new one.
    ASSERT_TRUE(waitFor([&] { return !dialogs().fileQuestions.isEmpty(); }));
    dialogs().answerFileQuestion(true, true);
    ASSERT_TRUE(lastJobEnded());
    EXPECT_EQ(lastJob().state, JobState::done) << lastJob().err.toStdString();
    EXPECT_EQ(treeDigest(m_peer.filePath(u"tree"_s), false), treeDigest(m_tree, true));
}
