// The installation folder on disk: which paths can take an installation, when Windows sees two
// paths as one folder, and which folders hold something the installation might replace, on
// real temporary folders (links are never followed; a folder that cannot be listed is an error).

#include "models/install/InstallDirectory.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// While it lives, this thread meets file permissions as any user does: root's overrides of
/// them are off (capabilities are per thread, so nothing else of the process changes).
class WithoutPermissionOverrides
{
public:
    WithoutPermissionOverrides()
    {
        // An ordinary user has no overrides to give up, so nothing is changed. If root's
        // capabilities cannot be read, m_reduced stays false and holds() reports the failure.
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        // Works on a copy, because m_saved must keep the original sets for the destructor.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // Capabilities are spread over two 32-bit words: cap / 32 picks the word and cap % 32 the
        // bit. These two are numbers 1 and 2, so both are in the first word. The permitted set is
        // left alone, which is what allows the destructor to raise them again.
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[cap / 32].effective &= ~(1U << (cap % 32));
        m_reduced = ::syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~WithoutPermissionOverrides()
    {
        // Restores only what was really reduced. The object must be destroyed on the thread that
        // made it, since the call acts on the calling thread.
        if (m_reduced)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    // A copy would restore the capabilities when it dies, while the original still counts on them
    // being off.
    WithoutPermissionOverrides(const WithoutPermissionOverrides &) = delete;
    WithoutPermissionOverrides &operator=(const WithoutPermissionOverrides &) = delete;

    /// Whether permissions now hold for this thread.
    bool holds() const { return ::geteuid() != 0 || m_reduced; }

private:
    // Version 3 is the layout with two data words, which is why the arrays have two elements. The
    // pid of 0 means the calling thread.
    __user_cap_header_struct m_header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] {};
    bool m_reduced = false;
};

class InstallFolders : public ::testing::Test
{
protected:
    QString at(const QString &name) const { return m_dir.filePath(name); }
    QString folder(const QString &name) const
    {
        // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QDir(m_dir.path()).mkpath(name));
        return at(name);
    }
    // The parent folder must exist already, so tests call folder() first. The single byte reaches
    // the disk when `made` is destroyed and closes the file.
    QString file(const QString &name) const
    {
        QFile made(at(name));
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        made.write("x");
        return at(name);
    }
    QString link(const QString &name, const QString &target) const
    {
        // QFile::link takes the target first, the reverse of this helper's order. The target does
        // not have to exist.
        EXPECT_TRUE(QFile::link(target, at(name)));
        return at(name);
    }

private:
    // Each test gets a fixture of its own, so the folder starts empty and is removed with its
    // contents afterwards.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(InstallFolders, SomethingIsThereOnlyWhenAFolderHoldsAnEntryOrALinkTakesItsPlace)
{
    const QString full = folder(u"full"_s);
    file(u"full/app.exe"_s);
    folder(u"hidden"_s);
    file(u"hidden/.settings"_s);
    folder(u"dangling"_s);
    // Nothing creates "nowhere", so the link is a directory entry without a target and must still
    // count as one.
    link(u"dangling/gone"_s, at(u"nowhere"_s));
    folder(u"nested"_s);
    folder(u"nested/empty"_s);
    struct Case {
        const char *what;
        QString path;
        bool somethingThere;
    };
    // The initializers make the folders, files and links while the table is built, so everything
    // is on disk before the first check runs.
    const Case cases[] = {
        {"missing", at(u"missing"_s), false},
        {"inside a missing folder", at(u"missing/deeper"_s), false},
        {"empty", folder(u"empty"_s), false},
        {"a file", full, true},
        {"only a hidden file", at(u"hidden"_s), true},
        {"only a link to nothing", at(u"dangling"_s), true},
        {"only an empty folder", at(u"nested"_s), true},
        {"a plain file at the path", file(u"plain"_s), false},
        // Not followed: the target stays unread, and a link always counts.
        {"a link to a full folder", link(u"toFull"_s, full), true},
        {"a link to nothing", link(u"toNothing"_s, at(u"nowhere"_s)), true},
        {"a trailing separator", full + u'/', true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(installDirectoryHasEntries(c.path), c.somethingThere);
    }
}

TEST_F(InstallFolders, AFolderThatCannotBeListedOrAPathThroughAFileIsAnError)
{
    const QString locked = folder(u"locked"_s);
    file(u"locked/app.exe"_s);
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    {
        // Root would list the folder in spite of its permissions and the error would not appear.
        // The block ends the guard's life right after the check.
        const WithoutPermissionOverrides asAnyUser;
        ASSERT_TRUE(asAnyUser.holds()) << "the test cannot give up root's file overrides";
        try {
            installDirectoryHasEntries(locked);
            ADD_FAILURE() << "an unreadable folder was listed";
        } catch (const InstallDirectoryError &error) {
            EXPECT_TRUE(error.text().contains(locked)) << error.text().toStdString();
            // The first letter is left out so that the match does not depend on its case.
            EXPECT_TRUE(error.text().contains(u"ermission denied"_s)) << error.text().toStdString();
        }
    }
    // The owner needs these rights back before the temporary folder can be emptied and removed.
    ASSERT_TRUE(QFile::setPermissions(
        locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    // A missing parent just means that nothing is there, but a parent that is a plain file can
    // never hold the folder, so this throws.
    const QString throughFile = file(u"plain"_s) + u"/Velthar"_s;
    EXPECT_THROW(installDirectoryHasEntries(throughFile), InstallDirectoryError);
}

TEST_F(InstallFolders, APathThatNamesNoPossibleFolderIsAnErrorBeforeTheDiskIsAsked)
{
    struct Case {
        const char *what;
        QString path;
        // A part of the message that names the cause. For "<b>" it is the first bad character, and
        // a lower-case drive letter is reported in upper case.
        QString problemPart;
    };
    const Case cases[] = {
        {"empty", QString(), u"No installation folder"_s},
        {"blank", u"   "_s, u"No installation folder"_s},
        {"a line break", at(u"a\nb"_s), u"control character"_s},
        {"a tab", at(u"a\tb"_s), u"control character"_s},
        {"a pipe", at(u"a|b"_s), u"\"|\""_s},
        {"a question mark", at(u"what?"_s), u"\"?\""_s},
        {"a star", at(u"*"_s), u"\"*\""_s},
        {"angle brackets", at(u"<b>"_s), u"\"<\""_s},
        {"a drive that does not exist", u"Q:\\Programs\\Velthar"_s, u"drive Q:"_s},
        {"a lower-case drive", u"q:/Velthar"_s, u"drive Q:"_s},
        {"relative", u"Programs/Velthar"_s, u"not absolute"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(installPathProblem(c.path).contains(c.problemPart))
            << installPathProblem(c.path).toStdString();
        // The disk check must refuse the same paths that installPathProblem complains about, by
        // throwing instead of answering false.
        EXPECT_THROW(installDirectoryHasEntries(c.path), InstallDirectoryError);
    }
    // Characters a shell would read are ordinary in a folder's name.
    const QString shellish = folder(u"$(touch pwned); echo `id` && 'x' %PATH% #"_s);
    EXPECT_TRUE(installPathProblem(shellish).isEmpty())
        << installPathProblem(shellish).toStdString();
    EXPECT_FALSE(installDirectoryHasEntries(shellish));
    EXPECT_FALSE(QFile::exists(at(u"pwned"_s)));
}

TEST_F(InstallFolders, TheCheckInTheBackgroundAnswersAsTheDiskDoes)
{
    folder(u"full"_s);
    file(u"full/app.exe"_s);
    const QFuture<bool> full = installDirectoryHasEntriesInBackground(at(u"full"_s));
    const QFuture<bool> missing = installDirectoryHasEntriesInBackground(at(u"missing"_s));
    QFuture<bool> broken = installDirectoryHasEntriesInBackground(u"relative"_s);
    // Waits with the event loop running and gives up after a timeout, so a check that never
    // finishes fails here instead of blocking in result() below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return full.isFinished() && missing.isFinished() && broken.isFinished(); }));
    EXPECT_TRUE(full.result());
    EXPECT_FALSE(missing.result());
    // An error thrown in the background is stored in the future and thrown again for whoever waits
    // on it.
    EXPECT_THROW(broken.waitForFinished(), InstallDirectoryError);
}

TEST(InstallPaths, WindowsSeesOneFolderWhateverTheCaseAndSeparators)
{
    struct Case {
        QString a;
        QString b;
        bool same;
    };
    // "." and ".." are resolved, and ".." at the root of a drive stays there. Doubled separators
    // inside a path collapse, but at the start they mark a network share, so one backslash less
    // names a different folder.
    const Case cases[] = {
        {u"C:\\Program Files\\Velthar"_s, u"c:/program files/velthar"_s, true},
        {u"C:\\Program Files\\Velthar"_s, u"C:\\Program Files\\Velthar\\"_s, true},
        {u"C:\\Program Files\\Velthar"_s, u"C:\\\\Program Files\\.\\Velthar"_s, true},
        {u"C:\\Program Files\\Velthar"_s, u"C:\\Program Files\\Other\\..\\Velthar"_s, true},
        {u"C:\\Program Files\\Velthar"_s, u"D:\\Program Files\\Velthar"_s, false},
        {u"C:\\Program Files\\Velthar"_s, u"C:\\Program Files\\Velthar2"_s, false},
        {u"C:\\Velthar"_s, u"C:\\..\\Velthar"_s, true},
        {u"\\\\server\\share\\Velthar"_s, u"//SERVER/share/velthar"_s, true},
        {u"\\\\server\\share\\Velthar"_s, u"\\server\\share\\Velthar"_s, false},
        {u"/home/u/.local/opt/Velthar"_s, u"/home/u/.local/opt/Velthar/"_s, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.a + u" | "_s + c.b).toStdString());
        EXPECT_EQ(sameWindowsPath(c.a, c.b), c.same);
        // Checked in both directions, since the answer must not depend on which path comes first.
        EXPECT_EQ(sameWindowsPath(c.b, c.a), c.same);
    }
}

TEST(InstallPaths, APickedFolderGetsTheApplicationsNameAsItsLastPart)
{
    EXPECT_EQ(joinInstallPath(u"/opt"_s, u"Velthar"_s), u"/opt/Velthar"_s);
    // A separator already at the end is not doubled, and the root below is the shortest such case.
    EXPECT_EQ(joinInstallPath(u"/opt/"_s, u"Velthar"_s), u"/opt/Velthar"_s);
    EXPECT_EQ(joinInstallPath(u"/"_s, u"Velthar"_s), u"/Velthar"_s);
    EXPECT_EQ(
        joinInstallPath(u"/opt/my apps"_s, u"Velthar Test"_s), u"/opt/my apps/Velthar Test"_s);
    // Without a name the folder comes back as it is, with no separator added.
    EXPECT_EQ(joinInstallPath(u"/opt"_s, QString()), u"/opt"_s);
}
