// Two real Velthar processes of one user: a later start hands its link (or its bare start) to the
// running program and ends; the running program opens the session or comes forward.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

/// One Velthar process with its whole output kept.
class Program
{
public:
    Program(const QProcessEnvironment &environment, const QStringList &arguments)
    {
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(VELTHAR_PROGRAM), arguments);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    /// Waits until a line of the output holds every one of `parts`.
    bool waitForLine(const QStringList &parts, int timeoutMs = 15000)
    {
        return QTest::qWaitFor([&] { return hasLine(parts); }, timeoutMs);
    }
    bool hasLine(const QStringList &parts)
    {
        m_output += QString::fromUtf8(m_process.readAll());
        const QStringList lines = m_output.split(u'\n');
        return std::any_of(lines.cbegin(), lines.cend(), [&parts](const QString &line) {
            return std::all_of(parts.cbegin(), parts.cend(),
                [&line](const QString &part) { return line.contains(part); });
        });
    }
    /// The exit code once the process ended by itself, or -1.
    int waitForExit(int timeoutMs = 15000)
    {
        if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        m_output += QString::fromUtf8(m_process.readAll());
        return m_process.exitCode();
    }
    const QString &output() const { return m_output; }

private:
    QProcess m_process;
    QString m_output;
};

class SingleInstanceScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        const QDir home(m_home.path());
        ASSERT_TRUE(home.mkpath(u"run"_s) && home.mkpath(u"data"_s));
        QFile::setPermissions(home.filePath(u"run"_s),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        // Its own runtime folder: these processes never meet a Velthar the user runs.
        m_environment.insert(u"XDG_RUNTIME_DIR"_s, home.filePath(u"run"_s));
        m_environment.insert(u"QUORVANE_DATA_DIR"_s, home.filePath(u"data"_s));
        m_environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        m_environment.insert(u"QT_LOGGING_RULES"_s, u"velthar.windows.debug=true"_s);
    }

    /// The running program, once its main window is shown and in use.
    std::unique_ptr<Program> startFirst()
    {
        auto first = std::make_unique<Program>(m_environment, QStringList());
        EXPECT_TRUE(first->waitForLine({u"active window changed: {0}"_s}))
            << first->output().toStdString();
        return first;
    }

    QProcessEnvironment m_environment;

private:
    QTemporaryDir m_home;
};

} // namespace

TEST_F(SingleInstanceScenario, ALaterStartWithALinkHandsItOverAndTheRunningProgramOpensTheSession)
{
    auto first = startFirst();

    Program second(m_environment, {u"velthar://connect/123456789?password=hunter2"_s});
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
    EXPECT_FALSE(second.output().contains(u"launch args"_s)) << "the second start opened no window";

    // The running program opens a remote-desktop window (kind 1) for that peer.
    EXPECT_TRUE(first->waitForLine(
        {u"launch args: multi_window"_s, u"\"type\":1"_s, u"\"id\":\"123456789\""_s}))
        << first->output().toStdString();
    EXPECT_FALSE(first->output().contains(u"hunter2"_s)) << "no log line shows the link's password";
}

TEST_F(SingleInstanceScenario, ALaterStartWithoutArgumentsBringsTheMainWindowForward)
{
    auto first = startFirst();

    Program second(m_environment, {});
    EXPECT_EQ(second.waitForExit(), 0) << second.output().toStdString();
    EXPECT_TRUE(first->waitForLine({u"Bring window 'null' on top"_s}))
        << first->output().toStdString();
    EXPECT_FALSE(first->hasLine({u"launch args: multi_window"_s}))
        << "no second main window, no session";
}

TEST_F(SingleInstanceScenario, TheConnectionManagerRunsInAProcessOfItsOwn)
{
    auto first = startFirst();

    Program manager(m_environment, {u"--cm"_s});
    EXPECT_TRUE(manager.waitForLine({u"--cm started"_s})) << manager.output().toStdString();
    EXPECT_FALSE(first->hasLine({u"Bring window 'null' on top"_s}));
}
